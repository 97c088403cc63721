#pragma once
// The application theme: bundled fonts, the palette and one style sheet for the stock widgets.
// Despite its name the one theme is light; it is applied whatever the desktop's mode.

#include "theme/app_colors.h"
#include "theme/app_typography.h"
#include "theme/motion.h"
#include "utils/text_direction.h"

#include <QPalette>
#include <QString>
#include <QStringList>

class QApplication;
class QPushButton;
class QWidget;

struct CCThemeData {
    QPalette palette;
    QString styleSheet;
    CCTextStyle defaultText; // the application font
    int iconSize = 21;
    QColor iconColor;
    QColor primaryIconColor;
};

struct CommandCenterTheme {
    static const CCThemeData &dark();
    // The style sheet alone (exposed for tests and for windows created before install).
    static QString styleSheet();
};

// Marks a stock text field as in error (red border) or not, and restyles it.
void ccSetFieldError(QWidget *field, bool error);
// Makes a stock push button the raised main action of a form: the gold gradient with a lift.
void ccSetRaised(QPushButton *button);

struct AppTheme {
    // Registers the bundled fonts, then applies the palette, the style sheet and the default
    // font to `app`. Call once, after the QApplication exists and before the first window.
    static void install(QApplication &app);
    // Registers the bundled fonts only; returns the families that became available.
    static QStringList registerFonts();
};
