#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

namespace brovix::platform {

/// A timer that runs while Enabled and calls OnTimer at each tick.
class TTimer : public QObject {
    Q_OBJECT

public:
    explicit TTimer(QObject* parent, int intervalMs = 1000);

    void SetInterval(int intervalMs) { m_timer.setInterval(intervalMs); }
    bool Enabled() const { return m_timer.isActive(); }
    void SetEnabled(bool enabled);

    std::function<void()> OnTimer;

private:
    QTimer m_timer;
};

} // namespace brovix::platform
