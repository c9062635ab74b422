/*
 * Exports the module's single fetcher under an unmangled C symbol.
 */
#include "platform/photos/photo_fetch.h"

extern "C" Q_DECL_EXPORT brovix::platform::web::Fetcher* brovixPictureFetcher() {
    return &brovix::platform::web::moduleFetcher();
}
