/*
 * Hands the module's single engine out through one C-named entry point.
 */
#include "platform/webengine/engine_view.h"

extern "C" Q_DECL_EXPORT brovix::platform::web::Engine* brovixWebEngine() {
    return &brovix::platform::web::moduleEngine();
}
