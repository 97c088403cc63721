/*
 * Paints each inbox row by reading the conversation record straight from the store, using the list
 * model only to map the view row to a store row and to tell the row's kind. sizeHint and paint
 * both branch on that kind. A conversation row gets a rounded panel holding the avatar, a
 * name-and-time line, an optional handle line, and a last line whose chips are laid from the end
 * edge inward. The "more" row draws a spinner at the angle of the turn given to setSpinnerTurn.
 * Padding rows draw nothing and take the state's bottom padding as height. setSwipe marks one row
 * and an offset; paint draws the red delete strip under that row and shifts its content by the
 * offset.
 */
#include "pages/v2/inbox/inbox_row_delegate.h"
#include "model/conversation_display.h"

#include "pages/v2/inbox/inbox_state.h"
#include "provider/inbox_provider.h"
#include "theme/app_colors.h"
#include "theme/app_typography.h"
#include "utils/text_direction.h"
#include "widgets/cc_avatar.h"
#include "widgets/cc_image_cache.h"
#include "widgets/cc_paint.h"
#include "widgets/cc_panel.h"
#include "widgets/cc_pill.h"
#include "widgets/cc_spinner.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPainterPath>

namespace {

// Corner radius shared by the row panel and the delete strip drawn under it, so the strip lines up
// exactly with the panel.
constexpr qreal kPanelRadius = 16;
constexpr qreal kPadH = 12;
constexpr qreal kPadV = 10;
constexpr qreal kTextGap = 12;
constexpr qreal kMarkSize = 14;
constexpr qreal kMarkGap = 5;
constexpr qreal kTrailingGap = 6;
constexpr qreal kTitleLine = 20;
constexpr qreal kHandleLine = 15;
constexpr qreal kLastLine = 22;
constexpr qreal kLineGap = 4;
constexpr qreal kBadgeRadius = 8;
constexpr qreal kBadgePadH = 7;
constexpr qreal kBadgePadV = 2;
constexpr qreal kChipIcon = 11;
constexpr qreal kChipPadH = 7;
constexpr qreal kLastMark = 13;
constexpr qreal kStripIcon = 18;
constexpr qreal kSpinner = 18;

const QString kCamera = QStringLiteral("camera");
const QString kSparkles = QStringLiteral("sparkles");
const QString kTrash = QStringLiteral("trash-2");

// Both measuring and painting a badge use this style, so the measured box and the drawn text
// agree.
CCTextStyle badgeStyle(const QColor &c) {
    return AppType::overline().withSize(10).withColor(c);
}

// Width is the text width plus 7 on each side and height is the line height plus 2 above and
// below; for example, 26-wide text gives a 40-wide box.
QSizeF badgeSize(const QString &text) {
    const CCTextStyle s = badgeStyle(AppColors::gold);
    return {ccTextWidth(s, text) + 2 * kBadgePadH, s.lineHeight + 2 * kBadgePadV};
}

// The pending-draft chip: the sparkle mark alone in a gold pill as tall as the badges.
QSizeF suggestionChipSize() {
    // The height comes from a one-letter badge so the chip stands exactly as tall as the mode
    // badge beside it; the width is 11 + 2 × 7 = 25.
    return {kChipIcon + 2 * kChipPadH, badgeSize(QStringLiteral("A")).height()};
}

void paintSuggestionChip(QPainter *p, const QRectF &box) {
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setBrush(AppColors::withOpacity(AppColors::gold, 0.14));
    p->setPen(QPen(AppColors::withOpacity(AppColors::gold, 0.22), 1));
    // Insetting by half a pixel keeps the 1-pixel antialiased border inside the box instead of
    // straddling its edge.
    p->drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), kBadgeRadius, kBadgeRadius);
    p->restore();
    const QPointF c = box.center();
    ccDrawIcon(p, QRectF(c.x() - kChipIcon / 2, c.y() - kChipIcon / 2, kChipIcon, kChipIcon),
               kSparkles, AppColors::gold);
}

// The mode badge: fill at 14 %, border at 22 %, text in the mode's colour.
void paintBadge(QPainter *p, const QRectF &box, const QString &text, const QColor &c) {
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setBrush(AppColors::withOpacity(c, 0.14));
    p->setPen(QPen(AppColors::withOpacity(c, 0.22), 1));
    p->drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), kBadgeRadius, kBadgeRadius);
    p->restore();
    ccDrawText(p, box.adjusted(kBadgePadH, kBadgePadV, -kBadgePadH, -kBadgePadV), badgeStyle(c),
               text, Qt::AlignCenter);
}

} // namespace

// The state and the model are borrowed and not owned; paint and sizeHint fall back to doing
// nothing, or to a default height, while either is null.
InboxRowDelegate::InboxRowDelegate(InboxState *state, InboxListModel *model, QObject *parent)
    : QStyledItemDelegate(parent), _state(state), _model(model) {}

// For an item rect of 400×80 at the origin, the panel runs from x 12 to 388 and y 4 to 76, so
// neighbouring panels stand 8 pixels apart.
QRectF InboxRowDelegate::panelRect(const QRect &itemRect) {
    return QRectF(itemRect).adjusted(kSideInset, kGap / 2.0, -kSideInset, -kGap / 2.0);
}

void InboxRowDelegate::setSwipe(const QPersistentModelIndex &index, int offset) {
    _swipeIndex = index;
    // An invalid index forces the offset to 0, so clearing the swipe can never leave a row drawn
    // shifted.
    _swipeOffset = index.isValid() ? offset : 0;
}

QSize InboxRowDelegate::sizeHint(const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const {
    // Called for every row on each layout, so it reads the record in place, never copies it.
    const int width = option.rect.width() > 0 ? option.rect.width() : 340;
    // The 340 width is only a fallback for a layout pass that has no width yet; the height is what
    // matters here.
    const InboxProvider *store = _state ? _state->store() : nullptr;
    if (!_model || !store)
        return {width, kConversationHeight};
    // A negative source row means the row is the "more" spinner or the trailing padding row, not a
    // conversation.
    const int src = _model->sourceRow(index.row());
    if (src < 0) {
        return {width, _model->kindOf(index.row()) == InboxListModel::Kind::More
                           ? kMoreHeight
                           : _state->bottomPadding()};
    }
    const auto &all = store->conversations();
    // The bounds check guards against a source row that is stale for the current store list; rows
    // showing the handle line are 96 tall instead of 80.
    if (src < all.size() && conversation::showsSecondLine(all.at(src)))
        return {width, kInstagramHeight};
    return {width, kConversationHeight};
}

void InboxRowDelegate::paint(QPainter *p, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const {
    if (!_model || !_state || !_state->store())
        return;
    switch (_model->kindOf(index.row())) {
    case InboxListModel::Kind::More:
        paintMore(p, option.rect);
        return;
    case InboxListModel::Kind::Padding:
        return;
    case InboxListModel::Kind::Conversation:
        break;
    }
    const int src = _model->sourceRow(index.row());
    const auto &all = _state->store()->conversations();
    // The source row can fall outside the store's list while the model catches up, so such a row
    // paints nothing.
    if (src < 0 || src >= all.size())
        return;

    p->save();
    const QRectF panel = panelRect(option.rect);
    const bool swiping = _swipeIndex.isValid() && _swipeIndex == index && _swipeOffset != 0;
    // Only the single swiped row, and only when its offset is non-zero, gets the strip; every
    // other row paints unshifted.
    if (swiping) {
        paintDeleteStrip(p, panel, option.direction);
        // The strip is drawn at the panel's resting place and then the painter is shifted, so the
        // sliding content uncovers it; the restore at the end undoes the shift.
        p->translate(_swipeOffset, 0);
    }
    paintConversation(p, option, all.at(src));
    p->restore();
}

void InboxRowDelegate::paintDeleteStrip(QPainter *p, const QRectF &panel,
                                        Qt::LayoutDirection dir) const {
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(Qt::NoPen);
    p->setBrush(AppColors::red);
    p->drawRoundedRect(panel, kPanelRadius, kPanelRadius);
    // The mark and the word sit at the end edge, where the row slid away from.
    const QString label = QString::fromLatin1(InboxState::kDeleteLabel);
    const CCTextStyle style = AppType::titleMd().withColor(AppColors::white);
    const qreal textW = ccTextWidth(style, label);
    const qreal blockW = kStripIcon + kMarkGap + textW;
    // In a left-to-right row with its right edge at 388, an 18 icon, a 5 gap and 50-wide text give
    // a 73-wide block placed at x = 388 − 20 − 73 = 295.
    const qreal x = dir == Qt::RightToLeft ? panel.left() + 20 : panel.right() - 20 - blockW;
    const qreal cy = panel.center().y();
    ccDrawIcon(p, QRectF(x, cy - kStripIcon / 2, kStripIcon, kStripIcon), kTrash, AppColors::white);
    ccDrawText(
        p,
        QRectF(x + kStripIcon + kMarkGap, cy - style.lineHeight / 2, textW + 1, style.lineHeight),
        style, label);
    p->restore();
}

void InboxRowDelegate::paintMore(QPainter *p, const QRect &r) const {
    const QRectF box(r.center().x() - kSpinner / 2, r.center().y() - kSpinner / 2, kSpinner,
                     kSpinner);
    // Without a spinner turn the spinner is painted at angle 0 and stays still.
    ccPaintSpinner(p, box, _spinnerTurn ? _spinnerTurn->angle() : 0);
}

void InboxRowDelegate::paintConversation(QPainter *p, const QStyleOptionViewItem &option,
                                         const Conversation &c) const {
    const QRectF panel = panelRect(option.rect);
    const bool selected = _state->isSelected(c);
    const bool hovered = option.state & QStyle::State_MouseOver;
    const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    // The focus ring needs both the item's focus flag and actual keyboard focus on the view, so a
    // list that has lost focus shows no ring.
    const bool focused = (option.state & QStyle::State_HasFocus) && view && view->hasFocus();

    CCPanelStyle panelStyle;
    panelStyle.radius = kPanelRadius;
    // Hover only lightens the fill, while selection also turns the border gold.
    panelStyle.fill = selected || hovered ? AppColors::surface : AppColors::field;
    panelStyle.border = selected ? AppColors::gold : AppColors::line;
    panelStyle.clip = false;
    CCPanel::paint(p, panel, panelStyle, false, focused);

    const QRectF content = panel.adjusted(kPadH, kPadV, -kPadH, -kPadV);

    // Avatar.
    CCAvatarData avatar;
    avatar.name = c.displayName();
    avatar.color = conversation::avatarColor(conversation::avatarSeed(c));
    avatar.size = kAvatarSize;
    const QString address = _state->avatarAddress(c);
    // An empty address leaves the avatar with no picture; otherwise the image is looked up in the
    // shared cache under the normalized address.
    if (!address.isEmpty())
        avatar.picture = CCImageCache::instance().image(CCImageCache::normalize(address));
    CCAvatar::paint(p, QPointF(content.left(), content.center().y() - kAvatarSize / 2.0), avatar);

    // Text block.
    const qreal x = content.left() + kAvatarSize + kTextGap;
    const qreal right = content.right();
    const QString name = c.displayName();
    const bool showHandle = conversation::showsSecondLine(c);
    const QString secondary = showHandle ? c.secondaryLine() : QString();
    // The block is 20 + 4 + 22 = 46 tall, or 63 with the handle line, and is centred in the
    // content. An 80 row leaves 52 of content and a 96 row leaves 68, so both fit.
    const qreal blockH = kTitleLine + (showHandle ? kHandleLine + 2 : 0) + kLineGap + kLastLine;
    qreal y = content.center().y() - blockH / 2;

    // First line: Instagram mark, name, time.
    const CCTextStyle timeStyle = AppType::caption();
    const QString time = conversation::relativeTime(c.lastMessageAt);
    // An empty time takes no space, so the name box runs to the right edge; otherwise the name
    // yields the time's width plus an 8-pixel gap.
    const qreal timeW = time.isEmpty() ? 0 : ccTextWidth(timeStyle, time) + 1;
    QRectF nameBox(x, y, std::max<qreal>(0, right - (timeW > 0 ? timeW + 8 : 0) - x), kTitleLine);
    const Qt::LayoutDirection nameDir = ccDirOf(name);
    // The camera mark leads the name on its reading side, beside it whichever way it runs.
    if (c.isInstagram() && nameBox.width() > kMarkSize + kMarkGap)
        ccDrawIcon(p, ccTakeLeadingMark(nameBox, kMarkSize, kMarkGap, nameDir), kCamera,
                   AppColors::red);
    ccDrawText(p, nameBox, AppType::titleMd(), name, Qt::AlignLeft | Qt::AlignVCenter, nameDir);
    if (timeW > 0)
        ccDrawText(p, QRectF(right - timeW, y, timeW, kTitleLine), timeStyle, time,
                   Qt::AlignRight | Qt::AlignVCenter);
    y += kTitleLine;

    if (showHandle) {
        y += 2;
        ccDrawText(p, QRectF(x, y, right - x, kHandleLine), AppType::caption(), secondary);
        y += kHandleLine;
    }
    y += kLineGap;

    // Last line: trailing chips from the end edge inward, then the text in what is left.
    qreal trailing = right;
    const qreal midY = y + kLastLine / 2;
    if (c.unreadCount > 0) {
        CCPillData pill;
        pill.text = QString::number(c.unreadCount);
        pill.color = AppColors::onGold;
        pill.background = AppColors::gold;
        const QSizeF s = CCPill::sizeFor(pill);
        trailing -= s.width();
        CCPill::paint(p, QPointF(trailing, midY - s.height() / 2), pill);
        trailing -= kTrailingGap;
    }
    // The badge depends on the conversation's mode and the store's AI settings; an empty badge
    // text means no badge is drawn.
    const auto badge = conversation::modeBadge(c.mode, _state->store()->ai());
    if (!badge.text.isEmpty()) {
        const QSizeF s = badgeSize(badge.text);
        trailing -= s.width();
        paintBadge(p, QRectF(QPointF(trailing, midY - s.height() / 2), s), badge.text, badge.color);
        trailing -= kTrailingGap;
    }
    if (c.pendingSuggestion) {
        const QSizeF s = suggestionChipSize();
        trailing -= s.width();
        paintSuggestionChip(p, QRectF(QPointF(trailing, midY - s.height() / 2), s));
        trailing -= kTrailingGap;
    }

    // The text, laid out in its own direction; the "✨ " mark leads it on its reading side.
    // The mark is drawn as the sparkle icon: the bundled faces have no emoji glyph.
    QRectF lastBox(x, y, std::max<qreal>(0, trailing - x), kLastLine);
    const Qt::LayoutDirection dir = ccDirOf(c.lastMessage);
    if (conversation::showsAutoSentMark(c) && lastBox.width() > kLastMark + kMarkGap)
        ccDrawIcon(p, ccTakeLeadingMark(lastBox, kLastMark, kMarkGap, dir), kSparkles,
                   AppColors::gold);
    const CCTextStyle lastStyle =
        AppType::body().withColor(c.unreadCount >= 1 ? AppColors::ink : AppColors::muted);
    ccDrawText(p, lastBox, lastStyle, conversation::lastMessageOrDash(c),
               Qt::AlignLeft | Qt::AlignVCenter, dir);
}
