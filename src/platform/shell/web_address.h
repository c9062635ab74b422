#pragma once

#include <string_view>

namespace brovix::shell {

/// The scheme of `address` as written: the letters, digits, "+", "-" and
/// "." before the first ":", starting with a letter. Empty when the address
/// has none (a path, "-x", "www.x.example").
[[nodiscard]] std::string_view schemeOf(std::string_view address);

/// Whether `address` is a web address: its scheme is http or https, in any
/// letter case. Only these are handed to a web view or to the browser; a
/// path, a file: or javascript: address, a .desktop file or an option-like
/// text never is.
[[nodiscard]] bool isWebAddress(std::string_view address);

} // namespace brovix::shell
