/*
 * Draws three small data displays (a trend line, a percentage ring and a counting number), each
 * with a static paint function that works from a box and plain values, and a paintEvent that
 * supplies the widget's live state to it. The sparkline scales its values into a polyline, fills
 * under it, strokes it over a blurred glow and keeps the result in a pixmap until the pixel size
 * changes or setValues clears it. The ring draws a full track circle and a clockwise arc from the
 * top, and takes the arc's glow from a cache shared by all rings. The ring and the number each
 * tween a shown value through CCAnimatedValue starting from 0.
 */
#include "widgets/cc_charts.h"

#include "widgets/cc_control.h"
#include "widgets/cc_paint.h"

#include <QCache>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

// Centre text sizes as shares of the ring's size: a 100 px ring gets a 24 px value and a 14 px
// caption.
constexpr qreal kCenterValueScale = 0.24;
constexpr qreal kCenterLabelScale = 0.14;
// Glows of distinct rings and fractions kept; an animation passes through a few dozen.
constexpr int kRingGlowCacheSize = 96;

QImage glowFor(const QPainterPath &path, const QColor &color, qreal width, qreal sigma, qreal dpr,
               QPointF *topLeft, bool roundCaps = true) {
    return ccGlowImage(path, color, width, sigma, dpr, topLeft, roundCaps);
}

// A ring's blurred glow, placed relative to the ring's centre.
struct RingGlow {
    QImage image;
    QPointF offset;
};

// Blurring costs far more than the rest of a ring: a glow is made once per arc and size and
// kept, so that repainting a ring at rest (or another ring alike) only draws it.
RingGlow ringGlow(const QPainterPath &arc, const QPointF &centre, qreal radius, qreal fraction,
                  qreal strokeWidth, const QColor &color, qreal dpr) {
    // Static, so one cache serves every ring. QCache owns the inserted RingGlow and, at the
    // default cost of 1, holds up to 96 of them. The centre is not in the key because the offset
    // is kept relative to it. The fraction keeps 12 significant digits so that each animation
    // frame gets its own entry.
    static QCache<QString, RingGlow> cache(kRingGlowCacheSize);
    const QString key = QStringLiteral("%1|%2|%3|%4|%5")
                            .arg(radius)
                            .arg(strokeWidth)
                            .arg(color.rgba())
                            .arg(fraction, 0, 'g', 12)
                            .arg(dpr);
    // Copied out at once, since a later insert may evict the entry this pointer refers to.
    if (const RingGlow *hit = cache.object(key))
        return *hit;
    QPointF at;
    RingGlow made;
    made.image =
        glowFor(arc, AppColors::withOpacity(color, 0.4), strokeWidth, CCRing::kGlowSigma, dpr, &at);
    // Storing the offset from the centre lets the same image be drawn for a ring at any position.
    made.offset = at - centre;
    cache.insert(key, new RingGlow(made));
    return made;
}

} // namespace

// ---- CCSparkline ---------------------------------------------------------------------------

CCSparkline::CCSparkline(const QList<qreal> &values, qreal width, QWidget *parent)
    : QWidget(parent), _values(values), _width(width) {
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(tr("Trend"));
}

void CCSparkline::setValues(const QList<qreal> &values) {
    // An equal list returns here, so repeated identical updates keep the cached layer.
    if (values == _values)
        return;
    _values = values;
    // An empty pixmap never matches the wanted size, so the next paintEvent redraws the line.
    _layer = {};
    update();
}

qreal CCSparkline::margin() {
    // The larger of the glow's reach and the end dot's half-extent: 3.2 + 1.6 / 2 = 4, whose
    // ceiling is 4.
    return std::max(ccGlowReach(kGlowSigma, kStroke), std::ceil(kDotRadius + kRingWidth / 2));
}

QSize CCSparkline::sizeHint() const {
    const qreal m = margin();
    return {int(std::ceil(_width + 2 * m)), int(std::ceil(kHeight + 2 * m))};
}

QPolygonF CCSparkline::points(const QList<qreal> &values, qreal width, qreal height) {
    QPolygonF pts;
    const qsizetype n = values.size();
    if (n < 2)
        return pts;
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    const qreal min = *lo;
    // A flat series would divide by zero. With the range set to 1, every point lands at height −
    // 3, the bottom of the inset band.
    const qreal range = (*hi - min) == 0 ? 1 : (*hi - min);
    for (qsizetype i = 0; i < n; ++i) {
        // The points are spread evenly across the width, so the last one sits exactly at `width`.
        // For {0, 5, 10} at width 100 and height 90, x is 0, 50, 100 and y is 87, 45, 3: higher
        // values sit higher, kept 3 px from either edge.
        const qreal x = qreal(i) / qreal(n - 1) * width;
        const qreal y = height - (values.at(i) - min) / range * (height - 2 * kInset) - kInset;
        pts << QPointF(x, y);
    }
    return pts;
}

void CCSparkline::paint(QPainter *p, const QRectF &box, const QList<qreal> &values) {
    QPolygonF pts = points(values, box.width(), box.height());
    if (pts.isEmpty())
        return;
    pts.translate(box.topLeft());
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    QPainterPath area;
    area.addPolygon(pts);
    // The fill closes down to the box's bottom corners. This works because the last point already
    // lies on the box's right edge.
    area.lineTo(box.bottomRight());
    area.lineTo(box.bottomLeft());
    area.closeSubpath();
    // The fill fades from 30% gold at the top of the box to clear at the bottom.
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0, AppColors::withOpacity(AppColors::gold, 0.3));
    fill.setColorAt(1, AppColors::withOpacity(AppColors::gold, 0));
    p->fillPath(area, fill);

    QPainterPath line;
    line.addPolygon(pts);
    QPointF glowAt;
    const QImage glow = glowFor(line, AppColors::withOpacity(AppColors::gold, 0.35), kStroke,
                                kGlowSigma, ccPainterDpr(p), &glowAt);
    p->drawImage(glowAt, glow);
    p->setPen(QPen(AppColors::gold, kStroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p->setBrush(Qt::NoBrush);
    ccStrokePolyline(p, pts);

    const QPointF last = pts.last();
    p->setPen(Qt::NoPen);
    p->setBrush(AppColors::gold);
    // The end dot is a gold disc; the canvas-coloured outline drawn next sets it apart from the
    // line under it.
    p->drawEllipse(last, kDotRadius, kDotRadius);
    p->setPen(QPen(AppColors::canvas, kRingWidth));
    p->setBrush(Qt::NoBrush);
    p->drawEllipse(last, kDotRadius, kDotRadius);
    p->restore();
}

void CCSparkline::paintEvent(QPaintEvent *) {
    const qreal dpr = devicePixelRatioF();
    // The layer is built in device pixels with its pixel ratio set, so painting uses logical
    // coordinates and stays sharp. A change of ratio changes `want` and forces a redraw.
    const QSize want = (QSizeF(size()) * dpr).toSize();
    if (_layer.size() != want) {
        QPixmap layer(want);
        layer.setDevicePixelRatio(dpr);
        layer.fill(Qt::transparent);
        QPainter lp(&layer);
        const qreal m = margin();
        // The box takes the widget's actual width minus the margins, not the constructor's width,
        // and is centred vertically.
        paint(&lp, QRectF(m, (height() - kHeight) / 2, width() - 2 * m, kHeight), _values);
        lp.end();
        _layer = layer;
    }
    QPainter p(this);
    p.drawPixmap(0, 0, _layer);
}

// ---- CCRing --------------------------------------------------------------------------------

CCRing::CCRing(qreal value, qreal size, qreal strokeWidth, const QColor &color,
               const QString &label, QWidget *parent)
    : QWidget(parent), _value(value), _size(size), _stroke(strokeWidth), _color(color),
      _label(label), _shown(new CCAnimatedValue(this, kAnimMs, QEasingCurve::InOutCubic, 0)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // For example "Done: 75%", or "75%" alone when there is no label.
    setAccessibleName(label.isEmpty() ? centerText(value)
                                      : label + QStringLiteral(": ") + centerText(value));
    // The shown value starts at 0, so a new ring sweeps up to its value.
    _shown->animateTo(value);
}

void CCRing::setValue(qreal value) {
    _value = value;
    // The accessible name takes the final value at once, while the arc follows the animation.
    setAccessibleName(_label.isEmpty() ? centerText(value)
                                       : _label + QStringLiteral(": ") + centerText(value));
    _shown->animateTo(value);
    update();
}

qreal CCRing::shownValue() const {
    return _shown->value();
}

qreal CCRing::margin() {
    // The arc's outer edge is the ring's edge; its glow reaches past that.
    return ccGlowReach(kGlowSigma, 0);
}

QSize CCRing::sizeHint() const {
    const int s = int(std::ceil(_size + 2 * margin()));
    return {s, s};
}

qreal CCRing::fraction(qreal shownValue) {
    // Values outside 0..100 are held to an empty or full circle: 150 gives 1, and −5 gives 0.
    return std::clamp<qreal>(shownValue / 100.0, 0, 1);
}

QString CCRing::centerText(qreal value) {
    // std::round rounds halves away from zero, so 49.5 reads "50%".
    return QString::number(qint64(std::round(value))) + QStringLiteral("%");
}

void CCRing::paint(QPainter *p, const QRectF &box, qreal shownValue, qreal finalValue,
                   qreal strokeWidth, const QColor &color, const QString &label) {
    const qreal size = std::min(box.width(), box.height());
    // The radius is measured to the stroke's middle, so the stroke's outer edge meets the box. For
    // size 120 and stroke 10, r = 55 and the outer edge is at 60.
    const qreal r = radius(size, strokeWidth);
    const QPointF c = box.center();
    const QRectF ring(c.x() - r, c.y() - r, 2 * r, 2 * r);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setBrush(Qt::NoBrush);
    p->setPen(QPen(AppColorsDetail::argb(0x14FFFFFF), strokeWidth));
    p->drawEllipse(ring);
    const qreal frac = fraction(shownValue);
    // At zero only the track is drawn, with no arc or glow.
    if (frac > 0) {
        QPainterPath arc;
        // From the top, clockwise (negative in Qt's counter-clockwise degrees).
        arc.arcMoveTo(ring, 90);
        arc.arcTo(ring, 90, -frac * 360);
        const RingGlow glow = ringGlow(arc, c, r, frac, strokeWidth, color, ccPainterDpr(p));
        p->drawImage(c + glow.offset, glow.image);
        p->setPen(QPen(color, strokeWidth, Qt::SolidLine, Qt::RoundCap));
        p->drawPath(arc);
    }
    // The centre text shows finalValue, so the number stays fixed while the arc sweeps.
    const CCTextStyle value = AppType::displayMd().withSize(kCenterValueScale * size);
    const CCTextStyle caption = AppType::caption().withSize(kCenterLabelScale * size);
    // The value line plus the caption line, if there is a label, forms a block centred on the
    // ring's centre.
    const qreal blockH = value.lineHeight + (label.isEmpty() ? 0 : caption.lineHeight);
    const qreal top = c.y() - blockH / 2;
    // The text width is the ring's inner diameter, 2r minus the stroke.
    const qreal w = 2 * r - strokeWidth;
    ccDrawText(p, QRectF(c.x() - w / 2, top, w, value.lineHeight), value, centerText(finalValue),
               Qt::AlignCenter);
    if (!label.isEmpty())
        ccDrawText(p, QRectF(c.x() - w / 2, top + value.lineHeight, w, caption.lineHeight), caption,
                   label, Qt::AlignCenter);
    p->restore();
}

void CCRing::paintEvent(QPaintEvent *) {
    QPainter p(this);
    // The box is centred in the widget, and the space around it is the glow margin.
    const QRectF box((width() - _size) / 2, (height() - _size) / 2, _size, _size);
    paint(&p, box, _shown->value(), _value, _stroke, _color, _label);
}

// ---- CCAnimatedNumber ----------------------------------------------------------------------

CCAnimatedNumber::CCAnimatedNumber(qint64 value, const CCTextStyle &style, const QColor &glowColor,
                                   QWidget *parent)
    : QWidget(parent), _value(value), _style(style), _glow(glowColor),
      _shown(new CCAnimatedValue(this, kAnimMs, QEasingCurve::OutCubic, 0)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName(format(value));
    // Counts up from 0 on creation.
    _shown->animateTo(qreal(value));
}

void CCAnimatedNumber::setValue(qint64 value) {
    _value = value;
    setAccessibleName(format(value));
    _shown->animateTo(qreal(value));
    // The width hint depends on the formatted final value, so the layout is asked to measure
    // again.
    updateGeometry();
}

QString CCAnimatedNumber::format(qint64 n) {
    // A fixed en-US locale gives comma grouping whatever the system locale is: 1234567 becomes
    // "1,234,567". The locale is built once.
    static const QLocale enUS(QLocale::English, QLocale::UnitedStates);
    return enUS.toString(n);
}

QString CCAnimatedNumber::shownText() const {
    // The tweened value is rounded to the nearest integer, so every frame shows a whole number.
    return format(qint64(std::llround(_shown->value())));
}

namespace {
QMarginsF numberGlowMargins(bool on, const QColor &glow) {
    // Margins for a shadow of blur 24 with no offset, or zero when turned off.
    return on ? ccShadowMargins({glow, CCAnimatedNumber::kGlowBlur, 0, {}}) : QMarginsF();
}
} // namespace

void CCAnimatedNumber::setGlowMarginsEnabled(bool on) {
    _glowMargins = on;
    updateGeometry();
    update();
}

QMarginsF CCAnimatedNumber::glowMargins() const {
    return numberGlowMargins(_glowMargins, _glow);
}

QSize CCAnimatedNumber::sizeHint() const {
    const QMarginsF m = numberGlowMargins(_glowMargins, _glow);
    // Sized from the final value's text plus 4 px of slack, not from the text currently on screen.
    const qreal w = ccTextWidth(_style, format(_value)) + 4 + m.left() + m.right();
    return {int(std::ceil(w)), int(std::ceil(_style.lineHeight + m.top() + m.bottom()))};
}

void CCAnimatedNumber::paintEvent(QPaintEvent *) {
    QPainter p(this);
    const QString text = shownText();
    const qreal textW = ccTextWidth(_style, text) + 2;
    const QMarginsF m = numberGlowMargins(_glowMargins, _glow);
    const QRectF r(m.left(), (height() - _style.lineHeight) / 2,
                   std::max<qreal>(width() - m.left() - m.right(), textW), _style.lineHeight);
    // No glow is drawn for an invalid or fully transparent colour.
    if (_glow.isValid() && _glow.alpha() > 0) {
        // The text's glow, re-blurred only when the text on screen changes.
        if (text != _glowText || _glowImage.isNull()) {
            QPainterPath path;
            // The path's baseline origin is at (0, 0), so the returned offset is relative to the
            // baseline point used below.
            path.addText(QPointF(0, 0), _style.font(), text);
            _glowImage =
                ccGlowImage(path, _glow, 0, ccBlurSigma(kGlowBlur), ccPainterDpr(&p), &_glowOffset);
            _glowText = text;
        }
        const QFontMetricsF fm(_style.font(), this);
        const qreal baseline =
            r.top() + (_style.lineHeight - (fm.ascent() + fm.descent())) / 2 + fm.ascent();
        p.drawImage(QPointF(r.left(), baseline) + _glowOffset, _glowImage);
    }
    ccDrawText(&p, r, _style, text);
}
