#include "api/shared_service.h"

#include "platform/default_facilities.h"
#include "platform/registry.h"
#include "platform/ui_host.h"
#include "routes/routes.h"
#include "utils/json_read.h"

#include <QJsonDocument>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSession, "norvik.session")

namespace {

const QString kKey = QString::fromLatin1(prefs::kLoginDetails);

// Once the protected store has failed, the session lives here for the rest of the run.
bool gFallback = false;
platform::MemoryCredentialStore &memoryStore() {
    static platform::MemoryCredentialStore store;
    return store;
}

platform::CredentialStoreFacility &activeStore() {
    auto &r = platform::registry();
    if (gFallback || !r.credentialStore)
        return memoryStore();
    return *r.credentialStore;
}

void enterFallback(const QString &why) {
    if (!gFallback)
        qCWarning(lcSession) << "protected store unavailable; session kept in memory:" << why;
    gFallback = true;
}

QCoro::Task<std::optional<QString>> readSessionText() {
    auto &r = platform::registry();
    if (!gFallback && !r.credentialStore)
        enterFallback(QStringLiteral("no credential store registered"));
    platform::CredentialRead read = co_await activeStore().read(kKey);
    if (!read.ok) {
        enterFallback(read.error);
        read = co_await memoryStore().read(kKey);
    }
    if (read.value)
        co_return read.value;

    // A session from an earlier installation in the plain store moves once to the protected one.
    auto kv = r.keyValueStore;
    if (!kv || !kv->contains(kKey))
        co_return std::nullopt;
    const QString legacy = kv->value(kKey).toString();
    const bool moved = co_await activeStore().write(kKey, legacy);
    if (moved && !gFallback) {
        kv->remove(kKey);
    } else if (!moved) {
        enterFallback(QStringLiteral("write failed"));
        co_await memoryStore().write(kKey, legacy);
    }
    // In fallback the legacy value is left where it was, so the next run can still move it.
    co_return legacy;
}

} // namespace

SessionStoreNotifier *SessionStoreNotifier::instance() {
    static SessionStoreNotifier n;
    return &n;
}

void SessionStoreNotifier::warnOnce() {
    if (_warned)
        return;
    _warned = true;
    Q_EMIT protectedStoreUnavailable();
}

QCoro::Task<std::optional<QJsonObject>> SharedService::loginDetails() {
    const auto text = co_await readSessionText();
    if (!text)
        co_return std::nullopt;
    const auto value = json::parse(text->toUtf8());
    if (!value || !value->isObject())
        co_return std::nullopt;
    co_return value->toObject();
}

QCoro::Task<> SharedService::setLoginDetails(QString instanceId, QString token) {
    const QJsonObject record{{QStringLiteral("instanceId"), instanceId},
                             {QStringLiteral("tokenId"), token}};
    const QString text = QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact));
    if (!gFallback && !platform::registry().credentialStore)
        enterFallback(QStringLiteral("no credential store registered"));
    const bool ok = co_await activeStore().write(kKey, text);
    if (!ok) {
        enterFallback(QStringLiteral("write failed"));
        co_await memoryStore().write(kKey, text);
    }
    // The user hears about it when a session they just gave us is kept for this run only.
    if (gFallback)
        SessionStoreNotifier::instance()->warnOnce();
}

QCoro::Task<bool> SharedService::isLoggedIn() {
    const auto text = co_await readSessionText();
    co_return text.has_value();
}

QCoro::Task<> SharedService::logout() {
    co_await activeStore().remove(kKey);
    co_await memoryStore().remove(kKey);
    if (auto kv = platform::registry().keyValueStore; kv && kv->contains(kKey))
        kv->remove(kKey);
    if (auto *nav = ui::navigator())
        nav->replaceAll(QString::fromLatin1(routes::kLogin));
}

void SharedService::resetForTests() {
    gFallback = false;
    memoryStore() = platform::MemoryCredentialStore{};
    SessionStoreNotifier::instance()->resetForTests();
}

int SharedPreferenceService::getIntervalTime() {
    auto kv = platform::registry().keyValueStore;
    if (!kv || !kv->contains(QString::fromLatin1(prefs::kMessageIntervalTime)))
        return kDefaultIntervalTime;
    bool ok = false;
    const int v = kv->value(QString::fromLatin1(prefs::kMessageIntervalTime)).toInt(&ok);
    return ok ? v : kDefaultIntervalTime;
}

bool SharedPreferenceService::saveIntervalTime(int value) {
    auto kv = platform::registry().keyValueStore;
    return kv && kv->setValue(QString::fromLatin1(prefs::kMessageIntervalTime), value);
}

std::optional<bool> SharedPreferenceService::deskNavCollapsed() {
    auto kv = platform::registry().keyValueStore;
    const QString key = QString::fromLatin1(prefs::kDeskNavCollapsed);
    if (!kv || !kv->contains(key))
        return std::nullopt;
    const QVariant v = kv->value(key);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    const QString s = v.toString().trimmed().toLower();
    if (s == QLatin1String("true") || s == QLatin1String("1"))
        return true;
    if (s == QLatin1String("false") || s == QLatin1String("0"))
        return false;
    return std::nullopt;
}

bool SharedPreferenceService::setDeskNavCollapsed(bool collapsed) {
    auto kv = platform::registry().keyValueStore;
    return kv && kv->setValue(QString::fromLatin1(prefs::kDeskNavCollapsed), collapsed);
}
