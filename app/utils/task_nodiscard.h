#pragma once
// Every task the program starts has an owner: whoever calls a coroutine awaits its task, keeps
// it, or hands it to tasks::start (utils/task_start.h). A task dropped on the floor loses any
// exception thrown inside it, so dropping one is a compile error (-Werror=unused-result).
// Declared before the library's own declaration: the attribute holds only on a type's first
// declaration, which is why the precompiled headers of the application include this first.
namespace QCoro {
template <typename T> class [[nodiscard]] Task;
} // namespace QCoro
