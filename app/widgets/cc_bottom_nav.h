/*
 * Declares the bar's items, the geometry constants, and static helpers that compute the bar, item
 * and label layout and paint one item from arguments alone. The widget's own layout and painting
 * go through those same helpers.
 */
#pragma once
// The floating bottom navigation bar of the narrow layout.

#include "widgets/cc_control.h"

#include <QList>
#include <QWidget>
#include <functional>

// The icon is drawn with ccDrawIcon; the label is used for the text, tooltip and accessible name;
// the badge adds a red dot and an accessible description.
struct CCNavItem {
    QString icon;
    QString label;
    bool badge = false;
};

class CCBottomNav : public QWidget {
    Q_OBJECT
public:
    CCBottomNav(const QList<CCNavItem> &items, int selectedIndex, std::function<void(int)> onTap,
                QWidget *parent = nullptr);

    void setItems(const QList<CCNavItem> &items);
    void setSelectedIndex(int index);
    int selectedIndex() const { return _selected; }
    // Buttons in item order, owned by the bar; ones past the end are deleted later when the item
    // list shrinks.
    QList<CCTapButton *> buttons() const { return _buttons; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The height hint is kTopMargin + 2·kPadV + kItemHeight + kBottomMargin = 8 + 16 + 50 + 10 =
    // 84 px.
    static constexpr qreal kSideMargin = 12;
    static constexpr qreal kTopMargin = 8;
    static constexpr qreal kBottomMargin = 10;
    static constexpr qreal kRadius = 24;
    static constexpr qreal kPadH = 6;
    static constexpr qreal kPadV = 8;
    static constexpr qreal kItemRadius = 16;
    static constexpr qreal kIcon = 20;
    static constexpr qreal kMinLabelWidth = 42;
    static constexpr qreal kItemHeight = 50;
    static constexpr int kAnimMs = 220;

    // The bar inside the widget's rect.
    static QRectF barRect(const QRectF &widget);
    // Labels show when each item gets at least 42 px of the bar.
    static bool showsLabels(qreal barWidth, int itemCount);
    // Divides the padded bar into count equal columns; index is not range-checked.
    static QRectF itemRect(const QRectF &bar, int count, int index);
    // `selection` 0..1 blends the item's selected look.
    static void paintItem(QPainter *p, const QRectF &r, const CCNavItem &item, qreal selection,
                          bool showLabel, bool focusRing);

Q_SIGNALS:
    // Emitted after the onTap callback, with the index of the tapped item.
    void tapped(int index);

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    void rebuild();
    void layoutButtons();

    QList<CCNavItem> _items;
    QList<CCTapButton *> _buttons;
    // One animated selection value per button, kept in the same order and length.
    QList<CCAnimatedValue *> _selection;
    int _selected;
    std::function<void(int)> _onTap;
};
