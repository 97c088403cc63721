/*
 * Paints the primary action button in three kinds and the floating action button, both CCTapButton
 * subclasses drawn through static paint functions that take everything as arguments. The primary
 * button keeps its look in CCPrimaryButtonData, and each setter stores a field and then calls
 * refresh. refresh recomputes the enabled state from the flag and from whether a tap action
 * exists, then syncs the text, accessible name and geometry. paintEvent copies the data, adds the
 * live pressed, hovered and focus state, and paints it. Optional shadow margins reserve room
 * around the box for the gold lift.
 */
#include "widgets/cc_buttons.h"

#include "theme/app_typography.h"
#include "utils/text_direction.h"
#include "widgets/cc_paint.h"

#include <QPainter>
#include <cmath>

namespace {

// An 18 px icon box with an 8 px gap, 20 px padding on each side, and a 24 px plus icon on the
// floating button.
constexpr qreal kIcon = 18;
constexpr qreal kIconGap = 8;
constexpr qreal kHorizontalPad = 20;
constexpr qreal kFabIcon = 24;

// An 8% onGold overlay drawn over the box while pressed.
QColor pressOverlay() {
    return AppColors::withOpacity(AppColors::onGold, 0.08);
}

// The gold lift's shape in red, under a destructive action.
CCShadow redLift() {
    // Keeps the gold lift's geometry and alpha and changes only its hue to red.
    CCShadow lift = AppColors::goldLift();
    lift.color = AppColors::withOpacity(AppColors::red, lift.color.alphaF());
    return lift;
}

} // namespace

CCPrimaryButton::CCPrimaryButton(const QString &label, std::function<void()> onTap, QWidget *parent)
    : CCTapButton(parent) {
    _data.label = label;
    setOnTap(std::move(onTap));
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    refresh();
}

void CCPrimaryButton::setLabel(const QString &label) {
    _data.label = label;
    refresh();
}

void CCPrimaryButton::setLeadingIcon(const QString &icon) {
    _data.leadingIcon = icon;
    refresh();
}

void CCPrimaryButton::setTrailingArrow(bool on) {
    _data.trailingArrow = on;
    refresh();
}

void CCPrimaryButton::setEnabledFlag(bool on) {
    _enabledFlag = on;
    refresh();
}

void CCPrimaryButton::setTapAction(std::function<void()> onTap) {
    setOnTap(std::move(onTap));
    refresh();
}

void CCPrimaryButton::setButtonHeight(qreal height) {
    _data.height = height;
    refresh();
}

void CCPrimaryButton::setShadowMarginsEnabled(bool on) {
    _shadowMargins = on;
    refresh();
}

void CCPrimaryButton::refresh() {
    // refresh disables a button that has no tap action, whatever the enabled flag says.
    _data.enabled = _enabledFlag && hasTapAction();
    setEnabled(_data.enabled);
    setText(_data.label);
    setAccessibleName(_data.label);
    // Label, icon and height changes alter the size hint, so the layout is told to ask again.
    updateGeometry();
    update();
}

QMarginsF CCPrimaryButton::margins() const {
    // Without margins the box fills the widget and its shadow is drawn past the edges.
    return _shadowMargins ? ccShadowMargins(AppColors::goldLift()) : QMarginsF();
}

QRectF CCPrimaryButton::boxRect() const {
    return QRectF(rect()).marginsRemoved(margins());
}

// Worked example: an 80 px label with a leading icon and the arrow gives 80 + 26 + 26 = 132 px;
// sizeHint then adds 40 px of padding.
QSizeF CCPrimaryButton::contentSize(const CCPrimaryButtonData &d) {
    qreal w = ccTextWidth(AppType::buttonLg(), d.label);
    if (!d.leadingIcon.isEmpty())
        w += kIcon + kIconGap;
    if (d.trailingArrow)
        w += kIconGap + kIcon;
    return {w, AppType::buttonLg().lineHeight};
}

QSize CCPrimaryButton::sizeHint() const {
    const QMarginsF m = margins();
    const qreal w = contentSize(_data).width() + 2 * kHorizontalPad + m.left() + m.right();
    return {int(std::ceil(w)), int(std::ceil(_data.height + m.top() + m.bottom()))};
}

QSize CCPrimaryButton::minimumSizeHint() const {
    // The minimum is a square of the button height plus margins; narrower content is elided in
    // paint.
    const QMarginsF m = margins();
    return {int(std::ceil(_data.height + m.left() + m.right())),
            int(std::ceil(_data.height + m.top() + m.bottom()))};
}

// Only a repaint is needed, because kind changes neither the size nor the enabled state.
void CCPrimaryButton::setKind(CCButtonKind kind) {
    _data.kind = kind;
    update();
}

void CCPrimaryButton::paint(QPainter *p, const QRectF &box, const CCPrimaryButtonData &d) {
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // A disabled button is faint on a chip fill with no shadow or press overlay, whatever its
    // kind.
    const QColor fg = !d.enabled                            ? AppColors::faint
                      : d.kind == CCButtonKind::Quiet       ? AppColors::ink
                      : d.kind == CCButtonKind::Destructive ? AppColors::white
                                                            : AppColors::onGold;
    if (d.enabled) {
        p->setPen(Qt::NoPen);
        switch (d.kind) {
        case CCButtonKind::Primary:
            ccDrawShadow(p, box, kRadius, AppColors::goldLift());
            p->setBrush(ccGoldGradient(box));
            break;
        case CCButtonKind::Destructive:
            ccDrawShadow(p, box, kRadius, redLift());
            p->setBrush(AppColors::red);
            break;
        case CCButtonKind::Quiet:
            p->setPen(QPen(AppColors::line, 1));
            p->setBrush(AppColors::field);
            break;
        }
        // Only the quiet kind has a border, so only its box is inset half a pixel for the 1 px
        // pen.
        p->drawRoundedRect(d.kind == CCButtonKind::Quiet ? box.adjusted(0.5, 0.5, -0.5, -0.5) : box,
                           kRadius, kRadius);
        p->setPen(Qt::NoPen);
        if (d.pressed) {
            p->setBrush(pressOverlay());
            p->drawRoundedRect(box, kRadius, kRadius);
        }
    } else {
        p->setPen(Qt::NoPen);
        p->setBrush(AppColors::chip);
        p->drawRoundedRect(box, kRadius, kRadius);
    }
    // Content centred; it shrinks (label elided) when the box is narrow.
    const QSizeF content = contentSize(d);
    const qreal avail = box.width() - 2 * kHorizontalPad;
    // Worked example: a 100 px box leaves 60 px, so 132 px of content shrinks to 60, and with both
    // icons the label gets 60 − 26 − 26 = 8 px.
    const qreal w = std::min(content.width(), std::max<qreal>(0, avail));
    qreal x = box.center().x() - w / 2;
    const qreal cy = box.center().y();
    if (!d.leadingIcon.isEmpty()) {
        ccDrawIcon(p, QRectF(x, cy - kIcon / 2, kIcon, kIcon), d.leadingIcon, fg);
        x += kIcon + kIconGap;
    }
    // The label gets what is left of w after the leading icon and, if present, the arrow and its
    // gap.
    qreal labelW = w - (x - (box.center().x() - w / 2));
    if (d.trailingArrow)
        labelW -= kIconGap + kIcon;
    const CCTextStyle style = AppType::buttonLg().withColor(fg);
    ccDrawText(p, QRectF(x, box.top(), std::max<qreal>(0, labelW), box.height()), style, d.label,
               Qt::AlignLeft | Qt::AlignVCenter, ccDirOf(d.label));
    // The arrow follows the label's allotted width, not the width of its drawn text.
    x += std::max<qreal>(0, labelW);
    if (d.trailingArrow) {
        x += kIconGap;
        ccDrawIcon(p, QRectF(x, cy - kIcon / 2, kIcon, kIcon), QString::fromLatin1(CCIcons::arrow),
                   fg);
    }
    p->restore();
    // The focus ring is drawn after restore, over the finished button.
    if (d.focusRing)
        ccDrawFocusRing(p, box, kRadius);
}

void CCPrimaryButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    CCPrimaryButtonData d = _data;
    d.pressed = isDown();
    d.hovered = isHovered();
    d.focusRing = showFocusRing();
    QRectF box = boxRect();
    // The box keeps the asked height, centred, when the layout gives more.
    if (box.height() > d.height)
        box = QRectF(box.left(), box.center().y() - d.height / 2, box.width(), d.height);
    paint(&p, box, d);
}

CCFab::CCFab(const QString &accessibilityLabel, std::function<void()> onTap, QWidget *parent)
    : CCTapButton(parent) {
    setOnTap(std::move(onTap));
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(accessibilityLabel);
    setToolTip(accessibilityLabel);
    setText(accessibilityLabel);
}

QSize CCFab::sizeHint() const {
    const QMarginsF m = ccShadowMargins(AppColors::fabShadow());
    return {int(std::ceil(kSize + m.left() + m.right())),
            int(std::ceil(kSize + m.top() + m.bottom()))};
}

QRectF CCFab::boxRect() const {
    const QMarginsF m = ccShadowMargins(AppColors::fabShadow());
    // The box sits inside the shadow margins at the widget's top-left, kSize square.
    return QRectF(m.left(), m.top(), kSize, kSize);
}

void CCFab::paint(QPainter *p, const QRectF &box, bool pressed, bool focusRing) {
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    ccDrawShadow(p, box, kRadius, AppColors::fabShadow());
    p->setPen(Qt::NoPen);
    p->setBrush(ccGoldGradient(box));
    p->drawRoundedRect(box, kRadius, kRadius);
    if (pressed) {
        p->setBrush(pressOverlay());
        p->drawRoundedRect(box, kRadius, kRadius);
    }
    ccDrawIcon(p,
               QRectF(box.center().x() - kFabIcon / 2, box.center().y() - kFabIcon / 2, kFabIcon,
                      kFabIcon),
               QString::fromLatin1(CCIcons::plus), AppColors::onGold);
    p->restore();
    if (focusRing)
        ccDrawFocusRing(p, box, kRadius);
}

void CCFab::paintEvent(QPaintEvent *) {
    QPainter p(this);
    // Takes the pressed and focus state from the live button; this path does not consult the
    // enabled state.
    paint(&p, boxRect(), isDown(), showFocusRing());
}
