/*
 * Shows a data failure in the application's error box; with no application object it is dropped.
 */
#include "platform/forms/data_error_box.h"

#include "platform/forms/TApplication.h"

namespace brovix::platform {

void DataErrorBox::showError(std::string_view message) {
    if (const TApplication* application = TApplication::Instance())
        application->ShowDataError(message);
}

} // namespace brovix::platform
