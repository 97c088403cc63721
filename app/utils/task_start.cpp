/*
 * Defines the tasks log category and the report for an exception escaping a started task.
 */
#include "utils/task_start.h"

Q_LOGGING_CATEGORY(lcTasks, "norvik.tasks")

namespace tasks::detail {

void escaped(const char *what, const std::source_location &where) {
    qCCritical(lcTasks).nospace() << "a started task threw: " << what << " (started at "
                                  << where.file_name() << ":" << where.line() << ")";
    // Only debug builds stop here.
    Q_ASSERT_X(false, "tasks::start", what);
}

} // namespace tasks::detail
