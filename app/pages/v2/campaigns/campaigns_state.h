#pragma once
// The campaigns screen's logic: the list with its live progress, refreshed every 4 seconds while
// a campaign runs or waits to run (less often, and marked as not current, while refreshing
// fails), the "not enabled" answer that stays, and pause, resume and cancel.

#include "model/campaign_model.h"
#include "pages/screen_state.h"

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QString>

class QTimer;

class CampaignsState final : public ScreenState {
    Q_OBJECT
public:
    static constexpr auto kTitle = "Campaigns";
    static constexpr auto kNotEnabledTitle = "Campaigns not enabled";
    static constexpr auto kNotEnabledText =
        "Managed bulk campaigns are not turned on for your account yet.";
    static constexpr auto kOfflineTitle = "Offline";
    static constexpr auto kLoadFailed = "Could not load campaigns. Pull to retry.";
    static constexpr auto kEmptyTitle = "No campaigns yet";
    static constexpr auto kEmptyText =
        "When you send a bulk message, it appears here with live progress.";
    static constexpr auto kCancelTitle = "Cancel campaign?";
    static constexpr auto kCancelText =
        "Recipients not yet sent will be stopped. This cannot be undone.";
    static constexpr auto kKeepSending = "Keep sending";
    static constexpr auto kCancelCampaign = "Cancel campaign";
    static constexpr auto kActionFailed = "Action failed";
    static constexpr auto kStale = "Couldn\u2019t refresh \u2014 these figures may be out of date. "
                                   "Retrying\u2026";

    static constexpr int kPollMs = 4000;
    // Refreshing that fails while something runs is retried less and less often, up to this.
    static constexpr int kMaxPollMs = 60000;

    enum class Body { Loading, NotEnabled, Offline, Empty, List };

    explicit CampaignsState(QObject *parent = nullptr);
    ~CampaignsState() override;

    [[nodiscard]] Body body() const;
    [[nodiscard]] const QList<campaigns::Campaign> &campaigns() const { return _campaigns; }
    [[nodiscard]] bool loading() const { return _loading; }
    [[nodiscard]] bool notEnabled() const { return _notEnabled; }
    [[nodiscard]] QString errorText() const { return _errorText; }
    // The list shown is older than the last refresh, which failed.
    [[nodiscard]] bool stale() const { return _stale; }
    // A poll is waiting to run.
    [[nodiscard]] bool pollScheduled() const;
    [[nodiscard]] int pollInterval() const;
    // An action on this campaign is under way: its buttons take no second activation.
    [[nodiscard]] bool acting(const QString &id) const { return _acting.contains(id); }

    // ---- actions ----
    QCoro::Task<> _load();
    void pullToRefresh();
    // What the poll timer runs when it fires.
    void _onPollTimer();
    // Pause, resume or cancel (which asks first) the campaign `id`.
    QCoro::Task<> act(QString id, QString action);

protected:
    void onOpen() override;
    void onClose() override;

private:
    QCoro::Task<> _act(QString id, QString action);
    void _schedulePoll();
    [[nodiscard]] bool _anyActive() const;

    QList<campaigns::Campaign> _campaigns;
    bool _loading = true;
    bool _notEnabled = false;
    // A load has succeeded since the screen opened.
    bool _loaded = false;
    bool _stale = false;
    int _failedPolls = 0;
    QString _errorText;
    QTimer *_poll;
    QSet<QString> _acting;
    // Loads are numbered as they start. An answer older than the list shown is dropped; a
    // failure shows nothing new, so it never hides an older load's list still to come (the
    // first load's, when a refresh during it failed).
    quint64 _started = 0;
    quint64 _shown = 0;
};
