// The device link screen on screen: standby, the linking panel with the decoded QR image, the
// notice above the home, the home coming and going with the link, and the window's title and
// alerts for incoming messages.

#include "api/app_config.h"
#include "api/socket_service.h"
#include "fake_service.h"
#include "fake_ui_host.h"
#include "pages/dashboard/authorization_widget.h"
#include "pages/dashboard/link_guide_animation.h"
#include "pages/dashboard_page.h"
#include "pages/dashboard_state.h"
#include "pages/desktop_v2/desk_dashboard.h"
#include "provider/inbox_provider.h"
#include "screenshot_tour.h"
#include "widgets/shell/desktop_attention.h"

#include <QBuffer>
#include <QListView>
#include <QMenu>
#include <QtTest>

namespace {

// Paths the fake service answers for the QR code and the admin notice. countPath counts requests
// to them.
const QString kQrPath = QStringLiteral("/api/inst-1/instance/qrCode");
const QString kNoticePath = QStringLiteral("/api/admin-message");

// Builds a 29×29 image with a pattern of black pixels, so it is not blank. It is encoded as PNG
// and then base64 with no data prefix, and the image tests expect a decoded size of 29×29.
QString pngBase64() {
    QImage image(29, 29, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < 29; ++y)
        for (int x = 0; x < 29; ++x)
            if ((x * 7 + y * 3) % 5 == 0)
                image.setPixel(x, y, qRgb(0, 0, 0));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

// Counts recorded requests whose path matches exactly, whatever their method.
int countPath(const FakeService &s, const QString &path) {
    int n = 0;
    for (const auto &r : s.requests())
        n += r.path == path ? 1 : 0;
    return n;
}

void screenshot(QWidget *w, const QString &name) {
    tour::shoot(w, QStringLiteral("dashboard_") + name);
}

} // namespace

// init gives each case a fresh fake service and store and points AppConfig at that service.
// cleanup deletes both, so no answers or conversations carry over.
class TestDashboardPage : public QObject {
    Q_OBJECT
    FakeService *_service = nullptr;
    InboxProvider *_store = nullptr;

    // The QR answer carries only a "Session already logged in" message. The tests that call this
    // see the home built at start, and the notice endpoint returns the given text under "data".
    void linkedAtStart(const QString &notice) {
        _service->on("GET", kQrPath,
                     FakeAnswer::json(QJsonObject{{"message", "Session already logged in"}}));
        _service->on("GET", kNoticePath, FakeAnswer::json(QJsonObject{{"data", notice}}));
    }

private Q_SLOTS:
    void initTestCase() { tour::useProductLook(); }

    // The session's instance id "inst-1" is the one that appears in every path the fake answers.
    // The two conversations carry 2 and 1 unread, 3 in all, which gives the "(3) Norvik" title.
    void init() {
        SocketService::instance().resetForTests();
        testsession::installStores();
        testsession::set(QStringLiteral("inst-1"), QStringLiteral("tok"));
        _service = new FakeService(this);
        AppConfig::setServiceUrl(_service->url());
        _service->on("GET", QStringLiteral("/api/inst-1/conversations"),
                     FakeAnswer::json(QJsonObject{
                         {"data", QJsonArray{QJsonObject{{"customerPhone", "+971 50 000 0001"},
                                                         {"customerName", "Layla"},
                                                         {"unreadCount", 2}},
                                             QJsonObject{{"customerPhone", "+971 50 000 0002"},
                                                         {"customerName", "Omar"},
                                                         {"unreadCount", 1}}}},
                         {"total", 2}}));
        _store = new InboxProvider(this);
    }

    void cleanup() {
        SocketService::instance().resetForTests();
        delete _store;
        delete _service;
    }

    // For a number already linked, the home shows, no AuthorizationWidget is ever created, and the
    // notice bar spans the page above the home with its text as its accessible name.
    void linkedAtStartShowsTheHomeAndTheNotice() {
        ScopedFakeUi fake;
        linkedAtStart(QStringLiteral("Scheduled maintenance tonight from 22:00 to 23:00 GST."));
        DashboardPage page(nullptr, _store);
        page.resize(1280, 800);
        page.show();
        QTRY_VERIFY(page.home());
        QVERIFY(page.home()->isVisible());
        QVERIFY(!page.findChild<AuthorizationWidget *>()); // never built for a linked number
        QVERIFY(!page.authorization()->isVisible());
        QVERIFY(page.authorization()->qrView()->image().isNull());
        QTRY_VERIFY(page.banner()->isVisible());
        QCOMPARE(page.banner()->text(),
                 QStringLiteral("Scheduled maintenance tonight from 22:00 to 23:00 GST."));
        QCOMPARE(page.banner()->accessibleName(), page.banner()->text());
        // The bar sits above the home, across the full width.
        QVERIFY(page.banner()->geometry().bottom() <= page.home()->geometry().top());
        QCOMPARE(page.banner()->width(), page.width());
        QTRY_COMPARE(int(_store->conversations().size()), 2);
        screenshot(&page, QStringLiteral("linked"));
    }

    // The notice is fetched and answered exactly once. An empty text leaves the bar hidden, so the
    // home starts at the very top.
    void anEmptyNoticeShowsNoBar() {
        ScopedFakeUi fake;
        linkedAtStart(QString());
        ClientAnswers answers;
        DashboardPage page(nullptr, _store);
        page.resize(1280, 800);
        page.show();
        QTRY_VERIFY(page.home());
        QTRY_COMPARE(answers.count(kNoticePath), 1);
        QCOMPARE(countPath(*_service, kNoticePath), 1);
        QVERIFY(!page.banner()->isVisible());
        QCOMPARE(page.home()->geometry().top(), 0);
    }

    void disconnectBringsBackTheLinkingViewWithAFreshCode() {
        ScopedFakeUi fake;
        linkedAtStart(QString());
        DashboardPage page(nullptr, _store);
        page.resize(1280, 800);
        page.show();
        QTRY_VERIFY(page.home());
        QPointer<NorvikHomePage> home = page.home();

        // The QR answer is replaced before the disconnect, so the refetch that follows gets a code
        // and an image.
        const QString url = QStringLiteral("data:image/png;base64,") + pngBase64();
        _service->on("GET", kQrPath,
                     FakeAnswer::json(QJsonObject{{"qrCode", "2@x"}, {"qrCodeUrl", url}}));
        SocketService::instance().onAuthStatus(QJsonValue(QStringLiteral("disconnect")));
        // At once: the home is off screen with its screens closed, the standby text is back; its
        // widgets go on the next turn of the event loop.
        QVERIFY(home && !home->isVisible());
        QVERIFY(page.standby()->isVisible());
        QTRY_VERIFY(home.isNull());
        QVERIFY(!page.banner()->isVisible());
        // 2 requests: one at start, and one after the link dropped.
        QTRY_COMPARE(countPath(*_service, kQrPath), 2);
        QTRY_VERIFY(page.authorization()->isVisible());
        QVERIFY(!page.standby()->isVisible());
        QVERIFY(!page.authorization()->qrView()->image().isNull());
        screenshot(&page, QStringLiteral("linking"));

        // Linked again: a fresh home, on "Messages".
        SocketService::instance().onAuthStatus(QJsonValue(QStringLiteral("ready")));
        // Checked without waiting: "ready" builds the new home synchronously.
        QVERIFY(page.home());
        QVERIFY(page.home() != home);
    }

    // The link dropping while a menu of the inbox is up takes the home away without pulling the
    // stack from under the menu, and hands the realtime slots back in order.
    void disconnectWhileTheInboxMenuIsOpen() {
        ScopedFakeUi fake;
        linkedAtStart(QString());
        DashboardPage page(nullptr, _store);
        page.resize(1280, 800);
        page.show();
        QTRY_VERIFY(page.home());
        QTRY_COMPARE(int(_store->conversations().size()), 2);
        auto *list = page.home()->findChild<QListView *>();
        QVERIFY(list);
        QTRY_VERIFY(list->model()->rowCount() >= 2);
        list->setCurrentIndex(list->model()->index(0, 0));
        list->setFocus();
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5),
                                list->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(list, &event);
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
        QPointer<QMenu> open(menu);
        QPointer<NorvikHomePage> home = page.home();
        const auto shellHandler = SocketService::instance().onMessage;

        SocketService::instance().onAuthStatus(QJsonValue(QStringLiteral("disconnect")));
        QTRY_VERIFY(home.isNull());
        QTRY_VERIFY(open.isNull());
        QVERIFY(page.standby()->isVisible());
        // Live messages still reach the store through the link screen's own handler.
        SocketService::instance().onMessage(
            QJsonObject{{"fromPhone", "+971 50 000 0002"}, {"body", "still here"}});
        // The test expects the conversation for that number first in the store, with the new text.
        QCOMPARE(_store->conversations().first().lastMessage, QStringLiteral("still here"));
    }

    // A 500 answer for the QR code leaves the standby text shown and the linking panel hidden.
    void standbyUntilACodeArrives() {
        ScopedFakeUi fake;
        _service->on("GET", kQrPath, FakeAnswer::raw("{}", 500));
        DashboardPage page(nullptr, _store);
        page.resize(1100, 760);
        page.show();
        QTRY_COMPARE(countPath(*_service, kQrPath), 1);
        QVERIFY(page.standby()->isVisible());
        QVERIFY(!page.authorization()->isVisible());
        QCOMPARE(page.standby()->accessibleName(),
                 QStringLiteral("Instance WhatsApp #2222 is not authorized and sent on standby"));
        screenshot(&page, QStringLiteral("standby"));
    }

    // The same PNG sent with a data-URL prefix and without it. Both must decode to the 29×29
    // image.
    void prefixedAndBareCodesBothShowTheImage_data() {
        QTest::addColumn<QString>("address");
        QTest::newRow("png data address") << QStringLiteral("data:image/png;base64,") + pngBase64();
        QTest::newRow("bare base64") << pngBase64();
    }

    void prefixedAndBareCodesBothShowTheImage() {
        QFETCH(QString, address);
        ScopedFakeUi fake;
        _service->on("GET", kQrPath,
                     FakeAnswer::json(QJsonObject{{"qrCode", "1@a"}, {"qrCodeUrl", address}}));
        DashboardPage page(nullptr, _store);
        page.resize(1100, 760);
        page.show();
        QTRY_VERIFY(page.authorization()->isVisible());
        const QImage image = page.authorization()->qrView()->image();
        QCOMPARE(image.size(), QSize(29, 29));
        QCOMPARE(page.authorization()->qrView()->accessibleName(), QStringLiteral("QR code"));
    }

    // Each step lasts kStepMs, and the sequence has four steps before it wraps. For example,
    // 3·kStepMs+5 ms is step 3, 4·kStepMs wraps to step 0, and a negative time clamps to step 0.
    void guideStepsFollowTime_data() {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<int>("step");
        QTest::newRow("start") << qint64(0) << 0;
        QTest::newRow("second step") << qint64(LinkGuideAnimation::kStepMs) << 1;
        QTest::newRow("last step") << qint64(3 * LinkGuideAnimation::kStepMs + 5) << 3;
        QTest::newRow("wraps around") << qint64(4 * LinkGuideAnimation::kStepMs) << 0;
        QTest::newRow("negative clamps") << qint64(-50) << 0;
    }

    void guideStepsFollowTime() {
        QFETCH(qint64, ms);
        QFETCH(int, step);
        QCOMPARE(LinkGuideAnimation::frameAt(ms).step, step);
        QVERIFY(!LinkGuideAnimation::caption(step).isEmpty());
    }

    // The page is a child of the window and prefixes the window title with the unread total.
    // Marking the first conversation read by its digits-only number drops the total from 3 to 1,
    // and deleting the page restores the plain title.
    void windowTitleCarriesTheUnreadCount() {
        ScopedFakeUi fake;
        linkedAtStart(QString());
        QWidget window;
        window.setWindowTitle(QStringLiteral("Norvik"));
        auto *page = new DashboardPage(&window, _store);
        page->resize(1200, 800);
        window.resize(1200, 800);
        window.show();
        QTRY_COMPARE(int(_store->conversations().size()), 2);
        QTRY_COMPARE(window.windowTitle(), QStringLiteral("(3) Norvik"));
        _store->markReadLocally(QStringLiteral("971500000001"));
        QCOMPARE(window.windowTitle(), QStringLiteral("(1) Norvik"));
        delete page;
        QCOMPARE(window.windowTitle(), QStringLiteral("Norvik"));
    }

    // Another window is made active first. A message from Omar's digits-only number then alerts
    // once, with the name from the store, and raises the unread total to 4. Once the dashboard's
    // window is active again, a second message raises no alert.
    void incomingMessageAlertsOnlyWhileInTheBackground() {
        ScopedFakeUi fake;
        linkedAtStart(QString());
        QWidget window;
        window.setWindowTitle(QStringLiteral("Norvik"));
        auto *page = new DashboardPage(&window, _store);
        window.resize(1200, 800);
        window.show();
        QTRY_COMPARE(int(_store->conversations().size()), 2);
        auto *attention = page->findChild<DesktopAttention *>();
        QVERIFY(attention);
        QSignalSpy alerted(attention, &DesktopAttention::alerted);

        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        SocketService::instance().onMessage(
            QJsonValue(QJsonObject{{"fromPhone", "971500000002"}, {"body", "Is it open today?"}}));
        QCOMPARE(alerted.count(), 1);
        QCOMPARE(alerted.first().at(0).toString(), QStringLiteral("Omar"));
        QCOMPARE(alerted.first().at(1).toString(), QStringLiteral("Is it open today?"));
        QCOMPARE(window.windowTitle(), QStringLiteral("(4) Norvik"));

        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        SocketService::instance().onMessage(
            QJsonValue(QJsonObject{{"fromPhone", "971500000002"}, {"body", "Hello?"}}));
        QCOMPARE(alerted.count(), 1);
    }

    // The title comes from pushName first, otherwise from "+" and the sender's number (the part
    // before "@" in "from"), or from "@" and the handle for Instagram. The text falls back to "New
    // message". A row with an empty title expects no alert at all.
    void alertTextsComeFromThePayloadOrTheStore_data() {
        QTest::addColumn<QJsonValue>("payload");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("push name wins")
            << QJsonValue(QJsonObject{{"fromPhone", "1"}, {"pushName", "Nadia"}, {"body", "Hi"}})
            << "Nadia"
            << "Hi";
        QTest::newRow("unknown number")
            << QJsonValue(QJsonObject{{"from", "96170123@c.us"}, {"body", "Yo"}}) << "+96170123"
            << "Yo";
        QTest::newRow("no body") << QJsonValue(QJsonObject{{"fromPhone", "5"}}) << "+5"
                                 << "New message";
        QTest::newRow("instagram handle")
            << QJsonValue(QJsonObject{
                   {"channel", "instagram"}, {"participantHandle", "nour"}, {"body", "Hey"}})
            << "@nour"
            << "Hey";
        QTest::newRow("no sender") << QJsonValue(QJsonObject{{"body", "x"}}) << ""
                                   << "";
        QTest::newRow("not an object") << QJsonValue(QStringLiteral("x")) << ""
                                       << "";
    }

    void alertTextsComeFromThePayloadOrTheStore() {
        QFETCH(QJsonValue, payload);
        QFETCH(QString, title);
        QFETCH(QString, text);
        // With no store passed, names can come only from the payload.
        const auto alert = DesktopAttention::alertFor(payload, nullptr);
        QCOMPARE(alert.has_value(), !title.isEmpty());
        if (alert) {
            QCOMPARE(alert->title, title);
            QCOMPARE(alert->text, text);
        }
    }
};

QTEST_MAIN(TestDashboardPage)
#include "tst_dashboard_page.moc"
