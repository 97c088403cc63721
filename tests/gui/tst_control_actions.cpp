// The rules every control shares, whatever screen it is on: an accessible action is exactly a
// click, Enter and Return press the focused button, and an overlay's back action answers Escape,
// Alt+Left and the mouse's back button without the page under it closing too.

#include "fake_ui_host.h"
#include "pages/v2/ai_settings/ai_settings_page.h"
#include "pages/v2/ai_settings/ai_settings_state.h"
#include "widgets/cc_accessible.h"
#include "widgets/cc_buttons.h"
#include "widgets/cc_check.h"
#include "widgets/cc_overlay_scaffold.h"
#include "widgets/cc_segmented_control.h"
#include "widgets/shell/page_stack.h"
#include "widgets/shell/shell_controls.h"

#include <QAccessible>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <QtTest>

namespace {

QAccessibleActionInterface *actionsOf(QWidget *w) {
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
    return a ? a->actionInterface() : nullptr;
}

// A checkable control and what holds it.
struct OwnerDecides {
    QWidget *root = nullptr;
    CCTapButton *control = nullptr;
};

using Build = std::function<OwnerDecides(QWidget *parent)>;

} // namespace

Q_DECLARE_METATYPE(Build)

class TestControlActions : public QObject {
    Q_OBJECT
    ScopedFakeUi *_ui = nullptr;

private Q_SLOTS:
    void init() { _ui = new ScopedFakeUi; }
    void cleanup() { delete _ui; }

    // Every action a checkable control lists ("press", "toggle") reports one tap to its owner
    // and leaves the check flag to the owner: a chip never shows a choice the screen did not
    // make. (A segment's owner is the segmented control, which selects it.)
    void accessibleActionIsAClick_data() {
        QTest::addColumn<Build>("build");
        QTest::addColumn<int>("role");
        QTest::addColumn<bool>("checkedAfter");
        QTest::newRow("check box named before its role is set") << Build([](QWidget *parent) {
            auto *check = new CCCheck(false, AppColors::green, parent);
            check->setAccessibleName(QStringLiteral("I understand"));
            // What an active screen reader does at that moment: the interface is made now.
            (void)QAccessible::queryAccessibleInterface(check);
            ccSetAccessibleRole(check, QAccessible::CheckBox);
            return OwnerDecides{check, check};
        }) << int(QAccessible::CheckBox) << false;
        QTest::newRow("check row") << Build([](QWidget *parent) {
            auto *tile = CCCheckableListTile::group(0, QStringLiteral("Staff"), {}, false, parent);
            return OwnerDecides{tile, tile};
        }) << int(QAccessible::CheckBox)
                                   << false;
        QTest::newRow("select-all row") << Build([](QWidget *parent) {
            auto *row =
                new CCSelectAllRow(0, 3, AppColors::gold, {}, QStringLiteral("Select All"), parent);
            return OwnerDecides{row, row};
        }) << int(QAccessible::CheckBox) << false;
        QTest::newRow("segment") << Build([](QWidget *parent) {
            auto *segments = new CCSegmentedControl({CCSegment{QStringLiteral("Contacts"), {}, {}},
                                                     CCSegment{QStringLiteral("Groups"), {}, {}}},
                                                    0, {}, parent);
            return OwnerDecides{segments, segments->findChildren<CCTapButton *>().at(1)};
        }) << int(QAccessible::PageTab)
                                 << true;
    }
    void accessibleActionIsAClick() {
        QFETCH(Build, build);
        QFETCH(int, role);
        QFETCH(bool, checkedAfter);
        QWidget window;
        const OwnerDecides made = build(&window);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(made.root);
        window.show();
        CCTapButton *control = made.control;
        int taps = 0;
        connect(control, &CCTapButton::tapped, this, [&taps] { ++taps; });
        QVERIFY(!control->isChecked());

        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(control);
        QCOMPARE(int(a->role()), role);
        QAccessibleActionInterface *actions = actionsOf(control);
        QVERIFY(actions);
        const QStringList names = actions->actionNames();
        QCOMPARE(names.first(), QAccessibleActionInterface::pressAction());
        QVERIFY(names.contains(QAccessibleActionInterface::toggleAction()));
        actions->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(taps, 1);
        actions->doAction(QAccessibleActionInterface::toggleAction());
        QCOMPARE(taps, 2);
        QCOMPARE(control->isChecked(), checkedAfter);
    }

    // The auto-reply consent box ticked by a screen reader enables "Enable Auto Reply", as a
    // click does.
    // New counts on the tabs keep the same buttons: their place in the Tab order (before what
    // follows the control) and the keyboard focus one of them holds.
    void segmentsKeepTheirButtonsWhenTheirCountsChange() {
        QWidget page;
        auto *col = new QVBoxLayout(&page);
        auto *segments = new CCSegmentedControl({CCSegment{QStringLiteral("Contacts"), {}, {}},
                                                 CCSegment{QStringLiteral("Groups"), {}, {}}},
                                                0, {}, &page);
        col->addWidget(segments);
        auto *list = new QLineEdit(&page);
        col->addWidget(list);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        const QList<CCTapButton *> before = segments->buttons();
        before.at(1)->setFocus(Qt::TabFocusReason);

        segments->setSegments({CCSegment{QStringLiteral("Contacts"), 12, {}},
                               CCSegment{QStringLiteral("Groups"), 3, {}}});

        QCOMPARE(segments->buttons(), before);
        QCOMPARE(before.at(1)->accessibleName(), QStringLiteral("Groups, 3"));
        QCOMPARE(QApplication::focusWidget(), before.at(1));
        QCOMPARE(before.at(0)->nextInFocusChain(), before.at(1));
        QWidget *next = before.at(1)->nextInFocusChain();
        while (next && next->focusPolicy() == Qt::NoFocus)
            next = next->nextInFocusChain();
        QCOMPARE(next, list);
    }

    void consentBoxTickedByItsAction() {
        QWidget window;
        window.resize(600, 700);
        window.show();
        AiSettingsState state;
        auto answer = AiSettingsPage::showConsent(&window, state.consentSpec());
        QPushButton *enable = nullptr;
        QTRY_VERIFY((enable = window.findChild<QPushButton *>(QStringLiteral("enableAutoReply"))));
        auto *check = window.findChild<CCCheck *>();
        QVERIFY(check && !enable->isEnabled());
        QAccessibleActionInterface *actions = actionsOf(check);
        actions->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(check->isChecked());
        QVERIFY(enable->isEnabled());
        actions->doAction(actions->actionNames().first());
        QVERIFY(!check->isChecked());
        QVERIFY(!enable->isEnabled());
        actions->doAction(QAccessibleActionInterface::toggleAction());
        enable->click();
        QVERIFY(QCoro::waitFor(std::move(answer)));
    }

    // Enter and Return press the focused button like Space, whatever kind it is, also when the
    // page holds a Return shortcut of its own.
    void enterPressesTheFocusedButton_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("key");
        for (const char *kind : {"design primary", "stock", "stock checkable", "dialog button"}) {
            QTest::addRow("%s, Return", kind) << QString::fromLatin1(kind) << int(Qt::Key_Return);
            QTest::addRow("%s, Enter", kind) << QString::fromLatin1(kind) << int(Qt::Key_Enter);
        }
    }
    void enterPressesTheFocusedButton() {
        QFETCH(QString, kind);
        QFETCH(int, key);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *field = new QLineEdit(&window);
        layout->addWidget(field);
        QAbstractButton *button = nullptr;
        if (kind == QLatin1String("design primary"))
            button = new CCPrimaryButton(
                QStringLiteral("Apply"), [] {}, &window);
        else if (kind == QLatin1String("dialog button"))
            button = shell::makeButton(QStringLiteral("Reset"), shell::ButtonKind::Text, &window);
        else
            button = new QPushButton(QStringLiteral("Date"), &window);
        button->setCheckable(kind == QLatin1String("stock checkable"));
        layout->addWidget(button);
        int shortcuts = 0;
        auto *submit = new QShortcut(QKeySequence(Qt::Key_Return), &window);
        connect(submit, &QShortcut::activated, this, [&shortcuts] { ++shortcuts; });
        // The filter comes with the first design control; a window of stock buttons only
        // depends on the application installing it.
        ccInstallEnterPressesButtons();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        int clicks = 0;
        connect(button, &QAbstractButton::clicked, this, [&clicks] { ++clicks; });
        button->setFocus(Qt::TabFocusReason);
        QVERIFY(button->hasFocus());
        const Qt::KeyboardModifiers mods =
            key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
        QTest::keyClick(button, Qt::Key(key), mods);
        QTRY_COMPARE(clicks, 1);
        QCOMPARE(shortcuts, 0);
        // Enter in a text field is not a button's: the button is not even pressed down.
        field->setFocus();
        QTest::keyClick(field, Qt::Key(key), mods);
        QVERIFY(!button->isDown());
        QCOMPARE(clicks, 1);
    }

    // An overlay's back action answers every back gesture from anywhere inside it, once, and the
    // page stack under it keeps its page; a screen without the overlay applies the same rule.
    void backGesturesRunTheOverlaysBackAction_data() {
        QTest::addColumn<bool>("scaffold");
        QTest::addColumn<QString>("gesture");
        for (const bool scaffold : {true, false}) {
            for (const char *gesture : {"escape", "alt-left", "back-key", "mouse-back"})
                QTest::addRow("%s, %s", scaffold ? "overlay" : "plain screen", gesture)
                    << scaffold << QString::fromLatin1(gesture);
        }
    }
    void backGesturesRunTheOverlaysBackAction() {
        QFETCH(bool, scaffold);
        QFETCH(QString, gesture);
        int backs = 0;
        QListWidget *list = nullptr;
        QLineEdit *field = nullptr;
        CCTapButton *button = nullptr;
        const auto body = [&]() {
            auto *box = new QWidget;
            auto *col = new QVBoxLayout(box);
            field = new QLineEdit(box);
            list = new QListWidget(box);
            list->addItems({QStringLiteral("one"), QStringLiteral("two")});
            button = new CCPrimaryButton(
                QStringLiteral("Continue"), [] {}, box);
            col->addWidget(field);
            col->addWidget(list);
            col->addWidget(button);
            return box;
        };
        registerRoute(QStringLiteral("tst/under"), [](const QVariantMap &) { return new QWidget; });
        registerRoute(QStringLiteral("tst/over"), [&](const QVariantMap &) -> QWidget * {
            if (scaffold)
                return new CCOverlayScaffold(QStringLiteral("Form"), body(), nullptr, nullptr,
                                             [&backs] { ++backs; });
            QWidget *screen = body();
            ccInstallBackAction(screen, [&backs] { ++backs; });
            return screen;
        });
        PageStack stack;
        stack.resize(500, 600);
        (void)stack.push(QStringLiteral("tst/under"));
        (void)stack.push(QStringLiteral("tst/over"));
        stack.QWidget::show();
        QVERIFY(QTest::qWaitForWindowExposed(&stack));
        QCOMPARE(stack.depth(), 2);

        const QList<QWidget *> targets{field, list->viewport(), button};
        for (QWidget *target : targets) {
            target->setFocus();
            if (gesture == QLatin1String("escape"))
                QTest::keyClick(target, Qt::Key_Escape);
            else if (gesture == QLatin1String("alt-left"))
                QTest::keyClick(target, Qt::Key_Left, Qt::AltModifier);
            else if (gesture == QLatin1String("back-key"))
                QTest::keyClick(target, Qt::Key_Back);
            else
                QTest::mouseClick(target, Qt::BackButton, {}, QPoint(4, 4));
        }
        QCOMPARE(backs, int(targets.size()));
        QCOMPARE(stack.depth(), 2);
    }
};

QTEST_MAIN(TestControlActions)
#include "tst_control_actions.moc"
