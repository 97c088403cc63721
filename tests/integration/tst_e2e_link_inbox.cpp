// The whole program against the sandbox: a stored session opens the device link screen, which
// asks for a QR code; the number links; the inbox loads; a customer writes, and the row moves to
// the front while the open conversation shows the message.

#include "api/app_config.h"
#include "api/socket_service.h"
#include "fake_service.h"
#include "model/conversation_display.h"
#include "pages/dashboard/authorization_widget.h"
#include "pages/dashboard_page.h"
#include "pages/desktop_v2/desk_dashboard.h"
#include "pages/desktop_v2/desk_messages_split.h"
#include "pages/desktop_v2/desk_messages_split_state.h"
#include "pages/desktop_v2/desk_rail.h"
#include "pages/v2/conversation/conversation_page.h"
#include "provider/inbox_provider.h"
#include "sandbox_process.h"
#include "screenshot_tour.h"
#include "widgets/shell/page_stack.h"
#include "widgets/shell/widget_ui_host.h"

#include <QJsonArray>
#include <QMainWindow>
#include <QtTest>

namespace {

constexpr int kNetworkWaitMs = 20000;

void screenshot(QWidget *w, const QString &name) {
    tour::shoot(w, QStringLiteral("e2e_") + name);
}

int requestsTo(SandboxProcess &sandbox, const QString &pathPart) {
    const auto reply = sandbox.controlNow("GET", QStringLiteral("requests?path=") + pathPart);
    return reply.json.toObject().value(QStringLiteral("count")).toInt();
}

} // namespace

class TestE2eLinkInbox : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { tour::useProductLook(); }

    void storedSessionLinksAndWorksTheInboxLive() {
        SandboxProcess sandbox;
        QVERIFY2(sandbox.start(), qPrintable(sandbox.errorString()));
        AppConfig::setServiceUrl(sandbox.url());
        SocketService::instance().resetForTests();
        testsession::installStores();
        testsession::set(sandbox.instanceId(), sandbox.token());

        QMainWindow window;
        auto *stack = new PageStack(&window);
        window.setCentralWidget(stack);
        ui::setNavigator(stack);
        ui::setUiHost(new WidgetUiHost(&window));
        window.resize(1320, 860);
        window.show();
        stack->replaceAll(QString::fromLatin1(routes::kDashboard));
        auto *page = qobject_cast<DashboardPage *>(stack->currentPage());
        QVERIFY(page);

        // Not linked: a QR request, and the code on screen.
        QTRY_VERIFY_WITH_TIMEOUT(page->authorization()->isVisible(), kNetworkWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!page->authorization()->qrView()->image().isNull(),
                                 kNetworkWaitMs);
        QVERIFY(requestsTo(sandbox, QStringLiteral("/instance/qrCode")) >= 1);
        QVERIFY(!page->home());
        screenshot(&window, QStringLiteral("qr"));

        // The phone scans: the home appears and the inbox loads.
        QVERIFY(sandbox.postNow(QStringLiteral("link")).ok());
        QTRY_VERIFY_WITH_TIMEOUT(page->home() != nullptr, kNetworkWaitMs);
        InboxProvider &store = InboxProvider::shared();
        QTRY_VERIFY_WITH_TIMEOUT(store.conversations().size() >= 3, kNetworkWaitMs);
        DeskMessagesSplit *split = page->home()->messages();
        QVERIFY(split->state()->wide());

        // Open a WhatsApp conversation that is not at the front.
        std::optional<Conversation> chosen;
        for (qsizetype i = store.conversations().size() - 1; i > 0; --i) {
            if (!store.conversations().at(i).isInstagram()) {
                chosen = store.conversations().at(i);
                break;
            }
        }
        QVERIFY(chosen);
        split->state()->select(*chosen);
        QTRY_VERIFY_WITH_TIMEOUT(split->conversationPane() != nullptr, kNetworkWaitMs);
        auto *conversation = qobject_cast<ConversationPage *>(split->conversationPane());
        QVERIFY(conversation);
        QTRY_VERIFY_WITH_TIMEOUT(!conversation->state()->loading(), kNetworkWaitMs);
        const qsizetype before = conversation->state()->messages().size();

        // A customer writes.
        const QString body = QStringLiteral("Do you have a slot tomorrow at 4?");
        const auto sent = sandbox.postNow(
            QStringLiteral("inbound"),
            QJsonObject{{"channel", "whatsapp"}, {"from", chosen->customerPhone}, {"body", body}});
        QVERIFY2(sent.ok(), sent.body.constData());

        const QString digits = InboxProvider::_digitsOnly(chosen->customerPhone);
        QTRY_COMPARE_WITH_TIMEOUT(
            InboxProvider::_digitsOnly(store.conversations().first().customerPhone), digits,
            kNetworkWaitMs);
        QCOMPARE(store.conversations().first().lastMessage, body);
        QTRY_VERIFY_WITH_TIMEOUT(conversation->state()->messages().size() > before, kNetworkWaitMs);
        const ThreadMessage &last = conversation->state()->messages().last();
        QCOMPARE(last.text, body);
        QVERIFY(last.isInbound());
        // The open conversation stays the same screen and stays selected.
        QCOMPARE(split->conversationPane(), conversation);
        QCOMPARE(split->state()->selectedKey().value_or(QString()), conversation::keyOf(*chosen));
        screenshot(&window, QStringLiteral("live"));

        // Log-out from the rail leaves the login screen only; the realtime connection stays.
        QTest::mouseClick(page->home()->rail()->logOutButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(stack->currentRoute(), QString::fromLatin1(routes::kLogin),
                                  kNetworkWaitMs);
        QCOMPARE(stack->depth(), 1);
        QVERIFY(SocketService::instance().hasSocket());
        ui::setUiHost(nullptr);
    }
};

QTEST_MAIN(TestE2eLinkInbox)
#include "routes/routes.h"
#include "tst_e2e_link_inbox.moc"
