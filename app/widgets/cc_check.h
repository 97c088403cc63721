#pragma once
// Check boxes and checkable rows. The rows are what the picker and recipient lists draw, so
// each has a plain data struct, a pure layout and a static paint usable from a delegate.

#include "theme/app_colors.h"
#include "widgets/cc_avatar.h"
#include "widgets/cc_control.h"
#include "widgets/cc_pill.h"

#include <optional>

// ---- CCCheck -------------------------------------------------------------------------------

class CCCheck : public CCTapButton {
    Q_OBJECT
public:
    explicit CCCheck(bool checked = false, const QColor &color = AppColors::gold,
                     QWidget *parent = nullptr);
    // The owner decides: a tap reports tapped() and leaves the flag alone.
    void setCheckedFlag(bool checked);
    void setColor(const QColor &color);
    QSize sizeHint() const override;

    static constexpr qreal kSize = 24;
    static constexpr qreal kRadius = 8;
    // `progress` 0 (unchecked) .. 1 (checked), may overshoot during the animation.
    static void paint(QPainter *p, const QRectF &box, qreal progress, const QColor &color);
    // The tick's polyline on the 14-unit grid scaled to `box`.
    static QList<QPointF> tickPoints(const QRectF &box);

protected:
    void paintEvent(QPaintEvent *) override;
    void nextCheckState() override {}

private:
    QColor _color;
    CCAnimatedValue *_progress;
};

// ---- CCCheckableListTile -------------------------------------------------------------------

struct CCTileData {
    enum class Leading { None, Avatar, GroupAvatar };
    Leading leading = Leading::None;
    CCAvatarData avatar; // for Leading::Avatar (its size is the leading size)
    qreal leadingSize = 44;
    QString title;
    QString subtitle;
    bool subtitleIsNumber = false;
    std::optional<CCPillData> titleTrailing;
    bool selected = false;
    QColor accent = AppColors::gold;
    qreal selection = -1; // animated 0..1; < 0 means "follow `selected`"
    bool pressed = false;
    bool focusRing = false;
};

struct CCTileLayout {
    QRectF box; // the rounded row (the row rect minus the space after it)
    QRectF leading;
    QRectF title;
    QRectF trailing; // after the title; empty when none
    QRectF subtitle; // empty when none
    QRectF check;
    Qt::LayoutDirection textDirection = Qt::LeftToRight;
};

class CCCheckableListTile : public CCTapButton {
    Q_OBJECT
public:
    // `leading` and `titleTrailing` become children of the tile (either may be null).
    CCCheckableListTile(QWidget *leading, const QString &title, const QString &subtitle,
                        bool subtitleIsNumber, QWidget *titleTrailing, bool selected,
                        const QColor &accent, std::function<void()> onTap, int position,
                        QWidget *parent = nullptr);

    static CCCheckableListTile *contact(const QColor &avatarColor, int position,
                                        const QString &name, std::function<void()> onTap,
                                        const QString &phone, bool selected,
                                        QWidget *titleTrailing = nullptr,
                                        QWidget *parent = nullptr);
    static CCCheckableListTile *group(int position, const QString &name,
                                      std::function<void()> onTap, bool selected,
                                      QWidget *parent = nullptr);
    // The same rows as plain data, for delegates.
    static CCTileData contactData(const QColor &avatarColor, const QString &name,
                                  const QString &phone, bool selected);
    static CCTileData groupData(const QString &name, bool selected);

    void setSelectedFlag(bool selected);
    bool selectedFlag() const { return _data.selected; }
    const CCTileData &data() const { return _data; }

    QSize sizeHint() const override;

    static constexpr qreal kRadius = 16;
    static constexpr qreal kPadH = 12;
    static constexpr qreal kPadV = 11;
    static constexpr qreal kSpaceAfter = 8;
    static constexpr qreal kGap = 12;
    static constexpr qreal kTrailingGap = 6;
    static constexpr qreal kSubtitleGap = 2;
    static constexpr int kAnimMs = 180;

    // The row's full height, the space after it included.
    static qreal rowHeight(const CCTileData &d);
    static CCTileLayout layout(const QRectF &row, const CCTileData &d, qreal trailingWidth = -1);
    // Draws everything but widget children: pass paintLeading=false when the leading element
    // is a child widget.
    static void paint(QPainter *p, const QRectF &row, const CCTileData &d, bool paintLeading = true,
                      qreal trailingWidth = -1);

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void nextCheckState() override {}

private:
    void layoutChildren();
    void updateAccessible();

    CCTileData _data;
    QWidget *_leading;
    QWidget *_trailing;
    CCAnimatedValue *_selection;
};

// ---- CCSelectAllRow ------------------------------------------------------------------------

struct CCSelectAllData {
    int selected = 0;
    int total = 0;
    QColor color = AppColors::gold;
    QString label;
    bool focusRing = false;
};

class CCSelectAllRow : public CCTapButton {
    Q_OBJECT
public:
    CCSelectAllRow(int selected, int total, const QColor &color, std::function<void()> onTap,
                   const QString &label, QWidget *parent = nullptr);
    void setCounts(int selected, int total);
    const CCSelectAllData &data() const { return _data; }
    QSize sizeHint() const override;

    // Checked when there is something to select and all of it is selected.
    static bool checkedFor(int selected, int total) { return total >= 1 && selected >= total; }
    static QString countText(int selected, int total);
    static constexpr qreal kHeight = 44;
    static void paint(QPainter *p, const QRectF &r, const CCSelectAllData &d);

protected:
    void paintEvent(QPaintEvent *) override;
    void nextCheckState() override {}

private:
    void refresh();
    CCSelectAllData _data;
};
