#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace brovix::catalog {

using IniEntry = std::pair<std::string_view, std::string_view>;

/// The text of an ini file with every section named `section` (letter case
/// ignored) taken out and a new one holding `entries` added at the end.
/// Everything else, comments and blank lines included, stays as it was.
std::string withIniSection(std::string_view text, std::string_view section,
                           std::span<const IniEntry> entries);

} // namespace brovix::catalog
