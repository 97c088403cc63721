/*
 * Lays out the inbox, a 1 px divider and a stacked right pane. DeskMessagesSplitState decides from
 * the width whether the split is wide and holds the selection; its signals call _applyLayout and
 * _syncPane. In wide mode the inbox's open and delete callbacks feed the state, and _syncPane
 * keeps at most one conversation screen in the right pane, the one for the selected key, or else
 * the empty page. In narrow mode the callbacks are cleared, the right pane is hidden and any
 * conversation screen is deleted. Arrow keys reach the state through keyPressEvent and an event
 * filter on the inbox and its list.
 */
#include "pages/desktop_v2/desk_messages_split.h"

#include "pages/desktop_v2/desk_messages_split_state.h"
#include "pages/v2/inbox/inbox_page.h"
#include "pages/v2/inbox/inbox_state.h"
#include "provider/inbox_provider.h"
#include "routes/conversation_route.h"
#include "theme/app_colors.h"
#include "widgets/cc_empty.h"
#include "widgets/cc_paint.h"
#include "widgets/cc_search_field.h"
#include "widgets/shell/page_stack.h"
#include "widgets/shell/shell_overlay.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTextEdit>

Q_LOGGING_CATEGORY(lcSplit, "norvik.split")

namespace {

// Looks up the page registered for the conversation route; with none registered it warns and
// returns null, and _syncPane then shows the empty page. The page is reparented into the given
// pane.
QWidget *routeConversation(const Conversation &c, QWidget *parent) {
    const PageFactory factory = routeFactory(QString::fromLatin1(ConversationInputs::kRoute));
    if (!factory) {
        qCWarning(lcSplit) << "no conversation screen is registered";
        return nullptr;
    }
    QWidget *page = factory(ConversationInputs::fromConversation(c, true).toArgs());
    if (page)
        page->setParent(parent);
    return page;
}

} // namespace

DeskMessagesSplit::DeskMessagesSplit(QWidget *parent, InboxProvider *store)
    : QWidget(parent), _state(new DeskMessagesSplitState(store, this)),
      _inbox(new InboxPage(this, _state->store())), _divider(new QWidget(this)),
      _right(new QStackedWidget(this)), _emptyPage(new QWidget(_right)), _empty(nullptr),
      _factory(routeConversation) {
    _state->open();
    setObjectName(QStringLiteral("deskMessagesSplit"));
    // It holds the keyboard for the arrow keys until a row has it, but is no Tab stop of its
    // own: Tab goes between the controls inside.
    setFocusPolicy(Qt::ClickFocus);
    setAccessibleName(QStringLiteral("Messages"));

    _divider->setObjectName(QStringLiteral("splitDivider"));
    _divider->setFixedWidth(1);
    _divider->setAttribute(Qt::WA_StyledBackground, true);
    _divider->setStyleSheet(QStringLiteral("background: %1;").arg(AppColors::line.name()));

    _emptyPage->setObjectName(QStringLiteral("splitEmptyPage"));
    _emptyPage->setAttribute(Qt::WA_StyledBackground, true);
    _emptyPage->setStyleSheet(
        QStringLiteral("#splitEmptyPage { background: %1; }").arg(AppColors::canvas.name()));
    _empty = new CCEmptyState({QString::fromLatin1(CCIcons::brand),
                               QString::fromLatin1(DeskMessagesSplitState::kEmptyTitle),
                               QString::fromUtf8(DeskMessagesSplitState::kEmptyMessage),
                               AppColors::gold},
                              nullptr, _emptyPage);
    _empty->setAccessibleName(QString::fromLatin1(DeskMessagesSplitState::kEmptyTitle));
    auto *emptyLayout = new QVBoxLayout(_emptyPage);
    emptyLayout->addStretch(1);
    emptyLayout->addWidget(_empty);
    emptyLayout->addStretch(1);
    _right->addWidget(_emptyPage);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(_inbox);
    row->addWidget(_divider);
    row->addWidget(_right, 1);

    // Up and Down on the list walk the conversations of the split, not the list's own cursor,
    // through the rows the inbox shows.
    _state->setShownRows([inbox = QPointer(_inbox)] {
        return inbox ? inbox->state()->searched() : QList<Conversation>();
    });
    // The list view may be absent, so only the inbox itself is then filtered.
    if (auto *list = _inbox->listView())
        list->installEventFilter(this);
    _inbox->installEventFilter(this);

    connect(_state, &DeskMessagesSplitState::selectionChanged, this, &DeskMessagesSplit::_syncPane);
    // On turning wide while shown, the split takes the keyboard so the arrow keys reach handleKey.
    connect(_state, &DeskMessagesSplitState::wideChanged, this, [this](bool wide) {
        _applyLayout();
        if (wide && isVisible())
            setFocus(Qt::OtherFocusReason);
    });
    // This is the width before any layout; the real width arrives through resizeEvent and
    // showEvent.
    _state->setWidth(width());
    _applyLayout();
}

DeskMessagesSplit::~DeskMessagesSplit() {
    // The conversation screen goes first, so it hands the realtime slots back while the
    // screens it chained to are still whole.
    delete _pane.data();
}

void DeskMessagesSplit::setConversationFactory(ConversationFactory factory) {
    // A null factory restores the route-based default.
    _factory = factory ? std::move(factory) : ConversationFactory(routeConversation);
}

QWidget *DeskMessagesSplit::rightPane() const {
    return _right;
}

void DeskMessagesSplit::focusSearch() {
    if (auto *search = _inbox->searchField()) {
        search->lineEdit()->setFocus(Qt::ShortcutFocusReason);
        search->lineEdit()->selectAll();
    }
}

void DeskMessagesSplit::_applyLayout() {
    const bool wide = _state->wide();
    if (wide) {
        _inbox->setFixedWidth(DeskMessagesSplitState::kInboxWidth);
        QPointer self(this);
        // Both callbacks hold a QPointer, so a call after the split is destroyed does nothing.
        _inbox->setOnOpen([self](const Conversation &c) {
            if (self)
                self->_state->select(c);
        });
        _inbox->setOnDeleted([self](const Conversation &c) {
            if (self)
                self->_state->onDeleted(c);
        });
        _inbox->setSelectedKey(_state->selectedKey());
    } else {
        _inbox->setMinimumWidth(0);
        _inbox->setMaximumWidth(QWIDGETSIZE_MAX);
        // Without callbacks the inbox opens a conversation as a page of its own.
        _inbox->setOnOpen(nullptr);
        _inbox->setOnDeleted(nullptr);
        // Narrow mode shows no highlighted row.
        _inbox->setSelectedKey(std::nullopt);
    }
    _divider->setVisible(wide);
    _right->setVisible(wide);
    // In narrow mode this deletes any open conversation screen, since a screen is built only when
    // wide; the selection itself stays in the state, so widening again rebuilds it.
    _syncPane();
    // Place the panes now, so that no frame shows them at stale sizes.
    layout()->activate();
}

// Keeps the right pane matching the selected key. With pane "a" open and key "a" nothing happens;
// with key "b" the "a" screen is removed and deleted, then "b" is built. When the factory returns
// null, _pane stays null and the empty page shows, so the next sync tries again.
void DeskMessagesSplit::_syncPane() {
    const std::optional<QString> &key = _state->selectedKey();
    if (_state->wide())
        _inbox->setSelectedKey(key);
    const QString wanted = key.value_or(QString());
    if (_pane && _paneKey == wanted)
        return;
    if (_pane) {
        // Closed completely before another one may open.
        QWidget *old = _pane;
        _pane = nullptr;
        _paneKey.clear();
        _right->removeWidget(old);
        delete old;
    }
    // A key with no selected conversation also falls through to the empty page.
    if (key && _state->selected() && _state->wide()) {
        QWidget *page = _factory ? _factory(*_state->selected(), _right) : nullptr;
        if (page) {
            _pane = page;
            _paneKey = *key;
            _right->addWidget(page);
            _right->setCurrentWidget(page);
            return;
        }
    }
    _right->setCurrentWidget(_emptyPage);
}

void DeskMessagesSplit::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // The state turns the width into the wide flag and emits wideChanged when it crosses over,
    // which runs _applyLayout.
    _state->setWidth(width());
}

void DeskMessagesSplit::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    _state->setWidth(width());
    // The keyboard is taken only when focus is not already somewhere inside the split.
    if (_state->wide() && !isAncestorOf(QApplication::focusWidget()))
        setFocus(Qt::OtherFocusReason);
}

// Key presses on text-editing widgets are left to them, so typing is never taken as list
// navigation.
bool DeskMessagesSplit::_isTextInput(QObject *o) const {
    return qobject_cast<QLineEdit *>(o) || qobject_cast<QTextEdit *>(o) ||
           qobject_cast<QPlainTextEdit *>(o);
}

void DeskMessagesSplit::keyPressEvent(QKeyEvent *event) {
    // Escape or Alt+Left that the conversation left unused: back to the list, which keeps the
    // conversation open beside it.
    const bool back = (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) ||
                      event->matches(QKeySequence::Back);
    if (back && _pane && _pane->isAncestorOf(QApplication::focusWidget())) {
        // A search that matches nothing shows no list: its field takes the keyboard then.
        QWidget *list = _inbox->listView();
        shell::returnFocus(list->isVisible() ? list : _inbox->searchField()->lineEdit());
        event->accept();
        return;
    }
    // handleKey returns true only when it used the key; any other key goes to the base class and
    // from there up to the parent.
    if (_state->handleKey(event->key())) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool DeskMessagesSplit::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress && !_isTextInput(watched)) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Only bare or keypad keys are taken, so modified combinations still reach the list.
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
            if (_state->handleKey(key->key()))
                return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QWidget *DeskMessagesSplit::listPane() const {
    // Null when the inbox has no list view, as the constructor allows.
    return _inbox->listView();
}
