#pragma once

#include "platform/system/win_types.h"

namespace brovix::win {

/// COM initialisation of the calling thread. Nothing on this platform needs
/// an apartment: the application object prepares what the data sets and web
/// views need. Kept so start-up runs its steps in the platform's order.
/// `reserved` must be nullptr. Returns S_OK.
HRESULT CoInitialize(void* reserved);

/// Ends what CoInitialize began. Nothing to undo here.
void CoUninitialize();

} // namespace brovix::win
