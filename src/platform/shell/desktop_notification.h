#pragma once

#include <string>
#include <string_view>

namespace brovix::shell {

/// Shows a notification on the desktop through `notify-send`, as found on
/// PATH, marked as the program's by its desktop entry and icon; detached, not
/// waited for, its own messages discarded (the caller has said what went
/// wrong already). Returns empty when it was started, else why not (no
/// notify-send, or it could not be started).
std::string notifyDesktop(std::string_view summary, std::string_view body);

} // namespace brovix::shell
