#pragma once

#include <string>
#include <string_view>

namespace brovix::dialogs {

/// The text an error box shows for `message`: a full stop is appended when
/// the message is not empty and its last byte sorts after '.' (so a message
/// ending in '.', ')', '!', a quote or a blank gets none).
std::string errorBoxText(std::string_view message);

} // namespace brovix::dialogs
