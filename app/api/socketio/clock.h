#pragma once
// Time and one-shot timers for the realtime client, behind an interface so that tests can step
// through reconnection delays and ping deadlines without waiting for them.

#include <QtGlobal>
#include <functional>
#include <map>
#include <memory>

class QTimer;

namespace socketio {

class Clock {
public:
    using TimerId = quint64;
    virtual ~Clock() = default;
    // Monotonic milliseconds.
    [[nodiscard]] virtual qint64 nowMs() const = 0;
    // Runs `fn` once after `ms` on this thread; 0 is never a valid id.
    virtual TimerId callLater(qint64 ms, std::function<void()> fn) = 0;
    // Forgets a timer that has not fired; unknown or fired ids are ignored.
    virtual void cancel(TimerId id) = 0;
};

// Real time over QTimer.
class SystemClock final : public Clock {
public:
    SystemClock();
    ~SystemClock() override;
    [[nodiscard]] qint64 nowMs() const override;
    TimerId callLater(qint64 ms, std::function<void()> fn) override;
    void cancel(TimerId id) override;

private:
    std::map<TimerId, QTimer *> _timers;
    TimerId _next = 1;
};

} // namespace socketio
