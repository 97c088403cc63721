/*
 * Slides a stacked widget to another page by switching the current page at once and laying a
 * SlideCover over the stack. The cover paints pictures of the old and new pages, grabbed just
 * before and after the switch, offset by an eased progress from 0 to 1 over kSlideMs. When the
 * animation finishes the cover is deleted, and the animation, its child, goes with it.
 */
#include "widgets/cc_slide_stack.h"

#include "theme/motion.h"

#include <QPainter>
#include <QPixmap>
#include <QStackedWidget>
#include <QVariantAnimation>

namespace {

// Paints the leaving and the coming page at their places for the slide's progress.
class SlideCover final : public QWidget {
public:
    SlideCover(QStackedWidget *stack, QPixmap from, QPixmap to, bool forward)
        : QWidget(stack), _from(std::move(from)), _to(std::move(to)), _forward(forward) {
        // Clicks pass through the picture to the real page already current underneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(stack->rect());
        raise();
        show();
    }
    void setProgress(qreal t) {
        _t = t;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        const int w = width();
        // For width 400 at progress 0.25 going forward, the shift is -100: the old page is drawn
        // at -100 and the new one at 300.
        const int shift = int(_t * w) * (_forward ? -1 : 1);
        p.drawPixmap(shift, 0, _from);
        p.drawPixmap(shift + (_forward ? w : -w), 0, _to);
    }

private:
    QPixmap _from;
    QPixmap _to;
    bool _forward;
    qreal _t = 0;
};

} // namespace

void ccSlideStackTo(QStackedWidget *stack, int index) {
    const int from = stack->currentIndex();
    // The same page or an index outside the stack does nothing.
    if (from == index || index < 0 || index >= stack->count())
        return;
    // A negative current index means the stack had no page to slide away from.
    if (ccReduceMotion() || !stack->isVisible() || from < 0) {
        stack->setCurrentIndex(index);
        return;
    }
    // A slide still running ends where it is: the new one starts from what is shown now.
    for (QObject *child : stack->children())
        if (auto *cover = dynamic_cast<SlideCover *>(child))
            cover->deleteLater();
    // The old page must be grabbed before the switch, while it is still the current widget.
    const QPixmap leaving = stack->currentWidget()->grab();
    stack->setCurrentIndex(index);
    QWidget *coming = stack->currentWidget();
    // The new page is sized to the stack before grabbing so its picture matches the page it
    // covers.
    coming->resize(stack->size());
    const QPixmap arriving = coming->grab();

    auto *cover = new SlideCover(stack, leaving, arriving, index > from);
    auto *anim = new QVariantAnimation(cover);
    anim->setStartValue(0.0);
    anim->setEndValue(1.0);
    anim->setDuration(kSlideMs);
    anim->setEasingCurve(QEasingCurve::InOutCubic);
    QObject::connect(anim, &QVariantAnimation::valueChanged, cover,
                     [cover](const QVariant &v) { cover->setProgress(v.toReal()); });
    // Deleting the cover also deletes the animation, its child.
    QObject::connect(anim, &QVariantAnimation::finished, cover, &QObject::deleteLater);
    anim->start();
}
