/*
 * Draws a square icon tile and acts as a tap button whose label serves as its text, accessible
 * name and tooltip. paintEvent centres a tile of the style's size in the widget and hands it to
 * the static paint, which can draw the same tile without an instance. Painting goes in layers:
 * fill and border, a gold wash while pressed, the centred icon, then the focus ring.
 */
#include "widgets/cc_icon_button.h"

#include "widgets/cc_paint.h"

#include <QPainter>
#include <cmath>

CCIconButton::CCIconButton(const QString &icon, const QString &accessibleLabel,
                           std::function<void()> onTap, const CCIconButtonStyle &style,
                           QWidget *parent)
    : CCTapButton(parent), _icon(icon), _style(style) {
    setOnTap(std::move(onTap));
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setText(accessibleLabel);
    setAccessibleName(accessibleLabel);
    setToolTip(accessibleLabel);
}

void CCIconButton::setIcon(const QString &icon) {
    _icon = icon;
    update();
}

QSize CCIconButton::sizeHint() const {
    // Rounded up so a fractional size is never clipped, e.g. 38.5 gives a 39×39 hint.
    const int s = int(std::ceil(_style.size));
    return {s, s};
}

void CCIconButton::paint(QPainter *p, const QRectF &box, const QString &icon,
                         const CCIconButtonStyle &s, bool pressed, bool enabled, bool focusRing) {
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setBrush(s.fill);
    // A border is stroked only when its colour is valid and not fully transparent.
    p->setPen(s.border.isValid() && s.border.alpha() ? QPen(s.border, 1) : QPen(Qt::NoPen));
    // The half-pixel inset puts the one-pixel line on whole pixels and keeps it inside the box.
    p->drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), s.radius, s.radius);
    if (pressed) {
        p->setPen(Qt::NoPen);
        p->setBrush(AppColors::goldWash);
        p->drawRoundedRect(box, s.radius, s.radius);
    }
    const qreal is = s.iconSize;
    // The icon is centred at iconSize; a disabled button draws it in the faint colour instead of
    // iconColor.
    ccDrawIcon(p, QRectF(box.center().x() - is / 2, box.center().y() - is / 2, is, is), icon,
               enabled ? s.iconColor : AppColors::faint);
    p->restore();
    // Drawn after restore, outside the saved painter state.
    if (focusRing)
        ccDrawFocusRing(p, box, s.radius);
}

void CCIconButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    // The tile keeps the style's size and sits centred even when the layout makes the widget
    // larger.
    const QRectF box((width() - _style.size) / 2, (height() - _style.size) / 2, _style.size,
                     _style.size);
    paint(&p, box, _icon, _style, isDown(), isEnabled(), showFocusRing());
}
