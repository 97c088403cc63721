#include "widgets/cc_stepper.h"

#include "theme/app_colors.h"
#include "theme/app_ink.h"
#include "theme/app_typography.h"
#include "widgets/cc_paint.h"

#include <QPainter>
#include <cmath>

namespace {

constexpr qreal kTick = 14;
constexpr qreal kNumberSize = 13;
constexpr qreal kGlowPad = 8;

// Steps to come read quieter than the ones reached, yet stay legible on the paper they sit on.
CCTextStyle labelStyle(bool future) {
    return AppType::caption().withSize(10).withWeight(700).withColor(future ? AppInk::muted
                                                                            : AppColors::ink);
}

} // namespace

// Draws a row of numbered step circles over their labels, joined by lines, with step numbers
// starting at 1. layout computes circles, labels and joins from the labels' widths, paint draws
// them with stateOf deciding done, current or future per step, and paintEvent calls paint inside a
// rect padded for the glow. The widget keeps the labels and current step and refreshes the
// accessible name and description whenever the step changes.
CCStepper::CCStepper(const QStringList &labels, int current, QWidget *parent)
    : QWidget(parent), _labels(labels), _current(current) {
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    updateAccessible();
}

void CCStepper::setCurrent(int current) {
    _current = current;
    updateAccessible();
    update();
}

void CCStepper::updateAccessible() {
    const QString label =
        _current >= 1 && _current <= _labels.size() ? _labels.at(_current - 1) : QString();
    setAccessibleName(tr("Step %1 of %2").arg(_current).arg(_labels.size()));
    setAccessibleDescription(label);
}

qreal CCStepper::height() {
    // Circle, gap and one label line, without the glow padding that sizeHint adds.
    return kCircle + kLabelGap + labelStyle(false).lineHeight;
}

QSize CCStepper::sizeHint() const {
    // A fixed 320 px width hint; the height adds 8 px of glow room above and below.
    return {320, int(std::ceil(height() + 2 * kGlowPad))};
}

// Steps are 1-based and compared with the 1-based current step.
CCStepper::StepState CCStepper::stateOf(int step, int current) {
    if (step < current)
        return StepState::Done;
    if (step == current)
        return StepState::Current;
    return StepState::Future;
}

CCStepperLayout CCStepper::layout(const QRectF &r, const QStringList &labels) {
    CCStepperLayout l;
    const int n = int(labels.size());
    if (n == 0)
        return l;
    // Each step is as wide as its circle or label; the joins share what is left.
    QList<qreal> widths;
    qreal used = 0;
    for (const QString &label : labels) {
        // A step is as wide as its circle or one pixel more than its label text, whichever is
        // larger.
        const qreal w = std::max(kCircle, ccTextWidth(labelStyle(false), label) + 1);
        widths << w;
        used += w;
    }
    // For r 320 wide and step widths 32, 60 and 40 (132 used), each of the two joins gets (320 -
    // 132) / 2 = 94. When the labels need more than r, joins get 0 and the steps run past r.
    const qreal join = n > 1 ? std::max<qreal>(0, (r.width() - used) / (n - 1)) : 0;
    const qreal labelH = labelStyle(false).lineHeight;
    qreal x = r.left();
    for (int i = 0; i < n; ++i) {
        const qreal w = widths.at(i);
        // Each circle is centred horizontally over its step's width.
        l.circles << QRectF(x + (w - kCircle) / 2, r.top(), kCircle, kCircle);
        l.labels << QRectF(x, r.top() + kCircle + kLabelGap, w, labelH);
        x += w + join;
    }
    // A join runs between two circles, 8 px clear of each, whatever the labels' widths.
    const qreal y = r.top() + kCircle / 2;
    for (int i = 0; i + 1 < n; ++i) {
        l.joins << QLineF(l.circles.at(i).right() + kJoinInset, y,
                          l.circles.at(i + 1).left() - kJoinInset, y);
    }
    return l;
}

void CCStepper::paint(QPainter *p, const QRectF &r, const QStringList &labels, int current) {
    const CCStepperLayout l = layout(r, labels);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < l.joins.size(); ++i) {
        const QLineF &line = l.joins.at(i);
        // Circles too close for the inset leave a join of no length, which is skipped.
        if (line.x2() <= line.x1())
            continue;
        // Join i follows step i + 1, so it turns green once that step is below the current one.
        p->setPen(QPen(joinDone(i + 1, current) ? AppColors::green : AppColors::line, kJoinWidth,
                       Qt::SolidLine, Qt::FlatCap));
        p->drawLine(line);
    }
    const CCTextStyle number = AppType::_serif(kNumberSize, kNumberSize);
    for (int i = 0; i < l.circles.size(); ++i) {
        const int step = i + 1;
        const QRectF c = l.circles.at(i);
        const StepState st = stateOf(step, current);
        p->setPen(Qt::NoPen);
        switch (st) {
        case StepState::Done: {
            p->setBrush(AppColors::green);
            p->drawEllipse(c);
            const QRectF tick(c.center().x() - kTick / 2, c.center().y() - kTick / 2, kTick, kTick);
            ccDrawIcon(p, tick, QString::fromLatin1(CCIcons::check), AppColors::canvas);
            break;
        }
        case StepState::Current:
            ccDrawShadow(p, c, kCircle / 2, AppColors::stepGlow());
            p->setPen(Qt::NoPen);
            p->setBrush(ccGoldGradient(c));
            p->drawEllipse(c);
            ccDrawText(p, c, number.withColor(AppColors::white), QString::number(step),
                       Qt::AlignCenter);
            break;
        case StepState::Future:
            p->setPen(QPen(AppColors::line, 1));
            p->setBrush(AppColors::field);
            // The half-pixel inset keeps the 1 px outline on whole pixels and inside the circle's
            // rect.
            p->drawEllipse(c.adjusted(0.5, 0.5, -0.5, -0.5));
            ccDrawText(p, c, number.withColor(AppInk::muted), QString::number(step),
                       Qt::AlignCenter);
            break;
        }
        ccDrawText(p, l.labels.at(i), labelStyle(st == StepState::Future), labels.at(i),
                   Qt::AlignCenter);
    }
    p->restore();
}

// Each step's label is centred in its step width and drawn muted only for future steps.
void CCStepper::paintEvent(QPaintEvent *) {
    QPainter p(this);
    // Room above and below for the current step's glow.
    paint(&p, QRectF(rect()).adjusted(0, kGlowPad, 0, -kGlowPad), _labels, _current);
}
