#pragma once
// The brand mark (a gold tile with the brand icon) and the wordmark "Norvik".

#include <QWidget>

class CCBrandMark : public QWidget {
    Q_OBJECT
public:
    explicit CCBrandMark(qreal size = 40, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    static constexpr qreal kRadius = 11;
    static void paint(QPainter *p, const QRectF &box);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    qreal _size;
};

class CCWordmark : public QWidget {
    Q_OBJECT
public:
    explicit CCWordmark(QWidget *parent = nullptr);
    QSize sizeHint() const override;
    static QString text() { return QStringLiteral("Norvik"); }
    static QSizeF sizeFor();
    // Left edge at `topLeft`; the first three letters in ink, the rest in gold.
    static void paint(QPainter *p, const QPointF &topLeft);

protected:
    void paintEvent(QPaintEvent *) override;
};
