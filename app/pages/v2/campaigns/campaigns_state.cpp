#include "pages/v2/campaigns/campaigns_state.h"

#include "api/api_service.h"
#include "api/result_map.h"

#include <QTimer>
#include <algorithm>

CampaignsState::CampaignsState(QObject *parent) : ScreenState(parent), _poll(new QTimer(this)) {
    _poll->setSingleShot(true);
    _poll->setInterval(kPollMs);
    connect(_poll, &QTimer::timeout, this, &CampaignsState::_onPollTimer);
}

CampaignsState::~CampaignsState() {
    close();
}

void CampaignsState::onOpen() {
    _load(true);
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

QCoro::Task<> CampaignsState::_load(bool initial) {
    const quint64 ticket = _loads.take();
    const auto result = co_await guarded(APIService::listCampaigns);
    // Once the service said campaigns are off, that stands until the screen closes.
    if (!result || !_loads.isLatest(ticket) || _notEnabled)
        co_return;
    if (result::status(*result) == 404) {
        _notEnabled = true;
        _loading = false;
        _campaigns.clear();
        _poll->stop();
    } else if (result::ok(*result)) {
        _campaigns = campaigns::listFromJson(result->value(QStringLiteral("campaigns")));
        _loading = false;
        _errorText.clear();
        _schedulePoll();
    } else {
        // Polling stops until a load succeeds again.
        _loading = false;
        _poll->stop();
        if (initial)
            _errorText = QString::fromLatin1(kLoadFailed);
    }
    Q_EMIT changed();
}

void CampaignsState::_schedulePoll() {
    _poll->stop();
    const bool active = std::any_of(_campaigns.cbegin(), _campaigns.cend(),
                                    [](const campaigns::Campaign &c) { return c.isActive(); });
    if (active && isOpen())
        _poll->start();
}

void CampaignsState::_onPollTimer() {
    _load(false);
}

void CampaignsState::pullToRefresh() {
    _load(false);
}

QCoro::Task<> CampaignsState::act(QString id, QString action) {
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
    _load(false);
}
