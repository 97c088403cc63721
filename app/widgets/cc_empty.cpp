/*
 * Lays out the empty state from its data. blockHeight measures the circle, the wrapped title, the
 * optional message and the optional button room at a given width. paint draws the first three,
 * centred vertically but never above kPadding. layoutButton places the child button at the bottom
 * of that same measured block, so text and button line up. heightForWidth adds the padding around
 * the block.
 */
#include "widgets/cc_empty.h"

#include "theme/app_typography.h"
#include "utils/text_direction.h"
#include "widgets/cc_buttons.h"
#include "widgets/cc_paint.h"

#include <QPainter>
#include <cmath>

namespace {
constexpr qreal kTitleGap = 20;
constexpr qreal kMessageGap = 8;
constexpr qreal kButtonGap = 24;
constexpr qreal kMaxTextWidth = 420;

// The text column is the width less padding on both sides, capped at 420 and never negative: width
// 360 gives 296, 600 gives 420 (536 capped), and 50 gives 0.
qreal textWidth(qreal width) {
    return std::max<qreal>(0, std::min(kMaxTextWidth, width - 2 * CCEmptyState::kPadding));
}
} // namespace

CCEmptyState::CCEmptyState(const CCEmptyStateData &data, CCPrimaryButton *button, QWidget *parent)
    : QWidget(parent), _button(button) {
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Reparented so that layoutButton positions it inside this widget.
    if (_button)
        _button->setParent(this);
    setData(data);
}

void CCEmptyState::setData(const CCEmptyStateData &data) {
    _data = data;
    setAccessibleName(data.title);
    setAccessibleDescription(data.message);
    updateGeometry();
    layoutButton();
    update();
}

qreal CCEmptyState::blockHeight(const CCEmptyStateData &d, qreal width, qreal buttonHeight) {
    const qreal tw = textWidth(width);
    qreal h = kCircle + kTitleGap + ccWrappedTextHeight(AppType::displayMd(), d.title, tw);
    if (!d.message.isEmpty())
        h += kMessageGap + ccWrappedTextHeight(AppType::body(), d.message, tw);
    // A button height of zero or less adds neither the button nor its gap.
    if (buttonHeight > 0)
        h += kButtonGap + buttonHeight;
    return h;
}

int CCEmptyState::heightForWidth(int width) const {
    const qreal bh = _button ? _button->sizeHint().height() : 0;
    // Rounded up so a fractional block height never loses its last pixel.
    return int(std::ceil(blockHeight(_data, width, bh) + 2 * kPadding));
}

QSize CCEmptyState::sizeHint() const {
    return {360, heightForWidth(360)};
}

qreal CCEmptyState::paint(QPainter *p, const QRectF &r, const CCEmptyStateData &d,
                          qreal buttonHeight) {
    const qreal tw = textWidth(r.width());
    const qreal h = blockHeight(d, r.width(), buttonHeight);
    // A block taller than `r` starts at kPadding and runs past the bottom instead of starting
    // above it.
    qreal y = r.top() + std::max<qreal>(kPadding, (r.height() - h) / 2);
    const qreal cx = r.center().x();
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRectF circle(cx - kCircle / 2, y, kCircle, kCircle);
    p->setBrush(AppColors::withOpacity(d.color, 0.12));
    p->setPen(QPen(AppColors::withOpacity(d.color, 0.2), 1));
    // Inset by half a pixel so the 1-pixel outline lies within the circle rect.
    p->drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
    ccDrawIcon(p, QRectF(cx - kIcon / 2, circle.center().y() - kIcon / 2, kIcon, kIcon), d.icon,
               d.color);
    y += kCircle + kTitleGap;
    const QRectF textBox(cx - tw / 2, y, tw, r.bottom() - y);
    // y moves down by the value ccDrawTextWrapped returns for the title.
    y += ccDrawTextWrapped(p, textBox, AppType::displayMd(), d.title, Qt::AlignHCenter,
                           ccDirOf(d.title));
    if (!d.message.isEmpty()) {
        y += kMessageGap;
        y += ccDrawTextWrapped(p, QRectF(cx - tw / 2, y, tw, r.bottom() - y), AppType::body(),
                               d.message, Qt::AlignHCenter, ccDirOf(d.message));
    }
    p->restore();
    // The distance from r's top to the end of the last text drawn, including the centring offset
    // but not the button room.
    return y - r.top();
}

void CCEmptyState::paintEvent(QPaintEvent *) {
    QPainter p(this);
    const qreal bh = _button ? _button->sizeHint().height() : 0;
    paint(&p, rect(), _data, bh);
}

void CCEmptyState::layoutButton() {
    if (!_button)
        return;
    const QSize hint = _button->sizeHint();
    const qreal bh = hint.height();
    const qreal h = blockHeight(_data, width(), bh);
    const qreal top = std::max<qreal>(kPadding, (height() - h) / 2);
    // The button's bottom meets the block's bottom. For height 500, h 300 and bh 40: top = 100 and
    // y = 360.
    const qreal y = top + h - bh;
    // The button keeps its hinted width unless the widget, less its padding, is narrower.
    const int w = std::min(hint.width(), std::max(0, width() - int(2 * kPadding)));
    _button->setGeometry(QRect(int((width() - w) / 2), int(y), w, int(bh)));
}

void CCEmptyState::resizeEvent(QResizeEvent *) {
    layoutButton();
}
