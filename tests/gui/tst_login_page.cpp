/*
 * Qt Test GUI checks on LoginPage, run against the product look and the session stores installed
 * once before any test. One test presses "Login" with both fields empty and checks for exactly two
 * visible "* Required" labels, the ccError flag on both fields, and one red shared by the labels'
 * text and the field outline, read from a grabbed image. The other tests sample grabbed pixels to
 * check that the button is drawn differently from a field, and check that every field and button
 * can be named and reached with Tab. tour::shoot is called at named states to capture screenshots.
 */
#include "fake_service.h"
#include "fake_ui_host.h"
#include "pages/login_page.h"
#include "pages/login_state.h"
#include "screenshot_tour.h"
#include "theme/app_colors.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

class TestLoginPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the first test, so every page built below uses the look and stores set
    // here.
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
        // Counts only labels that are visible and whose text is exactly "* Required", so labels
        // that exist but are hidden count as zero.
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
        // QTRY_COMPARE polls until the count reaches 2 or the timeout runs out, so the labels may
        // appear after the click's events are processed.
        QTRY_COMPARE(errorsShown(), 2);
        tour::shoot(&page, QStringLiteral("login_required"));
        auto *instance = page.findChild<QLineEdit *>(QStringLiteral("instanceIdField"));
        auto *token = page.findChild<QLineEdit *>(QStringLiteral("tokenField"));
        // Both fields must carry the dynamic property ccError set to true.
        QVERIFY(instance->property("ccError").toBool() && token->property("ccError").toBool());
        // One red: the message is written in the red of the field's outline.
        const QImage shot = page.grab().toImage();
        for (auto *l : page.findChildren<QLabel *>()) {
            if (l->isVisible() && l->text() == QLatin1String("* Required"))
                QCOMPARE(l->palette().color(QPalette::WindowText), AppColors::red);
        }
        // Samples the leftmost column at the field's vertical middle, mapped into page
        // coordinates; for a field 40 px tall that is field point (0, 20).
        const QColor outline =
            QColor(shot.pixel(instance->mapTo(&page, QPoint(0, instance->height() / 2))));
        // Accepts a color within 11 of the palette red on each channel, not only an exact match;
        // on failure the sampled color's name is printed.
        QVERIFY2(qAbs(outline.red() - AppColors::red.red()) < 12 &&
                     qAbs(outline.green() - AppColors::red.green()) < 12 &&
                     qAbs(outline.blue() - AppColors::red.blue()) < 12,
                 qPrintable(outline.name()));

        // Typing fills the state; Return in a field presses "Login".
        QTest::keyClicks(instance, QStringLiteral("abc"));
        // Compared without waiting, so each typed character reaches the state at once.
        QCOMPARE(page.state()->instanceId(), QStringLiteral("abc"));
        QCOMPARE(token->echoMode(), QLineEdit::Password);
        // Typing does not clear the labels; the count is still 2.
        QCOMPARE(errorsShown(), 2); // errors wait for the next press
    }

    void loginIsARaisedButtonNotAField() {
        LoginPage page;
        page.resize(800, 900);
        page.show();
        auto *button = page.findChild<QPushButton *>(QStringLiteral("loginButton"));
        auto *field = page.findChild<QLineEdit *>(QStringLiteral("tokenField"));
        QVERIFY(button && field);
        QVERIFY(button->graphicsEffect()); // lifted off the page by its shadow
        const QImage shot = page.grab().toImage();
        const auto at = [&](QWidget *w, int x) {
            return QColor(shot.pixel(w->mapTo(&page, QPoint(x, w->height() / 2))));
        };
        // Filled with the gold gradient, where a field is filled with `field`.
        QCOMPARE(at(field, 20), AppColors::field);
        const QColor fill = at(button, 12);
        // Each channel of the pixel 12 px inside the button's left edge must be within 23 of
        // goldLight.
        QVERIFY2(qAbs(fill.red() - AppColors::goldLight.red()) < 24 &&
                     qAbs(fill.green() - AppColors::goldLight.green()) < 24 &&
                     qAbs(fill.blue() - AppColors::goldLight.blue()) < 24,
                 qPrintable(fill.name()));
        // A shadow under it, on the page's canvas.
        const QColor below = QColor(
            shot.pixel(button->mapTo(&page, QPoint(button->width() / 2, button->height() + 3))));
        // The pixel 3 px below the button's bottom edge, at its horizontal centre, must differ
        // from the canvas color.
        QVERIFY2(below != AppColors::canvas, qPrintable(below.name()));
    }

    // The page is never shown; findChildren also finds hidden widgets.
    void everyFieldAndButtonHasAnAccessibleName() {
        LoginPage page;
        int checked = 0;
        for (auto *edit : page.findChildren<QLineEdit *>()) {
            QVERIFY2(!edit->accessibleName().isEmpty(), qPrintable(edit->objectName()));
            ++checked;
        }
        for (auto *button : page.findChildren<QPushButton *>()) {
            // A button passes with an accessible name or with visible text.
            QVERIFY2(!button->accessibleName().isEmpty() || !button->text().isEmpty(),
                     qPrintable(button->objectName()));
            // Passes for any policy that includes the Tab bit, such as StrongFocus; NoFocus and
            // ClickFocus fail.
            QVERIFY(button->focusPolicy() & Qt::TabFocus);
            ++checked;
        }
        // The count stops both loops from passing on their own when no children are found.
        QVERIFY(checked >= 4); // two fields, "Login", the website link
    }
};

// QTEST_MAIN generates main(); the moc include is needed because this Q_OBJECT class is declared
// in a .cpp file.
QTEST_MAIN(TestLoginPage)
#include "tst_login_page.moc"
