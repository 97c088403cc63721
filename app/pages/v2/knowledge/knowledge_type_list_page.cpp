/*
 * Shows one knowledge type's items as a list of cards, each with a title, status pill, a content
 * preview of up to two lines, an optional photo line and a menu button, followed by a "load more"
 * row when the state offers one. ItemModel copies the items and the load-more flag from
 * KnowledgeTypeListState, and ItemDelegate sizes and paints each row from the same layoutRow
 * geometry. ActivatingList turns clicks, keys and context-menu events into rowActivated,
 * menuRequested and deleteRequested signals. The page routes those signals to state tasks and
 * builds each item's action menu. On every changed signal, _sync switches a stack between a
 * spinner, the empty state and the list.
 */
#include "pages/v2/knowledge/knowledge_type_list_page.h"

#include "pages/v2/knowledge/knowledge_type_list_state.h"
#include "theme/app_typography.h"
#include "utils/task_start.h"
#include "utils/text_direction.h"
#include "widgets/cc_buttons.h"
#include "widgets/cc_empty.h"
#include "widgets/cc_icon_button.h"
#include "widgets/cc_list_accessible.h"
#include "widgets/cc_paint.h"
#include "widgets/cc_pill.h"
#include "widgets/cc_pull_to_refresh.h"
#include "widgets/cc_screen_kit.h"
#include "widgets/cc_spinner.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int kSpinner = 28;
constexpr int kMoreSpinner = 18;
constexpr qreal kRadius = 16;
constexpr qreal kPadH = 14;
constexpr qreal kPadV = 12;
constexpr qreal kRowGap = 8;
constexpr qreal kLineGap = 4;
constexpr qreal kPhotoIcon = 14;
constexpr qreal kMenuIcon = 18;
// kMoreHeight is the fixed height of the load-more row; kContentLines caps the content preview,
// both when measuring and when painting.
constexpr int kMoreHeight = 52;
constexpr int kContentLines = 2;
constexpr int kBottomPad = 14;

// Rects are in the coordinates of the row rect given to layoutRow; content and photos stay default
// (null) when the item has neither, which rowHeight and paint test with isNull.
struct RowLayout {
    QRectF box;
    QRectF title;
    QRectF pill;
    QRectF content;
    QRectF photos;
    QRectF menu;
};

CCTextStyle titleStyle(bool active) {
    return AppType::titleMd().withColor(active ? AppColors::ink : AppColors::muted);
}

CCTextStyle contentStyle(bool active) {
    return AppType::body().withColor(active ? AppColors::inkSoft : AppColors::faint);
}

// The pill's width follows its text, so layoutRow measures it before placing the title.
CCPillData pillFor(const KnowledgeItem &item) {
    CCPillData d;
    d.text = KnowledgeTypeListState::statusLabel(item);
    d.color = item.isActive() ? AppColors::green : AppColors::muted;
    return d;
}

// Measures with the active styles; the inactive ones differ only in color, so a row's height does
// not change with its status.
RowLayout layoutRow(const QRectF &rect, const KnowledgeItem &item) {
    RowLayout l;
    // Dropping kRowGap from the box leaves the gap between cards inside each row's own rect.
    l.box = QRectF(rect.left(), rect.top(), rect.width(), rect.height() - kRowGap);
    const QRectF inner = l.box.adjusted(kPadH, kPadV, -kPadH, -kPadV);
    l.menu = knowledgelist::ItemDelegate::menuRect(rect);
    const QSizeF pill = CCPill::sizeFor(pillFor(item));
    const CCTextStyle title = titleStyle(true);
    // The pill sits 6 px left of the menu button, centred vertically on the title line; the title
    // then fills the space up to 8 px before the pill.
    l.pill =
        QRectF(l.menu.left() - 6 - pill.width(),
               inner.top() + (title.lineHeight - pill.height()) / 2, pill.width(), pill.height());
    l.title = QRectF(inner.left(), inner.top(), l.pill.left() - 8 - inner.left(), title.lineHeight);
    qreal y = l.title.bottom();
    if (!item.content.isEmpty()) {
        const qreal w = l.menu.left() - inner.left();
        // Content wraps to the width left of the menu button and stops after kContentLines lines.
        const qreal h = ccWrappedTextHeight(contentStyle(true), item.content, w, kContentLines);
        l.content = QRectF(inner.left(), y + kLineGap, w, h);
        y = l.content.bottom();
    }
    if (!KnowledgeTypeListState::photoLine(item).isEmpty()) {
        l.photos = QRectF(inner.left(), y + 6, inner.width(), AppType::caption().lineHeight);
        y = l.photos.bottom();
    }
    return l;
}

// Only vertical positions are read, so a row at the origin with ample height is enough. For
// example, if the lowest part ends at y = 60, the row is 60 + 12 (kPadV) + 8 (kRowGap) = 80 px.
qreal rowHeight(qreal width, const KnowledgeItem &item) {
    const RowLayout l = layoutRow(QRectF(0, 0, width, 1000), item);
    qreal bottom = l.title.bottom();
    if (!l.content.isNull())
        bottom = l.content.bottom();
    if (!l.photos.isNull())
        bottom = l.photos.bottom();
    return std::max(bottom, l.menu.bottom()) + kPadV + kRowGap;
}

} // namespace

namespace knowledgelist {

// ---- model ----

ItemModel::ItemModel(KnowledgeTypeListState *state, QObject *parent)
    : QAbstractListModel(parent), _state(state) {
    sync();
}

// With unchanged items and flag there is no reset, but the load-more row is still repainted so its
// label can switch between loading and idle; any other change resets the whole model.
void ItemModel::sync() {
    const bool more = _state->showsLoadMore();
    if (_items == _state->items() && _more == more) {
        if (_more) {
            const QModelIndex last = index(rowCount() - 1);
            Q_EMIT dataChanged(last, last);
        }
        return;
    }
    beginResetModel();
    _items = _state->items();
    _more = more;
    endResetModel();
}

// The list is flat: one row per item plus one trailing load-more row, and none under a valid
// parent.
int ItemModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(_items.size()) + (_more ? 1 : 0);
}

bool ItemModel::isMoreRow(int row) const {
    return _more && row == _items.size();
}

// Returns nothing for the load-more row or any out-of-range row, so callers may pass any row.
std::optional<KnowledgeItem> ItemModel::itemAt(int row) const {
    if (row < 0 || row >= _items.size())
        return std::nullopt;
    return _items.at(row);
}

QVariant ItemModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid())
        return {};
    if (isMoreRow(index.row())) {
        switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            // While more items load, a screen reader hears "Loading more" instead of the button
            // text.
            return _state->loadingMore() ? QStringLiteral("Loading more")
                                         : QString::fromLatin1(KnowledgeTypeListState::kLoadMore);
        case IsMoreRole:
            return true;
        default:
            return {};
        }
    }
    const auto item = itemAt(index.row());
    if (!item)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return item->title;
    case Qt::AccessibleTextRole:
        return KnowledgeTypeListState::accessibleText(*item);
    case Qt::AccessibleDescriptionRole:
        return QStringLiteral("Enter opens it; the menu key shows its actions.");
    case ItemRole:
        return QVariant::fromValue(*item);
    case IsMoreRole:
        return false;
    default:
        return {};
    }
}

// ---- delegate ----

ItemDelegate::ItemDelegate(KnowledgeTypeListState *state, CCSpinnerTurn *turn, QObject *parent)
    : QStyledItemDelegate(parent), _state(state), _turn(turn) {}

// Static so that layout, painting and the click test in mouseReleaseEvent all share one hit area:
// a kMenuSize square at the top-right, inset by half the paddings.
QRectF ItemDelegate::menuRect(const QRectF &row) {
    return QRectF(row.right() - kPadH / 2 - kMenuSize, row.top() + kPadV / 2, kMenuSize, kMenuSize);
}

QSize ItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const {
    // Rows wrap their text to the list's width, which the option does not always carry.
    const auto *view = qobject_cast<const QAbstractItemView *>(parent());
    // The viewport width is preferred so wrapping matches the visible list, with a floor of 240
    // px.
    const int width = std::max(240, view ? view->viewport()->width() : option.rect.width());
    if (index.data(ItemModel::IsMoreRole).toBool())
        return {width, kMoreHeight};
    const auto item = index.data(ItemModel::ItemRole).value<KnowledgeItem>();
    return {width, int(std::ceil(rowHeight(width, item)))};
}

void ItemDelegate::paint(QPainter *p, const QStyleOptionViewItem &option,
                         const QModelIndex &index) const {
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRectF rect = option.rect;
    const bool focused = option.state & QStyle::State_HasFocus;
    if (index.data(ItemModel::IsMoreRole).toBool()) {
        if (_state->loadingMore()) {
            QRectF spin(0, 0, kMoreSpinner, kMoreSpinner);
            spin.moveCenter(rect.center());
            // The angle comes from the shared turn that the page runs only while loading more;
            // without a turn the spinner is painted at angle 0.
            ccPaintSpinner(p, spin, _turn ? _turn->angle() : 0);
        } else {
            const CCTextStyle style = AppType::body().withWeight(700).withColor(AppColors::gold);
            ccDrawText(p, rect, style, QString::fromLatin1(KnowledgeTypeListState::kLoadMore),
                       Qt::AlignCenter);
            if (focused) {
                // The focus ring is 24 px wider than the label and 32 px tall, centred on the row.
                const qreal w =
                    ccTextWidth(style, QString::fromLatin1(KnowledgeTypeListState::kLoadMore)) + 24;
                QRectF ring(0, 0, w, 32);
                ring.moveCenter(rect.center());
                ccDrawFocusRing(p, ring, 10);
            }
        }
        p->restore();
        return;
    }
    const auto item = index.data(ItemModel::ItemRole).value<KnowledgeItem>();
    const RowLayout l = layoutRow(rect, item);
    const bool active = item.isActive();
    const bool hover = option.state & QStyle::State_MouseOver;

    p->setPen(QPen(AppColors::line, 1));
    // Hover is not shown while the state is busy, matching _activate and showMenu, which ignore
    // input then.
    p->setBrush(hover && !_state->busy() ? AppColors::surface : AppColors::field);
    p->drawRoundedRect(l.box.adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);

    // The direction comes from the title's own text, so right-to-left titles lay out that way.
    ccDrawText(p, l.title, titleStyle(active), item.title, Qt::AlignLeft | Qt::AlignVCenter,
               ccDirOf(item.title));
    CCPill::paint(p, l.pill.topLeft(), pillFor(item));
    if (!l.content.isNull()) {
        ccDrawTextWrapped(p, l.content, contentStyle(active), item.content, Qt::AlignLeft,
                          ccDirOf(item.content), kContentLines);
    }
    if (!l.photos.isNull()) {
        const QColor color = _state->meta().color;
        ccDrawIcon(
            p,
            QRectF(l.photos.left(), l.photos.center().y() - kPhotoIcon / 2, kPhotoIcon, kPhotoIcon),
            QStringLiteral("image"), color);
        ccDrawText(p, l.photos.adjusted(kPhotoIcon + 6, 0, 0, 0),
                   AppType::caption().withWeight(700).withColor(color),
                   KnowledgeTypeListState::photoLine(item));
    }
    QRectF dots(0, 0, kMenuIcon, kMenuIcon);
    dots.moveCenter(l.menu.center());
    // The menu dots turn fainter while busy, when showMenu refuses to open.
    ccDrawIcon(p, dots, QStringLiteral("ellipsis-vertical"),
               _state->busy() ? AppColors::faint : AppColors::muted);
    if (focused)
        ccDrawFocusRing(p, l.box, kRadius);
    p->restore();
}

// ---- list ----

ActivatingList::ActivatingList(QWidget *parent) : QListView(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFrameShape(QFrame::NoFrame);
    // Rows differ in height, hence per-pixel scrolling and non-uniform sizes; mouse tracking feeds
    // the hover state the delegate paints.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMouseTracking(true);
    setUniformItemSizes(false);
    setResizeMode(QListView::Adjust);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    viewport()->setAutoFillBackground(false);
}

// Clicks and keys never select (see selectionCommand), so a selection arrives only by other means
// and becomes an activation. Clearing it lets the same row be selected again; the clear fires an
// empty selection, which the early return ignores.
void ActivatingList::setModel(QAbstractItemModel *model) {
    QListView::setModel(model);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection &selected) {
                if (selected.indexes().isEmpty())
                    return;
                const QModelIndex index = selected.indexes().first();
                selectionModel()->clearSelection();
                Q_EMIT rowActivated(index);
            });
}

// The current index still moves with mouse and keys, but nothing is ever selected.
QItemSelectionModel::SelectionFlags ActivatingList::selectionCommand(const QModelIndex &,
                                                                     const QEvent *) const {
    return QItemSelectionModel::NoUpdate;
}

// Return, Enter and Space activate the current row, Delete asks to delete it, and Shift+F10 opens
// its menu at the row's centre. Other keys, or these with no current row, fall through to
// QListView for navigation.
void ActivatingList::keyPressEvent(QKeyEvent *event) {
    const QModelIndex current = currentIndex();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (current.isValid()) {
            Q_EMIT rowActivated(current);
            return;
        }
        break;
    case Qt::Key_Delete:
        if (current.isValid()) {
            Q_EMIT deleteRequested(current);
            return;
        }
        break;
    case Qt::Key_F10:
        if (event->modifiers() & Qt::ShiftModifier && current.isValid()) {
            Q_EMIT menuRequested(current, viewport()->mapToGlobal(visualRect(current).center()));
            return;
        }
        break;
    default:
        break;
    }
    QListView::keyPressEvent(event);
}

// A keyboard menu uses the current row and opens at its centre; a mouse menu uses the row under
// the pointer, which also becomes current. On the load-more row, showMenu finds no item and shows
// nothing.
void ActivatingList::contextMenuEvent(QContextMenuEvent *event) {
    const bool keyboard = event->reason() == QContextMenuEvent::Keyboard;
    const QModelIndex index = keyboard ? currentIndex() : indexAt(event->pos());
    if (!index.isValid())
        return;
    setCurrentIndex(index);
    const QPoint at =
        keyboard ? viewport()->mapToGlobal(visualRect(index).center()) : event->globalPos();
    Q_EMIT menuRequested(index, at);
}

// The base press handler makes the pressed row current, so a release counts as a click only if it
// lands on that same row. A press on one row and a release on another does nothing.
void ActivatingList::mouseReleaseEvent(QMouseEvent *event) {
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    const bool click =
        event->button() == Qt::LeftButton && index.isValid() && index == currentIndex();
    QListView::mouseReleaseEvent(event);
    if (!click)
        return;
    const QRectF menu = ItemDelegate::menuRect(visualRect(index));
    // The load-more row has no menu area, so any click on it activates.
    if (!index.data(ItemModel::IsMoreRole).toBool() && menu.contains(pos))
        Q_EMIT menuRequested(index, viewport()->mapToGlobal(menu.bottomLeft().toPoint()));
    else
        Q_EMIT rowActivated(index);
}

} // namespace knowledgelist

using knowledgelist::ActivatingList;

// The state is created first as a child of the page; the destructor relies on this order.
KnowledgeTypeListPage::KnowledgeTypeListPage(const KnowledgeTypeListInputs &inputs, QWidget *parent)
    : QWidget(parent), _state(new KnowledgeTypeListState(inputs.meta, this)) {
    setObjectName(QStringLiteral("KnowledgeTypeListPage"));
    setAccessibleName(_state->title());
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, kBottomPad);
    root->setSpacing(kit::kFieldGap);

    auto *header = new kit::ScreenHeader(_state->title(), this);
    auto *refresh = CCPullToRefresh::makeButton(header);
    header->addTrailing(refresh);
    root->addWidget(header);

    _turn = new CCSpinnerTurn(this);
    _model = new knowledgelist::ItemModel(_state, this);
    _stack = new QStackedWidget(this);
    // The stack holds the spinner, the empty state and the list, and _sync shows one of them.
    _progress = new CCSpinner(kSpinner, _stack);
    _empty =
        new CCEmptyState({inputs.meta.icon, _state->emptyTitle(),
                          QString::fromUtf8(KnowledgeTypeListState::kEmptyText), inputs.meta.color},
                         nullptr, _stack);
    _list = new ActivatingList(_stack);
    // A screen reader opens a row with its default action and reaches its menu too. Set before
    // the list is named: naming it already fixes how assistive technology sees it.
    ccSetRowActions(_list, {[this](const QModelIndex &i) { _activate(i); },
                            [this](const QModelIndex &i) {
                                _list->setCurrentIndex(i);
                                showMenu(i.row(), _list->viewport()->mapToGlobal(
                                                      _list->visualRect(i).center()));
                            }});
    _list->setObjectName(QStringLiteral("knowledgeItems"));
    _list->setAccessibleName(_state->title());
    _list->setModel(_model);
    _list->setItemDelegate(new knowledgelist::ItemDelegate(_state, _turn, _list));
    _stack->addWidget(_progress);
    _stack->addWidget(_empty);
    _stack->addWidget(_list);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(kit::kMargin, 0, kit::kMargin, 0);
    body->addWidget(_stack);
    root->addLayout(body, 1);

    _add = new CCPrimaryButton(
        _state->addLabel(), [this] { tasks::start(_state->_openForm(std::nullopt)); }, this);
    _add->setObjectName(QStringLiteral("addKnowledgeItem"));
    _add->setLeadingIcon(QStringLiteral("plus"));
    auto *addRow = new QVBoxLayout;
    addRow->setContentsMargins(kit::kMargin, 0, kit::kMargin, 0);
    addRow->addWidget(_add);
    root->addLayout(addRow);

    // Pulling the list down or pressing the header's refresh button reloads the state.
    ccAttachPullToRefresh(this, _list, refresh, [this] { _state->reload(); });
    connect(_list, &ActivatingList::rowActivated, this, &KnowledgeTypeListPage::_activate);
    connect(_list, &ActivatingList::menuRequested, this,
            [this](const QModelIndex &index, const QPoint &at) { showMenu(index.row(), at); });
    connect(_list, &ActivatingList::deleteRequested, this, [this](const QModelIndex &index) {
        if (const auto item = _model->itemAt(index.row()))
            tasks::start(_state->_confirmDelete(*item));
    });
    // Each tick repaints the list so the load-more spinner turns.
    connect(_turn, &CCSpinnerTurn::turned, _list->viewport(), qOverload<>(&QWidget::update));
    connect(_state, &KnowledgeTypeListState::changed, this, &KnowledgeTypeListPage::_sync);
    setTabOrder(header->backButton(), refresh);
    setTabOrder(refresh, _list);
    setTabOrder(_list, _add);
    // open() starts loading, and _sync then shows the matching area straight away instead of
    // waiting for the first changed signal.
    _state->open();
    _sync();
}

// Disconnecting first keeps changed signals from reaching _sync during teardown. Children are
// destroyed in creation order, so the state, created first, would otherwise go before the stack.
KnowledgeTypeListPage::~KnowledgeTypeListPage() {
    // The list and its delegate go before the state they read.
    disconnect(_state, nullptr, this, nullptr);
    delete _stack;
}

QWidget *KnowledgeTypeListPage::currentArea() const {
    return _stack->currentWidget();
}

// The spinner wins while loading, then the empty state when the state reports one, otherwise the
// list. The add button is disabled while busy.
void KnowledgeTypeListPage::_sync() {
    _model->sync();
    QWidget *area = _list;
    if (_state->loading())
        area = _progress;
    else if (_state->showsEmpty())
        area = _empty;
    if (_stack->currentWidget() != area)
        _stack->setCurrentWidget(area);
    _add->setEnabledFlag(!_state->busy());
    _turn->setRunning(_state->loadingMore());
    _list->viewport()->update();
}

// Does nothing while busy. The load-more row fetches the next page, and an item row opens its edit
// form.
void KnowledgeTypeListPage::_activate(const QModelIndex &index) {
    if (!index.isValid() || _state->busy())
        return;
    if (_model->isMoreRow(index.row())) {
        tasks::start(_state->_loadMore());
        return;
    }
    if (const auto item = _model->itemAt(index.row()))
        tasks::start(_state->_openForm(*item));
}

// Does nothing for the load-more row or while busy.
void KnowledgeTypeListPage::showMenu(int row, const QPoint &globalPos) {
    const auto item = _model->itemAt(row);
    if (!item || _state->busy())
        return;
    // Shown without a nested event loop: the list may reload under it.
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setAccessibleName(item->title);
    // The item is copied so the actions still have it if the model resets while the menu is open.
    const KnowledgeItem chosen = *item;
    // Each entry draws its icon at 16 px for the page's pixel ratio and passes its menu constant
    // to the state's menuChosen.
    const auto entry = [this, menu, chosen](const QString &label, const char *value,
                                            const QString &icon, const QColor &color) {
        QAction *a =
            menu->addAction(QIcon(ccIconPixmap(icon, 16, color, devicePixelRatioF())), label);
        const QString v = QString::fromLatin1(value);
        connect(a, &QAction::triggered, this,
                [this, chosen, v] { tasks::start(_state->menuChosen(chosen, v)); });
    };
    entry(QStringLiteral("Edit"), KnowledgeTypeListState::kMenuEdit, QStringLiteral("pencil"),
          AppColors::inkSoft);
    // The label and the eye or eye-off icon follow the item's current active status.
    entry(KnowledgeTypeListState::toggleLabel(chosen), KnowledgeTypeListState::kMenuToggle,
          chosen.isActive() ? QStringLiteral("eye-off") : QStringLiteral("eye"),
          AppColors::inkSoft);
    entry(QStringLiteral("Delete"), KnowledgeTypeListState::kMenuDelete, QStringLiteral("trash-2"),
          AppColors::red);
    menu->popup(globalPos);
}
