#pragma once

#include <string>
#include <string_view>

namespace brovix::data {

/// The data-access layer's description of an error as the error box receives
/// it: trailing blanks and full stops removed.
std::string trimLayerMessage(std::string_view message);

} // namespace brovix::data
