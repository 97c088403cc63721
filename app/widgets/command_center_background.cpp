#include "widgets/command_center_background.h"

#include "theme/app_colors.h"

#include <QPainter>
#include <QRadialGradient>
#include <QVBoxLayout>

CommandCenterBackground::CommandCenterBackground(QWidget *child, QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    setChild(child);
}

void CommandCenterBackground::setChild(QWidget *child)
{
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

QList<qreal> CommandCenterBackground::gridLines(qreal extent)
{
    QList<qreal> out;
    for (qreal v = 0; v <= extent; v += kGrid)
        out << v;
    return out;
}

void CommandCenterBackground::paint(QPainter *p, const QSizeF &size)
{
    const qreal shorter = std::min(size.width(), size.height());
    const QPointF centre(size.width() / 2, 0);
    QRadialGradient light(centre, std::max<qreal>(1, kRadiusFactor * shorter));
    light.setColorAt(0, AppColors::surface);
    light.setColorAt(1, AppColors::canvas);
    p->fillRect(QRectF(QPointF(0, 0), size), light);
    p->save();
    p->setPen(QPen(AppColorsDetail::argb(0x06FFFFFF), 1));
    // Lines centred on whole pixels stay one device pixel wide and crisp.
    for (const qreal x : gridLines(size.width()))
        p->drawLine(QPointF(x + 0.5, 0), QPointF(x + 0.5, size.height()));
    for (const qreal y : gridLines(size.height()))
        p->drawLine(QPointF(0, y + 0.5), QPointF(size.width(), y + 0.5));
    p->restore();
}

void CommandCenterBackground::paintEvent(QPaintEvent *)
{
    const qreal dpr = devicePixelRatioF();
    const QSize want = (QSizeF(size()) * dpr).toSize();
    if (_layer.size() != want) {
        QPixmap layer(want);
        layer.setDevicePixelRatio(dpr);
        QPainter lp(&layer);
        paint(&lp, size());
        lp.end();
        _layer = layer;
    }
    QPainter p(this);
    p.drawPixmap(0, 0, _layer);
}
