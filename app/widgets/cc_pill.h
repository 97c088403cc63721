#pragma once
// Pills: a small rounded label in a colour, and the fixed "Connected" pill. Paintable from a
// delegate through the static functions.

#include "theme/app_colors.h"

#include <QWidget>

struct CCTextStyle;

struct CCPillData {
    QString text;
    QColor color = AppColors::gold;
    QColor background; // invalid: the colour at 14 %
    QString icon;      // icon name, optional
    bool upperCase = false;

    // The status pill: the text in its status colour, upper-cased.
    static CCPillData status(const QString &status);
};

// Where a pill's parts go and in which colours, worked out before any painting.
struct CCPillLayout {
    QRectF box;
    qreal radius = 0;
    QColor fill;
    QColor border;
    QColor ink;  // text and icon: the deeper tone of the colour, readable on the fill
    QRectF icon; // empty without an icon
    QRectF text; // the room the text is set in
    QString shownText;
    Qt::LayoutDirection direction = Qt::LeftToRight;
};

class CCPill : public QWidget {
    Q_OBJECT
public:
    explicit CCPill(const CCPillData &data, QWidget *parent = nullptr);
    static CCPill *status(const QString &status, QWidget *parent = nullptr);

    void setData(const CCPillData &data);
    const CCPillData &data() const { return _data; }
    QSize sizeHint() const override;

    // The text as shown: upper-cased only when asked and the text is not right-to-left.
    static QString shownText(const CCPillData &d);
    static QSizeF sizeFor(const CCPillData &d);
    static CCPillLayout layout(const CCPillData &d, const QPointF &topLeft = {});
    // Draws the pill with its top left at `topLeft`; returns its size.
    static QSizeF paint(QPainter *p, const QPointF &topLeft, const CCPillData &d);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    CCPillData _data;
};

class CCConnectedPill : public QWidget {
    Q_OBJECT
public:
    explicit CCConnectedPill(QWidget *parent = nullptr);
    QSize sizeHint() const override;
    static QSizeF sizeFor();
    static QSizeF paint(QPainter *p, const QPointF &topLeft);
    // The label's style; its fill is green at 14 %.
    static CCTextStyle labelStyle();
    static QColor fill();

protected:
    void paintEvent(QPaintEvent *) override;
};
