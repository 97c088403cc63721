/*
 * Draws a checkbox, a selectable list row that ends in one, and a "select all" row with a count.
 * Each has a static paint function working from a box and a plain data struct, so the drawing can
 * be done without a widget. Each paintEvent fills that struct from live state (animation progress,
 * pressed, focus) and calls that function. The tile's layout function serves both painting and
 * placing the tile's child widgets, so the widgets land in the slots drawn for them. The checked
 * or selected state is kept in the button's checked flag and also tweened from 0 to 1 through
 * CCAnimatedValue for drawing.
 */
#include "widgets/cc_check.h"

#include "theme/app_typography.h"
#include "theme/motion.h"
#include "utils/text_direction.h"
#include "widgets/cc_paint.h"

#include <QPainter>
#include <cmath>

namespace {

// The tick is drawn on a 14-unit grid scaled to the box; the last two constants space the
// select-all row.
constexpr int kCheckAnimMs = 180;
constexpr qreal kTickStroke = 2.4;
constexpr qreal kTickGrid = 14;
constexpr qreal kCheckGlowBlur = 14;
constexpr qreal kSelectPadH = 12;
constexpr qreal kSelectGap = 12;

CCTextStyle subtitleStyle(bool isNumber) {
    // A numeric subtitle uses the mono style.
    return isNumber ? AppType::mono() : AppType::caption();
}

} // namespace

// ---- CCCheck -------------------------------------------------------------------------------

CCCheck::CCCheck(bool checked, const QColor &color, QWidget *parent)
    : CCTapButton(parent), _color(color),
      _progress(new CCAnimatedValue(this, kCheckAnimMs, QEasingCurve::OutBack, checked ? 1 : 0)) {
    // The progress already starts at the final state, so a new check does not animate.
    setCheckable(true);
    setChecked(checked);
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The check is not a focus stop of its own.
    setFocusPolicy(Qt::NoFocus);
}

void CCCheck::setCheckedFlag(bool checked) {
    setChecked(checked);
    // OutBack easing overshoots past 1 for a moment, which paint uses to make the tick swell
    // before it settles.
    _progress->animateTo(checked ? 1 : 0);
}

void CCCheck::setColor(const QColor &color) {
    _color = color;
    update();
}

QSize CCCheck::sizeHint() const {
    // Room for the checked glow (blur 14, no offset) on every side of the kSize box.
    const QMarginsF m = ccShadowMargins({_color, kCheckGlowBlur, 0, {}});
    return {int(std::ceil(kSize + m.left() + m.right())),
            int(std::ceil(kSize + m.top() + m.bottom()))};
}

QList<QPointF> CCCheck::tickPoints(const QRectF &box) {
    // For a 28 px box, s = 2, and the tick runs from (6, 14.4) through (11.6, 20) to (22, 8)
    // relative to the box.
    const qreal s = box.width() / kTickGrid;
    const QPointF o = box.topLeft();
    return {o + QPointF(3, 7.2) * s, o + QPointF(5.8, 10) * s, o + QPointF(11, 4) * s};
}

void CCCheck::paint(QPainter *p, const QRectF &box, qreal progress, const QColor &color) {
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // A crossfade: the empty outline fades out by 1 − fill while the filled box fades in by fill,
    // both scaled by the painter's existing opacity. At 0.5 each is half visible.
    const qreal fill = std::clamp<qreal>(progress, 0, 1);
    const qreal base = p->opacity();
    if (fill < 1) {
        p->setOpacity(base * (1 - fill));
        p->setBrush(Qt::NoBrush);
        p->setPen(QPen(AppColors::faint, 2));
        // Inset by 1 px with a smaller radius, so the 2 px pen stays inside the box.
        p->drawRoundedRect(box.adjusted(1, 1, -1, -1), kRadius - 1, kRadius - 1);
        p->setOpacity(base);
    }
    if (fill > 0) {
        p->setOpacity(base * fill);
        ccDrawShadow(p, box, kRadius, {AppColors::withOpacity(color, 0.53), kCheckGlowBlur, 0, {}});
        QLinearGradient g(box.topLeft(), box.bottomRight());
        g.setColorAt(0, color);
        g.setColorAt(1, AppColors::withOpacity(color, 0.8));
        p->setPen(Qt::NoPen);
        p->setBrush(g);
        p->drawRoundedRect(box, kRadius, kRadius);
        // The tick grows with the (overshooting) progress about the box centre.
        p->translate(box.center());
        // The scale uses the raw, unclamped progress so the overshoot shows. Negative values are
        // floored at 0. The transform is undone by restore().
        p->scale(std::max<qreal>(0, progress), std::max<qreal>(0, progress));
        p->translate(-box.center());
        QPen pen(AppColors::canvas, kTickStroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p->setPen(pen);
        p->setBrush(Qt::NoBrush);
        const auto pts = tickPoints(box);
        p->drawPolyline(pts.constData(), int(pts.size()));
        p->setOpacity(base);
    }
    p->restore();
}

void CCCheck::paintEvent(QPaintEvent *) {
    QPainter p(this);
    const QRectF box((width() - kSize) / 2, (height() - kSize) / 2, kSize, kSize);
    paint(&p, box, _progress->value(), _color);
    if (showFocusRing())
        ccDrawFocusRing(&p, box, kRadius);
}

// ---- CCCheckableListTile -------------------------------------------------------------------

CCCheckableListTile::CCCheckableListTile(QWidget *leading, const QString &title,
                                         const QString &subtitle, bool subtitleIsNumber,
                                         QWidget *titleTrailing, bool selected,
                                         const QColor &accent, std::function<void()> onTap,
                                         int position, QWidget *parent)
    : CCTapButton(parent), _leading(leading), _trailing(titleTrailing),
      _selection(new CCAnimatedValue(this, kAnimMs, QEasingCurve::OutCubic, selected ? 1 : 0)) {
    _data.title = title;
    _data.subtitle = subtitle;
    _data.subtitleIsNumber = subtitleIsNumber;
    _data.selected = selected;
    _data.accent = accent;
    // The leading and trailing widgets become children that draw themselves but let clicks through
    // to the tile. The leading slot takes the larger side of the widget's size hint, replaced by
    // an avatar's own size, or by 44 for a group avatar.
    if (_leading) {
        _leading->setParent(this);
        _leading->setAttribute(Qt::WA_TransparentForMouseEvents);
        _data.leadingSize = std::max(_leading->sizeHint().width(), _leading->sizeHint().height());
        if (auto *avatar = qobject_cast<CCAvatar *>(_leading))
            _data.leadingSize = avatar->data().size;
        if (qobject_cast<CCGroupAvatar *>(_leading))
            _data.leadingSize = 44;
    }
    if (_trailing) {
        _trailing->setParent(this);
        _trailing->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    setOnTap(std::move(onTap));
    setCheckable(true);
    setChecked(selected);
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    updateAccessible();
    ccEntrance(this, position);
}

CCCheckableListTile *CCCheckableListTile::contact(const QColor &avatarColor, int position,
                                                  const QString &name, std::function<void()> onTap,
                                                  const QString &phone, bool selected,
                                                  QWidget *titleTrailing, QWidget *parent) {
    // A contact row has a 44 px avatar, a gold accent and its phone number as a numeric subtitle.
    auto *avatar = new CCAvatar(name, avatarColor, 44);
    return new CCCheckableListTile(avatar, name, phone, true, titleTrailing, selected,
                                   AppColors::gold, std::move(onTap), position, parent);
}

CCCheckableListTile *CCCheckableListTile::group(int position, const QString &name,
                                                std::function<void()> onTap, bool selected,
                                                QWidget *parent) {
    // A group row has a group avatar, a green accent and no subtitle.
    return new CCCheckableListTile(new CCGroupAvatar(44), name, QString(), false, nullptr, selected,
                                   AppColors::green, std::move(onTap), position, parent);
}

CCTileData CCCheckableListTile::contactData(const QColor &avatarColor, const QString &name,
                                            const QString &phone, bool selected) {
    // Builds the same look as contact() as plain data, for painting without widgets.
    CCTileData d;
    d.leading = CCTileData::Leading::Avatar;
    d.avatar.name = name;
    d.avatar.color = avatarColor;
    d.avatar.size = 44;
    d.leadingSize = 44;
    d.title = name;
    d.subtitle = phone;
    d.subtitleIsNumber = true;
    d.selected = selected;
    d.accent = AppColors::gold;
    return d;
}

CCTileData CCCheckableListTile::groupData(const QString &name, bool selected) {
    CCTileData d;
    d.leading = CCTileData::Leading::GroupAvatar;
    d.leadingSize = 44;
    d.title = name;
    d.selected = selected;
    d.accent = AppColors::green;
    return d;
}

void CCCheckableListTile::setSelectedFlag(bool selected) {
    // A repeated value returns early, so the selection animation is not restarted.
    if (_data.selected == selected)
        return;
    _data.selected = selected;
    setChecked(selected);
    _selection->animateTo(selected ? 1 : 0);
    updateAccessible();
}

void CCCheckableListTile::updateAccessible() {
    setText(_data.title);
    // For example "Ann, 555 0100", or just the title when there is no subtitle.
    setAccessibleName(_data.subtitle.isEmpty()
                          ? _data.title
                          : _data.title + QStringLiteral(", ") + _data.subtitle);
}

qreal CCCheckableListTile::rowHeight(const CCTileData &d) {
    qreal block = AppType::titleMd().lineHeight;
    if (!d.subtitle.isEmpty())
        block += kSubtitleGap + subtitleStyle(d.subtitleIsNumber).lineHeight;
    const qreal leading = d.leading == CCTileData::Leading::None ? 0 : d.leadingSize;
    // The tallest of the leading slot, the text block and the check, plus vertical padding and the
    // gap left below each row.
    return kPadV * 2 + std::max({leading, block, CCCheck::kSize}) + kSpaceAfter;
}

QSize CCCheckableListTile::sizeHint() const {
    CCTileData d = _data;
    if (_leading)
        d.leading = CCTileData::Leading::Avatar;
    return {320, int(std::ceil(rowHeight(d)))};
}

CCTileLayout CCCheckableListTile::layout(const QRectF &row, const CCTileData &d,
                                         qreal trailingWidth) {
    CCTileLayout l;
    // The bottom kSpaceAfter of the row is left empty, as a gap to the next row.
    l.box = row.adjusted(0, 0, 0, -kSpaceAfter);
    const QRectF inner = l.box.adjusted(kPadH, kPadV, -kPadH, -kPadV);
    qreal left = inner.left();
    if (d.leading != CCTileData::Leading::None) {
        l.leading =
            QRectF(left, inner.center().y() - d.leadingSize / 2, d.leadingSize, d.leadingSize);
        left = l.leading.right() + kGap;
    }
    // The check sits at the right edge whatever the text direction.
    l.check = QRectF(inner.right() - CCCheck::kSize, inner.center().y() - CCCheck::kSize / 2,
                     CCCheck::kSize, CCCheck::kSize);
    const qreal right = l.check.left() - kGap;
    const qreal areaW = std::max<qreal>(0, right - left);
    l.textDirection = ccDirOf(d.title);
    const bool rtl = l.textDirection == Qt::RightToLeft;

    const CCTextStyle title = AppType::titleMd();
    const bool hasSubtitle = !d.subtitle.isEmpty();
    const CCTextStyle sub = subtitleStyle(d.subtitleIsNumber);
    const qreal block = title.lineHeight + (hasSubtitle ? kSubtitleGap + sub.lineHeight : 0);
    const qreal top = inner.center().y() - block / 2;

    if (trailingWidth < 0)
        trailingWidth = d.titleTrailing ? CCPill::sizeFor(*d.titleTrailing).width() : 0;
    const qreal trailingSpace = trailingWidth > 0 ? trailingWidth + kTrailingGap : 0;
    const qreal titleW =
        std::min(ccTextWidth(title, d.title) + 1, std::max<qreal>(0, areaW - trailingSpace));
    if (rtl) {
        // In right-to-left text the title hugs the right of the area and the trailing item sits to
        // its left; otherwise the trailing item follows the title.
        l.title = QRectF(right - titleW, top, titleW, title.lineHeight);
        if (trailingWidth > 0)
            l.trailing = QRectF(l.title.left() - kTrailingGap - trailingWidth, top, trailingWidth,
                                title.lineHeight);
    } else {
        l.title = QRectF(left, top, titleW, title.lineHeight);
        if (trailingWidth > 0)
            l.trailing =
                QRectF(l.title.right() + kTrailingGap, top, trailingWidth, title.lineHeight);
    }
    if (hasSubtitle)
        l.subtitle = QRectF(left, top + title.lineHeight + kSubtitleGap, areaW, sub.lineHeight);
    return l;
}

void CCCheckableListTile::paint(QPainter *p, const QRectF &row, const CCTileData &d,
                                bool paintLeading, qreal trailingWidth) {
    const CCTileLayout l = layout(row, d, trailingWidth);
    // A negative selection means there is no animation value, so the selected flag decides. The
    // raw t goes to the check to keep its overshoot, while colours use the clamped tc.
    const qreal t = d.selection < 0 ? (d.selected ? 1 : 0) : d.selection;
    const qreal tc = std::clamp<qreal>(t, 0, 1);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // The glow is skipped when the selection is almost none, and faded by tc otherwise.
    if (tc > 0.01) {
        CCShadow glow = AppColors::selectionGlow(d.accent);
        glow.color.setAlphaF(glow.color.alphaF() * tc);
        ccDrawShadow(p, l.box, kRadius, glow);
    }
    p->setBrush(ccMix(AppColors::field, AppColors::withOpacity(d.accent, 0.14), tc));
    p->setPen(QPen(ccMix(AppColors::line, AppColors::withOpacity(d.accent, 0.53), tc), 1));
    p->drawRoundedRect(l.box.adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    // The pressed wash is laid over the fill and the border.
    if (d.pressed) {
        p->setPen(Qt::NoPen);
        p->setBrush(AppColors::goldWash);
        p->drawRoundedRect(l.box, kRadius, kRadius);
    }
    if (paintLeading) {
        if (d.leading == CCTileData::Leading::Avatar) {
            CCAvatarData a = d.avatar;
            a.size = d.leadingSize;
            CCAvatar::paint(p, l.leading.topLeft(), a);
        } else if (d.leading == CCTileData::Leading::GroupAvatar) {
            CCGroupAvatar::paint(p, l.leading.topLeft(), d.leadingSize);
        }
    }
    const bool rtl = l.textDirection == Qt::RightToLeft;
    ccDrawText(p, l.title, AppType::titleMd(), d.title, Qt::AlignLeft | Qt::AlignVCenter,
               l.textDirection);
    // The pill is drawn only if the layout left room for it.
    if (d.titleTrailing && !l.trailing.isEmpty()) {
        const QSizeF ps = CCPill::sizeFor(*d.titleTrailing);
        CCPill::paint(p, QPointF(l.trailing.left(), l.trailing.center().y() - ps.height() / 2),
                      *d.titleTrailing);
    }
    if (!l.subtitle.isEmpty()) {
        // A number reads left to right even in a right-to-left row.
        const Qt::LayoutDirection subDir =
            d.subtitleIsNumber ? Qt::LeftToRight : ccDirOf(d.subtitle);
        // AlignAbsolute makes Left and Right mean screen sides, so the subtitle follows the
        // title's side in a right-to-left row.
        const Qt::Alignment align = rtl ? (Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter)
                                        : (Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter);
        ccDrawText(p, l.subtitle, subtitleStyle(d.subtitleIsNumber), d.subtitle, align, subDir);
    }
    CCCheck::paint(p, l.check, t, d.accent);
    p->restore();
    if (d.focusRing)
        ccDrawFocusRing(p, l.box, kRadius);
}

void CCCheckableListTile::layoutChildren() {
    CCTileData d = _data;
    if (_leading)
        d.leading = CCTileData::Leading::Avatar;
    // Uses the same widths and layout as paintEvent, so the children sit in the painted slots.
    const qreal tw = _trailing ? _trailing->sizeHint().width() : 0;
    const CCTileLayout l = layout(rect(), d, tw);
    if (_leading) {
        const QSize hint = _leading->sizeHint();
        // The leading widget is centred in its slot at its own hint size.
        _leading->setGeometry(QRectF(l.leading.center().x() - hint.width() / 2.0,
                                     l.leading.center().y() - hint.height() / 2.0, hint.width(),
                                     hint.height())
                                  .toAlignedRect());
    }
    if (_trailing) {
        const QSize hint = _trailing->sizeHint();
        // The trailing widget starts at the slot's left edge and is centred vertically.
        _trailing->setGeometry(QRectF(l.trailing.left(),
                                      l.trailing.center().y() - hint.height() / 2.0, hint.width(),
                                      hint.height())
                                   .toAlignedRect());
    }
}

void CCCheckableListTile::resizeEvent(QResizeEvent *) {
    // Children are placed only here, so a changed size hint takes effect on the next resize.
    layoutChildren();
}

void CCCheckableListTile::paintEvent(QPaintEvent *) {
    QPainter p(this);
    CCTileData d = _data;
    if (_leading)
        d.leading = CCTileData::Leading::Avatar;
    d.selection = _selection->value();
    d.pressed = isDown();
    d.focusRing = showFocusRing();
    // paintLeading is false because the leading child widget draws itself.
    paint(&p, rect(), d, false, _trailing ? _trailing->sizeHint().width() : 0);
}

// ---- CCSelectAllRow ------------------------------------------------------------------------

CCSelectAllRow::CCSelectAllRow(int selected, int total, const QColor &color,
                               std::function<void()> onTap, const QString &label, QWidget *parent)
    : CCTapButton(parent) {
    _data.selected = selected;
    _data.total = total;
    _data.color = color;
    _data.label = label;
    setOnTap(std::move(onTap));
    setCheckable(true);
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    refresh();
}

void CCSelectAllRow::setCounts(int selected, int total) {
    _data.selected = selected;
    _data.total = total;
    refresh();
}

void CCSelectAllRow::refresh() {
    // The checked flag is derived from the counts through checkedFor, not set by taps directly.
    setChecked(checkedFor(_data.selected, _data.total));
    setText(_data.label);
    setAccessibleName(_data.label);
    setAccessibleDescription(countText(_data.selected, _data.total));
    update();
}

QString CCSelectAllRow::countText(int selected, int total) {
    // For example "3 of 10".
    return QString::number(selected) + QStringLiteral(" of ") + QString::number(total);
}

QSize CCSelectAllRow::sizeHint() const {
    return {320, int(kHeight)};
}

void CCSelectAllRow::paint(QPainter *p, const QRectF &r, const CCSelectAllData &d) {
    // The check is at the left and the count is right-aligned at the right. The label fills the
    // gap between them, its width floored at 0 when space runs out.
    const QRectF check(r.left() + kSelectPadH, r.center().y() - CCCheck::kSize / 2, CCCheck::kSize,
                       CCCheck::kSize);
    // The check is drawn fully on or off; this row does not animate it.
    CCCheck::paint(p, check, checkedFor(d.selected, d.total) ? 1 : 0, d.color);
    const CCTextStyle count = AppType::caption();
    const QString counts = countText(d.selected, d.total);
    const qreal countW = ccTextWidth(count, counts) + 1;
    const QRectF countRect(r.right() - kSelectPadH - countW, r.top(), countW, r.height());
    ccDrawText(p, countRect, count, counts, Qt::AlignRight | Qt::AlignVCenter);
    const CCTextStyle label = AppType::body().withWeight(600).withColor(AppColors::inkSoft);
    const qreal left = check.right() + kSelectGap;
    ccDrawText(
        p,
        QRectF(left, r.top(), std::max<qreal>(0, countRect.left() - kSelectGap - left), r.height()),
        label, d.label, Qt::AlignLeft | Qt::AlignVCenter, ccDirOf(d.label));
    if (d.focusRing)
        ccDrawFocusRing(p, r.adjusted(2, 2, -2, -2), 12);
}

void CCSelectAllRow::paintEvent(QPaintEvent *) {
    QPainter p(this);
    CCSelectAllData d = _data;
    d.focusRing = showFocusRing();
    paint(&p, rect(), d);
}
