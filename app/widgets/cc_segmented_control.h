#pragma once
// The segmented control: equal-width segments in a filled box; the selected one sits on a gold
// thumb that glides between segments.

#include "widgets/cc_control.h"

#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

struct CCSegment {
    QString label;
    std::optional<int> count;
    QString icon; // icon name, optional
};

class CCSegmentedControl : public QWidget {
    Q_OBJECT
public:
    CCSegmentedControl(const QList<CCSegment> &segments, int selectedIndex,
                       std::function<void(int)> onChanged = {}, QWidget *parent = nullptr);

    void setSegments(const QList<CCSegment> &segments);
    const QList<CCSegment> &segments() const { return _segments; }
    // Moves the thumb (animated unless motion is reduced).
    void setSelectedIndex(int index);
    int selectedIndex() const { return _selected; }
    void setOnChanged(std::function<void(int)> onChanged);
    // The segment buttons, in order (for keyboard and accessibility).
    QList<CCTapButton *> buttons() const { return _buttons; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr qreal kRadius = 14;
    static constexpr qreal kPadding = 4;
    static constexpr qreal kThumbRadius = 11;
    static constexpr qreal kSegmentHeight = 36;
    // The rect of segment i of n inside a box (pure geometry).
    static QRectF segmentRect(const QRectF &box, int count, int index);
    // Paints one segment's content; `selected` 0..1 blends the colours.
    static void paintSegment(QPainter *p, const QRectF &r, const CCSegment &s, qreal selected);

Q_SIGNALS:
    // Every tap, also on the already selected segment.
    void changed(int index);

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    void rebuild();
    void layoutButtons();
    QRectF box() const;

    QList<CCSegment> _segments;
    QList<CCTapButton *> _buttons;
    int _selected = 0;
    std::function<void(int)> _onChanged;
    CCAnimatedValue *_thumb;
};
