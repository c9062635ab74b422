#pragma once

#include <string_view>

namespace brovix::data {

/// Where a data set reports what goes wrong while it opens and while its
/// controls are connected. The windows show each report in an error box
/// (platform::DataErrorBox, which adds the box's full stop); a data set never
/// shows anything itself.
struct ErrorReporter {
    virtual ~ErrorReporter() = default;
    /// `message` is the layer's text with trailing blanks and full stops
    /// removed (trimLayerMessage()).
    virtual void showError(std::string_view message) = 0;
};

} // namespace brovix::data
