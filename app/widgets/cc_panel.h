#pragma once
// A panel: a rounded, filled, bordered box around a child, with optional shadows, a top sheen
// and a tap action with a press highlight.

#include "theme/app_colors.h"

#include <QList>
#include <QMarginsF>
#include <QWidget>
#include <functional>
#include <optional>

struct CCPanelStyle {
    QMarginsF padding{16, 16, 16, 16};
    qreal radius = 18;
    QColor fill; // invalid: `field`
    QColor border = AppColors::line;
    QList<CCShadow> shadows;
    bool sheen = false;
    bool clip = true;
};

class CCPanel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool ccPressable READ isTappable)
public:
    explicit CCPanel(QWidget *child = nullptr, const CCPanelStyle &style = {},
                     QWidget *parent = nullptr);

    void setChild(QWidget *child);
    QWidget *child() const { return _child; }
    void setStyle(const CCPanelStyle &style);
    const CCPanelStyle &style() const { return _style; }
    // With a tap action the panel is a button: focusable, pressable, highlighted on press.
    void setOnTap(std::function<void()> onTap);
    bool isTappable() const { return bool(_onTap); }

    // The box inside the widget (the rest is room for the shadows).
    QRectF boxRect() const;
    static void paint(QPainter *p, const QRectF &box, const CCPanelStyle &s, bool pressed = false,
                      bool focusRing = false);

    Q_INVOKABLE void ccPress();

Q_SIGNALS:
    void tapped();

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    QMarginsF shadowMargins() const;
    void applyMargins();

    CCPanelStyle _style;
    QWidget *_child = nullptr;
    std::function<void()> _onTap;
    bool _pressed = false;
    bool _keyboardFocus = false;
};
