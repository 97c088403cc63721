/*
 * Keeps the three base addresses the app talks to (service, website and Instagram) and turns text
 * a user typed into an address. Each store starts from its compiled default, which is returned as
 * it is. A setter replaces a store with the normalizedBase form of the new address, so any base
 * set later ends in a slash and has no query or fragment. addressFromUserText only checks and
 * describes an address; it stores nothing, so callers pass its url to a setter themselves.
 */
#include "api/app_config.h"

#include <QHostAddress>

namespace AppConfig {

namespace {
QUrl &serviceStore() {
    static QUrl u(QString::fromLatin1(kDefaultServiceUrl));
    return u;
}
QUrl &websiteStore() {
    static QUrl u(QString::fromLatin1(kDefaultWebsiteUrl));
    return u;
}
QUrl &instagramStore() {
    static QUrl u(QString::fromLatin1(kDefaultInstagramUrl));
    return u;
}
} // namespace

// Example: a path of "/api" becomes "/api/" and an empty path becomes "/"; any query and fragment
// are removed.
QUrl normalizedBase(const QUrl &url) {
    QUrl u = url;
    if (!u.path().endsWith(QLatin1Char('/')))
        u.setPath(u.path() + QLatin1Char('/'));
    u.setQuery(QString());
    u.setFragment(QString());
    return u;
}

namespace {

bool isLoopback(const QString &host) {
    // The name "localhost" is matched without regard to case. Any other host counts only when it
    // parses as a loopback IP literal; other names are not looked up.
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

std::optional<TypedAddress> addressFromUserText(const QString &text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const bool hasScheme = trimmed.contains(QLatin1String("://"));
    const QUrl url(hasScheme ? trimmed : QStringLiteral("https://") + trimmed, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // Rejected when the text does not parse in strict mode, has no host, or uses a scheme other
    // than http or https.
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return std::nullopt;
    TypedAddress typed{url, {}};
    // Plain http to a host that is not loopback is still accepted but carries a warning. The
    // warning shows the address with its user info and query removed.
    if (scheme == QLatin1String("http") && !isLoopback(url.host()))
        typed.warning = QStringLiteral("%1 is plain http: the session token will cross the "
                                       "network unencrypted")
                            .arg(url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery));
    return typed;
}

QUrl serviceUrl() {
    return serviceStore();
}
void setServiceUrl(const QUrl &url) {
    serviceStore() = normalizedBase(url);
}
QUrl websiteUrl() {
    return websiteStore();
}
void setWebsiteUrl(const QUrl &url) {
    websiteStore() = normalizedBase(url);
}
QUrl instagramUrl() {
    return instagramStore();
}
void setInstagramUrl(const QUrl &url) {
    instagramStore() = normalizedBase(url);
}

} // namespace AppConfig
