/*
 * Gives a list view one open action for a click, for Enter, Return or Space on the current row,
 * and for the accessible row action. Also builds the loading page: a centred spinner on its own
 * page of a stacked widget.
 */
#include "widgets/cc_contact_rows.h"

#include "widgets/cc_list_accessible.h"
#include "widgets/cc_spinner.h"

#include <QEvent>
#include <QKeyEvent>
#include <QListView>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int kSpinnerSize = 28;

// Parented to the view, so the filter is deleted along with it.
class RowKeys final : public QObject {
public:
    RowKeys(QListView *view, std::function<void(const QModelIndex &)> open)
        : QObject(view), _view(view), _open(std::move(open)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == _view && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
                const QModelIndex current = _view->currentIndex();
                if (current.isValid())
                    _open(current);
                // Returns true even with no current row, so these keys never reach the view's own
                // handling.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QListView *_view;
    std::function<void(const QModelIndex &)> _open;
};

} // namespace

void ccOpenRowsWith(QListView *view, std::function<void(const QModelIndex &)> open) {
    ccSetRowActions(view, {open, {}});
    QObject::connect(view, &QListView::clicked, view, open);
    // connect has already copied `open` by this point, so moving it into the filter leaves the
    // click connection intact.
    view->installEventFilter(new RowKeys(view, std::move(open)));
}

void ccAddSpinnerPage(QStackedWidget *stack) {
    auto *page = new QWidget(stack);
    auto *layout = new QVBoxLayout(page);
    auto *spinner = new CCSpinner(kSpinnerSize, page);
    spinner->setAccessibleName(QStringLiteral("Loading"));
    layout->addWidget(spinner, 0, Qt::AlignCenter);
    stack->addWidget(page);
}
