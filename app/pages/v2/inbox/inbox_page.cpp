#include "pages/v2/inbox/inbox_page.h"

#include "model/conversation_display.h"
#include "pages/v2/inbox/inbox_row_delegate.h"
#include "pages/v2/inbox/inbox_state.h"
#include "provider/inbox_provider.h"
#include "theme/app_colors.h"
#include "theme/app_typography.h"
#include "utils/task_start.h"
#include "widgets/cc_accessible.h"
#include "widgets/cc_empty.h"
#include "widgets/cc_icon_button.h"
#include "widgets/cc_image_cache.h"
#include "widgets/cc_list_accessible.h"
#include "widgets/cc_paint.h"
#include "widgets/cc_pull_to_refresh.h"
#include "widgets/cc_search_field.h"
#include "widgets/cc_segmented_control.h"
#include "widgets/cc_spinner.h"
#include "widgets/cc_text_label.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The one side margin of the screen: the header, the search, the segments, the banner and the
// row cards all line up on it.
constexpr int kMargin = InboxRowDelegate::kSideInset;
constexpr int kTopMargin = 16;
constexpr int kSpacing = 12;
constexpr int kSpinnerSize = 28;
constexpr int kClockMs = 60 * 1000;
// A swipe starts once the pointer has moved this far sideways, and deletes past this share of
// the row's width.
constexpr int kSwipeSlop = 10;
constexpr qreal kSwipeCommit = 0.4;

} // namespace

InboxPage::InboxPage(QWidget *parent, InboxProvider *store)
    : QWidget(parent), _state(new InboxState(store, this)) {
    setAccessibleName(QString::fromLatin1(InboxState::kTitle));
    _model = new InboxListModel(_state, this);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, kTopMargin, 0, 0);
    root->setSpacing(kSpacing);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(kMargin, 0, kMargin, 0);
    _title = new CCLabel(QString::fromLatin1(InboxState::kTitle), this);
    _title->setFont(AppType::displayLg().font());
    _title->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::ink.name()));
    _title->setAccessibleName(_title->text());
    auto *refresh = CCPullToRefresh::makeButton(this);
    _refresh = refresh;
    header->addWidget(_title, 1);
    header->addWidget(refresh, 0, Qt::AlignVCenter);
    root->addLayout(header);

    _search = new CCSearchField(QString::fromUtf8(InboxState::kSearchHint), this);
    _search->setAccessibleName(QString::fromUtf8(InboxState::kSearchHint));
    _search->setOnChanged([this](const QString &text) { _state->setSearchText(text); });
    _search->setOnClear([this] { _clearSearch(); });
    _search->lineEdit()->installEventFilter(this);
    auto *searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(kMargin, 0, kMargin, 0);
    searchRow->addWidget(_search);
    root->addLayout(searchRow);

    _segments = new CCSegmentedControl(
        {CCSegment{QString::fromLatin1(InboxState::kAll), std::nullopt, {}},
         CCSegment{QString::fromLatin1(InboxState::kUnread), std::nullopt, {}}},
        0, {}, this);
    _segments->setOnChanged([this](int index) {
        _segments->setSelectedIndex(index);
        _state->selectSegment(index);
    });
    auto *segmentRow = new QHBoxLayout;
    segmentRow->setContentsMargins(kMargin, 0, kMargin, 0);
    segmentRow->addWidget(_segments);
    root->addLayout(segmentRow);

    _banner = new CCLabel(QString::fromUtf8(InboxState::kAiOff), this);
    // One line wherever it fits; a narrow column wraps it rather than growing to fit it.
    _banner->setWordWrap(true);
    _banner->setFont(AppType::caption().withWeight(600).font());
    _banner->setStyleSheet(
        QStringLiteral("QLabel { color: %1; background: %2; border: 1px solid %3;"
                       " border-radius: 10px; padding: 8px 12px; margin: 0 %4px; }")
            .arg(AppColors::amber.name(QColor::HexArgb),
                 AppColors::withOpacity(AppColors::amber, 0.12).name(QColor::HexArgb),
                 AppColors::withOpacity(AppColors::amber, 0.3).name(QColor::HexArgb))
            .arg(kMargin));
    _banner->setAccessibleName(_banner->text());
    _banner->setVisible(false);
    root->addWidget(_banner);

    _stack = new QStackedWidget(this);
    _progress = new CCSpinner(kSpinnerSize, _stack);
    _empty =
        new CCEmptyState({QStringLiteral("inbox"), QString::fromLatin1(InboxState::kEmptyTitle),
                          QString::fromLatin1(InboxState::kEmptyText), AppColors::gold},
                         nullptr, _stack);
    _list = new QListView(_stack);
    // A screen reader opens a row with its default action and reaches its menu too.
    ccSetRowActions(_list, {[this](const QModelIndex &i) {
                                if (auto c = conversationAt(i))
                                    _state->_open(*c);
                            },
                            [this](const QModelIndex &i) {
                                _list->setCurrentIndex(i);
                                _showContextMenu(_list->visualRect(i).center(), true);
                            }});
    _list->setAccessibleName(QStringLiteral("Conversations"));
    _list->setModel(_model);
    _delegate = new InboxRowDelegate(_state, _model, _list);
    _list->setItemDelegate(_delegate);
    _list->setFrameShape(QFrame::NoFrame);
    _list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _list->setSelectionMode(QAbstractItemView::SingleSelection);
    _list->setMouseTracking(true);
    _list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    _list->viewport()->setAutoFillBackground(false);
    _list->viewport()->installEventFilter(this);
    _list->installEventFilter(this);
    _stack->addWidget(_progress);
    _stack->addWidget(_empty);
    _stack->addWidget(_list);
    root->addWidget(_stack, 1);
    ccAttachPullToRefresh(this, _list, refresh, [this] { _state->pullToRefresh(); });

    connect(_list, &QListView::clicked, this, [this](const QModelIndex &index) {
        if (auto c = conversationAt(index))
            _state->_open(*c);
    });
    connect(_list->verticalScrollBar(), &QScrollBar::valueChanged, this, &InboxPage::_checkPaging);
    // A first page shorter than the list never scrolls; the range change lets it page too.
    connect(_list->verticalScrollBar(), &QScrollBar::rangeChanged, this, &InboxPage::_checkPaging);

    connect(_state, &InboxState::changed, this, &InboxPage::_sync);
    connect(_state, &InboxState::selectedKeyChanged, this, &InboxPage::_followSelection);
    // A new search rebuilds the rows, and the list forgets its current row.
    connect(_model, &QAbstractItemModel::modelReset, this, &InboxPage::_followSelection);
    connect(&CCImageCache::instance(), &CCImageCache::ready, _list->viewport(),
            qOverload<>(&QWidget::update));

    // Relative times age while the screen stays open.
    _clock = new QTimer(this);
    _clock->setInterval(kClockMs);
    connect(_clock, &QTimer::timeout, _list->viewport(), qOverload<>(&QWidget::update));
    _clock->start();

    // The "more" row's spinner is painted by the delegate; this turns it.
    _moreTurn = new CCSpinnerTurn(this);
    _delegate->setSpinnerTurn(_moreTurn);
    connect(_moreTurn, &CCSpinnerTurn::turned, this, [this] {
        const int more = _model->conversationCount();
        if (_model->kindOf(more) == InboxListModel::Kind::More)
            _list->update(_model->index(more));
    });

    // No focus proxy: Tab would jump from before the screen straight to the search field and
    // skip Refresh. The screen forwards the focus given to it instead.
    setTabOrder(_refresh, _search->lineEdit());
    _state->open();
    _sync();
}

InboxPage::~InboxPage() {
    // The list and its delegate go before the state and the model they read. The list sends
    // events while it is destroyed: this page stops watching it first.
    disconnect(_state, nullptr, this, nullptr);
    _list->viewport()->removeEventFilter(this);
    _list->removeEventFilter(this);
    delete _stack;
}

void InboxPage::setOnOpen(std::function<void(const Conversation &)> onOpen) {
    _state->setOnOpen(std::move(onOpen));
}

void InboxPage::setOnDeleted(std::function<void(const Conversation &)> onDeleted) {
    _state->setOnDeleted(std::move(onDeleted));
}

void InboxPage::setSelectedKey(const std::optional<QString> &key) {
    _state->setSelectedKey(key);
}

std::optional<QString> InboxPage::selectedKey() const {
    return _state->selectedKey();
}

QWidget *InboxPage::currentListArea() const {
    return _stack->currentWidget();
}

std::optional<Conversation> InboxPage::conversationAt(const QModelIndex &index) const {
    if (!index.isValid())
        return std::nullopt;
    const int src = _model->sourceRow(index.row());
    const auto *store = _state->store();
    if (src < 0 || !store || src >= store->conversations().size())
        return std::nullopt;
    return store->conversations().at(src);
}

void InboxPage::_handleDelete(const Conversation &conversation) {
    tasks::start(_state->_handleDelete(conversation));
}

void InboxPage::_clearSearch() {
    _search->setText(QString());
    _state->setSearchText(QString());
}

void InboxPage::_sync() {
    _banner->setVisible(_state->showsAiBanner());
    QWidget *area = _list;
    if (_state->showsProgress())
        area = _progress;
    else if (_model->conversationCount() == 0)
        area = _empty;
    if (_stack->currentWidget() != area)
        _stack->setCurrentWidget(area);
    _moreTurn->setRunning(_model->kindOf(_model->conversationCount()) ==
                          InboxListModel::Kind::More);
}

int InboxPage::rowOf(const QString &key) const {
    const auto *store = _state->store();
    if (!store)
        return -1;
    const auto &all = store->conversations();
    for (int row = 0, n = _model->conversationCount(); row < n; ++row) {
        const int src = _model->sourceRow(row);
        if (src >= 0 && src < all.size() && conversation::keyOf(all.at(src)) == key)
            return row;
    }
    return -1;
}

void InboxPage::_followSelection() {
    // The list's current row (the one with the focus ring) is the open conversation, so a
    // row clicked earlier never looks selected beside the one the arrow keys opened since.
    if (const auto key = _state->selectedKey()) {
        const int row = rowOf(*key);
        if (row >= 0 && _list->currentIndex().row() != row) {
            const QModelIndex index = _model->index(row);
            _list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
            _list->scrollTo(index);
        }
    }
    _list->viewport()->update();
}

void InboxPage::_checkPaging() {
    const QScrollBar *bar = _list->verticalScrollBar();
    if (_stack->currentWidget() == _list)
        _state->onScrolled(bar->value(), bar->maximum());
}

void InboxPage::_showContextMenu(const QPoint &pos, bool fromKeyboard) {
    // From the keyboard the menu is for the focused row, shown over it.
    QModelIndex index = fromKeyboard ? _list->currentIndex() : _list->indexAt(pos);
    const auto c = conversationAt(index);
    if (!c)
        return;
    _list->setCurrentIndex(index);
    const QPoint at = fromKeyboard ? _list->visualRect(index).center() : pos;
    // Shown without a nested event loop: a live event may take the whole home (and this list)
    // away while the menu is up.
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const Conversation chosen = *c;
    connect(menu->addAction(QStringLiteral("Open")), &QAction::triggered, this,
            [this, chosen] { _state->_open(chosen); });
    connect(menu->addAction(QString::fromLatin1(InboxState::kDeleteLabel)), &QAction::triggered,
            this, [this, chosen] { _handleDelete(chosen); });
    menu->popup(_list->viewport()->mapToGlobal(at));
}

void InboxPage::showEvent(QShowEvent *e) {
    QWidget::showEvent(e);
    if (_started)
        return;
    _started = true;
    // After the first frame, and only while the screen still exists.
    QTimer::singleShot(0, this, [this] { _state->firstFrameShown(); });
}

void InboxPage::focusInEvent(QFocusEvent *e) {
    QWidget::focusInEvent(e);
    _search->lineEdit()->setFocus(e->reason());
}

bool InboxPage::eventFilter(QObject *watched, QEvent *event) {
    // Escape empties a search; in an empty field it is left to whoever else wants it.
    if (watched == _search->lineEdit() && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier &&
            !_search->text().isEmpty()) {
            _clearSearch();
            return true;
        }
    }
    if (watched == _list && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const auto c = conversationAt(_list->currentIndex());
        if (c && key->key() == Qt::Key_Delete) {
            _handleDelete(*c);
            return true;
        }
        if (c && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            _state->_open(*c);
            return true;
        }
    }
    if ((watched == _list || watched == _list->viewport()) &&
        event->type() == QEvent::ContextMenu) {
        auto *menu = static_cast<QContextMenuEvent *>(event);
        const QPoint pos =
            watched == _list ? _list->viewport()->mapFrom(_list, menu->pos()) : menu->pos();
        _showContextMenu(pos, menu->reason() == QContextMenuEvent::Keyboard);
        return true;
    }
    if (watched == _list->viewport() && _handleViewportMouse(event))
        return true;
    return QWidget::eventFilter(watched, event);
}

bool InboxPage::_handleViewportMouse(QEvent *event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *m = static_cast<QMouseEvent *>(event);
        if (m->button() != Qt::LeftButton)
            return false;
        _pressPos = m->position().toPoint();
        const QModelIndex index = _list->indexAt(_pressPos);
        _pressIndex =
            conversationAt(index) ? QPersistentModelIndex(index) : QPersistentModelIndex();
        _swiping = false;
        return false;
    }
    case QEvent::MouseMove: {
        auto *m = static_cast<QMouseEvent *>(event);
        if (!(m->buttons() & Qt::LeftButton) || !_pressIndex.isValid())
            return false;
        const QPoint d = m->position().toPoint() - _pressPos;
        // Only from the end edge toward the start edge.
        const int towardStart = _list->layoutDirection() == Qt::RightToLeft ? d.x() : -d.x();
        if (!_swiping) {
            if (towardStart < kSwipeSlop || std::abs(d.x()) < 2 * std::abs(d.y()))
                return false;
            _swiping = true;
        }
        const int offset = std::max(0, towardStart);
        const int signedOffset = _list->layoutDirection() == Qt::RightToLeft ? offset : -offset;
        _delegate->setSwipe(_pressIndex, signedOffset);
        _list->viewport()->update(_list->visualRect(_pressIndex));
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (!_swiping)
            return false;
        const int width = _list->viewport()->width();
        _endSwipe(std::abs(_delegate->swipeOffset()) >= kSwipeCommit * width);
        return true;
    }
    default:
        return false;
    }
}

void InboxPage::_endSwipe(bool complete) {
    const QPersistentModelIndex index = _pressIndex;
    _swiping = false;
    _pressIndex = QPersistentModelIndex();
    _delegate->setSwipe(QPersistentModelIndex(), 0);
    _list->viewport()->update();
    if (!complete)
        return;
    if (auto c = conversationAt(index))
        _handleDelete(*c);
}
