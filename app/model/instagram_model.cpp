/*
 * Turns a web login's harvest into the cookie bundle the service takes and into a tagged
 * QVariantMap that can travel through the navigator and be read back. It also maps a session
 * status to a colour, a label and whether reconnecting is offered, and parses the account list.
 * The cookie jar keeps cookies in the order they were reported, at most one per name and domain,
 * and picks those a host would receive.
 */
#include "model/instagram_model.h"

#include "utils/json_read.h"

#include <QJsonArray>
#include <QVariantMap>

namespace {

// The four status colours igStatusDisplay uses; grey covers both "disconnected" and any status it
// does not know.
constexpr QColor kGreen = QColor(0x1F, 0x7A, 0x52);
constexpr QColor kAmber = QColor(0xB0, 0x7A, 0x1E);
constexpr QColor kRed = QColor(0xC2, 0x41, 0x5E);
constexpr QColor kGrey = QColor(0x8A, 0x7E, 0x68);

// Keys of the variant map; the kKindKey flag is what lets fromVariant tell a harvest from any
// other value the page returns.
const QString kCookiesKey = QStringLiteral("cookies");
const QString kDsUserIdKey = QStringLiteral("dsUserId");
const QString kUsernameKey = QStringLiteral("username");
const QString kUserAgentKey = QStringLiteral("userAgent");
const QString kKindKey = QStringLiteral("igHarvest");

} // namespace

// Only the cookies go into the bundle, each as a string member; dsUserId, username and userAgent
// are left out.
QJsonObject IgHarvest::bundle() const {
    QJsonObject o;
    for (auto it = cookies.cbegin(); it != cookies.cend(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

// Username and user agent are inserted only when set, so fromVariant's contains() checks can tell
// an absent value from an empty one.
QVariant IgHarvest::toVariant() const {
    QVariantMap cookieMap;
    for (auto it = cookies.cbegin(); it != cookies.cend(); ++it)
        cookieMap.insert(it.key(), it.value());
    QVariantMap m{{kKindKey, true}, {kCookiesKey, cookieMap}, {kDsUserIdKey, dsUserId}};
    if (username)
        m.insert(kUsernameKey, *username);
    if (userAgent)
        m.insert(kUserAgentKey, *userAgent);
    return m;
}

std::optional<IgHarvest> IgHarvest::fromVariant(const QVariant &value) {
    // Only a map whose flag reads true is accepted; a map without the flag gives nothing, just as
    // a non-map does.
    if (value.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap m = value.toMap();
    if (!m.value(kKindKey).toBool())
        return std::nullopt;
    IgHarvest h;
    // A missing or non-map "cookies" entry converts to an empty map, so the harvest then holds no
    // cookies rather than failing.
    const QVariantMap cookieMap = m.value(kCookiesKey).toMap();
    for (auto it = cookieMap.cbegin(); it != cookieMap.cend(); ++it)
        h.cookies.insert(it.key(), it.value().toString());
    h.dsUserId = m.value(kDsUserIdKey).toString();
    if (m.contains(kUsernameKey))
        h.username = m.value(kUsernameKey).toString();
    if (m.contains(kUserAgentKey))
        h.userAgent = m.value(kUserAgentKey).toString();
    return h;
}

IgStatusDisplay igStatusDisplay(const QString &tokenStatus) {
    if (tokenStatus == QLatin1String("active"))
        return {kGreen, QStringLiteral("Connected"), false};
    if (tokenStatus == QLatin1String("challenge"))
        return {kAmber, QStringLiteral("Action needed on Instagram — reconnect"), true};
    if (tokenStatus == QLatin1String("expired"))
        return {kAmber, QStringLiteral("Session expired — reconnect"), true};
    if (tokenStatus == QLatin1String("banned"))
        return {kRed, QStringLiteral("Banned by Instagram (cannot reconnect)"), false};
    if (tokenStatus == QLatin1String("disconnected"))
        return {kGrey, QStringLiteral("Disconnected"), true};
    // An unknown status is shown as its own text, in grey, with reconnect offered; for example
    // "pending" gives grey "pending" and true.
    return {kGrey, tokenStatus, true};
}

IgAccount IgAccount::fromJson(const QJsonValue &value) {
    const QJsonObject o = json::object(value);
    IgAccount a;
    a.id = json::textForm(o.value(QLatin1String("id")));
    a.igUsername = json::optText(o.value(QLatin1String("igUsername")));
    a.igUserId = json::textForm(o.value(QLatin1String("igUserId")));
    a.tokenStatus = json::text(o.value(QLatin1String("tokenStatus")), QStringLiteral("active"));
    return a;
}

QList<IgAccount> IgAccount::listFromJson(const QJsonValue &array) {
    QList<IgAccount> out;
    for (const QJsonValue &v : json::array(array))
        out << fromJson(v);
    return out;
}

QString IgAccount::title() const {
    // For example igUsername "shop" gives "@shop"; with an absent or empty name and igUserId "123"
    // it gives "ID 123".
    return hasUsername() ? QStringLiteral("@") + *igUsername : QStringLiteral("ID ") + igUserId;
}

QString IgAccount::avatarLabel() const {
    return hasUsername() ? *igUsername : igUserId;
}

void IgCookieJar::add(const QString &name, const QString &value, const QString &domain) {
    // Removing first keeps one cookie per name and domain (domain compared case-insensitively) and
    // moves the new one to the end, where forHost's later-wins rule picks it.
    remove(name, domain);
    _cookies.append({name, value, domain});
}

void IgCookieJar::remove(const QString &name, const QString &domain) {
    _cookies.removeIf([&](const Cookie &c) {
        return c.name == name && c.domain.compare(domain, Qt::CaseInsensitive) == 0;
    });
}

QMap<QString, QString> IgCookieJar::forHost(const QString &host) const {
    QMap<QString, QString> out;
    // Walks the cookies in the order they were added, and QMap::insert overwrites, so a later
    // cookie of the same name wins. Empty values are skipped, so they never replace an earlier
    // non-empty one.
    for (const Cookie &c : _cookies) {
        if (!c.value.isEmpty() && domainMatches(c.domain, host))
            out.insert(c.name, c.value);
    }
    return out;
}

bool IgCookieJar::domainMatches(const QString &domain, const QString &host) {
    QString d = domain.toLower();
    if (d.startsWith(QLatin1Char('.')))
        d.remove(0, 1);
    const QString h = host.toLower();
    // An empty domain or host never matches, even when both are empty.
    if (d.isEmpty() || h.isEmpty())
        return false;
    return h == d || h.endsWith(QLatin1Char('.') + d);
}
