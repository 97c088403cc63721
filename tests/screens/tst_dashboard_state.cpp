// The device link screen's logic against a scripted service: QR requests, link status events,
// the operators' notice and the forwarding of live inbox events.

#include "api/api_service.h"
#include "api/app_config.h"
#include "api/socket_service.h"
#include "fake_service.h"
#include "fake_ui_host.h"
#include "pages/dashboard_state.h"
#include "provider/inbox_provider.h"

#include <QBuffer>
#include <QImage>
#include <QtTest>

namespace {

// The paths carry the instance id "inst-1" that init puts in the session. countPath compares the
// path alone, and the token travels separately as a query value (see queryValue below), so a query
// string never affects these matches.
const QString kQrPath = QStringLiteral("/api/inst-1/instance/qrCode");
const QString kNoticePath = QStringLiteral("/api/admin-message");
const QString kConversationsPath = QStringLiteral("/api/inst-1/conversations");

// Builds a small, real PNG in memory: a 21 by 21 white picture with a black pixel at every second
// place on the diagonal (i = 0, 2, … 20, so 11 dots). It decodes with QImage::fromData, and every
// call gives the same bytes, so tests can compare decoded output with it exactly.
QByteArray pngBytes() {
    QImage image(21, 21, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int i = 0; i < 21; i += 2)
        image.setPixel(i, i, qRgb(0, 0, 0));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The buffer writes into bytes, so once save returns, bytes already holds the encoded file,
    // even though the buffer is still open.
    image.save(&buffer, "PNG");
    return bytes;
}

// Counts recorded requests whose path equals the given one, whatever their method or query. Tests
// use it to prove how many times the screen asked for a resource, including that nothing was
// retried.
int countPath(const FakeService &s, const QString &path) {
    int n = 0;
    for (const auto &r : s.requests())
        n += r.path == path ? 1 : 0;
    return n;
}

// Requests to the REST interface (the realtime connection's handshake is not one).
QList<FakeRequest> apiRequests(const FakeService &s) {
    // Keeps the recorded order, so first() in the tests is the earliest REST call the screen made.
    QList<FakeRequest> out;
    for (const auto &r : s.requests()) {
        if (r.path.startsWith(QStringLiteral("/api/")))
            out << r;
    }
    return out;
}

} // namespace

// init gives each test a fresh scripted service, session and inbox store. cleanup resets the
// process-wide socket singleton and the live-off delay, so no handler, socket or timing leaks into
// the next test.
class TestDashboardState : public QObject {
    Q_OBJECT
    FakeService *_service = nullptr;
    InboxProvider *_store = nullptr;

private Q_SLOTS:
    void init() {
        // SocketService is one shared instance for the whole run, so handlers and a socket left by
        // an earlier test are cleared before anything else.
        SocketService::instance().resetForTests();
        testsession::installStores();
        // Sets the instance id and token. The id appears in every path constant above, and
        // alreadyLinkedAtStart checks the token as the QR request's "token" query value.
        testsession::set(QStringLiteral("inst-1"), QStringLiteral("tok-1"));
        _service = new FakeService(this);
        // Points the application at the scripted service before any screen or store is built, so
        // every request below lands there.
        AppConfig::setServiceUrl(_service->url());
        _store = new InboxProvider(this);
    }

    void cleanup() {
        // The delay is set through a static call, so it outlives a single test; the live-off test
        // raises it to 50 ms and it goes back to zero here.
        DashboardState::setLiveOffDelay(std::chrono::milliseconds(0));
        SocketService::instance().resetForTests();
        delete _store;
        delete _service;
    }

    // Each row pairs an address with whether decodeQrImage must accept it. The data-URL prefix is
    // optional and its image type is not checked (a jpeg label on PNG bytes still decodes). Text
    // that is not Base64, an empty payload after the prefix, an empty string and an oversized
    // payload are all refused.
    void qrAddressDecodesWithOrWithoutPrefix_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("decodes");
        const QString b64 = QString::fromLatin1(pngBytes().toBase64());
        QTest::newRow("png data address") << QStringLiteral("data:image/png;base64,") + b64 << true;
        QTest::newRow("bare base64") << b64 << true;
        QTest::newRow("other image type")
            << QStringLiteral("data:image/jpeg;base64,") + b64 << true;
        QTest::newRow("not base64") << QStringLiteral("data:image/png;base64,***") << false;
        QTest::newRow("prefix only") << QStringLiteral("data:image/png;base64,") << false;
        QTest::newRow("empty") << QString() << false;
        // Valid Base64 of a picture padded past any real code's size is refused undecoded.
        const QByteArray padded = pngBytes() + QByteArray(48 * 1024, '\0');
        QTest::newRow("longer than any QR code")
            << QStringLiteral("data:image/png;base64,") + QString::fromLatin1(padded.toBase64())
            << false;
    }

    void qrAddressDecodesWithOrWithoutPrefix() {
        QFETCH(QString, address);
        QFETCH(bool, decodes);
        // decodeQrImage is static and returns an optional byte array; only its presence is
        // compared with the expected flag.
        const auto bytes = DashboardState::decodeQrImage(address);
        QCOMPARE(bytes.has_value(), decodes);
        if (decodes) {
            // A successful decode must give back exactly the original PNG bytes, whichever prefix
            // was used, and those bytes must load as an image.
            QCOMPARE(*bytes, pngBytes());
            QVERIFY(!QImage::fromData(*bytes).isNull());
        }
    }

    // The "Session already logged in" message sends the screen straight to Linked, with no QR
    // address. Opening also hands the session's instance id to the socket service and opens its
    // socket.
    void alreadyLinkedAtStartGoesHomeWithoutAQrCode() {
        _service->on("GET", kQrPath,
                     FakeAnswer::json(QJsonObject{{"message", "Session already logged in"}}));
        _service->on("GET", kNoticePath, FakeAnswer::json(QJsonObject{{"data", ""}}));
        DashboardState state(_store);
        // Construction alone leaves the screen in Standby; open() starts the work.
        QCOMPARE(state.view(), DashboardState::View::Standby);
        state.open();
        // QTRY_COMPARE runs the event loop until the asynchronous QR answer has moved the view, or
        // until QtTest's default timeout runs out.
        QTRY_COMPARE(state.view(), DashboardState::View::Linked);
        QVERIFY(state.qrCodeUrl().isEmpty());
        QCOMPARE(SocketService::instance().instanceId().value_or(QString()),
                 QStringLiteral("inst-1"));
        QVERIFY(SocketService::instance().hasSocket());
        // The QR request is the screen's first REST call, and it carries the session token as its
        // "token" query value.
        QCOMPARE(apiRequests(*_service).first().path, kQrPath);
        QCOMPARE(apiRequests(*_service).first().queryValue("token"), QStringLiteral("tok-1"));
        // All five slots are filled.
        auto &s = SocketService::instance();
        // aClosedScreenIgnoresItsSlots checks that these slots are emptied again when the screen
        // is destroyed.
        QVERIFY(s.onQrCode && s.onAuthStatus && s.onMessage && s.onAiSuggestionReady &&
                s.onAiAutoSent);
    }

    // A JSON answer with a text qrCode and a qrCodeUrl moves the screen to Linking and exposes the
    // URL exactly as sent, while linked() stays false.
    void qrAnswerShowsTheLinkingPanel() {
        const QString url =
            QStringLiteral("data:image/png;base64,") + QString::fromLatin1(pngBytes().toBase64());
        _service->on("GET", kQrPath,
                     FakeAnswer::json(
                         QJsonObject{{"qrCode", "2@abc"}, {"qrCodeUrl", url}, {"message", "QR"}}));
        DashboardState state(_store);
        state.open();
        QTRY_COMPARE(state.view(), DashboardState::View::Linking);
        QCOMPARE(state.qrCodeUrl(), url);
        QVERIFY(!state.linked());
    }

    // Every row is an answer the screen must not act on: two error statuses, a body that is not
    // JSON, a qrCode that is a number, and a message other than the already-logged-in one.
    void failedOrOddQrAnswersKeepTheStandbyText_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("server error") << 500 << QByteArray(R"({"message":"boom"})");
        QTest::newRow("unauthorised")
            << 401 << QByteArray(R"({"message":"Invalid instance ID or token"})");
        QTest::newRow("html") << 200 << QByteArray("<html></html>");
        QTest::newRow("code not a text") << 200 << QByteArray(R"({"qrCode":42,"qrCodeUrl":"x"})");
        QTest::newRow("another message") << 200 << QByteArray(R"({"message":"Instance starting"})");
    }

    void failedOrOddQrAnswersKeepTheStandbyText() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        _service->on("GET", kQrPath, FakeAnswer::raw(body, status));
        DashboardState state(_store);
        // The spy proves these answers emit not even a changed signal, not merely that the view
        // ends where it began.
        QSignalSpy changed(&state, &DashboardState::changed);
        ClientAnswers answers;
        state.open();
        // Waiting until the QR answer has reached the client, not just until the request was
        // recorded, means the checks below run after the screen could have reacted.
        QTRY_COMPARE(answers.count(kQrPath), 1);
        QCOMPARE(countPath(*_service, kQrPath), 1);
        QCOMPARE(state.view(), DashboardState::View::Standby);
        QCOMPARE(changed.count(), 0);
        // No retry on a timer: new codes come as events.
        QCOMPARE(countPath(*_service, kQrPath), 1);
    }

    // One screen is driven through the whole link lifecycle by calling the socket's installed
    // handlers directly. The checks right after each call need no waiting, which shows the
    // handlers act synchronously.
    void linkStatusEventsDriveTheViews() {
        _service->on("GET", kQrPath,
                     FakeAnswer::json(QJsonObject{{"qrCode", "1"}, {"qrCodeUrl", "a"}}));
        _service->on("GET", kNoticePath, FakeAnswer::json(QJsonObject{{"data", ""}}));
        DashboardState state(_store);
        state.open();
        QTRY_COMPARE(state.view(), DashboardState::View::Linking);
        auto &socket = SocketService::instance();

        // Odd payloads change nothing.
        socket.onAuthStatus(QJsonValue(QJsonObject{{"status", "ready"}}));
        // A numeric qrCode and a payload that is not an object are both rejected, matching the
        // type check on the REST answer.
        socket.onQrCode(QJsonValue(QJsonObject{{"qrCode", 7}, {"qrCodeUrl", "b"}}));
        socket.onQrCode(QJsonValue(QStringLiteral("text")));
        QCOMPARE(state.qrCodeUrl(), QStringLiteral("a"));
        QCOMPARE(state.view(), DashboardState::View::Linking);

        // A well-formed code event replaces the shown address at once and keeps the view in
        // Linking.
        socket.onQrCode(QJsonValue(QJsonObject{{"qrCode", "2"}, {"qrCodeUrl", "b"}}));
        QCOMPARE(state.qrCodeUrl(), QStringLiteral("b"));

        socket.onAuthStatus(QJsonValue(QStringLiteral("ready")));
        QCOMPARE(state.view(), DashboardState::View::Linked);

        // A late QR answer may change the address but never unlinks.
        _service->on("GET", kQrPath,
                     FakeAnswer::json(QJsonObject{{"qrCode", "3"}, {"qrCodeUrl", "c"}}));
        // Calls the screen's own QR request and blocks in QCoro::waitFor, which runs the event
        // loop until the coroutine finishes, so the answer has been applied before the next
        // checks.
        QCoro::waitFor(state._requestQr());
        QCOMPARE(state.qrCodeUrl(), QStringLiteral("c"));
        QCOMPARE(state.view(), DashboardState::View::Linked);

        // "disconnect" while working: the linking side at once, and a fresh QR request.
        const int before = countPath(*_service, kQrPath);
        socket.onAuthStatus(QJsonValue(QStringLiteral("disconnect")));
        // The view drops to Standby synchronously. The fresh request is answered with the code
        // scripted above, which then brings the view back to Linking.
        QCOMPARE(state.view(), DashboardState::View::Standby);
        QTRY_COMPARE(countPath(*_service, kQrPath), before + 1);
        QTRY_COMPARE(state.view(), DashboardState::View::Linking);

        // A code event right after a disconnect shows the new code.
        socket.onAuthStatus(QJsonValue(QStringLiteral("disconnect")));
        socket.onQrCode(QJsonValue(QJsonObject{{"qrCode", "4"}, {"qrCodeUrl", "d"}}));
        // Checked at once, before the QR request that this second disconnect starts can be
        // answered, so the event's code "d" is what the screen shows.
        QCOMPARE(state.view(), DashboardState::View::Linking);
        QCOMPARE(state.qrCodeUrl(), QStringLiteral("d"));
    }

    // A text in "data" becomes the notice. Empty text, a value that is not text, and a failing
    // status all leave the notice empty.
    void noticeFollowsTheServiceWhileLinked_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("notice");
        QTest::newRow("a notice") << 200 << QByteArray(R"({"data":"Maintenance tonight 22:00"})")
                                  << QStringLiteral("Maintenance tonight 22:00");
        QTest::newRow("empty") << 200 << QByteArray(R"({"data":""})") << QString();
        QTest::newRow("not a text") << 200 << QByteArray(R"({"data":{"x":1}})") << QString();
        QTest::newRow("failure") << 503 << QByteArray(R"({"message":"down"})") << QString();
    }

    // Opening in an already linked session fetches the notice exactly once; both waits are needed,
    // because the notice request follows the QR answer.
    void noticeFollowsTheServiceWhileLinked() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, notice);
        _service->on("GET", kQrPath,
                     FakeAnswer::json(QJsonObject{{"message", "Session already logged in"}}));
        _service->on("GET", kNoticePath, FakeAnswer::raw(body, status));
        DashboardState state(_store);
        ClientAnswers answers;
        state.open();
        QTRY_COMPARE(state.view(), DashboardState::View::Linked);
        QTRY_COMPARE(answers.count(kNoticePath), 1);
        QCOMPARE(countPath(*_service, kNoticePath), 1);
        QCOMPARE(state.notice(), notice);
    }

    void noticeIsFetchedAgainOnEveryRedrawOfTheLinkedView() {
        _service->on("GET", kQrPath,
                     FakeAnswer::json(QJsonObject{{"message", "Session already logged in"}}));
        // The first notice answer is "First". It is rescripted to empty text below, so any later
        // notice request gets the empty text.
        _service->on("GET", kNoticePath, FakeAnswer::json(QJsonObject{{"data", "First"}}));
        DashboardState state(_store);
        state.open();
        QTRY_COMPARE(state.notice(), QStringLiteral("First"));
        // Nothing is fetched while not linked.
        _service->on("GET", kNoticePath, FakeAnswer::json(QJsonObject{{"data", ""}}));
        SocketService::instance().onQrCode(
            QJsonValue(QJsonObject{{"qrCode", "9"}, {"qrCodeUrl", "z"}}));
        QTRY_VERIFY(state.notice().isEmpty());
        // By the end, two notice requests are recorded in all: the one after linking, and one more
        // around the code event.
        QCOMPARE(countPath(*_service, kNoticePath), 2);
    }

    // The store is filled through its own refresh before the screen exists, so the live events
    // have rows to land on.
    void liveInboxEventsReachTheStore() {
        _service->on("GET", kQrPath,
                     FakeAnswer::json(QJsonObject{{"message", "Session already logged in"}}));
        // The stored phone has a plus sign and spaces, while the events use digits only, yet they
        // still update this row, so formatting is not part of the match.
        const QJsonObject row{{"customerPhone", "+971 50 123 4567"},
                              {"customerName", "Layla"},
                              {"lastMessage", "old"},
                              {"unreadCount", 0}};
        const QJsonObject other{{"customerPhone", "+971 50 000 0000"}, {"customerName", "Omar"}};
        _service->on("GET", kConversationsPath,
                     FakeAnswer::json(QJsonObject{{"data", QJsonArray{other, row}}, {"total", 2}}));
        QCoro::waitFor(_store->refresh());
        QCOMPARE(_store->conversations().size(), 2);
        DashboardState state(_store);
        QSignalSpy inbound(&state, &DashboardState::inbound);
        state.open();
        auto &socket = SocketService::instance();
        // The message sets the row's last message, raises its unread count from 0 to 1 and moves
        // it from second place to first. The screen re-emits it once as inbound.
        socket.onMessage(QJsonValue(QJsonObject{{"fromPhone", "971501234567"}, {"body", "Hello"}}));
        QCOMPARE(_store->conversations().first().lastMessage, QStringLiteral("Hello"));
        QCOMPARE(_store->conversations().first().unreadCount, 1);
        QCOMPARE(inbound.count(), 1);
        // The auto-sent event names the customer as customerPhone, not fromPhone, and marks the
        // row's lastAiAction as "auto_sent".
        socket.onAiAutoSent(
            QJsonValue(QJsonObject{{"customerPhone", "971501234567"}, {"text", "Sent by AI"}}));
        QCOMPARE(_store->conversations().first().lastMessage, QStringLiteral("Sent by AI"));
        QCOMPARE(_store->conversations().first().lastAiAction, QStringLiteral("auto_sent"));
        // The draft event for the other customer lands on that row, now at index 1, because the
        // messaged row moved to the top.
        socket.onAiSuggestionReady(
            QJsonValue(QJsonObject{{"customerPhone", "971500000000"}, {"text", "Draft"}}));
        QVERIFY(_store->conversations().at(1).pendingSuggestion.has_value());
    }

    // The realtime channel cannot reach this scripted service, so live updates stay off: the
    // screen says so once the delay has passed, and when they come back (even after a blip too
    // short to mention) it fetches again what it may have missed.
    void liveUpdatesOffAreShownAndMissedDataFetchedWhenBack_data() {
        // Whether the session starts linked decides what counts as missed data: the inbox list
        // when Linked, a QR code when Linking.
        QTest::addColumn<bool>("linked");
        QTest::newRow("linked: the inbox reloads") << true;
        QTest::newRow("linking: a QR code is asked for") << false;
    }
    void liveUpdatesOffAreShownAndMissedDataFetchedWhenBack() {
        QFETCH(bool, linked);
        // A 50 ms delay keeps the wait short; cleanup sets it back to zero.
        DashboardState::setLiveOffDelay(std::chrono::milliseconds(50));
        _service->on("GET", kQrPath,
                     linked
                         ? FakeAnswer::json(QJsonObject{{"message", "Session already logged in"}})
                         : FakeAnswer::json(QJsonObject{{"qrCode", "1"}, {"qrCodeUrl", "a"}}));
        _service->on("GET", kNoticePath, FakeAnswer::json(QJsonObject{{"data", ""}}));
        _service->on("GET", kConversationsPath,
                     FakeAnswer::json(QJsonObject{{"data", QJsonArray{}}, {"total", 0}}));
        const QString refetched = linked ? kConversationsPath : kQrPath;
        DashboardState state(_store);
        QSignalSpy offChanged(&state, &DashboardState::liveOffChanged);
        state.open();
        QTRY_COMPARE(state.view(),
                     linked ? DashboardState::View::Linked : DashboardState::View::Linking);
        // The realtime channel never connects here, so once the delay passes, liveOff turns true,
        // with exactly one liveOffChanged.
        QTRY_VERIFY(state.liveOff());
        QCOMPARE(offChanged.count(), 1);
        const int before = countPath(*_service, refetched);

        auto &socket = SocketService::instance();
        // Emitting liveChanged on the singleton stands for the channel coming back. liveOff clears
        // synchronously, and one fetch of the missed data follows.
        Q_EMIT socket.liveChanged(true);
        QVERIFY(!state.liveOff());
        QTRY_COMPARE(countPath(*_service, refetched), before + 1);

        // False and then true with nothing in between is a blip shorter than the 50 ms delay. It
        // still causes a refetch, yet after waiting 100 ms liveOff is false and liveOffChanged has
        // fired only twice: once on, once off.
        Q_EMIT socket.liveChanged(false);
        Q_EMIT socket.liveChanged(true);
        QTRY_COMPARE(countPath(*_service, refetched), before + 2);
        QTest::qWait(100);
        QVERIFY(!state.liveOff());
        QCOMPARE(offChanged.count(), 2);
    }

    // Destroying the screen must empty the socket's slots, and old copies of its handlers, called
    // later, must send nothing.
    void aClosedScreenIgnoresItsSlots() {
        _service->on("GET", kQrPath,
                     FakeAnswer::json(QJsonObject{{"qrCode", "1"}, {"qrCodeUrl", "a"}}));
        // Allocated on the heap so it can be destroyed in the middle of the test.
        auto *state = new DashboardState(_store);
        state->open();
        QTRY_COMPARE(countPath(*_service, kQrPath), 1);
        // Copies of the handlers, as a caller might keep them past the screen.
        auto &socket = SocketService::instance();
        const SocketService::Handler onAuthStatus = socket.onAuthStatus;
        const SocketService::Handler onQrCode = socket.onQrCode;
        const SocketService::Handler onMessage = socket.onMessage;
        delete state;
        // The slots are handed back as they were found: empty.
        QVERIFY(!socket.onAuthStatus && !socket.onQrCode && !socket.onMessage);
        // Counted before the stale handlers run, so the check below sees every request they might
        // start.
        const int requests = int(apiRequests(*_service).size());
        onAuthStatus(QJsonValue(QStringLiteral("disconnect")));
        onQrCode(QJsonValue(QJsonObject{{"qrCode", "2"}, {"qrCodeUrl", "b"}}));
        onMessage(QJsonValue(QJsonObject{{"fromPhone", "1"}, {"body", "x"}}));
        // A QR request of our own, sent after the events, comes back alone: the closed screen
        // would have asked for a code on the same road, first.
        QVERIFY(QCoro::waitFor(APIService::getQRCode()).has_value());
        QCOMPARE(int(apiRequests(*_service).size()), requests + 1);
        QCOMPARE(countPath(*_service, kQrPath), 2);
    }
};

QTEST_MAIN(TestDashboardState)
#include "tst_dashboard_state.moc"
