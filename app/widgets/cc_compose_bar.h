/*
 * Declares the compose bar widget and its plain data; the static boxHeight and paint measure and
 * draw the bar from the data alone, so it can be drawn without a live widget.
 */
#pragma once
// The compose bar: a gold call to action that says what is selected.

#include "widgets/cc_control.h"

// The widget fills only the counts; paintEvent sets pressed and focusRing on its own copy just
// before painting.
struct CCComposeBarData {
    int contacts = 0;
    int groups = 0;
    bool pressed = false;
    bool focusRing = false;
};

class CCComposeBar : public CCTapButton {
    Q_OBJECT
public:
    CCComposeBar(int contacts, int groups, std::function<void()> onTap, QWidget *parent = nullptr);
    void setCounts(int contacts, int groups);
    QSize sizeHint() const override;
    QRectF boxRect() const;

    // Also serves as the button text and the accessible name.
    static QString title() { return QStringLiteral("Compose message"); }
    // "1 contact · 2 groups"; empty when nothing is selected.
    static QString summary(int contacts, int groups);
    static constexpr qreal kRadius = 18;
    static constexpr qreal kPadH = 18;
    static constexpr qreal kPadV = 14;
    static constexpr qreal kTile = 40;
    static constexpr qreal kTileRadius = 13;
    static qreal boxHeight(const CCComposeBarData &d);
    static void paint(QPainter *p, const QRectF &box, const CCComposeBarData &d);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    CCComposeBarData _data;
};
