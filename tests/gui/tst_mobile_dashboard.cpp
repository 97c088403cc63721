// The narrow-window home: linking as on the desktop, the bottom navigation before and after
// linking, tabs built anew on every switch, the unread dot, the inbox reloaded when the program
// comes back to the foreground, log-out from the options menu, and the switch between the
// desktop and the narrow home as the window crosses the threshold.

#include "api/app_config.h"
#include "api/shared_service.h"
#include "api/socket_service.h"
#include "fake_service.h"
#include "fake_ui_host.h"
#include "pages/dashboard_page.h"
#include "pages/dashboard_state.h"
#include "pages/mobile_dashboard.h"
#include "pages/mobile_dashboard_state.h"
#include "pages/v2/inbox/inbox_page.h"
#include "pages/v2/reports/message_report_page.h"
#include "provider/inbox_provider.h"
#include "routes/mobile_routes.h"
#include "routes/routes.h"
#include "screenshot_tour.h"
#include "widgets/cc_bottom_nav.h"
#include "widgets/shell/page_stack.h"

#include <QMenu>
#include <QtTest>
#include <memory>

namespace {

// Both paths carry "inst-1", the instance id that init stores in the session.
const QString kQrPath = QStringLiteral("/api/inst-1/instance/qrCode");
const QString kConversations = QStringLiteral("/api/inst-1/conversations");

// Counts recorded requests whose path matches exactly, whatever the method; after two conversation
// loads and one QR request, countPath(s, kConversations) is 2.
int countPath(const FakeService &s, const QString &path) {
    int n = 0;
    for (const auto &r : s.requests())
        n += r.path == path ? 1 : 0;
    return n;
}

} // namespace

// _service is created in init and deleted in cleanup; _store points at the application's shared
// provider and is not owned.
class TestMobileDashboard : public QObject {
    Q_OBJECT
    FakeService *_service = nullptr;
    InboxProvider *_store = nullptr;

    // The QR path answers "Session already logged in", so the page starts out linked.
    void linkedAtStart() {
        _service->on("GET", kQrPath,
                     FakeAnswer::json(QJsonObject{{"message", "Session already logged in"}}));
    }
    // Stubs a list with one conversation carrying the given unread count, and total 1.
    void conversations(int unread) {
        _service->on("GET", kConversations,
                     FakeAnswer::json(QJsonObject{
                         {"data", QJsonArray{QJsonObject{{"customerPhone", "+971 50 000 0001"},
                                                         {"customerName", "Layla"},
                                                         {"unreadCount", unread}}}},
                         {"total", 1}}));
    }

    // The home of a number already linked, shown narrow; its first tab comes up once it opened.
    std::unique_ptr<MobileDashboard> linkedPage() {
        linkedAtStart();
        // Returned in a unique_ptr so that each test destroys the page when it returns; 420 px is
        // the narrow layout.
        auto page = std::make_unique<MobileDashboard>(nullptr, _store);
        page->resize(420, 800);
        page->show();
        return page;
    }

private Q_SLOTS:
    void initTestCase() { tour::useProductLook(); }

    // Runs before each test: it resets the socket singleton, sets the session, builds a fresh
    // FakeService, points AppConfig at it, and stubs the admin message shown in the banner plus a
    // list with no unread messages.
    void init() {
        SocketService::instance().resetForTests();
        testsession::installStores();
        testsession::set(QStringLiteral("inst-1"), QStringLiteral("tok"));
        _service = new FakeService(this);
        AppConfig::setServiceUrl(_service->url());
        _service->on("GET", QStringLiteral("/api/admin-message"),
                     FakeAnswer::json(QJsonObject{{"data", "Maintenance tonight at 22:00."}}));
        conversations(0);
        // The tabs' screens use the application's store, as the program does.
        _store = &InboxProvider::shared();
    }

    void cleanup() {
        // The socket singleton is reset after each test as well as before it.
        SocketService::instance().resetForTests();
        delete _service;
    }

    void beforeLinkingTheNavigationIsThereButNoTab() {
        ScopedFakeUi fake;
        // Any other message leaves the number unlinked, so the page waits on standby.
        _service->on("GET", kQrPath, FakeAnswer::json(QJsonObject{{"message", "wait"}}));
        MobileDashboard page(nullptr, _store);
        page.resize(420, 800);
        page.show();
        // Exactly one QR request is made.
        QTRY_VERIFY(countPath(*_service, kQrPath) == 1);
        QVERIFY(page.standby()->isVisible());
        QVERIFY(page.nav()->isVisible());
        QVERIFY(!page.optionsButton()->isVisible());
        QVERIFY(!page.connectedPill()->isVisible());
        // Six buttons whose accessible names match the state's tab labels, in order.
        QCOMPARE(page.nav()->buttons().size(), 6);
        QStringList labels;
        for (auto *b : page.nav()->buttons())
            labels << b->accessibleName();
        QCOMPARE(labels, MobileDashboardState::tabLabels());
        // Picking tab 4 before linking changes the state and the nav selection, but builds no
        // screen.
        page.nav()->buttons().at(4)->click();
        QCOMPARE(page.state()->selectedTab(), 4);
        QCOMPARE(page.nav()->selectedIndex(), 4);
        QVERIFY(!page.tabScreen());
        tour::shoot(&page, QStringLiteral("mobile_standby"));

        // The code arrives: the linking panel, still without a tab.
        SocketService::instance().onQrCode(
            QJsonObject{{"qrCode", "2@x"}, {"qrCodeUrl", "data:image/png;base64,AAAA"}});
        QVERIFY(page.linkingPanel()->isVisible());
        QVERIFY(!page.standby()->isVisible());
        QVERIFY(!page.tabScreen());
        // Once linked the selected tab appears: the choice made before linking holds.
        SocketService::instance().onAuthStatus(QJsonValue(QStringLiteral("ready")));
        QVERIFY(qobject_cast<MessageReportPageList *>(page.tabScreen()));
        QVERIFY(page.optionsButton()->isVisible());
    }

    void tabsAreBuiltAnewOnEverySwitch() {
        ScopedFakeUi fake;
        // owner keeps the page alive; page is only a reference to it.
        const auto owner = linkedPage();
        MobileDashboard &page = *owner;
        QTRY_VERIFY(page.tabScreen());
        // The first tab shown after linking is the inbox.
        QVERIFY(qobject_cast<InboxPage *>(page.tabScreen()));
        QTRY_VERIFY(page.banner()->isVisible());
        QCOMPARE(page.banner()->text(), QStringLiteral("Maintenance tonight at 22:00."));
        tour::shoot(&page, QStringLiteral("mobile_inbox"));

        page.nav()->buttons().at(4)->click();
        // A QPointer becomes null when its widget is destroyed, so the QTRY_VERIFY below proves
        // the reports screen was deleted, even when deletion is deferred.
        QPointer<QWidget> reports = page.tabScreen();
        QVERIFY(qobject_cast<MessageReportPageList *>(reports.data()));
        tour::shoot(&page, QStringLiteral("mobile_activity"));
        page.nav()->buttons().at(1)->click();
        QTRY_VERIFY(!reports); // the reports screen is gone, not kept
        page.nav()->buttons().at(4)->click();
        QVERIFY(qobject_cast<MessageReportPageList *>(page.tabScreen()));
        QVERIFY(page.tabScreen() != reports.data());

        // "disconnect" drops the tab; the selection stays for the next link.
        SocketService::instance().onAuthStatus(QJsonValue(QStringLiteral("disconnect")));
        // Dropping the link clears the screen at once and keeps tab 4 selected.
        QVERIFY(!page.tabScreen());
        QCOMPARE(page.state()->selectedTab(), 4);
    }

    void unreadMessagesMarkTheMessagesItem() {
        ScopedFakeUi fake;
        const auto owner = linkedPage();
        MobileDashboard &page = *owner;
        QTRY_VERIFY(page.tabScreen());
        // Waits until the store has loaded the single stubbed conversation.
        QTRY_COMPARE(int(_store->conversations().size()), 1);
        page.nav()->buttons().at(5)->click(); // another tab is shown
        QVERIFY(page.nav()->buttons().at(0)->accessibleDescription().isEmpty());
        // The sender is the stubbed conversation's number, spelled differently.
        SocketService::instance().onMessage(
            QJsonObject{{"from", "971500000001@c.us"}, {"body", "Hi"}, {"channel", "whatsapp"}});
        QTRY_VERIFY(_store->hasUnread());
        // Only the first item gets "New activity"; the reports item stays unmarked.
        QTRY_COMPARE(page.nav()->buttons().at(0)->accessibleDescription(),
                     QStringLiteral("New activity"));
        QVERIFY(page.nav()->buttons().at(4)->accessibleDescription().isEmpty());
    }

    void comingBackToTheForegroundReloadsTheInbox() {
        ScopedFakeUi fake;
        const auto owner = linkedPage();
        MobileDashboard &page = *owner;
        QTRY_VERIFY(page.tabScreen());
        QTRY_VERIFY(countPath(*_service, kConversations) >= 1);
        // The pause lets any load still in flight finish before the baseline count is taken.
        QTest::qWait(50);
        const int before = countPath(*_service, kConversations);
        // Going inactive and then active again on the application object causes exactly one more
        // conversation load.
        Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
        Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        QTRY_COMPARE(countPath(*_service, kConversations), before + 1);

        // Once the screen has gone, the lifecycle no longer reaches it.
        page.state()->close();
        Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
        Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        // An absence cannot be polled for, so the test waits a fixed 50 ms and then expects the
        // count unchanged.
        QTest::qWait(50);
        QCOMPARE(countPath(*_service, kConversations), before + 1);
    }

    void optionsMenuLogsOut() {
        ScopedFakeUi fake;
        const auto owner = linkedPage();
        MobileDashboard &page = *owner;
        QTRY_VERIFY(page.optionsButton()->isVisible());
        QCOMPARE(page.optionsButton()->accessibleName(), QStringLiteral("Options"));
        // openOptions creates a menu named mobileOptionsMenu as a child of the page, holding a
        // single action.
        page.openOptions();
        auto *menu = page.findChild<QMenu *>(QStringLiteral("mobileOptionsMenu"));
        QVERIFY(menu);
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions().first()->text(), QStringLiteral("Logout"));
        menu->close(); // dismissing does nothing
        QTest::qWait(20);
        // Closing without picking an action leaves the fake navigator's log empty.
        QVERIFY(fake.nav.log.isEmpty());
        page.openOptions();
        menu = page.findChild<QMenu *>(QStringLiteral("mobileOptionsMenu"));
        menu->actions().first()->trigger();
        // Triggering Logout records a replaceAll to /login.
        QTRY_VERIFY(fake.nav.log.contains(QStringLiteral("replaceAll /login")));
    }

    // What the scheduling wizard asks before it makes way for the narrow home.
    void aNarrowWindowIsOneBelowTheThreshold() {
        // No narrow window has been shown yet in this test.
        QVERIFY(!routes::windowIsNarrow());
        QWidget window;
        // One pixel under kNarrowWindowWidth counts as narrow; a width equal to it does not.
        window.resize(routes::kNarrowWindowWidth - 1, 600);
        window.show();
        // Waits until the window is on screen before the narrow check.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(routes::windowIsNarrow());
        window.resize(routes::kNarrowWindowWidth, 600);
        QTRY_VERIFY(!routes::windowIsNarrow());
    }

    void theHomeFollowsTheWindowWidthBothWays() {
        linkedAtStart();
        PageStack stack;
        // The stack becomes the global navigator and is cleared at the end, since it is destroyed
        // when the test returns.
        ui::setNavigator(&stack);
        stack.resize(1200, 800);
        static_cast<QWidget &>(stack).show();
        stack.replaceAll(QString::fromLatin1(routes::kDashboard));
        QTRY_VERIFY(qobject_cast<DashboardPage *>(stack.currentPage()));
        QTRY_VERIFY(static_cast<DashboardPage *>(stack.currentPage())->home());

        // At 600 px the route becomes the mobile dashboard by replacement, so the depth stays 1.
        stack.resize(600, 800);
        QTRY_COMPARE(stack.currentRoute(), QString::fromLatin1(routes::kMobileDashboard));
        QCOMPARE(stack.depth(), 1);
        auto *mobile = qobject_cast<MobileDashboard *>(stack.currentPage());
        QVERIFY(mobile);
        QTRY_VERIFY(mobile->tabScreen()); // still linked, same session
        // isNarrowWidth applies the same strict threshold to a bare width.
        QVERIFY(routes::isNarrowWidth(599));
        QVERIFY(!routes::isNarrowWidth(routes::kNarrowWindowWidth));

        stack.resize(1200, 800);
        QTRY_COMPARE(stack.currentRoute(), QString::fromLatin1(routes::kDashboard));
        QCOMPARE(stack.depth(), 1);
        // Both swaps over and the old homes gone, live messages still reach the inbox.
        QTRY_VERIFY(static_cast<DashboardPage *>(stack.currentPage())->home());
        // After both swaps no MobileDashboard remains among the stack's children.
        QTRY_VERIFY(stack.findChildren<MobileDashboard *>().isEmpty());
        QTRY_COMPARE(int(_store->conversations().size()), 1);
        // A "fromPhone" message, unlike the "from" form used earlier; its body becomes lastMessage
        // before the next line runs.
        SocketService::instance().onMessage(
            QJsonObject{{"fromPhone", "971500000001"}, {"body", "after the swaps"}});
        QCOMPARE(_store->conversations().first().lastMessage, QStringLiteral("after the swaps"));
        ui::setNavigator(nullptr);
    }

    // On a narrow window the scheduling wizard makes way for a home of its own; going back
    // from it leaves the home under it listening to the live channel.
    void backFromTheWizardsHandOffStillDeliversLiveMessages() {
        ScopedFakeUi fake;
        linkedAtStart();
        // Registers a route whose page is a plain widget that takes focus.
        registerRoute(QStringLiteral("test/wizard"), [](const QVariantMap &) {
            auto *w = new QWidget;
            w->setFocusPolicy(Qt::StrongFocus);
            return w;
        });
        PageStack stack;
        ui::setNavigator(&stack);
        stack.resize(600, 800);
        static_cast<QWidget &>(stack).show();
        stack.replaceAll(QString::fromLatin1(routes::kMobileDashboard));
        auto *home = qobject_cast<MobileDashboard *>(stack.currentPage());
        QVERIFY(home);
        QTRY_VERIFY(home->tabScreen());
        QTRY_COMPARE(int(_store->conversations().size()), 1);

        (void)stack.push(QStringLiteral("test/wizard"));
        stack.replace(QString::fromLatin1(routes::kMobileDashboard));
        QPointer<MobileDashboard> handOff = qobject_cast<MobileDashboard *>(stack.currentPage());
        QVERIFY(handOff && handOff.data() != home);
        // Waits until the hand-off's link is open.
        QTRY_VERIFY(handOff->link()->isOpen());
        // back() succeeds and pops the hand-off; the QPointer then confirms it was destroyed and
        // that the first home is current again.
        QVERIFY(stack.back());
        QTRY_VERIFY(handOff.isNull());
        QCOMPARE(stack.currentPage(), home);

        SocketService::instance().onMessage(
            QJsonObject{{"fromPhone", "971500000001"}, {"body", "still listening"}});
        // The live message still reaches the shared store and marks it unread after the hand-off
        // is gone.
        QCOMPARE(_store->conversations().first().lastMessage, QStringLiteral("still listening"));
        QVERIFY(_store->hasUnread());
        ui::setNavigator(nullptr);
    }
};

QTEST_MAIN(TestMobileDashboard)
#include "tst_mobile_dashboard.moc"
