// The window comes back at the size, place and state the user left it in.

#include "fake_service.h"
#include "platform/registry.h"
#include "widgets/shell/window_geometry.h"

#include <QtTest>

class TestShellWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { testsession::installStores(); }

    void geometryIsRestoredAtTheNextStart_data()
    {
        QTest::addColumn<bool>("maximized");
        QTest::newRow("normal") << false;
        QTest::newRow("maximised") << true;
    }

    void geometryIsRestoredAtTheNextStart()
    {
        QFETCH(bool, maximized);
        {
            QWidget first;
            auto *keeper = WindowStateKeeper::install(&first);
            QVERIFY(!keeper->restored());  // nothing stored yet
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

    void damagedStoredValueIsIgnored()
    {
        platform::registry().keyValueStore->setValue(
            QString::fromLatin1(WindowStateKeeper::kKey), QStringLiteral("not a geometry"));
        QWidget window;
        window.resize(300, 200);
        auto *keeper = WindowStateKeeper::install(&window);
        QVERIFY(!keeper->restored());
        QCOMPARE(window.size(), QSize(300, 200));
    }
};

QTEST_MAIN(TestShellWindow)
#include "tst_shell_window.moc"
