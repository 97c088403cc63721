/*
 * Paints small rounded labels. CCPill shows the text, optional leading icon and tint from a
 * CCPillData; CCConnectedPill shows a fixed green dot with its glow and a "Connected" label. Each
 * has a static sizeFor for its natural size and a static paint that draws at a given top-left and
 * returns that size, so other code can draw pills without widgets; the widgets use the same
 * functions in sizeHint and paintEvent. CCPill::layout builds the box through sizeFor, then the
 * text and icon rects and the colours that paint uses.
 */
#include "widgets/cc_pill.h"

#include "theme/app_ink.h"
#include "theme/app_typography.h"
#include "utils/text_direction.h"
#include "widgets/cc_paint.h"

#include <QPainter>
#include <cmath>

namespace {

constexpr qreal kRadius = 8;
constexpr qreal kPadH = 9;
constexpr qreal kPadV = 4;
constexpr qreal kIcon = 11;
constexpr qreal kIconGap = 5;
constexpr qreal kTextSize = 10.5;

constexpr qreal kConnRadius = 12;
constexpr qreal kConnPadH = 12;
constexpr qreal kConnPadV = 6;
constexpr qreal kDot = 7;
constexpr qreal kDotGap = 6;

CCTextStyle pillText(const QColor &c) {
    return AppType::overline().withSize(kTextSize).withColor(c);
}

QString connectedLabel() {
    return QStringLiteral("Connected");
}

} // namespace

CCPillData CCPillData::status(const QString &status) {
    CCPillData d;
    d.text = status;
    d.color = ccStatusColor(status);
    // Status pills are upper case and coloured by ccStatusColor.
    d.upperCase = true;
    return d;
}

CCPill::CCPill(const CCPillData &data, QWidget *parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setData(data);
}

CCPill *CCPill::status(const QString &status, QWidget *parent) {
    return new CCPill(CCPillData::status(status), parent);
}

void CCPill::setData(const CCPillData &data) {
    _data = data;
    setAccessibleName(data.text);
    // updateGeometry is called because the size hint follows the text.
    updateGeometry();
    update();
}

QSize CCPill::sizeHint() const {
    const QSizeF s = sizeFor(_data);
    return {int(std::ceil(s.width())), int(std::ceil(s.height()))};
}

QString CCPill::shownText(const CCPillData &d) {
    // Upper case is skipped for text that ccIsRtl reports, which is left as written.
    return d.upperCase && !ccIsRtl(d.text) ? d.text.toUpper() : d.text;
}

QSizeF CCPill::sizeFor(const CCPillData &d) {
    const CCTextStyle style = pillText(d.color);
    const QString text = shownText(d);
    // E.g. text 40 wide with an icon: 9 × 2 + 40 + 11 + 5 = 74. The height is 4 × 2 plus the
    // taller of the line height and the 11 px icon.
    qreal w = kPadH * 2 + (text.isEmpty() ? 0 : ccTextWidth(style, text));
    if (!d.icon.isEmpty())
        w += kIcon + (text.isEmpty() ? 0 : kIconGap); // an icon alone sits centred
    return {w, kPadV * 2 + std::max(style.lineHeight, kIcon)};
}

CCPillLayout CCPill::layout(const CCPillData &d, const QPointF &topLeft) {
    CCPillLayout l;
    l.box = QRectF(topLeft, sizeFor(d));
    l.radius = kRadius;
    // Without a background, the fill is the colour at 14% opacity; the border always uses it at
    // 20%.
    l.fill = d.background.isValid() ? d.background : AppColors::withOpacity(d.color, 0.14);
    l.border = AppColors::withOpacity(d.color, 0.2);
    l.ink = AppInk::of(d.color);
    l.shownText = shownText(d);
    l.direction = ccDirOf(l.shownText);
    // The text rect is the box inside the padding; the icon then takes its square from the leading
    // side of it.
    l.text = l.box.adjusted(kPadH, kPadV, -kPadH, -kPadV);
    // The icon leads the text, on its reading side.
    if (!d.icon.isEmpty())
        l.icon = ccTakeLeadingMark(l.text, kIcon, kIconGap, l.direction);
    return l;
}

QSizeF CCPill::paint(QPainter *p, const QPointF &topLeft, const CCPillData &d) {
    const CCPillLayout l = layout(d, topLeft);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setBrush(l.fill);
    p->setPen(QPen(l.border, 1));
    // The half-pixel inset keeps the 1 px border inside the box.
    p->drawRoundedRect(l.box.adjusted(0.5, 0.5, -0.5, -0.5), l.radius, l.radius);
    if (!l.icon.isEmpty())
        ccDrawIcon(p, l.icon, d.icon, l.ink);
    // The text is left-aligned; ccDrawText turns that into right alignment for right-to-left text.
    ccDrawText(p, l.text, pillText(l.ink), l.shownText, Qt::AlignLeft | Qt::AlignVCenter,
               l.direction);
    p->restore();
    return l.box.size();
}

void CCPill::paintEvent(QPaintEvent *) {
    QPainter p(this);
    const QSizeF s = sizeFor(_data);
    // The pill is drawn at the widget's left edge and centred vertically.
    paint(&p, QPointF(0, (height() - s.height()) / 2), _data);
}

CCTextStyle CCConnectedPill::labelStyle() {
    return AppType::caption().withWeight(700).withColor(AppInk::of(AppColors::green));
}

QColor CCConnectedPill::fill() {
    return AppColors::withOpacity(AppColors::green, 0.14);
}

CCConnectedPill::CCConnectedPill(QWidget *parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(connectedLabel());
}

QSize CCConnectedPill::sizeHint() const {
    const QSizeF s = sizeFor();
    return {int(std::ceil(s.width())), int(std::ceil(s.height()))};
}

QSizeF CCConnectedPill::sizeFor() {
    const CCTextStyle style = CCConnectedPill::labelStyle();
    // The width is the padding on both sides, the 7 px dot, the 6 px gap and the label.
    return {kConnPadH * 2 + kDot + kDotGap + ccTextWidth(style, connectedLabel()),
            kConnPadV * 2 + style.lineHeight};
}

QSizeF CCConnectedPill::paint(QPainter *p, const QPointF &topLeft) {
    const QSizeF size = sizeFor();
    const QRectF box(topLeft, size);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setBrush(fill());
    p->setPen(QPen(AppColors::withOpacity(AppColors::green, 0.2), 1));
    p->drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), kConnRadius, kConnRadius);
    const QRectF dot(box.left() + kConnPadH, box.center().y() - kDot / 2, kDot, kDot);
    // The glow is drawn before the dot so it sits beneath it; a corner radius of half the dot
    // makes the shadow's shape a circle.
    ccDrawShadow(p, dot, kDot / 2, AppColors::statusDotGlow(AppColors::green));
    p->setPen(Qt::NoPen);
    p->setBrush(AppColors::green);
    p->drawEllipse(dot);
    // The label spans from the gap after the dot to the right padding, between the vertical
    // paddings.
    const QRectF text(dot.right() + kDotGap, box.top() + kConnPadV,
                      box.right() - kConnPadH - dot.right() - kDotGap,
                      box.height() - 2 * kConnPadV);
    ccDrawText(p, text, CCConnectedPill::labelStyle(), connectedLabel());
    p->restore();
    return size;
}

void CCConnectedPill::paintEvent(QPaintEvent *) {
    QPainter p(this);
    paint(&p, QPointF(0, (height() - sizeFor().height()) / 2));
}
