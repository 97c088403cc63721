#include "widgets/command_center_background.h"

#include "theme/app_colors.h"

#include <QPainter>
#include <QRadialGradient>
#include <QVBoxLayout>

CommandCenterBackground::CommandCenterBackground(QWidget *child, QWidget *parent)
    : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    setChild(child);
}

void CommandCenterBackground::setChild(QWidget *child) {
    if (_child == child)
        return;
    if (_child) {
        layout()->removeWidget(_child);
        _child->deleteLater();
    }
    _child = child;
    if (_child)
        layout()->addWidget(_child);
}

QList<qreal> CommandCenterBackground::gridLines(qreal extent) {
    QList<qreal> out;
    for (qreal v = 0; v <= extent; v += kGrid)
        out << v;
    return out;
}

void CommandCenterBackground::paint(QPainter *p, const QSizeF &size) {
    const qreal shorter = std::min(size.width(), size.height());
    const QPointF centre(size.width() / 2, 0);
    QRadialGradient light(centre, std::max<qreal>(1, kRadiusFactor * shorter));
    light.setColorAt(0, AppColors::surface);
    light.setColorAt(1, AppColors::canvas);
    p->fillRect(QRectF(QPointF(0, 0), size), light);
    // One-pixel rectangles rather than stroked lines: a plain span fill, many times cheaper
    // than the stroker on a window-sized layer, and just as crisp.
    const QColor line = AppColorsDetail::argb(0x06FFFFFF);
    for (const qreal x : gridLines(size.width()))
        p->fillRect(QRectF(x, 0, 1, size.height()), line);
    for (const qreal y : gridLines(size.height()))
        p->fillRect(QRectF(0, y, size.width(), 1), line);
}

void CommandCenterBackground::paintEvent(QPaintEvent *) {
    // Drawn straight into the window, clipped to what changed: a cached window-sized layer
    // cost a few megabytes and a full copy on every paint for no gain over this.
    QPainter p(this);
    paint(&p, size());
}
