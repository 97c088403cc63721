#pragma once
// The addresses the program talks to. Built-in values are the hosted service; the host may
// point them elsewhere (a sandbox, a staging deployment) from its command line.

#include <QString>
#include <QUrl>
#include <optional>

namespace AppConfig {

inline constexpr auto kDefaultServiceUrl = "https://api.norvik.app/";
inline constexpr auto kDefaultWebsiteUrl = "https://norvik.app/";
inline constexpr auto kDefaultInstagramUrl = "https://www.instagram.com/";

// The service's base address (scheme, host, port); paths "api/..." are resolved against it.
QUrl serviceUrl();
void setServiceUrl(const QUrl &url);

// The product website; pages such as "index-en.html" are resolved against it.
QUrl websiteUrl();
void setWebsiteUrl(const QUrl &url);

// Instagram's website, logged into in the in-app web view.
QUrl instagramUrl();
void setInstagramUrl(const QUrl &url);

// A base address always ends with "/" so that relative resolution keeps its path.
QUrl normalizedBase(const QUrl &url);

// An address typed on the command line. A host without a scheme ("api.example.com",
// "host:8443/base") means https; plain http only when written out. `warning` is set when the
// address is plain http to a host other than this machine, where the token would cross the
// network unencrypted. Nothing when the text is not an http or https address with a host.
struct TypedAddress {
    QUrl url;
    QString warning;
};
[[nodiscard]] std::optional<TypedAddress> addressFromUserText(const QString &text);

} // namespace AppConfig
