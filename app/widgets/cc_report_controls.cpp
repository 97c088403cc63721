/*
 * Builds report-screen controls. The reportui helpers make labels whose font, colour and
 * accessible name come from a text style, and transparent, frameless scroll areas with no
 * horizontal scrolling. Three painted tap buttons follow: a round icon button that shows a spinner
 * in place of its icon while busy and turns gold when highlighted; a date field with a calendar
 * icon that shows its caption alone or the caption above the date; and a checkable chip that fills
 * gold when on. Each paints itself with the shared icon, text and focus-ring helpers.
 */
#include "widgets/cc_report_controls.h"

#include "theme/app_colors.h"
#include "theme/app_ink.h"
#include "theme/app_typography.h"
#include "widgets/cc_accessible.h"
#include "widgets/cc_icon_button.h"
#include "widgets/cc_paint.h"
#include "widgets/cc_spinner.h"
#include "widgets/cc_text_label.h"

#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <cmath>

namespace {
// Horizontal padding, calendar icon size and icon gap of the date field, and its narrowest width.
constexpr qreal kFieldPadH = 13;
constexpr qreal kFieldIcon = 16;
constexpr qreal kFieldIconGap = 8;
constexpr int kFieldMinWidth = 140;
} // namespace

// ---- helpers ----

namespace reportui {

QLabel *label(const QString &text, const CCTextStyle &style, QWidget *parent) {
    // The accessible name is set to the same text, and setText below keeps the two matched.
    auto *l = new CCLabel(text, parent);
    l->setFont(style.font());
    setColor(l, style.color);
    l->setAccessibleName(text);
    return l;
}

void setText(QLabel *label, const QString &text) {
    label->setText(text);
    label->setAccessibleName(text);
}

void setColor(QLabel *label, const QColor &color) {
    // The colour goes in as a style sheet in ARGB hex so that any alpha is kept; it replaces any
    // style sheet the label already had.
    label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name(QColor::HexArgb)));
}

QScrollArea *scrollArea(const QString &objectName, QWidget *parent) {
    auto *scroll = new QScrollArea(parent);
    scroll->setObjectName(objectName);
    // A resizable widget follows the viewport's width, which leaves no horizontal scrolling to do.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    // With both the area and the viewport left unfilled, the parent's background shows through.
    scroll->viewport()->setAutoFillBackground(false);
    return scroll;
}

} // namespace reportui

// ---- RoundHeaderButton ----

RoundHeaderButton::RoundHeaderButton(const QString &icon, const QString &accessibleLabel,
                                     QWidget *parent)
    : CCTapButton(parent), _icon(icon), _turn(new CCSpinnerTurn(this)) {
    ccSetAccessibleRole(this, QAccessible::Button);
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The label is the button's text, its accessible name and its tooltip.
    setText(accessibleLabel);
    setAccessibleName(accessibleLabel);
    setToolTip(accessibleLabel);
    // Each turn of the spinner repaints the button while it is busy.
    connect(_turn, &CCSpinnerTurn::turned, this, qOverload<>(&QWidget::update));
}

void RoundHeaderButton::setBusy(bool busy) {
    // Repeating the current state returns early, without restarting the spinner or repainting.
    if (busy == _busy)
        return;
    _busy = busy;
    _turn->setRunning(busy);
    update();
}

void RoundHeaderButton::setHighlighted(bool on) {
    if (on == _highlighted)
        return;
    _highlighted = on;
    update();
}

QSize RoundHeaderButton::sizeHint() const {
    const int s = int(std::ceil(kSize));
    return {s, s};
}

void RoundHeaderButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    CCIconButtonStyle style;
    style.size = kSize;
    style.iconSize = kIcon;
    style.radius = kSize / 2;
    // Highlighted uses gold fill and border with the on-gold icon colour; otherwise the style's
    // defaults apply.
    if (_highlighted) {
        style.fill = AppColors::gold;
        style.border = AppColors::gold;
        style.iconColor = AppColors::onGold;
    }
    // The kSize circle is centred in the widget, whatever size the layout gives it.
    const QRectF box((width() - kSize) / 2, (height() - kSize) / 2, kSize, kSize);
    // While busy no icon name is passed, and the spinner is drawn centred over the tile instead.
    CCIconButton::paint(&p, box, _busy ? QString() : _icon, style, isDown(), isEnabled(),
                        showFocusRing());
    if (_busy) {
        const QRectF spin(box.center().x() - kSpinner / 2, box.center().y() - kSpinner / 2,
                          kSpinner, kSpinner);
        ccPaintSpinner(&p, spin, _turn->angle());
    }
}

// ---- DateFieldButton ----

DateFieldButton::DateFieldButton(const QString &caption, QWidget *parent)
    : CCTapButton(parent), _caption(caption) {
    ccSetAccessibleRole(this, QAccessible::Button);
    setAttribute(Qt::WA_TranslucentBackground);
    // The field stretches across and keeps a fixed height.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setText(caption);
    setAccessibleName(caption);
}

void DateFieldButton::setDateText(const QString &text) {
    if (text == _date)
        return;
    _date = text;
    // The date becomes the accessible description, so the name still reads as the caption.
    setAccessibleDescription(text);
    update();
}

QSize DateFieldButton::sizeHint() const {
    // Room for the wider of the caption and the date, plus padding, gap and icon. For example, a
    // caption 60 wide and a date 80 wide give 26 + 80 + 8 + 16 = 130.
    const qreal textWidth =
        std::max(ccTextWidth(AppType::body(), _caption), ccTextWidth(AppType::mono(), _date));
    return {int(std::ceil(2 * kFieldPadH + textWidth + kFieldIconGap + kFieldIcon)), int(kHeight)};
}

QSize DateFieldButton::minimumSizeHint() const {
    // Whatever the text, the field can shrink no further than 140.
    return {kFieldMinWidth, int(kHeight)};
}

void DateFieldButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the 1 px border inside the widget and sharp.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setBrush(AppColors::field);
    p.setPen(QPen(hasFocus() ? AppColors::gold : AppColors::line, 1));
    p.drawRoundedRect(box, kRadius, kRadius);
    // When pressed, a gold wash is drawn over the field fill.
    if (isDown()) {
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::goldWash);
        p.drawRoundedRect(box, kRadius, kRadius);
    }
    // The icon sits at the right of the padded area and the text ends 8 before it. On a 200 wide
    // field the icon spans 170.5 to 186.5 and the text ends at 162.5.
    QRectF text = box.adjusted(kFieldPadH, 0, -kFieldPadH, 0);
    const QRectF icon(text.right() - kFieldIcon, text.center().y() - kFieldIcon / 2, kFieldIcon,
                      kFieldIcon);
    ccDrawIcon(&p, icon, QStringLiteral("calendar"), AppColors::muted);
    text.setRight(icon.left() - kFieldIconGap);
    // With no date, the caption alone stands in the muted body style.
    if (_date.isEmpty()) {
        ccDrawText(&p, text, AppType::body().withColor(AppInk::muted), _caption);
    } else {
        // The caption stays, small, above the date: the field still says which end it holds.
        const CCTextStyle caption = AppType::caption();
        const CCTextStyle date = AppType::mono().withColor(AppColors::ink);
        // The caption and date lines are stacked and centred together on the field's middle.
        const qreal top = text.center().y() - (caption.lineHeight + date.lineHeight) / 2;
        ccDrawText(&p, QRectF(text.left(), top, text.width(), caption.lineHeight), caption,
                   _caption);
        ccDrawText(&p, QRectF(text.left(), top + caption.lineHeight, text.width(), date.lineHeight),
                   date, _date);
    }
    if (showFocusRing())
        ccDrawFocusRing(&p, box, kRadius);
}

// ---- ChoiceChip ----

ChoiceChip::ChoiceChip(const QString &label, QWidget *parent) : CCTapButton(parent) {
    ccSetAccessibleRole(this, QAccessible::Button);
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Checkable, so a tap flips the chip's checked state, which is what isChecked paints.
    setCheckable(true);
    setText(label);
    setAccessibleName(label);
}

void ChoiceChip::setSelected(bool on) {
    setChecked(on);
    update();
}

QSize ChoiceChip::sizeHint() const {
    // The label's bold width plus kPadH on each side.
    const CCTextStyle style = AppType::body().withWeight(700);
    return {int(std::ceil(ccTextWidth(style, text()) + 2 * kPadH)), int(kHeight)};
}

void ChoiceChip::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool on = isChecked();
    // When on, the chip has a gold fill and border with on-gold text; when off, it has a field
    // fill, a line border and soft ink.
    p.setBrush(on ? AppColors::gold : AppColors::field);
    p.setPen(QPen(on ? AppColors::gold : AppColors::line, 1));
    p.drawRoundedRect(box, kRadius, kRadius);
    const CCTextStyle style =
        AppType::body().withWeight(700).withColor(on ? AppColors::onGold : AppColors::inkSoft);
    ccDrawText(&p, box, style, text(), Qt::AlignCenter);
    if (showFocusRing())
        ccDrawFocusRing(&p, box, kRadius);
}
