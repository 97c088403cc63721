// The window's notices, dialogs, sheets, prompts and progress layers, driven by keyboard and mouse.

#include "contrast.h"
#include "screenshot_tour.h"
#include "theme/app_colors.h"
#include "widgets/cc_icon_button.h"
#include "widgets/shell/notice_bar.h"
#include "widgets/shell/shell_controls.h"
#include "widgets/shell/shell_overlay.h"
#include "widgets/shell/widget_ui_host.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOption>
#include <QToolButton>
#include <QtTest>

using shell::ShellOverlay;

namespace {

// Holds what a task's callback delivered. done() tells a missing answer apart from answers such as
// false, Dismissed or an empty optional, and the QTRY_VERIFY(result.done()) waits rely on that.
template <typename T> struct Captured {
    std::optional<T> value;
    bool done() const { return value.has_value(); }
};

// Searches every QPushButton below root, at any depth, for one whose text matches exactly. It
// returns null when none does, so callers verify the pointer before use.
QPushButton *buttonNamed(QWidget *root, const QString &text) {
    for (auto *b : root->findChildren<QPushButton *>()) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

void screenshot(QWidget *window, const QString &name) {
    // Every shot name gets the "shell_" prefix; for example, "dialog" is written as
    // "shell_dialog".
    tour::shoot(window, QStringLiteral("shell_") + name);
}

// Plays a user's gestures on a layer, one word each: "primary" and "other" click those buttons,
// "return", "space", "tab" and "escape" press the key where the keyboard is, "outside" clicks
// the scrim.
void play(const QString &gestures, QPushButton *primary, QPushButton *other, QWidget *overlay) {
    // Splits on single spaces, and an unknown word is skipped. "outside" clicks at (5, 5), near
    // the overlay's top-left corner, on the scrim rather than the card.
    for (const QString &step : gestures.split(u' ')) {
        // Read again for each word, so in "tab return" the Return goes to whatever the Tab moved
        // the keyboard to.
        QWidget *focus = QApplication::focusWidget();
        if (step == u"primary")
            QTest::mouseClick(primary, Qt::LeftButton);
        else if (step == u"other")
            QTest::mouseClick(other, Qt::LeftButton);
        else if (step == u"return")
            QTest::keyClick(focus, Qt::Key_Return);
        else if (step == u"space")
            QTest::keyClick(focus, Qt::Key_Space);
        else if (step == u"tab")
            QTest::keyClick(focus, Qt::Key_Tab);
        else if (step == u"escape")
            QTest::keyClick(focus, Qt::Key_Escape);
        else if (step == u"outside")
            QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(5, 5));
    }
}

// A design-system button whose focus ring the test can see.
class RingProbe final : public CCIconButton {
public:
    // Builds a design-system button with the "plus" icon and "Open" text; the using-declaration
    // makes the protected showFocusRing callable from ringShown.
    explicit RingProbe(QWidget *parent)
        : CCIconButton(QStringLiteral("plus"), QStringLiteral("Open"), {}, {}, parent) {}
    using CCIconButton::showFocusRing;
};

// Whether `w` draws its focus ring now.
bool ringShown(QWidget *w) {
    // Design-system buttons answer from their own ring state; other widgets fall back to what a
    // style would see.
    if (auto *probe = dynamic_cast<RingProbe *>(w))
        return probe->showFocusRing();
    // initFrom sets State_HasFocus from the widget and State_KeyboardFocusChange from its window's
    // WA_KeyboardFocusChange attribute. Both must be set for a ring, so a widget focused by a
    // click shows none.
    QStyleOption option;
    option.initFrom(w);
    return (option.state & QStyle::State_HasFocus) &&
           (option.state & QStyle::State_KeyboardFocusChange);
}

} // namespace

class TestShellUiHost : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before all tests, so every screenshot and pixel check is taken under the same
    // look.
    void initTestCase() { tour::useProductLook(); }

    // _behind stands for the user's work. It gets focus last, after the window is active, so tests
    // can check that a notice leaves it alone and that a dialog or sheet hands the keyboard back
    // to it.
    void init() {
        _window = std::make_unique<QWidget>();
        _window->resize(800, 600);
        _behind = new QLineEdit(_window.get());
        _behind->setObjectName(QStringLiteral("behind"));
        _host = new WidgetUiHost(_window.get());
        // Installed as the global host; cleanup expects ui::uiHost() to be null again once the
        // window, and with it the host, is destroyed.
        ui::setUiHost(_host);
        _window->show();
        _window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(_window.get()));
        _behind->setFocus();
    }

    void cleanup() {
        _window.reset();
        QCOMPARE(ui::uiHost(), nullptr);
    }

    void noticeEndsEachWay_data() {
        QTest::addColumn<QString>("how");
        // expected holds a ui::NoticeClose cast to int, and the test compares it back as an int.
        QTest::addColumn<int>("expected");
        QTest::newRow("timeout") << "timeout" << int(ui::NoticeClose::Timeout);
        QTest::newRow("action") << "action" << int(ui::NoticeClose::Action);
        QTest::newRow("close button") << "close" << int(ui::NoticeClose::Dismissed);
        QTest::newRow("replaced") << "replace" << int(ui::NoticeClose::Replaced);
    }

    void noticeEndsEachWay() {
        QFETCH(QString, how);
        QFETCH(int, expected);
        Captured<ui::NoticeClose> result;
        // The timeout row uses 60 and the rest use 60000. Only the short notice can end during
        // QTRY's wait, so the long ones close only by the gesture under test.
        ui::Notice notice{QStringLiteral("Chat deleted"), ui::Tone::Neutral,
                          how == u"timeout" ? 60 : 60000, QStringLiteral("Undo")};
        auto t = _host->showNotice(notice);
        t.then([&](ui::NoticeClose c) { result.value = c; });
        auto *bar = _host->currentNotice();
        QVERIFY(bar);
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->text(), QStringLiteral("Chat deleted"));
        QCOMPARE(bar->accessibleName(), QStringLiteral("Chat deleted"));
        QVERIFY(bar->actionButton());
        QCOMPARE(bar->actionButton()->text(), QStringLiteral("Undo"));
        // It floats inside the window, near its bottom edge.
        QVERIFY(_window->rect().contains(bar->geometry()));
        // Its bottom lies in the lower half of the window: for the 600 px tall window, below y =
        // 300.
        QVERIFY(bar->geometry().bottom() > _window->height() / 2);
        if (how == u"action")
            screenshot(_window.get(), QStringLiteral("notice"));

        if (how == u"action") {
            QTest::mouseClick(bar->actionButton(), Qt::LeftButton);
        } else if (how == u"close") {
            QCOMPARE(bar->closeButton()->accessibleName(), QStringLiteral("Dismiss"));
            QTest::mouseClick(bar->closeButton(), Qt::LeftButton);
        } else if (how == u"replace") {
            // Another notice with an action takes its place (a second chat deleted).
            auto next = _host->showNotice(
                {QStringLiteral("Archived"), ui::Tone::Success, 60000, QStringLiteral("Undo")});
            // Held only so the task object lives to the end of the test.
            Q_UNUSED(next);
        }
        QTRY_VERIFY(result.done());
        QCOMPARE(int(*result.value), expected);
        if (how == u"replace") {
            QVERIFY(_host->currentNotice());
            QCOMPARE(_host->currentNotice()->text(), QStringLiteral("Archived"));
            // The Success tone shows on the bar as the property "tone" with the value "success".
            QCOMPARE(_host->currentNotice()->property("tone").toString(),
                     QStringLiteral("success"));
            // One at a time: the replaced one is gone from the window.
            QTRY_COMPARE(_window->findChildren<shell::NoticeBar *>().size(), 1);
        }
        // A notice never takes the keyboard from the user's work.
        QCOMPARE(_behind->hasFocus(), true);
    }

    // A notice offering Undo outlives plain notices shown during its time: they stack above it
    // and replace one another, while Undo still answers and the first notice learns of it.
    void anUndoOutlivesOtherNotices() {
        // Plain notices, with no action label, replace each other but not the Undo notice. "Saved"
        // ends as Replaced when "Couldn't load" arrives, and the Undo waiter stays open.
        Captured<ui::NoticeClose> undo;
        auto first = _host->showNotice(
            {QStringLiteral("Chat deleted"), ui::Tone::Neutral, 60000, QStringLiteral("Undo")});
        first.then([&](ui::NoticeClose c) { undo.value = c; });
        shell::NoticeBar *deleted = _host->currentNotice();
        Captured<ui::NoticeClose> saved;
        auto second = _host->showNotice({QStringLiteral("Saved"), ui::Tone::Success, 60000, {}});
        second.then([&](ui::NoticeClose c) { saved.value = c; });
        auto third =
            _host->showNotice({QStringLiteral("Couldn't load"), ui::Tone::Error, 60000, {}});
        QTRY_VERIFY(saved.done());
        QCOMPARE(*saved.value, ui::NoticeClose::Replaced);
        QVERIFY(!undo.done());
        QCOMPARE(_host->currentNotice()->text(), QStringLiteral("Couldn't load"));
        // notices() lists the Undo bar first and the newest plain one last; the replaced "Saved"
        // bar is no longer among them.
        QCOMPARE(_host->notices(), (QList<shell::NoticeBar *>{deleted, _host->currentNotice()}));
        QVERIFY(deleted->isVisible());
        // Stacked, not overlapping: the plain notice sits above the one with the action.
        QVERIFY(_host->currentNotice()->geometry().bottom() < deleted->geometry().top());
        screenshot(_window.get(), QStringLiteral("notice_stack"));

        // Nothing else has closed the Undo notice up to here, so its waiter answers with Action.
        QTest::mouseClick(deleted->actionButton(), Qt::LeftButton);
        QTRY_VERIFY(undo.done());
        QCOMPARE(*undo.value, ui::NoticeClose::Action);
        // The plain notice drops into the place the Undo left.
        QCOMPARE(_host->notices().size(), 1);
        // The remaining bar ends in the bottom quarter: with the 600 px window, its bottom is
        // below y = 450.
        QVERIFY(_host->currentNotice()->geometry().bottom() > _window->height() * 3 / 4);
    }

    void noticeToneFillsOrOutlines_data() {
        QTest::addColumn<int>("tone");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QColor>("edge");
        // Success and Error rows expect the bar filled and edged in their colour; Warning and
        // Neutral keep the surface fill and show their colour only on the edge.
        QTest::newRow("success") << int(ui::Tone::Success) << AppColors::green << AppColors::green;
        QTest::newRow("error") << int(ui::Tone::Error) << AppColors::red << AppColors::red;
        QTest::newRow("warning") << int(ui::Tone::Warning) << AppColors::surface
                                 << AppColors::amber;
        QTest::newRow("neutral") << int(ui::Tone::Neutral) << AppColors::surface << AppColors::line;
    }

    void noticeToneFillsOrOutlines() {
        QFETCH(int, tone);
        QFETCH(QColor, fill);
        QFETCH(QColor, edge);
        auto t = _host->showNotice(
            {QStringLiteral("Saved"), ui::Tone(tone), 60000, QStringLiteral("Undo")});
        auto *bar = _host->currentNotice();
        QVERIFY(bar);
        const QImage picture = bar->grab().toImage();
        // The middle row of the grabbed bar; for a picture 40 px tall it is row 20.
        const int mid = picture.height() / 2;
        // The same 1 px edge on the left as at the top: no thick stripe bent by the corners.
        QCOMPARE(QColor(picture.pixel(0, mid)), edge);
        QCOMPARE(QColor(picture.pixel(picture.width() / 2, 0)), edge);
        // Columns 2 and 4 sit just inside a 1 px border on the left, and width - 3 likewise on the
        // right, so they must already show the fill.
        for (int x : {2, 4, picture.width() - 3})
            QCOMPARE(QColor(picture.pixel(x, mid)), fill);
        CC_VERIFY_READABLE(bar);
        // Closing here settles the task before cleanup destroys the window.
        bar->close(ui::NoticeClose::Dismissed);
    }

    void aNoticeShownFromTheEndOfTheLastStillShows() {
        // A screen that shows a follow-up notice as soon as its first one is replaced.
        Captured<ui::NoticeClose> second;
        // The third notice has an Undo like the first, so it takes the first's place. That settles
        // the first, whose callback then shows a plain error notice that stacks above the third.
        auto first = _host->showNotice(
            {QStringLiteral("Chat deleted"), ui::Tone::Neutral, 60000, QStringLiteral("Undo")});
        // [&] captures this and second by reference, and both outlive the callback because the
        // test waits below. The inner task t goes out of scope when the callback returns, yet its
        // answer must still reach second.
        first.then([&](ui::NoticeClose) {
            auto t = _host->showNotice(
                {QStringLiteral("Couldn’t delete chat — restored"), ui::Tone::Error, 60000, {}});
            t.then([&](ui::NoticeClose c) { second.value = c; });
        });
        auto third = _host->showNotice(
            {QStringLiteral("Chat deleted"), ui::Tone::Neutral, 60000, QStringLiteral("Undo")});
        Captured<ui::NoticeClose> thirdResult;
        third.then([&](ui::NoticeClose c) { thirdResult.value = c; });
        // The follow-up came last, so it shows, above the newer Undo; nobody waits forever.
        QTRY_VERIFY(_host->currentNotice() &&
                    _host->currentNotice()->text() ==
                        QStringLiteral("Couldn’t delete chat — restored"));
        // The third notice, with its Undo, and the follow-up above it.
        QCOMPARE(_host->notices().size(), 2);
        QVERIFY(!second.done());
        QVERIFY(!thirdResult.done());
        // Closing the top notice answers only the follow-up; the third then becomes current, and
        // its close reason reaches thirdResult unchanged.
        _host->currentNotice()->close(ui::NoticeClose::Dismissed);
        QTRY_VERIFY(second.done());
        _host->currentNotice()->close(ui::NoticeClose::Timeout);
        QTRY_VERIFY(thirdResult.done());
        QCOMPARE(*thirdResult.value, ui::NoticeClose::Timeout);
    }

    void dialogAnswers_data() {
        QTest::addColumn<bool>("dismissible");
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<int>("expected"); // 1 true, 0 false, -1 still open
        QTest::newRow("confirm by click") << true << "primary" << 1;
        QTest::newRow("cancel by click") << true << "other" << 0;
        QTest::newRow("return on the focused confirm") << true << "return" << 1;
        QTest::newRow("escape dismisses") << true << "escape" << 0;
        QTest::newRow("outside click dismisses") << true << "outside" << 0;
        // Escape still answers, with the safe choice: only a stray click outside is ignored.
        QTest::newRow("escape cancels when not dismissible") << false << "escape" << 0;
        QTest::newRow("outside ignored when not dismissible") << false << "outside" << -1;
    }

    // A non-destructive dialog opens on confirm, and play applies the row's gesture. On the
    // "outside ignored" row no answer arrives, so the test clicks Cancel itself to leave nothing
    // waiting.
    void dialogAnswers() {
        QFETCH(bool, dismissible);
        QFETCH(QString, gesture);
        QFETCH(int, expected);
        ui::DialogSpec request;
        request.title = QStringLiteral("Delete group?");
        request.text = QStringLiteral("This cannot be undone.");
        request.confirmLabel = QStringLiteral("Delete");
        request.cancelLabel = QStringLiteral("Cancel");
        request.dismissible = dismissible;
        Captured<bool> result;
        auto t = _host->showDialog(request);
        t.then([&](bool v) { result.value = v; });
        ShellOverlay *overlay = _host->topOverlay();
        QVERIFY(overlay);
        QCOMPARE(overlay->card()->accessibleName(), QStringLiteral("Delete group?"));
        auto *confirm = buttonNamed(overlay->card(), QStringLiteral("Delete"));
        auto *cancel = buttonNamed(overlay->card(), QStringLiteral("Cancel"));
        QVERIFY(confirm && cancel);
        QTRY_COMPARE(QApplication::focusWidget(), confirm);
        if (gesture == u"primary")
            screenshot(_window.get(), QStringLiteral("dialog"));
        play(gesture, confirm, cancel, overlay);

        if (expected < 0) {
            // qWait(0) runs pending events once, so an answer posted by the gesture would already
            // have arrived before the check.
            QTest::qWait(0);
            QVERIFY(!result.done());
            QVERIFY(overlay->isVisible());
            // Clicking Cancel shows the dialog still answers, and it settles the waiter with
            // false.
            QTest::mouseClick(cancel, Qt::LeftButton);
            QTRY_VERIFY(result.done());
            QCOMPARE(*result.value, false);
        } else {
            QTRY_VERIFY(result.done());
            QCOMPARE(*result.value, expected == 1);
        }
        // The keyboard returns to where it was before the dialog.
        QTRY_COMPARE(QApplication::focusWidget(), _behind);
        // QTRY is needed because a closed overlay may leave the widget tree only after a queued
        // deletion.
        QTRY_VERIFY(_window->findChildren<ShellOverlay *>().isEmpty());
    }

    // Opened with a click, closed with Escape: the keyboard comes back to the opener with its
    // focus ring, for stock and design-system buttons, after a dialog or a sheet.
    void focusComesBackToTheOpenerVisibly_data() {
        QTest::addColumn<bool>("designSystem");
        QTest::addColumn<bool>("sheet");
        QTest::newRow("push button, dialog") << false << false;
        QTest::newRow("design-system button, dialog") << true << false;
        QTest::newRow("design-system button, sheet") << true << true;
    }

    void focusComesBackToTheOpenerVisibly() {
        QFETCH(bool, designSystem);
        QFETCH(bool, sheet);
        // A design-system button or a stock QPushButton, as the row says; either is a child of the
        // window.
        QWidget *opener = designSystem ? static_cast<QWidget *>(new RingProbe(_window.get()))
                                       : new QPushButton(QStringLiteral("Open"), _window.get());
        opener->setFocusPolicy(Qt::StrongFocus);
        // Moved clear of _behind, which sits at the window's top-left, so the click lands on the
        // opener.
        opener->move(200, 10);
        opener->show();
        QTest::mouseClick(opener, Qt::LeftButton);
        QTRY_COMPARE(QApplication::focusWidget(), opener);
        // Cleared by hand so the check starts from a click-only state, whatever key presses
        // reached this window before.
        _window->setAttribute(Qt::WA_KeyboardFocusChange, false);
        QVERIFY(!ringShown(opener)); // a click shows no ring

        Captured<bool> closed;
        if (sheet) {
            ui::SheetSpec request;
            request.title = QStringLiteral("Pick");
            // A single enabled option with value "a" and label "A"; Escape is what closes the
            // sheet.
            request.options = {{QStringLiteral("a"), QStringLiteral("A"), {}, true, {}}};
            auto t = _host->showSheet(request);
            t.then([&](std::optional<QString>) { closed.value = true; });
        } else {
            auto t = _host->showDialog({QStringLiteral("Sure?"), {}, QStringLiteral("OK")});
            t.then([&](bool) { closed.value = true; });
        }
        // Focus must have moved into the dialog or sheet before Escape is sent there.
        QTRY_VERIFY(QApplication::focusWidget() != opener);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(closed.done());
        // There is no QTRY here: once the waiter has its answer, focus must already be back on the
        // opener.
        QCOMPARE(QApplication::focusWidget(), opener);
        // The ring must show even though the opener was last reached by a click, because the
        // return came from a key.
        QVERIFY(ringShown(opener));
    }

    void destructiveDialogStartsOnCancelAndTabStaysInside() {
        ui::DialogSpec request;
        request.title = QStringLiteral("Log out?");
        request.confirmLabel = QStringLiteral("Log out");
        request.cancelLabel = QStringLiteral("Cancel");
        request.destructive = true;
        request.icon = QStringLiteral("log-out");
        request.accent = AppColors::gold; // the icon's; the answer stays red
        auto t = _host->showDialog(request);
        ShellOverlay *overlay = _host->topOverlay();
        auto *confirm = buttonNamed(overlay->card(), QStringLiteral("Log out"));
        auto *cancel = buttonNamed(overlay->card(), QStringLiteral("Cancel"));
        // The object names tell the button styles apart: destructive for the confirm, text for the
        // cancel.
        QCOMPARE(confirm->objectName(), QStringLiteral("shellDestructiveButton"));
        QCOMPARE(cancel->objectName(), QStringLiteral("shellTextButton"));
        // A destructive dialog opens on Cancel instead of its confirm button.
        QTRY_COMPARE(QApplication::focusWidget(), cancel);
        // Tab and Backtab cycle only between the card's two buttons. _behind is in the same
        // window, so a wrap that left the card would land on it.
        QTest::keyClick(cancel, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), confirm);
        QTest::keyClick(confirm, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), cancel); // never reaches the field behind
        QTest::keyClick(cancel, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), confirm);
        // No gesture answered the dialog, so it is dismissed directly; t's answer is not checked.
        overlay->dismiss();
    }

    void sheetChoices() {
        ui::SheetSpec request;
        request.title = QStringLiteral("Conversation mode");
        // Each option gives a value, label, description, enabled flag and icon. "auto" is the
        // disabled one.
        request.options = {{QStringLiteral("off"),
                            QStringLiteral("Off"),
                            QStringLiteral("No AI involvement."),
                            true,
                            {}},
                           {QStringLiteral("suggest"),
                            QStringLiteral("Suggest"),
                            QStringLiteral("AI drafts a reply for you to approve."),
                            true,
                            {}},
                           {QStringLiteral("auto"),
                            QStringLiteral("Auto"),
                            QStringLiteral("Auto-reply isn't available yet."),
                            false,
                            {}},
                           {QStringLiteral("human"),
                            QStringLiteral("Human"),
                            QStringLiteral("Handled by a person — AI pauses."),
                            true,
                            {}}};
        // Marks row 1 as selected and makes it the place the keyboard starts.
        request.selectedValue = QStringLiteral("suggest");
        Captured<std::optional<QString>> result;
        auto t = _host->showSheet(request);
        t.then([&](std::optional<QString> v) { result.value = v; });
        ShellOverlay *overlay = _host->topOverlay();
        QVERIFY(overlay);
        // The index checks below rely on the rows coming back in the order of request.options.
        const auto rows = overlay->card()->findChildren<shell::SheetOptionRow *>();
        QCOMPARE(rows.size(), 4);
        QVERIFY(rows[1]->isSelected());
        QVERIFY(!rows[2]->isEnabled());
        QCOMPARE(rows[3]->accessibleName(), QStringLiteral("Human"));
        // It sits on the bottom edge of the window.
        QTRY_COMPARE(overlay->card()->geometry().bottom() >= _window->height() - 1, true);
        // The keyboard starts on the current choice; Down skips the disabled one.
        QTRY_COMPARE(QApplication::focusWidget(), rows[1]);
        screenshot(_window.get(), QStringLiteral("sheet"));
        // A click on the disabled row gives no answer.
        QTest::mouseClick(rows[2], Qt::LeftButton);
        QVERIFY(!result.done());
        QTest::keyClick(rows[1], Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), rows[3]);
        // Return picks the focused row, and the answer is its value, "human", not its label.
        QTest::keyClick(rows[3], Qt::Key_Return);
        QTRY_VERIFY(result.done());
        // value_or gives an empty string when the sheet returned nothing, so that case fails the
        // comparison.
        QCOMPARE(result.value->value_or(QString()), QStringLiteral("human"));
    }

    void sheetDismissedGivesNothing() {
        ui::SheetSpec request;
        request.title = QStringLiteral("Pick");
        request.options = {{QStringLiteral("a"), QStringLiteral("A"), {}, true, {}}};
        Captured<std::optional<QString>> result;
        auto t = _host->showSheet(request);
        t.then([&](std::optional<QString> v) { result.value = v; });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(result.done());
        // The outer optional is filled, so an answer came, but the inner one is empty: nothing was
        // chosen.
        QVERIFY(!result.value->has_value());
    }

    void sheetCloseButtonGivesNothing() {
        ui::SheetSpec request;
        request.title = QStringLiteral("Add media");
        request.closeButton = true;
        // The drag handle, icon, accent and chevron are not asserted on; they shape the
        // "sheet_add_media" screenshot.
        request.dragHandle = true;
        ui::SheetOption gallery{QStringLiteral("gallery"),
                                QStringLiteral("Gallery"),
                                {},
                                true,
                                QStringLiteral("image")};
        gallery.accent = AppColors::gold;
        gallery.chevron = true;
        request.options = {gallery};
        Captured<std::optional<QString>> result;
        auto t = _host->showSheet(request);
        t.then([&](std::optional<QString> v) { result.value = v; });
        ShellOverlay *overlay = _host->topOverlay();
        QVERIFY(overlay);
        auto *close = overlay->card()->findChild<QWidget *>(QStringLiteral("shellSheetClose"));
        QVERIFY(close);
        QCOMPARE(close->accessibleName(), QStringLiteral("Close"));
        // The close button takes Tab focus, so the keyboard can reach it too.
        QVERIFY(close->focusPolicy() & Qt::TabFocus);
        screenshot(_window.get(), QStringLiteral("sheet_add_media"));
        QTest::mouseClick(close, Qt::LeftButton);
        QTRY_VERIFY(result.done());
        QVERIFY(!result.value->has_value());
    }

    void confirmSheetAnswers_data() {
        QTest::addColumn<bool>("dismissible");
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<QString>("expected"); // "-" nothing, "open" still showing
        // In "tab tab space", focus starts on "Turn on", the first Tab moves to Cancel and the
        // second wraps back, so Space presses "Turn on". Unlike a dialog, a non-dismissible
        // confirm sheet ignores Escape as well as outside clicks.
        QTest::newRow("click the primary") << true << "primary"
                                           << "on";
        QTest::newRow("click the text button") << true << "other"
                                               << "cancel";
        QTest::newRow("return on the first") << true << "return"
                                             << "on";
        QTest::newRow("space on the first") << true << "space"
                                            << "on";
        QTest::newRow("tab to the next, then return") << true << "tab return"
                                                      << "cancel";
        QTest::newRow("tab round to the first") << true << "tab tab space"
                                                << "on";
        QTest::newRow("escape dismisses") << true << "escape"
                                          << "-";
        QTest::newRow("outside click dismisses") << true << "outside"
                                                 << "-";
        QTest::newRow("escape ignored when not dismissible") << false << "escape"
                                                             << "open";
        QTest::newRow("outside ignored when not dismissible") << false << "outside"
                                                              << "open";
    }

    void confirmSheetAnswers() {
        QFETCH(bool, dismissible);
        QFETCH(QString, gesture);
        QFETCH(QString, expected);
        ui::ConfirmSheetSpec request;
        request.title = QStringLiteral("Turn on Auto-reply?");
        request.text = QStringLiteral("AI automatically sends replies it's confident about.");
        // Each button gives a value and a label. The first keeps the default style, and the second
        // is drawn as a text button.
        request.buttons = {
            {QStringLiteral("on"), QStringLiteral("Turn on")},
            {QStringLiteral("cancel"), QStringLiteral("Cancel"), ui::SheetButton::Style::Text}};
        request.dismissible = dismissible;
        Captured<std::optional<QString>> result;
        auto t = _host->showConfirmSheet(request);
        t.then([&](std::optional<QString> v) { result.value = v; });
        ShellOverlay *overlay = _host->topOverlay();
        QVERIFY(overlay);
        auto *on = buttonNamed(overlay->card(), QStringLiteral("Turn on"));
        auto *cancel = buttonNamed(overlay->card(), QStringLiteral("Cancel"));
        QVERIFY(on && cancel);
        // A sheet on the window's bottom edge; the buttons stacked in the order given.
        QTRY_COMPARE(overlay->card()->geometry().bottom() >= _window->height() - 1, true);
        // Stacked top to bottom in the order given: "Turn on" ends above where "Cancel" begins.
        QVERIFY(on->geometry().bottom() < cancel->geometry().top());
        QTRY_COMPARE(QApplication::focusWidget(), on);
        if (gesture == u"primary")
            screenshot(_window.get(), QStringLiteral("confirm_sheet"));
        play(gesture, on, cancel, overlay);

        // "open" rows get no answer from the gesture, so Cancel is clicked to settle the waiter
        // with "cancel".
        if (expected == u"open") {
            QTest::qWait(0);
            QVERIFY(!result.done());
            QVERIFY(overlay->isVisible());
            QTest::mouseClick(cancel, Qt::LeftButton);
            QTRY_VERIFY(result.done());
            QCOMPARE(result.value->value_or(QString()), QStringLiteral("cancel"));
        } else {
            QTRY_VERIFY(result.done());
            // "-" means dismissed with an empty optional; every other row names the value of the
            // button pressed.
            QCOMPARE(result.value->has_value(), expected != u"-");
            if (expected != u"-")
                QCOMPARE(**result.value, expected);
        }
        QTRY_COMPARE(QApplication::focusWidget(), _behind);
        QTRY_VERIFY(_window->findChildren<ShellOverlay *>().isEmpty());
    }

    void confirmSheetSpeaksAsADialogAndStartsSafe() {
        ui::ConfirmSheetSpec request;
        request.title = QStringLiteral("Delete this chat?");
        request.text = QStringLiteral("It goes for everyone on your team.");
        request.buttons = {
            {QStringLiteral("delete"), QStringLiteral("Delete"),
             ui::SheetButton::Style::Destructive},
            {QStringLiteral("keep"), QStringLiteral("Keep it"), ui::SheetButton::Style::Text}};
        Captured<std::optional<QString>> result;
        auto t = _host->showConfirmSheet(request);
        t.then([&](std::optional<QString> v) { result.value = v; });
        ShellOverlay *overlay = _host->topOverlay();
        QVERIFY(overlay);
        // The card is exposed to assistive technology as a dialog: its name is the title and its
        // description is the text.
        QAccessibleInterface *sheet = QAccessible::queryAccessibleInterface(overlay->card());
        QCOMPARE(sheet->role(), QAccessible::Dialog);
        QCOMPARE(sheet->text(QAccessible::Name), request.title);
        QCOMPARE(sheet->text(QAccessible::Description), request.text);
        for (const ui::SheetButton &b : request.buttons) {
            QPushButton *button = buttonNamed(overlay->card(), b.label);
            QVERIFY(button);
            // Each answer is exposed as a button named by its label.
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(button);
            QCOMPARE(a->role(), QAccessible::Button);
            QCOMPARE(a->text(QAccessible::Name), b.label);
        }
        QCOMPARE(buttonNamed(overlay->card(), QStringLiteral("Delete"))->objectName(),
                 QStringLiteral("shellDestructiveButton"));
        // A destructive question starts on the safe answer.
        QTRY_COMPARE(QApplication::focusWidget(),
                     buttonNamed(overlay->card(), QStringLiteral("Keep it")));
        // Return on the focused "Keep it" answers with its value, "keep".
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(result.done());
        QCOMPARE(result.value->value_or(QString()), QStringLiteral("keep"));
    }

    void promptTextAndCancel_data() {
        QTest::addColumn<bool>("allowEmpty");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("gesture");
        // expected holds one of three things: the saved text, an invalid QVariant for a cancel
        // that returns nothing, or the marker "pending" for a row where Return must not answer.
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("return saves") << true << "New name"
                                      << "return" << QVariant(QStringLiteral("New name"));
        QTest::newRow("cancel") << true << "x"
                                << "cancel" << QVariant();
        QTest::newRow("empty allowed") << true << ""
                                       << "return" << QVariant(QString(""));
        // Three spaces count as empty when allowEmpty is false, so Return does nothing and Save
        // stays disabled. "empty allowed" returns an empty string rather than nothing.
        QTest::newRow("empty refused") << false << "   "
                                       << "return" << QVariant(QStringLiteral("pending"));
    }

    void promptTextAndCancel() {
        QFETCH(bool, allowEmpty);
        QFETCH(QString, typed);
        QFETCH(QString, gesture);
        QFETCH(QVariant, expected);
        ui::PromptSpec request;
        request.title = QStringLiteral("Rename");
        request.label = QStringLiteral("Name");
        request.initialText = QStringLiteral("Old");
        request.allowEmpty = allowEmpty;
        Captured<std::optional<QString>> result;
        auto t = _host->prompt(request);
        t.then([&](std::optional<QString> v) { result.value = v; });
        ShellOverlay *overlay = _host->topOverlay();
        auto *field = overlay->card()->findChild<QLineEdit *>(QStringLiteral("shellPromptField"));
        QVERIFY(field);
        QCOMPARE(field->accessibleName(), QStringLiteral("Name"));
        QTRY_COMPARE(QApplication::focusWidget(), field);
        QCOMPARE(field->text(), QStringLiteral("Old"));
        if (gesture == u"cancel")
            screenshot(_window.get(), QStringLiteral("prompt"));
        // The field starts with the initial text "Old"; it is cleared first so the typed text
        // becomes its whole value.
        field->clear();
        QTest::keyClicks(field, typed);
        if (gesture == u"cancel")
            QTest::mouseClick(buttonNamed(overlay->card(), QStringLiteral("Cancel")),
                              Qt::LeftButton);
        else
            QTest::keyClick(field, Qt::Key_Return);
        if (expected.toString() == u"pending") {
            QTest::qWait(0);
            QVERIFY(!result.done());
            QVERIFY(!buttonNamed(overlay->card(), QStringLiteral("Save"))->isEnabled());
            // Dismissing settles the waiter; its value is not checked.
            overlay->dismiss();
            QTRY_VERIFY(result.done());
            return;
        }
        QTRY_VERIFY(result.done());
        // An invalid expected means the Cancel row, which returns no string.
        QCOMPARE(result.value->has_value(), expected.isValid());
        if (expected.isValid())
            QCOMPARE(**result.value, expected.toString());
    }

    // Neither Escape nor a click on the scrim removes a progress layer; only hideProgress with the
    // id that showProgress returned does.
    void progressBlocksUntilHidden() {
        const int id = _host->showProgress(QStringLiteral("Sending…"));
        ShellOverlay *overlay = _host->topOverlay();
        QVERIFY(overlay);
        QCOMPARE(overlay->card()->accessibleName(), QStringLiteral("Sending…"));
        screenshot(_window.get(), QStringLiteral("progress"));
        QTest::keyClick(_window.get(), Qt::Key_Escape);
        QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(_host->topOverlay() == overlay);
        _host->hideProgress(id + 100); // an unknown id changes nothing
        QVERIFY(_host->topOverlay() == overlay);
        _host->hideProgress(id);
        // topOverlay changes at once, with no wait; the widget itself may leave the tree only
        // after a queued deletion, hence the QTRY below.
        QVERIFY(_host->topOverlay() == nullptr);
        QTRY_VERIFY(_window->findChildren<ShellOverlay *>().isEmpty());
    }

    // Destroying the window with a dialog and a notice still open settles both waiters: the dialog
    // with false, the notice with Dismissed. The Captured locals outlive the reset because QTRY
    // waits within this scope.
    void closingTheWindowReleasesEveryWaiter() {
        Captured<bool> dialog;
        Captured<ui::NoticeClose> notice;
        ui::DialogSpec request;
        request.title = QStringLiteral("Title");
        auto t1 = _host->showDialog(request);
        t1.then([&](bool v) { dialog.value = v; });
        // Only the text is set; the other Notice fields keep their defaults.
        ui::Notice hello;
        hello.text = QStringLiteral("Hello");
        auto t2 = _host->showNotice(hello);
        t2.then([&](ui::NoticeClose c) { notice.value = c; });
        _window.reset();
        QTRY_VERIFY(dialog.done() && notice.done());
        QCOMPARE(*dialog.value, false);
        QCOMPARE(*notice.value, ui::NoticeClose::Dismissed);
    }

private:
    std::unique_ptr<QWidget> _window;
    // _behind and _host are owned by _window; they dangle after cleanup until init creates new
    // ones.
    QLineEdit *_behind = nullptr;
    WidgetUiHost *_host = nullptr;
};

QTEST_MAIN(TestShellUiHost)
#include "tst_shell_ui_host.moc"
