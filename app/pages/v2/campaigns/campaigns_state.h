#pragma once
// The campaigns screen's logic: the list with its live progress, refreshed every 4 seconds while
// a campaign runs or waits to run, the "not enabled" answer that stays, and pause, resume and
// cancel.

#include "model/campaign_model.h"
#include "pages/screen_state.h"

#include <QCoroTask>
#include <QList>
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

    static constexpr int kPollMs = 4000;

    enum class Body { Loading, NotEnabled, Offline, Empty, List };

    explicit CampaignsState(QObject *parent = nullptr);
    ~CampaignsState() override;

    [[nodiscard]] Body body() const;
    [[nodiscard]] const QList<campaigns::Campaign> &campaigns() const { return _campaigns; }
    [[nodiscard]] bool loading() const { return _loading; }
    [[nodiscard]] bool notEnabled() const { return _notEnabled; }
    [[nodiscard]] QString errorText() const { return _errorText; }
    // A poll is waiting to run.
    [[nodiscard]] bool pollScheduled() const;

    // ---- actions ----
    QCoro::Task<> _load(bool initial);
    void pullToRefresh();
    // What the poll timer runs when it fires.
    void _onPollTimer();
    // Pause, resume or cancel (which asks first) the campaign `id`.
    QCoro::Task<> act(QString id, QString action);

protected:
    void onOpen() override;
    void onClose() override;

private:
    void _schedulePoll();

    QList<campaigns::Campaign> _campaigns;
    bool _loading = true;
    bool _notEnabled = false;
    QString _errorText;
    QTimer *_poll;
    Ticket _loads;
};
