#pragma once
// Instagram accounts connected to the instance, how their session status is shown, and what a
// web login hands back: the cookies, the account id, the user name and the browser's identity.

#include <QColor>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>
#include <optional>

// The result of a successful web login.
struct IgHarvest {
    // Every cookie of Instagram's website with a non-empty value, by name; always holds
    // non-empty "sessionid" and "ds_user_id".
    QMap<QString, QString> cookies;
    QString dsUserId;
    std::optional<QString> username;
    std::optional<QString> userAgent;

    // The cookies as the service takes them.
    [[nodiscard]] QJsonObject bundle() const;

    // How the login page hands it back through the navigator.
    [[nodiscard]] QVariant toVariant() const;
    // Nothing when `value` is not a harvest (the page was left without one).
    [[nodiscard]] static std::optional<IgHarvest> fromVariant(const QVariant &value);
};

// How a session status is shown.
struct IgStatusDisplay {
    QColor color;
    QString text;
    bool reconnect = false; // "Reconnect" is offered
};
[[nodiscard]] IgStatusDisplay igStatusDisplay(const QString &tokenStatus);

// One element of the "accounts" array of the account list.
struct IgAccount {
    QString id;                        // text form, passed to the disconnect
    std::optional<QString> igUsername; // absent or empty: none
    QString igUserId;                  // text form
    QString tokenStatus = QStringLiteral("active");

    [[nodiscard]] static IgAccount fromJson(const QJsonValue &value);
    [[nodiscard]] static QList<IgAccount> listFromJson(const QJsonValue &array);

    [[nodiscard]] bool hasUsername() const { return igUsername && !igUsername->isEmpty(); }
    // "@name", or "ID " and the account number.
    [[nodiscard]] QString title() const;
    // What the avatar's initials come from.
    [[nodiscard]] QString avatarLabel() const;
    [[nodiscard]] IgStatusDisplay status() const { return igStatusDisplay(tokenStatus); }
};

// The cookies a web view holds, as it reports them added and removed; read per site.
class IgCookieJar {
public:
    // A cookie added again under the same name and domain replaces the earlier one.
    void add(const QString &name, const QString &value, const QString &domain);
    void remove(const QString &name, const QString &domain);
    void clear() { _cookies.clear(); }
    // The cookies sent to `host` with a non-empty value, by name; of two with the same name the
    // one added later wins.
    [[nodiscard]] QMap<QString, QString> forHost(const QString &host) const;
    // A cookie set for `domain` (".example.com" or "example.com") is sent to `host`.
    [[nodiscard]] static bool domainMatches(const QString &domain, const QString &host);

private:
    struct Cookie {
        QString name;
        QString value;
        QString domain;
    };
    QList<Cookie> _cookies;
};
