#pragma once
// The pieces the knowledge, AI and business-profile screens are built from: the header with
// its back button, section and field labels, text fields that follow the script of their text,
// drop-downs, chips, switches, and the date and time pickers.

#include "theme/app_colors.h"
#include "theme/app_typography.h"
#include "widgets/cc_control.h"
#include "widgets/cc_panel.h"

#include <QComboBox>
#include <QCoroTask>
#include <QDate>
#include <QLineEdit>
#include <QList>
#include <QPlainTextEdit>
#include <QString>
#include <QTime>
#include <QWidget>
#include <functional>
#include <optional>

class CCTextLabel;
class QHBoxLayout;
class QScrollArea;
class QVBoxLayout;

namespace kit {

inline constexpr int kMargin = 20;
inline constexpr int kSectionGap = 22;
inline constexpr int kFieldGap = 12;
inline constexpr int kMenuMaxHeight = 350;

// The top of a pushed screen: a back button that closes it, the title, and room at the end.
class ScreenHeader final : public QWidget {
    Q_OBJECT
public:
    explicit ScreenHeader(const QString &title, QWidget *parent = nullptr);
    void setTitle(const QString &title);
    // A control placed at the end of the header (a refresh button).
    void addTrailing(QWidget *w);
    [[nodiscard]] QWidget *backButton() const { return _back; }

private:
    QWidget *_back;
    CCTextLabel *_title;
    QHBoxLayout *_row;
};

// The panel the form screens group their fields in.
[[nodiscard]] CCPanelStyle panelStyle();

// A scrolling column of content with the screen's margins.
struct ScrollColumn {
    QScrollArea *area = nullptr;
    QWidget *content = nullptr;
    QVBoxLayout *column = nullptr;
};
[[nodiscard]] ScrollColumn scrollColumn(QWidget *parent);

// Text in a type style that screen readers read as static text.
[[nodiscard]] CCTextLabel *label(const QString &text, const CCTextStyle &style, QWidget *parent,
                                 int maxLines = 0);
// A section's heading (overline).
[[nodiscard]] CCTextLabel *sectionLabel(const QString &text, QWidget *parent);
// A field's label, above it.
[[nodiscard]] CCTextLabel *fieldLabel(const QString &text, QWidget *parent);

// A one-line text field named by its label; with `rtlAware` it lays itself out right to left
// while its text holds right-to-left script.
class LineField final : public QLineEdit {
    Q_OBJECT
public:
    LineField(const QString &label, const QString &hint, bool rtlAware, bool mono,
              QWidget *parent = nullptr);
    // Replaces the text unless it is already what is shown (the cursor stays put); this alone
    // does not report edited().
    void display(const QString &text);

Q_SIGNALS:
    // The text changed other than through display(), however it arrived: keys, paste, drop,
    // an input method or assistive technology. Carries the whole text.
    void edited(const QString &text);

private:
    void followScript();
    bool _rtlAware;
    bool _showing = false;
};

// A text area of a fixed number of lines, otherwise as LineField.
class TextArea final : public QPlainTextEdit {
    Q_OBJECT
public:
    TextArea(const QString &label, const QString &hint, int lines, bool rtlAware, bool mono,
             QWidget *parent = nullptr);
    void display(const QString &text);

Q_SIGNALS:
    // As LineField::edited.
    void edited(const QString &text);

private:
    void followScript();
    bool _rtlAware;
    bool _showing = false;
};

// A drop-down of fixed values shown by their labels; the chosen one is marked in gold, and a
// value without a label shows its own text.
class DropDown final : public QComboBox {
    Q_OBJECT
public:
    struct Option {
        QString value;
        QString label;
    };
    DropDown(const QString &accessibleLabel, const QList<Option> &options,
             QWidget *parent = nullptr);
    void setValue(const QString &value);
    [[nodiscard]] QString value() const;

Q_SIGNALS:
    void chosen(const QString &value);

private:
    void markCurrent();
};

// An icon on a rounded tile tinted with its colour; decoration only.
class IconTile final : public QWidget {
    Q_OBJECT
public:
    IconTile(const QString &icon, const QColor &color, int size, int iconSize,
             QWidget *parent = nullptr);
    void set(const QString &icon, const QColor &color);
    QSize sizeHint() const override { return {_size, _size}; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString _icon;
    QColor _color;
    int _size;
    int _iconSize;
};

// A rounded chip that opens something (a date or time picker).
class Chip final : public CCTapButton {
    Q_OBJECT
public:
    Chip(const QString &icon, bool mono, QWidget *parent = nullptr);
    // The chip's text, and the name screen readers hear (its label and the text).
    void set(const QString &text, const QString &accessibleName, bool placeholder = false);
    [[nodiscard]] QString text() const { return _text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString _icon;
    QString _text;
    bool _mono;
    bool _placeholder = false;
};

// An on/off switch; screen readers meet it as a check box.
class Toggle final : public CCTapButton {
    Q_OBJECT
public:
    explicit Toggle(const QString &accessibleName, QWidget *parent = nullptr);
    // Shows the state without reporting a change.
    void setOn(bool on);
    void setAccent(const QColor &color);
    QSize sizeHint() const override;

Q_SIGNALS:
    // The user flipped it; the owner decides and shows the outcome with show().
    void flipped(bool on);

protected:
    void paintEvent(QPaintEvent *) override;
    void nextCheckState() override;

private:
    QColor _accent = AppColors::green;
    bool _showing = false;
};

// Two or more choices side by side, one selected (the availability choice).
class ChoiceRow final : public QWidget {
    Q_OBJECT
public:
    struct Item {
        QString label;
        QColor color;
    };
    ChoiceRow(const QString &accessibleLabel, const QList<Item> &items, QWidget *parent = nullptr);
    void setSelected(int index);
    [[nodiscard]] int selected() const { return _selected; }
    [[nodiscard]] QList<CCTapButton *> buttons() const { return _buttons; }

Q_SIGNALS:
    void chosen(int index);

private:
    QList<CCTapButton *> _buttons;
    int _selected = -1;
    bool _showing = false;
};

// The platform pickers, over `anchor`'s window: the picked value, or nothing when cancelled.
QCoro::Task<std::optional<QDate>> pickDate(QWidget *anchor, QDate initial, QDate first, QDate last);
QCoro::Task<std::optional<QTime>> pickTime(QWidget *anchor, QTime initial);

} // namespace kit
