#pragma once
// The settings screen's logic: the account card, the campaigns probe, the rows and where each
// leads (a screen or a page of the product website), account deletion and log-out.

#include "pages/screen_state.h"

#include <QColor>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

class SettingsState final : public ScreenState {
    Q_OBJECT
public:
    static constexpr auto kAccountTitle = "WhatsApp Instance";
    static constexpr auto kNoInstance = "—";
    static constexpr auto kComingSoon = "Coming soon";
    static constexpr auto kDeleteAccount = "Delete Account";
    static constexpr auto kLogout = "Logout";
    static constexpr auto kDeleteQuestion = "Are you sure you want to delete your account?";
    static constexpr auto kDeleteWarning =
        "This action cannot be undone and all your data will be permanently removed.";
    static constexpr auto kCancel = "Cancel";
    static constexpr auto kDelete = "Delete";
    static constexpr auto kDeleting = "Deleting account...";
    static constexpr auto kDeletedTitle = "Account Deleted";
    static constexpr auto kDeletedText = "Your account has been successfully deleted.";
    static constexpr auto kErrorTitle = "Error";
    static constexpr auto kDeleteFailed = "Failed to delete account. Please try again.";
    static constexpr auto kOk = "OK";
    static constexpr auto kCampaignsSection = "Campaigns";

    // One row: its section, texts, colour and icon, and where it leads.
    //
    // Every row of the screen is in this one table (settings_state.cpp). A row that leads to a
    // screen names that screen's route; it is shown disabled ("Coming soon") until a screen is
    // registered under the route in pages/screens.cpp, and enabled from then on with no change
    // here. A new row is one more line in the table.
    struct Row {
        QString section;
        QString title;
        QString subtitle; // empty: none
        QColor color;
        QString icon;
        QString route;   // the screen it opens, or empty
        QString webPage; // the product website's page it opens in the browser, or empty
    };
    [[nodiscard]] static const QList<Row> &rows();

    // A heading and the rows under it (positions in rows()), in screen order.
    struct Section {
        QString title;
        QList<int> rows;
    };

    // The campaigns probe: asked once, the first time the screen opens.
    enum class Probe { Pending, Yes, No };

    // Whether a screen is registered under a route (the view passes the page table's answer).
    using RouteCheck = std::function<bool(const QString &route)>;

    explicit SettingsState(RouteCheck routeCheck = {}, QObject *parent = nullptr);

    // The stored Instance ID, or "—" when none is stored.
    [[nodiscard]] QString instanceText() const { return _instanceText; }
    [[nodiscard]] Probe probe() const { return _probe; }
    // Every section of the table, in order.
    [[nodiscard]] static QList<Section> allSections();
    // The sections shown: "Campaigns" only once the probe answered yes.
    [[nodiscard]] QList<Section> sections() const;
    [[nodiscard]] bool isSectionShown(const QString &title) const;
    // A screen row is enabled once its screen exists; a website row always is.
    [[nodiscard]] bool isRowEnabled(int row) const;
    // The address of a website row on the product website (empty for screen rows).
    [[nodiscard]] static QUrl webPageUrl(const Row &row);
    [[nodiscard]] bool isDeleting() const { return _deleting; }

    // Opens the row's screen on top of this one, or its page in the default browser (a failure
    // there is only logged). A disabled or unknown row does nothing.
    void openRow(int row);
    // Asks, deletes the account on the service, says how it went, and logs out after a deletion.
    QCoro::Task<> deleteAccount();
    // Removes the session and returns to the login screen, without asking.
    void logout();

protected:
    void onOpen() override;

private:
    QCoro::Task<> _readAccount();
    QCoro::Task<> _probeCampaigns();
    // The dialog's answer; nothing when the screen went while it was up.
    QCoro::Task<std::optional<bool>> _ask(const ui::DialogSpec &wanted);
    void _setDeleting(bool deleting);

    RouteCheck _routeCheck;
    QString _instanceText = QString::fromUtf8(kNoInstance);
    Probe _probe = Probe::Pending;
    bool _deleting = false;
};
