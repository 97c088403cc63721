/*
 * ProgressHUD puts its child in a margin-free vertical layout and lays a Barrier over its whole
 * rect, outside the layout. While busy, the child is disabled and the barrier is shown, raised,
 * focused and spinning, so it takes the mouse, wheel and key events meant for what lies beneath.
 * The barrier's geometry is set by hand in setBusy and resizeEvent. ResponsiveTextWidget is a
 * word-wrapping label whose font comes from a text style and whose colour is set through its
 * palette.
 */
#include "widgets/cc_progress_hud.h"

#include "theme/app_colors.h"
#include "theme/app_typography.h"
#include "widgets/cc_accessible.h"
#include "widgets/cc_spinner.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr qreal kSpinner = 36;
constexpr qreal kBarrierOpacity = 0.3;

// Swallows every input and draws the spinner; its presence is what blocks the child.
class Barrier final : public QWidget {
public:
    explicit Barrier(QWidget *parent) : QWidget(parent), _turn(new CCSpinnerTurn(this)) {
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(QObject::tr("Loading"));
        ccSetAccessibleRole(this, QAccessible::Animation);
        // Each step of the turn repaints the barrier, so the spinner moves only while the turn
        // runs.
        QObject::connect(_turn, &CCSpinnerTurn::turned, this, qOverload<>(&QWidget::update));
    }
    void setSpinning(bool on) { _turn->setRunning(on); }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.fillRect(rect(), ProgressHUD::barrierColor());
        // The spinner is centred in the barrier: on a 200 by 100 barrier the box is at (82, 32),
        // 36 square.
        const QRectF box(width() / 2.0 - kSpinner / 2, height() / 2.0 - kSpinner / 2, kSpinner,
                         kSpinner);
        ccPaintSpinner(&p, box, _turn->angle());
    }
    // Accepting these events keeps them from going on to the widgets underneath.
    void mousePressEvent(QMouseEvent *e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent *e) override { e->accept(); }
    void mouseDoubleClickEvent(QMouseEvent *e) override { e->accept(); }
    void wheelEvent(QWheelEvent *e) override { e->accept(); }
    void keyPressEvent(QKeyEvent *e) override { e->accept(); }

private:
    CCSpinnerTurn *_turn;
};

} // namespace

ProgressHUD::ProgressHUD(QWidget *child, bool busy, QWidget *parent)
    : QWidget(parent), _barrier(new Barrier(this)) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The barrier starts hidden; setBusy below decides whether it shows.
    _barrier->hide();
    setChild(child);
    setBusy(busy);
}

QColor ProgressHUD::barrierColor() {
    return AppColors::withOpacity(AppColors::grey, kBarrierOpacity);
}

void ProgressHUD::setChild(QWidget *child) {
    if (_child == child)
        return;
    if (_child) {
        layout()->removeWidget(_child);
        // The old child is deleted later rather than at once, since it may still be handling an
        // event.
        _child->deleteLater();
    }
    _child = child;
    if (_child) {
        layout()->addWidget(_child);
        _child->setEnabled(!_busy);
    }
    // The child added to the layout stacks above its siblings, so the barrier is raised again to
    // stay on top.
    _barrier->raise();
}

void ProgressHUD::setBusy(bool busy) {
    _busy = busy;
    // Disabling the child keeps keyboard focus and shortcuts out of it as well.
    if (_child)
        _child->setEnabled(!busy);
    // The barrier is not in the layout, so it is sized to cover the whole HUD before it shows.
    _barrier->setGeometry(rect());
    _barrier->setVisible(busy);
    // The cast holds because the constructor always creates _barrier as a Barrier.
    static_cast<Barrier *>(_barrier)->setSpinning(busy);
    if (busy) {
        _barrier->raise();
        // Focus moves to the barrier so key presses reach it and are swallowed.
        _barrier->setFocus(Qt::OtherFocusReason);
    }
}

void ProgressHUD::resizeEvent(QResizeEvent *) {
    _barrier->setGeometry(rect());
}

ResponsiveTextWidget::ResponsiveTextWidget(const QString &text, qreal fontSize, const QColor &color,
                                           QWidget *parent)
    : CCLabel(text, parent) {
    CCTextStyle style = AppType::_jakarta(fontSize * 1.4, fontSize * textScale(), color, 0, 400);
    setFont(style.font());
    QPalette pal = palette();
    // The label's text colour comes from WindowText in the palette.
    pal.setColor(QPalette::WindowText, color);
    setPalette(pal);
    setWordWrap(true);
}

qreal ResponsiveTextWidget::textScale() {
    // The desktop's text size reaches us through the screen's logical dpi, which every style
    // size already goes through (AppType::pxToPt); there is no further factor to apply.
    return 1.0;
}
