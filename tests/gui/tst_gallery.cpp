// A gallery of every design-system control and painter in its states. It checks what a user
// and a screen reader rely on (taps, keys, roles, names, reduced motion) and, with
// NORVIK_SCREENSHOTS=<dir>, writes each piece as <name>@1x.png and, from a second run of itself
// at scale factor 2, <name>@2x.png.

#include "api/app_config.h"
#include "fake_service.h"
#include "theme/app_ink.h"
#include "theme/app_theme.h"
#include "theme/text_caret.h"
#include "widgets/cc_accessible.h"
#include "widgets/cc_avatar.h"
#include "widgets/cc_bottom_nav.h"
#include "widgets/cc_brand.h"
#include "widgets/cc_buttons.h"
#include "widgets/cc_charts.h"
#include "widgets/cc_check.h"
#include "widgets/cc_compose_bar.h"
#include "widgets/cc_empty.h"
#include "widgets/cc_icon_button.h"
#include "widgets/cc_image_cache.h"
#include "widgets/cc_overlay_scaffold.h"
#include "widgets/cc_paint.h"
#include "widgets/cc_panel.h"
#include "widgets/cc_pill.h"
#include "widgets/cc_progress_hud.h"
#include "widgets/cc_search_field.h"
#include "widgets/cc_segmented_control.h"
#include "widgets/cc_spinner.h"
#include "widgets/cc_stepper.h"
#include "widgets/cc_text_label.h"
#include "widgets/chat_doodle_background.h"
#include "widgets/command_center_background.h"

#include <QAccessible>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A right-to-left name. Avatars, pills, tiles and the search field use it to check reading
// direction.
const QString kArabicName = QStringLiteral("\u0645\u062D\u0645\u062F \u0639\u0644\u064A");

// A sheet of canvas to lay pieces on.
QWidget *sheet(QBoxLayout::Direction dir = QBoxLayout::TopToBottom, int spacing = 12) {
    // Filling the background with the canvas colour gives every grabbed picture a known base. The
    // pill padding check composites against that colour.
    auto *w = new QWidget;
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, AppColors::canvas);
    w->setPalette(pal);
    // A box layout in the requested direction with 16 px margins; pieces are added to it through
    // box().
    auto *layout = new QBoxLayout(dir, w);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(spacing);
    return w;
}

// Assumes the widget's layout is a QBoxLayout, which holds for every widget made by sheet().
QBoxLayout *box(QWidget *w) {
    return static_cast<QBoxLayout *>(w->layout());
}

// Pieces are checked through the interface a screen reader would see.
QAccessibleInterface *a11y(QWidget *w) {
    return QAccessible::queryAccessibleInterface(w);
}

// Converts logical coordinates to device pixels with the image's ratio, so the same checks work at
// @1x and @2x. For example, logical (10.4, 5) at ratio 2 becomes (20.8, 10), rounded to (21, 10).
QColor pixelAt(const QImage &img, QPointF logical) {
    const QPoint p = (logical * img.devicePixelRatio()).toPoint();
    return QColor::fromRgba(img.pixel(p));
}

} // namespace

class TestGallery : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs these private slots in declaration order after initTestCase. Only the last one
    // turns reduced motion off, and it turns it back on before returning.
    void initTestCase();
    void avatars();
    void pills();
    void buttons();
    void searchField();
    void segmentedControl();
    void checksAndTiles();
    void emptyStateAndPanels();
    void stepperAndOverlay();
    void bottomNav();
    void brandAndComposeBar();
    void progressHudBlocksInput();
    void charts();
    void backgrounds();
    void stockWidgets();
    void textCursorIsGold();
    void animationsRunWithoutReducedMotion();

private:
    // Shows the piece, lets it settle, writes it when asked, and returns its picture.
    QImage shoot(QWidget *w, const QString &name, QSize size = {});

    // Empty unless NORVIK_SCREENSHOTS is set; shoot() writes files only when it is not empty.
    QString _outDir;
    // Switched to "@2x" in the child run at scale factor 2, so both runs can share one output
    // directory.
    QString _suffix = QStringLiteral("@1x");
};

// Installs the theme on the application and forces reduced motion, so animated pieces start at
// their final values and pictures are stable.
void TestGallery::initTestCase() {
    AppTheme::install(*qApp);
    ccSetReduceMotionOverride(true);
    _outDir = qEnvironmentVariable("NORVIK_SCREENSHOTS");
    if (!_outDir.isEmpty())
        QDir().mkpath(_outDir);
    // The child run sets QT_SCALE_FACTOR=2, which gives a ratio of about 2; anything above 1.5
    // counts as the double-size run.
    if (qApp->devicePixelRatio() > 1.5)
        _suffix = QStringLiteral("@2x");
    // Fails early if the send icon is unavailable, before any piece relies on icons.
    QVERIFY(ccHasIcon(QString::fromLatin1(CCIcons::send)));
}

QImage TestGallery::shoot(QWidget *w, const QString &name, QSize size) {
    // adjustSize would cap the width at two thirds of the screen.
    w->resize(size.isValid() ? size : w->sizeHint());
    w->show();
    // A zero wait and an event pass let pending layout and paint events run before the grab.
    QTest::qWait(0);
    QCoreApplication::processEvents();
    const QPixmap pm = w->grab();
    if (!_outDir.isEmpty())
        pm.save(_outDir + u'/' + name + _suffix + QStringLiteral(".png"));
    // The returned image keeps the device pixel ratio, which pixelAt() relies on.
    return pm.toImage();
}

void TestGallery::avatars() {
    // A picture the service serves and a broken address: the picture loads, the broken one
    // keeps initials.
    FakeService service;
    AppConfig::setServiceUrl(service.url());
    // A flat colour makes the centre check exact whatever scaling the avatar applies.
    QImage face(64, 64, QImage::Format_ARGB32);
    face.fill(QColor(0x30, 0x60, 0xA0));
    QByteArray png;
    QBuffer buffer(&png);
    // Encodes the picture as PNG in memory so the fake service can serve it as the body.
    QVERIFY(buffer.open(QIODevice::WriteOnly) && face.save(&buffer, "png"));
    service.on("GET", QStringLiteral("/face.png"), FakeAnswer::raw(png, 200, "image/png"));
    // Resolves a relative path against the fake service's URL, so every avatar address points at
    // it.
    const auto address = [&service](const char *path) {
        return service.url().resolved(QUrl(QString::fromLatin1(path))).toString();
    };
    const QString picture = address("face.png");

    QWidget *w = sheet(QBoxLayout::LeftToRight);
    auto *latin = new CCAvatar(QStringLiteral("ana maria lopez"), AppColors::violet, 44);
    auto *single = new CCAvatar(QStringLiteral("maria"), AppColors::teal, 44);
    auto *arabic = new CCAvatar(kArabicName, AppColors::gold, 44);
    // A name of spaces only, the edge case for initials.
    auto *blank = new CCAvatar(QStringLiteral("   "), AppColors::slate, 44);
    auto *withPicture =
        new CCAvatar(QStringLiteral("Picture Person"), AppColors::pink, 56, picture);
    auto *broken =
        new CCAvatar(QStringLiteral("Broken Link"), AppColors::amber, 56, address("missing.png"));
    auto *big = new CCAvatar(QStringLiteral("Zed"), AppColors::green, 72);
    // Each pointer is cast to QWidget* so the braced list has one element type.
    for (QWidget *a : {static_cast<QWidget *>(latin), static_cast<QWidget *>(single),
                       static_cast<QWidget *>(arabic), static_cast<QWidget *>(blank),
                       static_cast<QWidget *>(withPicture), static_cast<QWidget *>(broken),
                       static_cast<QWidget *>(big), static_cast<QWidget *>(new CCGroupAvatar(44))})
        box(w)->addWidget(a);
    QTRY_VERIFY(!withPicture->data().picture.isNull());
    // The fake service answers nothing for missing.png, and the image cache records that
    // normalized address as Failed.
    QTRY_COMPARE(CCImageCache::instance().state(CCImageCache::normalize(address("missing.png"))),
                 CCImageCache::State::Failed);
    QVERIFY(broken->data().picture.isNull());
    // A picture stays while a new address loads, then the failed one falls back to initials.
    withPicture->setPictureAddress(address("other-missing.png"));
    QVERIFY(!withPicture->data().picture.isNull());
    QTRY_VERIFY(withPicture->data().picture.isNull());
    withPicture->setPictureAddress(picture);
    // The loaded picture shows again with no retry in the check, so it returns without waiting.
    QVERIFY(!withPicture->data().picture.isNull());

    QCOMPARE(a11y(latin)->text(QAccessible::Name), QStringLiteral("ana maria lopez"));
    const QImage img = shoot(w, QStringLiteral("avatars"));
    // The picture fills the square: its centre is the picture's colour.
    const QPoint centre = withPicture->geometry().center();
    QCOMPARE(pixelAt(img, centre), QColor(0x30, 0x60, 0xA0));
    delete w;
}

void TestGallery::pills() {
    QWidget *w = sheet(QBoxLayout::TopToBottom, 8);
    auto *row1 = new QHBoxLayout;
    QHash<QString, CCPill *> status;
    for (const QString &s :
         {QStringLiteral("delivered"), QStringLiteral("failed"), QStringLiteral("read"),
          QStringLiteral("pending"), QStringLiteral("archived")}) {
        // Status pills come from CCPill::status(); the hash keeps them by status for the layout
        // checks below.
        status.insert(s, CCPill::status(s));
        row1->addWidget(status.value(s));
    }
    row1->addStretch();
    box(w)->addLayout(row1);
    auto *row2 = new QHBoxLayout;
    // Fields in order: text, colour, an empty fill, icon name, then a flag. In the custom pill the
    // third field supplies its own fill.
    auto *daily = new CCPill(
        {QStringLiteral("Daily"), AppColors::gold, {}, QStringLiteral("calendar"), false});
    auto *members = new CCPill(
        {QStringLiteral("12 members"), AppColors::green, {}, QStringLiteral("users"), false});
    auto *arabic = new CCPill({QStringLiteral("\u0645\u0631\u0633\u0644"),
                               AppColors::amber,
                               {},
                               QStringLiteral("send"),
                               true});
    auto *custom =
        new CCPill({QStringLiteral("custom fill"), AppColors::slate, AppColors::surface, {}, true});
    auto *connected = new CCConnectedPill;
    for (QWidget *p : {static_cast<QWidget *>(daily), static_cast<QWidget *>(members),
                       static_cast<QWidget *>(arabic), static_cast<QWidget *>(custom),
                       static_cast<QWidget *>(connected)})
        row2->addWidget(p);
    row2->addStretch();
    box(w)->addLayout(row2);
    const QImage img = shoot(w, QStringLiteral("pills"));

    // Where each part goes. Status pills are upper-cased in their status colour; an Arabic text
    // keeps its letters, and its icon moves to its reading side, the right.
    const CCPillLayout delivered = CCPill::layout(status.value("delivered")->data());
    QCOMPARE(delivered.shownText, QStringLiteral("DELIVERED"));
    // The wash is the status colour at 0.14 opacity and the border the same colour at 0.2.
    QCOMPARE(delivered.fill, AppColors::withOpacity(AppColors::green, 0.14));
    QCOMPARE(delivered.border, AppColors::withOpacity(AppColors::green, 0.2));
    QVERIFY(delivered.icon.isEmpty());
    QCOMPARE(CCPill::layout(status.value("archived")->data()).fill,
             AppColors::withOpacity(AppColors::muted, 0.14));
    const CCPillLayout ltr = CCPill::layout(daily->data());
    // Left to right: the 11×11 icon starts 9 px inside the box, and the text starts 5 px after the
    // icon.
    QCOMPARE(ltr.icon.size(), QSizeF(11, 11));
    QCOMPARE(ltr.icon.left(), ltr.box.left() + 9);
    QCOMPARE(ltr.text.left(), ltr.icon.right() + 5);
    const CCPillLayout rtl = CCPill::layout(arabic->data());
    QCOMPARE(rtl.direction, Qt::RightToLeft);
    QCOMPARE(rtl.shownText, arabic->data().text);
    // Right to left, the same spacing is mirrored from the right edge.
    QCOMPARE(rtl.icon.right(), rtl.box.right() - 9);
    QCOMPARE(rtl.text.right(), rtl.icon.left() - 5);
    QCOMPARE(CCPill::layout(custom->data()).fill, AppColors::surface);
    QCOMPARE(CCPill::layout(custom->data()).shownText, QStringLiteral("CUSTOM FILL"));

    // What is painted there: the wash over the canvas in the padding, the icon in the colour.
    const auto near = [](const QColor &a, const QColor &b) {
        return qAbs(a.red() - b.red()) <= 3 && qAbs(a.green() - b.green()) <= 3 &&
               qAbs(a.blue() - b.blue()) <= 3;
    };
    // Composites a translucent colour over an opaque one: each channel is fill·a + under·(1 − a).
    // At a = 0.14 that is 14 % of the wash and 86 % of the canvas.
    const auto over = [](const QColor &fill, const QColor &under) {
        const qreal a = fill.alphaF();
        return QColor::fromRgbF(fill.redF() * a + under.redF() * (1 - a),
                                fill.greenF() * a + under.greenF() * (1 - a),
                                fill.blueF() * a + under.blueF() * (1 - a));
    };
    for (const QString &s : status.keys()) {
        CCPill *pill = status.value(s);
        // Passing the pill's position puts the rectangles in sheet coordinates, matching the
        // grabbed picture.
        const CCPillLayout l = CCPill::layout(pill->data(), pill->pos());
        // Samples 4 px inside the left edge at mid-height, in the padding before any text, where
        // only the wash lies over the canvas.
        const QColor padding = pixelAt(img, QPointF(l.box.left() + 4, l.box.center().y()));
        QVERIFY2(near(padding, over(l.fill, AppColors::canvas)), qPrintable(s + padding.name()));
    }
    // Scans the rectangle in half-pixel steps, which reaches every device pixel at @2x, and
    // succeeds if any pixel is within 40 per channel of the ink.
    const auto inkIn = [&](const QRectF &r, const QColor &ink) {
        for (qreal y = r.top(); y < r.bottom(); y += 0.5) {
            for (qreal x = r.left(); x < r.right(); x += 0.5) {
                const QColor c = pixelAt(img, QPointF(x, y));
                if (qAbs(c.red() - ink.red()) < 40 && qAbs(c.green() - ink.green()) < 40 &&
                    qAbs(c.blue() - ink.blue()) < 40)
                    return true;
            }
        }
        return false;
    };
    // Icon and words in the deeper tone of the pill's colour, readable on its wash.
    QVERIFY(inkIn(CCPill::layout(daily->data(), daily->pos()).icon, AppInk::gold));
    QVERIFY(inkIn(CCPill::layout(arabic->data(), arabic->pos()).icon, AppInk::amber));
    // The connected pill's dot: green, 12 px in, on the middle line.
    const QPointF dot = connected->pos() + QPointF(12 + 3.5, connected->height() / 2.0);
    QVERIFY(near(pixelAt(img, dot), AppColors::green));
    delete w;
}

void TestGallery::buttons() {
    QWidget *w = sheet();
    int taps = 0;
    // One counter is shared by the primary button and the FAB, so the presses below add up to 4.
    auto *primary = new CCPrimaryButton(QStringLiteral("Send now"), [&taps] { ++taps; });
    primary->setLeadingIcon(QStringLiteral("send-horizontal"));
    primary->setTrailingArrow(true);
    auto *plain = new CCPrimaryButton(QStringLiteral("Continue"), [] {});
    auto *flagOff = new CCPrimaryButton(QStringLiteral("Saving\u2026"), [] {});
    // Unlike noAction, which has no callback, this button is switched off through its flag; both
    // must read as disabled to screen readers.
    flagOff->setEnabledFlag(false);
    flagOff->setLeadingIcon(QStringLiteral("save"));
    auto *noAction = new CCPrimaryButton(QStringLiteral("No action"));
    auto *fab = new CCFab(QStringLiteral("New group"), [&taps] { ++taps; });
    auto *close = new CCIconButton(QStringLiteral("x"), QStringLiteral("Close"), [] {});
    for (QWidget *b : {static_cast<QWidget *>(primary), static_cast<QWidget *>(plain),
                       static_cast<QWidget *>(flagOff), static_cast<QWidget *>(noAction)})
        box(w)->addWidget(b);
    auto *row = new QHBoxLayout;
    row->addWidget(fab);
    row->addWidget(close);
    row->addStretch();
    box(w)->addLayout(row);
    // A top-level with a layout cannot shrink below its minimum, so height 0 leaves the height to
    // the layout.
    w->resize(360, 0);
    w->show();

    // Screen readers: buttons with their labels and enabled state, pressable.
    QAccessibleInterface *ai = a11y(primary);
    QCOMPARE(ai->role(), QAccessible::Button);
    QCOMPARE(ai->text(QAccessible::Name), QStringLiteral("Send now"));
    QVERIFY(!ai->state().disabled);
    QVERIFY(a11y(noAction)->state().disabled);
    QVERIFY(a11y(flagOff)->state().disabled);
    QCOMPARE(a11y(fab)->role(), QAccessible::Button);
    QCOMPARE(a11y(fab)->text(QAccessible::Name), QStringLiteral("New group"));
    // Pressing through the accessibility action must reach the same callback as a tap.
    ai->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(taps, 1);

    // Keyboard: Tab reaches the button, Space and Enter press it.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    primary->setFocus(Qt::TabFocusReason);
    QVERIFY(primary->hasFocus());
    QTest::keyClick(primary, Qt::Key_Space);
    QTRY_COMPARE(taps, 2);
    QTest::keyClick(primary, Qt::Key_Return);
    QTRY_COMPARE(taps, 3);
    // The click aims at the painted box's centre, which need not be the widget's centre.
    QTest::mouseClick(fab, Qt::LeftButton, {}, fab->boxRect().center().toPoint());
    QCOMPARE(taps, 4);
    // noAction keeps a strong focus policy while disabled, and Qt does not give focus to disabled
    // widgets.
    QVERIFY(noAction->focusPolicy() == Qt::StrongFocus && !noAction->isEnabled());

    const QImage img = shoot(w, QStringLiteral("buttons"), {360, w->sizeHint().height()});
    // Disabled: chip fill; enabled: the gold gradient.
    const QRectF off = flagOff->boxRect().translated(flagOff->pos());
    QCOMPARE(pixelAt(img, QPointF(off.left() + 6, off.center().y())), AppColors::chip);
    const QRectF on = plain->boxRect().translated(plain->pos());
    const QColor onLeft = pixelAt(img, QPointF(on.left() + 6, on.center().y()));
    // The left end of the gradient is close to goldLight; red within 20 is the check.
    QVERIFY(qAbs(onLeft.red() - AppColors::goldLight.red()) < 20);
    delete w;
}

void TestGallery::searchField() {
    QWidget *w = sheet();
    QStringList changes;
    int clears = 0;
    auto *empty = new CCSearchField(QStringLiteral("Search contacts"));
    // The callback runs on every edit, so typing "ab" reports "a" and then "ab".
    empty->setOnChanged([&changes](const QString &t) { changes << t; });
    auto *filled = new CCSearchField(QStringLiteral("Search"));
    filled->setOnClear([&clears] { ++clears; });
    filled->setText(QStringLiteral("maria"));
    auto *arabic = new CCSearchField(QStringLiteral("Search"));
    arabic->setText(kArabicName);
    box(w)->addWidget(empty);
    box(w)->addWidget(filled);
    box(w)->addWidget(arabic);
    w->resize(360, 0);
    w->show();
    // The clear button shows only when the field has text.
    QVERIFY(empty->clearButton()->isHidden());
    QVERIFY(!filled->clearButton()->isHidden());
    QTest::keyClicks(empty->lineEdit(), QStringLiteral("ab"));
    QCOMPARE(changes, QStringList({QStringLiteral("a"), QStringLiteral("ab")}));
    QTest::mouseClick(filled->clearButton(), Qt::LeftButton);
    QCOMPARE(clears, 1);
    QCOMPARE(a11y(filled->clearButton())->text(QAccessible::Name), QStringLiteral("Clear search"));
    QCOMPARE(a11y(empty->lineEdit())->role(), QAccessible::EditableText);
    // Right-to-left text turns the line edit's layout direction right to left.
    QCOMPARE(arabic->lineEdit()->layoutDirection(), Qt::RightToLeft);
    shoot(w, QStringLiteral("search_field"), {360, w->sizeHint().height()});
    delete w;
}

void TestGallery::segmentedControl() {
    QWidget *w = sheet();
    QList<int> changes;
    // Each segment is a label, an optional count, and an icon. The third has no count.
    const QList<CCSegment> segments{
        {QStringLiteral("Contacts"), 128, QStringLiteral("users")},
        {QStringLiteral("Groups"), 7, QStringLiteral("users-round")},
        {QStringLiteral("Numbers"), std::nullopt, QStringLiteral("hash")}};
    auto *first = new CCSegmentedControl(segments, 0, [&changes](int i) { changes << i; });
    // Starts on the last segment and has no callback.
    auto *last = new CCSegmentedControl(segments, 2);
    CCSegment all, unread;
    all.label = QStringLiteral("All");
    unread.label = QStringLiteral("Unread");
    auto *plain = new CCSegmentedControl({all, unread}, 1);
    box(w)->addWidget(first);
    box(w)->addWidget(last);
    box(w)->addWidget(plain);
    w->resize(380, 0);
    w->show();
    const auto buttons = first->buttons();
    QCOMPARE(buttons.size(), 3);
    QTest::mouseClick(buttons.at(1), Qt::LeftButton);
    QCOMPARE(first->selectedIndex(), 1);
    // The already selected segment reports its tap as well.
    QTest::mouseClick(buttons.at(1), Qt::LeftButton);
    buttons.at(2)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(buttons.at(2), Qt::Key_Return);
    // Two clicks on segment 1 and Return on segment 2 give 1, 1, 2.
    QTRY_COMPARE(changes, QList<int>({1, 1, 2}));
    // The accessible name joins the label and the count.
    QCOMPARE(a11y(buttons.at(0))->text(QAccessible::Name), QStringLiteral("Contacts, 128"));
    QCOMPARE(a11y(buttons.at(0))->role(), QAccessible::PageTab);
    QVERIFY(a11y(buttons.at(2))->state().checked);
    QVERIFY(!a11y(buttons.at(0))->state().checked);
    // Selects the first segment again before the picture is taken.
    first->setSelectedIndex(0);
    shoot(w, QStringLiteral("segmented_control"), {380, w->sizeHint().height()});
    delete w;
}

void TestGallery::checksAndTiles() {
    QWidget *w = sheet(QBoxLayout::TopToBottom, 0);
    auto *checks = new QHBoxLayout;
    checks->addWidget(new CCCheck(false));
    checks->addWidget(new CCCheck(true));
    checks->addWidget(new CCCheck(true, AppColors::green));
    checks->addStretch();
    box(w)->addLayout(checks);
    int taps = 0;
    // Arguments: accent colour, index, name, tap callback, phone number, selected state.
    auto *contact = CCCheckableListTile::contact(
        AppColors::violet, 0, QStringLiteral("Ana Lopez"), [&taps] { ++taps; },
        QStringLiteral("+1 555 0100"), false);
    auto *selected = CCCheckableListTile::contact(
        AppColors::teal, 1, QStringLiteral("Bruno Diaz"), [] {}, QStringLiteral("+34 600 000 111"),
        true, new CCPill({QStringLiteral("VIP"), AppColors::gold, {}, {}, true}));
    auto *arabic = CCCheckableListTile::contact(
        AppColors::gold, 2, kArabicName, [] {}, QStringLiteral("+971 50 123 4567"), true);
    auto *group = CCCheckableListTile::group(
        3, QStringLiteral("Weekend customers"), [] {}, true);
    auto *groupOff = CCCheckableListTile::group(
        4, QStringLiteral("Suppliers"), [] {}, false);
    int allTaps = 0;
    auto *none = new CCSelectAllRow(
        0, 0, AppColors::gold, [&allTaps] { ++allTaps; }, QStringLiteral("Select all"));
    auto *some = new CCSelectAllRow(
        2, 5, AppColors::gold, [] {}, QStringLiteral("Select all"));
    auto *all = new CCSelectAllRow(
        5, 5, AppColors::green, [] {}, QStringLiteral("Select all groups"));
    for (QWidget *t : {static_cast<QWidget *>(none), static_cast<QWidget *>(some),
                       static_cast<QWidget *>(all), static_cast<QWidget *>(contact),
                       static_cast<QWidget *>(selected), static_cast<QWidget *>(arabic),
                       static_cast<QWidget *>(group), static_cast<QWidget *>(groupOff)})
        box(w)->addWidget(t);
    w->resize(400, 0);
    w->show();

    QAccessibleInterface *tile = a11y(contact);
    QCOMPARE(tile->role(), QAccessible::CheckBox);
    QCOMPARE(tile->text(QAccessible::Name), QStringLiteral("Ana Lopez, +1 555 0100"));
    QVERIFY(!tile->state().checked);
    QVERIFY(a11y(selected)->state().checked);
    // The whole row is one target; the owner decides the selection.
    QTest::mouseClick(contact, Qt::LeftButton, {}, QPoint(30, 20));
    QCOMPARE(taps, 1);
    QVERIFY(!contact->isChecked());
    contact->setFocus(Qt::TabFocusReason);
    QTest::keyClick(contact, Qt::Key_Space);
    QTRY_COMPARE(taps, 2);
    contact->setSelectedFlag(true);
    QVERIFY(a11y(contact)->state().checked);
    contact->setSelectedFlag(false);

    // A select-all row is checked only when its two counts are equal. 0 of 0 and 2 of 5 stay
    // unchecked; 5 of 5 is checked.
    QVERIFY(!none->isChecked());
    QVERIFY(!some->isChecked());
    QVERIFY(all->isChecked());
    QTest::mouseClick(none, Qt::LeftButton);
    QCOMPARE(allTaps, 1);
    QCOMPARE(a11y(all)->role(), QAccessible::CheckBox);

    const QImage img = shoot(w, QStringLiteral("checks_and_tiles"), {400, w->sizeHint().height()});
    // Selected rows take the accent wash, unselected ones the field colour.
    const QPointF unselected = contact->pos() + QPointF(contact->width() / 2, 6);
    QCOMPARE(pixelAt(img, unselected), AppColors::field);
    const QPointF green = group->pos() + QPointF(group->width() / 2, 6);
    const QColor g = pixelAt(img, green);
    // The selected group tile shows a green-leaning wash.
    QVERIFY2(g.green() > g.red(), qPrintable(g.name()));
    delete w;
}

void TestGallery::emptyStateAndPanels() {
    QWidget *w = sheet(QBoxLayout::LeftToRight);
    int taps = 0;
    // Empty-state data: icon, title, message, accent colour.
    auto *empty = new CCEmptyState({QStringLiteral("users"), QStringLiteral("No contacts found"),
                                    QStringLiteral("Your WhatsApp contacts will appear here"),
                                    AppColors::gold});
    auto *withButton =
        new CCEmptyState({QStringLiteral("search"), QStringLiteral("No results"),
                          QStringLiteral("Try a different search term"), AppColors::slate},
                         new CCPrimaryButton(QStringLiteral("Clear search"), [&taps] { ++taps; }));
    box(w)->addWidget(empty);
    box(w)->addWidget(withButton);

    auto *panels = new QVBoxLayout;
    auto *plain = new CCPanel(new CCTextLabel(QStringLiteral("A plain panel"), AppType::body()));
    CCPanelStyle lifted;
    lifted.shadows = {AppColors::goldLift()};
    lifted.sheen = true;
    lifted.fill = AppColors::surface;
    auto *tappable =
        new CCPanel(new CCTextLabel(QStringLiteral("Tap me"), AppType::titleMd()), lifted);
    tappable->setOnTap([&taps] { ++taps; });
    panels->addWidget(plain);
    panels->addWidget(tappable);
    panels->addStretch();
    box(w)->addLayout(panels);
    w->resize(980, 420);
    w->show();

    // An empty state's accessible name is its title.
    QCOMPARE(a11y(empty)->text(QAccessible::Name), QStringLiteral("No contacts found"));
    QCOMPARE(a11y(tappable)->role(), QAccessible::Button);
    a11y(tappable)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(taps, 1);
    QTest::mouseClick(tappable, Qt::LeftButton, {}, tappable->boxRect().center().toPoint());
    QCOMPARE(taps, 2);
    tappable->setFocus(Qt::TabFocusReason);
    QTest::keyClick(tappable, Qt::Key_Return);
    QCOMPARE(taps, 3);
    // A panel without a tap callback takes no focus.
    QVERIFY(plain->focusPolicy() == Qt::NoFocus);
    QTest::mouseClick(withButton->button(), Qt::LeftButton, {},
                      withButton->button()->boxRect().center().toPoint());
    QCOMPARE(taps, 4);
    shoot(w, QStringLiteral("empty_state_and_panels"), {980, 420});
    delete w;
}

void TestGallery::stepperAndOverlay() {
    QWidget *w = sheet();
    const QStringList labels{QStringLiteral("Recipients"), QStringLiteral("Message"),
                             QStringLiteral("Schedule")};
    // One stepper per position, steps 1 to 3.
    for (int step = 1; step <= 3; ++step)
        box(w)->addWidget(new CCStepper(labels, step));
    // findChild returns the first stepper, which is at step 1.
    QCOMPARE(a11y(w->findChild<CCStepper *>())->text(QAccessible::Name),
             QStringLiteral("Step 1 of 3"));
    shoot(w, QStringLiteral("stepper"), {380, w->sizeHint().height()});
    // The sheet is deleted before the overlay part, which uses its own window.
    delete w;

    // The overlay over a window with content, closed by its button and by Escape.
    QWidget window;
    window.resize(420, 560);
    auto *behind = new CommandCenterBackground(
        new CCEmptyState({QStringLiteral("inbox"), QStringLiteral("Behind the overlay"),
                          QStringLiteral("This is blurred"), AppColors::gold}));
    auto *wl = new QVBoxLayout(&window);
    wl->setContentsMargins(0, 0, 0, 0);
    wl->addWidget(behind);
    window.show();
    int closes = 0;
    CCPanelStyle bodyStyle;
    bodyStyle.fill = AppColors::surface;
    auto *body = new QWidget;
    auto *bl = new QVBoxLayout(body);
    bl->setContentsMargins(16, 16, 16, 0);
    bl->addWidget(new CCPanel(
        new CCTextLabel(QStringLiteral("Choose who receives it"), AppType::body()), bodyStyle));
    bl->addStretch();
    // Arguments: title, body, a stepper at step 2, a Next button, and the close callback.
    auto *overlay = new CCOverlayScaffold(
        QStringLiteral("Schedule message"), body, new CCStepper(labels, 2),
        new CCPrimaryButton(QStringLiteral("Next"), [] {}), [&closes] { ++closes; });
    // The overlay is laid over the whole window.
    overlay->showOver(&window);
    QCOMPARE(overlay->geometry(), window.rect());
    QVERIFY(!overlay->findChild<QWidget *>()->graphicsEffect()); // no entrance when reduced
    QCOMPARE(a11y(overlay->closeButton())->text(QAccessible::Name), QStringLiteral("Close"));
    QTest::mouseClick(overlay->closeButton(), Qt::LeftButton);
    QCOMPARE(closes, 1);
    // Escape goes to the overlay only once it has focus.
    overlay->setFocus();
    QTest::keyClick(overlay, Qt::Key_Escape);
    QCOMPARE(closes, 2);
    shoot(&window, QStringLiteral("overlay_scaffold"), {420, 560});
}

void TestGallery::bottomNav() {
    QWidget *w = sheet(QBoxLayout::TopToBottom, 4);
    QList<int> taps;
    // Five items; only the first sets the third field.
    const QList<CCNavItem> items{
        {QStringLiteral("message-circle"), QStringLiteral("Messages"), true},
        {QStringLiteral("send"), QStringLiteral("Bulk")},
        {QStringLiteral("calendar"), QStringLiteral("Schedule")},
        {QStringLiteral("users"), QStringLiteral("Groups")},
        {QStringLiteral("settings"), QStringLiteral("Settings")}};
    auto *wide = new CCBottomNav(items, 0, [&taps](int i) { taps << i; });
    auto *narrow = new CCBottomNav(items, 2, {});
    wide->setFixedWidth(380);
    narrow->setFixedWidth(200);
    box(w)->addWidget(wide);
    box(w)->addWidget(narrow);
    w->show();
    // The decision depends on the bar width and the item count. The 380 px bar shows labels; the
    // 200 px bar does not.
    QVERIFY(CCBottomNav::showsLabels(CCBottomNav::barRect(wide->rect()).width(), 5));
    QVERIFY(!CCBottomNav::showsLabels(CCBottomNav::barRect(narrow->rect()).width(), 5));
    QTest::mouseClick(wide->buttons().at(3), Qt::LeftButton);
    QCOMPARE(taps, QList<int>({3}));
    QAccessibleInterface *item = a11y(wide->buttons().at(0));
    QCOMPARE(item->role(), QAccessible::PageTab);
    QCOMPARE(item->text(QAccessible::Name), QStringLiteral("Messages"));
    QVERIFY(item->state().checked);
    item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The accessibility press adds tab 0 after the earlier click on tab 3.
    QTRY_COMPARE(taps, QList<int>({3, 0}));
    wide->setSelectedIndex(3);
    QVERIFY(a11y(wide->buttons().at(3))->state().checked);
    wide->setSelectedIndex(0);
    shoot(w, QStringLiteral("bottom_nav"));
    delete w;
}

void TestGallery::brandAndComposeBar() {
    QWidget *w = sheet();
    auto *brandRow = new QHBoxLayout;
    brandRow->addWidget(new CCBrandMark(40));
    brandRow->addWidget(new CCWordmark);
    brandRow->addStretch();
    brandRow->addWidget(new CCBrandMark(64));
    box(w)->addLayout(brandRow);
    int taps = 0;
    // Counts are contacts then groups. With 1 and 2 the description reads singular contact, plural
    // groups.
    auto *nothing = new CCComposeBar(0, 0, [&taps] { ++taps; });
    auto *some = new CCComposeBar(1, 2, [] {});
    box(w)->addWidget(nothing);
    box(w)->addWidget(some);
    w->resize(380, 0);
    w->show();
    QCOMPARE(a11y(some)->role(), QAccessible::Button);
    QCOMPARE(a11y(some)->text(QAccessible::Name), QStringLiteral("Compose message"));
    QCOMPARE(a11y(some)->text(QAccessible::Description),
             QStringLiteral("1 contact \u00B7 2 groups"));
    QTest::mouseClick(nothing, Qt::LeftButton, {}, nothing->boxRect().center().toPoint());
    QCOMPARE(taps, 1);
    shoot(w, QStringLiteral("brand_and_compose_bar"), {380, w->sizeHint().height()});
    delete w;
}

void TestGallery::progressHudBlocksInput() {
    int taps = 0;
    auto *button = new CCPrimaryButton(QStringLiteral("Underneath"), [&taps] { ++taps; });
    auto *content = sheet();
    box(content)->addWidget(button);
    box(content)->addWidget(new ResponsiveTextWidget(
        QStringLiteral("Responsive text at 15 px in slate"), 15, AppColors::slate));
    auto *spinners = new QHBoxLayout;
    for (int d : {18, 28, 36})
        spinners->addWidget(new CCSpinner(d));
    spinners->addStretch();
    box(content)->addLayout(spinners);
    // The HUD wraps the content and starts busy, with a barrier over it.
    ProgressHUD hud(content, true);
    hud.resize(360, 200);
    hud.show();
    // The click lands where the button appears, but the barrier takes it, so the count stays 0.
    QTest::mouseClick(&hud, Qt::LeftButton, {}, button->geometry().center());
    QCOMPARE(taps, 0);
    QVERIFY(hud.barrier()->isVisible());
    QCOMPARE(a11y(hud.barrier())->text(QAccessible::Name), QStringLiteral("Loading"));
    shoot(&hud, QStringLiteral("progress_hud"), {360, 200});
    // Once the HUD is no longer busy, the barrier hides and the button takes clicks again.
    hud.setBusy(false);
    QVERIFY(!hud.barrier()->isVisible());
    QTest::mouseClick(button, Qt::LeftButton, {}, button->boxRect().center().toPoint());
    QCOMPARE(taps, 1);
}

void TestGallery::charts() {
    QWidget *w = sheet(QBoxLayout::LeftToRight);
    auto *col = new QVBoxLayout;
    // A rising series, a flat one, and a single point, the edge cases for the line.
    col->addWidget(new CCSparkline({3, 8, 5, 12, 9, 15, 11, 18}, 240));
    col->addWidget(new CCSparkline({4, 4, 4, 4}, 240));
    col->addWidget(new CCSparkline({7}, 240));
    box(w)->addLayout(col);
    // The "Over" and "Under" rings below are given values above 100 and below 0.
    auto *ring = new CCRing(72, 120, 10, AppColors::gold, QStringLiteral("Success"));
    auto *over = new CCRing(130, 120, 10, AppColors::green, QStringLiteral("Over"));
    auto *under = new CCRing(-5, 120, 10, AppColors::red, QStringLiteral("Under"));
    box(w)->addWidget(ring);
    box(w)->addWidget(over);
    box(w)->addWidget(under);
    auto *number = new CCAnimatedNumber(12500, AppType::statValue(), AppColors::gold);
    box(w)->addWidget(number);
    // Reduced motion: the ring and the number start at their values.
    QCOMPARE(ring->shownValue(), 72.0);
    QCOMPARE(number->shownText(), QStringLiteral("12,500"));
    QCOMPARE(a11y(ring)->text(QAccessible::Name), QStringLiteral("Success: 72%"));
    shoot(w, QStringLiteral("charts"));

    // Glows fade out inside the widgets, and the sparkline's end dot sits whole in its own.
    const auto edgeAlpha = [](const QImage &img) {
        int most = 0;
        for (int x = 0; x < img.width(); ++x)
            most =
                std::max({most, qAlpha(img.pixel(x, 0)), qAlpha(img.pixel(x, img.height() - 1))});
        for (int y = 0; y < img.height(); ++y)
            most = std::max({most, qAlpha(img.pixel(0, y)), qAlpha(img.pixel(img.width() - 1, y))});
        return most;
    };
    auto *rising = col->itemAt(0)->widget();
    // The widget is grabbed on its own, so its transparent surroundings show in the alpha channel.
    const QImage line = rising->grab().toImage();
    QVERIFY2(edgeAlpha(line) < 8, "the sparkline's glow is cut at its edge");
    const qreal m = CCSparkline::margin();
    // 18, the last value, is the largest, so the line ends at the top of the plot, kInset below
    // it. The x position is the margin plus the 240 px width passed in.
    const QPointF end(m + 240, (rising->height() - CCSparkline::kHeight) / 2 + CCSparkline::kInset);
    QCOMPARE(pixelAt(line, end), AppColors::gold);
    // Half a pixel beyond the dot's radius there is still paint, so the end dot is not clipped by
    // the widget's bounds.
    QVERIFY(pixelAt(line, end + QPointF(CCSparkline::kDotRadius + 0.5, 0)).alpha() > 0);
    for (CCRing *r : {ring, over, under})
        QVERIFY2(edgeAlpha(r->grab().toImage()) < 8, "a ring's glow is cut at its edge");
    delete w;
}

void TestGallery::backgrounds() {
    auto *doodle = new ChatDoodleBackground;
    CommandCenterBackground background(nullptr);
    auto *layout = new QHBoxLayout;
    layout->setContentsMargins(24, 24, 24, 24);
    auto *holder = new QWidget;
    holder->setLayout(layout);
    layout->addWidget(doodle);
    background.setChild(holder);
    background.resize(480, 360);
    shoot(&background, QStringLiteral("backgrounds"), {480, 360});
    // The doodle layer is drawn once; later paints reuse it.
    const int renders = doodle->layerRenders();
    QCOMPARE(renders, 1);
    doodle->repaint();
    background.grab();
    QCOMPARE(doodle->layerRenders(), renders);
}

void TestGallery::stockWidgets() {
    QWidget *w = sheet();
    auto *idle = new QLineEdit;
    idle->setPlaceholderText(QStringLiteral("Webhook address"));
    auto *error = new QLineEdit(QStringLiteral("not a url"));
    // Marks the field as erroneous so the picture shows the error look.
    ccSetFieldError(error, true);
    auto *bar = new QProgressBar;
    bar->setValue(60);
    auto *stock = new QPushButton(QStringLiteral("Stock button"));
    auto *title = new QLabel(QStringLiteral("Dialog title"));
    // The ccRole property picks the dialog-title style for this label.
    title->setProperty("ccRole", QStringLiteral("dialogTitle"));
    auto *scroll = new QScrollArea;
    auto *tall = new QWidget;
    tall->setMinimumHeight(600);
    scroll->setWidget(tall);
    // 600 px of content in an 80 px high area makes the scroll bar show.
    scroll->setFixedHeight(80);
    // Multi-line fields are scroll areas too, and must still look like fields.
    auto *area = new QPlainTextEdit;
    area->setPlaceholderText(QStringLiteral("Reply…"));
    area->setFixedHeight(80);
    for (QWidget *x :
         {static_cast<QWidget *>(title), static_cast<QWidget *>(idle),
          static_cast<QWidget *>(error), static_cast<QWidget *>(area), static_cast<QWidget *>(bar),
          static_cast<QWidget *>(stock), static_cast<QWidget *>(scroll)})
        box(w)->addWidget(x);
    w->resize(360, 0);
    w->show();
    // The radius confirms the theme's style sheet is installed on the application.
    QVERIFY(qApp->styleSheet().contains(QStringLiteral("border-radius: 13px")));
    QCOMPARE(idle->palette().color(QPalette::PlaceholderText), AppInk::muted);
    QCOMPARE(idle->palette().color(QPalette::Text), AppColors::ink);
    const QImage img = shoot(w, QStringLiteral("stock_widgets"), {360, w->sizeHint().height()});
    // The filled text field: `field` inside its rounded border.
    QCOMPARE(pixelAt(img, idle->geometry().center() + QPoint(idle->width() / 3, 0)),
             AppColors::field);
    QCOMPARE(pixelAt(img, area->geometry().center() + QPoint(area->width() / 3, 0)),
             AppColors::field);
    // The pixel on the left edge is the border.
    QCOMPARE(pixelAt(img, QPoint(area->geometry().left(), area->geometry().center().y())),
             AppColors::line);
    delete w;
}

void TestGallery::textCursorIsGold() {
    QWidget *w = sheet();
    auto *line = new QLineEdit;
    auto *area = new QPlainTextEdit;
    area->setFixedHeight(80);
    // A spin box keeps the focus itself and types into the line edit inside it.
    auto *spin = new QSpinBox;
    box(w)->addWidget(line);
    box(w)->addWidget(area);
    box(w)->addWidget(spin);
    w->resize(360, 260);
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    // Pairs of the widget that takes focus and the widget that paints text: a plain text edit
    // paints in its viewport, a spin box in its inner line edit.
    const QList<std::pair<QWidget *, QWidget *>> fields{
        {line, line}, {area, area->viewport()}, {spin, spin->findChild<QLineEdit *>()}};
    for (const auto &[field, surface] : fields) {
        field->setFocus();
        // The gold mark stands where the cursor is, once the field has painted with the focus.
        QWidget *mark = nullptr;
        // The assignment inside the retry keeps the found mark for the checks below.
        QTRY_VERIFY((mark = surface->findChild<QWidget *>(QStringLiteral("ccCaret"))) &&
                    mark->isVisible() && mark->geometry() == CCCaretStyle::caretRect(surface));
        const QRect caret = CCCaretStyle::caretRect(surface);
        QCOMPARE(caret.width(), int(CCCaretStyle::kCaretWidth));
        QVERIFY(caret.height() >= QFontMetrics(field->font()).height());
        const QImage img = surface->grab().toImage();
        QCOMPARE(pixelAt(img, caret.center()), AppColors::gold);
        // No stock cursor beside it: nothing dark on the cursor's line in an empty field.
        const auto *edit = qobject_cast<QLineEdit *>(surface);
        // The loop runs only when the surface is not a line edit or is an empty one. It checks 6
        // px either side of the caret, skipping the caret's own columns, for pixels lighter than
        // 150.
        for (int x = std::max(0, caret.left() - 6);
             (!edit || edit->text().isEmpty()) && x <= caret.right() + 6; ++x) {
            if (x >= caret.left() && x <= caret.right())
                continue;
            const QColor c = pixelAt(img, QPointF(x, caret.center().y()));
            QVERIFY2(c.lightness() > 150,
                     qPrintable(QStringLiteral("%1 at %2").arg(c.name()).arg(x)));
        }
        // The mark is a decoration, not something screen readers meet.
        for (QWidget *holder : {field, surface}) {
            QAccessibleInterface *a = a11y(holder);
            for (int i = 0; i < a->childCount(); ++i)
                QVERIFY(a->child(i)->object() != mark);
        }
    }
    // Typing moves it after the text; leaving the field takes it away.
    area->setFocus();
    // Records the caret's left edge in the empty area so typing can be shown to move it right.
    const int before = CCCaretStyle::caretRect(area->viewport()).left();
    QTest::keyClicks(area, QStringLiteral("Hello"));
    QTRY_VERIFY(CCCaretStyle::caretRect(area->viewport()).left() > before);
    line->setFocus();
    // Once focus moves away, the area reports an empty caret rectangle and its mark is removed,
    // while the line edit now holds one.
    QTRY_VERIFY(CCCaretStyle::caretRect(area->viewport()).isEmpty());
    QVERIFY(!area->viewport()->findChild<QWidget *>(QStringLiteral("ccCaret")));
    QVERIFY(line->findChild<QWidget *>(QStringLiteral("ccCaret")));
    delete w;
}

void TestGallery::animationsRunWithoutReducedMotion() {
    // Every spinner is the one spinner: it stands still under reduced motion and turns once
    // the desktop allows motion, while it is shown.
    CCSpinner still(28);
    still.show();
    QVERIFY(!still.isTurning());
    QCOMPARE(still.angle(), 0.0);
    QCOMPARE(a11y(&still)->role(), QAccessible::ProgressBar);
    QCOMPARE(a11y(&still)->text(QAccessible::Name), QStringLiteral("Loading"));
    // Turns reduced motion off so new pieces animate. It is turned back on at the end.
    ccSetReduceMotionOverride(false);
    CCSpinner turning(28);
    turning.show();
    QVERIFY(turning.isTurning());
    QTRY_VERIFY(turning.angle() > 0);
    // Hiding the spinner stops it turning.
    turning.hide();
    QVERIFY(!turning.isTurning());

    // A tile created while motion is allowed runs an entrance effect, which is removed when the
    // entrance ends.
    auto *tile = CCCheckableListTile::group(
        0, QStringLiteral("Animated"), [] {}, false);
    QVERIFY(tile->graphicsEffect()); // the entrance is running
    tile->setSelectedFlag(true);
    auto *ring = new CCRing(80, 100, 8, AppColors::gold, {});
    // The ring starts below its target and counts up to it.
    QVERIFY(ring->shownValue() < 80);
    QTRY_COMPARE(ring->shownValue(), 80.0);
    QTRY_VERIFY(!tile->graphicsEffect());
    delete tile;
    delete ring;
    ccSetReduceMotionOverride(true);
}

// Runs the gallery; when it writes screenshots, runs itself again at scale factor 2 for the
// @2x pictures.
int main(int argc, char **argv) {
    // Set only in the second run this process starts, so that run does not start another.
    const bool child = qEnvironmentVariableIsSet("NORVIK_GALLERY_CHILD");
    int status = 0;
    {
        // The inner scope destroys the application before the status is returned.
        QApplication app(argc, argv);
        TestGallery t;
        status = QTest::qExec(&t, argc, argv);
        // The double-size run happens only in the first run, only if every test passed, and only
        // when screenshots were requested.
        if (!child && status == 0 && qEnvironmentVariableIsSet("NORVIK_SCREENSHOTS")) {
            QProcess again;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("NORVIK_GALLERY_CHILD"), QStringLiteral("1"));
            // QT_SCALE_FACTOR=2 gives the child a ratio of 2, so it writes "@2x" files into the
            // same directory, inherited through the environment.
            env.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
            again.setProcessEnvironment(env);
            again.setProcessChannelMode(QProcess::ForwardedChannels);
            again.start(QCoreApplication::applicationFilePath(), {});
            again.waitForFinished(-1);
            // A child that crashes counts as failure 1; otherwise the child's exit code becomes
            // the status.
            status = again.exitStatus() == QProcess::NormalExit ? again.exitCode() : 1;
        }
    }
    return status;
}

#include "tst_gallery.moc"
