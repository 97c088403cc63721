#pragma once
// Controls of the reports, analytics and campaigns screens: a round header button that can turn
// into a spinner or stay highlighted, a date field that opens a picker, and a choice chip.

#include "widgets/cc_control.h"

#include <QString>

class CCSpinnerTurn;
class QLabel;
class QScrollArea;
struct CCTextStyle;

namespace reportui {
// A label in a text style; its accessible name follows its text.
[[nodiscard]] QLabel *label(const QString &text, const CCTextStyle &style, QWidget *parent);
void setText(QLabel *label, const QString &text);
void setColor(QLabel *label, const QColor &color);
// A frameless vertical scroll area that lets the screen's background show through.
[[nodiscard]] QScrollArea *scrollArea(const QString &objectName, QWidget *parent);
} // namespace reportui

// A round icon button of the screen header. While busy it shows the spinner instead of its
// icon; while highlighted it is filled gold.
class RoundHeaderButton final : public CCTapButton {
    Q_OBJECT
public:
    static constexpr qreal kSize = 40;
    static constexpr qreal kIcon = 18;
    static constexpr qreal kSpinner = 18;

    RoundHeaderButton(const QString &icon, const QString &accessibleLabel,
                      QWidget *parent = nullptr);
    void setBusy(bool busy);
    [[nodiscard]] bool isBusy() const { return _busy; }
    void setHighlighted(bool on);
    [[nodiscard]] bool isHighlighted() const { return _highlighted; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString _icon;
    bool _busy = false;
    bool _highlighted = false;
    CCSpinnerTurn *_turn;
};

// A field that shows a date and opens a picker: the caption as a hint while empty, the date in
// the monospace style once chosen, with a calendar icon. Its accessible name is the caption;
// the date is its description.
class DateFieldButton final : public CCTapButton {
    Q_OBJECT
public:
    static constexpr qreal kHeight = 44;
    static constexpr qreal kRadius = 13;

    explicit DateFieldButton(const QString &caption, QWidget *parent = nullptr);
    void setDateText(const QString &text);
    [[nodiscard]] QString dateText() const { return _date; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString _caption;
    QString _date;
};

// A chip that is one of a few choices: gold when chosen. Reported as a checkable button.
class ChoiceChip final : public CCTapButton {
    Q_OBJECT
public:
    static constexpr qreal kHeight = 32;
    static constexpr qreal kRadius = 10;
    static constexpr qreal kPadH = 14;

    explicit ChoiceChip(const QString &label, QWidget *parent = nullptr);
    void setSelected(bool on);
    [[nodiscard]] bool isSelected() const { return isChecked(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
};
