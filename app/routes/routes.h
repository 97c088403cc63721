#pragma once
// Every route the program navigates to, and the typed inputs of those that take any. A state
// builds a route's arguments through its inputs' toArgs(); the page reads them back with
// fromArgs(), so an argument's name is written in exactly one place.

#include <QString>
#include <QUrl>
#include <QVariantMap>

namespace routes {

inline constexpr auto kLogin = "/login";
inline constexpr auto kDashboard = "/dashboard";
inline constexpr auto kWebPage = "/web";
inline constexpr auto kConversation = "/conversation";

// The in-app web page.
struct WebPageInputs {
    static constexpr auto kRoute = kWebPage;
    QUrl url;
    QString title;

    [[nodiscard]] QVariantMap toArgs() const;
    [[nodiscard]] static WebPageInputs fromArgs(const QVariantMap &args);
};

} // namespace routes
