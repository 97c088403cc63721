/*
 * Keeps the login form's two field values and their error strings, and turns a press of Login into
 * a check with the service. The setters emit changed only on a real change. login() first sets
 * both errors and emits changed, stopping if either field is empty. Otherwise it awaits
 * APIService::validateInstance through guarded, then either replaces the stack with the dashboard
 * route or shows a one-button dialog.
 */
#include "pages/login_state.h"

#include "api/api_service.h"
#include "api/app_config.h"
#include "routes/routes.h"

void LoginState::setInstanceId(const QString &text) {
    if (text == _instanceId)
        return;
    _instanceId = text;
    Q_EMIT changed();
}

void LoginState::setToken(const QString &text) {
    if (text == _token)
        return;
    _token = text;
    Q_EMIT changed();
}

QCoro::Task<> LoginState::login() {
    // Only emptiness fails: a field of spaces is sent as typed and the service decides.
    _instanceIdError = _instanceId.isEmpty() ? QString::fromLatin1(kRequired) : QString();
    _tokenError = _token.isEmpty() ? QString::fromLatin1(kRequired) : QString();
    Q_EMIT changed();
    if (!_instanceIdError.isEmpty() || !_tokenError.isEmpty())
        co_return;

    const auto valid = co_await guarded(APIService::validateInstance, _instanceId, _token);
    // When guarded yields no value, login ends with neither navigation nor a dialog.
    if (!valid)
        co_return;
    // On true, replaceAll puts the dashboard route in place of the whole stack; without a
    // navigator nothing happens.
    if (*valid) {
        if (auto *nav = ui::navigator())
            nav->replaceAll(QString::fromLatin1(routes::kDashboard));
        co_return;
    }
    // Reached only when the service answered false.
    ui::DialogSpec request;
    request.title = QString::fromLatin1(kDialogTitle);
    request.text = QString::fromLatin1(kInvalidText);
    request.confirmLabel = QStringLiteral("OK");
    co_await confirm(request);
}

// Does nothing without a navigator. The coroutine lambda captures nothing and takes its navigator
// and arguments by value, so they live in the coroutine frame after the lambda temporary is gone.
void LoginState::openWebsite() {
    auto *nav = ui::navigator();
    if (!nav)
        return;
    const routes::WebPageInputs page{AppConfig::websiteUrl(), QStringLiteral("Norvik")};
    // Nothing comes back from the page; closing it simply returns here.
    start([](ui::Navigator *n, QVariantMap a) -> QCoro::Task<> {
        co_await n->push(QString::fromLatin1(routes::WebPageInputs::kRoute), a);
    }(nav, page.toArgs()));
}
