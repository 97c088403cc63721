// The desktop home as the user meets it: the rail, tab screens kept alive, and the messages
// split with its conversation pane, driven by mouse and keyboard.

#include "api/app_config.h"
#include "api/shared_service.h"
#include "fake_service.h"
#include "fake_ui_host.h"
#include "model/conversation_display.h"
#include "pages/desktop_v2/desk_dashboard.h"
#include "pages/desktop_v2/desk_dashboard_state.h"
#include "pages/desktop_v2/desk_messages_split.h"
#include "pages/desktop_v2/desk_messages_split_state.h"
#include "pages/desktop_v2/desk_rail.h"
#include "pages/v2/conversation/conversation_page.h"
#include "pages/v2/conversation/thread_view.h"
#include "pages/v2/inbox/inbox_page.h"
#include "pages/v2/inbox/inbox_state.h"
#include "platform/default_facilities.h"
#include "platform/registry.h"
#include "provider/inbox_provider.h"
#include "screenshot_tour.h"
#include "widgets/cc_empty.h"
#include "widgets/cc_search_field.h"

#include <QLineEdit>
#include <QListView>
#include <QScrollArea>
#include <QtTest>

namespace {

// Two tabs get screens in this test; the others stay disabled.
QWidget *tabScreen(const QString &name) {
    // The line edit is named "filter" so a test can find it with findChild, type into it, and
    // later check the text survived switching tabs, which shows the screen was kept and not
    // rebuilt.
    auto *w = new QWidget;
    w->setObjectName(name);
    auto *field = new QLineEdit(w);
    field->setObjectName(QStringLiteral("filter"));
    return w;
}
// Build counters, one per registered tab. Each builder increments its own counter and init()
// resets both to zero. A count that stays at 1 after repeated visits shows a screen is built
// lazily and only once.
int gBulkBuilt = 0;
int gActivityBuilt = 0;
// Builder for tab index 1. The tests reach it by clicking rail item 1 and expect a screen whose
// object name is "bulkScreen".
const DeskTabRegistrar kBulk(1, [] {
    ++gBulkBuilt;
    return tabScreen(QStringLiteral("bulkScreen"));
});
// Builder for tab index 4. Before the first click on rail item 4, home.tabScreen(4) must still be
// null and gActivityBuilt must still be 0.
const DeskTabRegistrar kActivity(4, [] {
    ++gActivityBuilt;
    return tabScreen(QStringLiteral("activityScreen"));
});

// Prefixes every picture name with "desk_", so "collapsed" is written as "desk_collapsed".
void screenshot(QWidget *w, const QString &name) {
    tour::shoot(w, QStringLiteral("desk_") + name);
}

// The three inbox rows the fake service returns. Their phone numbers become the conversation keys
// the tests check: row 0 gives "wa:+971 50 000 0001", row 2 gives "wa:+971 50 000 0003".
const QJsonArray kRows{
    QJsonObject{
        {"customerPhone", "+971 50 000 0001"}, {"customerName", "Layla"}, {"lastMessage", "Hi"}},
    QJsonObject{
        {"customerPhone", "+971 50 000 0002"}, {"customerName", "Omar"}, {"lastMessage", "Price?"}},
    QJsonObject{
        {"customerPhone", "+971 50 000 0003"}, {"customerName", "Sara"}, {"lastMessage", "Thanks"}},
};

} // namespace

// Each slot gets a fresh fake service, inbox provider and preference file from init(), and
// cleanup() deletes the service and provider again, so no state carries from one test to the next.
class TestDeskHome : public QObject {
    Q_OBJECT
    FakeService *_service = nullptr;
    // Created in init() and deleted in cleanup(). The pages and splits under test receive it as
    // their store, and the tests read its conversations() to wait for the three rows.
    InboxProvider *_store = nullptr;
    // Holds prefs.ini. The file outlives a single home page, so restart() can show that a saved
    // preference is read back.
    QTemporaryDir _dir;

    // The conversation pane stand-in: records how often one was built and whether the one
    // before had been closed by then.
    int _built = 0;
    // Sticky flag. It is set as soon as any build finds the previous pane still alive and stays
    // set until init() clears it, so one early teardown anywhere fails the check.
    bool _oldAliveAtBuild = false;
    // A QPointer becomes null when its widget is deleted. This is how the factory tells whether
    // the split closed the previous pane before asking for a new one.
    QPointer<QWidget> _lastPane;

    DeskMessagesSplit::ConversationFactory paneFactory() {
        return [this](const Conversation &c, QWidget *parent) -> QWidget * {
            ++_built;
            // Tested before _lastPane is overwritten, so it reflects the pane from the previous
            // build.
            _oldAliveAtBuild = _oldAliveAtBuild || !_lastPane.isNull();
            auto *pane = new QWidget(parent);
            pane->setObjectName(conversation::keyOf(c));
            _lastPane = pane;
            return pane;
        };
    }

    // The click goes to the viewport at the centre of the row's visual rectangle. An item view
    // receives its mouse events on its viewport, not on the view itself.
    void clickRow(DeskMessagesSplit *split, int row) {
        QListView *list = split->inbox()->listView();
        const QModelIndex index = list->model()->index(row, 0);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    }

    // The split at desk width with the real conversation screen open on its first row.
    ConversationPage *openFirstConversation(DeskMessagesSplit &split) {
        split.setConversationFactory([this](const Conversation &c, QWidget *parent) -> QWidget * {
            return new ConversationPage(c, true, parent, _store);
        });
        // 1000 px keeps the split in its two-pane layout. The narrowing test shows that at 900 px
        // the inbox takes the whole width.
        split.resize(1000, 700);
        split.show();
        split.activateWindow();
        // Any wait that times out returns nullptr, so the caller's QVERIFY(pane) fails instead of
        // the test running on against a half-open split.
        if (!QTest::qWaitForWindowActive(&split))
            return nullptr;
        // Waits until the fake service's three rows have reached the store; clicking earlier would
        // hit an empty list.
        if (!QTest::qWaitFor([this] { return _store->conversations().size() == 3; }))
            return nullptr;
        clickRow(&split, 0);
        if (!QTest::qWaitFor([&split] { return split.conversationPane() != nullptr; }))
            return nullptr;
        // qobject_cast yields nullptr if the pane is not a ConversationPage.
        return qobject_cast<ConversationPage *>(split.conversationPane());
    }

    // Installs a new settings-backed key-value store on the same prefs.ini. Values written before
    // the call are read back, much as they would be after the app starts again.
    void restart() {
        platform::registry().keyValueStore = std::make_shared<platform::SettingsKeyValueStore>(
            _dir.filePath(QStringLiteral("prefs.ini")));
    }

private Q_SLOTS:
    void initTestCase() { tour::useProductLook(); }

    // The preference file is removed before restart(), so every test starts with no saved rail
    // state. The service URL is set before the provider is created.
    void init() {
        QFile::remove(_dir.filePath(QStringLiteral("prefs.ini")));
        testsession::installStores();
        testsession::set(QStringLiteral("inst-1"), QStringLiteral("tok"));
        restart();
        _service = new FakeService(this);
        AppConfig::setServiceUrl(_service->url());
        // Answers the conversations request with all rows and a total that matches their count.
        _service->on("GET", QStringLiteral("/api/inst-1/conversations"),
                     FakeAnswer::json(QJsonObject{{"data", kRows}, {"total", kRows.size()}}));
        _store = new InboxProvider(this);
        // Clears the pane-factory records and the tab build counters left by the previous test.
        _built = 0;
        _oldAliveAtBuild = false;
        _lastPane = nullptr;
        gBulkBuilt = gActivityBuilt = 0;
    }

    // Deleting these explicitly, even though they have this as parent, means each test's objects
    // are gone before the next init() makes new ones.
    void cleanup() {
        delete _store;
        delete _service;
    }

    void railStartsCollapsedAndRemembersExpanding() {
        ScopedFakeUi fake;
        {
            // The inner scope destroys this home before restart(), so the second home can only
            // learn the rail state from the stored preference.
            NorvikHomePage home(nullptr, _store);
            home.resize(1300, 800);
            home.show();
            desk::DeskRail *rail = home.rail();
            // With no saved preference the rail starts collapsed, with tooltips on its items and
            // labels fully transparent.
            QCOMPARE(rail->width(), desk::kRailCollapsed);
            QCOMPARE(rail->brand()->toolTip(), QStringLiteral("Expand menu"));
            QCOMPARE(rail->items().at(0)->toolTip(), QStringLiteral("Messages"));
            QCOMPARE(rail->logOutButton()->toolTip(), QStringLiteral("Log out"));
            QVERIFY(rail->items().at(0)->isSelected());
            QCOMPARE(rail->labelOpacity(), 0.0);
            // Every tab has its screen now ("Settings" has its own).
            for (int i = 0; i < 6; ++i)
                QVERIFY(rail->items().at(i)->isEnabled());
            screenshot(&home, QStringLiteral("collapsed"));

            QTest::mouseClick(rail->brand(), Qt::LeftButton);
            QTRY_COMPARE(rail->width(), desk::kRailExpanded);
            QCOMPARE(rail->brand()->toolTip(), QStringLiteral("Collapse menu"));
            // Once the rail is expanded the labels are visible, so items carry no tooltip.
            QCOMPARE(rail->items().at(0)->toolTip(), QString());
            QCOMPARE(rail->labelOpacity(), 1.0);
            // Expanding stores "not collapsed". The second home below depends on this.
            QCOMPARE(SharedPreferenceService::deskNavCollapsed(), std::optional<bool>(false));
            screenshot(&home, QStringLiteral("expanded"));
        }
        restart();
        NorvikHomePage again(nullptr, _store);
        again.resize(1300, 800);
        again.show();
        // The new home picks up the expanded state from the store while still starting on tab 0.
        QCOMPARE(again.rail()->width(), desk::kRailExpanded);
        QCOMPARE(again.state()->selectedTab(), 0);
        // The chevron collapses the rail again and stores true.
        QTest::mouseClick(again.rail()->chevron(), Qt::LeftButton);
        QTRY_COMPARE(again.rail()->width(), desk::kRailCollapsed);
        QCOMPARE(SharedPreferenceService::deskNavCollapsed(), std::optional<bool>(true));
    }

    void tabScreensAreBuiltOnceAndKeepTheirState() {
        ScopedFakeUi fake;
        NorvikHomePage home(nullptr, _store);
        home.resize(1300, 800);
        home.show();
        // Before any visit tab 4 has no screen and its builder has not run.
        QVERIFY(home.tabScreen(4) == nullptr);
        QCOMPARE(gActivityBuilt, 0);
        QTest::mouseClick(home.rail()->items().at(4), Qt::LeftButton);
        QCOMPARE(gActivityBuilt, 1);
        QWidget *activity = home.tabScreen(4);
        QVERIFY(activity);
        QCOMPARE(home.currentScreen(), activity);
        QCOMPARE(home.rail()->width(), desk::kRailExpanded); // other tabs expand the rail
        auto *filter = activity->findChild<QLineEdit *>(QStringLiteral("filter"));
        // Text typed here must still be present after a round trip through tab 1.
        QTest::keyClicks(filter, QStringLiteral("failed only"));

        QTest::mouseClick(home.rail()->items().at(1), Qt::LeftButton);
        QCOMPARE(home.currentScreen()->objectName(), QStringLiteral("bulkScreen"));
        QTest::mouseClick(home.rail()->items().at(4), Qt::LeftButton);
        QCOMPARE(home.currentScreen(), activity);
        QCOMPARE(filter->text(), QStringLiteral("failed only"));
        // Both builders ran exactly once despite tab 4 being selected twice.
        QCOMPARE(gActivityBuilt, 1);
        QCOMPARE(gBulkBuilt, 1);

        // The rail is reachable from the keyboard: Return on a focused item chooses it.
        home.rail()->items().at(0)->setFocus();
        // Return on a focused rail item selects it, the same as a click.
        QTest::keyClick(home.rail()->items().at(0), Qt::Key_Return);
        QCOMPARE(home.state()->selectedTab(), 0);
        // Going back to tab 0 collapses the rail again, the reverse of the expansion seen when tab
        // 4 was chosen.
        QCOMPARE(home.rail()->width(), desk::kRailCollapsed);
        QCOMPARE(home.rail()->items().at(4)->accessibleName(), QStringLiteral("Activity"));
    }

    void logOutReplacesEverythingWithTheLoginScreen() {
        ScopedFakeUi fake;
        // Seeding the navigator makes the log's last entry the one produced by logging out.
        fake.nav.replaceAll(QStringLiteral("/dashboard"));
        NorvikHomePage home(nullptr, _store);
        home.show();
        QTest::mouseClick(home.rail()->logOutButton(), Qt::LeftButton);
        QTRY_COMPARE(fake.nav.log.last(), QStringLiteral("replaceAll /login"));
        // QCoro::waitFor blocks until the coroutine returns; the session must be logged out.
        QVERIFY(!QCoro::waitFor(SharedService::isLoggedIn()));
        QVERIFY(fake.host.dialogs.isEmpty()); // no confirmation
    }

    void ctrlFFocusesTheInboxSearch() {
        ScopedFakeUi fake;
        NorvikHomePage home(nullptr, _store);
        home.resize(1300, 800);
        home.show();
        home.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&home));
        home.rail()->items().at(0)->setFocus();
        // Ctrl+F is sent to a rail item, not to the inbox, so the shortcut has to work from
        // outside the search field.
        QTest::keyClick(home.rail()->items().at(0), Qt::Key_F, Qt::ControlModifier);
        QTRY_COMPARE(QApplication::focusWidget(),
                     home.messages()->inbox()->searchField()->lineEdit());
    }

    void splitShowsTheEmptyStateThenTheChosenConversation() {
        ScopedFakeUi fake;
        DeskMessagesSplit split(nullptr, _store);
        split.setConversationFactory(paneFactory());
        split.resize(1000, 700);
        split.show();
        QTRY_COMPARE(int(_store->conversations().size()), 3);
        // In the wide layout the inbox keeps its fixed width and the rest of the space holds the
        // empty state.
        QCOMPARE(split.inbox()->width(), DeskMessagesSplitState::kInboxWidth);
        QVERIFY(split.divider()->isVisible());
        QVERIFY(split.emptyState()->isVisible());
        QCOMPARE(split.emptyState()->data().title, QStringLiteral("Select a conversation"));
        QCOMPARE(split.emptyState()->data().message,
                 QStringLiteral("Pick a chat on the left to read and reply — the list stays put."));
        screenshot(&split, QStringLiteral("split_empty"));

        clickRow(&split, 1);
        QTRY_VERIFY(split.conversationPane());
        // Row 1 is the second served row, so its key ends in 0002. The inbox reports the same key
        // as selected.
        QCOMPARE(split.conversationPane()->objectName(), QStringLiteral("wa:+971 50 000 0002"));
        QCOMPARE(split.inbox()->selectedKey().value_or(QString()),
                 QStringLiteral("wa:+971 50 000 0002"));
        QWidget *first = split.conversationPane();

        // Clicking the open conversation again does not reload it.
        clickRow(&split, 1);
        // A short wait gives any queued rebuild time to run before the pointer and the build count
        // are compared.
        QTest::qWait(20);
        QCOMPARE(split.conversationPane(), first);
        QCOMPARE(_built, 1);

        // Another one: the old screen is gone before the new one is built.
        clickRow(&split, 2);
        // QTRY_COMPARE waits for the second build. _oldAliveAtBuild then shows the first pane was
        // deleted before it.
        QTRY_COMPARE(_built, 2);
        QVERIFY(!_oldAliveAtBuild);
        QCOMPARE(split.conversationPane()->objectName(), QStringLiteral("wa:+971 50 000 0003"));
    }

    void narrowingAndWideningClearsTheSelection() {
        ScopedFakeUi fake;
        DeskMessagesSplit split(nullptr, _store);
        split.setConversationFactory(paneFactory());
        split.resize(1000, 700);
        split.show();
        QTRY_COMPARE(int(_store->conversations().size()), 3);
        clickRow(&split, 0);
        QTRY_VERIFY(split.conversationPane());
        QPointer<QWidget> pane = split.conversationPane();

        // At 900 px the split turns narrow: the divider and right pane hide, the inbox takes the
        // full width, and the open pane is destroyed.
        split.resize(900, 700);
        QTRY_VERIFY(!split.divider()->isVisible());
        QVERIFY(!split.rightPane()->isVisible());
        QTRY_COMPARE(split.inbox()->width(), 900);
        QTRY_VERIFY(pane.isNull());
        // Narrow, the inbox opens conversations as pages of their own.
        clickRow(&split, 1);
        // Exactly one navigation happens: a push of a standalone conversation page with embedded
        // set to false.
        QTRY_COMPARE(fake.nav.log.size(), 1);
        QCOMPARE(fake.nav.log.first(), QStringLiteral("push /conversation"));
        QCOMPARE(fake.nav.stack.first().args.value("embedded").toBool(), false);

        // Widening again shows the empty state instead of reopening the earlier conversation, and
        // the factory is not called a second time.
        split.resize(1000, 700);
        QTRY_VERIFY(split.divider()->isVisible());
        QVERIFY(split.emptyState()->isVisible());
        QVERIFY(!split.conversationPane());
        QCOMPARE(_built, 1);
    }

    void arrowKeysOpenConversationsFromTheKeyboard() {
        ScopedFakeUi fake;
        DeskMessagesSplit split(nullptr, _store);
        split.setConversationFactory(paneFactory());
        split.resize(1000, 700);
        split.show();
        split.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&split));
        QTRY_COMPARE(int(_store->conversations().size()), 3);
        // The split itself takes focus once shown, so arrow keys sent to it drive it directly.
        QTRY_COMPARE(QApplication::focusWidget(), &split); // the split takes the focus

        // Down with nothing open opens the first row.
        QTest::keyClick(&split, Qt::Key_Down);
        QTRY_COMPARE(split.conversationPane() ? split.conversationPane()->objectName() : QString(),
                     QStringLiteral("wa:+971 50 000 0001"));
        QTest::keyClick(&split, Qt::Key_Up); // at the first: stays
        QTest::qWait(10);
        QCOMPARE(_built, 1);
        // Down from the list itself walks the split, not the list's cursor.
        QTest::keyClick(split.inbox()->listView(), Qt::Key_Down);
        QTest::keyClick(split.inbox()->listView(), Qt::Key_Down);
        QTRY_COMPARE(split.conversationPane() ? split.conversationPane()->objectName() : QString(),
                     QStringLiteral("wa:+971 50 000 0003"));
        // Saves the build count so the next step can show that Down on the last row builds nothing
        // new.
        const int built = _built;
        QTest::keyClick(&split, Qt::Key_Down); // at the last: stays, no reload
        QTest::qWait(10);
        QCOMPARE(_built, built);
        QListView *list = split.inbox()->listView();
        // The list's current index follows the conversation opened by the arrows.
        QCOMPARE(list->currentIndex().row(), 2);

        // A clicked row hands its focus ring on to the row the arrow keys open next, so two
        // rows never look selected.
        const auto open = [&split] {
            return split.conversationPane() ? split.conversationPane()->objectName() : QString();
        };
        clickRow(&split, 0);
        QTRY_COMPARE(open(), QStringLiteral("wa:+971 50 000 0001"));
        QCOMPARE(list->currentIndex().row(), 0);
        QTest::keyClick(list, Qt::Key_Down);
        QTRY_COMPARE(open(), QStringLiteral("wa:+971 50 000 0002"));
        QCOMPARE(list->currentIndex().row(), 1);
        // Only the current row is selected, so a clicked row and a keyed row are never highlighted
        // together.
        QCOMPARE(list->selectionModel()->selectedIndexes(), QModelIndexList{list->currentIndex()});
        screenshot(&split, QStringLiteral("split_open"));
    }

    // Tab and Shift+Tab from the list reach the same controls, in the order they are seen:
    // the inbox's Refresh, the conversation's header, its history and its reply field.
    void tabOrderFollowsTheScreenBothWays() {
        ScopedFakeUi fake;
        DeskMessagesSplit split(nullptr, _store);
        ConversationPage *pane = openFirstConversation(split);
        QVERIFY(pane);
        QListView *list = split.inbox()->listView();
        // Puts focus on the list, then presses the key repeatedly and records each widget that
        // gains focus. It stops when focus is lost or returns to the list; the cap of 40 ends a
        // cycle that never passes the list.
        const auto walk = [list](Qt::Key key) {
            list->setFocus(Qt::TabFocusReason);
            QList<QWidget *> reached;
            for (QWidget *w = list; reached.size() < 40;) {
                QTest::keyClick(w, key);
                w = QApplication::focusWidget();
                if (!w || w == list)
                    break;
                reached << w;
            }
            return reached;
        };
        const QList<QWidget *> forward = walk(Qt::Key_Tab);
        QList<QWidget *> backward = walk(Qt::Key_Backtab);
        // Reversing the Shift+Tab walk must give exactly the Tab walk, stop for stop.
        std::reverse(backward.begin(), backward.end());
        QCOMPARE(forward, backward);
        QVERIFY(!forward.contains(&split)); // the container is no stop of its own
        // Each pane top to bottom.
        const QList<QList<QWidget *>> panes{
            {pane->refreshButton(), pane->modeBadge(), pane->thread(), pane->composer()},
            {split.inbox()->refreshButton(), split.inbox()->searchField()->lineEdit()}};
        // Within each pane the controls must be reached top to bottom; no order is required
        // between the two panes.
        for (const QList<QWidget *> &seen : panes) {
            for (qsizetype i = 0; i < seen.size(); ++i) {
                QVERIFY2(forward.contains(seen[i]), qPrintable(seen[i]->accessibleName()));
                if (i > 0)
                    QVERIFY(forward.indexOf(seen[i - 1]) < forward.indexOf(seen[i]));
            }
        }
    }

    // Escape in the reply field and Alt+Left anywhere in the conversation give the keyboard
    // back to the list, visibly; the conversation stays open beside it.
    void escapeAndAltLeftReturnToTheList() {
        ScopedFakeUi fake;
        DeskMessagesSplit split(nullptr, _store);
        ConversationPage *pane = openFirstConversation(split);
        QVERIFY(pane);
        QListView *list = split.inbox()->listView();
        const QList<std::pair<QWidget *, QKeyCombination>> keys{
            {pane->composer(), QKeyCombination(Qt::Key_Escape)},
            {pane->composer(), QKeyCombination(Qt::AltModifier, Qt::Key_Left)},
            {pane->thread(), QKeyCombination(Qt::AltModifier, Qt::Key_Left)}};
        for (const auto &[from, key] : keys) {
            from->setFocus(Qt::TabFocusReason);
            QTRY_COMPARE(QApplication::focusWidget(), from);
            // The attribute is cleared first, so finding it set afterwards shows the return to the
            // list marked a keyboard focus change, which displays the focus ring.
            split.setAttribute(Qt::WA_KeyboardFocusChange, false);
            QTest::keyClick(from, key.key(), key.keyboardModifiers());
            QTRY_COMPARE(QApplication::focusWidget(), list);
            QVERIFY(split.testAttribute(Qt::WA_KeyboardFocusChange));
            // The conversation is still the same pane after every return.
            QCOMPARE(split.conversationPane(), pane);
        }
        // None of these keys navigates anywhere.
        QVERIFY(fake.nav.log.isEmpty());
    }

    // With a search typed, Down opens the first row the search lets through, never one it hides.
    void arrowKeysFollowTheSearch() {
        ScopedFakeUi fake;
        DeskMessagesSplit split(nullptr, _store);
        split.setConversationFactory(paneFactory());
        split.resize(1000, 700);
        split.show();
        split.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&split));
        QTRY_COMPARE(int(_store->conversations().size()), 3);
        // "sara" leaves one visible row, the third served one.
        QTest::keyClicks(split.inbox()->searchField()->lineEdit(), QStringLiteral("sara"));
        QTRY_COMPARE(split.inbox()->listModel()->conversationCount(), 1);
        QTest::keyClick(split.inbox()->listView(), Qt::Key_Down);
        QTRY_COMPARE(split.conversationPane() ? split.conversationPane()->objectName() : QString(),
                     QStringLiteral("wa:+971 50 000 0003"));
        // With a single row visible, Down and Up both stay on it.
        QTest::keyClick(split.inbox()->listView(), Qt::Key_Down); // the only row: stays
        QTest::keyClick(split.inbox()->listView(), Qt::Key_Up);
        QTest::qWait(10);
        QCOMPARE(split.conversationPane()->objectName(), QStringLiteral("wa:+971 50 000 0003"));
    }

    void deletingTheOpenConversationReturnsToTheEmptyPane() {
        ScopedFakeUi fake;
        DeskMessagesSplit split(nullptr, _store);
        split.setConversationFactory(paneFactory());
        split.resize(1000, 700);
        split.show();
        QTRY_COMPARE(int(_store->conversations().size()), 3);
        clickRow(&split, 2);
        QTRY_VERIFY(split.conversationPane());
        const Conversation open = _store->conversations().at(2);
        // Calls the inbox's delete handler directly, skipping any confirmation the UI might show.
        split.inbox()->_handleDelete(open);
        QVERIFY(!split.conversationPane());
        QVERIFY(split.emptyState()->isVisible());
        // Deleting the open conversation also clears the split's selected key.
        QVERIFY(!split.state()->selectedKey());
        QCOMPARE(fake.host.lastNoticeText(), QStringLiteral("Chat deleted"));
        fake.host.closeNotice(ui::NoticeClose::Action); // undo: nothing is sent
    }
};

// Creates the application and runs every private slot of TestDeskHome.
QTEST_MAIN(TestDeskHome)
#include "tst_desk_home.moc"
