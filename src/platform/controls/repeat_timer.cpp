/*
 * Wraps a Qt event-loop timer as a RepeatTimer. start, stop and isActive pass straight to the
 * QTimer, and each timeout runs onTimeout if one is set.
 */
#include "platform/controls/repeat_timer.h"

#include <QTimer>

namespace brovix::platform {
namespace {

class QtRepeatTimer final : public RepeatTimer {
public:
    QtRepeatTimer() {
        // PreciseTimer asks Qt for millisecond accuracy, not its coarse default.
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            if (onTimeout)
                onTimeout();
        });
    }
    void start(std::chrono::milliseconds interval) override { m_timer.start(interval); }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

} // namespace

std::unique_ptr<RepeatTimer> makeQtRepeatTimer() {
    return std::make_unique<QtRepeatTimer>();
}

} // namespace brovix::platform
