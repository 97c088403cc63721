// The conversation screen against the sandbox service: a real thread, a draft sent as drafted,
// and live messages and drafts arriving over the realtime channel.

#include "api/api_service.h"
#include "api/app_config.h"
#include "api/socket_service.h"
#include "fixtures/fake_service.h"
#include "fixtures/fake_ui_host.h"
#include "fixtures/sandbox_process.h"
#include "pages/v2/conversation/conversation_state.h"
#include "provider/inbox_provider.h"

#include <QtTest>

class TestConversationSandbox : public QObject {
    Q_OBJECT

    std::unique_ptr<SandboxProcess> sandbox;

private Q_SLOTS:
    void initTestCase() {
        sandbox = std::make_unique<SandboxProcess>(QStringList{QStringLiteral("--linked")});
        QVERIFY2(sandbox->start(), qPrintable(sandbox->errorString()));
        AppConfig::setServiceUrl(sandbox->url());
        testsession::set(sandbox->instanceId(), sandbox->token());
    }
    void cleanupTestCase() {
        SocketService::instance().resetForTests();
        sandbox.reset();
    }

    void draftSentAndLiveEvents() {
        ScopedFakeUi ui;
        InboxProvider store;
        QCoro::waitFor(store.refresh(QStringLiteral("all")));
        QVERIFY(!store.conversations().isEmpty());

        auto &socket = SocketService::instance();
        int shellMessages = 0;
        socket.onMessage = [&](const QJsonValue &p) {
            ++shellMessages;
            store.applyInboundEvent(p);
        };
        socket.onAiSuggestionReady = [&](const QJsonValue &p) { store.applySuggestionEvent(p); };
        socket.connectAndListen();
        socket.joinSession(sandbox->instanceId());
        QTRY_VERIFY_WITH_TIMEOUT(sandbox->socketsNow().value("count").toInt() >= 1, 10000);

        ConversationInputs in;
        in.customerPhone = QStringLiteral("+971501234567");
        in.name = QStringLiteral("Sara Ahmed");
        ConversationState state(in, &store);
        state.open();
        QTRY_VERIFY_WITH_TIMEOUT(!state.loading(), 10000);
        const int loaded = int(state.messages().size());
        QVERIFY(loaded >= 2);
        QVERIFY(state.suggestion());
        QCOMPARE(state.suggestion()->effectiveSafety().verdict, QStringLiteral("strong"));

        // Send the draft as drafted: it joins the thread and the service no longer holds it.
        const QString text = state.suggestion()->text;
        QCoro::waitFor(state._sendSuggestion(text, false));
        QVERIFY(ui.host.notices.isEmpty());
        QCOMPARE(state.messages().last().text, text);
        const ResultMap thread =
            QCoro::waitFor(APIService::getConversationThread(in.customerPhone));
        const auto parsed = ConversationThread::fromJson(thread);
        QVERIFY(parsed && parsed->conversation);
        QVERIFY(!parsed->conversation->pendingSuggestion);

        // A customer writes: the shell's handler runs first, then the open screen shows it.
        const auto inbound = sandbox->postNow(
            QStringLiteral("inbound"),
            QJsonObject{{"from", in.customerPhone}, {"body", "Is Friday possible?"}});
        QVERIFY(inbound.ok());
        QTRY_VERIFY_WITH_TIMEOUT(state.messages().last().text == "Is Friday possible?", 10000);
        QVERIFY(shellMessages >= 1);

        // A new draft offered by the service reaches the card.
        const auto draft =
            sandbox->postNow(QStringLiteral("draft"), QJsonObject{{"phone", in.customerPhone}});
        QVERIFY(draft.ok());
        QTRY_VERIFY_WITH_TIMEOUT(state.suggestion().has_value(), 10000);
        QCOMPARE(state.lastAiAction(), QStringLiteral("suggested"));
        const QString shown = state.suggestion()->aiRequestId;

        // A newer draft whose event was lost (say, during a reconnection): dismissing the one on
        // screen does not clear the service's, and the answer brings the newer one to the card.
        auto screenHandler = socket.onAiSuggestionReady;
        int lost = 0;
        socket.onAiSuggestionReady = [&lost](const QJsonValue &) { ++lost; };
        const auto unseen = sandbox->postNow(
            QStringLiteral("draft"), QJsonObject{{"phone", in.customerPhone}, {"text", "Newer"}});
        QVERIFY(unseen.ok());
        QTRY_COMPARE_WITH_TIMEOUT(lost, 1, 10000);
        socket.onAiSuggestionReady = screenHandler;
        QCOMPARE(state.suggestion()->aiRequestId, shown);
        QCoro::waitFor(state._dismissSuggestion());
        QVERIFY(state.suggestion());
        QVERIFY(state.suggestion()->aiRequestId != shown);
        QCOMPARE(state.suggestion()->text, QStringLiteral("Newer"));

        state.close();
        socket.onMessage = nullptr;
        socket.onAiSuggestionReady = nullptr;
    }
};

QTEST_MAIN(TestConversationSandbox)
#include "tst_conversation_sandbox.moc"
