#pragma once
// The send interval screen: the stored pause between the recipients of a bulk send, stepped up
// or down (never below 2) and saved.

#include <QWidget>

class CCIconButton;
class CCPrimaryButton;
class CCTextLabel;
class MessageIntervalState;

class MessageIntervalScreen final : public QWidget {
    Q_OBJECT
public:
    explicit MessageIntervalScreen(QWidget *parent = nullptr);

    [[nodiscard]] MessageIntervalState *state() const { return _state; }
    [[nodiscard]] CCIconButton *decreaseButton() const { return _decrease; }
    [[nodiscard]] CCIconButton *increaseButton() const { return _increase; }
    [[nodiscard]] CCTextLabel *valueLabel() const { return _value; }
    [[nodiscard]] CCPrimaryButton *saveButton() const { return _save; }

private:
    void _render();

    MessageIntervalState *_state;
    CCIconButton *_decrease = nullptr;
    CCIconButton *_increase = nullptr;
    CCTextLabel *_value = nullptr;
    CCPrimaryButton *_save = nullptr;
};
