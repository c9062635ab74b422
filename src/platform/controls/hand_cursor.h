#pragma once

#include <QCursor>

namespace brovix::platform {

/// The program's own hand cursor ("NETSCCUR"): a pointing hand drawn at run
/// time, hot spot at the tip of the index finger. Links and the brand buttons
/// use it in place of the desktop's hand.
const QCursor& handCursor();

} // namespace brovix::platform
