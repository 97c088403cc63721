#pragma once
// A one-shot result that a coroutine awaits and a widget fills. Unlike awaiting a signal of the
// widget, it still resumes the awaiting coroutine when the widget is deleted right after (or
// while) it delivers the result. Copies share one result; the first set() wins.

#include <QCoreApplication>
#include <QMetaObject>
#include <coroutine>
#include <memory>
#include <optional>
#include <utility>

namespace shell {

template <typename T> class Completion {
public:
    Completion() : _s(std::make_shared<State>()) {}

    void set(T value) const {
        if (_s->value)
            return;
        _s->value = std::move(value);
        if (!_s->waiter)
            return;
        // Resumed from the event loop, never from inside the widget that is finishing.
        auto *app = QCoreApplication::instance();
        if (!app)
            return;
        QMetaObject::invokeMethod(
            app,
            [s = _s] {
                if (auto h = std::exchange(s->waiter, {}))
                    h.resume();
            },
            Qt::QueuedConnection);
    }
    [[nodiscard]] bool isSet() const { return _s->value.has_value(); }

    bool await_ready() const noexcept { return _s->value.has_value(); }
    void await_suspend(std::coroutine_handle<> h) const noexcept { _s->waiter = h; }
    T await_resume() const { return *_s->value; }

private:
    struct State {
        std::optional<T> value;
        std::coroutine_handle<> waiter;
    };
    std::shared_ptr<State> _s;
};

} // namespace shell
