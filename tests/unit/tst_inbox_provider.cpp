// The shared inbox store against a scripted service: paging, pictures, live events, deleting.

#include "fixtures/inbox_fixtures.h"
#include "provider/inbox_provider.h"

#include <QAbstractItemModelTester>
#include <QCoroTask>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

namespace {

// Drives the shared inbox store, which is an item model, against a scripted fake service, and
// checks paging, late answers, live events, avatar lookups, local edits and deletes. init() builds
// a new fixture for each test and keeps pointers to its fake server and its store. It also
// attaches a QAbstractItemModelTester, so any inconsistent insert, move or reset the store emits
// fails the test. Tests script answers with on(), enqueue() or setHandler() and run the store's
// coroutines to completion with QCoro::waitFor. They then compare the recorded requests and the
// store's rows, totals and signals.
const QString &kList = inboxtest::kListPath;
// Both constants are references to the fixture's endpoint paths; they are matched against
// FakeRequest::path and counted through countRequests.
const QString &kAvatars = inboxtest::kAvatarsPath;

// The phone and last message are written over extra, so extra can add fields such as unreadCount
// or mode but can never override those two keys.
QJsonObject conv(const QString &phone, const QString &last = QStringLiteral("hello"),
                 QJsonObject extra = {}) {
    extra.insert(QStringLiteral("customerPhone"), phone);
    extra.insert(QStringLiteral("lastMessage"), last);
    return extra;
}

// Rows go under "data". "total" is written only when one is given, so passing std::nullopt
// produces an answer with no total at all, which loadMoreAppendsAndFailureKeepsPage relies on.
QJsonObject page(const QJsonArray &rows, std::optional<int> total = std::nullopt,
                 QJsonObject extra = {}) {
    extra.insert(QStringLiteral("data"), rows);
    if (total)
        extra.insert(QStringLiteral("total"), *total);
    return extra;
}

// Gives each row a distinct phone from a six-digit zero-padded counter: numbered(25, 5) yields
// "+9617000025" through "+9617000029". Pages built with different starts therefore never collide.
QJsonArray numbered(int from, int count) {
    QJsonArray rows;
    for (int i = from; i < from + count; ++i)
        rows.append(conv(QStringLiteral("+9617%1").arg(i, 6, 10, QLatin1Char('0'))));
    return rows;
}

// Flattens the store's rows to their phones in display order, so one QCOMPARE checks both the
// membership and the order of the list.
QStringList phones(const InboxProvider &p) {
    QStringList out;
    for (const Conversation &c : p.conversations())
        out << c.customerPhone;
    return out;
}

} // namespace

// QTest runs each private slot as a test, calling init before it and cleanup after it; a slot
// ending in _data supplies the rows of the slot with the same name.
class TstInboxProvider final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void refreshLoadsPageOneWithFilter();
    void refreshWithoutTotalDisablesPaging();
    void loadMoreAtTotalSendsNothing();
    void loadMoreAppendsAndFailureKeepsPage();
    void malformedDataOnRefresh();
    void lateRefreshAnswerNeverOverwritesNewer();
    void pageAnswerLandingBeforeRefreshIsDropped();
    void pendingDeleteSurvivesReload();
    void pagingDuringAnUndoWindowEndsTheList_data();
    void pagingDuringAnUndoWindowEndsTheList();
    void anEmptyPageEndsTheList();
    void inboundEventMovesRowToFront();
    void inboundEventReloadsWhenUnknownOrInstagram_data();
    void inboundEventReloadsWhenUnknownOrInstagram();
    void suggestionEventKeepsPositionAndMode();
    void autoSentEventWithoutSentAt();
    void avatarsAskedOncePerNumber();
    void avatarBatchesOfFifty();
    void failedBatchAskedAgainOmittedNumberNever();
    void localUpdatesNotifyOnlyOnChange();
    void removeAndRestore();
    void commitDeleteResults_data();
    void commitDeleteResults();
    void disposeSilencesNotifications();

private:
    // Wraps the fixture's load in QVERIFY. A failed load is recorded as a failure and returns from
    // this helper only, not from the calling test.
    void load(const QJsonArray &rows, int total);
    [[nodiscard]] int countRequests(const QString &path) const;

    // Rebuilt for each test in init; _server and _store are only borrowed from it and must not be
    // used after cleanup deletes it.
    inboxtest::InboxFixture *_fx = nullptr;
    FakeService *_server = nullptr;
    InboxProvider *_store = nullptr;
};

// Runs once, before the first test, so every store built later sees the same session.
void TstInboxProvider::initTestCase() {
    inboxtest::setSession();
}

void TstInboxProvider::init() {
    _fx = new inboxtest::InboxFixture;
    _server = _fx->server;
    _store = _fx->store;
    // The tester is parented to the store, so it goes away with it. QtTest reporting turns any
    // broken model rule into a failure of the running test.
    new QAbstractItemModelTester(_store, QAbstractItemModelTester::FailureReportingMode::QtTest,
                                 _store);
}

void TstInboxProvider::cleanup() {
    // init builds a new fixture for the next test, so scripted answers and recorded requests from
    // this one are not reused.
    delete _fx;
}

void TstInboxProvider::load(const QJsonArray &rows, int total) {
    QVERIFY(_fx->load(rows, total));
}

int TstInboxProvider::countRequests(const QString &path) const {
    return int(_fx->requestsTo(path).size());
}

void TstInboxProvider::refreshLoadsPageOneWithFilter() {
    // The non-object "junk" element sits between two good rows; the test expects it to be skipped
    // while both neighbours, the total of 40 and the "ai" block are kept.
    _server->on("GET", kList,
                FakeAnswer::json(page({conv("961 70", "a"), "junk", conv("961 71", "b")}, 40,
                                      {{"ai", QJsonObject{{"enabled", false}}}})));
    QSignalSpy changed(_store, &InboxProvider::changed);
    auto task = _store->refresh(QStringLiteral("unread"));
    // loading() must already be true before the coroutine is awaited, so views can show progress
    // as soon as refresh starts.
    QVERIFY(_store->loading());
    QCoro::waitFor(std::move(task));
    QVERIFY(!_store->loading());
    QCOMPARE(changed.size(), 2);
    QCOMPARE(_store->filter(), QStringLiteral("unread"));
    QCOMPARE(phones(*_store), (QStringList{"961 70", "961 71"}));
    QCOMPARE(_store->total(), 40);
    QCOMPARE(_store->page(), 1);
    QVERIFY(!_store->ai().enabled);
    const FakeRequest r = _server->requests().first();
    QCOMPARE(r.path, kList);
    QCOMPARE(r.queryValue("page"), QStringLiteral("1"));
    // Every list request asks for pages of 25, which is why 25-row pages below count as full.
    QCOMPARE(r.queryValue("pageSize"), QStringLiteral("25"));
    QCOMPARE(r.queryValue("filter"), QStringLiteral("unread"));

    // Without a filter the current one stays; a failed answer keeps the rows.
    _server->clearRequests();
    // A 500 answer: the store must keep the previous filter for the new request and leave the old
    // rows and total in place.
    _server->on("GET", kList, FakeAnswer::json(QJsonObject{{"message", "down"}}, 500));
    QCoro::waitFor(_store->refresh());
    QCOMPARE(_server->last().queryValue("filter"), QStringLiteral("unread"));
    QCOMPARE(phones(*_store), (QStringList{"961 70", "961 71"}));
    QCOMPARE(_store->total(), 40);
}

void TstInboxProvider::refreshWithoutTotalDisablesPaging() {
    // A normal first page with a numeric total sets up paging, for contrast with the string total
    // below.
    _server->enqueue("GET", kList, FakeAnswer::json(page(numbered(0, 25), 60)));
    QCoro::waitFor(_store->refresh());
    QCOMPARE(_store->total(), 60);
    // "total" as a text is not a number: the total falls to 0, and paging stops.
    _server->enqueue("GET", kList,
                     FakeAnswer::json(QJsonObject{{"data", numbered(0, 25)}, {"total", "60"}}));
    QCoro::waitFor(_store->refresh());
    QCOMPARE(_store->total(), 0);
    _server->clearRequests();
    // With a total of 0 and 25 rows held, loadMore must return at once, sending no request and
    // never setting loadingMore.
    QCoro::waitFor(_store->loadMore());
    QCOMPARE(countRequests(kList), 0);
    QVERIFY(!_store->loadingMore());
}

void TstInboxProvider::loadMoreAtTotalSendsNothing() {
    // The 25 rows held already equal the total of 25, so the list counts as complete.
    load(numbered(0, 25), 25);
    QSignalSpy changed(_store, &InboxProvider::changed);
    QCoro::waitFor(_store->loadMore());
    QCOMPARE(_server->requests().size(), 0);
    QCOMPARE(changed.size(), 0);
}

void TstInboxProvider::loadMoreAppendsAndFailureKeepsPage() {
    load(numbered(0, 25), 60);
    // A 502 HTML page. The page number stays at 1, so the next loadMore asks for page 2 again, as
    // the check after the retry shows.
    _server->enqueue("GET", kList, FakeAnswer::html(502));
    QCoro::waitFor(_store->loadMore());
    QCOMPARE(_store->page(), 1);
    QCOMPARE(_store->conversations().size(), 25);
    QCOMPARE(_server->last().queryValue("page"), QStringLiteral("2"));

    // Real totals are truncated; a missing total keeps the old one.
    _server->enqueue("GET", kList, FakeAnswer::json(page(numbered(25, 25), std::nullopt)));
    QCoro::waitFor(_store->loadMore());
    QCOMPARE(_server->last().queryValue("page"), QStringLiteral("2"));
    QCOMPARE(_store->page(), 2);
    QCOMPARE(_store->conversations().size(), 50);
    QCOMPARE(_store->total(), 60);

    // A fractional total of 51.7 is truncated to 51, and this page brings the held rows to 25 + 25
    // + 1 = 51, so the list now reaches its total.
    _server->enqueue("GET", kList, FakeAnswer::raw(R"({"data":[{"customerPhone":"1"}],
                                                     "total":51.7})"));
    QCoro::waitFor(_store->loadMore());
    QCOMPARE(_server->last().queryValue("page"), QStringLiteral("3"));
    QCOMPARE(_store->total(), 51);
    QCOMPARE(_store->conversations().size(), 51);
    QCOMPARE(_store->conversations().last().customerPhone, QStringLiteral("1"));

    // Guarded while a refresh runs.
    _server->clearRequests();
    // The same answer serves the refresh. loadMore is called while that refresh is outstanding and
    // must send nothing, so only the page 1 request is recorded.
    _server->on("GET", kList, FakeAnswer::json(page(numbered(0, 25), 100)));
    auto refreshing = _store->refresh();
    QCoro::waitFor(_store->loadMore());
    QCoro::waitFor(std::move(refreshing));
    const auto lists = _fx->requestsTo(kList);
    QCOMPARE(lists.size(), 1);
    QCOMPARE(lists.first().queryValue("page"), QStringLiteral("1"));
}

void TstInboxProvider::malformedDataOnRefresh() {
    // This answer's only element is an object whose pendingSuggestion has a numeric
    // knowledgeItemsUsed. Unlike the non-object "junk" skipped in refreshLoadsPageOneWithFilter,
    // it makes the store reject the whole answer, so the 3 old rows stay instead of the list
    // emptying.
    load(numbered(0, 3), 3);
    // An element that fails to parse keeps the old list.
    _server->enqueue("GET", kList,
                     FakeAnswer::raw(R"({"data":[{"pendingSuggestion":{"knowledgeItemsUsed":1}}],
                                         "total":1})"));
    QCoro::waitFor(_store->refresh());
    QCOMPARE(_store->conversations().size(), 3);
    // A "data" that is not a list empties it.
    _server->enqueue("GET", kList, FakeAnswer::raw(R"({"data":{"rows":[]},"total":9})"));
    QCoro::waitFor(_store->refresh());
    QCOMPARE(_store->conversations().size(), 0);
    QCOMPARE(_store->total(), 9);
}

void TstInboxProvider::lateRefreshAnswerNeverOverwritesNewer() {
    // The "unread" answer is slow, so it lands after the "all" refresh started later.
    _server->setHandler([](const FakeRequest &r) -> std::optional<FakeAnswer> {
        if (r.path != kList)
            return std::nullopt;
        if (r.queryValue("filter") == QLatin1String("unread")) {
            FakeAnswer slow = FakeAnswer::json(page({conv("111", "unread only")}, 1));
            slow.delayMs = 300;
            return slow;
        }
        return FakeAnswer::json(page({conv("222"), conv("333")}, 2));
    });
    // Both refreshes are started before either is awaited; "all" is the later call and must win
    // even though its answer comes first.
    auto older = _store->refresh(QStringLiteral("unread"));
    auto newer = _store->refresh(QStringLiteral("all"));
    QCoro::waitFor(std::move(newer));
    QCOMPARE(phones(*_store), (QStringList{"222", "333"}));
    // loading() stays true while any refresh is still out, not only the latest one, and turns
    // false only when the older answer has landed and been discarded.
    QVERIFY(_store->loading()); // the older request is still out
    QCoro::waitFor(std::move(older));
    QVERIFY(!_store->loading());
    QCOMPARE(phones(*_store), (QStringList{"222", "333"}));
    QCOMPARE(_store->total(), 2);
    QCOMPARE(_store->filter(), QStringLiteral("all"));
}

// A page asked for before a refresh started belongs to the old list: taken after the refresh's
// first page, rows 26-50 would be skipped by the next page asked for.
void TstInboxProvider::pageAnswerLandingBeforeRefreshIsDropped() {
    // Traced timing: the page 2 answer is sent back after 50 ms and the refresh answer after 250
    // ms, so the loadMore answer lands while the refresh is still in flight. The two answers are
    // enqueued in the order the requests are sent: page 2 first, then the refresh's page 1.
    load(numbered(0, 25), 60);
    FakeAnswer page2 = FakeAnswer::json(page(numbered(25, 25), 60));
    page2.delayMs = 50;
    FakeAnswer page1 = FakeAnswer::json(page(numbered(0, 25), 60));
    page1.delayMs = 250;
    _server->enqueue("GET", kList, page2);
    _server->enqueue("GET", kList, page1);
    auto more = _store->loadMore();
    // Waiting until the page request is actually on the wire makes sure it was sent before the
    // refresh started.
    QVERIFY(_server->waitForRequests(1));
    auto refreshing = _store->refresh();
    QCoro::waitFor(std::move(more));
    QCoro::waitFor(std::move(refreshing));
    // The page 2 answer is expected to be discarded: only the refresh's 25 rows are kept, and the
    // page counter is back at 1.
    QCOMPARE(_store->conversations().size(), 25);
    QCOMPARE(_store->page(), 1);
    _server->clearRequests();
    _server->enqueue("GET", kList, FakeAnswer::json(page(numbered(25, 25), 60)));
    QCoro::waitFor(_store->loadMore());
    // The next loadMore asks for page 2 again, so rows 26 to 50 are fetched rather than skipped.
    QCOMPARE(_server->last().queryValue("page"), QStringLiteral("2"));
    QCOMPARE(_store->conversations().size(), 50);
}

// A chat deleted with undo stays gone when the list reloads inside the undo window, and comes
// back only through Undo.
void TstInboxProvider::pendingDeleteSurvivesReload() {
    load({conv("111"), conv("222"), conv("333")}, 3);
    const Conversation gone = _store->conversations().at(1);
    // removeLocally returns the row index it removed, and the test passes it back to
    // restoreLocally as the undo position.
    const int at = _store->removeLocally(gone);
    QCOMPARE(at, 1);
    // The service still lists 222; the store must filter out the chat that is pending deletion and
    // lower the total from 3 to 2 to match.
    _server->on("GET", kList, FakeAnswer::json(page({conv("111"), conv("222"), conv("333")}, 3)));
    QCoro::waitFor(_store->refresh());
    QCOMPARE(phones(*_store), (QStringList{"111", "333"}));
    QCOMPARE(_store->total(), 2);
    // Undo both reinserts the row and ends its pending state, so the next refresh lists 222 again
    // and the total returns to 3.
    _store->restoreLocally(gone, at);
    QCOMPARE(phones(*_store), (QStringList{"111", "222", "333"}));
    QCoro::waitFor(_store->refresh());
    QCOMPARE(phones(*_store), (QStringList{"111", "222", "333"}));
    QCOMPARE(_store->total(), 3);
}

// Page 2 arrives while a chat of page 1 waits for its undo window to close: the service still
// counts that chat, so the list is complete one short of its total, and paging stops there.
void TstInboxProvider::pagingDuringAnUndoWindowEndsTheList_data() {
    // serviceTotal is the total the service reports; deletedUnread is the deleted chat's unread
    // count, which decides whether an unread-filter total still counts it.
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("deletedUnread");
    QTest::addColumn<int>("serviceTotal");
    QTest::newRow("all") << "all" << 0 << 30;
    QTest::newRow("unread, an unread chat deleted") << "unread" << 2 << 30;
    // Read since it was listed: the unread total no longer counts it.
    QTest::newRow("unread, a read chat deleted") << "unread" << 0 << 29;
}

void TstInboxProvider::pagingDuringAnUndoWindowEndsTheList() {
    QFETCH(QString, filter);
    QFETCH(int, deletedUnread);
    QFETCH(int, serviceTotal);
    QJsonArray first = numbered(0, 25);
    // Row 3 of the first page is swapped for the chat the test deletes; its unread count comes
    // from the data row.
    first[3] = conv("+9617deleted", "bye", {{"unreadCount", deletedUnread}});
    _server->enqueue("GET", kList, FakeAnswer::json(page(first, serviceTotal)));
    QCoro::waitFor(_store->refresh(filter));
    QVERIFY(_store->removeLocally(_store->conversations().at(3)) == 3);
    // The total drops by one as soon as the chat is removed: 30 becomes 29, or 29 becomes 28.
    QCOMPARE(_store->total(), serviceTotal - 1);

    // Page 2 brings 5 new rows, so 24 kept + 5 = 29 rows are held. In every data row the test
    // expects a total of 29 and no further request, including the read-chat row whose total had
    // dropped to 28.
    _server->on("GET", kList, FakeAnswer::json(page(numbered(25, 5), serviceTotal)));
    QCoro::waitFor(_store->loadMore());
    QCOMPARE(_store->conversations().size(), 29);
    QCOMPARE(_store->total(), 29);
    _server->clearRequests();
    QCoro::waitFor(_store->loadMore());
    QCOMPARE(countRequests(kList), 0);
}

void TstInboxProvider::anEmptyPageEndsTheList() {
    load(numbered(0, 25), 60);
    // An empty page under a claimed total of 60 ends paging: the total is cut to the 25 rows held,
    // and a second loadMore sends nothing, so only one list request is recorded.
    _server->on("GET", kList, FakeAnswer::json(page({}, 60)));
    QCoro::waitFor(_store->loadMore());
    QCOMPARE(_store->total(), 25);
    QCoro::waitFor(_store->loadMore());
    QCOMPARE(countRequests(kList), 1);
    // A refresh that reports more lets paging go on.
    _server->on("GET", kList, FakeAnswer::json(page(numbered(0, 25), 60)));
    QCoro::waitFor(_store->refresh());
    QCOMPARE(_store->total(), 60);
}

void TstInboxProvider::inboundEventMovesRowToFront() {
    // The phones are written in different formats so the event's "+961-70-000002" can be shown
    // matching the stored "96170000002".
    load({conv("+961 70 000001", "first"), conv("96170000002", "second", {{"unreadCount", 2}}),
          conv("96170000003", "third")},
         3);
    QSignalSpy moved(_store, &QAbstractItemModel::rowsMoved);
    QSignalSpy reset(_store, &QAbstractItemModel::modelReset);
    QSignalSpy changed(_store, &InboxProvider::changed);
    const QList<Conversation> before = _store->conversations();

    // Empty body: the old last message stays, yet the row moves and gains an unread.
    _store->applyInboundEvent(QJsonObject{{"from", "+961-70-000002"}, {"body", ""}});
    QCOMPARE(phones(*_store), (QStringList{"96170000002", "+961 70 000001", "96170000003"}));
    // A copy of the list taken before keeps its order and its rows.
    QCOMPARE(before.at(1).customerPhone, QStringLiteral("96170000002"));
    QCOMPARE(before.at(1).unreadCount, 2);
    QCOMPARE(before.at(0).customerPhone, QStringLiteral("+961 70 000001"));
    const Conversation &top = _store->conversations().first();
    QCOMPARE(top.lastMessage, QStringLiteral("second"));
    QCOMPARE(top.unreadCount, 3);
    QCOMPARE(top.lastMessageDirection, QStringLiteral("inbound"));
    QVERIFY(top.lastMessageAt);
    const QDateTime at = QDateTime::fromString(*top.lastMessageAt, Qt::ISODateWithMs);
    QVERIFY(at.isValid());
    QCOMPARE(at.timeSpec(), Qt::UTC);
    QVERIFY(qAbs(at.secsTo(QDateTime::currentDateTimeUtc())) < 5);
    QCOMPARE(moved.size(), 1);
    QCOMPARE(reset.size(), 0);
    // One changed signal for the whole event, however many fields changed.
    QCOMPARE(changed.size(), 1);

    // "fromPhone" wins over "from"; a body replaces the message.
    _store->applyInboundEvent(
        QJsonObject{{"fromPhone", "96170000003"}, {"from", "96170000001"}, {"body", "new"}});
    QCOMPARE(_store->conversations().first().customerPhone, QStringLiteral("96170000003"));
    QCOMPARE(_store->conversations().first().lastMessage, QStringLiteral("new"));

    // Ignored: non-objects and events without a sender.
    _store->applyInboundEvent(QJsonValue(QStringLiteral("96170000001")));
    _store->applyInboundEvent(QJsonObject{{"from", "abc"}, {"body", "x"}});
    QCOMPARE(changed.size(), 2);
    QCOMPARE(_server->requests().size(), 0);
}

void TstInboxProvider::inboundEventReloadsWhenUnknownOrInstagram_data() {
    QTest::addColumn<QJsonObject>("event");
    // An unknown number and any Instagram message cannot be applied in place; either one must make
    // the store reload page 1 with the "all" filter instead of moving a row.
    QTest::newRow("unknown number") << QJsonObject{{"from", "96179999999"}, {"body", "hi"}};
    QTest::newRow("instagram") << QJsonObject{
        {"channel", "instagram"}, {"from", "96170000001"}, {"body", "hi"}};
}

void TstInboxProvider::inboundEventReloadsWhenUnknownOrInstagram() {
    QFETCH(QJsonObject, event);
    load({conv("96170000001", "first"), conv("96170000002", "second")}, 2);
    _server->on("GET", kList, FakeAnswer::json(page({conv("96170000002", "reloaded")}, 1)));
    QSignalSpy moved(_store, &QAbstractItemModel::rowsMoved);
    _store->applyInboundEvent(event);
    QVERIFY(_server->waitForRequests(1));
    const FakeRequest reload = _server->requests().first();
    QCOMPARE(reload.path, kList);
    QCOMPARE(reload.queryValue("page"), QStringLiteral("1"));
    QCOMPARE(reload.queryValue("filter"), QStringLiteral("all"));
    QCOMPARE(moved.size(), 0);
    // The reload runs asynchronously after applyInboundEvent returns, so QTRY polls until the
    // reloaded row appears.
    QTRY_COMPARE(_store->conversations().first().lastMessage, QStringLiteral("reloaded"));
}

void TstInboxProvider::suggestionEventKeepsPositionAndMode() {
    load({conv("96170000001"), conv("96170000002", "hi", {{"mode", "auto"}})}, 2);
    QSignalSpy dataChanged(_store, &QAbstractItemModel::dataChanged);
    // The event's "+96170000002" must match the stored "96170000002", and its empty "mode" must
    // leave the row's "auto" mode in place.
    const QJsonObject event{{"customerPhone", "+96170000002"},
                            {"mode", ""},
                            {"text", "We open at 9"},
                            {"aiRequestId", "r-1"},
                            {"strongMatch", true},
                            {"knowledgeItemsUsed", QJsonArray{QJsonObject{{"title", "Hours"}}}}};
    _store->applySuggestionEvent(event);
    const Conversation &c = _store->conversations().at(1);
    QCOMPARE(c.customerPhone, QStringLiteral("96170000002"));
    QCOMPARE(c.mode, QStringLiteral("auto"));
    QCOMPARE(c.lastAiAction, QStringLiteral("suggested"));
    QVERIFY(c.pendingSuggestion);
    QCOMPARE(c.pendingSuggestion->text, QStringLiteral("We open at 9"));
    QCOMPARE(c.pendingSuggestion->aiRequestId, QStringLiteral("r-1"));
    QCOMPARE(c.pendingSuggestion->knowledgeItemsUsed.first().title, QStringLiteral("Hours"));
    QCOMPARE(dataChanged.size(), 1);
    // Exactly one dataChanged, covering only row 1 at both ends: the row is updated where it is,
    // not moved.
    QCOMPARE(dataChanged.first().at(0).toModelIndex().row(), 1);
    QCOMPARE(dataChanged.first().at(1).toModelIndex().row(), 1);

    QJsonObject withMode = event;
    withMode.insert("mode", "human");
    // A non-empty mode in the event does replace the row's mode.
    _store->applySuggestionEvent(withMode);
    QCOMPARE(_store->conversations().at(1).mode, QStringLiteral("human"));

    // A draft whose lists are malformed is dropped without touching the row.
    QJsonObject broken = event;
    broken.insert("text", "broken");
    // A string where a list of knowledge items is expected makes the whole draft invalid; the
    // earlier draft text must survive.
    broken.insert("knowledgeItemsUsed", "Hours");
    _store->applySuggestionEvent(broken);
    QCOMPARE(_store->conversations().at(1).pendingSuggestion->text, QStringLiteral("We open at 9"));
    QCOMPARE(_server->requests().size(), 0);
}

void TstInboxProvider::autoSentEventWithoutSentAt() {
    // The row starts with a known time and a pending draft, so the test can see the event replace
    // the first and clear the second.
    load({conv("96170000001"), conv("96170000002", "question",
                                    {{"lastMessageAt", "2024-03-04T10:00:00Z"},
                                     {"pendingSuggestion", QJsonObject{{"text", "d"}}}})},
         2);
    // The event has no sentAt. The test expects lastMessageAt to become an empty string that is
    // present, rather than being left unset, and the row's old time to be dropped.
    _store->applyAutoSentEvent(QJsonObject{
        {"customerPhone", "96170000002"}, {"text", "Thanks, done"}, {"channel", "instagram"}});
    const Conversation &c = _store->conversations().at(1);
    QCOMPARE(c.lastMessage, QStringLiteral("Thanks, done"));
    QCOMPARE(c.lastMessageAt, std::optional<QString>(QString()));
    QCOMPARE(c.lastMessageDirection, QStringLiteral("outbound"));
    QCOMPARE(c.lastAiAction, QStringLiteral("auto_sent"));
    QVERIFY(!c.pendingSuggestion);
    // An Instagram channel on an auto-sent event for a known phone does not cause a reload, unlike
    // an inbound Instagram event.
    QCOMPARE(_server->requests().size(), 0);

    _server->on("GET", kList, FakeAnswer::json(page({}, 0)));
    // An auto-sent event for a phone not in the list makes the store reload the list.
    _store->applyAutoSentEvent(QJsonObject{{"customerPhone", "111"}, {"text", "x"}});
    QVERIFY(_server->waitForRequests(1));
    QCOMPARE(_server->requests().first().path, kList);
}

void TstInboxProvider::avatarsAskedOncePerNumber() {
    _server->on(
        "GET", kAvatars,
        FakeAnswer::json(QJsonObject{
            {"avatars", QJsonObject{{"96170000001", "https://pics/1.jpg"}, {"96170000002", ""}}}}));
    // The six inputs reduce to two numbers. Both "+961 70000001" spellings collapse into one,
    // while "" and "+" carry no digits and are dropped, so one request asks for
    // "96170000001,96170000002".
    QCoro::waitFor(_store->fetchAvatars(
        {"+961 70000001", "96170000001", "", "96170000002", "+", "96170000001"}));
    QCOMPARE(countRequests(kAvatars), 1);
    QCOMPARE(_server->last().queryValue("phones"), QStringLiteral("96170000001,96170000002"));
    QCOMPARE(_store->avatarFor("+961 70 000 001"), std::optional<QString>("https://pics/1.jpg"));
    // An empty URL is stored under its number, so the number counts as answered, yet avatarFor
    // reports no picture for it.
    QCOMPARE(_store->avatarFor("96170000002"), std::optional<QString>());
    QVERIFY(_store->avatars().contains("96170000002"));

    // Both numbers were asked about already, even in other spellings, so no second request is
    // sent.
    QCoro::waitFor(_store->fetchAvatars({"96170000001", "+96170000002"}));
    QCOMPARE(countRequests(kAvatars), 1);
}

void TstInboxProvider::avatarBatchesOfFifty() {
    QStringList many;
    for (int i = 0; i < 120; ++i)
        many << QStringLiteral("+1 555 %1").arg(i, 4, 10, QLatin1Char('0'));
    // Worked case: 120 numbers split into requests of 50, 50 and 20. The numbers keep their input
    // order and are sent as digits only, from "15550000" through "15550119".
    QCoro::waitFor(_store->fetchAvatars(many));
    QCOMPARE(countRequests(kAvatars), 3);
    const auto sizes = [this](int i) {
        return _server->requests().at(i).queryValue("phones").split(',').size();
    };
    QCOMPARE(sizes(0), 50);
    QCOMPARE(sizes(1), 50);
    QCOMPARE(sizes(2), 20);
    QCOMPARE(_server->requests().at(0).queryValue("phones").split(',').first(),
             QStringLiteral("15550000"));
    QCOMPARE(_server->requests().at(2).queryValue("phones").split(',').last(),
             QStringLiteral("15550119"));
}

void TstInboxProvider::failedBatchAskedAgainOmittedNumberNever() {
    _server->enqueue("GET", kAvatars, FakeAnswer::html(500));
    // A failed request must not mark its numbers as requested, so the same numbers can be asked
    // for again.
    QCoro::waitFor(_store->fetchAvatars({"111", "222"}));
    QVERIFY(!_store->avatarRequested().contains("111"));

    // Success that mentions only 111: 222 is never asked for again.
    _server->enqueue("GET", kAvatars,
                     FakeAnswer::json(QJsonObject{{"avatars", QJsonObject{{"111", "u"}}}}));
    // This time the request succeeds but names only 111. 222 is still marked as asked and gets no
    // entry, so it is never sent again.
    QCoro::waitFor(_store->fetchAvatars({"111", "222"}));
    QCOMPARE(countRequests(kAvatars), 2);
    QCOMPARE(_server->last().queryValue("phones"), QStringLiteral("111,222"));
    QVERIFY(!_store->avatars().contains("222"));

    // Both numbers are already marked after the successful answer, so the request count stays at
    // 2.
    QCoro::waitFor(_store->fetchAvatars({"222", "+111"}));
    QCOMPARE(countRequests(kAvatars), 2);

    // An ok answer whose "avatars" is not an object counts as failed.
    _server->enqueue("GET", kAvatars, FakeAnswer::json(QJsonObject{{"avatars", "none"}}));
    QCoro::waitFor(_store->fetchAvatars({"333"}));
    QVERIFY(!_store->avatarRequested().contains("333"));
}

void TstInboxProvider::localUpdatesNotifyOnlyOnChange() {
    // The second row is Instagram with an empty phone and id c-9. Its empty pendingSuggestion
    // object still counts as a draft, which clearSuggestionLocallyById can clear.
    load({conv("96170000001", "a", {{"unreadCount", 2}, {"mode", "suggest"}}),
          conv("", "ig",
               {{"channel", "instagram"},
                {"conversationId", "c-9"},
                {"unreadCount", 1},
                {"pendingSuggestion", QJsonObject{}}})},
         2);
    QSignalSpy changed(_store, &InboxProvider::changed);

    // Each local edit emits changed only when it actually alters a row. Here only the first mark
    // by phone and the mark by id change anything, which gives a count of 2.
    _store->markReadLocally("+961 70000001");
    QCOMPARE(_store->conversations().at(0).unreadCount, 0);
    _store->markReadLocally("96170000001"); // already read
    // An empty phone or an empty id must never match, so rows with no phone, such as Instagram
    // ones, cannot be hit by accident.
    _store->markReadLocally("");            // never matches the Instagram row's empty phone
    _store->markReadLocallyById("");
    QCOMPARE(_store->conversations().at(1).unreadCount, 1);
    _store->markReadLocallyById("c-9");
    QCOMPARE(_store->conversations().at(1).unreadCount, 0);
    QCOMPARE(changed.size(), 2);
    QVERIFY(!_store->hasUnread());

    // Setting the mode it already has is not a change, so only "off" and "human" emit, taking the
    // count to 4.
    _store->setModeLocally("96170000001", "suggest");
    _store->setModeLocally("96170000001", "off");
    _store->setModeLocallyById("c-9", "human");
    QCOMPARE(_store->conversations().at(0).mode, QStringLiteral("off"));
    QCOMPARE(_store->conversations().at(1).mode, QStringLiteral("human"));
    QCOMPARE(changed.size(), 4);

    // There is no draft on this row, so nothing changes and lastAiAction stays at "none"; only the
    // by-id clear emits, taking the count to 5.
    _store->clearSuggestionLocally("96170000001", "sent"); // no draft there
    _store->clearSuggestionLocallyById("c-9", "escalated");
    QVERIFY(!_store->conversations().at(1).pendingSuggestion);
    QCOMPARE(_store->conversations().at(1).lastAiAction, QStringLiteral("escalated"));
    QCOMPARE(_store->conversations().at(0).lastAiAction, QStringLiteral("none"));
    QCOMPARE(changed.size(), 5);

    // Changing the instance AI settings emits changed too, taking the count to 6.
    _store->setInstanceAiLocally(
        {.enabled = true, .autoReplyEnabled = true, .autoReplyAvailable = true});
    QVERIFY(_store->ai().autoEffective());
    QCOMPARE(changed.size(), 6);
}

void TstInboxProvider::removeAndRestore() {
    // Rows 1 and 2 share a phone but differ in channel. Instagram rows are found by conversationId
    // and WhatsApp rows by their phone in any format, so each delete hits only its own row.
    load({conv("96170000001"), conv("96170000002"),
          conv("96170000002", "ig twin", {{"channel", "instagram"}, {"conversationId", "c-1"}})},
         3);
    auto ig =
        *Conversation::fromJson(QJsonObject{{"channel", "instagram"}, {"conversationId", "c-1"}});
    auto wa = *Conversation::fromJson(QJsonObject{{"customerPhone", "+961 70000002"}});

    QCOMPARE(_store->removeLocally(ig), 2);
    // Removing a row that is already gone returns -1.
    QCOMPARE(_store->removeLocally(ig), -1);
    QCOMPARE(_store->removeLocally(wa), 1);
    // Each removal lowers the total by one, from 3 to 1.
    QCOMPARE(_store->total(), 1);
    QCOMPARE(phones(*_store), QStringList{"96170000001"});

    // Out-of-range positions are clamped. Worked case: 7 with one row left appends at index 1, and
    // -3 inserts at index 0. The restored row keeps its own phone spelling.
    _store->restoreLocally(wa, 7);
    QCOMPARE(phones(*_store), (QStringList{"96170000001", "+961 70000002"}));
    _store->restoreLocally(ig, -3);
    QCOMPARE(_store->conversations().first().conversationId, std::optional<QString>("c-1"));
    QCOMPARE(_store->total(), 3);

    // A refresh in the undo window already brought the row back: undo must not add a twin.
    QSignalSpy changed(_store, &InboxProvider::changed);
    // Both rows are already present, so restoring them again must change nothing: no duplicate
    // row, no change to the total and no signal.
    _store->restoreLocally(wa, 0);
    _store->restoreLocally(ig, 1);
    QCOMPARE(_store->conversations().size(), 3);
    QCOMPARE(_store->total(), 3);
    QCOMPARE(changed.size(), 0);
    QCOMPARE(_server->requests().size(), 0);
}

void TstInboxProvider::commitDeleteResults_data() {
    QTest::addColumn<bool>("instagram");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("wa ok") << false << 200 << true;
    // For both channels, 404 counts as a successful delete because the chat is already gone on the
    // service; 500 and 403 count as failures.
    QTest::newRow("wa already gone") << false << 404 << true;
    QTest::newRow("wa server error") << false << 500 << false;
    QTest::newRow("ig already gone") << true << 404 << true;
    QTest::newRow("ig forbidden") << true << 403 << false;
}

void TstInboxProvider::commitDeleteResults() {
    QFETCH(bool, instagram);
    QFETCH(int, status);
    QFETCH(bool, deleted);
    // The expected paths hold the id and the phone as given, space and plus sign included.
    // Instagram chats are deleted by conversationId and WhatsApp chats by phone.
    const QString path = instagram ? QStringLiteral("/api/demo-instance/ig/conversations/c 1")
                                   : QStringLiteral("/api/demo-instance/conversations/+96170");
    _server->on("DELETE", path, FakeAnswer::json(QJsonObject{{"message", "x"}}, status));
    const auto c = *Conversation::fromJson(
        instagram ? QJsonObject{{"channel", "instagram"}, {"conversationId", "c 1"}}
                  : QJsonObject{{"customerPhone", "+96170"}});
    // commitDelete sends exactly one DELETE and returns whether the chat counts as deleted.
    QCOMPARE(QCoro::waitFor(_store->commitDelete(c)), deleted);
    QCOMPARE(_server->requests().size(), 1);
    QCOMPARE(_server->last().method, QByteArray("DELETE"));
    QCOMPARE(_server->last().path, path);
}

void TstInboxProvider::disposeSilencesNotifications() {
    load({conv("96170000001")}, 1);
    // After dispose, events still update the rows, but no changed signal reaches listeners any
    // more.
    _store->dispose();
    QSignalSpy changed(_store, &InboxProvider::changed);
    _store->applyInboundEvent(QJsonObject{{"from", "96170000001"}, {"body", "x"}});
    QCOMPARE(_store->conversations().first().lastMessage, QStringLiteral("x"));
    QCOMPARE(changed.size(), 0);
}

// No GUI is needed; the core event loop is enough to run the fake service, the timers and the
// coroutines.
QTEST_GUILESS_MAIN(TstInboxProvider)
#include "tst_inbox_provider.moc"
