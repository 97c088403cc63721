/*
 * Implements the connect screen's state: loading the account list, the connect flow from risk
 * consent through web login and confirmation to the server call, and disconnecting. Each awaited
 * step goes through guarded, and the coroutine stops without further changes when it yields
 * nothing. Updates are announced through changed, which the page redraws from. Connect and
 * disconnect set busy around their server call and reload the list on success. Failures become
 * toasts, with known error codes turned into specific notices.
 */
#include "pages/v2/instagram/instagram_connect_state.h"

#include "api/api_service.h"
#include "api/result_map.h"
#include "routes/instagram_routes.h"
#include "utils/json_read.h"

#include <algorithm>

namespace {

// A 404 from the list call or the connect call marks the feature as not enabled.
constexpr int kNotFound = 404;

// Maps server error codes to specific notices. Any other code gives an empty string, which sends
// _submitConnect on to its 404 check and then to the generic failure.
QString errorNotice(const QString &code) {
    if (code == QLatin1String("account_active_elsewhere"))
        return QString::fromUtf8(InstagramConnectState::kElsewhere);
    if (code == QLatin1String("consent_required"))
        return QString::fromUtf8(InstagramConnectState::kConsentRequired);
    if (code == QLatin1String("missing_sessionid") || code == QLatin1String("missing_ds_user_id"))
        return QString::fromUtf8(InstagramConnectState::kNoSession);
    if (code == QLatin1String("ig_connect_not_configured"))
        return QString::fromUtf8(InstagramConnectState::kNotConfigured);
    return {};
}

} // namespace

InstagramConnectState::InstagramConnectState(QObject *parent) : ScreenState(parent) {}

void InstagramConnectState::onOpen() {
    start(_load());
}

void InstagramConnectState::setConsentPresenter(ConsentPresenter presenter) {
    _consent = std::move(presenter);
}

QString InstagramConnectState::connectLabel() const {
    // Only a tokenStatus of "active" counts, so accounts that need reconnecting keep the plain
    // "Connect Instagram" label.
    const bool anyActive = std::any_of(_accounts.cbegin(), _accounts.cend(), [](const auto &a) {
        return a.tokenStatus == QLatin1String("active");
    });
    return QString::fromLatin1(anyActive ? kConnectAnother : kConnect);
}

void InstagramConnectState::_setBusy(bool busy) {
    // Emitting changed lets the page enable or disable its buttons right away.
    _busy = busy;
    Q_EMIT changed();
}

QCoro::Task<> InstagramConnectState::_load() {
    // Each load takes a fresh ticket, and a result that arrives after a newer load has started is
    // dropped, so a refresh during a load cannot show older data.
    const quint64 ticket = _loadTicket.take();
    _loading = true;
    Q_EMIT changed();
    const auto result = co_await guarded(APIService::igListAccounts);
    if (!result || !_loadTicket.isLatest(ticket))
        co_return;
    _loading = false;
    // A 404 hides everything but the intro and the off card. A success without an accounts array,
    // or any other failure, keeps the previous list and flag and only clears loading.
    if (result::status(*result) == kNotFound) {
        _featureOff = true;
        _accounts.clear();
    } else if (result::ok(*result) && result->value(QLatin1String("accounts")).isArray()) {
        _featureOff = false;
        _accounts = IgAccount::listFromJson(result->value(QLatin1String("accounts")));
    }
    Q_EMIT changed();
}

ui::DialogSpec InstagramConnectState::confirmDialog(const IgHarvest &harvest) {
    ui::DialogSpec d;
    d.title = QString::fromUtf8(kConfirmTitle);
    // An empty username counts as none, so the text falls back to the account id.
    const bool named = harvest.username && !harvest.username->isEmpty();
    const QString who = named ? QStringLiteral("@") + *harvest.username
                              : QStringLiteral("Account ID ") + harvest.dsUserId;
    d.text = QString::fromLatin1(named ? kLoggedInAs : kLoggedInTo) + QLatin1Char('\n') + who +
             QStringLiteral("\n\n") + QString::fromUtf8(kConfirmQuestion);
    d.cancelLabel = QString::fromUtf8(kOtherAccount);
    d.confirmLabel = QString::fromUtf8(kConfirmConnect);
    // Not dismissible, so the user must pick; choosing "Use a different account" makes confirm
    // false and ends the flow.
    d.dismissible = false;
    return d;
}

ui::DialogSpec InstagramConnectState::disconnectDialog(const IgAccount &account) {
    ui::DialogSpec d;
    d.title = QString::fromUtf8(kDisconnectTitle);
    d.text = account.hasUsername()
                 ? QStringLiteral("Disconnect @%1? Its inbox stops syncing and the stored session "
                                  "is wiped. Your message history is kept. You can reconnect "
                                  "later.")
                       .arg(*account.igUsername)
                 : QString::fromUtf8(kDisconnectAnonymous);
    d.cancelLabel = QStringLiteral("Cancel");
    d.confirmLabel = QStringLiteral("Disconnect");
    d.destructive = true;
    return d;
}

QCoro::Task<> InstagramConnectState::_startConnect() {
    // Refuses while a connect or disconnect is running, or when the screen is not open.
    if (_busy || !isOpen())
        co_return;
    if (!_consent)
        co_return;
    auto asked = _consent();
    const auto consented = co_await guarded(std::move(asked));
    if (!consented || !*consented)
        co_return;
    auto *nav = ui::navigator();
    if (!nav)
        co_return;
    // The web login route answers when it closes; an answer that does not parse as a harvest ends
    // the flow without a message.
    auto login = nav->push(QString::fromLatin1(routes::kInstagramWebview));
    const auto answer = co_await guarded(std::move(login));
    if (!answer)
        co_return;
    const auto harvest = IgHarvest::fromVariant(*answer);
    if (!harvest)
        co_return;
    ui::DialogSpec question = confirmDialog(*harvest);
    if (!co_await confirm(std::move(question)))
        co_return;
    co_await _submitConnect(*harvest);
}

QCoro::Task<> InstagramConnectState::_submitConnect(IgHarvest harvest) {
    // Busy is set before the request so the page disables its buttons while it runs.
    _setBusy(true);
    QJsonObject bundle = harvest.bundle();
    QString agent = harvest.userAgent.value_or(QString());
    QString name = harvest.username.value_or(QString());
    const auto result = co_await guarded(APIService::igConnect, bundle, agent, name);
    if (!result)
        co_return;
    _setBusy(false);
    if (result::ok(*result)) {
        const QString connected = json::text(json::object(result->value(QLatin1String("account")))
                                                 .value(QLatin1String("igUsername")));
        toast(connected.isEmpty()
                  ? QString::fromUtf8(kVerifying)
                  : QStringLiteral("Connected @%1. Verifying the session…").arg(connected),
              ui::Tone::Success);
        // The reload is awaited, so the new account row appears before this task ends.
        co_await _load();
        co_return;
    }
    const QString code = json::text(result->value(QLatin1String("error")));
    const QString notice = errorNotice(code);
    // Checked in order: a known code gives its own notice, then a 404 turns the feature off, and
    // anything else gives the generic failure.
    if (!notice.isEmpty()) {
        toast(notice);
    } else if (result::status(*result) == kNotFound) {
        _featureOff = true;
        Q_EMIT changed();
    } else {
        toast(QString::fromUtf8(kConnectFailed));
    }
}

QCoro::Task<> InstagramConnectState::_disconnect(IgAccount account) {
    // Ignored while busy, so a second disconnect cannot start while another request is running.
    if (_busy)
        co_return;
    ui::DialogSpec question = disconnectDialog(account);
    if (!co_await confirm(std::move(question)))
        co_return;
    _setBusy(true);
    const auto result = co_await guarded(APIService::igDisconnect, account.id);
    if (!result)
        co_return;
    _setBusy(false);
    if (result::ok(*result)) {
        toast(QString::fromUtf8(kDisconnected), ui::Tone::Success);
        co_await _load();
    } else {
        toast(QString::fromUtf8(kDisconnectFailed));
    }
}
