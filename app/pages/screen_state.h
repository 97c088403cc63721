#pragma once
// The base of every screen's logic. A screen is opened once and closed once; after closing,
// nothing it awaited reaches it any more and the reads it started are aborted. The helpers
// here replace what each screen used to write by hand: the still-open check after every await,
// "newest answer wins" counters, and the notices and questions it puts to the user.

#include "api/request_owner.h"
#include "platform/ui_host.h"
#include "utils/task_start.h"
#include "utils/ticket.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <concepts>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace screen_detail {
template <typename T> struct TaskValue;
template <typename T> struct TaskValue<QCoro::Task<T>> { using type = T; };
template <typename T>
concept NotTask = !requires {
    typename TaskValue<std::remove_cvref_t<T>>::type;
};
} // namespace screen_detail

class ScreenState : public QObject {
    Q_OBJECT
public:
    static constexpr int kNoticeMs = 4000;

    explicit ScreenState(QObject *parent = nullptr);
    // Closes the screen if it is still open.
    ~ScreenState() override;

    // Opens the screen (onOpen runs) the first time; later calls, and calls after close(), do
    // nothing.
    void open();
    // Closes the screen for good: its reads are aborted, then onClose runs.
    void close();
    [[nodiscard]] bool isOpen() const { return _opened && !_closed; }
    [[nodiscard]] bool isClosed() const { return _closed; }

Q_SIGNALS:
    // Anything the view shows changed.
    void changed();

public:
    // ---- for the screen's logic and the parts it is split into ----
    // The task's answer, or nothing when the screen closed or went while it ran. After nothing,
    // the caller returns at once without touching its members.
    template <typename T> QCoro::Task<std::optional<T>> guarded(QCoro::Task<T> task);
    // The same; when the screen has gone by the time the task ends, its answer goes to
    // `whenGone` instead, so that work which outlived the screen can still be told (a failed
    // send the user left behind).
    template <typename T>
    QCoro::Task<std::optional<T>>
    guarded(QCoro::Task<T> task, std::type_identity_t<std::function<void(const T &)>> whenGone);
    // True when the screen is still open after the task.
    QCoro::Task<bool> guarded(QCoro::Task<> task);
    // Starts a service operation as this screen's request and awaits it guarded:
    // `co_await guarded(APIService::getConversationThread, phone)`. A read is aborted when the
    // screen closes; a closed screen starts nothing. Work that must go on after the screen
    // closes (a send and what follows it) is a task of its own, awaited with guarded(task).
    template <screen_detail::NotTask Op, typename... Args> auto guarded(Op &&op, Args &&...args);

    // A transient notice, shown only while the screen is open.
    void toast(const QString &text, ui::Tone tone = ui::Tone::Error, int durationMs = kNoticeMs);
    // A dialog; true only when confirmed and the screen is still open.
    QCoro::Task<bool> confirm(ui::DialogSpec wanted);
    // A sheet of choices; the chosen value, or nothing when dismissed or the screen closed.
    QCoro::Task<std::optional<QString>> choose(ui::SheetSpec wanted);
    // A bottom sheet asking one question; the pressed button's value, or nothing when dismissed
    // or the screen closed.
    QCoro::Task<std::optional<QString>> confirmSheet(ui::ConfirmSheetSpec wanted);
    // The common yes-or-no sheet: a primary `yes` button and a text `no` button. True only when
    // `yes` was pressed and the screen is still open.
    QCoro::Task<bool> ask(QString title, QString text, QString yes,
                          QString no = QStringLiteral("Cancel"));

    // A callback for outside events (socket handlers, another object's callbacks) that calls
    // `handle` on this screen while it is open and does nothing once it has closed or gone.
    template <typename S, typename... A>
    [[nodiscard]] std::function<void(A...)> whileOpen(void (S::*handle)(A...));
    // The same for any callable: `handle` runs while this screen is open.
    template <typename... A, typename F>
    requires std::invocable<F &, A...>
    [[nodiscard]] std::function<void(A...)> whileOpen(F handle);

    // Starts work of this screen that nobody awaits (tasks::start). When an exception escapes
    // it, the screen clears what it left busy (clearBusy) and shows itself again.
    template <typename T>
    void start(QCoro::Task<T> task, std::source_location where = std::source_location::current()) {
        tasks::start(
            std::move(task),
            [self = QPointer<ScreenState>(this)] {
                if (self)
                    self->_taskThrew();
            },
            where);
    }

protected:
    virtual void onOpen() {}
    // Runs once when the screen closes, also from the destructor of a state that calls close()
    // there (the base's destructor cannot reach a derived onClose).
    virtual void onClose() {}
    // After a started task threw: clears the flags that task would have cleared at its end.
    virtual void clearBusy() {}

private:
    [[nodiscard]] static bool stillHere(const QPointer<ScreenState> &self);
    void _taskThrew();

    bool _opened = false;
    bool _closed = false;
    // Every request this screen starts belongs to it; deleting it aborts them.
    QObject *_requests = nullptr;
};

template <typename T>
QCoro::Task<std::optional<T>>
ScreenState::guarded(QCoro::Task<T> task,
                     std::type_identity_t<std::function<void(const T &)>> whenGone) {
    QPointer<ScreenState> self(this);
    T value = co_await std::move(task);
    // `this` may be gone here: only the guard is read.
    if (!self || !self->isOpen()) {
        if (whenGone)
            whenGone(std::as_const(value));
        co_return std::nullopt;
    }
    co_return std::optional<T>(std::move(value));
}

template <typename T> QCoro::Task<std::optional<T>> ScreenState::guarded(QCoro::Task<T> task) {
    return guarded(std::move(task), std::function<void(const T &)>());
}

template <screen_detail::NotTask Op, typename... Args>
auto ScreenState::guarded(Op &&op, Args &&...args) {
    using TaskType = std::invoke_result_t<Op, Args...>;
    using Value = typename screen_detail::TaskValue<TaskType>::type;
    if constexpr (std::is_void_v<Value>) {
        if (!isOpen())
            return []() -> QCoro::Task<bool> { co_return false; }();
        api::RequestOwnerScope scope(_requests);
        return guarded(std::invoke(std::forward<Op>(op), std::forward<Args>(args)...));
    } else {
        if (!isOpen())
            return []() -> QCoro::Task<std::optional<Value>> { co_return std::nullopt; }();
        // The operation takes its owner during its synchronous start, inside this scope.
        api::RequestOwnerScope scope(_requests);
        return guarded(std::invoke(std::forward<Op>(op), std::forward<Args>(args)...));
    }
}

template <typename S, typename... A>
std::function<void(A...)> ScreenState::whileOpen(void (S::*handle)(A...)) {
    static_assert(std::is_base_of_v<ScreenState, S>);
    return [self = QPointer<ScreenState>(this), handle](A... args) {
        if (self && self->isOpen())
            (static_cast<S *>(self.data())->*handle)(std::forward<A>(args)...);
    };
}

template <typename... A, typename F>
requires std::invocable<F &, A...> std::function<void(A...)> ScreenState::whileOpen(F handle) {
    return [self = QPointer<ScreenState>(this), handle = std::move(handle)](A... args) mutable {
        if (self && self->isOpen())
            handle(std::forward<A>(args)...);
    };
}
