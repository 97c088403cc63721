#pragma once
// The login form: two fields checked with the service, then the device link screen.

#include <QCoroTask>
#include <QObject>
#include <QString>

class LoginState final : public QObject {
    Q_OBJECT
public:
    static constexpr auto kRequired = "* Required";
    static constexpr auto kDialogTitle = "Norvik";
    static constexpr auto kInvalidText =
        "The Instance ID or Token is not valid. Please check them and try again.";

    using QObject::QObject;

    QString instanceId;
    QString token;

    // Errors appear only once "Login" has been pressed, and change only on the next press.
    [[nodiscard]] QString instanceIdError() const { return _instanceIdError; }
    [[nodiscard]] QString tokenError() const { return _tokenError; }

    // Validates, checks the pair exactly as typed, and on success replaces the whole stack with
    // the device link screen; otherwise shows the invalid-details dialog.
    QCoro::Task<> login();
    // The product website in the in-app page, over this screen.
    void openWebsite();

Q_SIGNALS:
    void changed();

private:
    QString _instanceIdError;
    QString _tokenError;
};
