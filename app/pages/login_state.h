#pragma once
// The login form: two fields checked with the service, then the device link screen.

#include "pages/screen_state.h"

#include <QCoroTask>
#include <QString>

class LoginState final : public ScreenState {
    Q_OBJECT
public:
    static constexpr auto kRequired = "* Required";
    static constexpr auto kDialogTitle = "Norvik";
    static constexpr auto kInvalidText =
        "The Instance ID or Token is not valid. Please check them and try again.";

    using ScreenState::ScreenState;

    // ---- inputs ----
    [[nodiscard]] const QString &instanceId() const { return _instanceId; }
    [[nodiscard]] const QString &token() const { return _token; }
    // The fields as typed; the errors shown do not change until the next "Login".
    void setInstanceId(const QString &text);
    void setToken(const QString &text);

    // Errors appear only once "Login" has been pressed, and change only on the next press.
    [[nodiscard]] QString instanceIdError() const { return _instanceIdError; }
    [[nodiscard]] QString tokenError() const { return _tokenError; }

    // Validates, checks the pair exactly as typed, and on success replaces the whole stack with
    // the device link screen; otherwise shows the invalid-details dialog.
    QCoro::Task<> login();
    // The product website in the in-app page, over this screen.
    void openWebsite();

private:
    QString _instanceId;
    QString _token;
    QString _instanceIdError;
    QString _tokenError;
};
