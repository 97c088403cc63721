/*
 * Turns the type scale into Qt fonts. Each AppType entry returns a CCTextStyle value built by one
 * of three helpers, one per family, and font() and metrics() resolve a style through a cache that
 * lasts for the whole process. The cache is keyed on families, size, weight and letter spacing
 * only, so styles that differ just in colour or line height share one QFont. Sizes are logical
 * pixels, converted to points when a style is first resolved.
 */
#include "theme/app_typography.h"

#include "theme/app_ink.h"

#include <QGuiApplication>
#include <QHash>
#include <QScreen>

// Example: 13 px at 96 dpi gives 13 × 72 / 96 = 9.75 pt. Without a QGuiApplication or a primary
// screen, or with a dpi that is not positive, 96 is used.
qreal AppType::pxToPt(qreal px) {
    qreal dpi = 96;
    if (qGuiApp) {
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            dpi = screen->logicalDotsPerInchY();
    }
    return px * 72.0 / (dpi > 0 ? dpi : 96);
}

namespace {

struct FontEntry {
    QFont font;
    QFontMetricsF metrics;
};

// For the body style the key is "Plus Jakarta Sans,Tajawal|13|500|0". The key holds no dpi, so an
// entry keeps the point size worked out when it was first built.
const FontEntry &fontEntry(const CCTextStyle &s) {
    static QHash<QString, FontEntry *> cache;
    const QString key = s.families.join(u',') + u'|' + QString::number(s.size) + u'|' +
                        QString::number(s.weight) + u'|' + QString::number(s.letterSpacing);
    if (FontEntry *e = cache.value(key))
        return *e;
    QFont f;
    f.setFamilies(s.families);
    f.setPointSizeF(AppType::pxToPt(s.size));
    f.setWeight(QFont::Weight(s.weight));
    // AbsoluteSpacing adds the value as a fixed distance between letters. Zero leaves the font's
    // default spacing untouched.
    if (s.letterSpacing != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, s.letterSpacing);
    f.setStyleStrategy(QFont::PreferAntialias);
    f.setHintingPreference(QFont::PreferNoHinting);
    // Styles are few (a few dozen sizes at most); entries live as long as the program.
    auto *e = new FontEntry{f, QFontMetricsF(f)};
    cache.insert(key, e);
    return *e;
}

} // namespace

QFont CCTextStyle::font() const {
    return fontEntry(*this).font;
}

QFontMetricsF CCTextStyle::metrics() const {
    return fontEntry(*this).metrics;
}

// The line height is worked out from height() before size is overwritten; in the other order the
// ratio would come out as 1. Example: body at 13/19 resized to 26 gets 26 × 19 / 13 = 38.
CCTextStyle CCTextStyle::withSize(qreal px) const {
    CCTextStyle s = *this;
    s.lineHeight = px * height();
    s.size = px;
    return s;
}

CCTextStyle CCTextStyle::withWeight(int w) const {
    CCTextStyle s = *this;
    s.weight = w;
    return s;
}

CCTextStyle CCTextStyle::withColor(const QColor &c) const {
    CCTextStyle s = *this;
    s.color = c;
    return s;
}

CCTextStyle CCTextStyle::withLetterSpacing(qreal px) const {
    CCTextStyle s = *this;
    s.letterSpacing = px;
    return s;
}

CCTextStyle CCTextStyle::withLineHeight(qreal px) const {
    CCTextStyle s = *this;
    s.lineHeight = px;
    return s;
}

// Serif styles are always ink; only the sans helper takes a colour.
CCTextStyle AppType::_serif(qreal lineHeight, qreal size, int weight, qreal letterSpacing) {
    return {QStringList{serifFamily} + arSerifFallback(),
            size,
            lineHeight,
            weight,
            letterSpacing,
            AppColors::ink};
}

CCTextStyle AppType::_jakarta(qreal lineHeight, qreal size, const QColor &color,
                              qreal letterSpacing, int weight) {
    return {QStringList{sansFamily} + arFallback(), size, lineHeight, weight, letterSpacing, color};
}

// Mono is fixed at 11.5 px, weight 500, in the muted ink tone; only the line height varies.
CCTextStyle AppType::_mono(qreal lineHeight) {
    return {QStringList{monoFamily} + arFallback(), 11.5, lineHeight, 500, 0, AppInk::muted};
}

// The letter spacing is −1% of the size here (−0.28 / 28) and in displayLg (−0.22 / 22); overline
// opens it to 6% (0.66 / 11).
CCTextStyle AppType::displayXl() {
    return _serif(34, 28, 600, -0.28);
}
CCTextStyle AppType::displayLg() {
    return _serif(28, 22, 600, -0.22);
}
CCTextStyle AppType::displayMd() {
    return _serif(24, 19, 500);
}
CCTextStyle AppType::statValue() {
    return _serif(34, 32, 500);
}
CCTextStyle AppType::titleMd() {
    return _jakarta(20, 14, AppColors::ink, 0, 700);
}
CCTextStyle AppType::body() {
    return _jakarta(19, 13);
}
CCTextStyle AppType::caption() {
    return _jakarta(15, 11.5, AppInk::muted);
}
CCTextStyle AppType::overline() {
    return _jakarta(14, 11, AppInk::overline, 0.66, 700);
}
CCTextStyle AppType::buttonLg() {
    return _jakarta(20, 15, AppColors::onGold, 0, 700);
}
CCTextStyle AppType::mono() {
    return _mono(16);
}
