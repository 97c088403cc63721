#pragma once
// The desktop home's navigation rail: brand mark toggle, wordmark with the collapse chevron,
// the tab items and the log-out button. It animates between 76 and 240 px; labels fade.

#include "widgets/shell/shell_controls.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>

class QScrollArea;
class QVariantAnimation;

namespace desk {

inline constexpr int kRailCollapsed = 76;
inline constexpr int kRailExpanded = 240;
inline constexpr int kRailAnimMs = 220;
inline constexpr int kLabelFadeMs = 140;
inline constexpr int kItemHeight = 48;
inline constexpr int kItemInset = 12;
inline constexpr int kTile = 36;
inline constexpr int kTileRadius = 11;
inline constexpr int kBrandSize = 40;

class DeskRail;

// One row of the rail: a tile with an icon and a label.
class RailItem final : public shell::ListRowButton {
    Q_OBJECT
public:
    enum class Kind { Tab, LogOut };
    RailItem(DeskRail *rail, Kind kind, const QString &label, const QString &icon);

    void setSelected(bool selected);
    [[nodiscard]] bool isSelected() const { return _selected; }
    [[nodiscard]] QString label() const { return text(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DeskRail *_rail;
    Kind _kind;
    QString _icon;
    bool _selected = false;
};

// The brand mark, a button that toggles the rail.
class RailBrandButton final : public QAbstractButton {
    Q_OBJECT
public:
    explicit RailBrandButton(QWidget *parent);
    QSize sizeHint() const override { return {kBrandSize, kBrandSize}; }

protected:
    void paintEvent(QPaintEvent *event) override;
};

class DeskRail final : public QWidget {
    Q_OBJECT
public:
    DeskRail(const QStringList &labels, const QStringList &icons, QWidget *parent = nullptr);

    // Applies the collapsed state, animated unless `animate` is false.
    void setCollapsed(bool collapsed, bool animate = true);
    [[nodiscard]] bool isCollapsed() const { return _collapsed; }
    void setSelected(int index);
    void setTabEnabled(int index, bool enabled);

    // 0 when collapsed .. 1 when expanded: the labels' and the wordmark strip's opacity.
    [[nodiscard]] qreal labelOpacity() const { return _labelOpacity; }
    [[nodiscard]] int targetWidth() const;

    [[nodiscard]] RailBrandButton *brand() const { return _brand; }
    [[nodiscard]] QAbstractButton *chevron() const { return _chevron; }
    [[nodiscard]] QWidget *wordmarkStrip() const { return _strip; }
    [[nodiscard]] const QList<RailItem *> &items() const { return _items; }
    [[nodiscard]] RailItem *logOutButton() const { return _logout; }
    // Opens the command palette.
    [[nodiscard]] RailItem *searchButton() const { return _search; }

Q_SIGNALS:
    void tabChosen(int index);
    void brandToggled();
    void collapseRequested();
    void logOutRequested();
    void searchRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void _applyTooltips();
    void _setLabelOpacity(qreal v);

    RailBrandButton *_brand;
    QWidget *_strip;
    QAbstractButton *_chevron;
    QScrollArea *_scroll;
    QList<RailItem *> _items;
    RailItem *_logout;
    RailItem *_search = nullptr;
    QVariantAnimation *_widthAnim;
    QVariantAnimation *_fadeAnim;
    bool _collapsed = true;
    qreal _labelOpacity = 0;
};

} // namespace desk
