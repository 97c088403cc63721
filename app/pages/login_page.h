#pragma once

#include <QWidget>

class LoginState;
class QLabel;
class QLineEdit;

// The first screen without a session: the Instance ID and Token form and how to get them.
class LoginPage final : public QWidget {
    Q_OBJECT
public:
    explicit LoginPage(QWidget *parent = nullptr);
    LoginState *state() const { return _state; }

private:
    void render();
    QWidget *buildStep(int number, const QString &text, QWidget *extra = nullptr);

    LoginState *_state;
    QLineEdit *_instanceField;
    QLineEdit *_tokenField;
    QLabel *_instanceError;
    QLabel *_tokenError;
};
