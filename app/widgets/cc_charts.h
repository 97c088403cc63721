#pragma once
// Small data displays: a sparkline, a percentage ring and a number that counts up.

#include "theme/app_colors.h"
#include "theme/app_typography.h"

#include <QImage>
#include <QList>
#include <QPixmap>
#include <QPolygonF>
#include <QWidget>

class CCAnimatedValue;

class CCSparkline : public QWidget {
    Q_OBJECT
public:
    explicit CCSparkline(const QList<qreal> &values = {}, qreal width = 220,
                         QWidget *parent = nullptr);
    // Repaints only when the list differs from the one shown.
    void setValues(const QList<qreal> &values);
    const QList<qreal> &values() const { return _values; }
    QSize sizeHint() const override;

    static constexpr qreal kHeight = 90;
    static constexpr qreal kInset = 3;
    static constexpr qreal kStroke = 2.2;
    static constexpr qreal kGlowSigma = 4;
    static constexpr qreal kDotRadius = 3.2;
    static constexpr qreal kRingWidth = 1.6;
    // The room kept around the 90 px box, so the line's glow and its end dot are never cut.
    static qreal margin();
    // The line's points in a box of `width` × 90; empty for fewer than two values.
    static QPolygonF points(const QList<qreal> &values, qreal width, qreal height = kHeight);
    static void paint(QPainter *p, const QRectF &box, const QList<qreal> &values);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QList<qreal> _values;
    qreal _width;
    QPixmap _layer; // the drawn line, kept until the values, size or pixel ratio change
};

class CCRing : public QWidget {
    Q_OBJECT
public:
    CCRing(qreal value, qreal size, qreal strokeWidth, const QColor &color, const QString &label,
           QWidget *parent = nullptr);
    void setValue(qreal value);
    qreal value() const { return _value; }
    qreal shownValue() const;
    QSize sizeHint() const override;

    static constexpr int kAnimMs = 1100;
    static constexpr qreal kGlowSigma = 4;
    // The arc's share of the circle for a shown value: value / 100 clamped to 0..1.
    static qreal fraction(qreal shownValue);
    // The centre text: the value rounded, then "%".
    static QString centerText(qreal value);
    static qreal radius(qreal size, qreal strokeWidth) { return (size - strokeWidth) / 2; }
    // The room kept around the ring, so the arc's glow is never cut.
    static qreal margin();
    static void paint(QPainter *p, const QRectF &box, qreal shownValue, qreal finalValue,
                      qreal strokeWidth, const QColor &color, const QString &label);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    qreal _value;
    qreal _size;
    qreal _stroke;
    QColor _color;
    QString _label;
    CCAnimatedValue *_shown;
};

class CCAnimatedNumber : public QWidget {
    Q_OBJECT
public:
    CCAnimatedNumber(qint64 value, const CCTextStyle &style, const QColor &glowColor,
                     QWidget *parent = nullptr);
    void setValue(qint64 value);
    qint64 value() const { return _value; }
    // The text on screen now.
    QString shownText() const;
    QSize sizeHint() const override;
    // The widget keeps room around the text for its glow; pass false to set the text edge to
    // edge (the glow is then cut at the widget's bounds).
    void setGlowMarginsEnabled(bool on);
    // The room kept around the text for its glow (none when turned off).
    QMarginsF glowMargins() const;

    static constexpr int kAnimMs = 900;
    static constexpr qreal kGlowBlur = 24;
    // en_US decimal pattern: 12,345.
    static QString format(qint64 n);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    qint64 _value;
    CCTextStyle _style;
    QColor _glow;
    CCAnimatedValue *_shown;
    bool _glowMargins = true;
    QString _glowText;
    QImage _glowImage;
    QPointF _glowOffset;
};
