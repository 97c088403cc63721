/*
 * Builds the desktop home: a rail on the left and, on the right, a stacked widget with one slot
 * per tab, where slot 0 holds the messages split from the start and every other slot holds a
 * placeholder until its tab is first chosen. Screens for the other tabs come from factories
 * registered by index in a table local to this file. The rail's signals drive DeskDashboardState,
 * whose changed signal calls _sync, which builds the chosen tab's screen when needed and then
 * shows that slot. Keyboard openers, F6 focus cycling and the palette are installed through
 * installHomeKeys.
 */
#include "pages/desktop_v2/desk_dashboard.h"

#include "api/shared_service.h"
#include "pages/desktop_v2/desk_dashboard_state.h"
#include "pages/desktop_v2/desk_messages_split.h"
#include "pages/desktop_v2/desk_messages_split_state.h"
#include "pages/desktop_v2/desk_rail.h"
#include "pages/home_keys.h"
#include "pages/shortcuts.h"
#include "platform/ui_host.h"
#include "routes/conversation_route.h"
#include "utils/task_start.h"
#include "widgets/command_center_background.h"

#include <QHBoxLayout>
#include <QHash>
#include <QListView>
#include <QStackedWidget>

namespace {

// A function-local static is built on first call, so registrars in other files that run during
// static initialization always find the table constructed, whatever order those files initialize
// in.
QHash<int, DeskTabFactory> &tabTable() {
    static QHash<int, DeskTabFactory> table;
    return table;
}

} // namespace

void registerDeskTab(int index, DeskTabFactory factory) {
    // Index 0 is the messages tab, which the page builds itself, so it cannot be replaced;
    // out-of-range indexes are dropped silently. Registering the same index again replaces the
    // earlier factory.
    if (index <= DeskDashboardState::kMessagesTab || index >= DeskDashboardState::kTabCount)
        return;
    tabTable().insert(index, std::move(factory));
}

// Constructing one registers the factory, so an instance at namespace scope registers it before
// main runs.
DeskTabRegistrar::DeskTabRegistrar(int index, DeskTabFactory factory) {
    registerDeskTab(index, std::move(factory));
}

NorvikHomePage::NorvikHomePage(QWidget *parent, InboxProvider *store)
    : QWidget(parent), _state(new DeskDashboardState(this)), _rail(nullptr),
      _tabs(new QStackedWidget), _messages(nullptr) {
    setObjectName(QStringLiteral("norvikHomePage"));
    QStringList labels;
    QStringList icons;
    for (const auto &tab : DeskDashboardState::tabs()) {
        labels << tab.label;
        icons << tab.icon;
    }
    _rail = new desk::DeskRail(labels, icons, this);

    // Every slot starts empty; a tab's screen is built on its first choice.
    for (int i = 0; i < DeskDashboardState::kTabCount; ++i) {
        auto *placeholder = new QWidget;
        placeholder->setObjectName(QStringLiteral("deskTabPlaceholder"));
        _tabs->addWidget(placeholder);
        _screens << nullptr;
        // Availability is decided once, here: a factory registered after this page is built does
        // not enable its tab.
        const bool available = i == DeskDashboardState::kMessagesTab || tabTable().contains(i);
        _state->setTabEnabled(i, available);
        _rail->setTabEnabled(i, available);
    }
    // The split is made without a parent; inserting it into the stack reparents it. The slot-0
    // placeholder is deleted and replaced at the same index so stack indexes keep matching tab
    // numbers.
    _messages = new DeskMessagesSplit(nullptr, store);
    QWidget *old = _tabs->widget(DeskDashboardState::kMessagesTab);
    _tabs->removeWidget(old);
    delete old;
    _tabs->insertWidget(DeskDashboardState::kMessagesTab, _messages);
    _screens[DeskDashboardState::kMessagesTab] = _messages;

    auto *content = new CommandCenterBackground(_tabs, this);
    content->setObjectName(QStringLiteral("deskContent"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(_rail);
    row->addWidget(content, 1);

    // chooseTab ignores disabled tabs, so a click on a greyed tab changes nothing.
    connect(_rail, &desk::DeskRail::tabChosen, _state, &DeskDashboardState::chooseTab);
    connect(_rail, &desk::DeskRail::brandToggled, _state, &DeskDashboardState::toggle);
    connect(_rail, &desk::DeskRail::collapseRequested, _state,
            [this] { _state->setCollapsed(true); });
    connect(_rail, &desk::DeskRail::logOutRequested, this,
            [] { tasks::start(SharedService::logout()); });
    connect(_state, &DeskDashboardState::collapsedChanged, _rail,
            [this](bool collapsed) { _rail->setCollapsed(collapsed, isVisible()); });
    connect(_state, &DeskDashboardState::changed, this, &NorvikHomePage::_sync);

    // Ctrl+F goes to the inbox search while the inbox is on screen.
    bindShortcut(QString::fromLatin1(shortcuts::kFindInbox), this, [this] {
        // On any other tab the shortcut does nothing.
        if (_state->selectedTab() == DeskDashboardState::kMessagesTab)
            _messages->focusSearch();
    });
    _installKeys(store);

    // open() may apply a stored collapsed value and emit changed, which already runs _sync; the
    // explicit _sync below still shows the initial tab when nothing was stored.
    _state->open();
    _rail->setCollapsed(_state->collapsed(), false);
    _sync();
}

NorvikHomePage::~NorvikHomePage() {
    // The messages split first: its conversation screen hands back the realtime slots.
    delete _messages;
}

QWidget *NorvikHomePage::tabScreen(int index) const {
    // Out-of-range indexes give null rather than asserting.
    return index >= 0 && index < _screens.size() ? _screens[index] : nullptr;
}

QWidget *NorvikHomePage::currentScreen() const {
    return _tabs->currentWidget();
}

// A screen is built at most once. With no factory, or a factory that returns null, the placeholder
// stays and the slot stays null, so the next visit tries again.
void NorvikHomePage::_buildTab(int index) {
    if (_screens[index])
        return;
    const DeskTabFactory factory = tabTable().value(index);
    QWidget *screen = factory ? factory() : nullptr;
    if (!screen)
        return;
    QWidget *placeholder = _tabs->widget(index);
    _tabs->removeWidget(placeholder);
    delete placeholder;
    _tabs->insertWidget(index, screen);
    _screens[index] = screen;
}

void NorvikHomePage::_sync() {
    const int selected = _state->selectedTab();
    // chooseTab marks every chosen tab visited, and tab 0 starts visited, so the shown tab is
    // normally built before it is made current.
    if (_state->isVisited(selected))
        _buildTab(selected);
    _tabs->setCurrentIndex(selected);
    _rail->setSelected(selected);
}

void NorvikHomePage::_showTab(int index) {
    _state->chooseTab(index);
    // Focus moves only when the choice took, that is when the tab was enabled.
    if (_state->selectedTab() == index)
        focusNextRegion(QList<QWidget *>{currentScreen()});
}

void NorvikHomePage::_installKeys(InboxProvider *store) {
    HomeKeys keys;
    keys.store = store;
    keys.openers.openTab = [this](int index) { _showTab(index); };
    // In wide mode the conversation opens beside the list; in narrow mode it is pushed as a page
    // of its own, built with false where the embedded split passes true.
    keys.openers.openConversation = [this](const Conversation &c) {
        _state->chooseTab(DeskDashboardState::kMessagesTab);
        if (_messages->state()->wide())
            _messages->state()->select(c);
        else if (auto *nav = ui::navigator())
            tasks::start(nav->push(ConversationInputs::kRoute,
                                   ConversationInputs::fromConversation(c, false).toArgs()));
    };
    // F6: the rail, then the list, then the open conversation (or the tab's screen).
    keys.cycleFocus = [this] {
        const int tab = _state->selectedTab();
        // QList::value gives null for an index the rail does not have.
        QWidget *rail = _rail->items().value(tab);
        if (tab == DeskDashboardState::kMessagesTab)
            focusNextRegion(
                QList<QWidget *>{rail, _messages->listPane(), _messages->conversationPane()});
        else
            focusNextRegion(QList<QWidget *>{rail, currentScreen()});
    };
    // The returned opener is also wired to the rail's search button, so both open the same
    // palette.
    const auto openPalette = installHomeKeys(this, keys);
    connect(_rail, &desk::DeskRail::searchRequested, this, openPalette);
}
