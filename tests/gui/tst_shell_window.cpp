// Start-up: the first screen follows the stored session; the window comes back at the size,
// place and state the user left it in; work a screen puts off until its first frame runs once
// that frame is up.

#include "api/app_config.h"
#include "fake_service.h"
#include "main.h"
#include "platform/registry.h"
#include "widgets/shell/first_paint.h"
#include "widgets/shell/page_stack.h"
#include "widgets/shell/window_geometry.h"

#include <QMainWindow>
#include <QVBoxLayout>
#include <QtTest>

class TestShellWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { testsession::installStores(); }

    void geometryIsRestoredAtTheNextStart_data() {
        QTest::addColumn<bool>("maximized");
        QTest::newRow("normal") << false;
        QTest::newRow("maximised") << true;
    }

    void geometryIsRestoredAtTheNextStart() {
        QFETCH(bool, maximized);
        {
            QWidget first;
            auto *keeper = WindowStateKeeper::install(&first);
            QVERIFY(!keeper->restored()); // nothing stored yet
            first.setGeometry(120, 90, 700, 520);
            first.show();
            if (maximized)
                first.showMaximized();
            QVERIFY(QTest::qWaitForWindowExposed(&first));
            first.close();
        }
        QWidget second;
        auto *keeper = WindowStateKeeper::install(&second);
        QVERIFY(keeper->restored());
        second.show();
        QVERIFY(QTest::qWaitForWindowExposed(&second));
        QCOMPARE(second.isMaximized(), maximized);
        if (!maximized)
            QCOMPARE(second.size(), QSize(700, 520));
    }

    void damagedStoredValueIsIgnored() {
        platform::registry().keyValueStore->setValue(QString::fromLatin1(WindowStateKeeper::kKey),
                                                     QStringLiteral("not a geometry"));
        QWidget window;
        window.resize(300, 200);
        auto *keeper = WindowStateKeeper::install(&window);
        QVERIFY(!keeper->restored());
        QCOMPARE(window.size(), QSize(300, 200));
    }

    void firstScreenFollowsTheStoredSession_data() {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("page");
        QTest::newRow("no session") << false << QStringLiteral("LoginPage");
        QTest::newRow("stored session") << true << QStringLiteral("dashboardPage");
    }

    void firstScreenFollowsTheStoredSession() {
        QFETCH(bool, stored);
        QFETCH(QString, page);
        FakeService service; // the device link screen talks to this, never to a real host
        AppConfig::setServiceUrl(service.url());
        if (stored)
            testsession::set(QStringLiteral("inst"), QStringLiteral("tok"));
        QMainWindow window;
        // Wide enough for the desktop home, which would hand over to the narrow one otherwise.
        window.resize(1280, 820);
        MyApp *app = MyApp::start(&window);
        window.show();
        QTRY_VERIFY(app->pages()->currentPage());
        QCOMPARE(app->pages()->currentPage()->objectName(), page);
    }

    void deferredWorkRunsOnceAfterTheFirstFrame() {
        // The page itself is covered by an opaque child, so only the child ever paints.
        QWidget page;
        auto *cover = new QWidget(&page);
        cover->setAttribute(Qt::WA_OpaquePaintEvent);
        cover->setAutoFillBackground(true);
        page.setLayout(new QVBoxLayout);
        page.layout()->setContentsMargins(0, 0, 0, 0);
        page.layout()->addWidget(cover);
        int runs = 0;
        bool paintedFirst = false;
        struct PaintSeen : QObject {
            bool *seen;
            explicit PaintSeen(bool *s) : seen(s) {}
            bool eventFilter(QObject *, QEvent *e) override {
                *seen = *seen || e->type() == QEvent::Paint;
                return false;
            }
        } seen(&paintedFirst);
        cover->installEventFilter(&seen);
        shell::afterFirstPaint(
            &page,
            [&] {
                QVERIFY(paintedFirst);
                ++runs;
            },
            std::chrono::seconds(30));
        QCoreApplication::processEvents();
        QCOMPARE(runs, 0); // not before the screen is shown
        page.resize(200, 120);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTRY_COMPARE(runs, 1);
        cover->repaint();
        QTest::qWait(20);
        QCOMPARE(runs, 1);
    }

    void deferredWorkFallsBackOrDiesWithTheScreen() {
        // Never shown: the fallback runs it.
        QWidget hidden;
        bool ran = false;
        shell::afterFirstPaint(
            &hidden, [&] { ran = true; }, std::chrono::milliseconds(10));
        QTRY_VERIFY(ran);

        // Gone before its first frame: never runs.
        auto *gone = new QWidget;
        bool ranForGone = false;
        shell::afterFirstPaint(
            gone, [&] { ranForGone = true; }, std::chrono::milliseconds(10));
        gone->show();
        delete gone;
        QTest::qWait(50);
        QVERIFY(!ranForGone);
    }
};

QTEST_MAIN(TestShellWindow)
#include "tst_shell_window.moc"
