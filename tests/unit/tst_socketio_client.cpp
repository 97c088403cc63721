// The realtime client's state machine against a scripted in-process WebSocket server, with a
// hand-stepped clock: handshake, heartbeat deadline, buffering, reconnection delays, and the
// packets that must close the link or be skipped.

#include "api/socketio/client.h"
#include "api/socketio/clock.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QWebSocket>
#include <QWebSocketServer>
#include <QtTest>
#include <map>

using namespace socketio;

namespace {

// Virtual time: timers fire only when the test advances it.
class ManualClock final : public Clock {
public:
    // Time moves only through advance() or jump(), never on its own.
    qint64 nowMs() const override { return _now; }
    TimerId callLater(qint64 ms, std::function<void()> fn) override {
        const TimerId id = _next++;
        // A negative delay is clamped to zero, so the timer is due at once; ids start at 1 and
        // grow, and cancelling an unknown id erases nothing.
        _timers.emplace(id, Timer{_now + std::max<qint64>(ms, 0), std::move(fn)});
        return id;
    }
    void cancel(TimerId id) override { _timers.erase(id); }

    // Moves time forward, firing due timers in order of their due time.
    void advance(qint64 ms) {
        // Each pass fires the earliest timer due by the target. On equal due times the strict
        // comparison keeps the first found in the map, the lowest id and so the earliest
        // scheduled. For example, from 1'000'000 with timers at +1000 and +1500, advance(1400)
        // fires only the first and ends at 1'001'400.
        const qint64 target = _now + ms;
        for (;;) {
            auto next = _timers.end();
            for (auto it = _timers.begin(); it != _timers.end(); ++it)
                if (it->second.due <= target &&
                    (next == _timers.end() || it->second.due < next->second.due))
                    next = it;
            if (next == _timers.end())
                break;
            // The clock is set to the timer's own due time before it runs, so a timer scheduled
            // from its callback counts from that instant and fires in the same advance if it is
            // due by the target.
            _now = next->second.due;
            // The callback is moved out and its entry erased before it runs, so the callback may
            // schedule or cancel timers without invalidating the scan.
            auto fn = std::move(next->second.fn);
            _timers.erase(next);
            fn();
        }
        _now = target;
    }
    // Moves time without firing anything, as when a machine wakes from sleep before its timers.
    void jump(qint64 ms) { _now += ms; }
    [[nodiscard]] int pending() const { return int(_timers.size()); }

private:
    struct Timer {
        qint64 due;
        std::function<void()> fn;
    };
    std::map<TimerId, Timer> _timers;
    TimerId _next = 1;
    qint64 _now = 1'000'000;
};

// A WebSocket server that speaks as much Engine.IO / Socket.IO as each test scripts.
class ScriptedServer final : public QObject {
    Q_OBJECT
public:
    // One accepted connection: its handshake request, the text frames it sent in order, and how
    // many binary frames it sent.
    struct Peer {
        QWebSocket *ws = nullptr;
        QNetworkRequest request;
        QStringList received;
        int binaryReceived = 0;
    };

    bool sendOpen = true;        // answer a new connection with the open packet
    bool acceptNamespace = true; // answer "40" with 40{"sid"}
    // Sent in the open packet; the client's liveness deadline is their sum, 1000 + 500 = 1500 ms,
    // which the ping tests rely on.
    qint64 pingInterval = 1000;
    qint64 pingTimeout = 500;

    ScriptedServer() : _server(QStringLiteral("scripted"), QWebSocketServer::NonSecureMode) {
        connect(&_server, &QWebSocketServer::newConnection, this, &ScriptedServer::accept);
    }
    bool listen(quint16 port = 0) { return _server.listen(QHostAddress::LocalHost, port); }
    // After stop() the remembered port is returned, so listen(port()) reopens on the same port and
    // the client's unchanged URL reaches it again.
    quint16 port() const { return _port ? _port : _server.serverPort(); }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port())); }

    // Stops listening and cuts every connection.
    void stop() {
        // The port is taken before closing, because QWebSocketServer reports port 0 once it stops
        // listening.
        _port = _server.serverPort();
        _server.close();
        dropAll();
    }
    void dropAll() {
        // Aborts without a close handshake, so the client sees a lost link rather than an orderly
        // close.
        for (auto &p : peers)
            if (p.ws)
                p.ws->abort();
    }

    // Needs at least one accepted peer.
    Peer &last() { return peers.last(); }
    void send(const QString &frame) { last().ws->sendTextMessage(frame); }
    void sendBinary(const QByteArray &data) { last().ws->sendBinaryMessage(data); }

    QList<Peer> peers;

private:
    void accept() {
        // Drains every pending connection. Handlers capture the peer's index rather than a
        // reference, because appending to peers may move its elements.
        while (QWebSocket *ws = _server.nextPendingConnection()) {
            ws->setParent(this);
            const int index = int(peers.size());
            peers.append(Peer{ws, ws->request(), {}, 0});
            connect(ws, &QWebSocket::textMessageReceived, this, [this, index](const QString &m) {
                peers[index].received << m;
                // Only an exact "40" frame gets the namespace reply, and its sid carries the peer
                // index, so the first connection is named nsp-0.
                if (m == QLatin1String("40") && acceptNamespace)
                    peers[index].ws->sendTextMessage(
                        QStringLiteral("40{\"sid\":\"nsp-%1\"}").arg(index));
            });
            connect(ws, &QWebSocket::binaryMessageReceived, this,
                    [this, index](const QByteArray &) { ++peers[index].binaryReceived; });
            // The open packet gives each peer an engine sid eio-<index>, no upgrades, and the
            // scripted ping values.
            if (sendOpen)
                ws->sendTextMessage(QStringLiteral("0{\"sid\":\"eio-%1\",\"upgrades\":[],"
                                                   "\"pingInterval\":%2,\"pingTimeout\":%3,"
                                                   "\"maxPayload\":1000000}")
                                        .arg(index)
                                        .arg(pingInterval)
                                        .arg(pingTimeout));
        }
    }

    QWebSocketServer _server;
    quint16 _port = 0;
};

// A real-time limit on network waits; the virtual clock is unaffected by it.
constexpr int kWaitMs = 5000;

} // namespace

class TestSocketIoClient : public QObject {
    Q_OBJECT

    std::unique_ptr<ManualClock> clock;
    std::unique_ptr<ScriptedServer> server;
    std::unique_ptr<Client> client;
    // The value the client's random hook returns; at 0.0 every reconnect delay is its plain base.
    double nextRandom = 0.0;

    // The server checks the foo: bar header on the handshake. The client keeps a raw pointer to
    // the clock, which is why cleanup() destroys the client first.
    void makeClient() {
        Options o;
        o.url = server->url();
        o.extraHeaders = {{QByteArrayLiteral("foo"), QByteArrayLiteral("bar")}};
        o.random = [this] { return nextRandom; };
        client = std::make_unique<Client>(std::move(o), clock.get());
    }
    // Connects and waits until the namespace has accepted the client.
    bool connectClient() {
        makeClient();
        // The spy exists before open() so an early connected signal is not missed; isConnected()
        // covers a signal that was already delivered.
        QSignalSpy connected(client.get(), &Client::connected);
        client->open();
        return connected.wait(kWaitMs) || client->isConnected();
    }
    // Waits until the server's last peer has received `count` frames.
    bool serverReceives(int count) {
        QDeadlineTimer deadline(kWaitMs);
        // Polls with qWait so the event loop keeps delivering frames while it waits.
        while (server->last().received.size() < count && !deadline.hasExpired())
            QTest::qWait(5);
        return server->last().received.size() >= count;
    }

private Q_SLOTS:
    void init() {
        clock = std::make_unique<ManualClock>();
        server = std::make_unique<ScriptedServer>();
        // Each test gets a fresh clock and a server on a free port.
        QVERIFY(server->listen());
        nextRandom = 0.0;
    }
    void cleanup() {
        // The client goes first because it holds the clock and a socket to the server.
        client.reset();
        server.reset();
        clock.reset();
    }

    void handshakeAddress_data() {
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("expected");
        // An http or https service address becomes ws or wss, its path is replaced by /socket.io/
        // with the EIO=4 websocket query, and a wss address keeps its scheme.
        QTest::newRow("https origin")
            << QStringLiteral("https://api.example.app/")
            << QStringLiteral("wss://api.example.app/socket.io/?EIO=4&transport=websocket");
        QTest::newRow("http with port and path")
            << QStringLiteral("http://127.0.0.1:8787/api/v1/")
            << QStringLiteral("ws://127.0.0.1:8787/socket.io/?EIO=4&transport=websocket");
        QTest::newRow("wss stays")
            << QStringLiteral("wss://h:9/")
            << QStringLiteral("wss://h:9/socket.io/?EIO=4&transport=websocket");
    }
    void handshakeAddress() {
        QFETCH(QString, service);
        QFETCH(QString, expected);
        Options o;
        o.url = QUrl(service);
        Client c(o, clock.get());
        QCOMPARE(c.handshakeUrl().toString(), expected);
    }

    void connectsWithHeaderAndJoinsNamespace() {
        QVERIFY(connectClient());
        QCOMPARE(server->peers.size(), 1);
        const QNetworkRequest &req = server->last().request;
        QCOMPARE(req.url().path(), QStringLiteral("/socket.io/"));
        QCOMPARE(req.url().query(), QStringLiteral("EIO=4&transport=websocket"));
        QCOMPARE(req.rawHeader("foo"), QByteArray("bar"));
        // The client's first text frame is "40"; its id comes from the namespace reply and its
        // engine id from the open packet.
        QCOMPARE(server->last().received.value(0), QStringLiteral("40"));
        QCOMPARE(client->id(), QStringLiteral("nsp-0"));
        QCOMPARE(client->engineId(), QStringLiteral("eio-0"));
    }

    void eventsReachTheirListener() {
        QVERIFY(connectClient());
        QSignalSpy events(client.get(), &Client::event);
        // The first array element is the event name and the rest are its arguments: none gives an
        // empty array, several stay in order, and non-ASCII text survives.
        server->send(QStringLiteral("42[\"message\",{\"body\":\"مرحبا\",\"n\":1}]"));
        server->send(QStringLiteral("42[\"qrCode\"]"));
        server->send(QStringLiteral("42[\"authStatus\",\"ready\",\"extra\"]"));
        QTRY_COMPARE_WITH_TIMEOUT(events.size(), 3, kWaitMs);
        QCOMPARE(events[0][0].toString(), QStringLiteral("message"));
        const QJsonArray first = events[0][1].toJsonArray();
        QCOMPARE(first.at(0).toObject().value(QStringLiteral("body")).toString(),
                 QStringLiteral("مرحبا"));
        QCOMPARE(events[1][1].toJsonArray().size(), 0);
        QCOMPARE(events[2][1].toJsonArray(),
                 QJsonArray({QStringLiteral("ready"), QStringLiteral("extra")}));
    }

    void answersPingsAndKeepsTheLinkAlive() {
        QVERIFY(connectClient());
        QSignalSpy disconnected(client.get(), &Client::disconnected);
        // Each ping moves the deadline: three pings, each just before the deadline.
        for (int i = 0; i < 3; ++i) {
            // Without pings the deadline of 1500 ms would pass on the second round at 2800 ms;
            // each ping resets it, so 1400 ms steps keep the link up, and each ping is answered
            // with "3".
            clock->advance(1400);
            const int before = int(server->last().received.size());
            server->send(QStringLiteral("2"));
            QVERIFY(serverReceives(before + 1));
            QCOMPARE(server->last().received.last(), QStringLiteral("3"));
        }
        QVERIFY(client->isConnected());
        QCOMPARE(disconnected.size(), 0);
    }

    void missedPingClosesAfterIntervalPlusTimeout() {
        QVERIFY(connectClient());
        QSignalSpy disconnected(client.get(), &Client::disconnected);
        QSignalSpy scheduled(client.get(), &Client::reconnectScheduled);
        // Emitting does not count as life from the server.
        clock->advance(1000);
        // An emit 1000 ms in does not reset the deadline: at 1499 ms the link is still up, and at
        // 1500 ms it closes with "ping timeout" and waits to reconnect.
        client->emitEvent(QStringLiteral("join"), QStringLiteral("inst"));
        clock->advance(499);
        QVERIFY(client->isConnected());
        clock->advance(1);
        QCOMPARE(disconnected.size(), 1);
        QCOMPARE(disconnected[0][0].toString(), QStringLiteral("ping timeout"));
        QCOMPARE(scheduled.size(), 1);
        QCOMPARE(client->state(), Client::State::Waiting);
    }

    void emitAfterAMissedDeadlineIsBufferedAndCloses() {
        QVERIFY(connectClient());
        QSignalSpy disconnected(client.get(), &Client::disconnected);
        // Woken late: the deadline has passed but its timer has not run yet.
        clock->jump(5000);
        client->emitEvent(QStringLiteral("join"), QStringLiteral("inst"));
        QCOMPARE(client->bufferedCount(), 1);
        clock->advance(0);
        QCOMPARE(disconnected.size(), 1);
        QCOMPARE(disconnected[0][0].toString(), QStringLiteral("ping timeout"));
        // Gives a wrongly sent frame time to reach the server, so its absence means something.
        QTest::qWait(50);
        QVERIFY(!server->peers[0].received.contains(QStringLiteral("42[\"join\",\"inst\"]")));
    }

    void emitsWhileDisconnectedAreFlushedInOrderOnConnect() {
        makeClient();
        // Emits before open() are buffered. After "40" they go out in order, and then the one
        // emitted from the connected handler, leaving the buffer empty.
        client->emitEvent(QStringLiteral("join"), QStringLiteral("a"));
        client->emitEvent(QStringLiteral("schedule-job"), QString());
        QSignalSpy connected(client.get(), &Client::connected);
        // Whatever the connected listener emits goes out after the buffered events.
        connect(client.get(), &Client::connected, this,
                [this] { client->emitEvent(QStringLiteral("join"), QStringLiteral("a")); });
        client->open();
        QVERIFY(connected.wait(kWaitMs));
        QVERIFY(serverReceives(4));
        QCOMPARE(server->last().received,
                 QStringList({QStringLiteral("40"), QStringLiteral("42[\"join\",\"a\"]"),
                              QStringLiteral("42[\"schedule-job\",\"\"]"),
                              QStringLiteral("42[\"join\",\"a\"]")}));
        QCOMPARE(client->bufferedCount(), 0);

        // Lost link: emits wait for the next connection.
        QSignalSpy disconnected(client.get(), &Client::disconnected);
        server->dropAll();
        QVERIFY(disconnected.wait(kWaitMs));
        // An emit after the link is lost is buffered. With nextRandom 0 the first reconnect is due
        // after 1000 ms, and the new peer sees "40" and then the buffered event.
        client->emitEvent(QStringLiteral("x"), 1);
        QCOMPARE(client->bufferedCount(), 1);
        clock->advance(1000);
        QTRY_COMPARE_WITH_TIMEOUT(connected.size(), 2, kWaitMs);
        QVERIFY(serverReceives(3));
        QCOMPARE(server->last().received.mid(0, 2),
                 QStringList({QStringLiteral("40"), QStringLiteral("42[\"x\",1]")}));
    }

    void reconnectionDelaysGrowAndResetAfterSuccess() {
        QVERIFY(connectClient());
        QSignalSpy scheduled(client.get(), &Client::reconnectScheduled);
        QSignalSpy attempts(client.get(), &Client::reconnectAttempt);
        QSignalSpy failed(client.get(), &Client::openFailed);
        QSignalSpy connected(client.get(), &Client::connected);
        // With the server gone each attempt fails. Delays with nextRandom 0 double from 1000 and
        // stop at 5000: 1000, 2000, 4000, 5000, 5000. Attempt numbers start at 1.
        server->stop();
        QVERIFY(scheduled.wait(kWaitMs));

        const QList<int> expected{1000, 2000, 4000, 5000, 5000};
        for (int i = 0; i < expected.size(); ++i) {
            QCOMPARE(scheduled.size(), i + 1);
            QCOMPARE(scheduled.last()[1].toInt(), expected[i]);
            // Exactly one attempt in flight: nothing starts before the delay is over, and
            // asking to open meanwhile changes nothing.
            client->open();
            clock->advance(expected[i] - 1);
            QCOMPARE(attempts.size(), i);
            clock->advance(1);
            QCOMPARE(attempts.size(), i + 1);
            QCOMPARE(attempts.last()[0].toInt(), i + 1);
            client->open();
            QTRY_COMPARE_WITH_TIMEOUT(failed.size(), i + 1, kWaitMs);
        }

        // The server is back: the next attempt succeeds and the backoff starts over.
        QVERIFY(server->listen(server->port()));
        nextRandom = 0.15;
        // The sixth scheduled delay is again 5000, and this attempt connects. After the link drops
        // the delay starts over from 1000, which the random value 0.15 turns into 1075.
        clock->advance(5000);
        QVERIFY(connected.wait(kWaitMs));
        QCOMPARE(server->peers.size(), 2);
        server->dropAll();
        QTRY_COMPARE_WITH_TIMEOUT(scheduled.size(), expected.size() + 2, kWaitMs);
        QCOMPARE(scheduled.last()[1].toInt(), 1075);
    }

    void openTimesOutWithoutOpenPacket() {
        server->sendOpen = false;
        makeClient();
        QSignalSpy failed(client.get(), &Client::openFailed);
        QSignalSpy scheduled(client.get(), &Client::reconnectScheduled);
        client->open();
        QTRY_COMPARE_WITH_TIMEOUT(server->peers.size(), 1, kWaitMs);
        // With no open packet the attempt fails after 20000 virtual ms with "timeout", and a
        // reconnect is scheduled.
        clock->advance(19999);
        QCOMPARE(failed.size(), 0);
        clock->advance(1);
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed[0][0].toString(), QStringLiteral("timeout"));
        QCOMPARE(scheduled.size(), 1);
    }

    void serverDisconnectEndsReconnection() {
        QVERIFY(connectClient());
        QSignalSpy disconnected(client.get(), &Client::disconnected);
        QSignalSpy scheduled(client.get(), &Client::reconnectScheduled);
        // A server-side namespace disconnect closes for good: nothing is scheduled, no timer is
        // left, and later emits wait in the buffer.
        server->send(QStringLiteral("41"));
        QVERIFY(disconnected.wait(kWaitMs));
        QCOMPARE(disconnected[0][0].toString(), QStringLiteral("io server disconnect"));
        QCOMPARE(client->state(), Client::State::Closed);
        clock->advance(60'000);
        QCOMPARE(scheduled.size(), 0);
        QCOMPARE(clock->pending(), 0);
        client->emitEvent(QStringLiteral("join"), QStringLiteral("a"));
        QCOMPARE(client->bufferedCount(), 1);
    }

    void connectErrorEndsReconnection() {
        server->acceptNamespace = false;
        makeClient();
        QSignalSpy errors(client.get(), &Client::connectError);
        QSignalSpy scheduled(client.get(), &Client::reconnectScheduled);
        client->open();
        QTRY_COMPARE_WITH_TIMEOUT(server->peers.size(), 1, kWaitMs);
        // Waiting for the "40" first makes sure the error answers the client's join request; a
        // connect error then closes with no reconnect.
        QVERIFY(serverReceives(1));
        server->send(QStringLiteral("44{\"message\":\"not authorized\"}"));
        QVERIFY(errors.wait(kWaitMs));
        QCOMPARE(errors[0][0].toJsonValue().toObject().value(QStringLiteral("message")).toString(),
                 QStringLiteral("not authorized"));
        QCOMPARE(client->state(), Client::State::Closed);
        clock->advance(60'000);
        QCOMPARE(scheduled.size(), 0);
    }

    void malformedTrafficClosesAndReconnects_data() {
        QTest::addColumn<QStringList>("frames");
        QTest::addColumn<bool>("binaryAfter");
        QTest::addColumn<QString>("reason");
        QTest::newRow("event empty array")
            << QStringList{QStringLiteral("42[]")} << false << QStringLiteral("parse error");
        QTest::newRow("event object")
            << QStringList{QStringLiteral("42{\"a\":1}")} << false << QStringLiteral("parse error");
        QTest::newRow("event text") << QStringList{QStringLiteral("42\"message\"")} << false
                                    << QStringLiteral("parse error");
        QTest::newRow("reserved name") << QStringList{QStringLiteral("42[\"disconnect\"]")} << false
                                       << QStringLiteral("parse error");
        QTest::newRow("broken json") << QStringList{QStringLiteral("42[\"message\",{]")} << false
                                     << QStringLiteral("parse error");
        QTest::newRow("unknown socket type")
            << QStringList{QStringLiteral("49[]")} << false << QStringLiteral("parse error");
        QTest::newRow("unknown engine type")
            << QStringList{QStringLiteral("9")} << false << QStringLiteral("transport error");
        QTest::newRow("empty frame")
            << QStringList{QString()} << false << QStringLiteral("transport error");
        QTest::newRow("unexpected binary")
            << QStringList{} << true << QStringLiteral("parse error");
        // After a binary-event header that expects one attachment, a plain event frame is not
        // taken as that attachment.
        QTest::newRow("text where attachment due")
            << QStringList{QStringLiteral("451-[\"f\",{\"_placeholder\":true,\"num\":0}]"),
                           QStringLiteral("42[\"message\",1]")}
            << false << QStringLiteral("parse error");
        QTest::newRow("engine close")
            << QStringList{QStringLiteral("1")} << false << QStringLiteral("transport close");
    }
    void malformedTrafficClosesAndReconnects() {
        QFETCH(QStringList, frames);
        QFETCH(bool, binaryAfter);
        QFETCH(QString, reason);
        QVERIFY(connectClient());
        QSignalSpy events(client.get(), &Client::event);
        QSignalSpy disconnected(client.get(), &Client::disconnected);
        QSignalSpy connected(client.get(), &Client::connected);
        for (const QString &f : frames)
            server->send(f);
        if (binaryAfter)
            server->sendBinary(QByteArray("\x01\x02", 2));
        QVERIFY(disconnected.wait(kWaitMs));
        QCOMPARE(disconnected[0][0].toString(), reason);
        // No malformed frame reaches listeners; with nextRandom 0 the link returns after 1000 ms
        // as a second peer.
        QCOMPARE(events.size(), 0);
        // And the link comes back by itself.
        clock->advance(1000);
        QVERIFY(connected.wait(kWaitMs));
        QCOMPARE(server->peers.size(), 2);
    }

    void acksBinaryAndOtherNamespacesAreSkipped() {
        QVERIFY(connectClient());
        QSignalSpy events(client.get(), &Client::event);
        QSignalSpy disconnected(client.get(), &Client::disconnected);
        // Acks, binary events with their attachments (binary or "b"-prefixed text), and events for
        // another namespace are all skipped without closing the link; only the last plain event
        // arrives.
        server->send(QStringLiteral("43[1]"));
        server->send(QStringLiteral("437[\"done\"]"));
        server->send(QStringLiteral("451-[\"file\",{\"_placeholder\":true,\"num\":0}]"));
        server->sendBinary(QByteArray("\x00\xff", 2));
        server->send(QStringLiteral("462-12[{\"_placeholder\":true,\"num\":0},"
                                    "{\"_placeholder\":true,\"num\":1}]"));
        server->sendBinary(QByteArray("a"));
        server->sendBinary(QByteArray("b"));
        // An attachment may also come as base64 text.
        server->send(QStringLiteral("451-[\"file\",{\"_placeholder\":true,\"num\":0}]"));
        server->send(QStringLiteral("bAQID"));
        server->send(QStringLiteral("42/admin,[\"message\",\"elsewhere\"]"));
        server->send(QStringLiteral("42[\"message\",\"after\"]"));
        QTRY_COMPARE_WITH_TIMEOUT(events.size(), 1, kWaitMs);
        QCOMPARE(events[0][0].toString(), QStringLiteral("message"));
        QCOMPARE(events[0][1].toJsonArray(), QJsonArray({QStringLiteral("after")}));
        QCOMPARE(disconnected.size(), 0);
        QVERIFY(client->isConnected());
    }

    void closeLeavesTheNamespaceAndStaysClosed() {
        QVERIFY(connectClient());
        QSignalSpy disconnected(client.get(), &Client::disconnected);
        // close() reports disconnection at once with "io client disconnect", sends "41", and
        // schedules no reconnect even after 60 s; a later open() makes a new connection.
        client->close();
        QCOMPARE(disconnected.size(), 1);
        QCOMPARE(disconnected[0][0].toString(), QStringLiteral("io client disconnect"));
        QVERIFY(serverReceives(2));
        QCOMPARE(server->last().received.last(), QStringLiteral("41"));
        clock->advance(60'000);
        QCOMPARE(server->peers.size(), 1);
        // open() after a close starts again.
        QSignalSpy connected(client.get(), &Client::connected);
        client->open();
        QVERIFY(connected.wait(kWaitMs));
        QCOMPARE(server->peers.size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestSocketIoClient)
#include "tst_socketio_client.moc"
