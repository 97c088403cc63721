// SocketService against the sandbox's reference Socket.IO server: connecting, joining, the five
// slots, restarts, a silent server, and screens chaining their handlers.

#include "api/app_config.h"
#include "api/socket_service.h"
#include "api/socketio/client.h"
#include "sandbox_process.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>
#include <stdexcept>

namespace {

// Short heartbeat so that a silent server is noticed quickly.
constexpr int kPingInterval = 400;
// With a 400 ms interval and a 300 ms timeout, a silent server should be noticed about 700 ms
// after its last ping.
constexpr int kPingTimeout = 300;
// Upper bound for every wait on the sandbox or the client in this case.
constexpr int kWaitMs = 10000;

// The five slot names that slotFor maps and that recordAllSlots and the data-driven test iterate
// over.
const QString kSlotNames[] = {QStringLiteral("qrCode"), QStringLiteral("authStatus"),
                              QStringLiteral("message"), QStringLiteral("aiSuggestionReady"),
                              QStringLiteral("aiAutoSent")};

// The service is a process-wide singleton, so init and cleanup reset it around every test.
SocketService &svc() {
    return SocketService::instance();
}

// Returns a reference, so assigning to the result replaces the service's own handler. Any name
// that matches none of the first four falls through to onAiAutoSent.
SocketService::Handler &slotFor(const QString &event) {
    auto &s = svc();
    if (event == QLatin1String("qrCode"))
        return s.onQrCode;
    if (event == QLatin1String("authStatus"))
        return s.onAuthStatus;
    if (event == QLatin1String("message"))
        return s.onMessage;
    if (event == QLatin1String("aiSuggestionReady"))
        return s.onAiSuggestionReady;
    return s.onAiAutoSent;
}

} // namespace

// The sandbox starts once with the short heartbeat. init restarts it if an earlier test left it
// stopped, and resets its state and pings so each test starts from a clean server.
class TestSocketService : public QObject {
    Q_OBJECT

    std::unique_ptr<SandboxProcess> sandbox;
    // What each slot received, by event name.
    QMap<QString, QList<QJsonValue>> received;

    // Each lambda captures the slot name by value and the test by pointer, and appends whatever
    // payload arrives to that name's list in received.
    void recordAllSlots() {
        for (const QString &name : kSlotNames)
            slotFor(name) = [this, name](const QJsonValue &p) { received[name].append(p); };
    }

    // The sandbox's live socket records.
    QJsonArray liveSockets() {
        // A missing "sockets" key turns into an empty array, so callers see zero sockets rather
        // than an error.
        return sandbox->socketsNow().value(QStringLiteral("sockets")).toArray();
    }

    // Waits until the server has one socket in the instance's room; returns its record.
    QJsonObject waitJoined(const QString &instance) {
        // Stays empty when nothing matches in time; callers treat an empty object as "never
        // joined".
        QJsonObject found;
        const QDeadlineTimer deadline(kWaitMs);
        // Polls the server's socket list every 20 ms and returns the first socket whose "joined"
        // list contains the instance.
        while (!deadline.hasExpired()) {
            for (const QJsonValue &s : liveSockets()) {
                const QJsonObject rec = s.toObject();
                if (rec.value(QStringLiteral("joined")).toArray().contains(instance))
                    return rec;
            }
            QTest::qWait(20);
        }
        return found;
    }

    // Returns false when no client exists yet. An already connected client returns at once,
    // because the spy below only sees connected signals emitted after it is created.
    bool waitConnected() {
        auto *client = svc().client();
        if (!client)
            return false;
        if (client->isConnected())
            return true;
        QSignalSpy connected(client, &socketio::Client::connected);
        return connected.wait(kWaitMs);
    }

private Q_SLOTS:
    void initTestCase() {
        // The heartbeat is set on the server side, so the client's ping deadline follows these
        // values.
        sandbox = std::make_unique<SandboxProcess>(
            QStringList{QStringLiteral("--ping-interval"), QString::number(kPingInterval),
                        QStringLiteral("--ping-timeout"), QString::number(kPingTimeout)});
        QVERIFY2(sandbox->start(), qPrintable(sandbox->errorString()));
        AppConfig::setServiceUrl(sandbox->url());
    }
    void init() {
        // The service is reset before the server is touched, so no handler from the previous test
        // receives what the reset and resume calls cause.
        svc().resetForTests();
        received.clear();
        if (!sandbox->isRunning())
            QVERIFY2(sandbox->start(), qPrintable(sandbox->errorString()));
        // Undoes stop-pings from the silent-server test. The second post clears the server's
        // per-test records.
        QVERIFY(sandbox->postNow(QStringLiteral("resume-pings")).ok());
        QVERIFY(sandbox->postNow(QStringLiteral("reset"), QJsonObject{}).ok());
    }
    void cleanup() {
        svc().resetForTests();
        // Let the server see the old connection go before the next test counts sockets.
        QTRY_COMPARE_WITH_TIMEOUT(liveSockets().size(), 0, kWaitMs);
    }
    void cleanupTestCase() { sandbox.reset(); }

    void connectsWithHeaderAndJoinsTheInstance() {
        // Registered before connecting; QtTest also fails the test if this debug line never
        // appears.
        QTest::ignoreMessage(QtDebugMsg, "Connected to socket");
        recordAllSlots();
        svc().connectAndListen();
        svc().joinSession(sandbox->instanceId());
        const QJsonObject rec = waitJoined(sandbox->instanceId());
        QVERIFY2(!rec.isEmpty(), "the server never saw the join");
        // The server records how the client connected: a websocket transport, a "foo" header with
        // the value "bar", and EIO=4 in the query, which is the Engine.IO protocol version 4.
        QCOMPARE(rec.value(QStringLiteral("transport")).toString(), QStringLiteral("websocket"));
        QCOMPARE(rec.value(QStringLiteral("headers")).toObject().value(QStringLiteral("foo")),
                 QJsonValue(QStringLiteral("bar")));
        QCOMPARE(rec.value(QStringLiteral("query")).toObject().value(QStringLiteral("EIO")),
                 QJsonValue(QStringLiteral("4")));
        // "join" carries the instance as its only argument.
        bool joinSeen = false;
        // Every event the client emitted is recorded on the server; the join must appear with
        // exactly one argument, the instance id.
        for (const QJsonValue &e : rec.value(QStringLiteral("emitted")).toArray()) {
            const QJsonObject o = e.toObject();
            if (o.value(QStringLiteral("event")).toString() == QLatin1String("join")) {
                QCOMPARE(o.value(QStringLiteral("args")).toArray(),
                         QJsonArray({sandbox->instanceId()}));
                joinSeen = true;
            }
        }
        QVERIFY(joinSeen);
        // A joined, unlinked instance is sent its current QR code.
        QTRY_VERIFY_WITH_TIMEOUT(!received.value(QStringLiteral("qrCode")).isEmpty(), kWaitMs);
        QVERIFY(received[QStringLiteral("qrCode")].first().toObject().contains(
            QStringLiteral("qrCodeUrl")));
        // The service keeps the joined instance, which is what a rejoin after reconnecting relies
        // on.
        QCOMPARE(svc().instanceId(), std::optional<QString>(sandbox->instanceId()));
    }

    void connectAndListenTwiceMakesOneConnection() {
        svc().connectAndListen();
        auto *first = svc().client();
        svc().connectAndListen();
        // The second call keeps the same client object, and the server later sees only one socket.
        QCOMPARE(svc().client(), first);
        svc().joinSession(sandbox->instanceId());
        QVERIFY(!waitJoined(sandbox->instanceId()).isEmpty());
        QVERIFY(waitConnected());
        QCOMPARE(liveSockets().size(), 1);
    }

    // One row per slot, named after its event.
    void everyEventReachesItsSlot_data() {
        QTest::addColumn<QString>("event");
        for (const QString &name : kSlotNames)
            QTest::newRow(qPrintable(name)) << name;
    }
    void everyEventReachesItsSlot() {
        QFETCH(QString, event);
        recordAllSlots();
        svc().connectAndListen();
        svc().joinSession(sandbox->instanceId());
        QVERIFY(!waitJoined(sandbox->instanceId()).isEmpty());
        // The join itself triggers a qrCode; start counting after it.
        QTRY_VERIFY_WITH_TIMEOUT(!received.value(QStringLiteral("qrCode")).isEmpty(), kWaitMs);
        received.clear();
        // An authStatus event is also logged at debug level; the pattern requires this test's
        // marker in that line.
        if (event == QLatin1String("authStatus"))
            QTest::ignoreMessage(
                QtDebugMsg, QRegularExpression(QStringLiteral("^authStatus \\{.*m-authStatus")));

        // The marker names the event, and the non-ASCII body checks that text survives the round
        // trip, since the whole object is compared.
        const QJsonObject payload{{QStringLiteral("marker"), QString(QStringLiteral("m-") + event)},
                                  {QStringLiteral("body"), QStringLiteral("مرحبا")}};
        QVERIFY(sandbox->emitNow(event, payload).ok());
        if (event == QLatin1String("qrCode")) {
            // The server's own fresh codes may come in between; ours must be among them.
            QTRY_VERIFY_WITH_TIMEOUT(received.value(event).contains(QJsonValue(payload)), kWaitMs);
        } else {
            // Any slot other than qrCode must get exactly one delivery, equal to the sent payload.
            QTRY_COMPARE_WITH_TIMEOUT(received.value(event).size(), 1, kWaitMs);
            QCOMPARE(received[event].first().toObject(), payload);
        }
        // An unlinked instance gets fresh QR codes on the server's own schedule (and after any
        // re-join), so only the other four slots must stay silent.
        for (const QString &other : kSlotNames)
            if (other != event && other != QLatin1String("qrCode"))
                QVERIFY2(received.value(other).isEmpty(), qPrintable(other));
    }

    // The server produces these events itself from its own inbound and link endpoints instead of
    // echoing them through emitNow.
    void inboundMessageAndLinkTakeTheRealRoad() {
        recordAllSlots();
        svc().connectAndListen();
        svc().joinSession(sandbox->instanceId());
        QVERIFY(!waitJoined(sandbox->instanceId()).isEmpty());
        const QJsonObject inbound{{QStringLiteral("channel"), QStringLiteral("whatsapp")},
                                  {QStringLiteral("from"), QStringLiteral("+971501112233")},
                                  {QStringLiteral("name"), QStringLiteral("Test Customer")},
                                  {QStringLiteral("body"), QStringLiteral("Are you open today?")}};
        QVERIFY(sandbox->postNow(QStringLiteral("inbound"), inbound).ok());
        QTRY_VERIFY_WITH_TIMEOUT(!received.value(QStringLiteral("message")).isEmpty(), kWaitMs);
        const QJsonObject msg = received[QStringLiteral("message")].first().toObject();
        QCOMPARE(msg.value(QStringLiteral("body")).toString(),
                 QStringLiteral("Are you open today?"));

        // The payload is the plain string "ready", and the debug line shows it quoted.
        QTest::ignoreMessage(QtDebugMsg, "authStatus \"ready\"");
        QVERIFY(sandbox->postNow(QStringLiteral("link")).ok());
        QTRY_VERIFY_WITH_TIMEOUT(!received.value(QStringLiteral("authStatus")).isEmpty(), kWaitMs);
        QCOMPARE(received[QStringLiteral("authStatus")].first(),
                 QJsonValue(QStringLiteral("ready")));
    }

    // onMessage throws and onAiSuggestionReady stays empty after the reset. The expected warning
    // shows the service catches the exception and logs it instead of letting it end the
    // connection.
    void emptySlotDropsAndFailingHandlerLeavesOthersAlone() {
        int messageCalls = 0;
        svc().onMessage = [&messageCalls](const QJsonValue &) {
            ++messageCalls;
            throw std::runtime_error("screen bug");
        };
        svc().onAiAutoSent = [this](const QJsonValue &p) {
            received[QStringLiteral("aiAutoSent")].append(p);
        };
        svc().connectAndListen();
        svc().joinSession(sandbox->instanceId());
        QVERIFY(!waitJoined(sandbox->instanceId()).isEmpty());

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("screen bug")));
        // The three events are emitted in order, with aiAutoSent last, so by the time it arrives
        // the two earlier events have been handled.
        QVERIFY(sandbox->emitNow(QStringLiteral("message"), QJsonObject{{QStringLiteral("n"), 1}})
                    .ok());
        QVERIFY(sandbox->emitNow(QStringLiteral("aiSuggestionReady"), QJsonObject{}).ok());
        QVERIFY(
            sandbox->emitNow(QStringLiteral("aiAutoSent"), QJsonObject{{QStringLiteral("n"), 2}})
                .ok());
        QTRY_COMPARE_WITH_TIMEOUT(received.value(QStringLiteral("aiAutoSent")).size(), 1, kWaitMs);
        // The throwing handler ran exactly once, and the empty slot's event was dropped without
        // disturbing the delivery that followed.
        QCOMPARE(messageCalls, 1);
        QVERIFY(svc().client()->isConnected());
    }

    void scheduleMessageEmitsScheduleJob() {
        svc().connectAndListen();
        svc().joinSession(sandbox->instanceId());
        QVERIFY(!waitJoined(sandbox->instanceId()).isEmpty());
        // No argument is passed; the server records a "schedule-job" emit whose single argument is
        // an empty string.
        svc().scheduleMessage();
        QJsonArray args;
        // The lambda runs again on each retry and scans every socket's emitted events, copying the
        // args of the first schedule-job it finds.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (const QJsonValue &s : liveSockets())
                    for (const QJsonValue &e :
                         s.toObject().value(QStringLiteral("emitted")).toArray())
                        if (e.toObject().value(QStringLiteral("event")).toString() ==
                            QLatin1String("schedule-job")) {
                            args = e.toObject().value(QStringLiteral("args")).toArray();
                            return true;
                        }
                return false;
            }(),
            kWaitMs);
        QCOMPARE(args, QJsonArray({QString()}));
    }

    void serverRestartEndsInReconnectionAndRejoin_data() {
        // false stops the server in an orderly way; true crashes it, so the client sees the
        // connection drop without a close.
        QTest::addColumn<bool>("hard");
        QTest::newRow("orderly shutdown") << false;
        QTest::newRow("crash") << true;
    }
    void serverRestartEndsInReconnectionAndRejoin() {
        QFETCH(bool, hard);
        svc().connectAndListen();
        // The joined name is not the sandbox's own instance, so a join seen after the restart can
        // only come from the id the service remembers.
        svc().joinSession(QStringLiteral("other-instance"));
        QVERIFY(!waitJoined(QStringLiteral("other-instance")).isEmpty());
        QVERIFY(waitConnected());
        // The spies watch the client object from before the restart, so the reconnection has to
        // happen on that same object.
        QSignalSpy disconnected(svc().client(), &socketio::Client::disconnected);
        QSignalSpy connected(svc().client(), &socketio::Client::connected);
        QTest::ignoreMessage(QtDebugMsg, "Connected to socket");

        QVERIFY2(sandbox->restart(hard), qPrintable(sandbox->errorString()));
        // No screen asks: the client comes back and joins the remembered instance.
        const QJsonObject rec = waitJoined(QStringLiteral("other-instance"));
        QVERIFY2(!rec.isEmpty(), "no join after the restart");
        QVERIFY(disconnected.size() >= 1);
        QVERIFY(connected.size() >= 1);
        // After reconnecting the server has exactly one socket, so no duplicate connection is left
        // behind.
        QCOMPARE(liveSockets().size(), 1);
    }

    // "existingOnly" stops pings on the current connection only, so the reconnection that follows
    // is served normally.
    void silentServerIsDetectedAndLeft() {
        svc().connectAndListen();
        svc().joinSession(sandbox->instanceId());
        QVERIFY(!waitJoined(sandbox->instanceId()).isEmpty());
        auto *client = svc().client();
        QSignalSpy disconnected(client, &socketio::Client::disconnected);
        QSignalSpy connected(client, &socketio::Client::connected);
        // The current connection goes quiet; a new one would be served normally.
        QVERIFY(sandbox
                    ->postNow(QStringLiteral("stop-pings"),
                              QJsonObject{{QStringLiteral("existingOnly"), true}})
                    .ok());
        QElapsedTimer quiet;
        quiet.start();
        // Detected by the client alone (the server no longer times anyone out), bounded by the
        // heartbeat deadline plus scheduling slack on a busy machine.
        QVERIFY(disconnected.wait(kPingInterval + kPingTimeout + 3000));
        // The first argument of the disconnected signal is the reason, and it must be "ping
        // timeout".
        QCOMPARE(disconnected[0][0].toString(), QStringLiteral("ping timeout"));
        QVERIFY2(quiet.elapsed() <= kPingInterval + kPingTimeout + 3000,
                 qPrintable(QString::number(quiet.elapsed())));
        // After the timeout the client reconnects by itself and joins the same instance again.
        QVERIFY(connected.wait(kWaitMs));
        QVERIFY(!waitJoined(sandbox->instanceId()).isEmpty());
    }

    // The conversation screen wraps three slots around the home's handlers while it is open and
    // puts them back when it closes.
    void screensChainAndRestoreSlots() {
        // log and closeOnNextMessage are captured by reference, so these handlers are only valid
        // while this function runs.
        QStringList log;
        auto &s = svc();
        s.onMessage = [&log](const QJsonValue &p) {
            log << QStringLiteral("home:") + p.toObject().value(QStringLiteral("n")).toString();
        };
        s.onAiSuggestionReady = [&log](const QJsonValue &) { log << QStringLiteral("home:ai"); };
        // The home screen leaves auto-sent empty, so the conversation's wrapper has nothing to
        // chain to for that slot.
        s.onAiAutoSent = nullptr;

        // Opening the conversation screen.
        const auto prevMessage = s.onMessage;
        const auto prevSuggestion = s.onAiSuggestionReady;
        const auto prevAutoSent = s.onAiAutoSent;
        bool closeOnNextMessage = false;
        // The previous handler runs first, which is why each "home:" entry comes before its
        // "conv:" entry in the log.
        s.onMessage = [&, prevMessage](const QJsonValue &p) {
            if (prevMessage)
                prevMessage(p);
            log << QStringLiteral("conv:") + p.toObject().value(QStringLiteral("n")).toString();
            // When the flag is set, this message is logged by both screens and then all three home
            // handlers are put back, so the next event reaches only the home handler.
            if (closeOnNextMessage) {
                // Closing from inside an event: the restored handler serves the next event.
                svc().onMessage = prevMessage;
                svc().onAiSuggestionReady = prevSuggestion;
                svc().onAiAutoSent = prevAutoSent;
            }
        };
        s.onAiSuggestionReady = [&, prevSuggestion](const QJsonValue &p) {
            if (prevSuggestion)
                prevSuggestion(p);
            log << QStringLiteral("conv:ai");
        };
        s.onAiAutoSent = [&, prevAutoSent](const QJsonValue &p) {
            if (prevAutoSent)
                prevAutoSent(p);
            log << QStringLiteral("conv:auto");
        };

        s.connectAndListen();
        s.joinSession(sandbox->instanceId());
        QVERIFY(!waitJoined(sandbox->instanceId()).isEmpty());
        auto emitMessage = [&](const QString &n) {
            return sandbox
                ->emitNow(QStringLiteral("message"), QJsonObject{{QStringLiteral("n"), n}})
                .ok();
        };
        QVERIFY(emitMessage(QStringLiteral("1")));
        QVERIFY(sandbox->emitNow(QStringLiteral("aiSuggestionReady"), QJsonObject{}).ok());
        QVERIFY(sandbox->emitNow(QStringLiteral("aiAutoSent"), QJsonObject{}).ok());
        // 5 = message 1 (home and conv) + suggestion (home and conv) + auto-sent (conv only, since
        // its previous slot was empty).
        QTRY_COMPARE_WITH_TIMEOUT(log.size(), 5, kWaitMs);
        QCOMPARE(log, QStringList({QStringLiteral("home:1"), QStringLiteral("conv:1"),
                                   QStringLiteral("home:ai"), QStringLiteral("conv:ai"),
                                   QStringLiteral("conv:auto")}));

        log.clear();
        closeOnNextMessage = true;
        // Message 2 logs through both screens and restores the home handlers. Message 3 and the
        // suggestion reach only home, and the auto-sent event is dropped, giving 4 entries.
        QVERIFY(emitMessage(QStringLiteral("2")));
        QVERIFY(emitMessage(QStringLiteral("3")));
        QVERIFY(sandbox->emitNow(QStringLiteral("aiSuggestionReady"), QJsonObject{}).ok());
        QVERIFY(sandbox->emitNow(QStringLiteral("aiAutoSent"), QJsonObject{}).ok());
        QTRY_COMPARE_WITH_TIMEOUT(log.size(), 4, kWaitMs);
        // The auto-sent event finds an empty slot again and is dropped.
        QVERIFY(sandbox
                    ->emitNow(QStringLiteral("message"),
                              QJsonObject{{QStringLiteral("n"), QStringLiteral("4")}})
                    .ok());
        QTRY_COMPARE_WITH_TIMEOUT(log.size(), 5, kWaitMs);
        QCOMPARE(log, QStringList({QStringLiteral("home:2"), QStringLiteral("conv:2"),
                                   QStringLiteral("home:3"), QStringLiteral("home:ai"),
                                   QStringLiteral("home:4")}));
        // The auto-sent slot is empty again, just as the home screen left it.
        QVERIFY(!s.onAiAutoSent);
    }
};

QTEST_GUILESS_MAIN(TestSocketService)
#include "tst_socket_service.moc"
