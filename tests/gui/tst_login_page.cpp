#include "fake_service.h"
#include "fake_ui_host.h"
#include "pages/login_page.h"
#include "pages/login_state.h"
#include "screenshot_tour.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

class TestLoginPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        tour::useProductLook();
        testsession::installStores();
    }

    void pressingLoginEmptyShowsBothErrors() {
        ScopedFakeUi fake;
        LoginPage page;
        page.resize(800, 900);
        page.show();
        auto *button = page.findChild<QPushButton *>(QStringLiteral("loginButton"));
        QVERIFY(button);
        const auto errorsShown = [&page] {
            int n = 0;
            for (auto *l : page.findChildren<QLabel *>())
                if (l->isVisible() && l->text() == QLatin1String("* Required"))
                    ++n;
            return n;
        };
        QCOMPARE(errorsShown(), 0);
        tour::shoot(&page, QStringLiteral("login"));
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_COMPARE(errorsShown(), 2);
        tour::shoot(&page, QStringLiteral("login_required"));
        auto *instance = page.findChild<QLineEdit *>(QStringLiteral("instanceIdField"));
        auto *token = page.findChild<QLineEdit *>(QStringLiteral("tokenField"));
        QVERIFY(instance->property("ccError").toBool() && token->property("ccError").toBool());

        // Typing fills the state; Return in a field presses "Login".
        QTest::keyClicks(instance, QStringLiteral("abc"));
        QCOMPARE(page.state()->instanceId(), QStringLiteral("abc"));
        QCOMPARE(token->echoMode(), QLineEdit::Password);
        QCOMPARE(errorsShown(), 2); // errors wait for the next press
    }

    void everyFieldAndButtonHasAnAccessibleName() {
        LoginPage page;
        int checked = 0;
        for (auto *edit : page.findChildren<QLineEdit *>()) {
            QVERIFY2(!edit->accessibleName().isEmpty(), qPrintable(edit->objectName()));
            ++checked;
        }
        for (auto *button : page.findChildren<QPushButton *>()) {
            QVERIFY2(!button->accessibleName().isEmpty() || !button->text().isEmpty(),
                     qPrintable(button->objectName()));
            QVERIFY(button->focusPolicy() & Qt::TabFocus);
            ++checked;
        }
        QVERIFY(checked >= 4); // two fields, "Login", the website link
    }
};

QTEST_MAIN(TestLoginPage)
#include "tst_login_page.moc"
