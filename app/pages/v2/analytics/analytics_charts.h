#pragma once
// The analytics screen's own painted parts: a legend entry (a glowing dot and a text) and the
// strip of hourly bars with their labels.

#include "pages/v2/analytics/analytics_state.h"

#include <QColor>
#include <QWidget>

class LegendEntry final : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kDot = 8;
    static constexpr qreal kGap = 6;

    LegendEntry(const QString &text, const QColor &color, QWidget *parent = nullptr);
    void setText(const QString &text);
    [[nodiscard]] QString text() const { return _text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString _text;
    QColor _color;
};

class HourBarsView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kStripHeight = 152;
    static constexpr qreal kLabelHeight = 16;
    static constexpr qreal kBarShare = 0.62; // of a bar's column
    static constexpr qreal kBarRadius = 3;

    explicit HourBarsView(QWidget *parent = nullptr);
    void setBars(const QList<HourBar> &bars);
    [[nodiscard]] const QList<HourBar> &bars() const { return _bars; }
    QSize sizeHint() const override;

    // Where bar `i` of `n` stands in a strip `width` wide (its bottom on the label line).
    [[nodiscard]] static QRectF barRect(int i, int n, qreal width, qreal height);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QList<HourBar> _bars;
};
