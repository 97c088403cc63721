#include "widgets/cc_scroll_end.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QScrollBar>

void ccWatchScrollEnd(QAbstractItemView *view,
                      std::function<void(int offset, int maximum, bool byUser)> check) {
    QScrollBar *bar = view->verticalScrollBar();
    const auto report = [bar, check = std::move(check)](bool byUser) {
        // A user's move is reported before the value follows it: the slider already stands
        // where it goes.
        check(byUser ? bar->sliderPosition() : bar->value(), bar->maximum(), byUser);
    };
    QObject::connect(bar, &QScrollBar::valueChanged, view, [report] { report(false); });
    QObject::connect(bar, &QScrollBar::rangeChanged, view, [report] { report(false); });
    // Wheel, drag and the scroll bar's keys, also at the end where the value cannot move.
    QObject::connect(bar, &QScrollBar::actionTriggered, view, [report] { report(true); });
    // Arrow keys move the current row; the list scrolls after it.
    if (QItemSelectionModel *selection = view->selectionModel())
        QObject::connect(selection, &QItemSelectionModel::currentChanged, view,
                         [report] { report(true); });
}
