/*
 * Computes a fixed grid of motif placements for an area and paints each motif, moved and turned,
 * in the ink colour at low opacity. cells derives every cell's origin, angle and motif from its
 * row and column alone, so one size always yields the same pattern. paint walks those cells around
 * paintMotif, and paintEvent caches the result in a pixmap at the device pixel ratio, rendering it
 * again only when the size or the ratio changes.
 */
#include "widgets/chat_doodle_background.h"

#include "theme/app_colors.h"
#include "widgets/cc_paint.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <cmath>

namespace {

qreal deg(qreal radians) {
    return qRadiansToDegrees(radians);
}

// An arc of the ellipse inscribed in `r`, from `start` over `sweep` (radians, clockwise on
// screen as y grows downwards).
QPainterPath arcPath(const QRectF &r, qreal start, qreal sweep) {
    QPainterPath path;
    // QPainterPath angles run counter-clockwise in degrees.
    path.arcMoveTo(r, -deg(start));
    // Both angles are negated: a clockwise start of 0.35 rad, about 20°, becomes -20° for Qt, and
    // the sweep turns the same way.
    path.arcTo(r, -deg(start), -deg(sweep));
    return path;
}

} // namespace

ChatDoodleBackground::ChatDoodleBackground(QWidget *parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(QString());
    setFocusPolicy(Qt::NoFocus);
}

QList<CCDoodleCell> ChatDoodleBackground::cells(const QSizeF &size) {
    QList<CCDoodleCell> out;
    // An empty or negative size yields no cells.
    if (size.width() <= 0 || size.height() <= 0)
        return out;
    const int cols = int(std::ceil(size.width() / kCell));
    const int rows = int(std::ceil(size.height() / kCell));
    // One row and one column past the ceiling, so the area's far edges stay covered after odd rows
    // shift right.
    out.reserve((rows + 1) * (cols + 1));
    for (int i = 0; i <= rows; ++i) {
        for (int j = 0; j <= cols; ++j) {
            CCDoodleCell c;
            // Odd rows shift half a cell right to stagger the grid, and every origin sits half a
            // cell down its row: i = 1, j = 0 gives (39, 117).
            c.origin = QPointF(j * kCell + (i % 2 == 1 ? kCell / 2 : 0), i * kCell + kCell / 2);
            // (i*13 + j*7) % 9 runs 0..8, so angles are -4..4 steps of 0.06 rad, at most ±0.24; i
            // = 1, j = 1 gives 20 % 9 = 2, so -0.12.
            c.angle = (((i * 13 + j * 7) % 9) - 4) * 0.06;
            // A step along a row adds 2 and a step down adds 3, neither a multiple of 7, so cells
            // next to each other in a row or column never share a motif.
            c.motif = (i * 3 + j * 2) % 7;
            out << c;
        }
    }
    return out;
}

void ChatDoodleBackground::paintMotif(QPainter *p, int motif) {
    const QColor ink = AppColors::withOpacity(AppColors::ink, kOpacity);
    QPen pen(ink, kStroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p->setPen(pen);
    p->setBrush(Qt::NoBrush);
    // Eyes and note heads are filled solid in the same ink instead of being stroked as outlines.
    auto fill = [&](const QPainterPath &path) { p->fillPath(path, ink); };
    switch (motif) {
    case 0: { // chat bubble
        p->drawRoundedRect(QRectF(-13.5, -2.25 - 9.75, 27, 19.5), 8.25, 8.25);
        const QPointF tail[] = {{-5.25, 6}, {-9, 12.75}, {-0.75, 7.2}};
        p->drawPolyline(tail, 3);
        break;
    }
    case 1: { // heart
        QPainterPath path(QPointF(0, 10.5));
        path.cubicTo(-19.5, -3, -7.5, -14.25, 0, -3.75);
        path.cubicTo(7.5, -14.25, 19.5, -3, 0, 10.5);
        path.closeSubpath();
        p->drawPath(path);
        break;
    }
    case 2: { // smiling face
        p->drawEllipse(QPointF(0, 0), 12.75, 12.75);
        QPainterPath eyes;
        eyes.addEllipse(QPointF(-4.5, -3), 1.5, 1.5);
        eyes.addEllipse(QPointF(4.5, -3), 1.5, 1.5);
        fill(eyes);
        // The smile starts 0.35 rad past the right-hand point and sweeps 2.44 rad clockwise
        // through the bottom of a circle set 0.75 px above the centre.
        p->drawPath(arcPath(QRectF(-7.5, -0.75 - 7.5, 15, 15), 0.35, 2.44));
        break;
    }
    case 3: { // sun
        p->drawEllipse(QPointF(0, 0), 6.75, 6.75);
        for (int k = 0; k < 8; ++k) {
            const qreal a = k * M_PI / 4;
            const QPointF dir(std::cos(a), std::sin(a));
            // Rays run from 68 % to 98 % of a 15 px radius, about 10.2 to 14.7 px out, clear of
            // the 6.75 px disc.
            p->drawLine(dir * (15 * 0.68), dir * (15 * 0.98));
        }
        break;
    }
    case 4: { // cup
        const QPointF cup[] = {{-9, -6}, {7.5, -6}, {5.25, 8.25}, {-6.75, 8.25}};
        p->drawPolygon(cup, 4);
        // The handle is the right half of a 4.8 px circle centred at the cup's top-right x, from
        // -1.2 to 1.2 rad through 0.
        p->drawPath(arcPath(QRectF(7.5 - 4.8, -4.8, 9.6, 9.6), -1.2, 2.4));
        break;
    }
    case 5: { // paper plane
        const QPointF plane[] = {{-13.5, -7.5}, {13.5, 0}, {-13.5, 7.5}, {-7.5, 0}};
        p->drawPolygon(plane, 4);
        p->drawLine(QPointF(-7.5, 0), QPointF(13.5, 0));
        break;
    }
    case 6: { // music notes
        p->drawLine(QPointF(6.75, -12), QPointF(6.75, 5.25));
        p->drawLine(QPointF(-6.75, -9), QPointF(-6.75, 2.25));
        p->drawLine(QPointF(-6.75, -9), QPointF(6.75, -12));
        QPainterPath heads;
        heads.addEllipse(QPointF(3, 5.25), 7.5 / 2, 5.4 / 2);
        heads.addEllipse(QPointF(-10.5, 2.25), 7.5 / 2, 5.4 / 2);
        fill(heads);
        break;
    }
    // Any other motif number draws nothing.
    default:
        break;
    }
}

void ChatDoodleBackground::paint(QPainter *p, const QSizeF &size) {
    // Saving around the whole pass keeps the caller's painter state; saving around each cell stops
    // translations and rotations from piling up from cell to cell.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    for (const CCDoodleCell &c : cells(size)) {
        p->save();
        p->translate(c.origin);
        p->rotate(deg(c.angle));
        paintMotif(p, c.motif);
        p->restore();
    }
    p->restore();
}

void ChatDoodleBackground::paintEvent(QPaintEvent *e) {
    const qreal dpr = devicePixelRatioF();
    const QSize want = (QSizeF(size()) * dpr).toSize();
    // The ratio is compared fuzzily, so a fractional scale that differs only by rounding does not
    // trigger a fresh render.
    if (_layer.size() != want || !qFuzzyCompare(_layer.devicePixelRatioF(), dpr)) {
        QPixmap layer(want);
        layer.setDevicePixelRatio(dpr);
        layer.fill(Qt::transparent);
        QPainter lp(&layer);
        paint(&lp, size());
        lp.end();
        _layer = layer;
        ++_renders;
    }
    QPainter p(this);
    const QRect r = e->rect();
    // Only the damaged rect is copied; the source rect is scaled by the ratio because the pixmap
    // is sized in device pixels.
    p.drawPixmap(r, _layer, QRectF(QPointF(r.topLeft()) * dpr, QSizeF(r.size()) * dpr).toRect());
}
