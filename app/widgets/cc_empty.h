#pragma once
// The empty-state block: a tinted circle with an icon, a title, a message and an optional
// primary button, centred.

#include "theme/app_colors.h"

#include <QWidget>

class CCPrimaryButton;

struct CCEmptyStateData {
    QString icon;
    QString title;
    QString message;
    QColor color = AppColors::gold;
};

class CCEmptyState : public QWidget {
    Q_OBJECT
public:
    CCEmptyState(const CCEmptyStateData &data, CCPrimaryButton *button = nullptr,
                 QWidget *parent = nullptr);

    void setData(const CCEmptyStateData &data);
    const CCEmptyStateData &data() const { return _data; }
    CCPrimaryButton *button() const { return _button; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    static constexpr qreal kPadding = 32;
    static constexpr qreal kCircle = 84;
    static constexpr qreal kIcon = 34;
    // Paints the circle, title and message in `r`, centred; returns the block's height and
    // leaves room of `buttonHeight` (plus its gap) under the message when non-zero.
    static qreal paint(QPainter *p, const QRectF &r, const CCEmptyStateData &d,
                       qreal buttonHeight = 0);
    static qreal blockHeight(const CCEmptyStateData &d, qreal width, qreal buttonHeight = 0);

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    void layoutButton();

    CCEmptyStateData _data;
    CCPrimaryButton *_button;
};
