#include "api/app_config.h"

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

QUrl normalizedBase(const QUrl &url) {
    QUrl u = url;
    if (!u.path().endsWith(QLatin1Char('/')))
        u.setPath(u.path() + QLatin1Char('/'));
    u.setQuery(QString());
    u.setFragment(QString());
    return u;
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
