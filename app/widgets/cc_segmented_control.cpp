/*
 * Draws a row of equal-width segments and picks one, keeping one invisible SegmentButton per
 * segment for taps, Tab order, focus and accessibility while the control paints every segment
 * itself. A tap runs through setSelectedIndex, which checks the matching button and animates the
 * thumb index, then calls the callback and emits changed. paintEvent reads the animated index to
 * place the gold thumb and blends each segment's colours by its distance from that index. rebuild
 * keeps the buttons in step with _segments, and layoutButtons lays each one over its segment rect
 * on every resize.
 */
#include "widgets/cc_segmented_control.h"

#include "theme/app_colors.h"
#include "theme/app_typography.h"
#include "utils/text_direction.h"
#include "widgets/cc_accessible.h"
#include "widgets/cc_paint.h"

#include <QPainter>
#include <cmath>

namespace {

// Duration in milliseconds of the thumb's glide from one segment to another.
constexpr int kAnimMs = 200;
constexpr qreal kIcon = 14;
constexpr qreal kIconGap = 6;
constexpr qreal kCountGap = 6;
constexpr qreal kCountPadH = 6;
constexpr qreal kCountPadV = 1;
constexpr qreal kCountRadius = 7;
// Horizontal room left clear on each side of a segment's content, used by both sizeHint and
// paintSegment so the two agree.
constexpr qreal kSegmentPadH = 8;

CCTextStyle labelStyle() {
    return AppType::body().withWeight(700);
}

CCTextStyle countStyle() {
    return AppType::_serif(12, 10);
}

// The segment itself draws nothing: the control paints all segments so the thumb sits below.
class SegmentButton final : public CCTapButton {
public:
    using CCTapButton::CCTapButton;
    // Lets the control ask whether this button wants a focus ring, because the button paints
    // nothing and the control draws the ring.
    bool ring() const { return showFocusRing(); }

protected:
    void paintEvent(QPaintEvent *) override {}
    // The ring is drawn by the parent, so a gain or loss of focus must repaint the parent, not
    // just this button.
    void focusInEvent(QFocusEvent *e) override {
        CCTapButton::focusInEvent(e);
        parentWidget()->update();
    }
    void focusOutEvent(QFocusEvent *e) override {
        CCTapButton::focusOutEvent(e);
        parentWidget()->update();
    }
};

} // namespace

// _selected is set before rebuild so the button for selectedIndex comes out checked on the first
// pass.
CCSegmentedControl::CCSegmentedControl(const QList<CCSegment> &segments, int selectedIndex,
                                       std::function<void(int)> onChanged, QWidget *parent)
    : QWidget(parent), _onChanged(std::move(onChanged)),
      _thumb(new CCAnimatedValue(this, kAnimMs, QEasingCurve::OutCubic, selectedIndex)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _selected = selectedIndex;
    _segments = segments;
    rebuild();
}

// _selected is kept as it is; if the new list is shorter, it falls outside and paintEvent then
// draws no thumb and no selected colours.
void CCSegmentedControl::setSegments(const QList<CCSegment> &segments) {
    _segments = segments;
    rebuild();
}

void CCSegmentedControl::rebuild() {
    // Buttons are updated in place: one made anew would leave the Tab order (it joins the end
    // of the window's chain) and drop the keyboard focus it held.
    while (_buttons.size() > _segments.size())
        delete _buttons.takeLast();
    // A button is made only when i reaches the end of the existing list, so earlier buttons are
    // reused and only the new tail is created.
    for (int i = 0; i < _segments.size(); ++i) {
        if (i == _buttons.size()) {
            auto *b = new SegmentButton(this);
            ccSetAccessibleRole(b, QAccessible::PageTab);
            b->setCheckable(true);
            b->setAutoExclusive(false);
            // Each button's index is fixed at creation, which stays right because buttons are only
            // ever added or removed at the end. The selection is applied first, so the callback
            // and the changed signal both see selectedIndex() already equal to i.
            connect(b, &CCTapButton::tapped, this, [this, i] {
                setSelectedIndex(i);
                if (_onChanged)
                    _onChanged(i);
                Q_EMIT changed(i);
            });
            // Chains the new button right after the previous one, keeping Tab order the same as
            // segment order.
            if (i > 0)
                setTabOrder(_buttons.at(i - 1), b);
            b->show();
            _buttons << b;
        }
        CCTapButton *b = _buttons.at(i);
        const CCSegment &s = _segments.at(i);
        QString name = s.label;
        // The count joins the name read aloud, for example label "Inbox" with count 3 gives
        // "Inbox, 3".
        if (s.count)
            name += QStringLiteral(", %1").arg(*s.count);
        b->setAccessibleName(name);
        b->setText(name);
        b->setChecked(i == _selected);
    }
    layoutButtons();
    update();
}

// The index is not range checked: one outside the list leaves every button unchecked and hides the
// thumb. Neither the callback nor the changed signal fires here, so a programmatic change stays
// silent.
void CCSegmentedControl::setSelectedIndex(int index) {
    _selected = index;
    for (int i = 0; i < _buttons.size(); ++i)
        _buttons.at(i)->setChecked(i == index);
    _thumb->animateTo(index);
    update();
}

void CCSegmentedControl::setOnChanged(std::function<void(int)> onChanged) {
    _onChanged = std::move(onChanged);
}

QRectF CCSegmentedControl::box() const {
    return QRectF(rect());
}

// Segments split the padded inner box evenly; for a box 300 wide with padding 4, the inner width
// is 292, four segments are 73 wide each, and index 2 starts at x 4 + 146 = 150. A count of zero
// or less gives an empty rect.
QRectF CCSegmentedControl::segmentRect(const QRectF &box, int count, int index) {
    if (count <= 0)
        return {};
    const QRectF inner = box.adjusted(kPadding, kPadding, -kPadding, -kPadding);
    const qreal w = inner.width() / count;
    return QRectF(inner.left() + index * w, inner.top(), w, inner.height());
}

void CCSegmentedControl::layoutButtons() {
    for (int i = 0; i < _buttons.size(); ++i)
        _buttons.at(i)->setGeometry(segmentRect(box(), int(_buttons.size()), i).toAlignedRect());
}

void CCSegmentedControl::resizeEvent(QResizeEvent *) {
    layoutButtons();
}

// All segments are equally wide, so the hint gives every segment the widest one's width: widest
// 100 with 3 segments gives 300 + 8 = 308 wide and 36 + 8 = 44 high. An empty list counts as one
// segment of width 0.
QSize CCSegmentedControl::sizeHint() const {
    qreal widest = 0;
    for (const CCSegment &s : _segments) {
        qreal w = ccTextWidth(labelStyle(), s.label) + 2 * kSegmentPadH;
        if (!s.icon.isEmpty())
            w += kIcon + kIconGap;
        if (s.count)
            w += kCountGap + 2 * kCountPadH + ccTextWidth(countStyle(), QString::number(*s.count));
        widest = std::max(widest, w);
    }
    return {int(std::ceil(widest * std::max<qsizetype>(1, _segments.size()) + 2 * kPadding)),
            int(kSegmentHeight + 2 * kPadding)};
}

// Allows 40 px per segment plus padding, whatever the labels need.
QSize CCSegmentedControl::minimumSizeHint() const {
    return {int(2 * kPadding + 40 * std::max<qsizetype>(1, _segments.size())),
            int(kSegmentHeight + 2 * kPadding)};
}

// Lays out icon, label and count badge as one centred group. The label gets whatever width remains
// after the icon and badge; for a segment 120 wide, avail is 104, and with an icon (20) and a
// badge 20 wide plus its gap (26), the label gets at most 58.
void CCSegmentedControl::paintSegment(QPainter *p, const QRectF &r, const CCSegment &s,
                                      qreal selected) {
    // At selected 0 the content is muted, at 1 it takes the on-gold colour, and values between
    // blend the two as the thumb passes.
    const QColor fg = ccMix(AppColors::muted, AppColors::onGold, selected);
    const CCTextStyle label = labelStyle().withColor(fg);
    const CCTextStyle count = countStyle().withColor(fg);
    const QString countText = s.count ? QString::number(*s.count) : QString();
    const qreal countW = s.count ? ccTextWidth(count, countText) + 2 * kCountPadH : 0;
    const qreal iconW = s.icon.isEmpty() ? 0 : kIcon + kIconGap;
    const qreal avail = r.width() - 2 * kSegmentPadH;
    const qreal labelW =
        std::max<qreal>(0, std::min(ccTextWidth(label, s.label),
                                    avail - iconW - (s.count ? kCountGap + countW : 0)));
    const qreal total = iconW + labelW + (s.count ? kCountGap + countW : 0);
    // Capping total at avail keeps the group from starting left of the padding when the icon and
    // badge alone overflow and labelW has dropped to 0.
    qreal x = r.center().x() - std::min(total, avail) / 2;
    const qreal cy = r.center().y();
    if (!s.icon.isEmpty()) {
        ccDrawIcon(p, QRectF(x, cy - kIcon / 2, kIcon, kIcon), s.icon, fg);
        x += iconW;
    }
    ccDrawText(p, QRectF(x, r.top(), labelW, r.height()), label, s.label,
               Qt::AlignLeft | Qt::AlignVCenter, ccDirOf(s.label));
    x += labelW;
    if (s.count) {
        x += kCountGap;
        const QRectF badge(x, cy - (count.lineHeight + 2 * kCountPadV) / 2, countW,
                           count.lineHeight + 2 * kCountPadV);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(Qt::NoPen);
        // The badge fill fades in with selection, transparent at 0 and 12 % opacity at 1.
        p->setBrush(AppColors::withOpacity(AppColors::onGold, 0.12 * selected));
        p->drawRoundedRect(badge, kCountRadius, kCountRadius);
        p->restore();
        ccDrawText(p, badge, count, countText, Qt::AlignCenter);
    }
}

void CCSegmentedControl::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1 px outline on whole pixels and keeps it inside the widget.
    const QRectF b = box().adjusted(0.5, 0.5, -0.5, -0.5);
    p.setBrush(AppColors::field);
    p.setPen(QPen(AppColors::line, 1));
    p.drawRoundedRect(b, kRadius, kRadius);
    const int n = int(_segments.size());
    if (n == 0)
        return;
    // The thumb glides between segments as the animated index moves.
    const qreal pos = std::clamp<qreal>(_thumb->value(), 0, n - 1);
    const QRectF first = segmentRect(box(), n, 0);
    // The thumb is the first segment's rect shifted by the animated index in segment widths, so
    // pos 1.5 puts it halfway between segments 1 and 2.
    const QRectF thumb = first.translated(pos * first.width(), 0);
    // No thumb is drawn while _selected lies outside the segments.
    if (_selected >= 0 && _selected < n) {
        ccDrawShadow(&p, thumb, kThumbRadius, AppColors::goldLift());
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::gold);
        p.drawRoundedRect(thumb, kThumbRadius, kThumbRadius);
    }
    for (int i = 0; i < n; ++i) {
        // Selection weight is 1 minus the distance from the thumb, floored at 0: at pos 1.3,
        // segment 1 gets 0.7, segment 2 gets 0.3, and every other segment 0.
        const qreal sel = std::max<qreal>(0, 1 - std::abs(pos - i));
        const QRectF r = segmentRect(box(), n, i);
        paintSegment(&p, r, _segments.at(i), _selected >= 0 && _selected < n ? sel : 0);
        // The cast holds because rebuild only ever creates SegmentButton instances; the size check
        // covers a paint before the buttons exist.
        if (i < _buttons.size() && static_cast<SegmentButton *>(_buttons.at(i))->ring())
            ccDrawFocusRing(&p, r, kThumbRadius);
    }
}
