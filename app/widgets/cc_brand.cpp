/*
 * Paints the brand mark as a gold-gradient rounded tile with a glow and a centred icon half its
 * width. It paints the wordmark as one word drawn in two colours. Both widgets only centre their
 * static paint, and they size themselves from the same shadow margins and text measurements the
 * painters use.
 */
#include "widgets/cc_brand.h"

#include "theme/app_colors.h"
#include "theme/app_typography.h"
#include "widgets/cc_paint.h"

#include <QPainter>
#include <cmath>

namespace {

// Leading letters drawn in ink; the rest of the word is gold.
constexpr int kInkLetters = 3;

CCTextStyle wordStyle() {
    // 19 px display type with −0.38 px letter spacing, that is −0.02 of the size.
    return AppType::displayLg().withSize(19).withLetterSpacing(-0.38);
}

} // namespace

CCBrandMark::CCBrandMark(qreal size, QWidget *parent) : QWidget(parent), _size(size) {
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("Norvik"));
}

QSize CCBrandMark::sizeHint() const {
    // The hint adds the glow's margins side by side, since they can differ per side.
    const QMarginsF m = ccShadowMargins(AppColors::brandGlow());
    return {int(std::ceil(_size + m.left() + m.right())),
            int(std::ceil(_size + m.top() + m.bottom()))};
}

void CCBrandMark::paint(QPainter *p, const QRectF &box) {
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    ccDrawShadow(p, box, kRadius, AppColors::brandGlow());
    p->setPen(Qt::NoPen);
    p->setBrush(ccGoldGradient(box));
    p->drawRoundedRect(box, kRadius, kRadius);
    // The icon's box is half the tile's width, centred.
    const qreal icon = box.width() / 2;
    ccDrawIcon(p, QRectF(box.center().x() - icon / 2, box.center().y() - icon / 2, icon, icon),
               QString::fromLatin1(CCIcons::brand), AppColors::onGold);
    p->restore();
}

void CCBrandMark::paintEvent(QPaintEvent *) {
    QPainter p(this);
    paint(&p, QRectF((width() - _size) / 2, (height() - _size) / 2, _size, _size));
}

CCWordmark::CCWordmark(QWidget *parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text());
}

QSizeF CCWordmark::sizeFor() {
    // Width is the measured text plus 2 px, matching the 2 px of slack each text box gets in
    // paint.
    return {ccTextWidth(wordStyle(), text()) + 2, wordStyle().lineHeight};
}

QSize CCWordmark::sizeHint() const {
    const QSizeF s = sizeFor();
    return {int(std::ceil(s.width())), int(std::ceil(s.height()))};
}

void CCWordmark::paint(QPainter *p, const QPointF &topLeft) {
    const CCTextStyle style = wordStyle();
    const QString head = text().left(kInkLetters);
    const QString tail = text().mid(kInkLetters);
    // The split keeps the spacing of the whole word: the tail starts where the head ends.
    const qreal headW = ccTextWidth(style, head);
    ccDrawText(p, QRectF(topLeft, QSizeF(headW + 2, style.lineHeight)),
               style.withColor(AppColors::ink), head);
    ccDrawText(
        p,
        QRectF(topLeft + QPointF(headW, 0), QSizeF(ccTextWidth(style, tail) + 2, style.lineHeight)),
        style.withColor(AppColors::gold), tail);
}

void CCWordmark::paintEvent(QPaintEvent *) {
    QPainter p(this);
    // Left-aligned, and vertically centred using the style's line height.
    paint(&p, QPointF(0, (height() - sizeFor().height()) / 2));
}
