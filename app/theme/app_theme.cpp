/*
 * Builds the application's one light look and installs it: a palette, a single style sheet for
 * stock widgets, and the default text style and icon settings, gathered into a CCThemeData by
 * buildTheme. CommandCenterTheme::dark builds that data on its first call and keeps it in a
 * function-local static, so every later caller gets the same object. AppTheme::install registers
 * the bundled fonts, starts focus-ring input tracking, then sets a wrapped Fusion style, the
 * palette, the font and the style sheet. ccSetFieldError and ccSetRaised set dynamic properties
 * that the sheet's attribute selectors match, then repolish the widget so the matching rule takes
 * effect.
 */
#include "theme/app_theme.h"

#include "theme/app_ink.h"
#include "theme/text_caret.h"
#include "widgets/cc_focus_ring.h"

#include <QApplication>
#include <QDirIterator>
#include <QFontDatabase>
#include <QGraphicsDropShadowEffect>
#include <QLoggingCategory>
#include <QPushButton>
#include <QResource>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

// Font-loading warnings below go to this category, so they can be silenced or enabled by the name
// "norvik.theme" through Qt's logging rules.
Q_LOGGING_CATEGORY(lcTheme, "norvik.theme")

namespace {

// Formats a colour for the style sheet, with alpha as an integer from 0 to 255; for example,
// opaque pure red gives "rgba(255, 0, 0, 255)".
QString rgba(const QColor &c) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(c.alpha());
}

// Whole values print without decimals and others with one decimal: 13 gives "13px" and 11.5 gives
// "11.5px".
QString px(qreal v) {
    return QString::number(v, 'f', v == int(v) ? 0 : 1) + QStringLiteral("px");
}

// Active and Inactive get identical colours, so a window that loses focus looks the same as the
// focused one. Disabled is set afterwards for only some roles; the others keep what the
// default-constructed QPalette holds.
QPalette buildPalette() {
    QPalette p;
    const auto all = {QPalette::Active, QPalette::Inactive};
    for (QPalette::ColorGroup g : all) {
        p.setColor(g, QPalette::Window, AppColors::canvas);
        p.setColor(g, QPalette::WindowText, AppColors::ink);
        p.setColor(g, QPalette::Base, AppColors::field);
        p.setColor(g, QPalette::AlternateBase, AppColors::surface);
        p.setColor(g, QPalette::Text, AppColors::ink);
        // The hint and link colours go through AppInk::of, so they use the deeper tone of muted
        // and of gold. Visited links use goldDeep as it stands.
        p.setColor(g, QPalette::PlaceholderText, AppInk::of(AppColors::muted));
        p.setColor(g, QPalette::Button, AppColors::surface);
        p.setColor(g, QPalette::ButtonText, AppColors::ink);
        p.setColor(g, QPalette::BrightText, AppColors::white);
        p.setColor(g, QPalette::Highlight, AppColors::gold);
        p.setColor(g, QPalette::HighlightedText, AppColors::onGold);
        p.setColor(g, QPalette::ToolTipBase, AppColors::surface);
        p.setColor(g, QPalette::ToolTipText, AppColors::ink);
        p.setColor(g, QPalette::Link, AppInk::of(AppColors::gold));
        p.setColor(g, QPalette::LinkVisited, AppColors::goldDeep);
        p.setColor(g, QPalette::Light, AppColors::surface);
        p.setColor(g, QPalette::Midlight, AppColors::lineSoft);
        p.setColor(g, QPalette::Mid, AppColors::line);
        p.setColor(g, QPalette::Dark, AppColors::muted);
        p.setColor(g, QPalette::Shadow, AppColors::inkSoft);
    }
    // Disabled fields and buttons sit on the chip fill with faint text, and a selection in a
    // disabled view turns chip with faint text instead of gold.
    p.setColor(QPalette::Disabled, QPalette::Window, AppColors::canvas);
    p.setColor(QPalette::Disabled, QPalette::Base, AppColors::chip);
    p.setColor(QPalette::Disabled, QPalette::Button, AppColors::chip);
    for (auto role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::PlaceholderText}) {
        p.setColor(QPalette::Disabled, role, AppColors::faint);
    }
    p.setColor(QPalette::Disabled, QPalette::Highlight, AppColors::chip);
    p.setColor(QPalette::Disabled, QPalette::HighlightedText, AppColors::faint);
    return p;
}

// Rules are appended in order, and a later rule wins over an earlier one of equal specificity, so
// the order of the blocks is part of the look. Both font lists end in Tajawal; the serif list
// tries Amiri before it.
QString buildStyleSheet() {
    const CCTextStyle body = AppType::body();
    const CCTextStyle bodyInk = body.withColor(AppColors::ink);
    const CCTextStyle title = AppType::displayMd();
    // Each family name is quoted because names such as "Plus Jakarta Sans" contain spaces, giving
    // "\"Plus Jakarta Sans\", \"Tajawal\"".
    const QString sans =
        QStringLiteral("\"%1\", \"%2\"").arg(AppType::sansFamily, AppType::tajawalFamily);
    const QString serif =
        QStringLiteral("\"%1\", \"%2\", \"%3\"")
            .arg(AppType::serifFamily, AppType::amiriFamily, AppType::tajawalFamily);
    QString s;
    // Scroll areas and lists sit on whatever is behind them. First, so that the text fields
    // below (scroll areas too) keep their own fill and border.
    s += QStringLiteral("QScrollArea, QAbstractScrollArea { background: transparent;"
                        " border: none; }\n");
    // Text fields: filled, padded, rounded; gold when focused, red on error. A field is in
    // error when its "ccError" property is true. The text and hint colours come from the
    // palette (a style-sheet colour would replace the hint colour with a faded text colour).
    s +=
        QStringLiteral("QLineEdit, QTextEdit, QPlainTextEdit, QSpinBox, QDoubleSpinBox, QDateEdit, "
                       "QTimeEdit, QDateTimeEdit, QComboBox {"
                       " background-color: %1; border: 1px solid %3; border-radius: 13px;"
                       " padding: 12px 13px; font-family: %4; font-size: %5; font-weight: %6;"
                       " selection-background-color: %7; selection-color: %2; }\n")
            .arg(rgba(AppColors::field), rgba(bodyInk.color), rgba(AppColors::line), sans,
                 px(body.size), QString::number(body.weight), rgba(AppColors::goldWash));
    // The focused border keeps the 1 px width of the base rule, so focusing a field changes only
    // its colour and never shifts its contents.
    s += QStringLiteral(
             "QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus, QSpinBox:focus, "
             "QDoubleSpinBox:focus, QDateEdit:focus, QTimeEdit:focus, QDateTimeEdit:focus, "
             "QComboBox:focus { border: 1px solid %1; }\n")
             .arg(rgba(AppColors::gold));
    // This rule comes after the focus rule with the same specificity, so a focused field in error
    // keeps the red border. The selector is matched when the widget is polished, which is why
    // ccSetFieldError repolishes.
    s += QStringLiteral("QLineEdit[ccError=\"true\"], QTextEdit[ccError=\"true\"], "
                        "QPlainTextEdit[ccError=\"true\"], QComboBox[ccError=\"true\"] "
                        "{ border: 1px solid %1; }\n")
             .arg(rgba(AppColors::red));
    // Only these four types get the faint colour here; spin and date editors fall back to the
    // palette's Disabled text colour.
    s += QStringLiteral("QLineEdit:disabled, QTextEdit:disabled, QPlainTextEdit:disabled, "
                        "QComboBox:disabled { color: %1; }\n")
             .arg(rgba(AppColors::faint));
    s += QStringLiteral("QComboBox::drop-down { border: none; width: 26px; }\n");
    // %2 fills both color and selection-color, so the selected row of a combo's popup keeps ink
    // text on the gold wash.
    s += QStringLiteral(
             "QComboBox QAbstractItemView { background-color: %1; color: %2; border: 1px solid %3;"
             " border-radius: 13px; padding: 4px; selection-background-color: %4;"
             " selection-color: %2; outline: none; }\n")
             .arg(rgba(AppColors::surface), rgba(AppColors::ink), rgba(AppColors::line),
                  rgba(AppColors::goldWash));
    // Dialogs: surface, 20 px corners with a line border (drawn on frameless dialogs that
    // opt in through the "ccCard" property); title and content styles.
    s += QStringLiteral("QDialog, QMessageBox { background-color: %1; }\n")
             .arg(rgba(AppColors::surface));
    // Only a QFrame whose "ccCard" property is "dialog" gets the card border and 20 px corners; a
    // plain QDialog gets the surface fill alone.
    s += QStringLiteral("QFrame[ccCard=\"dialog\"] { background-color: %1; border: 1px solid %2;"
                        " border-radius: 20px; }\n")
             .arg(rgba(AppColors::surface), rgba(AppColors::line));
    // The title takes displayMd: serif list, px(19) as "19px", weight 500, ink.
    s += QStringLiteral("QLabel[ccRole=\"dialogTitle\"] { font-family: %1; font-size: %2;"
                        " font-weight: %3; color: %4; }\n")
             .arg(serif, px(title.size), QString::number(title.weight), rgba(title.color));
    // Labels inside a QMessageBox get the body style too, without needing the ccRole property.
    s += QStringLiteral("QLabel[ccRole=\"dialogContent\"], QMessageBox QLabel { font-family: %1;"
                        " font-size: %2; font-weight: %3; color: %4; }\n")
             .arg(sans, px(body.size), QString::number(body.weight), rgba(body.color));
    // Menus: surface, 13 px corners, line border, body text in ink.
    s += QStringLiteral(
             "QMenu { background-color: %1; border: 1px solid %2; border-radius: 13px;"
             " padding: 6px; color: %3; font-family: %4; font-size: %5; font-weight: %6; }\n"
             "QMenu::item { padding: 8px 14px; border-radius: 9px; background: transparent; }\n"
             "QMenu::item:selected { background-color: %7; }\n"
             "QMenu::item:disabled { color: %8; }\n"
             "QMenu::separator { height: 1px; background: %2; margin: 4px 8px; }\n")
             .arg(rgba(AppColors::surface), rgba(AppColors::line), rgba(AppColors::ink), sans,
                  px(body.size), QString::number(body.weight), rgba(AppColors::goldWash),
                  rgba(AppColors::faint));
    // Transient notices: a floating surface card; the action text is gold.
    s += QStringLiteral(
             "QFrame[ccRole=\"notice\"] { background-color: %1; border: 1px solid %2;"
             " border-radius: 13px; }\n"
             "QFrame[ccRole=\"notice\"] QLabel { color: %3; font-family: %4; font-size: %5;"
             " font-weight: %6; background: transparent; border: none; }\n"
             "QFrame[ccRole=\"notice\"] QPushButton { color: %7; background: transparent;"
             " border: none; font-family: %4; font-size: %5; font-weight: 700; padding: 4px 8px; "
             "}\n")
             .arg(rgba(AppColors::surface), rgba(AppColors::line), rgba(AppColors::ink), sans,
                  px(body.size), QString::number(body.weight), rgba(AppInk::of(AppColors::gold)));
    // Tooltips reuse the surface, ink and line colours of the menus, with tighter 8 px corners.
    s += QStringLiteral("QToolTip { background-color: %1; color: %2; border: 1px solid %3;"
                        " border-radius: 8px; padding: 4px 8px; }\n")
             .arg(rgba(AppColors::surface), rgba(AppColors::ink), rgba(AppColors::line));
    // Progress indicators in gold.
    s += QStringLiteral("QProgressBar { background-color: %1; border: none; border-radius: 3px;"
                        " max-height: 6px; text-align: center; color: transparent; }\n"
                        "QProgressBar::chunk { background-color: %2; border-radius: 3px; }\n")
             .arg(rgba(AppColors::lineSoft), rgba(AppColors::gold));
    // Scroll bars: thin, rounded, no arrows.
    s += QStringLiteral(
             "QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }\n"
             "QScrollBar:horizontal { background: transparent; height: 10px; margin: 2px; }\n"
             "QScrollBar::handle:vertical { background: %1; border-radius: 3px; min-height: 32px;"
             " margin: 0 1px; }\n"
             "QScrollBar::handle:horizontal { background: %1; border-radius: 3px; min-width: 32px;"
             " margin: 1px 0; }\n"
             "QScrollBar::handle:hover { background: %2; }\n"
             "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; }\n"
             "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }\n")
             .arg(rgba(AppColors::line), rgba(AppColors::faint));
    // Stock push buttons, when a screen uses one: a quiet outlined button. They take the focus
    // from the keyboard only; it shows as the 2 px gold ring (the style's own focus frame off).
    s += QStringLiteral("QPushButton { background-color: %1; color: %2; border: 1px solid %3;"
                        " border-radius: 13px; padding: 8px 14px; font-family: %4; font-size: %5;"
                        " font-weight: 600; outline: none; }\n"
                        "QPushButton:hover { background-color: %6; }\n"
                        "QPushButton:focus { border: 2px solid %7; padding: 7px 13px; }\n"
                        "QPushButton:disabled { color: %8; background-color: %9; }\n")
             .arg(rgba(AppColors::field), rgba(AppColors::ink), rgba(AppColors::line), sans,
                  px(body.size), rgba(AppColors::chip), rgba(AppColors::gold),
                  rgba(AppColors::faint), rgba(AppColors::chip));
    // A raised stock button (the form's main action): the gold gradient, lifted by a shadow
    // that ccSetRaised adds, so it never reads as one more field.
    const CCTextStyle label = AppType::buttonLg();
    // There are ten placeholders here, and %10 is filled by the tenth argument, gold, for the
    // focus border. As with the plain button, the focused border grows by 1 px and the padding
    // shrinks by 1 px (12/18 to 11/17), so the button keeps its size when it gets focus.
    s += QStringLiteral(
             "QPushButton[ccRaised=\"true\"] { background: qlineargradient(x1:0, y1:0, x2:1,"
             " y2:1, stop:0 %1, stop:1 %2); color: %3; border: 1px solid transparent;"
             " border-radius: 13px; padding: 12px 18px; font-family: %4; font-size: %5;"
             " font-weight: %6; }\n"
             "QPushButton[ccRaised=\"true\"]:hover { background: %2; }\n"
             "QPushButton[ccRaised=\"true\"]:pressed { background: %7; }\n"
             "QPushButton[ccRaised=\"true\"]:focus { border: 2px solid %10; padding: 11px 17px; }\n"
             "QPushButton[ccRaised=\"true\"]:disabled { background: %8; color: %9; }\n")
             .arg(rgba(AppColors::goldLight), rgba(AppColors::gold), rgba(label.color), sans,
                  px(label.size), QString::number(label.weight), rgba(AppColors::goldDeep),
                  rgba(AppColors::chip), rgba(AppColors::faint), rgba(AppColors::gold));
    // Check boxes and radio buttons use inkSoft, a step lighter than the ink of field text.
    s += QStringLiteral("QCheckBox, QRadioButton { color: %1; spacing: 8px; }\n")
             .arg(rgba(AppColors::inkSoft));
    // Matches a scroll area's viewport and the content widget inside it, so scrolled content shows
    // the page behind it.
    s += QStringLiteral("QScrollArea > QWidget > QWidget { background: transparent; }\n");
    return s;
}

// The default text is the body style recoloured from inkSoft to ink. The icon size, 21, repeats
// the struct's default.
CCThemeData buildTheme() {
    CCThemeData t;
    t.palette = buildPalette();
    t.styleSheet = buildStyleSheet();
    CCTextStyle text = AppType::body();
    text.color = AppColors::ink;
    t.defaultText = text;
    t.iconSize = 21;
    t.iconColor = AppColors::muted;
    t.primaryIconColor = AppColors::gold;
    return t;
}

} // namespace

// Built on the first call and shared after that; the C++ rules for local statics make that first
// build happen once even if two threads race for it.
const CCThemeData &CommandCenterTheme::dark() {
    static const CCThemeData theme = buildTheme();
    return theme;
}

// Returns a copy of the cached sheet, so callers cannot change the theme through it.
QString CommandCenterTheme::styleSheet() {
    return dark().styleSheet;
}

// The plain static flag makes this run once per process; later calls return the families found the
// first time, even when that list is empty.
QStringList AppTheme::registerFonts() {
    static QStringList families;
    static bool done = false;
    if (done)
        return families;
    done = true;
    // Only files ending in .ttf directly under :/norvik/fonts are loaded, because QDir::Files
    // without subdirectory flags does not descend into subfolders.
    QDirIterator it(QStringLiteral(":/norvik/fonts"), {QStringLiteral("*.ttf")}, QDir::Files);
    while (it.hasNext()) {
        const QString path = it.next();
        // The face is stored uncompressed in the binary: hand its bytes over without a copy.
        const QResource res(path);
        // fromRawData wraps the resource's memory instead of copying it. That memory is part of
        // the loaded binary and so outlives the font. Compressed entries, or a null data pointer,
        // go through the path instead, and Qt then reads the file itself.
        const int id = res.compressionAlgorithm() == QResource::NoCompression && res.data()
                           ? QFontDatabase::addApplicationFontFromData(QByteArray::fromRawData(
                                 reinterpret_cast<const char *>(res.data()), qsizetype(res.size())))
                           : QFontDatabase::addApplicationFont(path);
        // A negative id means the face was rejected; that file is skipped and the rest still load.
        if (id < 0) {
            qCWarning(lcTheme) << "could not load font" << path;
            continue;
        }
        // One file may hold several families, and files holding different weights share one
        // family. Duplicates are dropped, so each family is listed once, in the order it was first
        // seen.
        for (const QString &family : QFontDatabase::applicationFontFamilies(id)) {
            if (!families.contains(family))
                families << family;
        }
    }
    // An empty result only logs; install goes on, and text is set in the system faces.
    if (families.isEmpty())
        qCWarning(lcTheme) << "no bundled fonts; text falls back to the system's faces";
    return families;
}

// A null field or an unchanged state returns at once, so no repolish happens. An unset property
// reads false, so clearing a field that was never marked does nothing.
void ccSetFieldError(QWidget *field, bool error) {
    if (!field || field->property("ccError").toBool() == error)
        return;
    field->setProperty("ccError", error);
    // Unpolish then polish makes the style sheet match the new property value; without it the old
    // border would stay until the widget is polished for another reason.
    field->style()->unpolish(field);
    field->style()->polish(field);
    field->update();
}

// A second call on an already raised button returns early, so one button never gets a second
// shadow. There is no way here to lower a button again.
void ccSetRaised(QPushButton *button) {
    if (!button || button->property("ccRaised").toBool())
        return;
    button->setProperty("ccRaised", true);
    button->style()->unpolish(button);
    button->style()->polish(button);
    const CCShadow lift = AppColors::goldLift();
    // The shadow is parented to the button, and setGraphicsEffect replaces and deletes any effect
    // the button already had, such as an entrance fade.
    auto *shadow = new QGraphicsDropShadowEffect(button);
    shadow->setColor(lift.color);
    shadow->setBlurRadius(lift.blur);
    shadow->setOffset(lift.offset);
    button->setGraphicsEffect(shadow);
}

// Fonts are registered first so the families named by the default font and the sheet can be
// resolved when they are applied. The style, palette and font are set before the sheet. The
// theme's icon size and colours are not applied here.
void AppTheme::install(QApplication &app) {
    registerFonts();
    // Before the first window, so that every stock button is polished under the ring policy.
    ccTrackFocusRingInput();
    const CCThemeData &theme = CommandCenterTheme::dark();
    // Fusion draws every stock widget from the palette and style sheet alone, so the look does
    // not follow the desktop's theme or dark mode; the text cursor is drawn in gold over it.
    QApplication::setStyle(new CCCaretStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    QApplication::setPalette(theme.palette);
    app.setFont(theme.defaultText.font());
    app.setStyleSheet(theme.styleSheet);
}
