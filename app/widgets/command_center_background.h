#pragma once
// The background behind most screens: a soft radial light from the top edge and a faint
// 26 px grid, with one child laid over the whole area.

#include <QList>
#include <QWidget>

class CommandCenterBackground : public QWidget {
    Q_OBJECT
public:
    explicit CommandCenterBackground(QWidget *child = nullptr, QWidget *parent = nullptr);
    void setChild(QWidget *child);
    QWidget *child() const { return _child; }

    static constexpr qreal kGrid = 26;
    static constexpr qreal kRadiusFactor = 1.2;
    // Grid line positions along one side: 0, 26, 52, … up to and including `extent`.
    static QList<qreal> gridLines(qreal extent);
    static void paint(QPainter *p, const QSizeF &size);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QWidget *_child = nullptr;
};
