/*
 * Paints two pieces of the analytics screen: a legend entry and a strip of hour bars. A legend
 * entry draws a glowing coloured dot and its caption, and sizes itself so the dot's glow fits on
 * its left. The hour strip paints the bars given to `setBars` above a band of labels, each bar
 * centred in an equal-width column, with a glow on the peak and labels shrunk to fit. `setBars`
 * also turns the hours into the strip's accessible description.
 */
#include "pages/v2/analytics/analytics_charts.h"

#include "theme/app_colors.h"
#include "theme/app_typography.h"
#include "widgets/cc_paint.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {
// Hour labels' font size, and the smallest size they may shrink to.
constexpr qreal kLabelSize = 9.5;
constexpr qreal kLabelMinSize = 6;
// Blur and opacity of the peak bar's glow.
constexpr qreal kPeakGlowBlur = 12;
constexpr qreal kPeakGlowOpacity = 0.45;
} // namespace

// ---- LegendEntry ----

LegendEntry::LegendEntry(const QString &text, const QColor &color, QWidget *parent)
    : QWidget(parent), _text(text), _color(color) {
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
}

// The same text again changes nothing, so no relayout or repaint happens.
void LegendEntry::setText(const QString &text) {
    if (text == _text)
        return;
    _text = text;
    setAccessibleName(text);
    // The width depends on the text, so the layout must ask for the size hint again.
    updateGeometry();
    update();
}

QSize LegendEntry::sizeHint() const {
    const CCTextStyle style = AppType::caption().withColor(AppColors::inkSoft);
    const qreal reach = ccShadowMargins(AppColors::statusDotGlow(_color)).left();
    // Width is the glow's left reach plus dot, gap and text; height is the larger of the line
    // height and the dot with reach above and below.
    return {int(std::ceil(reach + kDot + kGap + ccTextWidth(style, _text))),
            int(std::ceil(std::max(style.lineHeight, kDot + 2 * reach)))};
}

void LegendEntry::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal reach = ccShadowMargins(AppColors::statusDotGlow(_color)).left();
    // The dot is inset by the glow's reach so the glow is not clipped at the left, and it is
    // centred vertically.
    const QRectF dot(reach, (height() - kDot) / 2, kDot, kDot);
    ccDrawShadow(&p, dot, kDot / 2, AppColors::statusDotGlow(_color));
    p.setPen(Qt::NoPen);
    p.setBrush(_color);
    p.drawEllipse(dot);
    const CCTextStyle style = AppType::caption().withColor(AppColors::inkSoft);
    ccDrawText(&p, QRectF(dot.right() + kGap, 0, width() - dot.right() - kGap, height()), style,
               _text);
}

// ---- HourBarsView ----

HourBarsView::HourBarsView(QWidget *parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(kStripHeight);
    setAccessibleName(QString::fromLatin1(AnalyticsState::kHoursCard));
}

void HourBarsView::setBars(const QList<HourBar> &bars) {
    _bars = bars;
    // A screen reader hears each hour with its bar; the peak is named.
    QStringList spoken;
    for (const HourBar &b : _bars) {
        // Only hours with a visible bar are spoken.
        if (b.height > 0)
            spoken << AnalyticsState::_formatHour(b.hour) + (b.peak ? QStringLiteral(" (peak)")
                                                                    : QString());
    }
    setAccessibleDescription(spoken.join(QStringLiteral(", ")));
    update();
}

QSize HourBarsView::sizeHint() const {
    return {320, kStripHeight};
}

QRectF HourBarsView::barRect(int i, int n, qreal width, qreal height) {
    // Zero or negative bar counts give an empty rectangle.
    if (n <= 0)
        return {};
    const qreal column = width / n;
    const qreal barWidth = column * kBarShare;
    // Each column is `width / n` wide and the bar is `kBarShare` of it, centred. For width 240 and
    // n 24 the column is 10, so bar 3 starts at 30 + (10 − barWidth) / 2.
    return {column * i + (column - barWidth) / 2, 0, barWidth, height};
}

void HourBarsView::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int n = int(_bars.size());
    const qreal base = height() - kLabelHeight;
    for (int i = 0; i < n; ++i) {
        const HourBar &bar = _bars.at(i);
        // Only the horizontal extent of the column is used here, so the height passed is 0.
        const QRectF column = barRect(i, n, width(), 0);
        if (bar.height > 0) {
            // Bars grow upward from `base`, the top of the label band, by their height in pixels.
            const QRectF r(column.left(), base - bar.height, column.width(), bar.height);
            const QColor color = AnalyticsState::barColor(bar.peak);
            if (bar.peak)
                ccDrawShadow(&p, r, kBarRadius, {AppColors::withOpacity(color, kPeakGlowOpacity),
                                                 kPeakGlowBlur, 0, {}});
            p.setPen(Qt::NoPen);
            p.setBrush(color);
            p.drawRoundedRect(r, kBarRadius, kBarRadius);
        }
        if (bar.label.isEmpty())
            continue;
        // Shrunk until it fits three columns, so every third label has room.
        const qreal room = width() / std::max(1, n) * AnalyticsState::kHourLabelEvery;
        CCTextStyle style = AppType::caption().withSize(kLabelSize);
        const qreal natural = ccTextWidth(style, bar.label);
        if (natural > room)
            style = style.withSize(std::max(kLabelMinSize, kLabelSize * room / natural));
        // The label box is clamped inside the widget at both ends; the `max` covers room wider
        // than the widget.
        const qreal left =
            std::clamp(column.center().x() - room / 2, 0.0, std::max(0.0, width() - room));
        ccDrawText(&p, QRectF(left, base, room, kLabelHeight), style, bar.label, Qt::AlignCenter);
    }
}
