#pragma once
// A layout that places its items side by side and wraps them onto further rows when the width
// runs out (chips, tags). Rows follow the widget's layout direction.

#include <QLayout>
#include <QList>

class CCWrapLayout final : public QLayout {
public:
    explicit CCWrapLayout(QWidget *parent = nullptr, int hSpacing = 6, int vSpacing = 6);
    ~CCWrapLayout() override;

    void addItem(QLayoutItem *item) override;
    [[nodiscard]] int count() const override;
    [[nodiscard]] QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    [[nodiscard]] Qt::Orientations expandingDirections() const override { return {}; }
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

    // Removes and deletes every item and its widget.
    void clear();

private:
    int arrange(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> _items;
    int _hSpacing;
    int _vSpacing;
};
