#pragma once
// A square icon button on a tinted tile (the overlay's close button, header actions). The
// accessible name is the label it is given.

#include "theme/app_colors.h"
#include "widgets/cc_control.h"

struct CCIconButtonStyle {
    qreal size = 38;
    qreal iconSize = 18;
    qreal radius = 12;
    QColor fill = AppColors::field;
    QColor border = AppColors::line;
    QColor iconColor = AppColors::ink;
};

class CCIconButton : public CCTapButton {
    Q_OBJECT
public:
    CCIconButton(const QString &icon, const QString &accessibleLabel,
                 std::function<void()> onTap = {}, const CCIconButtonStyle &style = {},
                 QWidget *parent = nullptr);
    void setIcon(const QString &icon);
    QSize sizeHint() const override;
    static void paint(QPainter *p, const QRectF &box, const QString &icon,
                      const CCIconButtonStyle &s, bool pressed, bool enabled, bool focusRing);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString _icon;
    CCIconButtonStyle _style;
};
