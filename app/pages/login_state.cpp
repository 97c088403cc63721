#include "pages/login_state.h"

#include "api/api_service.h"
#include "api/app_config.h"
#include "platform/ui_host.h"

#include <QPointer>

QCoro::Task<> LoginState::login() {
    // Only emptiness fails: a field of spaces is sent as typed and the service decides.
    _instanceIdError = instanceId.isEmpty() ? QString::fromLatin1(kRequired) : QString();
    _tokenError = token.isEmpty() ? QString::fromLatin1(kRequired) : QString();
    Q_EMIT changed();
    if (!_instanceIdError.isEmpty() || !_tokenError.isEmpty())
        co_return;

    QPointer self(this);
    const bool valid = co_await APIService::validateInstance(instanceId, token);
    if (!self)
        co_return;
    if (valid) {
        if (auto *nav = ui::navigator())
            nav->replaceAll(QString::fromLatin1(ui::routes::kDashboard));
        co_return;
    }
    if (auto *host = ui::uiHost()) {
        ui::DialogSpec request;
        request.title = QString::fromLatin1(kDialogTitle);
        request.text = QString::fromLatin1(kInvalidText);
        request.confirmLabel = QStringLiteral("OK");
        co_await host->showDialog(request);
    }
}

void LoginState::openWebsite() {
    auto *nav = ui::navigator();
    if (!nav)
        return;
    QVariantMap args;
    args.insert(QStringLiteral("url"), AppConfig::websiteUrl());
    args.insert(QStringLiteral("title"), QStringLiteral("Norvik"));
    // Nothing comes back from the page; closing it simply returns here.
    [](ui::Navigator *n, QVariantMap a) -> QCoro::Task<> {
        co_await n->push(QString::fromLatin1(ui::routes::kWebPage), a);
    }(nav, args);
}
