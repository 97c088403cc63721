/*
 * Shows the error notice without waiting for it: the task is started and left to run. Without a UI
 * host nothing is shown.
 */
#include "platform/outlived_notice.h"

#include "platform/ui_host.h"
#include "utils/task_start.h"

namespace ui {

void showOutlivedNotice(const QString &text) {
    UiHost *host = uiHost();
    if (!host)
        return;
    Notice n;
    n.text = text;
    n.tone = Tone::Error;
    n.durationMs = kOutlivedNoticeMs;
    tasks::start(host->showNotice(std::move(n)));
}

} // namespace ui
