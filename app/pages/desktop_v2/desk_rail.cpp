/*
 * Builds and paints a collapsible navigation rail. RailItem paints one row, RailBrandButton paints
 * the brand mark, and DeskRail lays out the brand, a fading wordmark strip with its chevron, a
 * search item, the scrollable tab items and a log-out item. setCollapsed drives two
 * QVariantAnimations: one sets the fixed width, and one sets the label opacity through
 * _setLabelOpacity. _setLabelOpacity repaints the tab and log-out items, and each RailItem reads
 * the opacity back from its rail while painting. Clicks are passed on as the rail's signals, and
 * tab items emit tabChosen with their index.
 */
#include "pages/desktop_v2/desk_rail.h"

#include "pages/desktop_v2/desk_dashboard_state.h"
#include "theme/app_colors.h"
#include "theme/app_typography.h"
#include "theme/motion.h"
#include "widgets/cc_brand.h"
#include "widgets/cc_focus_ring.h"
#include "widgets/cc_icon_button.h"
#include "widgets/cc_paint.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace desk {

namespace {

// Width in pixels of the gold bar drawn at a selected item's left edge.
constexpr int kSelectedBar = 3;
constexpr int kItemRadius = 12;
constexpr int kIconSize = 18;
constexpr int kLabelGap = 12;
constexpr int kTopPad = 18;
constexpr int kStripGap = 10;
// Opacity applied to everything a disabled item paints, including its label and icon.
constexpr qreal kDisabledOpacity = 0.45;

} // namespace

// ---------------------------------------------------------------------------------------------

RailItem::RailItem(DeskRail *rail, Kind kind, const QString &label, const QString &icon)
    : shell::ListRowButton(rail), _rail(rail), _kind(kind), _icon(icon) {
    // The label also serves as the accessible name, and through label() as the tooltip used when
    // the rail is collapsed.
    setText(label);
    setAccessibleName(label);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(kItemHeight);
}

void RailItem::setSelected(bool selected) {
    if (_selected == selected)
        return;
    _selected = selected;
    // Assistive technology hears the selection as a description; deselecting empties it. The early
    // return above avoids repaints when nothing changes.
    setAccessibleDescription(selected ? QStringLiteral("Selected") : QString());
    update();
}

QSize RailItem::sizeHint() const {
    // Example: 240 - 2 × 12 = 216 px, the expanded rail width minus the layout inset on each side.
    return {kRailExpanded - 2 * kItemInset, kItemHeight};
}

void RailItem::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(kDisabledOpacity);
    // Room around the box for the focus ring, which would be cut off at the item's edges.
    const qreal room = kCCFocusRingReach;
    // The box is shrunk by the focus ring's reach on every side, so the highlight and the ring are
    // drawn inside the widget.
    const QRectF box = QRectF(rect()).adjusted(room, room, -room, -room);
    const bool logout = _kind == Kind::LogOut;

    if (_selected) {
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::goldWash);
        p.drawRoundedRect(box, kItemRadius, kItemRadius);
        p.setBrush(AppColors::gold);
        // The bar ignores the inset: it starts at x 0 and runs from 8 px below the top to 8 px
        // above the bottom, which is 32 px tall on a 48 px item.
        p.drawRoundedRect(QRectF(0, 8, kSelectedBar, height() - 16), 1.5, 1.5);
    } else if ((hovered() || isDown()) && isEnabled()) {
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::withOpacity(logout ? AppColors::red : AppColors::gold, 0.07));
        p.drawRoundedRect(box, kItemRadius, kItemRadius);
    }

    // The tile stays where a collapsed rail centres it, so nothing moves while the rail animates.
    const qreal tileX = (kRailCollapsed - 2 * kItemInset - kTile) / 2.0;
    const QRectF tile(tileX, (height() - kTile) / 2.0, kTile, kTile);
    QColor iconColor;
    // The log-out item gets no tile background, only a red icon.
    if (logout) {
        iconColor = AppColors::red;
    } else if (_selected) {
        p.setPen(Qt::NoPen);
        p.setBrush(ccGoldGradient(tile));
        p.drawRoundedRect(tile, kTileRadius, kTileRadius);
        iconColor = AppColors::white;
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::chip);
        p.drawRoundedRect(tile, kTileRadius, kTileRadius);
        iconColor = AppColors::muted;
    }
    const QRectF icon(tile.center().x() - kIconSize / 2.0, tile.center().y() - kIconSize / 2.0,
                      kIconSize, kIconSize);
    ccDrawIcon(&p, icon, _icon, iconColor);

    // The opacity comes from the rail; below 0.001 the label is skipped entirely.
    const qreal fade = _rail->labelOpacity();
    if (fade > 0.001) {
        // Example: the label starts at 44 + 12 = 56 px and ends 8 px before the item's right edge.
        const qreal x = tile.right() + kLabelGap;
        CCTextStyle style = AppType::titleMd();
        if (logout)
            style = style.withColor(AppColors::red);
        else if (_selected)
            style = style.withColor(AppColors::ink).withWeight(700);
        else
            style = style.withColor(AppColors::inkSoft).withWeight(600);
        p.save();
        // Multiplying keeps the disabled opacity, so a disabled label at half fade paints at 0.45
        // × 0.5.
        p.setOpacity(p.opacity() * fade);
        ccDrawText(&p, QRectF(x, 0, width() - x - 8, height()), style, text());
        p.restore();
    }
    // RailItem asks ccShowsFocusRing, whereas the brand button draws its ring whenever it has
    // focus.
    if (ccShowsFocusRing(this))
        ccDrawFocusRing(&p, box, kItemRadius);
}

// ---------------------------------------------------------------------------------------------

RailBrandButton::RailBrandButton(QWidget *parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(kBrandSize, kBrandSize);
}

void RailBrandButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0, 0, kBrandSize, kBrandSize);
    // Inset by 1 px so the mark and its ring stay inside the 40 px button.
    CCBrandMark::paint(&p, box.adjusted(1, 1, -1, -1));
    if (hasFocus())
        ccDrawFocusRing(&p, box.adjusted(1, 1, -1, -1), CCBrandMark::kRadius);
}

// ---------------------------------------------------------------------------------------------

DeskRail::DeskRail(const QStringList &labels, const QStringList &icons, QWidget *parent)
    : QWidget(parent), _brand(new RailBrandButton(this)), _strip(new QWidget(this)),
      _chevron(nullptr), _scroll(new QScrollArea(this)), _logout(nullptr),
      _widthAnim(new QVariantAnimation(this)), _fadeAnim(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("deskRail"));
    setAccessibleName(QStringLiteral("Navigation"));
    // Starts collapsed, matching the _collapsed default; the label opacity is set to 0 at the end
    // of the constructor.
    setFixedWidth(kRailCollapsed);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);

    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(kItemInset, kTopPad, kItemInset, kTopPad);
    col->setSpacing(14);

    // Top row: the brand mark, then the wordmark and the chevron that fade with the labels.
    auto *top = new QHBoxLayout;
    // Example: (76 - 24 - 40) / 2 = 6 px of left margin, which centres the brand mark in the
    // collapsed rail.
    top->setContentsMargins((kRailCollapsed - 2 * kItemInset - kBrandSize) / 2, 0, 0, 0);
    top->setSpacing(kStripGap);
    top->addWidget(_brand);
    auto *stripRow = new QHBoxLayout(_strip);
    stripRow->setContentsMargins(0, 0, 0, 0);
    stripRow->setSpacing(4);
    stripRow->addWidget(new CCWordmark(_strip));
    stripRow->addStretch(1);
    CCIconButtonStyle chevronStyle;
    chevronStyle.size = 30;
    chevronStyle.iconSize = 16;
    chevronStyle.radius = 9;
    chevronStyle.iconColor = AppColors::muted;
    auto *chevron = new CCIconButton(QStringLiteral("chevron-left"),
                                     QString::fromLatin1(DeskDashboardState::kCollapseMenu), {},
                                     chevronStyle, _strip);
    chevron->setToolTip(QString::fromLatin1(DeskDashboardState::kCollapseMenu));
    _chevron = chevron;
    stripRow->addWidget(chevron);
    top->addWidget(_strip, 1);
    col->addLayout(top);

    _search =
        new RailItem(this, RailItem::Kind::Tab, QStringLiteral("Search"), QStringLiteral("search"));
    _search->setObjectName(QStringLiteral("deskRailSearch"));
    // The search item's shortcut is exposed as its accessible description.
    _search->setAccessibleDescription(QStringLiteral("Ctrl+K"));
    col->addWidget(_search);

    // The tabs scroll when the window is too short for all of them.
    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("deskRailList"));
    auto *listCol = new QVBoxLayout(list);
    listCol->setContentsMargins(0, 0, 0, 0);
    listCol->setSpacing(4);
    for (int i = 0; i < labels.size(); ++i) {
        auto *item = new RailItem(this, RailItem::Kind::Tab, labels[i], icons.value(i));
        // Each item is given the rail as its _rail so it can read labelOpacity(), then reparented
        // into the scrolling list.
        item->setParent(list);
        // The index is captured by value, so each item reports its own position in labels.
        connect(item, &QAbstractButton::clicked, this, [this, i] { Q_EMIT tabChosen(i); });
        _items << item;
        listCol->addWidget(item);
    }
    listCol->addStretch(1);
    _scroll->setWidget(list);
    // A resizable widget lets the list follow the scroll viewport's width as the rail animates.
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A bar would not fit a 76 px rail; the wheel and keyboard focus still scroll it.
    _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setFocusPolicy(Qt::NoFocus);
    _scroll->setStyleSheet(
        QStringLiteral("QScrollArea, #deskRailList { background: transparent; }"));
    // Stretch 1 gives the scroll area all leftover height, which keeps the log-out item at the
    // bottom.
    col->addWidget(_scroll, 1);

    _logout =
        new RailItem(this, RailItem::Kind::LogOut, QString::fromLatin1(DeskDashboardState::kLogOut),
                     QStringLiteral("log-out"));
    col->addWidget(_logout);

    connect(_brand, &QAbstractButton::clicked, this, &DeskRail::brandToggled);
    connect(_chevron, &QAbstractButton::clicked, this, &DeskRail::collapseRequested);
    connect(_logout, &QAbstractButton::clicked, this, &DeskRail::logOutRequested);
    connect(_search, &QAbstractButton::clicked, this, &DeskRail::searchRequested);

    _widthAnim->setEasingCurve(QEasingCurve::OutCubic);
    connect(_widthAnim, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &v) { setFixedWidth(v.toInt()); });
    connect(_fadeAnim, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &v) { _setLabelOpacity(v.toReal()); });

    // Setting the opacity to 0 hides the strip and creates its opacity effect before the first
    // paint.
    _setLabelOpacity(0);
    _applyTooltips();
}

int DeskRail::targetWidth() const {
    return _collapsed ? kRailCollapsed : kRailExpanded;
}

void DeskRail::setCollapsed(bool collapsed, bool animate) {
    // changed is computed before the assignment; calling with the current state snaps to its
    // values with no animation.
    const bool changed = collapsed != _collapsed;
    _collapsed = collapsed;
    _applyTooltips();
    const int to = targetWidth();
    const qreal fadeTo = collapsed ? 0.0 : 1.0;
    // Stopping both animations first means a call made mid-animation starts from the current width
    // and opacity.
    _widthAnim->stop();
    _fadeAnim->stop();
    const int widthMs = animate && changed ? ccDuration(kRailAnimMs) : 0;
    const int fadeMs = animate && changed ? ccDuration(kLabelFadeMs) : 0;
    // A duration of zero or less from ccDuration, or no change, applies the end value immediately.
    if (widthMs <= 0) {
        setFixedWidth(to);
    } else {
        _widthAnim->setStartValue(width());
        _widthAnim->setEndValue(to);
        _widthAnim->setDuration(widthMs);
        _widthAnim->start();
    }
    if (fadeMs <= 0) {
        _setLabelOpacity(fadeTo);
    } else {
        // The fade starts from the current opacity, so reversing halfway does not jump.
        _fadeAnim->setStartValue(_labelOpacity);
        _fadeAnim->setEndValue(fadeTo);
        _fadeAnim->setDuration(fadeMs);
        _fadeAnim->start();
    }
}

void DeskRail::setSelected(int index) {
    // Any index outside the range, such as -1, deselects every tab.
    for (int i = 0; i < _items.size(); ++i)
        _items[i]->setSelected(i == index);
}

void DeskRail::setTabEnabled(int index, bool enabled) {
    // Indexes out of range are ignored.
    if (index >= 0 && index < _items.size())
        _items[index]->setEnabled(enabled);
}

void DeskRail::_applyTooltips() {
    // The brand's tooltip and accessible name describe what a click would do next: expand when
    // collapsed, collapse when expanded.
    const QString brandText = QString::fromLatin1(_collapsed ? DeskDashboardState::kExpandMenu
                                                             : DeskDashboardState::kCollapseMenu);
    _brand->setToolTip(brandText);
    _brand->setAccessibleName(brandText);
    // Labels are hidden when collapsed, so each item then names itself in a tooltip.
    for (auto *item : _items)
        item->setToolTip(_collapsed ? item->label() : QString());
    _logout->setToolTip(_collapsed ? _logout->label() : QString());
    _search->setToolTip(_collapsed ? _search->label() : QString());
    // The chevron does what the brand mark does when expanded ("Collapse menu"): one Tab stop
    // for it is enough, so the keyboard uses the brand mark and the chevron is for the mouse.
    _chevron->setFocusPolicy(Qt::NoFocus);
}

void DeskRail::_setLabelOpacity(qreal v) {
    _labelOpacity = v;
    // The strip uses the same 0.001 threshold as the labels; when hidden it takes no clicks.
    _strip->setVisible(v > 0.001);
    // The opacity effect is created on the first call and reused after that; setGraphicsEffect
    // gives the strip ownership of it.
    if (auto *effect = qobject_cast<QGraphicsOpacityEffect *>(_strip->graphicsEffect())) {
        effect->setOpacity(v);
    } else {
        auto *e = new QGraphicsOpacityEffect(_strip);
        e->setOpacity(v);
        _strip->setGraphicsEffect(e);
    }
    // The tab and log-out items repaint so their labels pick up the new opacity.
    for (auto *item : _items)
        item->update();
    _logout->update();
}

void DeskRail::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), AppColors::surface);
    // A one-pixel line at the right edge separates the rail from the page.
    p.fillRect(QRect(width() - 1, 0, 1, height()), AppColors::line);
}

} // namespace desk
