/*
 * Draws the floating navigation bar and all its items on one painted surface, while an invisible
 * NavButton over each item rect takes clicks, keyboard focus and accessibility as a PageTab.
 * rebuild keeps the buttons and their CCAnimatedValue selection values in step with the item list,
 * reusing existing ones by index. setSelectedIndex animates those values, and paintEvent blends
 * each item's selected look from them. A tap first calls the onTap callback, then emits tapped
 * with the item's index.
 */
#include "widgets/cc_bottom_nav.h"

#include "theme/app_colors.h"
#include "theme/app_typography.h"
#include "utils/text_direction.h"
#include "widgets/cc_accessible.h"
#include "widgets/cc_paint.h"

#include <QPainter>
#include <cmath>

namespace {

// Gap between icon and label, the label's font size, and the badge dot's diameter and
// surface-coloured ring width.
constexpr qreal kLabelGap = 3;
constexpr qreal kLabelSize = 9.5;
constexpr qreal kBadge = 8;
constexpr qreal kBadgeRing = 1.5;

// An item paints nothing itself: the bar draws all items so they share one surface.
class NavButton final : public CCTapButton {
public:
    using CCTapButton::CCTapButton;
    // Exposes the protected focus-ring test so the bar can draw each ring itself.
    bool ring() const { return showFocusRing(); }

protected:
    // Empty so the button is invisible; the bar paints the item beneath it.
    void paintEvent(QPaintEvent *) override {}
    // Clicking does not flip the checked flag; the bar sets it in rebuild and setSelectedIndex.
    void nextCheckState() override {}
    // Focus changes repaint the parent, because the focus ring is drawn by the bar.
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

CCBottomNav::CCBottomNav(const QList<CCNavItem> &items, int selectedIndex,
                         std::function<void(int)> onTap, QWidget *parent)
    : QWidget(parent), _items(items), _selected(selectedIndex), _onTap(std::move(onTap)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(tr("Navigation"));
    rebuild();
}

void CCBottomNav::setItems(const QList<CCNavItem> &items) {
    _items = items;
    rebuild();
}

void CCBottomNav::rebuild() {
    // Items change in place. The owner sets new items on every inbox change and from inside a
    // tap: the tapped button, and the keyboard focus on it, must outlive that click.
    while (_buttons.size() > _items.size()) {
        CCTapButton *gone = _buttons.takeLast();
        gone->hide();
        // deleteLater rather than delete: the removed button may be the one whose click is still
        // being handled.
        gone->deleteLater();
        delete _selection.takeLast();
    }
    for (int i = 0; i < _items.size(); ++i) {
        // Buttons are only appended at the end, so the index captured by each tap lambda stays
        // matched to its position.
        if (i == _buttons.size()) {
            auto *b = new NavButton(this);
            ccSetAccessibleRole(b, QAccessible::PageTab);
            b->setCheckable(true);
            connect(b, &CCTapButton::tapped, this, [this, i] {
                if (_onTap)
                    _onTap(i);
                Q_EMIT tapped(i);
            });
            b->show();
            _buttons << b;
            // The new value starts already at 1 for the selected item and at 0 for others, without
            // animating.
            _selection << new CCAnimatedValue(this, kAnimMs, QEasingCurve::OutCubic,
                                              i == _selected ? 1 : 0);
        }
        CCTapButton *b = _buttons.at(i);
        const CCNavItem &item = _items.at(i);
        b->setText(item.label);
        b->setAccessibleName(item.label);
        // A badge is announced through the accessible description.
        b->setAccessibleDescription(item.badge ? tr("New activity") : QString());
        b->setToolTip(item.label);
        b->setChecked(i == _selected);
    }
    layoutButtons();
    update();
}

void CCBottomNav::setSelectedIndex(int index) {
    _selected = index;
    // Relies on rebuild keeping _buttons and _selection the same length; an out-of-range index
    // unchecks every item and animates all to 0.
    for (int i = 0; i < _buttons.size(); ++i) {
        _buttons.at(i)->setChecked(i == index);
        _selection.at(i)->animateTo(i == index ? 1 : 0);
    }
    update();
}

QRectF CCBottomNav::barRect(const QRectF &widget) {
    return widget.adjusted(kSideMargin, kTopMargin, -kSideMargin, -kBottomMargin);
}

// Worked example: a 360 px widget gives a 336 px bar; with 5 items (336 − 12) / 5 = 64.8 ≥ 42, so
// labels show; with 8 items 40.5 hides them.
bool CCBottomNav::showsLabels(qreal barWidth, int itemCount) {
    if (itemCount <= 0)
        return false;
    return (barWidth - 2 * kPadH) / itemCount >= kMinLabelWidth;
}

QRectF CCBottomNav::itemRect(const QRectF &bar, int count, int index) {
    const QRectF inner = bar.adjusted(kPadH, kPadV, -kPadH, -kPadV);
    // A count of zero yields a zero-width rect instead of dividing by zero.
    const qreal w = count > 0 ? inner.width() / count : 0;
    return QRectF(inner.left() + index * w, inner.top(), w, inner.height());
}

QSize CCBottomNav::sizeHint() const {
    return {360, int(kTopMargin + kPadV * 2 + kItemHeight + kBottomMargin)};
}

QSize CCBottomNav::minimumSizeHint() const {
    // 24 px per item with at least one counted, e.g. 4 items: 24 + 12 + 96 = 132 px.
    return {int(2 * kSideMargin + 2 * kPadH + 24 * std::max<qsizetype>(1, _items.size())),
            sizeHint().height()};
}

void CCBottomNav::layoutButtons() {
    const QRectF bar = barRect(rect());
    for (int i = 0; i < _buttons.size(); ++i)
        _buttons.at(i)->setGeometry(itemRect(bar, int(_buttons.size()), i).toAlignedRect());
}

void CCBottomNav::resizeEvent(QResizeEvent *) {
    layoutButtons();
}

void CCBottomNav::paintItem(QPainter *p, const QRectF &r, const CCNavItem &item, qreal selection,
                            bool showLabel, bool focusRing) {
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // Below 0.01 the gold tile and its shadow are skipped; otherwise both fade with the painter's
    // opacity scaled by selection.
    if (selection > 0.01) {
        const qreal base = p->opacity();
        p->setOpacity(base * std::clamp<qreal>(selection, 0, 1));
        ccDrawShadow(p, r, kItemRadius, AppColors::goldLift());
        p->setPen(Qt::NoPen);
        p->setBrush(AppColors::gold);
        p->drawRoundedRect(r, kItemRadius, kItemRadius);
        p->setOpacity(base);
    }
    // Colour blends from muted to onGold with selection, and the label weight switches to bold
    // once selection reaches half.
    const QColor fg = ccMix(AppColors::muted, AppColors::onGold, selection);
    const CCTextStyle label =
        AppType::body().withSize(kLabelSize).withWeight(selection >= 0.5 ? 700 : 500).withColor(fg);
    // Icon and optional label are centred vertically as one block.
    const qreal contentH = kIcon + (showLabel ? kLabelGap + label.lineHeight : 0);
    const qreal top = r.center().y() - contentH / 2;
    const QRectF icon(r.center().x() - kIcon / 2, top, kIcon, kIcon);
    ccDrawIcon(p, icon, item.icon, fg);
    if (item.badge) {
        // The dot's right edge sits 3 px past the icon's right edge and its top 2 px above the
        // icon.
        const QRectF dot(icon.right() + 3 - kBadge, icon.top() - 2, kBadge, kBadge);
        p->setPen(QPen(AppColors::surface, kBadgeRing));
        p->setBrush(AppColors::red);
        p->drawEllipse(dot);
    }
    if (showLabel) {
        ccDrawText(p,
                   QRectF(r.left() + 2, icon.bottom() + kLabelGap, r.width() - 4, label.lineHeight),
                   label, item.label, Qt::AlignCenter, ccDirOf(item.label));
    }
    p->restore();
    // The focus ring is drawn after restore, outside the faded selection state, at full opacity.
    if (focusRing)
        ccDrawFocusRing(p, r, kItemRadius);
}

void CCBottomNav::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF bar = barRect(rect());
    ccDrawShadow(&p, bar, kRadius, AppColors::navigationShadow());
    p.setBrush(AppColors::withOpacity(AppColors::surface, 0.95));
    p.setPen(QPen(AppColors::line, 1));
    p.drawRoundedRect(bar.adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    const int n = int(_items.size());
    const bool labels = showsLabels(bar.width(), n);
    for (int i = 0; i < n; ++i) {
        // The cast holds because rebuild creates only NavButton; it also relies on _buttons having
        // an entry for every item.
        const auto *b = static_cast<NavButton *>(_buttons.at(i));
        paintItem(&p, itemRect(bar, n, i), _items.at(i), _selection.at(i)->value(), labels,
                  b->ring());
    }
}
