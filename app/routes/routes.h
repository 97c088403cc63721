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

// The screens the settings open. Each settings row names its screen by one of these; the row is
// enabled once a screen is registered under the name in pages/screens.cpp.
inline constexpr auto kContacts = "/contacts";
inline constexpr auto kCampaigns = "/campaigns";
inline constexpr auto kAnalytics = "/analytics";
inline constexpr auto kBusinessProfile = "/business-profile";
inline constexpr auto kKnowledgeHome = "/knowledge";
inline constexpr auto kAiSettings = "/ai-settings";
inline constexpr auto kInstagramConnect = "/instagram-connect";
inline constexpr auto kMessageInterval = "/message-interval";
inline constexpr auto kWebhookSettings = "/webhook-settings";

// The in-app web page.
struct WebPageInputs {
    static constexpr auto kRoute = kWebPage;
    QUrl url;
    QString title;

    [[nodiscard]] QVariantMap toArgs() const;
    [[nodiscard]] static WebPageInputs fromArgs(const QVariantMap &args);
};

} // namespace routes
