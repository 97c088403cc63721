#pragma once
// The one way to start a task that nobody awaits. The task runs on by itself; an exception that
// escapes it is logged through "norvik.tasks" and stops a debug build at once, instead of
// vanishing inside the task as it would in a task dropped on the floor.

#include <QCoroTask>
#include <QLoggingCategory>
#include <exception>
#include <functional>
#include <source_location>

Q_DECLARE_LOGGING_CATEGORY(lcTasks)

namespace tasks {

namespace detail {
// Logs an exception that escaped a started task (and asserts in debug builds).
void escaped(const char *what, const std::source_location &where);

template <typename T>
QCoro::Task<> owned(QCoro::Task<T> task, std::source_location where,
                    std::function<void()> whenThrown) {
    try {
        co_await std::move(task);
        co_return;
    } catch (const std::exception &e) {
        escaped(e.what(), where);
    } catch (...) {
        escaped("an exception of unknown type", where);
    }
    if (whenThrown)
        whenThrown();
}
} // namespace detail

// Starts `task` with no one to await it; `whenThrown` runs after an exception escaped it.
template <typename T>
void start(QCoro::Task<T> task, std::function<void()> whenThrown = {},
           std::source_location where = std::source_location::current()) {
    // Dropping the owner's task lets it run to its end by itself.
    auto running = detail::owned(std::move(task), where, std::move(whenThrown));
    Q_UNUSED(running);
}

} // namespace tasks
