#include "api/shared_service.h"

#include "api/api_service.h"
#include "platform/default_facilities.h"
#include "platform/registry.h"
#include "platform/ui_host.h"
#include "routes/routes.h"
#include "utils/json_read.h"
#include "utils/task_start.h"

#include <QCoroTimer>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>

Q_LOGGING_CATEGORY(lcSession, "norvik.session")

namespace {

const QString kKey = QString::fromLatin1(prefs::kLoginDetails);

// A protected store that failed one call usually answers the next: each call is tried this many
// times, the pause growing by kRetryStep before every new try.
constexpr int kStoreAttempts = 3;
constexpr std::chrono::milliseconds kRetryStep{100};

// The session lives in memory for the rest of the run once no protected store was reachable at
// start, or one refused to store a session.
bool gFallback = false;
// The protected store has answered once this run: a later failure is a hiccup, not a missing
// store, and never sends the session to memory.
bool gStoreAnswered = false;
// The session as last read from or written to the protected store this run; what a read that
// fails mid-run answers, so a hiccup neither logs the user out nor fails every request.
std::optional<QString> gLastKnown;

platform::MemoryCredentialStore &memoryStore() {
    static platform::MemoryCredentialStore store;
    return store;
}

void enterFallback(const QString &why) {
    if (!gFallback)
        qCWarning(lcSession) << "protected store unavailable; session kept in memory:" << why;
    gFallback = true;
}

void learned(const std::optional<QString> &session) {
    gStoreAnswered = true;
    gLastKnown = session;
}

QCoro::Task<> pauseBefore(int attempt) {
    co_await QCoro::sleepFor(kRetryStep * attempt);
}

QCoro::Task<platform::CredentialRead>
readWithRetries(std::shared_ptr<platform::CredentialStoreFacility> store) {
    platform::CredentialRead read;
    for (int attempt = 0; attempt < kStoreAttempts; ++attempt) {
        if (attempt > 0)
            co_await pauseBefore(attempt);
        read = co_await store->read(kKey);
        // Nothing to wait for when no store exists at all.
        if (read.ok || read.unreachable)
            break;
    }
    co_return read;
}

// `op` starts one write or removal on the protected store. Callers build `op` and the task as
// named locals: GCC 12 can destroy twice a capturing lambda made inside a co_await.
QCoro::Task<bool> withRetries(std::function<QCoro::Task<bool>()> op) {
    for (int attempt = 0; attempt < kStoreAttempts; ++attempt) {
        if (attempt > 0)
            co_await pauseBefore(attempt);
        if (co_await op())
            co_return true;
    }
    co_return false;
}

QCoro::Task<std::optional<QString>> readSessionText() {
    auto &r = platform::registry();
    const auto store = r.credentialStore;
    if (!gFallback && !store)
        enterFallback(QStringLiteral("no credential store registered"));
    if (!gFallback) {
        const platform::CredentialRead read = co_await readWithRetries(store);
        if (read.ok) {
            learned(read.value);
            if (read.value)
                co_return read.value;
        } else if (gStoreAnswered) {
            qCWarning(lcSession) << "protected store did not answer; using the session last seen:"
                                 << read.error;
            co_return gLastKnown;
        } else {
            enterFallback(read.error);
        }
    }
    if (gFallback) {
        const platform::CredentialRead read = co_await memoryStore().read(kKey);
        if (read.value)
            co_return read.value;
    }

    // A session from an earlier installation in the plain store moves once to the protected one.
    auto kv = r.keyValueStore;
    if (!kv || !kv->contains(kKey))
        co_return std::nullopt;
    const QString legacy = kv->value(kKey).toString();
    if (!gFallback) {
        const std::function<QCoro::Task<bool>()> write = [store, legacy] {
            return store->write(kKey, legacy);
        };
        QCoro::Task<bool> moving = withRetries(write);
        const bool moved = co_await std::move(moving);
        if (moved) {
            learned(legacy);
            kv->remove(kKey);
            co_return legacy;
        }
        enterFallback(QStringLiteral("write failed"));
    }
    // Kept in memory for this run and left in the plain store, so the next run can still move it.
    co_await memoryStore().write(kKey, legacy);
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
    // Even after falling back, a new session is offered to the protected store first: the
    // store may have come up since.
    const auto store = platform::registry().credentialStore;
    bool stored = false;
    if (store) {
        const std::function<QCoro::Task<bool>()> write = [store, text] {
            return store->write(kKey, text);
        };
        QCoro::Task<bool> writing = withRetries(write);
        stored = co_await std::move(writing);
    }
    if (stored) {
        learned(text);
        if (gFallback) {
            qCInfo(lcSession) << "protected store reachable again; session kept there";
            gFallback = false;
            co_await memoryStore().remove(kKey);
        }
        co_return;
    }
    enterFallback(store ? QStringLiteral("write failed")
                        : QStringLiteral("no credential store registered"));
    co_await memoryStore().write(kKey, text);
    // The user hears about it when a session they just gave us is kept for this run only.
    SessionStoreNotifier::instance()->warnOnce();
}

QCoro::Task<bool> SharedService::isLoggedIn() {
    const auto text = co_await readSessionText();
    co_return text.has_value();
}

QCoro::Task<> SharedService::logout() {
    // Nothing of this account may reach the next one: picture addresses carry the token, and
    // unsent replies name its customers.
    APIService::forgetIgCredentials();
    Q_EMIT SessionStoreNotifier::instance()->loggingOut();
    // Always the protected store itself, also when the session was kept in memory: a session
    // left there would log the next start straight back in.
    bool removed = true;
    if (const auto store = platform::registry().credentialStore) {
        const std::function<QCoro::Task<bool>()> remove = [store] { return store->remove(kKey); };
        QCoro::Task<bool> removing = withRetries(remove);
        removed = co_await std::move(removing);
        gStoreAnswered = gStoreAnswered || removed;
    }
    gLastKnown.reset();
    co_await memoryStore().remove(kKey);
    if (auto kv = platform::registry().keyValueStore; kv && kv->contains(kKey))
        kv->remove(kKey);
    if (auto *nav = ui::navigator())
        nav->replaceAll(QString::fromLatin1(routes::kLogin));
    if (removed)
        co_return;
    qCWarning(lcSession) << "the session could not be removed from the protected store";
    if (auto *host = ui::uiHost()) {
        ui::Notice notice;
        notice.text = QString::fromLatin1(kSessionNotRemovedText);
        notice.tone = ui::Tone::Warning;
        notice.durationMs = kSessionNotRemovedMs;
        tasks::start(host->showNotice(notice));
    }
}

void SharedService::resetForTests() {
    gFallback = false;
    gStoreAnswered = false;
    gLastKnown.reset();
    memoryStore() = platform::MemoryCredentialStore{};
    SessionStoreNotifier::instance()->resetForTests();
}

int SharedPreferenceService::getIntervalTime() {
    auto kv = platform::registry().keyValueStore;
    if (!kv || !kv->contains(QString::fromLatin1(prefs::kMessageIntervalTime)))
        return kDefaultIntervalTime;
    bool ok = false;
    const int v = kv->value(QString::fromLatin1(prefs::kMessageIntervalTime)).toInt(&ok);
    return ok ? std::max(v, kMinimumIntervalTime) : kDefaultIntervalTime;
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
