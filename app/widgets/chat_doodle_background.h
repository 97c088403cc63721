#pragma once
// The doodle pattern behind a conversation's messages: seven small line drawings on a
// staggered 78 px grid, each slightly turned. Deterministic; drawn once per size into a layer.

#include <QList>
#include <QPixmap>
#include <QPointF>
#include <QWidget>

struct CCDoodleCell {
    QPointF origin;
    qreal angle = 0; // radians, clockwise
    int motif = 0;   // 0..6

    friend bool operator==(const CCDoodleCell &, const CCDoodleCell &) = default;
};

class ChatDoodleBackground : public QWidget {
    Q_OBJECT
public:
    explicit ChatDoodleBackground(QWidget *parent = nullptr);

    static constexpr qreal kCell = 78;
    static constexpr qreal kStroke = 1.7;
    static constexpr qreal kOpacity = 0.09;

    // Every motif placement for an area (rows 0..ceil(h/78), columns 0..ceil(w/78), inclusive).
    static QList<CCDoodleCell> cells(const QSizeF &size);
    // Paints the pattern over `size` from the painter's origin.
    static void paint(QPainter *p, const QSizeF &size);
    static void paintMotif(QPainter *p, int motif);

    // How many times the layer was rendered (it is re-rendered only on a size or ratio change).
    int layerRenders() const { return _renders; }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QPixmap _layer;
    int _renders = 0;
};
