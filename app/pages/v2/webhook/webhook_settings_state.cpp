#include "pages/v2/webhook/webhook_settings_state.h"

#include "api/api_service.h"
#include "utils/json_read.h"

#include <QUrl>

namespace {
const QString kWebhookUrl = QStringLiteral("webhookUrl");
}

const QStringList &WebhookSettingsState::payloadFields() {
    static const QStringList fields{
        QStringLiteral("instanceId"), QStringLiteral("from"),      QStringLiteral("pushName"),
        QStringLiteral("body"),       QStringLiteral("timestamp"), QStringLiteral("messageId"),
        QStringLiteral("isGroup"),    QStringLiteral("hasMedia"),  QStringLiteral("messageType"),
    };
    return fields;
}

bool WebhookSettingsState::isPostableAddress(const QString &text) {
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

QString WebhookSettingsState::saveLabel() const {
    return QString::fromUtf8(_saving ? kSaving : kSave);
}

void WebhookSettingsState::setField(const QString &text) {
    if (text == _field)
        return;
    _field = text;
    Q_EMIT changed();
}

void WebhookSettingsState::onOpen() {
    start(_load());
}

void WebhookSettingsState::retry() {
    if (!_loading)
        start(_load());
}

QCoro::Task<> WebhookSettingsState::_load() {
    _loading = true;
    Q_EMIT changed();
    const auto answer = co_await guarded(APIService::getWebhookUrl);
    if (!answer)
        co_return;
    // A failed read leaves nothing to save over: an empty field saved then would stop the
    // forwarding the service may still be doing.
    _loaded = result::ok(*answer);
    if (_loaded) {
        _adoptAnswer(*answer);
        _field = _saved.value_or(QString());
    }
    _loading = false;
    Q_EMIT changed();
}

void WebhookSettingsState::_adoptAnswer(const ResultMap &answer) {
    const auto address = json::stringOnly(answer.value(kWebhookUrl));
    _saved = address ? std::optional<QString>(address->trimmed()) : std::nullopt;
}

QCoro::Task<> WebhookSettingsState::save() {
    if (!isOpen() || !canSave())
        co_return;
    const QString text = _field.trimmed();
    if (!text.isEmpty() && !isPostableAddress(text)) {
        toast(QString::fromLatin1(kInvalid), ui::Tone::Error);
        co_return;
    }
    _saving = true;
    Q_EMIT changed();
    // Nothing asks the service to remove the webhook; built outside the co_await, as
    // non-trivial temporaries inside one are not safe with every compiler.
    const std::optional<QString> address =
        text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    // The save runs to its answer even if the screen closes meanwhile.
    auto saving = APIService::setWebhookUrl(address);
    const auto answer = co_await guarded(std::move(saving));
    if (!answer)
        co_return;
    _saving = false;
    if (result::ok(*answer)) {
        _adoptAnswer(*answer);
        toast(QString::fromLatin1(text.isEmpty() ? kCleared : kSaved), ui::Tone::Success);
    } else {
        toast(result::messageOr(*answer, QString::fromLatin1(kSaveFailed)), ui::Tone::Error);
    }
    Q_EMIT changed();
}
