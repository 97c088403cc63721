/*
 * Wraps one child widget in a rounded box whose layout margins leave room for the style's shadows
 * plus its padding. Drawing goes through the static paint(), so other code can draw the same box
 * without a widget. A tap action turns the panel into a button: a mouse press sets the highlight,
 * and a release inside the box or a Space/Return/Enter key calls ccPress, which runs the action
 * and then emits tapped(). The focus ring shows only for focus gained by Tab, Backtab or a
 * shortcut.
 */
#include "widgets/cc_panel.h"

#include "widgets/cc_accessible.h"
#include "widgets/cc_paint.h"

#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {
// The sheen covers the top 6% of the box, e.g. 6 px of a 100 px panel.
constexpr qreal kSheenFraction = 0.06;
}

CCPanel::CCPanel(QWidget *child, const CCPanelStyle &style, QWidget *parent)
    : QWidget(parent), _style(style) {
    ccSetAccessibleRole(this, QAccessible::Grouping);
    setAttribute(Qt::WA_TranslucentBackground);
    // The layout must exist before applyMargins and setChild, since both go through layout().
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    applyMargins();
    setChild(child);
}

void CCPanel::setChild(QWidget *child) {
    // Setting the same child again returns early, which keeps it from being removed and deleted.
    if (_child == child)
        return;
    if (_child) {
        layout()->removeWidget(_child);
        // The old child is deleted once control returns to the event loop.
        _child->deleteLater();
    }
    _child = child;
    if (_child)
        layout()->addWidget(_child);
}

void CCPanel::setStyle(const CCPanelStyle &style) {
    _style = style;
    applyMargins();
    update();
}

void CCPanel::setOnTap(std::function<void()> onTap) {
    _onTap = std::move(onTap);
    // Without an action, the panel takes no focus and shows the arrow cursor.
    setFocusPolicy(_onTap ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(_onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
    ccSetAccessibleRole(this, _onTap ? QAccessible::Button : QAccessible::Grouping);
}

QMarginsF CCPanel::shadowMargins() const {
    QMarginsF m;
    // Each side takes the largest margin any shadow needs there; with no shadows, all margins are
    // 0.
    for (const CCShadow &s : _style.shadows) {
        const QMarginsF sm = ccShadowMargins(s);
        m = QMarginsF(std::max(m.left(), sm.left()), std::max(m.top(), sm.top()),
                      std::max(m.right(), sm.right()), std::max(m.bottom(), sm.bottom()));
    }
    return m;
}

void CCPanel::applyMargins() {
    const QMarginsF m = shadowMargins() + _style.padding;
    // Layout margins are whole pixels, so the sum is rounded.
    layout()->setContentsMargins(qRound(m.left()), qRound(m.top()), qRound(m.right()),
                                 qRound(m.bottom()));
}

QRectF CCPanel::boxRect() const {
    // Only the shadow room is removed; the padding lies inside this box.
    return QRectF(rect()).marginsRemoved(shadowMargins());
}

void CCPanel::paint(QPainter *p, const QRectF &box, const CCPanelStyle &s, bool pressed,
                    bool focusRing) {
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // Shadows are drawn first so the fill covers their inner part.
    ccDrawShadows(p, box, s.radius, s.shadows);
    p->setBrush(s.fill.isValid() ? s.fill : AppColors::field);
    p->setPen(s.border.isValid() && s.border.alpha() > 0 ? QPen(s.border, 1) : QPen(Qt::NoPen));
    // The border is inset by half a pixel so the 1 px pen falls inside `box`.
    p->drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), s.radius, s.radius);
    QPainterPath clip;
    clip.addRoundedRect(box, s.radius, s.radius);
    if (s.sheen) {
        QLinearGradient g(box.topLeft(),
                          QPointF(box.left(), box.top() + box.height() * kSheenFraction));
        g.setColorAt(0, AppColors::withOpacity(AppColors::white, 0.06));
        g.setColorAt(1, AppColors::withOpacity(AppColors::white, 0));
        p->save();
        // The sheen and the press wash are clipped to the rounded shape so they stay out of the
        // corners.
        p->setClipPath(clip, Qt::IntersectClip);
        p->fillRect(QRectF(box.topLeft(), QSizeF(box.width(), box.height() * kSheenFraction)), g);
        p->restore();
    }
    if (pressed) {
        p->save();
        p->setClipPath(clip, Qt::IntersectClip);
        p->fillRect(box, AppColors::goldWash);
        p->restore();
    }
    p->restore();
    // The ring is drawn after restore; it sets its own antialiasing and pen.
    if (focusRing)
        ccDrawFocusRing(p, box, s.radius);
}

void CCPanel::paintEvent(QPaintEvent *) {
    QPainter p(this);
    paint(&p, boxRect(), _style, _pressed, _keyboardFocus && hasFocus());
}

void CCPanel::ccPress() {
    if (!_onTap)
        return;
    // The action runs before the signal; with no action, neither happens.
    _onTap();
    Q_EMIT tapped();
}

void CCPanel::mousePressEvent(QMouseEvent *e) {
    // Other buttons, and presses on a panel without an action, go to QWidget so the parent can
    // handle them.
    if (_onTap && e->button() == Qt::LeftButton) {
        _pressed = true;
        update();
        e->accept();
        return;
    }
    QWidget::mousePressEvent(e);
}

void CCPanel::mouseReleaseEvent(QMouseEvent *e) {
    if (_pressed && e->button() == Qt::LeftButton) {
        _pressed = false;
        update();
        // Releasing outside the box only clears the highlight, which cancels the tap.
        if (boxRect().contains(e->position()))
            ccPress();
        e->accept();
        return;
    }
    QWidget::mouseReleaseEvent(e);
}

void CCPanel::keyPressEvent(QKeyEvent *e) {
    // Keys trigger the tap on press, with no highlight shown.
    if (_onTap &&
        (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        ccPress();
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

void CCPanel::focusInEvent(QFocusEvent *e) {
    // Focus from a mouse click leaves this false, so clicking shows no ring.
    _keyboardFocus = e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason ||
                     e->reason() == Qt::ShortcutFocusReason;
    update();
    QWidget::focusInEvent(e);
}

void CCPanel::focusOutEvent(QFocusEvent *e) {
    _keyboardFocus = false;
    update();
    QWidget::focusOutEvent(e);
}
