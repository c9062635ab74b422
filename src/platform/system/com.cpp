#include "platform/system/com.h"

namespace brovix::win {

HRESULT CoInitialize(void* /*reserved*/) {
    return S_OK;
}

void CoUninitialize() {}

} // namespace brovix::win
