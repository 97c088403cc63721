#pragma once
// The three-step progress header: numbered circles over labels, joined by lines.

#include <QList>
#include <QRectF>
#include <QStringList>
#include <QWidget>

struct CCStepperLayout {
    QList<QRectF> circles; // one per step
    QList<QRectF> labels;
    QList<QLineF> joins; // join i runs after step i+1
};

class CCStepper : public QWidget {
    Q_OBJECT
public:
    CCStepper(const QStringList &labels, int current, QWidget *parent = nullptr);
    void setCurrent(int current);
    int current() const { return _current; }
    QStringList labels() const { return _labels; }
    QSize sizeHint() const override;

    enum class StepState { Done, Current, Future };
    static StepState stateOf(int step, int current);
    // The join after step n is green once step n is done.
    static bool joinDone(int step, int current) { return step < current; }

    static constexpr qreal kCircle = 32;
    static constexpr qreal kLabelGap = 6;
    static constexpr qreal kJoinInset = 8;
    static constexpr qreal kJoinWidth = 2;
    static qreal height();
    static CCStepperLayout layout(const QRectF &r, const QStringList &labels);
    static void paint(QPainter *p, const QRectF &r, const QStringList &labels, int current);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void updateAccessible();
    QStringList _labels;
    int _current;
};
