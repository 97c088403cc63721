#pragma once
// The palette. Every colour a screen draws comes from here; translucent variants are made with
// withOpacity. Header-only and free of widgets, so state classes may name colours too.

#include <QColor>
#include <QPointF>
#include <QString>

namespace AppColorsDetail {
constexpr QColor argb(quint32 v) {
    return QColor(int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF), int(v >> 24));
}
} // namespace AppColorsDetail

// One box shadow: colour, blur radius, spread and offset, in logical pixels.
struct CCShadow {
    QColor color;
    qreal blur = 0;
    qreal spread = 0;
    QPointF offset;

    friend bool operator==(const CCShadow &, const CCShadow &) = default;
};

struct AppColors {
    // The accent: primary colour, selection, focus borders, progress, text cursor.
    static constexpr QColor gold = AppColorsDetail::argb(0xFFD2A23C);
    // Start of the gold gradient.
    static constexpr QColor goldLight = AppColorsDetail::argb(0xFFE3C25C);
    // Primary container.
    static constexpr QColor goldDeep = AppColorsDetail::argb(0xFFB5862C);
    // Text and icons on gold.
    static constexpr QColor onGold = AppColorsDetail::argb(0xFF241B0C);
    // Gold at 14 %: selected rail item, press splash, gold shadows.
    static constexpr QColor goldWash = AppColorsDetail::argb(0x24D2A23C);
    // Main text, titles.
    static constexpr QColor ink = AppColorsDetail::argb(0xFF2A2218);
    // Body text, secondary labels.
    static constexpr QColor inkSoft = AppColorsDetail::argb(0xFF4A4030);
    // Captions, inactive icons, unknown status.
    static constexpr QColor muted = AppColorsDetail::argb(0xFF8A7E68);
    // Hints, disabled text, empty check boxes.
    static constexpr QColor faint = AppColorsDetail::argb(0xFFB3A488);
    // Small capital labels.
    static constexpr QColor overlineGold = AppColorsDetail::argb(0xFFA38B4E);
    // Borders, dividers, outlines.
    static constexpr QColor line = AppColorsDetail::argb(0xFFE8DCC4);
    static constexpr QColor lineSoft = AppColorsDetail::argb(0xFFEFE6D2);
    // Page background; the tick on filled check boxes.
    static constexpr QColor canvas = AppColorsDetail::argb(0xFFF2EADB);
    // Cards, dialogs, sheets, menus, notices, the desktop rail.
    static constexpr QColor surface = AppColorsDetail::argb(0xFFFBF6EC);
    // Text-field fill, default panel fill, unselected rows.
    static constexpr QColor field = AppColorsDetail::argb(0xFFF6EFDF);
    // Disabled primary button, unselected icon tiles.
    static constexpr QColor chip = AppColorsDetail::argb(0xFFF0E6D2);
    static constexpr QColor green = AppColorsDetail::argb(0xFF1F7A52);
    static constexpr QColor greenWash = AppColorsDetail::argb(0x261F7A52);
    static constexpr QColor red = AppColorsDetail::argb(0xFFC2415E);
    static constexpr QColor amber = AppColorsDetail::argb(0xFFB07A1E);
    static constexpr QColor slate = AppColorsDetail::argb(0xFF4A6E8A);
    // Avatar accents.
    static constexpr QColor violet = AppColorsDetail::argb(0xFFA78BFA);
    static constexpr QColor teal = AppColorsDetail::argb(0xFF2DD4BF);
    static constexpr QColor pink = AppColorsDetail::argb(0xFFF472B6);
    static constexpr QColor white = AppColorsDetail::argb(0xFFFFFFFF);
    // Neutral grey: the barrier a busy overlay lays over its content (at 30 %).
    static constexpr QColor grey = AppColorsDetail::argb(0xFF9E9E9E);
    // Blue: the login screen's step circles and website link, drawn in the toolkit's own look.
    static constexpr QColor blue = AppColorsDetail::argb(0xFF1E6FD9);

    // Replaces the alpha channel (does not multiply it): withOpacity(goldWash, 1) is opaque gold.
    static QColor withOpacity(const QColor &c, qreal opacity) {
        const qreal a = opacity < 0 ? 0 : (opacity > 1 ? 1 : opacity);
        return QColor(c.red(), c.green(), c.blue(), int(a * 255 + 0.5));
    }

    static CCShadow statusDotGlow(const QColor &c) { return {withOpacity(c, 0.45), 6, 0, {}}; }
    static CCShadow selectionGlow(const QColor &c) { return {withOpacity(c, 0.16), 18, -8, {}}; }
    static CCShadow avatarGlow(const QColor &c) { return {withOpacity(c, 0.14), 14, -6, {}}; }

    // Shadows shared by several controls.
    static CCShadow goldLift() { return {goldWash, 18, -8, {0, 6}}; }
    static CCShadow fabShadow() { return {AppColorsDetail::argb(0x33D2A23C), 20, -8, {0, 8}}; }
    static CCShadow composeShadow() { return {goldWash, 22, -10, {0, 8}}; }
    static CCShadow brandGlow() { return {goldWash, 18, -4, {}}; }
    static CCShadow stepGlow() { return {goldWash, 16, -4, {}}; }
    static CCShadow navigationShadow() {
        return {AppColorsDetail::argb(0x14342818), 22, -16, {0, 8}};
    }
};

// The colour of a status text ("delivered", "FAILED", ...), compared case-insensitively;
// anything unknown is muted.
inline QColor ccStatusColor(const QString &status) {
    const QString s = status.toUpper();
    if (s == u"FAILED" || s == u"ERROR" || s == u"UNDELIVERED")
        return AppColors::red;
    if (s == u"READ")
        return AppColors::slate;
    if (s == u"SENT" || s == u"QUEUED" || s == u"PENDING" || s == u"SCHEDULED")
        return AppColors::amber;
    if (s == u"DELIVERED" || s == u"ACTIVE" || s == u"SUCCESS" || s == u"CONNECTED")
        return AppColors::green;
    return AppColors::muted;
}
