/*
 * Decides, from a list of allowed site addresses, whether a URL may load in an in-app web view, go
 * to the default browser, or be refused. forSites turns each http or https address into a Site
 * record of scheme, lowercase ASCII host, effective port and a subdomain flag. onSite matches a
 * URL against those records, and the main-frame and sub-frame checks build their verdicts on it.
 * displayHost formats a URL's host for showing.
 */
#include "platform/web_navigation.h"

#include <QHostAddress>

namespace webnav {

namespace {

const QString kHttps = QStringLiteral("https");
const QString kHttp = QStringLiteral("http");

// The Punycode form, lowercased, so internationalised hosts compare by their ASCII encoding and
// case never matters.
QString asciiHost(const QUrl &url) {
    return url.host(QUrl::EncodeUnicode).toLower();
}

int effectivePort(const QUrl &url) {
    return url.port(url.scheme().compare(kHttps, Qt::CaseInsensitive) == 0 ? 443 : 80);
}

bool isAddressOrLocalName(const QString &host) {
    // True for an IP literal or a dotless name such as localhost; such hosts get an exact-host
    // site, with no subdomain matching.
    return !QHostAddress(host).isNull() || !host.contains(u'.');
}

// Pages the view may hand to the desktop: mail and phone links. Other schemes would reach
// whatever handler the desktop has registered for them.
bool isOutsideScheme(const QString &scheme) {
    return scheme == u"mailto" || scheme == u"tel";
}

// Empty documents a page makes for itself.
bool isInertFrame(const QUrl &url) {
    const QString scheme = url.scheme().toLower();
    return scheme == u"about" || scheme == u"blob" || scheme == u"data";
}

} // namespace

Policy Policy::forSites(const QList<QUrl> &addresses) {
    Policy policy;
    for (const QUrl &address : addresses) {
        const QString scheme = address.scheme().toLower();
        QString host = asciiHost(address);
        if ((scheme != kHttps && scheme != kHttp) || host.isEmpty())
            continue;
        Site site{scheme, host, effectivePort(address), false};
        if (scheme == kHttps && !isAddressOrLocalName(host)) {
            site.withSubdomains = true;
            if (host.startsWith(QLatin1String("www.")) && host.mid(4).contains(u'.'))
                site.host = host.mid(4);
        }
        policy._sites.append(site);
    }
    return policy;
}

bool Policy::onSite(const QUrl &url) const {
    const QString scheme = url.scheme().toLower();
    const QString host = asciiHost(url);
    const int port = effectivePort(url);
    for (const Site &site : _sites) {
        if (site.scheme != scheme || site.port != port)
            continue;
        // The leading dot keeps a host such as evilshop.example from matching the site
        // shop.example.
        if (host == site.host || (site.withSubdomains && host.endsWith(u'.' + site.host)))
            return true;
    }
    return false;
}

Verdict Policy::forMainFrame(const QUrl &url) const {
    const QString scheme = url.scheme().toLower();
    // about:blank loads even when no sites were given.
    if (scheme == u"about" && url.path() == u"blank")
        return Verdict::Load;
    if (scheme == kHttps)
        return onSite(url) ? Verdict::Load : Verdict::OpenOutside;
    if (scheme == kHttp)
        return onSite(url) ? Verdict::Load : Verdict::Refuse;
    return isOutsideScheme(scheme) ? Verdict::OpenOutside : Verdict::Refuse;
}

Verdict Policy::forSubFrame(const QUrl &url) const {
    const QString scheme = url.scheme().toLower();
    // onSite admits plain http only on a listed site; http elsewhere and every other scheme except
    // about, blob and data fall through to Refuse.
    if (scheme == kHttps || isInertFrame(url) || onSite(url))
        return Verdict::Load;
    return Verdict::Refuse;
}

QString displayHost(const QUrl &url) {
    const QString host = asciiHost(url);
    if (host.isEmpty())
        return {};
    // An IPv6 host contains colons, so it is bracketed before any port is appended, as in
    // [::1]:8080; the port shows only when the URL states one.
    const bool ipv6 = host.contains(u':');
    const QString shown = ipv6 ? u'[' + host + u']' : host;
    return url.port() >= 0 ? shown + u':' + QString::number(url.port()) : shown;
}

} // namespace webnav
