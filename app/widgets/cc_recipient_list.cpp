/*
 * Keeps a list's selection equal to its rows' check states and paints each row as a checkable tile
 * with a staggered entrance. TickSelectionModel turns each selection request into check-state
 * writes on the model, then rebuilds the selection from whatever the model ticked.
 * RecipientRowDelegate paints each row and works out its entrance frame from the time since
 * _shownAt and the row index, capped at 12. RecipientListView installs the delegate and, on
 * setModel, the tick selection model. On a model reset it restarts the entrance and drives
 * repaints with a 16 ms timer until the last visible row has entered.
 */
#include "widgets/cc_recipient_list.h"

#include "model/recipient_row.h"
#include "theme/motion.h"
#include "widgets/cc_check.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <cmath>

namespace {

// Repaint interval of the entrance timer, a little over 60 frames a second.
constexpr int kEntranceFrameMs = 16;
// Rows further down enter with the last row of the first screenful, not seconds later.
constexpr int kMaxEntranceIndex = 12;
// Opacity factor for a row that is not enabled.
constexpr qreal kUnavailableOpacity = 0.5;

// Group rows get groupData plus a subtitle. Every other row is built as a contact with its avatar
// colour.
CCTileData tileFor(const QModelIndex &index) {
    const QString title = index.data(recipients::TitleRole).toString();
    const bool selected = index.data(recipients::SelectedRole).toBool();
    if (index.data(recipients::GroupRole).toBool()) {
        CCTileData d = CCCheckableListTile::groupData(title, selected);
        d.subtitle = index.data(recipients::SubtitleRole).toString();
        return d;
    }
    return CCCheckableListTile::contactData(index.data(recipients::AvatarColorRole).value<QColor>(),
                                            title, index.data(recipients::SubtitleRole).toString(),
                                            selected);
}

// For example, row 30 gives 12, so it enters at the same time as row 12.
int entranceIndex(int row) {
    return std::min(row, kMaxEntranceIndex);
}

} // namespace

// ---- TickSelectionModel ----

void TickSelectionModel::select(const QItemSelection &selection,
                                QItemSelectionModel::SelectionFlags command) {
    // Calls made while syncing, and any made without a model, go to the base unchanged, so the
    // selection is not turned back into ticks.
    if (_syncing || !model()) {
        QItemSelectionModel::select(selection, command);
        return;
    }
    // Toggle flips a row's tick, Select ticks it and Deselect unticks it. Any other command leaves
    // it as it is. Rows outside `selection` keep their ticks even when the command includes Clear.
    for (const QModelIndex &index : selection.indexes()) {
        const bool ticked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        bool wanted = ticked;
        if (command.testFlag(Toggle))
            wanted = !ticked;
        else if (command.testFlag(Select))
            wanted = true;
        else if (command.testFlag(Deselect))
            wanted = false;
        // Only rows whose state would change are written to the model.
        if (wanted != ticked)
            model()->setData(index, wanted ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    }
    // The model's answer decides: whatever it ticked is selected, nothing else.
    syncFromTicks();
}

void TickSelectionModel::syncFromTicks() {
    if (!model())
        return;
    // Only column 0 is read, one index per row.
    QItemSelection ticked;
    for (int row = 0; row < model()->rowCount(); ++row) {
        const QModelIndex index = model()->index(row, 0);
        if (index.data(Qt::CheckStateRole).toInt() == Qt::Checked)
            ticked.select(index, index);
    }
    _syncing = true;
    // ClearAndSelect replaces the whole selection with the ticked rows; with none ticked it clears
    // it.
    QItemSelectionModel::select(ticked, ClearAndSelect);
    _syncing = false;
}

// ---- RecipientRowDelegate ----

RecipientRowDelegate::RecipientRowDelegate(QObject *parent) : QStyledItemDelegate(parent) {
    // The entrance clock runs from construction until restartEntrance starts it again.
    _shownAt.start();
}

QSize RecipientRowDelegate::sizeHint(const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const {
    // The width comes from the option and the height is the tile's row height rounded up, so 56.2
    // becomes 57.
    return {option.rect.width(), int(std::ceil(CCCheckableListTile::rowHeight(tileFor(index))))};
}

bool RecipientRowDelegate::entering(int row) const {
    // A row is entering until its frame at the current elapsed time is finished. The reduce-motion
    // setting is passed in so that it can change the answer.
    return !ccEntranceAt(_shownAt.elapsed(), entranceIndex(row), ccReduceMotion()).finished;
}

void RecipientRowDelegate::paint(QPainter *p, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const {
    CCTileData d = tileFor(index);
    d.focusRing = option.state & QStyle::State_HasFocus;
    const CCEntranceFrame frame =
        ccEntranceAt(_shownAt.elapsed(), entranceIndex(index.row()), ccReduceMotion());
    p->save();
    // A row that cannot be picked (a sample group) reads as unavailable.
    const qreal available = (option.state & QStyle::State_Enabled) ? 1.0 : kUnavailableOpacity;
    // The factors multiply the painter's own opacity: a frame at 0.6 on a disabled row paints at
    // 0.3.
    p->setOpacity(p->opacity() * frame.opacity * available);
    // The frame's vertical offset slides the row; save and restore undo both the offset and the
    // opacity for the next row.
    p->translate(0, frame.dy);
    // Inset 16 on each side: a 400 wide row paints 368 wide.
    const QRectF row = QRectF(option.rect).adjusted(kSideInset, 0, -kSideInset, 0);
    CCCheckableListTile::paint(p, row, d);
    p->restore();
}

// ---- RecipientListView ----

RecipientListView::RecipientListView(const QString &accessibleName, int bottomRoom, QWidget *parent)
    : QListView(parent), _delegate(new RecipientRowDelegate(this)), _entrance(new QTimer(this)) {
    setAccessibleName(accessibleName);
    setItemDelegate(_delegate);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // MultiSelection lets each click toggle one row without clearing the others.
    setSelectionMode(QAbstractItemView::MultiSelection);
    // With uniform sizes the view takes every row's size from one row's sizeHint.
    setUniformItemSizes(true);
    setMouseTracking(true);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    viewport()->setAutoFillBackground(false);
    // The bottom margin keeps `bottomRoom` pixels of the viewport free below the last row.
    setViewportMargins(0, 0, 0, bottomRoom);
    _entrance->setInterval(kEntranceFrameMs);
    connect(_entrance, &QTimer::timeout, this, &RecipientListView::_entranceTick);
}

void RecipientListView::setModel(QAbstractItemModel *model) {
    // The base call installs a default selection model, which is then swapped for the tick model.
    QListView::setModel(model);
    if (!model)
        return;
    _ticks = new TickSelectionModel(model, this);
    QItemSelectionModel *old = selectionModel();
    setSelectionModel(_ticks);
    // The view does not delete a selection model it replaces, so the old one is deleted here.
    delete old;
    // After a reset the selection is rebuilt and the entrance replayed. The timer only starts here
    // and only when motion is allowed.
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        _ticks->syncFromTicks();
        _delegate->restartEntrance();
        if (!ccReduceMotion())
            _entrance->start();
    });
    // Ticks changed through the model also show up as selection.
    connect(model, &QAbstractItemModel::dataChanged, _ticks, &TickSelectionModel::syncFromTicks);
    _ticks->syncFromTicks();
}

void RecipientListView::keyPressEvent(QKeyEvent *event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter or Return toggles the current row through the tick model. Every other key, Space
    // included, goes to the base view.
    if (enter && currentIndex().isValid()) {
        _ticks->select(currentIndex(), QItemSelectionModel::Toggle);
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

QItemSelectionModel::SelectionFlags RecipientListView::selectionCommand(const QModelIndex &index,
                                                                        const QEvent *event) const {
    // Without an event the change comes from code, so the selection is not updated.
    if (!event)
        return QItemSelectionModel::NoUpdate;
    return QListView::selectionCommand(index, event);
}

void RecipientListView::_entranceTick() {
    viewport()->update();
    // Looks up the row at the viewport's bottom-left corner. If none is there, the model's last
    // row is used; an empty model gives -1, which is clamped to 0.
    const QModelIndex last = indexAt(viewport()->rect().bottomLeft());
    const int lastRow = last.isValid() ? last.row() : (model() ? model()->rowCount() - 1 : 0);
    if (!_delegate->entering(std::max(0, lastRow)))
        _entrance->stop();
}
