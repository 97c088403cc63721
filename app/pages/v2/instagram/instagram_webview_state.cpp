#include "pages/v2/instagram/instagram_webview_state.h"

#include "api/app_config.h"
#include "platform/facilities.h"

#include <QDebug>
#include <exception>

InstagramWebviewState::InstagramWebviewState(platform::WebViewHandle *view, QUrl site,
                                             QObject *parent)
    : ScreenState(parent), _view(view),
      _site(site.isValid() ? AppConfig::normalizedBase(site) : AppConfig::instagramUrl()) {
    _poll.setInterval(kPollMs);
    connect(&_poll, &QTimer::timeout, this, [this] { _onPollTick(); });
}

InstagramWebviewState::~InstagramWebviewState() {
    close();
}

QUrl InstagramWebviewState::loginUrl() const {
    return _site.resolved(QUrl(QStringLiteral("accounts/login/")));
}

void InstagramWebviewState::onOpen() {
    if (!_view) {
        Q_EMIT changed();
        return;
    }
    connect(_view, &platform::WebViewHandle::loadStarted, this,
            whileOpen(&InstagramWebviewState::_onLoadStarted));
    connect(_view, &platform::WebViewHandle::loadFinished, this,
            whileOpen(&InstagramWebviewState::_onLoadFinished));
    connect(_view, &platform::WebViewHandle::urlChanged, this,
            whileOpen(&InstagramWebviewState::_onUrlChanged));
    connect(_view, &platform::WebViewHandle::cookieAdded, this,
            whileOpen(&InstagramWebviewState::_onCookieAdded));
    connect(_view, &platform::WebViewHandle::cookieRemoved, this,
            whileOpen(&InstagramWebviewState::_onCookieRemoved));
    // The login stays on Instagram's own site: anything else opens in the default browser.
    _view->setNavigationPolicy(webnav::Policy::forSites({_site}));
    // Every login starts logged out, so another account can be used after a first one.
    _view->setCacheEnabled(false);
    _view->clearCookies();
    _view->clearCache();
    _jar.clear();
    _jarCleared = true;
    Q_EMIT changed();
    _view->load(loginUrl());
}

void InstagramWebviewState::onClose() {
    _poll.stop();
}

void InstagramWebviewState::_onLoadStarted() {
    _pageLoading = true;
    Q_EMIT changed();
}

void InstagramWebviewState::_onLoadFinished(bool) {
    _pageLoading = false;
    Q_EMIT changed();
    start(_tryHarvest());
    if (_harvested || !isOpen())
        return;
    _ticks = 0;
    _poll.start();
}

void InstagramWebviewState::_onUrlChanged(const QUrl &) {
    _tryHarvestOnItsOwn();
}

void InstagramWebviewState::_onCookieAdded(const QString &name, const QString &value,
                                           const QString &domain) {
    _jar.add(name, value, domain);
}

void InstagramWebviewState::_onCookieRemoved(const QString &name, const QString &domain) {
    _jar.remove(name, domain);
}

void InstagramWebviewState::_onPollTick() {
    ++_ticks;
    if (_harvested || _ticks > kPollAttempts) {
        _poll.stop();
        return;
    }
    _tryHarvestOnItsOwn();
}

void InstagramWebviewState::_tryHarvestOnItsOwn() {
    // Mid-load the session cookies may already be set while the script still reads the page
    // that is going away, which has no user name yet; the finished load makes the attempt.
    if (_pageLoading)
        return;
    start(_tryHarvest());
}

void InstagramWebviewState::done() {
    start(_tryHarvest());
}

void InstagramWebviewState::leave() {
    if (!isOpen())
        return;
    if (auto *nav = ui::navigator())
        nav->pop();
}

QCoro::Task<> InstagramWebviewState::_tryHarvest() {
    if (_harvested || _harvesting || !_jarCleared || !isOpen() || !_view)
        co_return;
    _harvesting = true;
    // The flag is cleared by whoever is still here when the attempt ends.
    QPointer<InstagramWebviewState> self(this);
    try {
        co_await _attempt();
    } catch (const std::exception &e) {
        qWarning().noquote() << "Instagram session check failed:" << e.what();
    }
    if (self)
        self->_harvesting = false;
}

QCoro::Task<> InstagramWebviewState::_attempt() {
    IgHarvest harvest;
    harvest.cookies = _jar.forHost(loginUrl().host());
    const QString session = harvest.cookies.value(QStringLiteral("sessionid"));
    harvest.dsUserId = harvest.cookies.value(QStringLiteral("ds_user_id"));
    if (session.isEmpty() || harvest.dsUserId.isEmpty())
        co_return;

    auto agentTask = _view->runJavaScript(QString::fromUtf8(kUserAgentScript));
    const auto agent = co_await guarded(std::move(agentTask));
    if (!agent)
        co_return;
    if (agent->typeId() == QMetaType::QString && !agent->toString().isEmpty())
        harvest.userAgent = agent->toString();
    if (!_view)
        co_return;
    auto nameTask = _view->runJavaScript(QString::fromUtf8(kUsernameScript));
    const auto name = co_await guarded(std::move(nameTask));
    if (!name)
        co_return;
    if (name->typeId() == QMetaType::QString) {
        const QString trimmed = name->toString().trimmed();
        if (!trimmed.isEmpty())
            harvest.username = trimmed;
    }
    // Another attempt may have finished while this one waited for the page.
    if (_harvested)
        co_return;
    _harvested = true;
    _poll.stop();
    Q_EMIT changed();
    if (auto *nav = ui::navigator())
        nav->pop(harvest.toVariant());
}
