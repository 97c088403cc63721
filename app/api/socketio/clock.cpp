/*
 * Implements the Clock interface on real time: each callLater makes its own single-shot precise
 * QTimer stored under an increasing id, and firing or cancelling removes the entry and deletes the
 * timer later.
 */
#include "api/socketio/clock.h"

#include <QDeadlineTimer>
#include <QTimer>
#include <algorithm>
#include <limits>

namespace socketio {

SystemClock::SystemClock() = default;

SystemClock::~SystemClock() {
    for (auto &[id, timer] : _timers)
        delete timer;
}

qint64 SystemClock::nowMs() const {
    // Milliseconds of the monotonic clock QDeadlineTimer uses.
    return QDeadlineTimer::current(Qt::PreciseTimer).deadline();
}

Clock::TimerId SystemClock::callLater(qint64 ms, std::function<void()> fn) {
    // Ids start at 1, so 0 is never returned.
    const TimerId id = _next++;
    auto *timer = new QTimer;
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, timer, [this, id, fn = std::move(fn)]() mutable {
        // Forget the timer before running: `fn` may cancel other timers or destroy this clock.
        const auto it = _timers.find(id);
        if (it == _timers.end())
            return;
        // deleteLater, since this runs inside the timer's own signal.
        it->second->deleteLater();
        _timers.erase(it);
        auto run = std::move(fn);
        run();
    });
    _timers.emplace(id, timer);
    // Negative delays become 0 and delays above the int range become its maximum.
    timer->start(static_cast<int>(std::clamp<qint64>(ms, 0, std::numeric_limits<int>::max())));
    return id;
}

void SystemClock::cancel(TimerId id) {
    const auto it = _timers.find(id);
    if (it == _timers.end())
        return;
    it->second->stop();
    it->second->deleteLater();
    _timers.erase(it);
}

} // namespace socketio
