// The recipient selection screen's logic against a scripted service: both loads and their
// failures, search over both pages, selection through a filter, and what compose passes on.

#include "api/app_config.h"
#include "fake_service.h"
#include "fake_ui_host.h"
#include "pages/v2/bulk/messages_contacts_state.h"

#include <QAbstractItemModelTester>
#include <QtTest>

// Drives MessagesContactsState, the recipient picker's logic, against a FakeService that answers
// the contacts and groups GETs. ScopedFakeUi records the notices and navigation the State
// produces. Each test scripts the answers first, then builds a State, calls open() and waits until
// both pages stop loading. shownNames turns the State's shown() indices back into names, so
// expectations read as plain lists. init and cleanup give each test a fresh service and UI host,
// while the session set in initTestCase holds for all of them; the metatype declaration lets
// FakeAnswer travel in data-driven rows.
Q_DECLARE_METATYPE(FakeAnswer)

namespace {

using State = MessagesContactsState;

const QString kContactsPath = QStringLiteral("/api/all-contacts");
// The groups route carries the instance name, so it matches only while the session set in
// initTestCase names demo-instance.
const QString kGroupsPath = QStringLiteral("/api/demo-instance/groups");

// shortName is the first space-separated word of the name, e.g. "bob Stone" gives "bob". username
// is a QJsonValue so that a caller can pass null.
QJsonObject contact(const QString &name, const QJsonValue &username) {
    return {{"name", name}, {"username", username}, {"shortName", name.section(' ', 0, 0)}};
}

// Of these eight rows, three are ones the State is expected to drop: the "0" username, the blank
// name and the null username. The order given is unsorted, so any sorted order seen comes from the
// State.
QJsonArray demoContacts() {
    return {contact("bob Stone", "971500000002"),
            contact("Alice Wong", "971500000001"),
            contact("Voicemail", "0"),
            contact("  ", "971500000009"),
            contact("alan Poe", "447700900123"),
            contact("Zed", QJsonValue()),
            contact("Carla Diaz", "971500000003"),
            contact("سارة", "966551234567")};
}

// Covers a plain string id, an object whose _serialized field holds the id, and a group with an id
// but no name, which is expected to show as "Unknown Group".
QJsonArray demoGroups() {
    return {QJsonObject{{"id", "120363@g.us"}, {"name", "Staff rota"}},
            QJsonObject{{"id", QJsonObject{{"_serialized", "120364@g.us"}}}, {"name", "Alumni"}},
            QJsonObject{{"id", "120365@g.us"}}};
}

// shown(page) yields indices into the full contacts() or groups() list, not row positions, so each
// index is resolved against the list of that page.
QStringList shownNames(const State &s, int page) {
    QStringList out;
    for (const int full : s.shown(page))
        out << (page == State::kGroupsPage ? s.groups().at(full).name : s.contacts().at(full).name);
    return out;
}

} // namespace

class TestMessagesContactsState : public QObject {
    Q_OBJECT
    FakeService *_service = nullptr;
    ScopedFakeUi *_ui = nullptr;

    // Scripts both GETs for a successful load, with total set to the array's size.
    void answer(const QJsonArray &contacts, const QJsonArray &groups) {
        _service->on(
            "GET", kContactsPath,
            FakeAnswer::json(QJsonObject{{"data", contacts}, {"total", int(contacts.size())}}));
        _service->on("GET", kGroupsPath, FakeAnswer::json(QJsonObject{{"groupDetails", groups}}));
    }
    // Replies arrive asynchronously, so QTRY_VERIFY spins the event loop until both flags drop, or
    // fails the test on timeout.
    static void waitLoaded(const State &s) {
        QTRY_VERIFY(!s.loading(State::kContactsPage) && !s.loading(State::kGroupsPage));
    }

private Q_SLOTS:
    void initTestCase() { testsession::set("demo-instance", "demo-token"); }
    void init() {
        // The service URL must be set before any State is built, since the State's requests go to
        // it.
        _service = new FakeService(this);
        AppConfig::setServiceUrl(_service->url());
        _ui = new ScopedFakeUi;
    }
    void cleanup() {
        // Deleted explicitly rather than left to the parent, so the next test starts with no
        // routes and an empty request log.
        delete _ui;
        delete _service;
    }

    void loadsUsableContactsSortedAndGroups() {
        answer(demoContacts(), demoGroups());
        State s;
        // Both pages report loading from construction, before open() sends anything.
        QVERIFY(s.loading(State::kContactsPage) && s.loading(State::kGroupsPage));
        QCOMPARE(s.body(State::kContactsPage), State::Body::Loading);
        s.open();
        waitLoaded(s);
        // "0", missing and blank-named contacts are dropped; upper case sorts first.
        QCOMPARE(shownNames(s, State::kContactsPage),
                 (QStringList{"Alice Wong", "Carla Diaz", "alan Poe", "bob Stone", "سارة"}));
        // Groups sort by name too, and the nameless group takes its fallback name before sorting.
        QCOMPARE(shownNames(s, State::kGroupsPage),
                 (QStringList{"Alumni", "Staff rota", "Unknown Group"}));
        // After sorting, index 0 is Alumni, so this checks that the _serialized id was unwrapped.
        QCOMPARE(s.groups().at(0).id, QStringLiteral("120364@g.us"));
        QCOMPARE(s.body(State::kContactsPage), State::Body::List);
        QVERIFY(_ui->host.notices.isEmpty());
    }

    // In each row the contacts end up empty and the groups fall back to four sample groups. Only
    // the notice wording differs: a refusal or a dropped connection gives the fallback message,
    // while a groups payload with a non-object at index 1 names that item.
    void failedLoads_data() {
        QTest::addColumn<FakeAnswer>("contacts");
        QTest::addColumn<FakeAnswer>("groups");
        QTest::addColumn<QString>("notice");
        QTest::newRow("groups refused")
            << FakeAnswer::json(QJsonObject{{"message", "no"}}, 500)
            << FakeAnswer::json(QJsonObject{{"message", "no"}}, 500)
            << QStringLiteral("Failed to load groups. Using sample data.");
        QTest::newRow("unreachable") << FakeAnswer::dropped() << FakeAnswer::dropped()
                                     << QStringLiteral("Failed to load groups. Using sample data.");
        QTest::newRow("a group that is not an object")
            << FakeAnswer::json(QJsonObject{{"data", QJsonArray{"junk"}}, {"total", 1}})
            << FakeAnswer::json(QJsonObject{{"groupDetails", QJsonArray{QJsonObject{}, 7}}})
            << QStringLiteral("Error loading groups: item 1 is not a JSON object");
    }
    void failedLoads() {
        QFETCH(FakeAnswer, contacts);
        QFETCH(FakeAnswer, groups);
        QFETCH(QString, notice);
        _service->on("GET", kContactsPath, contacts);
        _service->on("GET", kGroupsPath, groups);
        State s;
        s.open();
        waitLoaded(s);
        // The contacts failure raises no notice of its own; the page just shows its empty body.
        QVERIFY(s.contacts().isEmpty());
        QCOMPARE(s.body(State::kContactsPage), State::Body::Empty);
        QCOMPARE(s.emptyTitle(State::kContactsPage), QStringLiteral("No contacts found"));
        QCOMPARE(
            shownNames(s, State::kGroupsPage),
            (QStringList{"Marketing Team", "Family Group", "Project Alpha", "Vacation Planning"}));
        // One notice, about the groups only, for three seconds.
        QCOMPARE(_ui->host.notices.size(), 1);
        QCOMPARE(_ui->host.lastNoticeText(), notice);
        QCOMPARE(_ui->host.notices.last().notice.durationMs, 3000);

        // The samples are shown as such and cannot be picked, one by one or all at once.
        s.setPage(State::kGroupsPage);
        // RecipientListModel views one page of the State. A sample row is reported as disabled,
        // and its check state cannot be set.
        RecipientListModel rows(&s, State::kGroupsPage);
        const QModelIndex first = rows.index(0);
        QCOMPARE(first.data(Qt::AccessibleTextRole).toString(),
                 QStringLiteral("Marketing Team, Sample group, not selectable"));
        QVERIFY(!first.flags().testFlag(Qt::ItemIsEnabled));
        QVERIFY(!rows.setData(first, Qt::Checked, Qt::CheckStateRole));
        // toggle and selectAll ignore samples too, so compose leaves the groups optional unset
        // rather than passing an empty list.
        s.toggle(State::kGroupsPage, 1);
        s.selectAll();
        QCOMPARE(s.selectedGroupCount(), 0);
        QVERIFY(!s.fullySelected(State::kGroupsPage));
        QVERIFY(!s.composeInputs().groups.has_value());
    }

    // The query matches names case-insensitively on both pages and usernames on the contacts page,
    // but never a group id. For example, "AL" finds "Alice Wong" and "alan Poe" and also "Alumni".
    void searchFiltersBothPagesAndPageSwitchClearsIt_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("contacts");
        QTest::addColumn<QStringList>("groups");
        QTest::newRow("name, any case, both pages")
            << "AL" << QStringList{"Alice Wong", "alan Poe"} << QStringList{"Alumni"};
        QTest::newRow("digits find the phone")
            << "4477" << QStringList{"alan Poe"} << QStringList{};
        QTest::newRow("a group id never matches") << "120363" << QStringList{} << QStringList{};
        QTest::newRow("Arabic") << "سا" << QStringList{"سارة"} << QStringList{};
    }
    void searchFiltersBothPagesAndPageSwitchClearsIt() {
        QFETCH(QString, query);
        QFETCH(QStringList, contacts);
        QFETCH(QStringList, groups);
        answer(demoContacts(), demoGroups());
        State s;
        s.open();
        waitLoaded(s);
        s.setSearchText(query);
        QCOMPARE(shownNames(s, State::kContactsPage), contacts);
        QCOMPARE(shownNames(s, State::kGroupsPage), groups);
        // Only a search with no contact hits gives the "No results" body, and that body offers to
        // clear the search.
        if (contacts.isEmpty()) {
            QCOMPARE(s.body(State::kContactsPage), State::Body::Empty);
            QCOMPARE(s.emptyTitle(State::kContactsPage), QStringLiteral("No results"));
            QVERIFY(s.emptyOffersClear());
        }
        // Switching pages clears the search, so the contacts page shows all five usable contacts
        // again and the hint names the new page.
        s.setPage(State::kGroupsPage);
        QCOMPARE(s.searchText(), QString());
        QCOMPARE(s.shown(State::kContactsPage).size(), s.contacts().size());
        QCOMPARE(s.searchHint(), QStringLiteral("Search groups"));
    }

    // Builds "Sam 0".."Sam 2" and "Kim 3".."Kim 9". After sorting, the Kims take full indices 0 to
    // 6 and the Sams take 7 to 9, so "Sam 1" sits at 8.
    void selectAllActsOnTheShownItemsOnly() {
        QJsonArray ten;
        for (int i = 0; i < 10; ++i)
            ten.append(contact(QStringLiteral("%1 %2").arg(i < 3 ? "Sam" : "Kim").arg(i),
                               QStringLiteral("97150000%1").arg(i)));
        answer(ten, {});
        State s;
        s.open();
        waitLoaded(s);
        // An empty groups array shows the groups page's empty body, not a fallback.
        QCOMPARE(s.body(State::kGroupsPage), State::Body::Empty);
        QCOMPARE(s.emptyTitle(State::kGroupsPage), QStringLiteral("No groups found"));
        // Kims sort before Sams; the first Kim is hidden by the search below.
        s.toggle(State::kContactsPage, 0);
        s.setSearchText(QStringLiteral("sam"));
        QCOMPARE(s.shown(State::kContactsPage).size(), 3);
        QCOMPARE(s.shownSelectedCount(State::kContactsPage), 0);
        s.selectAll();
        QVERIFY(s.fullySelected(State::kContactsPage));
        // Three shown Sams plus the hidden "Kim 3" picked before the search make four.
        QCOMPARE(s.selectedContactCount(), 4);
        s.selectAll(); // all shown are selected: clears them, the hidden pick stays
        QCOMPARE(s.shownSelectedCount(State::kContactsPage), 0);
        QCOMPARE(s.selectedContactCount(), 1);
        // A pick made through the filter is a pick in the full list.
        s.toggle(State::kContactsPage, 1); // "Sam 1"
        s.setSearchText(QString());
        QVERIFY(s.isSelected(State::kContactsPage, 8));
        // Full index 1 is "Kim 4", which was never picked, so toggle's position was read against
        // the filtered list.
        QVERIFY(!s.isSelected(State::kContactsPage, 1));

        // "Select All" on an empty page changes nothing.
        s.setPage(State::kGroupsPage);
        // Select All on the empty groups page must not even emit changed.
        QSignalSpy changed(&s, &State::changed);
        s.selectAll();
        QCOMPARE(changed.size(), 0);
        QVERIFY(!s.fullySelected(State::kGroupsPage));
    }

    void composePassesOnlyTheShownPage() {
        answer(demoContacts(), demoGroups());
        State s;
        s.open();
        waitLoaded(s);
        s.toggle(State::kContactsPage, 2); // alan Poe
        s.toggle(State::kContactsPage, 0); // Alice Wong
        s.toggle(State::kGroupsPage, 1);   // Staff rota
        // Picks on both pages are kept together until compose.
        QCOMPARE(s.selectedContactCount() + s.selectedGroupCount(), 3);

        s.setPage(State::kGroupsPage);
        // On the groups page, compose pushes /send-message with groupMode and only the groups. The
        // contacts optional stays unset even though two contacts are picked.
        s.compose();
        QCOMPARE(_ui->nav.top(), QStringLiteral("/send-message"));
        auto in = SendMessageInputs::fromArgs(_ui->nav.stack.last().args);
        QVERIFY(in.groupMode);
        QVERIFY(!in.contacts);
        QCOMPARE(*in.groups,
                 (QList<SendMessageInputs::SelectedGroup>{{"Staff rota", "120363@g.us"}}));
        _ui->nav.pop();

        s.setPage(State::kContactsPage);
        // Back on the contacts page, the same picks give contact mode with no groups.
        s.compose();
        in = SendMessageInputs::fromArgs(_ui->nav.stack.last().args);
        QVERIFY(!in.groupMode);
        QVERIFY(!in.groups);
        // In list order, not in the order picked.
        QCOMPARE(*in.contacts, (QList<SendMessageInputs::SelectedContact>{
                                   {"Alice Wong", "971500000001"}, {"alan Poe", "447700900123"}}));
        _ui->nav.pop();
        // The picks survive the compose screen.
        QCOMPARE(s.selectedContactCount(), 2);

        // Nothing picked on the page: no list at all, so the compose screen takes typed numbers.
        s.toggle(State::kContactsPage, 0);
        s.toggle(State::kContactsPage, 2);
        s.compose();
        in = SendMessageInputs::fromArgs(_ui->nav.stack.last().args);
        // With both optionals unset, SendMessageInputs reports the manual number mode.
        QCOMPARE(in.mode(), SendMessageInputs::Mode::ManualNumbers);
        _ui->nav.pop();
    }

    // Silent answers never reply, so both GETs stay in flight. Deleting the State must abandon
    // requests 0 and 1, and that abort must not surface as a failure notice.
    void closingAbortsTheLoadsAndSaysNothing() {
        _service->on("GET", kContactsPath, FakeAnswer::silent());
        _service->on("GET", kGroupsPath, FakeAnswer::silent());
        auto *s = new State;
        s->open();
        // Waiting for both requests first means the delete aborts live requests, not ones still
        // unsent.
        QVERIFY(_service->waitForRequests(2));
        delete s;
        QTRY_VERIFY(_service->wasAbandoned(0) && _service->wasAbandoned(1));
        QVERIFY(_ui->host.notices.isEmpty());
    }

    void rowsSpeakAndTick() {
        answer(demoContacts(), demoGroups());
        State s;
        s.open();
        waitLoaded(s);
        RecipientListModel contacts(&s, State::kContactsPage);
        RecipientListModel groups(&s, State::kGroupsPage);
        // QAbstractItemModelTester checks the model's signals and indices for consistency through
        // every change made below.
        QAbstractItemModelTester tester(&contacts);
        QCOMPARE(contacts.rowCount(), 5);
        const QModelIndex alice = contacts.index(0);
        QCOMPARE(alice.data(Qt::AccessibleTextRole).toString(),
                 QStringLiteral("Alice Wong, 971500000001"));
        QCOMPARE(groups.index(0).data(Qt::AccessibleTextRole).toString(),
                 QStringLiteral("Alumni, WhatsApp Group"));
        QVERIFY(contacts.flags(alice) & Qt::ItemIsUserCheckable);
        QSignalSpy rowChanged(&contacts, &QAbstractItemModel::dataChanged);
        // Ticking a row returns true and emits one dataChanged for it.
        QVERIFY(contacts.setData(alice, Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(alice.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(rowChanged.size(), 1);
        // Setting Checked on a ticked row still returns true but does not flip it, so one contact
        // stays selected.
        QVERIFY(contacts.setData(alice, Qt::Checked, Qt::CheckStateRole)); // already ticked
        QCOMPARE(s.selectedContactCount(), 1);
        QSignalSpy reset(&contacts, &QAbstractItemModel::modelReset);
        // A search change resets the whole model; "zz" matches no name or number, leaving no rows.
        s.setSearchText(QStringLiteral("zz"));
        QCOMPARE(reset.size(), 1);
        QCOMPARE(contacts.rowCount(), 0);
    }
};

// Runs with a core application only, since the State and models need an event loop but no widgets.
QTEST_GUILESS_MAIN(TestMessagesContactsState)
#include "tst_messages_contacts_state.moc"
