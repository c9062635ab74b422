#pragma once

#include "platform/controls/web_engine.h"

namespace brovix::platform::web {

/// The module's engine: views over Qt WebEngine, drawn in software.
[[nodiscard]] Engine& moduleEngine();

} // namespace brovix::platform::web
