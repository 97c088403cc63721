// The inbox screen's logic against a scripted service and a fake UI host: search, the row
// helpers, the All / Unread switch, paging, opening and deleting with undo.

#include "fixtures/inbox_fixtures.h"
#include "model/conversation_display.h"
#include "pages/v2/inbox/inbox_state.h"
#include "provider/inbox_provider.h"
#include "routes/conversation_route.h"

#include <QAbstractItemModelTester>
#include <QCoroTask>
#include <QJsonArray>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>

namespace {

using inboxtest::kListPath;
// A reference alias, so every scripted GET answer below is keyed on the same path constant the
// fixtures export.
const QString &kList = kListPath;

// The phone, name and last message are inserted after `extra` is copied in, so they overwrite any
// same-named keys in it. `extra` only adds fields such as channel, mode or Instagram ids.
QJsonObject row(const QString &phone, const QString &name, const QString &last,
                QJsonObject extra = {}) {
    extra.insert(QStringLiteral("customerPhone"), phone);
    extra.insert(QStringLiteral("customerName"), name);
    extra.insert(QStringLiteral("lastMessage"), last);
    return extra;
}

// The order of these rows matters to the tests below. Index 1 is the auto-mode WhatsApp row, index
// 2 is the Instagram row (empty phone and name, conversation id "ig-1"), and index 3 carries
// Arabic text. Loading this set without a total gives a store of four with no further page.
QJsonArray demoRows() {
    return {row("+96170111222", "Rana Haddad", "Is the blue dress in stock?"),
            row("96171333444", "Omar", "Thanks!", {{"mode", "auto"}}),
            row("", "", "Hi from Instagram",
                {{"channel", "instagram"},
                 {"conversationId", "ig-1"},
                 {"participantHandle", "Lea.Boutique"},
                 {"displayName", "Léa"}}),
            row("4915112345678", "سارة", "مرحبا، هل المتجر مفتوح؟")};
}

// Maps rows to displayName, so expectations read as the screen shows them; the Instagram row shows
// its displayName, not the empty customerName.
QStringList names(const QList<Conversation> &list) {
    QStringList out;
    for (const Conversation &c : list)
        out << c.displayName();
    return out;
}

// Dereferences the result of fromJson without a check, so every object passed here must parse.
Conversation record(const QJsonObject &json) {
    return *Conversation::fromJson(json);
}

} // namespace

// init and cleanup wrap each test slot, so every test starts with a fresh fixture and a freshly
// opened InboxState.
class TstInboxState final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void search_data();
    void search();
    void relativeTime_data();
    void relativeTime();
    void rowHelpers();
    void modeBadge_data();
    void modeBadge();
    void pausedBadgeFollowsStoreAi();
    void segmentsAndPullRefresh();
    void pagingNearTheEnd();
    void openWithAndWithoutCallback();
    void undoSendsNoRequest();
    void expirySendsOneRequest();
    void failedDeleteRestores();
    void listModelPassesRowChangesThrough();
    void listModelWhileSearching();

private:
    // QVERIFY inside a helper only returns from the helper; a failed load is recorded, but the
    // calling test runs on.
    void load(const QJsonArray &rows, int total = -1);

    // The server, store and UI pointers are taken from the fixture and are never deleted here;
    // only _fx and _state are freed in cleanup.
    inboxtest::InboxFixture *_fx = nullptr;
    FakeService *_server = nullptr;
    InboxProvider *_store = nullptr;
    InboxState *_state = nullptr;
    ScopedFakeUi *_ui = nullptr;
};

void TstInboxState::initTestCase() {
    // Runs once, before the first init, so the session is set for every test.
    inboxtest::setSession();
}

void TstInboxState::init() {
    _fx = new inboxtest::InboxFixture;
    _server = _fx->server;
    _ui = _fx->ui;
    _store = _fx->store;
    // The state is parented to the test object, but cleanup deletes it explicitly so it does not
    // outlive the fixture.
    _state = new InboxState(_store, this);
    _state->open();
}

void TstInboxState::cleanup() {
    // The state goes first because it was built on _store, which comes from the fixture deleted on
    // the next line.
    delete _state;
    delete _fx;
}

void TstInboxState::load(const QJsonArray &rows, int total) {
    QVERIFY(_fx->load(rows, total));
}

// Search trims the text, ignores case and matches name, phone, Instagram handle and last message.
// With "961", both the first phone "+96170111222" and the second "96171333444" contain the digits.
// "+961" keeps the plus, so only the first matches; the fourth phone has no "961" run at all.
void TstInboxState::search_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    const QStringList all{"Rana Haddad", "Omar", "Léa", "سارة"};
    QTest::newRow("empty shows all in store order") << "" << all;
    QTest::newRow("spaces only shows all") << "   " << all;
    QTest::newRow("trailing spaces trimmed") << "rana  " << QStringList{"Rana Haddad"};
    QTest::newRow("capitals match lower-case") << "OMAR" << QStringList{"Omar"};
    QTest::newRow("phone with plus matches only stored plus")
        << "+961" << QStringList{"Rana Haddad"};
    QTest::newRow("phone digits match both") << "961" << QStringList{"Rana Haddad", "Omar"};
    QTest::newRow("handle lower-cased") << "lea.bout" << QStringList{"Léa"};
    QTest::newRow("last message") << "blue DRESS" << QStringList{"Rana Haddad"};
    QTest::newRow("arabic text") << "المتجر" << QStringList{"سارة"};
    QTest::newRow("nothing matches") << "zzz" << QStringList{};
}

void TstInboxState::search() {
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    load(demoRows());
    _state->setSearchText(text);
    QCOMPARE(names(_state->searched()), expected);
    // showsEmpty must follow the filtered list: it is true exactly when no row matches.
    QCOMPARE(_state->showsEmpty(), expected.isEmpty());
}

// Each bucket floors its unit. 3599 s gives "59m", 3660 s gives "1h" and 86340 s gives "23h". From
// seven days on, the text switches to a US English "MMM d" date.
void TstInboxState::relativeTime_data() {
    QTest::addColumn<qint64>("secondsAgo");
    QTest::addColumn<QString>("expected");

    const qint64 min = 60;
    const qint64 hour = 60 * min;
    const qint64 day = 24 * hour;
    const QDateTime weekAgo = QDateTime::currentDateTime().addSecs(-7 * day);
    const QString date = QLocale(QLocale::English, QLocale::UnitedStates)
                             .toString(weekAgo.date(), QStringLiteral("MMM d"));

    QTest::newRow("59 s") << 59LL << "now";
    // A stamp an hour ahead of now clamps to "now" rather than showing a negative age.
    QTest::newRow("in the future") << -3600LL << "now";
    QTest::newRow("60 s") << min << "1m";
    QTest::newRow("59 min 59 s") << hour - 1 << "59m";
    QTest::newRow("61 min") << hour + min << "1h";
    QTest::newRow("23 h 59 min") << day - min << "23h";
    QTest::newRow("6 d 23 h") << 6 * day + 23 * hour << "6d";
    QTest::newRow("7 d") << 7 * day << date;
}

void TstInboxState::relativeTime() {
    QFETCH(qint64, secondsAgo);
    QFETCH(QString, expected);
    // now is taken once and passed in, so the age being formatted is exactly secondsAgo and does
    // not drift by the time the call runs.
    const QDateTime now = QDateTime::currentDateTime();
    // Written in UTC as the service does; the screen converts to local time.
    const QString stamp = now.toUTC().addSecs(-secondsAgo).toString(Qt::ISODateWithMs);
    QCOMPARE(conversation::relativeTime(stamp, now), expected);
}

void TstInboxState::rowHelpers() {
    // Times that do not parse, or are missing, show nothing.
    const QDateTime now = QDateTime::currentDateTime();
    QCOMPARE(conversation::relativeTime(std::nullopt, now), QString());
    QCOMPARE(conversation::relativeTime(QString(), now), QString());
    QCOMPARE(conversation::relativeTime(QStringLiteral("yesterday"), now), QString());
    // The same instant written with a +03:00 offset still reads as 5 minutes old, so the offset is
    // honoured when parsing.
    QCOMPARE(conversation::relativeTime(
                 now.addSecs(-300).toOffsetFromUtc(3 * 3600).toString(Qt::ISODate), now),
             QStringLiteral("5m"));

    // A row with no channel is keyed as WhatsApp. The phone goes in verbatim, space included,
    // while an Instagram key uses its conversationId, which is empty when missing.
    const auto wa = record({{"customerPhone", "+961 70"}});
    const auto ig = record({{"channel", "instagram"}, {"conversationId", "c-7"}});
    QCOMPARE(conversation::keyOf(wa), QStringLiteral("wa:+961 70"));
    QCOMPARE(conversation::keyOf(ig), QStringLiteral("ig:c-7"));
    QCOMPARE(conversation::keyOf(record({{"channel", "instagram"}})), QStringLiteral("ig:"));

    // Seeds: the code-unit sum modulo 5 picks gold, green, slate, amber, red.
    QCOMPARE(conversation::avatarColor(QString()), QColor::fromRgba(0xFFD2A23C));
    // Trace: "a" is 97, and 97 mod 5 = 2 gives slate. "ab" sums to 195, mod 5 = 0, giving gold,
    // the same as "d" at 100. 98 mod 5 = 3 gives amber, 99 mod 5 = 4 gives red and 101 mod 5 = 1
    // gives green.
    QCOMPARE(conversation::avatarColor(QStringLiteral("a")), QColor::fromRgba(0xFF4A6E8A));  // 97
    QCOMPARE(conversation::avatarColor(QStringLiteral("ab")), QColor::fromRgba(0xFFD2A23C)); // 195
    QCOMPARE(conversation::avatarColor(QStringLiteral("b")), QColor::fromRgba(0xFFB07A1E));  // 98
    QCOMPARE(conversation::avatarColor(QStringLiteral("c")), QColor::fromRgba(0xFFC2415E));  // 99
    QCOMPARE(conversation::avatarColor(QStringLiteral("d")), QColor::fromRgba(0xFFD2A23C));  // 100
    QCOMPARE(conversation::avatarColor(QStringLiteral("e")), QColor::fromRgba(0xFF1F7A52));  // 101
    // The seed is the conversationId for Instagram and the phone for WhatsApp, the same value that
    // follows the prefix in keyOf.
    QCOMPARE(conversation::avatarSeed(ig), QStringLiteral("c-7"));
    QCOMPARE(conversation::avatarSeed(wa), QStringLiteral("+961 70"));

    // The line under the name: Instagram only, and only when it adds something.
    QVERIFY(!conversation::showsSecondLine(wa));
    // The second line appears when there is a displayName and a handle to show under it. Without a
    // displayName the name itself is built from the handle, and without a handle there is nothing
    // to add.
    QVERIFY(conversation::showsSecondLine(
        record({{"channel", "instagram"}, {"displayName", "Léa"}, {"participantHandle", "lea"}})));
    QVERIFY(!conversation::showsSecondLine(
        record({{"channel", "instagram"}, {"participantHandle", "lea"}}))); // name is "@lea"
    QVERIFY(
        !conversation::showsSecondLine(record({{"channel", "instagram"}, {"displayName", "L"}})));

    // A missing last message shows an em dash. "auto_sent" adds the sparkle prefix, even to the
    // dash, but any pendingSuggestion, even an empty object, drops the prefix.
    QCOMPARE(conversation::lastLineText(record({})), QStringLiteral("—"));
    QCOMPARE(conversation::lastLineText(
                 record({{"lastMessage", "Done"}, {"lastAiAction", "auto_sent"}})),
             QStringLiteral("✨ Done"));
    QCOMPARE(conversation::lastLineText(record({{"lastMessage", "Done"},
                                                {"lastAiAction", "auto_sent"},
                                                {"pendingSuggestion", QJsonObject{}}})),
             QStringLiteral("Done"));
    QCOMPARE(conversation::lastLineText(record({{"lastAiAction", "auto_sent"}})),
             QStringLiteral("✨ —"));
}

// autoOn sets both autoReplyEnabled and autoReplyAvailable. Only the auto mode reads them: on
// gives "AUTO", off gives "AUTO · PAUSED". An unknown mode is upper-cased and takes the suggest
// colour.
void TstInboxState::modeBadge_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("autoOn");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("color");

    QTest::newRow("suggest") << "suggest" << false << "SUGGEST" << QColor::fromRgba(0xFFD2A23C);
    QTest::newRow("auto effective") << "auto" << true << "AUTO" << QColor::fromRgba(0xFF1F7A52);
    QTest::newRow("auto paused") << "auto" << false << "AUTO · PAUSED"
                                 << QColor::fromRgba(0xFFB07A1E);
    QTest::newRow("human") << "human" << true << "HUMAN" << QColor::fromRgba(0xFFB07A1E);
    QTest::newRow("off") << "off" << true << "OFF" << QColor::fromRgba(0xFF8A7E68);
    QTest::newRow("unknown capitalised")
        << "triage" << true << "TRIAGE" << QColor::fromRgba(0xFFD2A23C);
}

void TstInboxState::modeBadge() {
    QFETCH(QString, mode);
    QFETCH(bool, autoOn);
    QFETCH(QString, text);
    QFETCH(QColor, color);
    // enabled stays true in every row here, so a pause comes only from the auto-reply flags.
    const InstanceAiState ai{
        .enabled = true, .autoReplyEnabled = autoOn, .autoReplyAvailable = autoOn};
    const auto badge = conversation::modeBadge(mode, ai);
    QCOMPARE(badge.text, text);
    QCOMPARE(badge.color, color);
}

void TstInboxState::pausedBadgeFollowsStoreAi() {
    // The list answer carries an "ai" block, so the store's instance AI state comes from this
    // refresh.
    _server->enqueue("GET", kList,
                     FakeAnswer::json(QJsonObject{
                         {"data", QJsonArray{row("961", "Omar", "hi", {{"mode", "auto"}})}},
                         {"total", 1},
                         {"ai", QJsonObject{{"enabled", true},
                                            {"autoReplyEnabled", true},
                                            {"autoReplyAvailable", true}}}}));
    QSignalSpy storeChanged(_store, &InboxProvider::changed);
    QCoro::waitFor(_store->refresh());
    // Polls, because the picture batch signals after the refresh coroutine has returned.
    QTRY_VERIFY(storeChanged.size() >= 3); // the refresh, then its picture batch
    InboxListModel model(_state);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const auto badgeNow = [this] {
        return conversation::modeBadge(_store->conversations().first().mode, _store->ai()).text;
    };
    QCOMPARE(badgeNow(), QStringLiteral("AUTO"));
    QVERIFY(!_state->showsAiBanner());
    // Clears the log so the request count at the end covers only the local AI change.
    _server->clearRequests();

    QSignalSpy rowsChanged(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // Only enabled turns false while both auto-reply flags stay true, which shows that switching
    // store AI off alone pauses an auto row.
    _store->setInstanceAiLocally(
        {.enabled = false, .autoReplyEnabled = true, .autoReplyAvailable = true});
    QCOMPARE(badgeNow(), QStringLiteral("AUTO · PAUSED"));
    QVERIFY(_state->showsAiBanner());
    // The rows are told to repaint; nothing is reloaded.
    QCOMPARE(rowsChanged.size(), 1);
    // Argument 2 of dataChanged is the role list; the repaint must name AiStateRole.
    QVERIFY(rowsChanged.first().at(2).value<QList<int>>().contains(InboxProvider::AiStateRole));
    QCOMPARE(reset.size(), 0);
    QCOMPARE(_server->requests().size(), 0);
}

void TstInboxState::segmentsAndPullRefresh() {
    _server->on("GET", kList, FakeAnswer::json(QJsonObject{{"data", QJsonArray{}}}));
    // Segment 1 is the Unread filter. Pull-to-refresh keeps the current filter, and going back to
    // segment 0 sends "all" starting again from page 1.
    _state->selectSegment(1);
    QVERIFY(_server->waitForRequests(1));
    QCOMPARE(_state->segment(), 1);
    QCOMPARE(_server->last().queryValue("filter"), QStringLiteral("unread"));
    _state->pullToRefresh();
    QVERIFY(_server->waitForRequests(2));
    QCOMPARE(_server->last().queryValue("filter"), QStringLiteral("unread"));
    _state->selectSegment(0);
    QVERIFY(_server->waitForRequests(3));
    QCOMPARE(_server->last().queryValue("filter"), QStringLiteral("all"));
    QCOMPARE(_server->last().queryValue("page"), QStringLiteral("1"));
}

void TstInboxState::pagingNearTheEnd() {
    // Four rows loaded out of a total of 40 leave more pages to fetch.
    load(demoRows(), 40);
    _server->on("GET", kList, FakeAnswer::json(QJsonObject{{"data", QJsonArray{}}}));
    // With content height 1000, offset 679 leaves 321 to the end and does not page. Offset 680
    // leaves 320 and does, and loadingMore turns true before the request is answered.
    _state->onScrolled(1000 - 321, 1000);
    QVERIFY(!_store->loadingMore());
    _state->onScrolled(1000 - 320, 1000);
    QVERIFY(_store->loadingMore());
    QVERIFY(_server->waitForRequests(1));
    QCOMPARE(_server->last().queryValue("page"), QStringLiteral("2"));
}

// Without a callback, _open pushes the conversation route with arguments built from the row. With
// a callback set, the row is handed to it instead and nothing is pushed.
void TstInboxState::openWithAndWithoutCallback() {
    const auto ig = record({{"channel", "instagram"},
                            {"conversationId", "c-1"},
                            {"participantId", "p-1"},
                            {"participantHandle", "lea"},
                            {"avatarRef", "ref-1"},
                            {"mode", "human"},
                            {"customerName", "ignored for instagram"},
                            {"displayName", "Léa"}});
    const auto wa = record({{"customerPhone", "+96170"}});

    _state->_open(wa);
    QCOMPARE(_ui->nav.top(), QString::fromLatin1(ConversationInputs::kRoute));
    QVariantMap args = _ui->nav.stack.last().args;
    QCOMPARE(args.value("customerPhone").toString(), QStringLiteral("+96170"));
    // A WhatsApp row with no customerName sends no name, the channel defaults to "whatsapp" and
    // the mode to "suggest".
    QVERIFY(!args.contains("name")); // no customer name: the screen shows the number
    QCOMPARE(args.value("channel").toString(), QStringLiteral("whatsapp"));
    QCOMPARE(args.value("mode").toString(), QStringLiteral("suggest"));
    QCOMPARE(args.value("embedded").toBool(), false);

    _state->_open(ig);
    args = _ui->nav.stack.last().args;
    // For Instagram the name comes from displayName; customerName is passed over.
    QCOMPARE(args.value("name").toString(), QStringLiteral("Léa"));
    QCOMPARE(args.value("conversationId").toString(), QStringLiteral("c-1"));
    QCOMPARE(args.value("participantId").toString(), QStringLiteral("p-1"));
    QCOMPARE(args.value("participantHandle").toString(), QStringLiteral("lea"));
    QCOMPARE(args.value("avatarRef").toString(), QStringLiteral("ref-1"));
    QCOMPARE(args.value("mode").toString(), QStringLiteral("human"));

    QList<Conversation> opened;
    _state->setOnOpen([&opened](const Conversation &c) { opened << c; });
    _state->_open(ig);
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened.first().conversationId, std::optional<QString>("c-1"));
    // Still two entries: the callback call added no third route.
    QCOMPARE(_ui->nav.stack.size(), 2);
}

void TstInboxState::undoSendsNoRequest() {
    load(demoRows());
    QList<Conversation> deleted;
    _state->setOnDeleted([&deleted](const Conversation &c) { deleted << c; });
    const Conversation omar = _store->conversations().at(1);

    // The delete is optimistic. The row and the total drop at once, and onDeleted fires before
    // anything is committed. The coroutine then waits on the 5-second undo notice.
    auto flow = _state->_handleDelete(omar);
    QCOMPARE(_store->conversations().size(), 3);
    QCOMPARE(_store->total(), 3);
    QCOMPARE(deleted.size(), 1);
    QCOMPARE(_ui->host.notices.size(), 1);
    const ui::Notice shown = _ui->host.notices.first().notice;
    QCOMPARE(shown.text, QStringLiteral("Chat deleted"));
    QCOMPARE(shown.actionLabel, QStringLiteral("Undo"));
    QCOMPARE(shown.durationMs, 5000);

    // Closing via the action restores the row at its old index 1 and the total to 4 without any
    // request.
    _ui->host.closeNotice(ui::NoticeClose::Action);
    QCoro::waitFor(std::move(flow));
    QCOMPARE(_store->conversations().at(1).customerPhone, QStringLiteral("96171333444"));
    QCOMPARE(_store->total(), 4);
    QCOMPARE(_server->requests().size(), 0);
}

void TstInboxState::expirySendsOneRequest() {
    load(demoRows());
    // The Instagram row is deleted by its conversation id under the "ig" path.
    _server->on("DELETE", QStringLiteral("/api/demo-instance/ig/conversations/ig-1"),
                FakeAnswer::json(QJsonObject{{"message", "gone"}}, 404));
    const Conversation ig = _store->conversations().at(2);
    auto flow = _state->_handleDelete(ig);
    // No request goes out while the undo notice is open; the DELETE is sent only when it times
    // out.
    QCOMPARE(_server->requests().size(), 0);
    _ui->host.closeNotice(ui::NoticeClose::Timeout);
    QCoro::waitFor(std::move(flow));
    QCOMPARE(_server->requests().size(), 1);
    QCOMPARE(_server->last().method, QByteArray("DELETE"));
    // A 404 counts as deleted: the row stays away and no failure is shown.
    QCOMPARE(_store->conversations().size(), 3);
    QCOMPARE(_ui->host.notices.size(), 1);

    // Deleting a row that is no longer loaded does nothing at all.
    auto again = _state->_handleDelete(ig);
    QCoro::waitFor(std::move(again));
    QCOMPARE(_ui->host.notices.size(), 1);
}

void TstInboxState::failedDeleteRestores() {
    load(demoRows());
    // A 500 on the first row's delete triggers the restore path.
    _server->on("DELETE", QStringLiteral("/api/demo-instance/conversations/+96170111222"),
                FakeAnswer::json(QJsonObject{{"message", "boom"}}, 500));
    const Conversation rana = _store->conversations().first();
    auto flow = _state->_handleDelete(rana);
    // A second delete replaces the notice, which commits the first one.
    const Conversation omar = _store->conversations().first();
    auto second = _state->_handleDelete(omar);
    QVERIFY(_server->waitForRequests(1));
    QCOMPARE(_server->requests().first().path,
             QStringLiteral("/api/demo-instance/conversations/+96170111222"));
    // The failure puts the row back at index 0 and adds a 4-second error notice. Notices now read:
    // first undo (closed), second undo (open), failure.
    QCoro::waitFor(std::move(flow));
    QCOMPARE(_store->conversations().first().customerPhone, QStringLiteral("+96170111222"));
    QCOMPARE(_ui->host.lastNoticeText(), QStringLiteral("Couldn’t delete chat — restored"));
    QCOMPARE(_ui->host.notices.last().notice.tone, ui::Tone::Error);
    QCOMPARE(_ui->host.notices.last().notice.durationMs, 4000);
    // The failure notice shows beside the second undo notice, which keeps its whole window:
    // the second delete is sent only once that closes.
    QCOMPARE(_ui->host.notices.at(1).notice.text, QStringLiteral("Chat deleted"));
    QVERIFY(_ui->host.notices.at(1).open);
    QCOMPARE(_server->requests().size(), 1);
    // Each closeNotice call closes one open notice; the comments name which one, and the second
    // DELETE is sent only after its timeout.
    _ui->host.closeNotice(ui::NoticeClose::Dismissed); // the failure notice
    _ui->host.closeNotice(ui::NoticeClose::Timeout);   // the second undo
    QCoro::waitFor(std::move(second));
    QCOMPARE(_server->requests().size(), 2);
}

void TstInboxState::listModelPassesRowChangesThrough() {
    // A total of 10 with 4 loaded makes the model add a More row after the conversations, then a
    // Padding row.
    load(demoRows(), 10);
    InboxListModel model(_state);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Four conversations, the "more" row (4 of 10 loaded) and the padding row.
    QCOMPARE(model.rowCount(), 6);
    QCOMPARE(model.kindOf(4), InboxListModel::Kind::More);
    QCOMPARE(model.kindOf(5), InboxListModel::Kind::Padding);

    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // An inbound message for the fourth row moves it to the top. The model emits one move and one
    // change at row 0, never a reset.
    _store->applyInboundEvent(QJsonObject{{"from", "4915112345678"}, {"body", "?"}});
    QCOMPARE(moved.size(), 1);
    QCOMPARE(reset.size(), 0);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.first().at(0).toModelIndex().row(), 0);
    QCOMPARE(model.data(model.index(0), Qt::DisplayRole).toString(), QStringLiteral("سارة"));

    // After that move, the second demo row sits at index 2 (it was at 1), so the suggestion change
    // is reported there.
    _store->applySuggestionEvent(QJsonObject{{"customerPhone", "96171333444"}, {"text", "d"}});
    QCOMPARE(changed.size(), 2);
    QCOMPARE(changed.last().at(0).toModelIndex().row(), 2);
    QCOMPARE(reset.size(), 0);
}

void TstInboxState::listModelWhileSearching() {
    load(demoRows());
    InboxListModel model(_state);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The text is trimmed to "961", which matches the first two rows. Filtered row 1 maps back to
    // store row 1.
    _state->setSearchText(QStringLiteral("  961 "));
    QCOMPARE(model.conversationCount(), 2);
    QCOMPARE(model.sourceRow(1), 1);

    // A row changing so that it now matches joins the list.
    _store->applyInboundEvent(QJsonObject{{"from", "4915112345678"}, {"body", "call 961"}});
    QCOMPARE(model.conversationCount(), 3);
    QCOMPARE(model.data(model.index(0), Qt::DisplayRole).toString(), QStringLiteral("سارة"));
    QVERIFY(model.data(model.index(0), Qt::AccessibleTextRole).toString().contains("1 unread"));

    _state->setSearchText(QString());
    QCOMPARE(model.conversationCount(), 4);
    // With no total given, there is no More row: four conversations plus the padding row.
    QCOMPARE(model.rowCount(), 5);
}

// QTEST_MAIN creates the application and runs the private slots in declaration order, with init
// and cleanup around each.
QTEST_MAIN(TstInboxState)
#include "tst_inbox_state.moc"
