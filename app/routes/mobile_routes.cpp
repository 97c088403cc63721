/*
 * Decides narrowness from the focused window when it is a normal window, otherwise from the first
 * visible normal top-level window, skipping dialogs and popups.
 */
#include "routes/mobile_routes.h"

#include <QGuiApplication>
#include <QWindow>

namespace routes {

bool windowIsNarrow() {
    QWindow *window = QGuiApplication::focusWindow();
    if (!window || window->type() != Qt::Window) {
        window = nullptr;
        for (QWindow *w : QGuiApplication::topLevelWindows()) {
            if (w->isVisible() && w->type() == Qt::Window) {
                window = w;
                break;
            }
        }
    }
    return window && isNarrowWidth(window->width());
}

} // namespace routes
