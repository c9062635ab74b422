#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace brovix::platform {

/// The clock behind a held button's repetition. The program uses a Qt
/// timer; tests put in one whose time they advance themselves.
class RepeatTimer {
public:
    virtual ~RepeatTimer() = default;
    /// (Re)starts the timer: onTimeout runs every `interval` until stop().
    virtual void start(std::chrono::milliseconds interval) = 0;
    virtual void stop() = 0;
    [[nodiscard]] virtual bool isActive() const = 0;

    std::function<void()> onTimeout;
};

using RepeatTimerFactory = std::function<std::unique_ptr<RepeatTimer>()>;

/// A RepeatTimer on the event loop's clock.
std::unique_ptr<RepeatTimer> makeQtRepeatTimer();

} // namespace brovix::platform
