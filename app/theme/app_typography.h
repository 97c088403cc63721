#pragma once
// The type scale. A style is a face with its fallbacks, a size and line height in logical
// pixels, a weight, letter spacing and a colour. font() builds the QFont; the line height is
// honoured by the painting helpers (ccDrawText) and by text laid out through them.

#include "theme/app_colors.h"

#include <QFont>
#include <QFontMetricsF>
#include <QStringList>

struct CCTextStyle {
    QStringList families;
    qreal size = 13;       // logical pixels
    qreal lineHeight = 19; // logical pixels
    int weight = 500;      // 100..900
    qreal letterSpacing = 0;
    QColor color = AppColors::inkSoft;

    // The ratio of line height to size, as a style stores it.
    qreal height() const { return size > 0 ? lineHeight / size : 1; }

    // Built once per distinct style and kept: list delegates ask for fonts on every row.
    QFont font() const;
    // Screen metrics of font(), cached the same way.
    QFontMetricsF metrics() const;

    // Derived styles keep the line-height ratio when the size changes.
    CCTextStyle withSize(qreal px) const;
    CCTextStyle withWeight(int w) const;
    CCTextStyle withColor(const QColor &c) const;
    CCTextStyle withLetterSpacing(qreal px) const;
    CCTextStyle withLineHeight(qreal px) const;
};

struct AppType {
    static inline const QString serifFamily = QStringLiteral("Fraunces");
    static inline const QString sansFamily = QStringLiteral("Plus Jakarta Sans");
    static inline const QString monoFamily = QStringLiteral("JetBrains Mono");
    static inline const QString tajawalFamily = QStringLiteral("Tajawal");
    static inline const QString amiriFamily = QStringLiteral("Amiri");

    // Arabic fallbacks: text and mono styles fall back to Tajawal, serif ones to Amiri then
    // Tajawal.
    static QStringList arFallback() { return {tajawalFamily}; }
    static QStringList arSerifFallback() { return {amiriFamily, tajawalFamily}; }

    static CCTextStyle _serif(qreal lineHeight, qreal size, int weight = 600,
                              qreal letterSpacing = 0);
    static CCTextStyle _jakarta(qreal lineHeight, qreal size,
                                const QColor &color = AppColors::inkSoft, qreal letterSpacing = 0,
                                int weight = 500);
    static CCTextStyle _mono(qreal lineHeight);

    static CCTextStyle displayXl();
    static CCTextStyle displayLg();
    static CCTextStyle displayMd();
    static CCTextStyle statValue();
    static CCTextStyle titleMd();
    static CCTextStyle body();
    static CCTextStyle caption();
    static CCTextStyle overline();
    static CCTextStyle buttonLg();
    static CCTextStyle mono();

    // QFont sizes are points; styles speak logical pixels at the screen's logical dpi (96 when
    // there is no screen yet).
    static qreal pxToPt(qreal px);
};
