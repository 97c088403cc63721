#pragma once
// The few values kept on this machine: the session (in the protected credential store), the
// pause between bulk sends and the collapsed state of the desktop rail.

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <optional>

namespace prefs {
inline constexpr auto kLoginDetails = "login_details";
inline constexpr auto kMessageIntervalTime = "message_interval_time";
inline constexpr auto kDeskNavCollapsed = "desk_nav_collapsed";
} // namespace prefs

// Tells the root, once per run, that the session could not be kept in the protected store, and
// whoever keeps an account's data that the account logged out.
class SessionStoreNotifier final : public QObject {
    Q_OBJECT
public:
    static SessionStoreNotifier *instance();
    bool warned() const { return _warned; }
    void warnOnce();
    void resetForTests() { _warned = false; }
Q_SIGNALS:
    void protectedStoreUnavailable();
    // Before the session is removed; nothing of this account may reach the next one.
    void loggingOut();

private:
    bool _warned = false;
};

class SharedService {
public:
    static constexpr auto kSessionNotRemovedText =
        "You're logged out, but your session couldn't be removed from this computer's keyring, "
        "so Norvik may log you in again when it next starts.";
    static constexpr int kSessionNotRemovedMs = 8000;

    // The session record decoded anew from the store, or nothing when none is stored (or it is
    // not a JSON object).
    [[nodiscard]] static QCoro::Task<std::optional<QJsonObject>> loginDetails();
    static QCoro::Task<> setLoginDetails(QString instanceId, QString token);
    [[nodiscard]] static QCoro::Task<bool> isLoggedIn();
    // Removes the session, then replaces the whole navigation stack with the login screen; a
    // notice says so when the protected store kept it. The Instagram picture pair goes too.
    static QCoro::Task<> logout();

    // Tests: forget the in-memory fallback.
    static void resetForTests();
};

class SharedPreferenceService {
public:
    static constexpr int kDefaultIntervalTime = 2;
    // The lowest interval the settings screen offers.
    static constexpr int kMinimumIntervalTime = 2;
    // The stored whole number, or the default when none is stored. A stored value below the
    // lowest (written by something else) reads as the lowest: what the settings screen shows
    // is what the bulk sends use.
    [[nodiscard]] static int getIntervalTime();
    [[nodiscard]] static bool saveIntervalTime(int value);
    // Nothing when the rail's state was never stored.
    [[nodiscard]] static std::optional<bool> deskNavCollapsed();
    static bool setDeskNavCollapsed(bool collapsed);
};
