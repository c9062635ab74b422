#pragma once

#include "platform/data/error_reporter.h"

namespace brovix::platform {

/// Reports a data set's failure in the application's error box.
class DataErrorBox : public data::ErrorReporter {
public:
    void showError(std::string_view message) override;
};

} // namespace brovix::platform
