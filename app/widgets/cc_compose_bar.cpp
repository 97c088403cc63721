/*
 * Draws the compose bar from plain data and wraps that drawing in a widget. setCounts stores the
 * counts and refreshes the accessible description. boxHeight and sizeHint reserve room for the
 * title, an optional summary line and the send tile. paintEvent copies the stored data, adds the
 * live pressed and focus state, and paints into the rect left inside the shadow margins, so a
 * delegate can call the same static paint.
 */
#include "widgets/cc_compose_bar.h"

#include "theme/app_colors.h"
#include "theme/app_typography.h"
#include "widgets/cc_paint.h"

#include <QPainter>
#include <cmath>

namespace {
constexpr qreal kSummaryGap = 1;
constexpr qreal kSendIcon = 20;
constexpr qreal kTileGap = 12;

// Summary line style: caption text in the on-gold colour at 75% opacity.
CCTextStyle summaryStyle() {
    return AppType::caption().withColor(AppColors::withOpacity(AppColors::onGold, 0.75));
}
} // namespace

CCComposeBar::CCComposeBar(int contacts, int groups, std::function<void()> onTap, QWidget *parent)
    : CCTapButton(parent) {
    setOnTap(std::move(onTap));
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setText(title());
    setAccessibleName(title());
    // Runs last, once the tap action and title are set, so the accessible description and geometry
    // come from the first counts.
    setCounts(contacts, groups);
}

void CCComposeBar::setCounts(int contacts, int groups) {
    _data.contacts = contacts;
    _data.groups = groups;
    setAccessibleDescription(summary(contacts, groups));
    updateGeometry();
    update();
}

// Only positive counts add a part, and the plural starts at 2: (3, 0) gives "3 contacts", (0, 1)
// gives "1 group", and zero or negative counts for both give an empty string.
QString CCComposeBar::summary(int contacts, int groups) {
    QStringList parts;
    if (contacts > 0)
        parts << QString::number(contacts) +
                     (contacts >= 2 ? QStringLiteral(" contacts") : QStringLiteral(" contact"));
    if (groups > 0)
        parts << QString::number(groups) +
                     (groups >= 2 ? QStringLiteral(" groups") : QStringLiteral(" group"));
    return parts.join(QStringLiteral(" · "));
}

// The summary line and its gap count only when summary() is non-empty, so a bar with nothing
// selected is shorter.
qreal CCComposeBar::boxHeight(const CCComposeBarData &d) {
    qreal text = AppType::buttonLg().lineHeight;
    if (!summary(d.contacts, d.groups).isEmpty())
        text += kSummaryGap + summaryStyle().lineHeight;
    // The box is the taller of the text column and the 40-unit tile, plus 14 above and below; a
    // text column under 40 gives 28 + 40 = 68.
    return 2 * kPadV + std::max(text, kTile);
}

QRectF CCComposeBar::boxRect() const {
    // The shadow margins are taken off so the shadow drawn around the box stays inside the widget.
    return QRectF(rect()).marginsRemoved(ccShadowMargins(AppColors::composeShadow()));
}

QSize CCComposeBar::sizeHint() const {
    const QMarginsF m = ccShadowMargins(AppColors::composeShadow());
    // 360 is only the preferred width, since the horizontal policy is Expanding.
    return {360, int(std::ceil(boxHeight(_data) + m.top() + m.bottom()))};
}

void CCComposeBar::paint(QPainter *p, const QRectF &box, const CCComposeBarData &d) {
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    ccDrawShadow(p, box, kRadius, AppColors::composeShadow());
    p->setPen(Qt::NoPen);
    p->setBrush(ccGoldGradient(box));
    p->drawRoundedRect(box, kRadius, kRadius);
    // The pressed tint is a second rounded rect at 8% on-gold laid over the gradient.
    if (d.pressed) {
        p->setBrush(AppColors::withOpacity(AppColors::onGold, 0.08));
        p->drawRoundedRect(box, kRadius, kRadius);
    }
    const QRectF inner = box.adjusted(kPadH, kPadV, -kPadH, -kPadV);
    // The tile is pinned to the right edge of the padded area and centred vertically.
    const QRectF tile(inner.right() - kTile, inner.center().y() - kTile / 2, kTile, kTile);
    p->setBrush(AppColors::withOpacity(AppColors::onGold, 0.12));
    p->drawRoundedRect(tile, kTileRadius, kTileRadius);
    ccDrawIcon(p,
               QRectF(tile.center().x() - kSendIcon / 2, tile.center().y() - kSendIcon / 2,
                      kSendIcon, kSendIcon),
               QString::fromLatin1(CCIcons::send), AppColors::onGold);
    const QString sum = summary(d.contacts, d.groups);
    const CCTextStyle head = AppType::buttonLg();
    const qreal textH =
        head.lineHeight + (sum.isEmpty() ? 0 : kSummaryGap + summaryStyle().lineHeight);
    // The text ends kTileGap before the tile and is clamped at 0, so a very narrow bar gets an
    // empty rect, never a negative width.
    const qreal textW = std::max<qreal>(0, tile.left() - kTileGap - inner.left());
    // Title and summary are centred together as one block.
    qreal y = inner.center().y() - textH / 2;
    ccDrawText(p, QRectF(inner.left(), y, textW, head.lineHeight), head, title());
    if (!sum.isEmpty()) {
        y += head.lineHeight + kSummaryGap;
        ccDrawText(p, QRectF(inner.left(), y, textW, summaryStyle().lineHeight), summaryStyle(),
                   sum);
    }
    p->restore();
    // The ring is drawn after restore, so it uses the caller's painter state, not this paint's pen
    // and brush.
    if (d.focusRing)
        ccDrawFocusRing(p, box, kRadius);
}

void CCComposeBar::paintEvent(QPaintEvent *) {
    QPainter p(this);
    // A copy, so the pressed and focus flags are read fresh on each paint and never stored in
    // _data.
    CCComposeBarData d = _data;
    d.pressed = isDown();
    d.focusRing = showFocusRing();
    paint(&p, boxRect(), d);
}
