// The command palette's logic: what a typed text finds first (screens, accents, Arabic, phone
// fragments), what is offered before the link, the recent picks, the contact search where the
// newest request wins, and what opening each kind of result does.

#include "api/app_config.h"
#include "api/shared_service.h"
#include "fake_service.h"
#include "fake_ui_host.h"
#include "inbox_fixtures.h"
#include "pages/command_palette_state.h"
#include "platform/default_facilities.h"
#include "platform/registry.h"
#include "provider/inbox_provider.h"
#include "routes/contacts_routes.h"
#include "routes/conversation_route.h"
#include "routes/schedule_route.h"
#include "utils/fuzzy_match.h"
#include "utils/task_start.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

using Group = CommandPaletteState::Group;

namespace {

// The contact search endpoint. Tests count the requests sent here to tell whether the palette
// searched contacts at all.
const QString kContactsPath = QStringLiteral("/api/all-contacts");

// Loaded into a fresh fixture before every test. The names cover an accented Latin name, Arabic
// with hamza and vowel marks, and Arabic with tatweel. The phones are written with spaces and a
// plus sign, so fragments can be matched as typed.
const QJsonArray kRows{
    QJsonObject{{"customerPhone", "+971 50 123 4567"},
                {"customerName", "Omar Haddad"},
                {"lastMessage", "Is the blue one in stock?"}},
    QJsonObject{{"customerPhone", "+34 600 111 222"},
                {"customerName", "José Álvarez"},
                {"lastMessage", "Gracias"}},
    // Stored with its hamza and vowel marks; typed without them.
    QJsonObject{{"customerPhone", "+966 55 000 0001"},
                {"customerName", "أَحْمَد الخطيب"},
                {"lastMessage", "مرحبا"}},
    QJsonObject{{"customerPhone", "+966 55 000 0002"},
                {"customerName", "مـحـمـد"},
                {"lastMessage", "شكرا"}},
};

// Builds a contacts answer whose `total` equals the row count. Each username is "4470000000"
// followed by the row index, so the first name gets "44700000000", the number the debounce test
// expects as its subtitle.
QJsonObject contactsPage(const QStringList &names) {
    QJsonArray data;
    int i = 0;
    for (const QString &n : names)
        data.append(
            QJsonObject{{"name", n}, {"username", QStringLiteral("4470000000%1").arg(i++)}});
    return {{"data", data}, {"total", data.size()}};
}

// Returns result titles in display order, optionally only those of one group. Tests use it for
// both order and membership checks.
QStringList titles(const CommandPaletteState &s, std::optional<Group> group = std::nullopt) {
    QStringList out;
    for (const auto &e : s.results())
        if (!group || e.group == *group)
            out << e.title;
    return out;
}

} // namespace

// Each test gets a new fixture and an emptied prefs file. Recent picks therefore carry over
// between palettes within one test, through the key-value store, but never from one test to the
// next.
class TestCommandPaletteState : public QObject {
    Q_OBJECT
    inboxtest::InboxFixture *_fx = nullptr;
    // Lives for the whole test case; only the prefs file inside it is removed per test.
    QTemporaryDir _dir;

    // A palette over the fixture's store, as the desktop home opens it.
    std::unique_ptr<CommandPaletteState> palette(QList<int> *tabs = nullptr,
                                                 QList<Conversation> *opened = nullptr) {
        // Each call builds a new palette on the same store, so a test can close one palette and
        // reopen another to see what was persisted.
        auto s = std::make_unique<CommandPaletteState>(_fx->store);
        CommandPaletteState::Openers o;
        // `openTab` is always installed and records each tab index it is asked to open. Picks that
        // are not tabs leave the list untouched.
        o.openTab = [tabs](int i) {
            if (tabs)
                tabs->append(i);
        };
        // `openConversation` is set only when a list is passed.
        // `enterOnAConversationOpensItThroughTheHome` shows that when it is set, conversations go
        // through it and nothing is pushed on the navigator.
        if (opened)
            o.openConversation = [opened](const Conversation &c) { opened->append(c); };
        s->setOpeners(o);
        // Opened before returning, so every test starts from the empty-field listing.
        s->open();
        return s;
    }

    int contactRequests() const { return int(_fx->requestsTo(kContactsPath).size()); }

private Q_SLOTS:
    // Sets the session once. The log-out test ends the session and must restore it, since `init`
    // does not.
    void initTestCase() { inboxtest::setSession(); }

    void init() {
        // Removing the prefs file clears the recent picks. The store is replaced before the
        // fixture exists, so the palette reads the new one.
        QFile::remove(_dir.filePath(QStringLiteral("prefs.ini")));
        platform::registry().keyValueStore = std::make_shared<platform::SettingsKeyValueStore>(
            _dir.filePath(QStringLiteral("prefs.ini")));
        // A failed load fails `init`, and the test body does not run.
        _fx = new inboxtest::InboxFixture;
        QVERIFY(_fx->load(kRows));
    }

    void cleanup() {
        delete _fx;
        _fx = nullptr;
    }

    // Each row pairs raw text with what `fuzzy::normalized` must return. The last row shows runs
    // of spaces and tabs collapsing to one space, with both ends trimmed.
    void normalizingDropsCaseAccentsMarksAndTatweel_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("case and accents")
            << QStringLiteral("José ÁLVAREZ") << QStringLiteral("jose alvarez");
        QTest::newRow("arabic vowel marks") << QStringLiteral("مُحَمَّد") << QStringLiteral("محمد");
        QTest::newRow("hamza on alef") << QStringLiteral("أحمد") << QStringLiteral("احمد");
        QTest::newRow("tatweel") << QStringLiteral("مـحـمـد") << QStringLiteral("محمد");
        QTest::newRow("spaces") << QStringLiteral("  a \t b ") << QStringLiteral("a b");
    }
    void normalizingDropsCaseAccentsMarksAndTatweel() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(fuzzy::normalized(text), expected);
    }

    // The group is carried as an int, so the data column needs no registered enum type.
    void typedTextFindsItsBestResultFirst_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("first");
        QTest::addColumn<int>("group");
        QTest::newRow("a rail tab") << "bulk"
                                    << "Bulk" << int(Group::Screens);
        QTest::newRow("a settings row") << "webhook"
                                        << "Incoming Webhook" << int(Group::Screens);
        QTest::newRow("scattered letters") << "anlytc"
                                           << "Analytics" << int(Group::Screens);
        QTest::newRow("word start beats inside") << "set"
                                                 << "Settings" << int(Group::Screens);
        QTest::newRow("an action") << "new sch"
                                   << "New schedule" << int(Group::Actions);
        QTest::newRow("accent typed without it") << "alvarez"
                                                 << "José Álvarez" << int(Group::Conversations);
        QTest::newRow("upper case") << "JOSE"
                                    << "José Álvarez" << int(Group::Conversations);
        QTest::newRow("arabic without marks") << "احمد"
                                              << "أَحْمَد الخطيب" << int(Group::Conversations);
        QTest::newRow("arabic without tatweel") << "محمد"
                                                << "مـحـمـد" << int(Group::Conversations);
        // Matches "+971 50 123 4567" with the spacing as typed, not only as bare digits.
        QTest::newRow("phone fragment") << "123 45"
                                        << "Omar Haddad" << int(Group::Conversations);
        QTest::newRow("phone as written") << "+34 600"
                                          << "José Álvarez" << int(Group::Conversations);
        QTest::newRow("last message") << "blue one"
                                      << "Omar Haddad" << int(Group::Conversations);
    }
    // Besides ranking, the highlighted row must be 0 whenever there are results.
    void typedTextFindsItsBestResultFirst() {
        QFETCH(QString, query);
        QFETCH(QString, first);
        QFETCH(int, group);
        auto s = palette();
        s->setQuery(query);
        QVERIFY2(!s->results().isEmpty(), qPrintable(query));
        QCOMPARE(s->results().first().title, first);
        QCOMPARE(int(s->results().first().group), group);
        QCOMPARE(s->current(), 0);
    }

    // With no results the highlight is -1. `activateCurrent` must then do nothing, which the
    // absence of a crash or navigation bears out.
    void nothingMatchesSaysSo() {
        auto s = palette();
        s->setQuery(QStringLiteral("zqxj"));
        QVERIFY(s->results().isEmpty());
        QCOMPARE(s->current(), -1);
        QCOMPARE(s->countText(), QStringLiteral("No results"));
        s->activateCurrent(); // nothing to open, nothing happens
    }

    // An empty query lists every screen and all four actions in a fixed order, but no
    // conversations. `accessibleText` joins title and group name. `headingAbove` returns the group
    // name only on a group's first row, and an empty string on the rows after it.
    void emptyFieldListsEveryScreenAndAction() {
        auto s = palette();
        const QStringList screens = titles(*s, Group::Screens);
        for (const char *name :
             {"Messages", "Bulk", "Schedule", "Broadcasts", "Activity", "Settings", "Contacts",
              "Analytics", "Business Profile", "Knowledge Base", "AI Assistant", "Instagram",
              "Message Interval Settings", "Incoming Webhook"})
            QVERIFY2(screens.contains(QString::fromUtf8(name)), name);
        QCOMPARE(titles(*s, Group::Actions),
                 QStringList({"New schedule", "Export contacts", "Refresh", "Log out"}));
        QVERIFY(titles(*s, Group::Conversations).isEmpty());
        QCOMPARE(s->accessibleText(1), QStringLiteral("Bulk, Screens"));
        QCOMPARE(s->headingAbove(0), QStringLiteral("Screens"));
        QCOMPARE(s->headingAbove(1), QString());
    }

    // Unlinked, screens vanish and only "Log out" remains. Even a name from the inbox finds
    // nothing. Neither the debounced search nor a direct `_searchContacts` call sends a contacts
    // request.
    void beforeTheLinkOnlyWhatIsReachableIsOffered() {
        auto s = palette();
        s->setLinked(false);
        QVERIFY(titles(*s, Group::Screens).isEmpty());
        QCOMPARE(titles(*s, Group::Actions), QStringList({"Log out"}));
        s->setQuery(QStringLiteral("omar"));
        QVERIFY(s->results().isEmpty());
        QCOMPARE(contactRequests(), 0);
        tasks::start(s->_searchContacts());
        QCOMPARE(contactRequests(), 0);
    }

    // "s" matches more than three rows. `move` clamps: -1 from row 0 stays at 0, +2 reaches 2, and
    // +1000 stops at the last row.
    void upAndDownStayWithinTheResults() {
        auto s = palette();
        s->setQuery(QStringLiteral("s"));
        const int last = int(s->results().size()) - 1;
        QVERIFY(last > 2);
        s->move(-1);
        QCOMPARE(s->current(), 0);
        s->move(2);
        QCOMPARE(s->current(), 2);
        s->move(1000);
        QCOMPARE(s->current(), last);
    }

    // Each pick happens in its own scope, so the palette is destroyed before the next one reads
    // the recent list. Only "bulk" calls `openTab` (index 1); picking "Analytics" opens no tab.
    void recentPicksComeFirstNewestFirstAndAreKept() {
        QList<int> tabs;
        {
            auto s = palette(&tabs);
            s->setQuery(QStringLiteral("analytics"));
            s->activateCurrent();
        }
        {
            auto s = palette(&tabs);
            s->setQuery(QStringLiteral("bulk"));
            s->activateCurrent();
        }
        QCOMPARE(tabs, QList<int>({1}));
        // Picking one again moves it to the front instead of listing it twice.
        {
            auto s = palette(&tabs);
            s->setQuery(QStringLiteral("analytics"));
            s->activateCurrent();
        }
        // In the reopened palette, Analytics (picked last) leads and Bulk follows. Row 2 starts
        // the Screens heading because the two recent rows come first.
        auto s = palette(&tabs);
        QCOMPARE(s->recentCount(), 2);
        QCOMPARE(s->results().at(0).title, QStringLiteral("Analytics"));
        QCOMPARE(s->results().at(1).title, QStringLiteral("Bulk"));
        QCOMPARE(s->headingAbove(0), QStringLiteral("Recent"));
        QCOMPARE(s->headingAbove(2), QStringLiteral("Screens"));
        // Listed once: not again among the screens below.
        QCOMPARE(titles(*s).count(QStringLiteral("Bulk")), 1);
        QCOMPARE(CommandPaletteState::recentIds().size(), 2);
    }

    // Ten different picks, oldest first. The stored list is cut to `kRecentMax`, with the newest
    // pick, "Incoming Webhook", at the top. "Messages", picked first, is no longer among the
    // recent rows.
    void recentListKeepsOnlyTheNewestFew() {
        const QStringList queries{"messages", "bulk",     "schedule",  "broadcasts", "activity",
                                  "settings", "contacts", "analytics", "instagram",  "webhook"};
        for (const QString &q : queries) {
            auto s = palette();
            s->setQuery(q);
            s->activateCurrent();
        }
        const QStringList ids = CommandPaletteState::recentIds();
        QCOMPARE(ids.size(), CommandPaletteState::kRecentMax);
        auto s = palette();
        QCOMPARE(s->results().first().title, QStringLiteral("Incoming Webhook"));
        QVERIFY(!titles(*s).mid(0, s->recentCount()).contains(QStringLiteral("Messages")));
    }

    // A conversation picked once reappears at the top of a fresh palette. Its accessible text adds
    // the phone from the inbox row as a third part.
    void aRecentConversationComesBackFromTheStore() {
        QList<Conversation> opened;
        {
            auto s = palette(nullptr, &opened);
            s->setQuery(QStringLiteral("omar"));
            s->activateCurrent();
        }
        auto s = palette(nullptr, &opened);
        QCOMPARE(s->results().first().title, QStringLiteral("Omar Haddad"));
        QCOMPARE(s->accessibleText(0),
                 QStringLiteral("Omar Haddad, Conversations, +971 50 123 4567"));
    }

    // `log` is the first navigator entry expected after activating the top result.
    void openingEachKindOfResult_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("log");
        QTest::newRow("settings row") << "analytics"
                                      << "push /analytics";
        QTest::newRow("new schedule")
            << "new schedule"
            << QString(QStringLiteral("push ") + QLatin1String(routes::kScheduleMessages));
        QTest::newRow("export contacts") << "export contacts"
                                         << "push /contacts";
        QTest::newRow("conversation without the split") << "omar"
                                                        << "push /conversation";
    }
    void openingEachKindOfResult() {
        QFETCH(QString, query);
        QFETCH(QString, log);
        // No openers are set here, so every kind of result, conversations included, is opened by
        // pushing a route.
        auto s = std::make_unique<CommandPaletteState>(_fx->store);
        s->open();
        QSignalSpy finished(s.get(), &CommandPaletteState::finished);
        s->setQuery(query);
        s->activateCurrent();
        // `finished` fires exactly once per activation.
        QCOMPARE(finished.size(), 1);
        QCOMPARE(_fx->ui->nav.log.value(0), log);
        // The pushed route's arguments are parsed back through each route's own input type:
        // contacts carries `exportNow`, and the conversation carries the inbox row's phone.
        const QVariantMap args = _fx->ui->nav.stack.value(0).args;
        if (query == QLatin1String("export contacts"))
            QVERIFY(ContactsListInputs::fromArgs(args).exportNow);
        if (query == QLatin1String("omar"))
            QCOMPARE(ConversationInputs::fromArgs(args).customerPhone,
                     QStringLiteral("+971 50 123 4567"));
    }

    // With the home's opener installed, the "jose" row reaches it as a `Conversation` carrying its
    // phone, and the navigator stays empty.
    void enterOnAConversationOpensItThroughTheHome() {
        QList<Conversation> opened;
        auto s = palette(nullptr, &opened);
        s->setQuery(QStringLiteral("jose"));
        s->activateCurrent();
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first().customerPhone, QStringLiteral("+34 600 111 222"));
        QVERIFY(_fx->ui->nav.log.isEmpty());
    }

    void refreshReloadsTheInboxAndLogOutEndsTheSession() {
        auto s = palette();
        // Cleared first so that only the request sent by Refresh is counted.
        _fx->server->clearRequests();
        s->setQuery(QStringLiteral("refresh"));
        s->activateCurrent();
        QVERIFY(_fx->server->waitForRequests(1));
        QCOMPARE(int(_fx->requestsTo(inboxtest::kListPath).size()), 1);

        auto again = palette();
        again->setQuery(QStringLiteral("log out"));
        QCOMPARE(again->results().first().title, QStringLiteral("Log out"));
        again->activateCurrent();
        // Log out is asynchronous, so the `replaceAll` to /login is awaited. Afterwards the shared
        // service reports no session.
        QTRY_COMPARE(_fx->ui->nav.log.value(0), QStringLiteral("replaceAll /login"));
        QVERIFY(!QCoro::waitFor(SharedService::isLoggedIn()));
        // Restored so later tests in this run still have a session.
        inboxtest::setSession();
    }

    // Three queries in quick succession send one request, carrying only the last text and page 1.
    // The contacts row appears once the answer arrives, with the username as its subtitle.
    void contactSearchIsDebouncedToTheLastText() {
        _fx->server->on("GET", kContactsPath,
                        FakeAnswer::json(contactsPage({QStringLiteral("Alia Stone")})));
        auto s = palette();
        s->setQuery(QStringLiteral("a"));
        s->setQuery(QStringLiteral("al"));
        s->setQuery(QStringLiteral("alia"));
        QVERIFY(_fx->server->waitForRequests(1));
        QCOMPARE(contactRequests(), 1);
        const FakeRequest r = _fx->requestsTo(kContactsPath).first();
        QCOMPARE(r.queryValue("strSearch"), QStringLiteral("alia"));
        QCOMPARE(r.queryValue("page"), QStringLiteral("1"));
        QTRY_COMPARE(titles(*s, Group::Contacts), QStringList({"Alia Stone"}));
        QCOMPARE(s->accessibleText(int(titles(*s).indexOf(QStringLiteral("Alia Stone")))),
                 QStringLiteral("Alia Stone, Contacts, 44700000000"));
    }

    // Answers are queued in order, and the first is held back 400 ms. Calling `_searchContacts`
    // directly skips the debounce, so both requests go out. The delayed "Stale Result" arrives
    // after "Sami Newer" and must be ignored.
    void anOlderContactAnswerArrivingLastNeverReplacesTheNewer() {
        // The first search is answered late, after the second one.
        _fx->server->enqueue("GET", kContactsPath, [] {
            FakeAnswer a = FakeAnswer::json(contactsPage({QStringLiteral("Stale Result")}));
            a.delayMs = 400;
            return a;
        }());
        _fx->server->enqueue("GET", kContactsPath,
                             FakeAnswer::json(contactsPage({QStringLiteral("Sami Newer")})));
        // Created before the requests so it counts both answers as the client receives them.
        ClientAnswers answers;
        auto s = palette();
        s->setQuery(QStringLiteral("sam"));
        tasks::start(s->_searchContacts());
        s->setQuery(QStringLiteral("sami"));
        tasks::start(s->_searchContacts());
        QTRY_COMPARE(answers.count(kContactsPath), 2);
        QCOMPARE(titles(*s, Group::Contacts), QStringList({"Sami Newer"}));
        QVERIFY(!titles(*s).contains(QStringLiteral("Stale Result")));
    }

    // Nadia's number is not in the inbox, so picking her opens a new conversation, using her
    // username as phone and her name. "Omar H" has the digits of an inbox phone, so the inbox
    // conversation opens instead, with its stored spaced phone.
    void pickingAContactOpensTheirConversation() {
        _fx->server->on(
            "GET", kContactsPath,
            FakeAnswer::json(QJsonObject{
                {"data",
                 QJsonArray{QJsonObject{{"name", "Omar H"}, {"username", "971501234567"}},
                            QJsonObject{{"name", "Nadia Karam"}, {"username", "447000000009"}}}},
                {"total", 2}}));
        QList<Conversation> opened;
        auto s = palette(nullptr, &opened);
        ClientAnswers answers;
        s->setQuery(QStringLiteral("nadia"));
        tasks::start(s->_searchContacts());
        QTRY_COMPARE(answers.count(kContactsPath), 1);
        QCOMPARE(s->results().first().title, QStringLiteral("Nadia Karam"));
        s->activateCurrent();
        // Nobody in the inbox has this number: a new conversation with them.
        QCOMPARE(opened.last().customerPhone, QStringLiteral("447000000009"));
        QCOMPARE(opened.last().customerName, std::optional<QString>(QStringLiteral("Nadia Karam")));

        auto again = palette(nullptr, &opened);
        again->setQuery(QStringLiteral("omar h"));
        tasks::start(again->_searchContacts());
        QTRY_COMPARE(answers.count(kContactsPath), 2);
        // The row is looked up by title because an inbox result may rank above the contact.
        const int row = int(titles(*again).indexOf(QStringLiteral("Omar H")));
        QVERIFY(row >= 0);
        // `activate` takes any row, not only the highlighted one.
        again->activate(row);
        // The inbox has a conversation with this number: that one opens.
        QCOMPARE(opened.last().customerPhone, QStringLiteral("+971 50 123 4567"));
    }

    // A 500 answer with an HTML body leaves the inbox results in place and adds no Contacts rows.
    // No notice is raised.
    void aFailedContactSearchLeavesTheRestWorking() {
        _fx->server->on("GET", kContactsPath, FakeAnswer::html(500));
        ClientAnswers answers;
        auto s = palette();
        s->setQuery(QStringLiteral("omar"));
        tasks::start(s->_searchContacts());
        QTRY_COMPARE(answers.count(kContactsPath), 1);
        QCOMPARE(s->results().first().title, QStringLiteral("Omar Haddad"));
        QVERIFY(titles(*s, Group::Contacts).isEmpty());
        QVERIFY(_fx->ui->host.notices.isEmpty());
    }
};

QTEST_MAIN(TestCommandPaletteState)
#include "tst_command_palette_state.moc"
