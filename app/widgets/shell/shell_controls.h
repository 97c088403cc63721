#pragma once
// Small controls of the shell's layers: the buttons of dialogs and a sheet's option row.

#include <QAbstractButton>
#include <QPushButton>

namespace shell {

enum class ButtonKind { Primary, Destructive, Text };

// A dialog button in the product's look; Return activates it when it has the focus.
[[nodiscard]] QPushButton *makeButton(const QString &label, ButtonKind kind, QWidget *parent);

// A button that stands in a vertical list: Return clicks it, Up and Down move along the list,
// and it knows when the pointer is over it.
class ListRowButton : public QAbstractButton {
    Q_OBJECT
public:
    using QAbstractButton::QAbstractButton;

protected:
    [[nodiscard]] bool hovered() const { return _hover; }
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool _hover = false;
};

// One choice of a bottom sheet: label, description, a check mark when it is the current value.
class SheetOptionRow final : public ListRowButton {
    Q_OBJECT
public:
    SheetOptionRow(const QString &value, const QString &label, const QString &description,
                   bool selected, QWidget *parent);

    [[nodiscard]] QString value() const { return _value; }
    [[nodiscard]] QString description() const { return _description; }
    [[nodiscard]] bool isSelected() const { return _selected; }
    // An icon on a tile tinted with `accent`, or only a dot of `accent` when there is no icon;
    // a chevron at the end when the row leads on to something else.
    void setDecoration(const QString &icon, const QColor &accent, bool chevron);

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _value;
    QString _description;
    bool _selected = false;
    QString _icon;
    QColor _accent;
    bool _chevron = false;

    [[nodiscard]] int leadingWidth() const;
    [[nodiscard]] int trailingWidth() const;
};

} // namespace shell
