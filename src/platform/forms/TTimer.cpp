#include "platform/forms/TTimer.h"

#include "platform/forms/TApplication.h"

namespace brovix::platform {

TTimer::TTimer(QObject* parent, int intervalMs) : QObject(parent) {
    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (OnTimer)
            dispatchEvent(OnTimer);
    });
    m_timer.start(); // a timer runs from its creation, as a window's timers do
}

void TTimer::SetEnabled(bool enabled) {
    if (enabled && !m_timer.isActive())
        m_timer.start();
    else if (!enabled)
        m_timer.stop();
}

} // namespace brovix::platform
