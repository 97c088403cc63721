// The desktop home's logic: the rail's remembered state and tab choices, and the split view's
// selection, its one-frame switch, narrowing, deletion and arrow keys.

#include "api/app_config.h"
#include "api/shared_service.h"
#include "fake_service.h"
#include "pages/desktop_v2/desk_dashboard_state.h"
#include "pages/desktop_v2/desk_messages_split_state.h"
#include "platform/default_facilities.h"
#include "platform/registry.h"
#include "provider/inbox_provider.h"
#include "routes/conversation_route.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Builds a WhatsApp conversation with only its phone and, when given, a name. The split state keys
// it as "wa:" followed by the phone, exactly as written.
Conversation wa(const QString &phone, const QString &name = {}) {
    Conversation c;
    c.customerPhone = phone;
    if (!name.isEmpty())
        c.customerName = name;
    return c;
}

// Builds an Instagram conversation, keyed by the split state as "ig:" followed by its
// conversationId.
Conversation ig(const QString &id) {
    Conversation c;
    c.channel = QStringLiteral("instagram");
    c.conversationId = id;
    return c;
}

} // namespace

class TestDeskState : public QObject {
    Q_OBJECT
    QTemporaryDir _dir;
    FakeService *_service = nullptr;
    InboxProvider *_store = nullptr;

    // A fresh key-value store object on the same file, as after a restart of the program.
    void restart() {
        // Replaces the registry's key-value store with a new object reading the same file, so only
        // what was written to the file survives, as it would across a restart.
        platform::registry().keyValueStore = std::make_shared<platform::SettingsKeyValueStore>(
            _dir.filePath(QStringLiteral("prefs.ini")));
    }

    // Scripts the conversations answer with the given rows and a matching total, refreshes the
    // store synchronously and checks that the store holds every row.
    void loadStore(const QJsonArray &rows) {
        _service->on("GET", QStringLiteral("/api/inst-1/conversations"),
                     FakeAnswer::json(QJsonObject{{"data", rows}, {"total", rows.size()}}));
        QCoro::waitFor(_store->refresh());
        QCOMPARE(int(_store->conversations().size()), int(rows.size()));
    }

private Q_SLOTS:
    void init() {
        // The file is removed before restart() opens it, so stored rail preferences start absent
        // in every test.
        QFile::remove(_dir.filePath(QStringLiteral("prefs.ini")));
        testsession::installStores();
        testsession::set(QStringLiteral("inst-1"), QStringLiteral("tok"));
        restart();
        _service = new FakeService(this);
        AppConfig::setServiceUrl(_service->url());
        _store = new InboxProvider(this);
    }

    void cleanup() {
        delete _store;
        delete _service;
    }

    // ---- the rail ----

    void freshStartIsCollapsedOnMessagesAndExpandsForOtherTabs() {
        {
            DeskDashboardState s;
            // Tab 5 is enabled by hand, because every tab but 0 starts disabled (see
            // disabledTabsCannotBeChosen).
            s.setTabEnabled(5, true);
            s.open();
            // With nothing stored, the rail opens collapsed on tab 0, and opening alone writes
            // nothing.
            QCOMPARE(s.selectedTab(), 0);
            QVERIFY(s.collapsed());
            QVERIFY(!SharedPreferenceService::deskNavCollapsed().has_value());
            // Choosing a tab other than Messages expands the rail, stores false and marks the tab
            // visited.
            s.chooseTab(5);
            QCOMPARE(s.selectedTab(), 5);
            QVERIFY(!s.collapsed());
            QCOMPARE(SharedPreferenceService::deskNavCollapsed(), std::optional<bool>(false));
            QVERIFY(s.isVisited(5));
        }
        // After the restart, the stored false beats the fresh-start default. The rail opens
        // expanded on tab 0, and the visited set again holds only tab 0.
        restart();
        DeskDashboardState again;
        again.open();
        QCOMPARE(again.selectedTab(), 0);
        QVERIFY(!again.collapsed()); // opens expanded, on "Messages"
        QCOMPARE(again.visited(), QSet<int>{0});
    }

    void choosingMessagesCollapsesAndIsStored() {
        // A stored false makes the rail open expanded; choosing Messages then collapses it, emits
        // collapsedChanged exactly once and stores true.
        SharedPreferenceService::setDeskNavCollapsed(false);
        DeskDashboardState s;
        s.open();
        QVERIFY(!s.collapsed());
        QSignalSpy collapsed(&s, &DeskDashboardState::collapsedChanged);
        s.chooseTab(0);
        QVERIFY(s.collapsed());
        QCOMPARE(collapsed.count(), 1);
        QCOMPARE(SharedPreferenceService::deskNavCollapsed(), std::optional<bool>(true));
    }

    void toggleAndChevronStoreOnlyChanges() {
        DeskDashboardState s;
        s.open();
        s.setCollapsed(true); // already collapsed: nothing changes, nothing is stored
        QVERIFY(!SharedPreferenceService::deskNavCollapsed().has_value());
        // The toggle flips the state and stores the new value.
        s.toggle();
        QVERIFY(!s.collapsed());
        QCOMPARE(SharedPreferenceService::deskNavCollapsed(), std::optional<bool>(false));
        // Collapsing again after the expand is a real change, so it is stored, and no call in this
        // test moves the selected tab.
        s.setCollapsed(true);
        QCOMPARE(SharedPreferenceService::deskNavCollapsed(), std::optional<bool>(true));
        QCOMPARE(s.selectedTab(), 0);
    }

    void disabledTabsCannotBeChosen() {
        DeskDashboardState s;
        s.open();
        // kTabCount covers every tab; only tab 0 is enabled by default.
        for (int i = 1; i < DeskDashboardState::kTabCount; ++i)
            QVERIFY(!s.isTabEnabled(i));
        // A disabled tab, a negative index and an index past the six tabs are all ignored. The
        // rail stays collapsed on tab 0 and nothing is stored.
        s.chooseTab(3);
        s.chooseTab(-1);
        s.chooseTab(9);
        QCOMPARE(s.selectedTab(), 0);
        QVERIFY(s.collapsed());
        QVERIFY(!SharedPreferenceService::deskNavCollapsed().has_value());
        // tabs() is reachable without an instance and lists six entries, enabled or not.
        QCOMPARE(DeskDashboardState::tabs().size(), 6);
        QCOMPARE(DeskDashboardState::tabs().at(3).label, QStringLiteral("Broadcasts"));
    }

    // ---- the split ----

    void switchingClosesTheOldConversationForOneFrame() {
        DeskMessagesSplitState s(_store);
        // At width 1000 the split is wide, so selecting opens a conversation in the pane beside
        // the list.
        s.setWidth(1000);
        QVERIFY(s.wide());
        QSignalSpy changed(&s, &DeskMessagesSplitState::selectionChanged);
        s.select(wa(QStringLiteral("+1 555 0001")));
        // Right now the pane is empty and the choice waits for the next frame.
        QVERIFY(!s.selected());
        QVERIFY(!s.selectedKey());
        QVERIFY(s.pending());
        // The pending choice is applied once the event loop turns; after that, pending is empty
        // and the key is set.
        QTRY_VERIFY(s.selected().has_value());
        QCOMPARE(*s.selectedKey(), QStringLiteral("wa:+1 555 0001"));
        QVERIFY(!s.pending());

        s.select(ig(QStringLiteral("c-9")));
        QVERIFY(!s.selectedKey());
        QTRY_COMPARE(s.selectedKey().value_or(QString()), QStringLiteral("ig:c-9"));
        // The two switches so far account for four selectionChanged emissions.
        QCOMPARE(changed.count(), 4);

        // Choosing the open one again changes nothing at all.
        s.select(ig(QStringLiteral("c-9")));
        QCOMPARE(changed.count(), 4);
        QVERIFY(!s.pending());
    }

    // Narrowing does not clear the selection at once; the clear runs on a later turn of the event
    // loop, and widening again does not bring it back.
    void narrowingClearsTheSelectionAfterTheFrame() {
        DeskMessagesSplitState s(_store);
        s.setWidth(1000);
        s.select(wa(QStringLiteral("1")));
        QTRY_VERIFY(s.selected().has_value());
        s.setWidth(900);
        QVERIFY(!s.wide());
        QVERIFY(s.selectedKey().has_value()); // still there during this frame
        QTRY_VERIFY(!s.selectedKey().has_value());
        s.setWidth(1000);
        QVERIFY(s.wide());
        // After the deferred clear, going wide again shows an empty pane.
        QVERIFY(!s.selected());
        // Narrow and wide again within one frame keeps the selection.
        s.select(wa(QStringLiteral("2")));
        QTRY_VERIFY(s.selected().has_value());
        // A step down to 959 and back to 960 within the same turn leaves the selection in place.
        s.setWidth(959);
        s.setWidth(960);
        // qWait(0) processes the events already queued, so any deferred clear would have run
        // before the check.
        QTest::qWait(0);
        QCOMPARE(s.selectedKey().value_or(QString()), QStringLiteral("wa:2"));
    }

    // A choice still waiting for its frame when the width drops to 800 is dropped rather than
    // applied.
    void aChoicePendingWhenNarrowingIsDropped() {
        DeskMessagesSplitState s(_store);
        s.setWidth(1200);
        s.select(wa(QStringLiteral("1")));
        s.setWidth(800);
        QTRY_VERIFY(!s.pending().has_value());
        QVERIFY(!s.selected());
    }

    void deletingTheOpenConversationEmptiesThePane() {
        DeskMessagesSplitState s(_store);
        s.setWidth(1000);
        s.select(wa(QStringLiteral("+1 555 0001")));
        QTRY_VERIFY(s.selected().has_value());
        // Deleting a different conversation leaves the pane alone; deleting the open one clears
        // selection, key and pending together.
        s.onDeleted(wa(QStringLiteral("+1 555 0002")));
        QVERIFY(s.selected().has_value());
        s.onDeleted(wa(QStringLiteral("+1 555 0001")));
        QVERIFY(!s.selected());
        QVERIFY(!s.selectedKey());
        QVERIFY(!s.pending());
    }

    // "shown", when not empty, becomes the list of rows the inbox shows. Each row then says which
    // phone, if any, is selected first, which key is pressed, and which phone must end up
    // selected.
    void arrowKeysWalkTheRowsShown_data() {
        QTest::addColumn<QString>("shown"); // phones the inbox shows; empty = the whole store
        QTest::addColumn<QString>("start"); // phone selected first; empty = none
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("down with nothing selected opens the first")
            << ""
            << "" << int(Qt::Key_Down) << "1";
        QTest::newRow("up with nothing selected opens the first") << ""
                                                                  << "" << int(Qt::Key_Up) << "1";
        QTest::newRow("down moves on") << ""
                                       << "2" << int(Qt::Key_Down) << "3";
        QTest::newRow("down on the last stays") << ""
                                                << "3" << int(Qt::Key_Down) << "3";
        QTest::newRow("up moves back") << ""
                                       << "2" << int(Qt::Key_Up) << "1";
        QTest::newRow("up on the first stays") << ""
                                               << "1" << int(Qt::Key_Up) << "1";
        QTest::newRow("selection not in the list goes to the first")
            << ""
            << "9" << int(Qt::Key_Down) << "1";
        // A search shows only some rows: the arrows never open one it hides.
        QTest::newRow("searching: down with nothing selected opens the first shown")
            << "2,3"
            << "" << int(Qt::Key_Down) << "2";
        QTest::newRow("searching: down steps over a hidden row") << "1,3"
                                                                 << "1" << int(Qt::Key_Down) << "3";
        QTest::newRow("searching: up steps over a hidden row") << "1,3"
                                                               << "3" << int(Qt::Key_Up) << "1";
        QTest::newRow("searching: an open row the search hides goes to the first shown")
            << "3"
            << "1" << int(Qt::Key_Down) << "3";
    }

    void arrowKeysWalkTheRowsShown() {
        QFETCH(QString, shown);
        QFETCH(QString, start);
        QFETCH(int, key);
        QFETCH(QString, expected);
        // The store holds phones 1, 2 and 3, in that order, which is the order the arrows walk
        // when no search is active.
        loadStore({QJsonObject{{"customerPhone", "1"}}, QJsonObject{{"customerPhone", "2"}},
                   QJsonObject{{"customerPhone", "3"}}});
        DeskMessagesSplitState s(_store);
        s.setWidth(1000);
        if (!shown.isEmpty()) {
            // setShownRows takes a function that returns the rows the inbox currently lists. The
            // lambda copies the text, so it stays valid whenever the split state calls it.
            s.setShownRows([shown] {
                QList<Conversation> rows;
                for (const QString &phone : shown.split(u','))
                    rows << wa(phone);
                return rows;
            });
        }
        if (!start.isEmpty()) {
            s.select(wa(start));
            QTRY_VERIFY(s.selected().has_value());
        }
        // handleKey reports true when it acts on the key. The new selection lands on a later
        // frame, hence the QTRY wait.
        QVERIFY(s.handleKey(key));
        QTRY_COMPARE(s.selectedKey().value_or(QString()), QStringLiteral("wa:") + expected);
        // Left is not an arrow the split handles, so it is reported as not handled.
        QVERIFY(!s.handleKey(Qt::Key_Left));
    }

    // An empty store, and a narrow split even with one row, both leave Down unhandled, and nothing
    // gets selected even after a turn of the event loop.
    void arrowKeysAreIgnoredOnAnEmptyListOrWhenNarrow() {
        DeskMessagesSplitState s(_store);
        s.setWidth(1000);
        QVERIFY(!s.handleKey(Qt::Key_Down));
        loadStore({QJsonObject{{"customerPhone", "1"}}});
        s.setWidth(700);
        QVERIFY(!s.handleKey(Qt::Key_Down));
        QTest::qWait(0);
        QVERIFY(!s.selected());
    }

    void conversationArgumentsFollowTheChannel() {
        Conversation c = wa(QStringLiteral("+1 555"), QStringLiteral("Layla"));
        c.mode = QStringLiteral("auto");
        // The second argument is carried as "embedded"; WhatsApp arguments hold the phone, name
        // and mode, but no conversationId.
        QVariantMap a = ConversationInputs::fromConversation(c, true).toArgs();
        QCOMPARE(a.value("customerPhone").toString(), QStringLiteral("+1 555"));
        QCOMPARE(a.value("name").toString(), QStringLiteral("Layla"));
        QCOMPARE(a.value("mode").toString(), QStringLiteral("auto"));
        QCOMPARE(a.value("embedded").toBool(), true);
        QVERIFY(!a.contains("conversationId"));

        Conversation i = ig(QStringLiteral("c-1"));
        i.participantHandle = QStringLiteral("nour");
        i.rawDisplayName = QStringLiteral("Nour");
        i.customerName = QStringLiteral("ignored");
        a = ConversationInputs::fromConversation(i, true).toArgs();
        // For Instagram, the name comes from displayName(), so the customerName set above does not
        // reach the arguments. Channel, conversation id and participant handle are all passed.
        QCOMPARE(a.value("name").toString(), i.displayName());
        QCOMPARE(a.value("channel").toString(), QStringLiteral("instagram"));
        QCOMPARE(a.value("conversationId").toString(), QStringLiteral("c-1"));
        QCOMPARE(a.value("participantHandle").toString(), QStringLiteral("nour"));
    }
};

QTEST_MAIN(TestDeskState)
#include "tst_desk_state.moc"
