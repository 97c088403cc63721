/*
 * Drives the campaigns screen's data: each open, poll, refresh or finished action starts a
 * numbered load that fills the list, marks campaigns as not enabled on a 404, or records a
 * failure, and then emits changed. A single-shot timer is armed again after each load, but only
 * while some campaign is active and the screen is open; its interval doubles with each failed
 * poll, up to the cap. An action marks its campaign as acting, asks for confirmation first if it
 * is a cancel, calls the service, shows a toast on failure and reloads.
 */
#include "pages/v2/campaigns/campaigns_state.h"

#include "api/api_service.h"
#include "api/result_map.h"

#include <QTimer>
#include <algorithm>

CampaignsState::CampaignsState(QObject *parent) : ScreenState(parent), _poll(new QTimer(this)) {
    // Single-shot: the next poll is armed only by _schedulePoll after a load has answered, so
    // polls do not pile up behind a slow request.
    _poll->setSingleShot(true);
    _poll->setInterval(kPollMs);
    connect(_poll, &QTimer::timeout, this, &CampaignsState::_onPollTimer);
}

CampaignsState::~CampaignsState() {
    close();
}

void CampaignsState::onOpen() {
    start(_load());
}

void CampaignsState::onClose() {
    _poll->stop();
}

CampaignsState::Body CampaignsState::body() const {
    if (_loading)
        return Body::Loading;
    if (_notEnabled)
        return Body::NotEnabled;
    if (!_errorText.isEmpty())
        return Body::Offline;
    if (_campaigns.isEmpty())
        return Body::Empty;
    return Body::List;
}

bool CampaignsState::pollScheduled() const {
    return _poll->isActive();
}

QCoro::Task<> CampaignsState::_load() {
    // The number is taken before the await, so a load started later always carries a higher
    // number, whichever answers first.
    const quint64 number = ++_started;
    const auto result = co_await guarded(APIService::listCampaigns);
    // Once the service said campaigns are off, that stands until the screen closes.
    if (!result || number < _shown || _notEnabled)
        co_return;
    _loading = false;
    // A 404 turns the screen into "not enabled": the list is emptied and polling stops for good.
    if (result::status(*result) == 404) {
        _shown = number;
        _notEnabled = true;
        _stale = false;
        _campaigns.clear();
        _poll->stop();
    } else if (result::ok(*result)) {
        _shown = number;
        _campaigns = campaigns::listFromJson(result->value(QStringLiteral("campaigns")));
        _loaded = true;
        _stale = false;
        _failedPolls = 0;
        _errorText.clear();
        // _failedPolls went back to 0 above, so the next poll runs at the base 4000 ms.
        _schedulePoll();
    } else if (!_loaded) {
        // Until a load succeeds, any failed one says so, the first or a refresh during it.
        _errorText = QString::fromLatin1(kLoadFailed);
        _poll->stop();
    } else {
        // The last list stays; while something in it runs, its figures are old and the poll
        // goes on, less often.
        _stale = _anyActive();
        // When nothing is active, the count resets and _schedulePoll below arms no timer.
        _failedPolls = _stale ? _failedPolls + 1 : 0;
        _schedulePoll();
    }
    Q_EMIT changed();
}

bool CampaignsState::_anyActive() const {
    return std::any_of(_campaigns.cbegin(), _campaigns.cend(),
                       [](const campaigns::Campaign &c) { return c.isActive(); });
}

// Doubles once per failed poll and stops before passing the cap: 1 failure gives 8000, 2 give
// 16000, 3 give 32000, and 4 reach 64000, which is clipped to 60000.
int CampaignsState::pollInterval() const {
    int interval = kPollMs;
    for (int i = 0; i < _failedPolls && interval < kMaxPollMs; ++i)
        interval *= 2;
    return std::min(interval, kMaxPollMs);
}

void CampaignsState::_schedulePoll() {
    _poll->stop();
    if (_anyActive() && isOpen())
        _poll->start(pollInterval());
}

void CampaignsState::_onPollTimer() {
    start(_load());
}

void CampaignsState::pullToRefresh() {
    start(_load());
}

QCoro::Task<> CampaignsState::act(QString id, QString action) {
    // A second action on the same campaign while one is under way is ignored.
    if (_acting.contains(id))
        co_return;
    _acting.insert(id);
    Q_EMIT changed();
    auto acting = _act(id, action);
    if (!co_await guarded(std::move(acting)))
        co_return;
    _acting.remove(id);
    Q_EMIT changed();
}

QCoro::Task<> CampaignsState::_act(QString id, QString action) {
    // Only cancel asks first; if the dialog is dismissed, no request is sent.
    if (action == QLatin1String(campaigns::kCancel)) {
        ui::DialogSpec wanted;
        wanted.title = QString::fromLatin1(kCancelTitle);
        wanted.text = QString::fromLatin1(kCancelText);
        wanted.confirmLabel = QString::fromLatin1(kCancelCampaign);
        wanted.cancelLabel = QString::fromLatin1(kKeepSending);
        wanted.destructive = true;
        if (!co_await confirm(std::move(wanted)))
            co_return;
    }
    const auto result = co_await guarded(APIService::campaignAction, id, action);
    if (!result)
        co_return;
    if (!result::ok(*result))
        toast(result::messageOr(*result, QString::fromLatin1(kActionFailed)));
    // The list is reloaded whether or not the action succeeded, so the card shows the server's
    // current status.
    start(_load());
}
