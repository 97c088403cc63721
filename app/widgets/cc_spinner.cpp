/*
 * Draws and turns the program's spinner: ccPaintSpinner paints a faint full ring and a 100-degree
 * round-capped arc at a given angle. CCSpinnerTurn drives that angle with a looping animation from
 * 0 to 360 degrees and emits turned on each new value. CCSpinner owns a turn, starts it when shown
 * and stops it when hidden, and repaints on every turned.
 */
#include "widgets/cc_spinner.h"

#include "theme/motion.h"
#include "widgets/cc_accessible.h"

#include <QPainter>
#include <QVariantAnimation>

qreal ccSpinnerStroke(qreal diameter) {
    // A 28 px spinner gets a 2.8 px stroke; 16 px or smaller gets the 2 px floor.
    return std::max<qreal>(2, diameter / 10);
}

void ccPaintSpinner(QPainter *p, const QRectF &box, qreal angle, const QColor &color) {
    const qreal stroke = ccSpinnerStroke(std::min(box.width(), box.height()));
    // The pen is centred on the path, so the ring shrinks by one stroke to keep it inside the box:
    // a 28 box with 2.8 stroke gives a 25.2 ring.
    const qreal side = std::min(box.width(), box.height()) - stroke;
    QRectF ring(0, 0, side, side);
    ring.moveCenter(box.center());
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setBrush(Qt::NoBrush);
    p->setPen(QPen(AppColors::withOpacity(color, kCCSpinnerTrackOpacity), stroke));
    p->drawEllipse(ring);
    // At angle 0 the arc starts at twelve o'clock (90 degrees) and the negative span sweeps it 100
    // degrees clockwise; at angle 90 it starts at three o'clock.
    p->setPen(QPen(color, stroke, Qt::SolidLine, Qt::RoundCap));
    // Qt counts angles counter-clockwise from three o'clock, in sixteenths of a degree.
    p->drawArc(ring, int((90 - angle) * 16), int(-kCCSpinnerArcDegrees * 16));
    p->restore();
}

CCSpinnerTurn::CCSpinnerTurn(QObject *parent)
    : QObject(parent), _turn(new QVariantAnimation(this)) {
    _turn->setStartValue(0.0);
    _turn->setEndValue(360.0);
    _turn->setDuration(kCCSpinnerTurnMs);
    // A loop count of -1 repeats the turn until stopped.
    _turn->setLoopCount(-1);
    connect(_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        _angle = v.toReal();
        Q_EMIT turned();
    });
}

void CCSpinnerTurn::setRunning(bool running) {
    // Reduced motion is checked on every call, and an unchanged running state returns early so a
    // running spinner is not restarted.
    const bool run = running && !ccReduceMotion();
    if (run == isRunning())
        return;
    if (run) {
        _turn->start();
        return;
    }
    // Stopping resets the angle and emits once so whatever is drawn shows the still spinner at the
    // top.
    _turn->stop();
    _angle = 0;
    Q_EMIT turned();
}

bool CCSpinnerTurn::isRunning() const {
    return _turn->state() == QAbstractAnimation::Running;
}

CCSpinner::CCSpinner(int diameter, QWidget *parent)
    : QWidget(parent), _diameter(diameter), _turn(new CCSpinnerTurn(this)) {
    ccSetAccessibleRole(this, QAccessible::ProgressBar);
    setAccessibleName(tr("Loading"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    resize(diameter, diameter);
    // qOverload picks the no-argument update so every new angle schedules a repaint.
    connect(_turn, &CCSpinnerTurn::turned, this, qOverload<>(&QWidget::update));
}

// The spinner turns only while shown, so hidden spinners run no animation.
void CCSpinner::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    _turn->setRunning(true);
}

void CCSpinner::hideEvent(QHideEvent *event) {
    _turn->setRunning(false);
    QWidget::hideEvent(event);
}

void CCSpinner::paintEvent(QPaintEvent *) {
    QPainter p(this);
    // Centred: a stack or layout may give the widget more room than the spinner needs.
    QRectF box(0, 0, _diameter, _diameter);
    box.moveCenter(QRectF(rect()).center());
    ccPaintSpinner(&p, box, _turn->angle());
}
