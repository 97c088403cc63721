// The design system's rules: palette helpers, type scale, text direction, and the pure
// geometry and text rules of the controls and painters.

#include "contrast.h"
#include "theme/app_colors.h"
#include "theme/app_ink.h"
#include "theme/app_theme.h"
#include "theme/app_typography.h"
#include "theme/hex_color.h"
#include "theme/motion.h"
#include "utils/text_direction.h"
#include "widgets/cc_avatar.h"
#include "widgets/cc_bottom_nav.h"
#include "widgets/cc_buttons.h"
#include "widgets/cc_charts.h"
#include "widgets/cc_check.h"
#include "widgets/cc_compose_bar.h"
#include "widgets/cc_focus_ring.h"
#include "widgets/cc_paint.h"
#include "widgets/cc_pill.h"
#include "widgets/cc_slide_stack.h"
#include "widgets/cc_stepper.h"
#include "widgets/cc_text_label.h"
#include "widgets/chat_doodle_background.h"
#include "widgets/command_center_background.h"

#include <QAccessible>
#include <QPainter>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

// Most tests check pure layout or colour functions; the rest paint into QImage or grab real
// widgets and inspect pixels, and each test that forces reduced motion sets the override back to
// std::nullopt before it ends.
class TestDesignSystem : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Registered once before any test, so every style's font families resolve to the bundled faces
    // during painting and measuring.
    void initTestCase() { AppTheme::registerFonts(); }

    void isRtl_data();
    void isRtl();
    void initials_data();
    void initials();
    void statusColor_data();
    void statusColor();
    void hexColor_data();
    void hexColor();
    void withOpacityReplacesAlpha();
    void shadowHelpers();
    void typeScale();
    void textContrast_data();
    void textContrast();
    void textLabelReadsAsALabel();
    void bundledFontsResolve();
    void pillUpperCasesOnlyLatinAndCentresALoneIcon();
    void entranceDelays();
    void entranceUnderReducedMotionShowsAtOnce();
    void selectAllChecked_data();
    void selectAllChecked();
    void primaryButtonWithoutActionIsDisabled();
    void buttonKindsFillAndInk_data();
    void buttonKindsFillAndInk();
    void focusRingOnlyFromTheKeyboard();
    void bottomNavLabelThreshold_data();
    void bottomNavLabelThreshold();
    void bottomNavUpdatesItemsInPlace();
    void composeSummary_data();
    void composeSummary();
    void stepperAtStepThree();
    void sparklineGeometry();
    void sparklineTooFewValuesDrawsNothing();
    void ringClampAndCentreText_data();
    void ringClampAndCentreText();
    void animatedNumberGroupsThousands();
    void doodleCells();
    void doodleIsIdenticalOnRedraw();
    void backgroundGridLines();
    void tileLayoutFollowsTitleDirection();
    void checkTickOnGrid();
    void blurSpreadsAndKeepsEnergy();
    void glowOfJaggedLineMatchesOneStroke();
    void slideMovesAtOnceAndCoversForItsDuration();
};

// One right-to-left character anywhere makes the whole string right-to-left, and Arabic-Indic
// digits count; the rows pin range edges: U+058F and the span U+0780 to U+089F stay left-to-right,
// while U+08A0 and U+FB50 through U+FEFF turn right-to-left.
void TestDesignSystem::isRtl_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("rtl");
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("latin") << QStringLiteral("Hello there 123") << false;
    QTest::newRow("latin with one arabic letter") << QStringLiteral("Order \u0645 ready") << true;
    QTest::newRow("arabic-indic digits only") << QStringLiteral("\u0660\u0661\u0669") << true;
    QTest::newRow("hebrew") << QStringLiteral("\u05E9\u05DC\u05D5\u05DD") << true;
    QTest::newRow("arabic supplement") << QStringLiteral("x\u0750") << true;
    QTest::newRow("arabic extended-a") << QStringLiteral("\u08A0") << true;
    QTest::newRow("presentation forms a") << QStringLiteral("\uFB50") << true;
    QTest::newRow("presentation forms b end") << QStringLiteral("\uFEFF") << true;
    QTest::newRow("just below hebrew") << QStringLiteral("\u058F") << false;
    QTest::newRow("between blocks") << QStringLiteral("\u0780\u089F") << false;
    QTest::newRow("emoji") << QStringLiteral("\U0001F600") << false;
}

// ccIsRtl and ccDirOf must agree on every row.
void TestDesignSystem::isRtl() {
    QFETCH(QString, text);
    QFETCH(bool, rtl);
    QCOMPARE(ccIsRtl(text), rtl);
    QCOMPARE(ccDirOf(text), rtl ? Qt::RightToLeft : Qt::LeftToRight);
}

// Blank or empty names give "?"; Latin names take the first character of at most two words,
// upper-cased, skipping extra blanks; a name holding Arabic gives a single character with its case
// left alone, and a surrogate pair is never split.
void TestDesignSystem::initials_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("initials");
    QTest::newRow("spaces only") << QStringLiteral("   \t ") << QStringLiteral("?");
    QTest::newRow("empty") << QString() << QStringLiteral("?");
    QTest::newRow("one lower-case word") << QStringLiteral("maria") << QStringLiteral("M");
    QTest::newRow("three lower-case words")
        << QStringLiteral("  ana  maria lopez ") << QStringLiteral("AM");
    QTest::newRow("arabic") << QStringLiteral("\u0645\u062D\u0645\u062F \u0639\u0644\u064A")
                            << QStringLiteral("\u0645");
    QTest::newRow("latin with arabic word")
        << QStringLiteral("ali \u0639\u0644\u064A") << QStringLiteral("a");
    QTest::newRow("surrogate pair kept whole")
        << QStringLiteral("\U0001F600 bob") << QStringLiteral("\U0001F600B");
}

void TestDesignSystem::initials() {
    QFETCH(QString, name);
    QFETCH(QString, initials);
    QCOMPARE(CCAvatar::initials(name), initials);
}

// Status words match case-insensitively: delivered and connected are green, failed, undelivered
// and error red, queued and scheduled amber, read slate, and empty or unknown text muted.
void TestDesignSystem::statusColor_data() {
    QTest::addColumn<QString>("status");
    QTest::addColumn<QColor>("color");
    QTest::newRow("delivered lower case") << QStringLiteral("delivered") << AppColors::green;
    QTest::newRow("Failed") << QStringLiteral("Failed") << AppColors::red;
    QTest::newRow("undelivered") << QStringLiteral("UNDELIVERED") << AppColors::red;
    QTest::newRow("error") << QStringLiteral("error") << AppColors::red;
    QTest::newRow("read") << QStringLiteral("read") << AppColors::slate;
    QTest::newRow("queued") << QStringLiteral("Queued") << AppColors::amber;
    QTest::newRow("scheduled") << QStringLiteral("SCHEDULED") << AppColors::amber;
    QTest::newRow("connected") << QStringLiteral("connected") << AppColors::green;
    QTest::newRow("empty") << QString() << AppColors::muted;
    QTest::newRow("unknown") << QStringLiteral("archived") << AppColors::muted;
}

// The status pill must reuse the same colour mapping and always show its text upper-cased.
void TestDesignSystem::statusColor() {
    QFETCH(QString, status);
    QFETCH(QColor, color);
    QCOMPARE(ccStatusColor(status), color);
    const CCPillData pill = CCPillData::status(status);
    QCOMPARE(pill.color, color);
    QVERIFY(pill.upperCase);
}

// Six hex digits, with or without a leading '#' and in either case, give a fully opaque colour
// (alpha FF); anything else is invalid and its argb column is not checked.
void TestDesignSystem::hexColor_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<uint>("argb");
    QTest::newRow("black") << QStringLiteral("#000000") << true << 0xFF000000u;
    QTest::newRow("gold") << QStringLiteral("#D2A23C") << true << 0xFFD2A23Cu;
    QTest::newRow("lower case") << QStringLiteral("#d2a23c") << true << 0xFFD2A23Cu;
    QTest::newRow("no hash") << QStringLiteral("123456") << true << 0xFF123456u;
    QTest::newRow("not hex") << QStringLiteral("#zzzzzz") << false << 0u;
    QTest::newRow("too long") << QStringLiteral("#1234567") << false << 0u;
    QTest::newRow("empty") << QString() << false << 0u;
}

void TestDesignSystem::hexColor() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(uint, argb);
    const QColor c = HexColor::fromHex(text);
    QCOMPARE(c.isValid(), valid);
    if (valid)
        QCOMPARE(c.rgba(), QRgb(argb));
}

// The alpha is set, not multiplied: 0.14 of 255 is 35.7, which rounds to 36 (0x24), the same alpha
// goldWash has.
void TestDesignSystem::withOpacityReplacesAlpha() {
    // goldWash already carries 14 % alpha; setting 1.0 must give full gold, not 14 %.
    QCOMPARE(AppColors::withOpacity(AppColors::goldWash, 1.0).rgba(), AppColors::gold.rgba());
    QCOMPARE(AppColors::withOpacity(AppColors::gold, 0.14).alpha(), AppColors::goldWash.alpha());
    QCOMPARE(AppColors::withOpacity(AppColors::green, 0.15).alpha(), AppColors::greenWash.alpha());
    QCOMPARE(AppColors::goldWash.rgba(), QRgb(0x24D2A23C));
    QCOMPARE(AppColors::canvas.rgba(), QRgb(0xFFF2EADB));
}

// The dot glow's alpha is qRound(0.45 * 255) = 115; the selection glow takes its hue from the wash
// but uses its own alpha, qRound(0.16 * 255) = 41, not the wash's.
void TestDesignSystem::shadowHelpers() {
    const CCShadow dot = AppColors::statusDotGlow(AppColors::green);
    QCOMPARE(dot.color.alpha(), qRound(0.45 * 255));
    QCOMPARE(dot.blur, 6.0);
    QCOMPARE(dot.spread, 0.0);
    const CCShadow sel = AppColors::selectionGlow(AppColors::goldWash);
    QCOMPARE(sel.color.alpha(), qRound(0.16 * 255));
    QCOMPARE(sel.color.red(), AppColors::gold.red());
    QCOMPARE(sel.spread, -8.0);
    const CCShadow av = AppColors::avatarGlow(AppColors::teal);
    QCOMPARE(av.blur, 14.0);
    QCOMPARE(av.spread, -6.0);
    QCOMPARE(av.offset, QPointF());
}

// The accessible name follows setText through the same interface object, with no new query needed.
void TestDesignSystem::textLabelReadsAsALabel() {
    CCTextLabel label(QStringLiteral("Inbox"), AppType::body());
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(&label);
    QVERIFY(a);
    QCOMPARE(a->role(), QAccessible::StaticText);
    QCOMPARE(a->text(QAccessible::Name), QStringLiteral("Inbox"));
    label.setText(QStringLiteral("Unread"));
    QCOMPARE(a->text(QAccessible::Name), QStringLiteral("Unread"));
}

// height() is the line-height ratio, 34 / 28 for displayXl; the Arabic serif fallbacks follow the
// first family; font() carries the style's families and its 700 weight as QFont::Bold.
void TestDesignSystem::typeScale() {
    const CCTextStyle xl = AppType::displayXl();
    QCOMPARE(xl.families.first(), QStringLiteral("Fraunces"));
    QCOMPARE(xl.families.mid(1), AppType::arSerifFallback());
    QCOMPARE(xl.size, 28.0);
    QCOMPARE(xl.height(), 34.0 / 28.0);
    QCOMPARE(xl.letterSpacing, -0.28);
    const CCTextStyle caption = AppType::caption();
    QCOMPARE(caption.families,
             QStringList({QStringLiteral("Plus Jakarta Sans"), QStringLiteral("Tajawal")}));
    QCOMPARE(caption.size, 11.5);
    QCOMPARE(caption.color, AppInk::muted);
    const CCTextStyle mono = AppType::mono();
    QCOMPARE(mono.families,
             QStringList({QStringLiteral("JetBrains Mono"), QStringLiteral("Tajawal")}));
    QCOMPARE(AppType::overline().letterSpacing, 0.66);
    QCOMPARE(AppType::overline().weight, 700);
    // A derived size keeps the line-height ratio.
    QCOMPARE(AppType::displayMd().withSize(18).lineHeight, 18 * 24.0 / 19.0);
    const QFont f = AppType::buttonLg().font();
    QCOMPARE(f.families(), AppType::buttonLg().families);
    QCOMPARE(f.weight(), QFont::Bold);
}

// Rows come from three sources: the type styles on every paper, pills composited over each paper,
// and the dark theme's palette role pairs. Styles take their required ratio from
// ccRequiredContrast, and the others need 4.5:1.
void TestDesignSystem::textContrast_data() {
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<qreal>("required");
    const QList<std::pair<const char *, QColor>> papers = {{"canvas", AppColors::canvas},
                                                           {"surface", AppColors::surface},
                                                           {"field", AppColors::field}};
    auto row = [](const QString &name, const QColor &fg, const QColor &bg, qreal required) {
        QTest::newRow(qPrintable(name)) << fg << bg << required;
    };

    // The type scale's own colours, on every paper they are set on.
    const QList<std::pair<const char *, CCTextStyle>> styles = {
        {"displayMd", AppType::displayMd()}, {"titleMd", AppType::titleMd()},
        {"body", AppType::body()},           {"caption", AppType::caption()},
        {"overline", AppType::overline()},   {"mono", AppType::mono()}};
    // Six styles on three papers make 18 rows.
    for (const auto &[name, style] : styles)
        for (const auto &[paper, bg] : papers)
            row(QStringLiteral("%1 on %2").arg(name, paper), style.color, bg,
                ccRequiredContrast(style));

    // Pills in every palette colour a screen gives them, over their own wash on each paper.
    const QList<std::pair<const char *, QColor>> hues = {
        {"gold", AppColors::gold},
        {"amber", AppColors::amber},
        {"green", AppColors::green},
        {"red", AppColors::red},
        {"slate", AppColors::slate},
        {"muted", AppColors::muted},
        {"ink", AppColors::ink},
        {"status scheduled", ccStatusColor(QStringLiteral("SCHEDULED"))},
        {"status failed", ccStatusColor(QStringLiteral("failed"))}};
    // Nine hues on three papers make 27 rows; ccOver lays the pill's fill over the paper, so the
    // background is measured as it is seen.
    for (const auto &[hue, colour] : hues) {
        CCPillData pill;
        pill.text = QStringLiteral("SUGGEST");
        pill.color = colour;
        const CCPillLayout l = CCPill::layout(pill);
        for (const auto &[paper, bg] : papers)
            row(QStringLiteral("%1 pill on %2").arg(hue, paper), l.ink, ccOver(l.fill, bg), 4.5);
    }
    // The count badge sets its own background, so its fill is compared directly, with no paper
    // beneath it.
    CCPillData unread; // the filled count badge
    unread.text = QStringLiteral("3");
    unread.color = AppColors::onGold;
    unread.background = AppColors::gold;
    const CCPillLayout badge = CCPill::layout(unread);
    row(QStringLiteral("count badge"), badge.ink, badge.fill, 4.5);
    for (const auto &[paper, bg] : papers)
        row(QStringLiteral("connected pill on %1").arg(paper), CCConnectedPill::labelStyle().color,
            ccOver(CCConnectedPill::fill(), bg), ccRequiredContrast(CCConnectedPill::labelStyle()));

    // The stock widgets' text, hints and links as the theme's palette colours them.
    const QPalette pal = CommandCenterTheme::dark().palette;
    // Colours are read from the Active group, the one a focused window paints with.
    const QList<std::tuple<const char *, QPalette::ColorRole, QPalette::ColorRole>> roles = {
        {"field text", QPalette::Text, QPalette::Base},
        {"field hint", QPalette::PlaceholderText, QPalette::Base},
        {"window text", QPalette::WindowText, QPalette::Window},
        {"link on canvas", QPalette::Link, QPalette::Window},
        {"link on surface", QPalette::Link, QPalette::AlternateBase},
        {"button text", QPalette::ButtonText, QPalette::Button},
        {"tooltip", QPalette::ToolTipText, QPalette::ToolTipBase},
        {"selection", QPalette::HighlightedText, QPalette::Highlight}};
    for (const auto &[name, fg, bg] : roles)
        row(QString::fromLatin1(name), pal.color(QPalette::Active, fg),
            pal.color(QPalette::Active, bg), 4.5);
}

// The text colour is composited over its background first, so text with alpha is measured as it
// appears; a failure prints both colours and the ratio to two decimals.
void TestDesignSystem::textContrast() {
    QFETCH(QColor, text);
    QFETCH(QColor, background);
    QFETCH(qreal, required);
    const qreal ratio = ccContrast(ccOver(text, background), background);
    QVERIFY2(ratio >= required, qPrintable(QStringLiteral("%1 on %2: %3:1, needs %4:1")
                                               .arg(text.name(), background.name())
                                               .arg(ratio, 0, 'f', 2)
                                               .arg(required)));
}

void TestDesignSystem::bundledFontsResolve() {
    // The build bundles the faces; each family must resolve to itself, not a substitute.
    const QStringList families = AppTheme::registerFonts();
    // Each family must be in the list registerFonts returned, and QFontInfo must report that exact
    // family, not a fallback.
    for (const QString &family : {AppType::serifFamily, AppType::sansFamily, AppType::monoFamily,
                                  AppType::tajawalFamily, AppType::amiriFamily}) {
        QVERIFY2(families.contains(family), qPrintable(family));
        QFont font(family);
        QCOMPARE(QFontInfo(font).family(), family);
    }
}

// Upper-casing applies only when upperCase is set and the text is Latin; a string holding Arabic
// is left whole, even its Latin letter.
void TestDesignSystem::pillUpperCasesOnlyLatinAndCentresALoneIcon() {
    CCPillData d;
    d.text = QStringLiteral("pending");
    d.upperCase = true;
    QCOMPARE(CCPill::shownText(d), QStringLiteral("PENDING"));
    d.text = QStringLiteral("\u0645\u0639\u0644\u0642 x");
    QCOMPARE(CCPill::shownText(d), d.text);
    d.text = QStringLiteral("pending");
    d.upperCase = false;
    QCOMPARE(CCPill::shownText(d), QStringLiteral("pending"));

    // An icon alone is padded evenly on both sides: no gap waiting for text.
    CCPillData iconOnly;
    iconOnly.icon = QStringLiteral("sparkles");
    const QSize size = CCPill::sizeFor(iconOnly).toSize();
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    CCPill::paint(&p, QPointF(0, 0), iconOnly);
    p.end();
    // Scans every column for pixels above half alpha to find the icon's leftmost and rightmost
    // stroke columns.
    int first = size.width(), last = -1; // columns holding the icon's strokes
    for (int x = 0; x < size.width(); ++x)
        for (int y = 0; y < size.height(); ++y)
            if (qAlpha(img.pixel(x, y)) > 128) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    QVERIFY(last >= first);
    // The empty margin on the left and the one on the right may differ by at most one pixel.
    QVERIFY2(std::abs(first - (size.width() - 1 - last)) <= 1,
             qPrintable(QStringLiteral("%1 %2 of %3").arg(first).arg(last).arg(size.width())));
}

// Index 10 waits 400 ms, and its frame at exactly 400 ms is still at opacity 0 and full slide
// offset, so motion starts strictly after the delay. It finishes at 800 but not at 799, which
// gives a 400 ms run, so index 0 at 200 ms is midway through its slide.
void TestDesignSystem::entranceDelays() {
    QCOMPARE(ccEntranceDelayMs(0), 0);
    QCOMPARE(ccEntranceDelayMs(10), 400);
    // Index 0 is already moving after 1 ms; index 10 has not started at 400 ms.
    const CCEntranceFrame first = ccEntranceAt(1, 0, false);
    QVERIFY(first.opacity > 0 && !first.finished);
    const CCEntranceFrame tenthWaiting = ccEntranceAt(400, 10, false);
    QCOMPARE(tenthWaiting.opacity, 0.0);
    QCOMPARE(tenthWaiting.dy, kEntranceSlidePx);
    const CCEntranceFrame tenthMoving = ccEntranceAt(401, 10, false);
    QVERIFY(tenthMoving.opacity > 0);
    QVERIFY(ccEntranceAt(800, 10, false).finished);
    QVERIFY(!ccEntranceAt(799, 10, false).finished);
    const CCEntranceFrame halfway = ccEntranceAt(200, 0, false);
    QVERIFY(halfway.dy > 0 && halfway.dy < kEntranceSlidePx);
}

// The reduced flag in the call gives the final frame at once. The global override then forces the
// setting both ways: true zeroes durations and makes ccEntrance add no graphics effect, false
// keeps 400 ms and installs one. std::nullopt clears the override.
void TestDesignSystem::entranceUnderReducedMotionShowsAtOnce() {
    const CCEntranceFrame f = ccEntranceAt(0, 25, true);
    QCOMPARE(f.opacity, 1.0);
    QCOMPARE(f.dy, 0.0);
    QVERIFY(f.finished);
    ccSetReduceMotionOverride(true);
    QCOMPARE(ccDuration(400), 0);
    QWidget w;
    ccEntrance(&w, 3);
    QVERIFY(!w.graphicsEffect());
    ccSetReduceMotionOverride(false);
    QCOMPARE(ccDuration(400), 400);
    ccEntrance(&w, 3);
    QVERIFY(w.graphicsEffect());
    ccSetReduceMotionOverride(std::nullopt);
}

// The box is checked only when there is something to select and the selection reaches the total,
// so an overshoot (4 of 3) still counts.
void TestDesignSystem::selectAllChecked_data() {
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("total");
    QTest::addColumn<bool>("checked");
    QTest::newRow("total 0, selected 0") << 0 << 0 << false;
    QTest::newRow("none of 3") << 0 << 3 << false;
    QTest::newRow("2 of 3") << 2 << 3 << false;
    QTest::newRow("3 of 3") << 3 << 3 << true;
    QTest::newRow("more than total") << 4 << 3 << true;
}

void TestDesignSystem::selectAllChecked() {
    QFETCH(int, selected);
    QFETCH(int, total);
    QFETCH(bool, checked);
    QCOMPARE(CCSelectAllRow::checkedFor(selected, total), checked);
    CCSelectAllRow row(
        selected, total, AppColors::gold, [] {}, QStringLiteral("Select all"));
    QCOMPARE(row.isChecked(), checked);
    // The count text shows the raw numbers, even when the selection exceeds the total.
    QCOMPARE(CCSelectAllRow::countText(selected, total),
             QStringLiteral("%1 of %2").arg(selected).arg(total));
}

// Being enabled needs both the enabled flag and a tap action: a button without an action keeps its
// flag set yet reports disabled, and neither a mouse click nor click() emits tapped.
void TestDesignSystem::primaryButtonWithoutActionIsDisabled() {
    CCPrimaryButton noAction(QStringLiteral("Send"));
    QVERIFY(noAction.enabledFlag());
    QVERIFY(!noAction.isEnabled());
    QSignalSpy spy(&noAction, &CCTapButton::tapped);
    noAction.show();
    QTest::mouseClick(&noAction, Qt::LeftButton, {}, noAction.boxRect().center().toPoint());
    noAction.click();
    QCOMPARE(spy.count(), 0);

    int taps = 0;
    CCPrimaryButton withAction(QStringLiteral("Send"), [&taps] { ++taps; });
    QVERIFY(withAction.isEnabled());
    withAction.show();
    QTest::mouseClick(&withAction, Qt::LeftButton, {}, withAction.boxRect().center().toPoint());
    QCOMPARE(taps, 1);
    // Clearing the flag disables the button even though it has an action, so click() runs nothing.
    withAction.setEnabledFlag(false);
    QVERIFY(!withAction.isEnabled());
    withAction.click();
    QCOMPARE(taps, 1);
    // Adding the action later enables the button.
    noAction.setTapAction([&taps] { ++taps; });
    QVERIFY(noAction.isEnabled());
}

// An invalid fill stands for the primary kind's gold gradient, which has no single colour to
// compare.
void TestDesignSystem::buttonKindsFillAndInk_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QColor>("fill");
    QTest::addColumn<QColor>("ink");
    QTest::newRow("primary") << int(CCButtonKind::Primary) << QColor() << AppColors::onGold;
    QTest::newRow("quiet") << int(CCButtonKind::Quiet) << AppColors::field << AppColors::ink;
    QTest::newRow("destructive") << int(CCButtonKind::Destructive) << AppColors::red
                                 << AppColors::white;
}

void TestDesignSystem::buttonKindsFillAndInk() {
    QFETCH(int, kind);
    QFETCH(QColor, fill);
    QFETCH(QColor, ink);
    CCPrimaryButtonData d;
    d.label = QStringLiteral("Delete");
    d.kind = CCButtonKind(kind);
    const QRectF box(20, 20, 160, 52);
    QImage img(200, 92, QImage::Format_ARGB32_Premultiplied);
    img.fill(AppColors::canvas);
    QPainter p(&img);
    CCPrimaryButton::paint(&p, box, d);
    p.end();
    // Just inside the box's left edge, on its middle line: the fill, clear of the label.
    const QColor at(img.pixel(int(box.left()) + 6, int(box.center().y())));
    if (fill.isValid())
        QCOMPARE(at, fill);
    else // the gold gradient
        QVERIFY(at.red() > at.blue() + 80 && at.green() > at.blue() + 40);
    // The label's colour reads on that fill.
    QVERIFY(ccContrast(ink, at) >= ccRequiredContrast(AppType::buttonLg()));
    // At least one pixel on the middle line must be exactly the ink colour, which proves the label
    // was painted and not just chosen.
    bool labelDrawn = false;
    for (int x = int(box.left()); x < int(box.right()) && !labelDrawn; ++x)
        labelDrawn = QColor(img.pixel(x, int(box.center().y()))) == ink;
    QVERIFY(labelDrawn);
}

void TestDesignSystem::focusRingOnlyFromTheKeyboard() {
    QWidget window;
    window.resize(300, 140);
    auto *first = new CCPrimaryButton(
        QStringLiteral("First"), [] {}, &window);
    auto *second = new CCPrimaryButton(
        QStringLiteral("Second"), [] {}, &window);
    first->setGeometry(10, 10, 200, 60);
    second->setGeometry(10, 75, 200, 60);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The ring lies 1 to 3 px outside the box, in gold; the button's own pixels never are.
    const QRectF box = first->boxRect();
    // Two pixels above the box fall on the ring; one pixel below the box top lies on the button
    // itself.
    const QPoint outside(int(box.center().x()), int(box.top()) - 2);
    const QPoint inside(int(box.center().x()), int(box.top()) + 1);
    // grab() repaints the widget on every call, so each sample reflects the current focus state.
    auto pixel = [first](QPoint at) { return QColor(first->grab().toImage().pixel(at)); };
    auto ringed = [&] { return pixel(outside) == AppColors::gold; };
    QVERIFY(pixel(inside) != AppColors::gold);

    // A click focuses without a ring; list rows, which ring their current row through the same
    // painter, go plain too.
    QTest::mouseClick(second, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), second);
    QVERIFY(!ccFocusRingsShown());
    QVERIFY(!ccShowsFocusRing(second));
    QVERIFY(QColor(second->grab().toImage().pixel(outside)) != AppColors::gold);
    // The same QPainter stays open on this image, so the second ccDrawFocusRing after Tab paints
    // onto the same pixels.
    QImage row(40, 40, QImage::Format_ARGB32_Premultiplied);
    row.fill(Qt::transparent);
    QPainter painter(&row);
    ccDrawFocusRing(&painter, QRectF(10, 10, 20, 20), 4);
    // (8, 20) lies 2 px left of the rectangle; with rings hidden nothing is drawn there, so it
    // stays fully transparent.
    QCOMPARE(row.pixel(8, 20), 0u);

    // The next key brings rings back: Tab moves the focus on, ringed, 1 to 3 px out in gold.
    QTest::keyClick(second, Qt::Key_Tab);
    QVERIFY(ccFocusRingsShown());
    QCOMPARE(QApplication::focusWidget(), first);
    QVERIFY(ccShowsFocusRing(first));
    QVERIFY(ringed());
    QVERIFY(pixel(inside) != AppColors::gold);
    ccDrawFocusRing(&painter, QRectF(10, 10, 20, 20), 4);
    QCOMPARE(QColor(row.pixel(8, 20)), AppColors::gold);

    // Clicking the ringed control itself takes its ring away.
    QTest::mouseClick(first, Qt::LeftButton);
    QVERIFY(!ringed());
}

// Labels need at least 42 px per item once 2 * kPadH of padding is taken off: five items need
// exactly 210 + 2 * kPadH, one pixel less hides them, and zero items never show labels.
void TestDesignSystem::bottomNavLabelThreshold_data() {
    QTest::addColumn<qreal>("barWidth");
    QTest::addColumn<int>("items");
    QTest::addColumn<bool>("labels");
    QTest::newRow("5 items, 209 px") << 209.0 << 5 << false;
    QTest::newRow("5 items, 200 px") << 200.0 << 5 << false;
    QTest::newRow("5 items, exactly 42 each") << 42.0 * 5 + 2 * CCBottomNav::kPadH << 5 << true;
    QTest::newRow("5 items, just under 42 each")
        << 42.0 * 5 + 2 * CCBottomNav::kPadH - 1 << 5 << false;
    QTest::newRow("5 items, 360 px") << 360.0 << 5 << true;
    QTest::newRow("no items") << 360.0 << 0 << false;
}

void TestDesignSystem::bottomNavLabelThreshold() {
    QFETCH(qreal, barWidth);
    QFETCH(int, items);
    QFETCH(bool, labels);
    QCOMPARE(CCBottomNav::showsLabels(barWidth, items), labels);
}

void TestDesignSystem::bottomNavUpdatesItemsInPlace() {
    const QList<CCNavItem> items{{QStringLiteral("inbox"), QStringLiteral("Messages"), false},
                                 {QStringLiteral("users"), QStringLiteral("Contacts"), false},
                                 {QStringLiteral("settings"), QStringLiteral("Settings"), false}};
    // The callback needs the bar it belongs to, but nav doesn't exist while its own constructor
    // arguments are built, so the pointer is filled in right after.
    CCBottomNav *owner = nullptr;
    // As the narrow home does: every tap sets new items (here a badge appears) and the selection.
    CCBottomNav nav(items, 0, [&](int index) {
        QList<CCNavItem> next = items;
        next[0].badge = true;
        owner->setItems(next);
        owner->setSelectedIndex(index);
    });
    owner = &nav;
    nav.resize(360, nav.sizeHint().height());
    nav.show();
    nav.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&nav));
    // QPointer turns null if setItems deletes the tapped button, so QVERIFY(tapped) proves the
    // button survived its own tap and kept focus.
    const QList<CCTapButton *> before = nav.buttons();
    QPointer<CCTapButton> tapped = before.at(1);
    tapped->setFocus(Qt::TabFocusReason);
    QTest::keyClick(tapped, Qt::Key_Space);
    QVERIFY(tapped);
    QCOMPARE(nav.buttons(), before);
    QCOMPARE(QApplication::focusWidget(), tapped.data());
    QCOMPARE(nav.selectedIndex(), 1);
    QVERIFY(tapped->isChecked());
    // The badge added in the callback is exposed to screen readers as the first button's
    // description.
    QCOMPARE(before.at(0)->accessibleDescription(), QStringLiteral("New activity"));

    // Fewer items drop only the buttons past the end; more add after the kept ones.
    nav.setItems(items.mid(0, 2));
    QCOMPARE(nav.buttons(), before.mid(0, 2));
    nav.setItems(items);
    QCOMPARE(nav.buttons().mid(0, 2), before.mid(0, 2));
    QCOMPARE(nav.buttons().size(), 3);
    QCOMPARE(nav.buttons().at(2)->accessibleName(), QStringLiteral("Settings"));
}

// Each count is singular or plural as needed, the parts are joined by a middle dot, zero parts are
// left out, negative counts are treated as zero, and two zeros give empty text.
void TestDesignSystem::composeSummary_data() {
    QTest::addColumn<int>("contacts");
    QTest::addColumn<int>("groups");
    QTest::addColumn<QString>("summary");
    QTest::newRow("nothing") << 0 << 0 << QString();
    QTest::newRow("one contact two groups")
        << 1 << 2 << QStringLiteral("1 contact \u00B7 2 groups");
    QTest::newRow("two contacts") << 2 << 0 << QStringLiteral("2 contacts");
    QTest::newRow("one group") << 0 << 1 << QStringLiteral("1 group");
    QTest::newRow("negative counts ignored") << -1 << 3 << QStringLiteral("3 groups");
}

void TestDesignSystem::composeSummary() {
    QFETCH(int, contacts);
    QFETCH(int, groups);
    QFETCH(QString, summary);
    QCOMPARE(CCComposeBar::summary(contacts, groups), summary);
}

// Steps are numbered from 1: steps before the current one are Done, the current one is Current,
// later ones Future; join i counts as done only when i is below the current step.
void TestDesignSystem::stepperAtStepThree() {
    using S = CCStepper::StepState;
    QCOMPARE(CCStepper::stateOf(1, 3), S::Done);
    QCOMPARE(CCStepper::stateOf(2, 3), S::Done);
    QCOMPARE(CCStepper::stateOf(3, 3), S::Current);
    QVERIFY(CCStepper::joinDone(1, 3));
    QVERIFY(CCStepper::joinDone(2, 3));
    QCOMPARE(CCStepper::stateOf(2, 1), S::Future);
    QVERIFY(!CCStepper::joinDone(1, 1));

    const QStringList labels{QStringLiteral("Recipients"), QStringLiteral("Message"),
                             QStringLiteral("Schedule")};
    // Three labels give three 32 px circles and two joins, all inside the 360 px width.
    const CCStepperLayout l = CCStepper::layout(QRectF(0, 0, 360, 60), labels);
    QCOMPARE(l.circles.size(), 3);
    QCOMPARE(l.joins.size(), 2);
    QCOMPARE(l.circles.first().width(), 32.0);
    QCOMPARE(l.circles.first().left() >= 0, true);
    QVERIFY(l.circles.last().right() <= 360.01);
    for (int i = 0; i < 2; ++i) {
        // Joins sit at circle height, 8 px from both circles, however wide the labels are.
        QCOMPARE(l.joins.at(i).y1(), l.circles.at(i).center().y());
        QCOMPARE(l.joins.at(i).x1(), l.circles.at(i).right() + CCStepper::kJoinInset);
        QCOMPARE(l.joins.at(i).x2(), l.circles.at(i + 1).left() - CCStepper::kJoinInset);
    }

    // Painted: both joins green at step 3, line-coloured at step 1.
    QImage img(360, 70, QImage::Format_ARGB32_Premultiplied);
    // Repaints the whole stepper at the given step and samples the midpoint of one join.
    auto joinColor = [&](int current, int join) {
        img.fill(Qt::white);
        QPainter p(&img);
        CCStepper::paint(&p, QRectF(0, 0, 360, 60), labels, current);
        p.end();
        const QLineF line = l.joins.at(join);
        return QColor(img.pixel(line.center().toPoint()));
    };
    QCOMPARE(joinColor(3, 0), AppColors::green);
    QCOMPARE(joinColor(3, 1), AppColors::green);
    QCOMPARE(joinColor(1, 0), AppColors::line);
}

// Points are spread evenly from x 0 to the full width; values map linearly from kHeight - 3
// (minimum) up to 3 (maximum), and a flat series sits on the bottom line. With kHeight 90, the
// value 5 in the range 0 to 10 lands at 87 - 0.5 * 84 = 45.
void TestDesignSystem::sparklineGeometry() {
    const QPolygonF flat = CCSparkline::points({5, 5, 5, 5}, 300);
    QCOMPARE(flat.size(), 4);
    for (const QPointF &pt : flat)
        QCOMPARE(pt.y(), CCSparkline::kHeight - 3);
    QCOMPARE(flat.first().x(), 0.0);
    QCOMPARE(flat.last().x(), 300.0);

    const QPolygonF rising = CCSparkline::points({0, 5, 10}, 100);
    QCOMPARE(rising.at(0), QPointF(0, 87));
    QCOMPARE(rising.at(1), QPointF(50, 45));
    QCOMPARE(rising.at(2), QPointF(100, 3));
}

// Fewer than two values give no polygon, and painting then leaves the image exactly transparent.
void TestDesignSystem::sparklineTooFewValuesDrawsNothing() {
    QVERIFY(CCSparkline::points({}, 200).isEmpty());
    QVERIFY(CCSparkline::points({42}, 200).isEmpty());
    QImage img(200, 90, QImage::Format_ARGB32_Premultiplied);
    for (const QList<qreal> &values : {QList<qreal>{}, QList<qreal>{7}}) {
        img.fill(Qt::transparent);
        QPainter p(&img);
        CCSparkline::paint(&p, QRectF(0, 0, 200, 90), values);
        p.end();
        QImage empty(img.size(), img.format());
        empty.fill(Qt::transparent);
        QCOMPARE(img, empty);
    }
}

// The fraction is value / 100 clamped to 0..1, while the centre text shows the unclamped value
// rounded to a whole percent: 42.5 becomes 43%, -5 stays -5%.
void TestDesignSystem::ringClampAndCentreText_data() {
    QTest::addColumn<qreal>("value");
    QTest::addColumn<qreal>("fraction");
    QTest::addColumn<QString>("text");
    QTest::newRow("130") << 130.0 << 1.0 << QStringLiteral("130%");
    QTest::newRow("-5") << -5.0 << 0.0 << QStringLiteral("-5%");
    QTest::newRow("42.5") << 42.5 << 0.425 << QStringLiteral("43%");
    QTest::newRow("0") << 0.0 << 0.0 << QStringLiteral("0%");
}

void TestDesignSystem::ringClampAndCentreText() {
    QFETCH(qreal, value);
    QFETCH(qreal, fraction);
    QFETCH(QString, text);
    QCOMPARE(CCRing::fraction(value), fraction);
    QCOMPARE(CCRing::centerText(value), text);
    QCOMPARE(CCRing::radius(120, 10), 55.0);
}

// Thousands are grouped with commas and the sign is kept; with motion reduced, the number shows
// its final value at construction, with no count-up.
void TestDesignSystem::animatedNumberGroupsThousands() {
    QCOMPARE(CCAnimatedNumber::format(1234567), QStringLiteral("1,234,567"));
    QCOMPARE(CCAnimatedNumber::format(999), QStringLiteral("999"));
    QCOMPARE(CCAnimatedNumber::format(-2500), QStringLiteral("-2,500"));
    ccSetReduceMotionOverride(true);
    CCAnimatedNumber n(12500, AppType::statValue(), AppColors::gold);
    QCOMPARE(n.shownText(), QStringLiteral("12,500"));
    ccSetReduceMotionOverride(std::nullopt);
}

void TestDesignSystem::doodleCells() {
    const QList<CCDoodleCell> cells = ChatDoodleBackground::cells(QSizeF(160, 100));
    // ceil(160/78) = 3 columns, ceil(100/78) = 2 rows; both bounds included.
    QCOMPARE(cells.size(), 4 * 3);
    QCOMPARE(cells.at(0).origin, QPointF(0, 39));
    QCOMPARE(cells.at(0).motif, 0);
    QCOMPARE(cells.at(0).angle, -4 * 0.06);
    // Row 1 is shifted by half a cell; (1,1): angle ((13+7)%9-4)*0.06, motif (3+2)%7.
    const CCDoodleCell c11 = cells.at(1 * 4 + 1);
    QCOMPARE(c11.origin, QPointF(78 + 39, 78 + 39));
    QCOMPARE(c11.angle, (20 % 9 - 4) * 0.06);
    // Motifs stay within 0..6 and angles within four steps of 0.06 either way (±0.24), with a
    // small tolerance for rounding.
    QCOMPARE(c11.motif, 5);
    for (const CCDoodleCell &c : cells) {
        QVERIFY(c.motif >= 0 && c.motif < 7);
        QVERIFY(c.angle >= -0.24 - 1e-9 && c.angle <= 0.24 + 1e-9);
    }
    // A zero width gives no cells at all.
    QVERIFY(ChatDoodleBackground::cells(QSizeF(0, 100)).isEmpty());
}

// Painting must be deterministic: two renders at the same size must match pixel for pixel, and
// more than 1000 pixels must be inked.
void TestDesignSystem::doodleIsIdenticalOnRedraw() {
    auto render = [](QSize size) {
        QImage img(size, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        ChatDoodleBackground::paint(&p, size);
        return img;
    };
    const QImage a = render({400, 300});
    const QImage b = render({400, 300});
    QCOMPARE(a, b);
    // Something was drawn, in ink at 9 %.
    int inked = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            inked += qAlpha(a.pixel(x, y)) > 0;
    QVERIFY(inked > 1000);

    // The widget caches its drawn layer: two grabs at an unchanged size render it only once.
    ChatDoodleBackground w;
    w.resize(400, 300);
    const QImage first = w.grab().toImage();
    const QImage second = w.grab().toImage();
    QCOMPARE(first, second);
    QCOMPARE(w.layerRenders(), 1);
}

// Lines fall every 26 px from 0, and the far edge gets a line only when it lands exactly on that
// step: 52 gives 0, 26, 52, but 51 stops at 26.
void TestDesignSystem::backgroundGridLines() {
    QCOMPARE(CommandCenterBackground::gridLines(52), QList<qreal>({0, 26, 52}));
    QCOMPARE(CommandCenterBackground::gridLines(51), QList<qreal>({0, 26}));
    QCOMPARE(CommandCenterBackground::gridLines(0), QList<qreal>({0}));
}

// The row height is 11 + 44 + 11 + 8 = 74: padding, the 44 px leading avatar, padding, and an 8 px
// gap below the box. Left-to-right, the title starts after 12 px of padding, the 44 px avatar and
// a 12 px gap, the trailing pill sits at least 6 px after the title, and the subtitle sits 2 px
// under it.
void TestDesignSystem::tileLayoutFollowsTitleDirection() {
    CCTileData d = CCCheckableListTile::contactData(AppColors::teal, QStringLiteral("Maria"),
                                                    QStringLiteral("+15550100"), false);
    CCPillData vip;
    vip.text = QStringLiteral("VIP");
    d.titleTrailing = vip;
    const QRectF row(0, 0, 400, CCCheckableListTile::rowHeight(d));
    QCOMPARE(row.height(), 11 + 44 + 11 + 8.0);
    const CCTileLayout ltr = CCCheckableListTile::layout(row, d);
    QCOMPARE(ltr.box.height(), row.height() - 8);
    QCOMPARE(ltr.leading.left(), 12.0);
    QCOMPARE(ltr.title.left(), 12 + 44 + 12.0);
    QCOMPARE(ltr.check.right(), 400 - 12.0);
    QVERIFY(ltr.trailing.left() >= ltr.title.right() + 6 - 0.01);
    QCOMPARE(ltr.subtitle.top(), ltr.title.bottom() + 2);

    // Only the title decides the direction: an Arabic title moves the title next to the check and
    // puts the trailing pill on its left.
    d.title = QStringLiteral("\u0645\u062D\u0645\u062F");
    const CCTileLayout rtl = CCCheckableListTile::layout(row, d);
    QCOMPARE(rtl.textDirection, Qt::RightToLeft);
    QCOMPARE(rtl.title.right(), rtl.check.left() - 12);
    QVERIFY(rtl.trailing.right() <= rtl.title.left() - 6 + 0.01);
    // Leading and check stay where they are.
    QCOMPARE(rtl.leading, ltr.leading);
    QCOMPARE(rtl.check, ltr.check);
}

// For a 28 px box the tick is three points, start, low corner and end, at fixed positions.
void TestDesignSystem::checkTickOnGrid() {
    const auto pts = CCCheck::tickPoints(QRectF(0, 0, 28, 28));
    QCOMPARE(pts.size(), 3);
    QCOMPARE(pts.at(0), QPointF(6, 14.4));
    QCOMPARE(pts.at(1), QPointF(11.6, 20));
    QCOMPARE(pts.at(2), QPointF(22, 8));
}

// At sigma 4 the row's alpha must still add up to about 255 (within 12), so the blur spreads the
// line without losing its strength, and the profile must be symmetric 4 px either side.
void TestDesignSystem::blurSpreadsAndKeepsEnergy() {
    // A one-pixel vertical line: after the blur each row holds a Gaussian profile.
    QImage img(61, 61, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    for (int y = 0; y < img.height(); ++y)
        img.setPixel(30, y, qRgba(255, 255, 255, 255));
    const QImage blurred = ccGaussianBlur(img, 4);
    const int row = 30;
    double sum = 0;
    for (int x = 0; x < blurred.width(); ++x)
        sum += qAlpha(blurred.pixel(x, row));
    QVERIFY2(qAbs(sum - 255) < 12, qPrintable(QString::number(sum)));
    QCOMPARE(qAlpha(blurred.pixel(26, row)), qAlpha(blurred.pixel(34, row)));
    // One sigma out the profile is exp(-1/2) ≈ 0.61 of its peak.
    const double ratio = double(qAlpha(blurred.pixel(34, row))) / qAlpha(blurred.pixel(30, row));
    // Pixel 34 is one sigma from the peak at 30; 0.55 to 0.67 allows for the integer alpha values.
    QVERIFY2(ratio > 0.55 && ratio < 0.67, qPrintable(QString::number(ratio)));
}

void TestDesignSystem::glowOfJaggedLineMatchesOneStroke() {
    // A translucent glow of a zigzag, drawn in runs at a reduced size: it must look like the
    // whole line stroked once at full size (no darker joints where runs meet, same spread).
    QPainterPath path;
    path.moveTo(0, 0);
    for (int i = 1; i < 60; ++i)
        path.lineTo(i * 12, (i % 2) ? 80 : (i % 5) * 6);
    const QColor color = AppColors::withOpacity(AppColors::gold, 0.35);
    const qreal width = 2.2;
    const qreal sigma = 4;
    QPointF at;
    // ccGlowImage reports the image's offset in at; the reference is translated by -at, so both
    // images share one coordinate system.
    const QImage glow = ccGlowImage(path, color, width, sigma, 1, &at);

    QImage reference(glow.size(), QImage::Format_ARGB32_Premultiplied);
    reference.fill(Qt::transparent);
    {
        QPainter p(&reference);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(-at);
        p.strokePath(path, QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
    reference = ccGaussianBlur(reference, sigma);

    int worst = 0;
    for (int y = 0; y < glow.height(); ++y)
        for (int x = 0; x < glow.width(); ++x)
            worst =
                std::max(worst, std::abs(qAlpha(glow.pixel(x, y)) - qAlpha(reference.pixel(x, y))));
    // Only alpha is compared: no pixel may differ by more than 6 of 255.
    QVERIFY2(worst <= 6, qPrintable(QString::number(worst)));
}

void TestDesignSystem::slideMovesAtOnceAndCoversForItsDuration() {
    QStackedWidget stack;
    for (int i = 0; i < 3; ++i)
        stack.addWidget(new QWidget);
    stack.resize(300, 200);
    stack.show();
    QVERIFY(QTest::qWaitForWindowExposed(&stack));
    // A cover is the sliding picture: a visible direct child of the stack that lets mouse events
    // pass through.
    const auto covers = [&stack] {
        int n = 0;
        for (QWidget *w : stack.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            n += w->isVisible() && w->testAttribute(Qt::WA_TransparentForMouseEvents);
        return n;
    };

    // The new page is current at once (focus and screen readers go to it); a picture slides.
    ccSetReduceMotionOverride(false);
    // The index changes at once while exactly one cover animates; it must be gone within ten slide
    // durations.
    ccSlideStackTo(&stack, 1);
    QCOMPARE(stack.currentIndex(), 1);
    QCOMPARE(covers(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(covers(), 0, kSlideMs * 10);
    // A second slide while one runs replaces it rather than stacking pictures.
    ccSlideStackTo(&stack, 2);
    ccSlideStackTo(&stack, 0);
    QCOMPARE(stack.currentIndex(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(covers(), 0, kSlideMs * 10);

    // With motion reduced, the switch happens with no cover at all.
    ccSetReduceMotionOverride(true);
    ccSlideStackTo(&stack, 2);
    QCOMPARE(stack.currentIndex(), 2);
    QCOMPARE(covers(), 0);
    ccSetReduceMotionOverride(std::nullopt);
}

// QTEST_MAIN creates a QApplication, which the widget, focus and window tests need.
QTEST_MAIN(TestDesignSystem)
#include "tst_design_system.moc"
