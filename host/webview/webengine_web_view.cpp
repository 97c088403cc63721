#include "webview/webengine_web_view.h"

#include "widgets/shell/completion.h"

#include <QLoggingCategory>
#include <QNetworkCookie>
#include <QWebEngineCertificateError>
#include <QWebEngineCookieStore>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

Q_LOGGING_CATEGORY(lcWebPolicy, "norvik.webview.policy", QtInfoMsg)

namespace {

// Scheme and host only: a refused address may carry a session in its path or query.
QString shortForm(const QUrl &url) {
    return url.toString(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery |
                        QUrl::RemoveFragment);
}

} // namespace

// The page of a view: every navigation, new window and certificate goes through the view's
// policy before anything loads.
class PolicyPage final : public QWebEnginePage {
public:
    PolicyPage(QWebEngineProfile *profile, WebEngineViewHandle *handle, QObject *parent)
        : QWebEnginePage(profile, parent), _handle(handle) {
        connect(this, &QWebEnginePage::newWindowRequested, this,
                [this](QWebEngineNewWindowRequest &request) {
                    // Never opened as a window of ours: shown here when it is on the site,
                    // else handed on. Not calling openIn() drops the request itself.
                    const QUrl url = request.requestedUrl();
                    if (decide(url, true) == webnav::Verdict::Load)
                        load(url);
                });
        connect(this, &QWebEnginePage::certificateError, this,
                [this](const QWebEngineCertificateError &error) {
                    QWebEngineCertificateError refused = error;
                    refused.rejectCertificate();
                    qCWarning(lcWebPolicy).noquote()
                        << "certificate refused:" << shortForm(error.url()) << error.description();
                    if (_handle)
                        Q_EMIT _handle->navigationRefused(error.url());
                });
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame) override {
        return decide(url, isMainFrame) == webnav::Verdict::Load;
    }

private:
    webnav::Verdict decide(const QUrl &url, bool mainFrame) {
        if (!_handle)
            return webnav::Verdict::Refuse;
        const webnav::Policy &policy = _handle->navigationPolicy();
        const webnav::Verdict verdict =
            mainFrame ? policy.forMainFrame(url) : policy.forSubFrame(url);
        switch (verdict) {
        case webnav::Verdict::Load:
            break;
        case webnav::Verdict::OpenOutside:
            qCInfo(lcWebPolicy).noquote() << "opening outside:" << shortForm(url);
            Q_EMIT _handle->openOutsideRequested(url);
            break;
        case webnav::Verdict::Refuse:
            qCInfo(lcWebPolicy).noquote() << "not shown:" << shortForm(url);
            Q_EMIT _handle->navigationRefused(url);
            break;
        }
        return verdict;
    }

    QPointer<WebEngineViewHandle> _handle;
};

WebEngineViewHandle::WebEngineViewHandle(QObject *parent)
    : platform::WebViewHandle(parent), _profile(new QWebEngineProfile) {
    // Set before the page exists: changing it later rebuilds the profile's network context,
    // and a load started meanwhile may never finish. Views here are private and short-lived.
    _profile->setHttpCacheType(QWebEngineProfile::NoCache);
    _view = new QWebEngineView();
    auto *page = new PolicyPage(_profile, this, _view);
    _view->setPage(page);
    // The profile must outlive its page, which goes with the view wherever that was placed.
    connect(page, &QObject::destroyed, _profile, &QObject::deleteLater);
    _view->setAccessibleName(QStringLiteral("Web page"));
    connect(_view, &QWebEngineView::loadStarted, this, &WebEngineViewHandle::loadStarted);
    connect(_view, &QWebEngineView::loadProgress, this, &WebEngineViewHandle::loadProgress);
    connect(_view, &QWebEngineView::loadFinished, this, &WebEngineViewHandle::loadFinished);
    connect(page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus)
            Q_EMIT loadFailed(info.errorString());
    });
    connect(_view, &QWebEngineView::urlChanged, this, &WebEngineViewHandle::urlChanged);
    connect(_view, &QWebEngineView::titleChanged, this, &WebEngineViewHandle::titleChanged);
    connect(_profile->cookieStore(), &QWebEngineCookieStore::cookieAdded, this,
            [this](const QNetworkCookie &c) {
                Q_EMIT cookieAdded(QString::fromUtf8(c.name()), QString::fromUtf8(c.value()),
                                   c.domain());
            });
    connect(_profile->cookieStore(), &QWebEngineCookieStore::cookieRemoved, this,
            [this](const QNetworkCookie &c) {
                Q_EMIT cookieRemoved(QString::fromUtf8(c.name()), c.domain());
            });
}

WebEngineViewHandle::~WebEngineViewHandle() {
    // A view never placed in a page goes with the handle; a placed one goes with that page.
    if (_view && !_view->parent())
        delete _view;
}

void WebEngineViewHandle::load(const QUrl &url) {
    if (navigationPolicy().isEmpty())
        setNavigationPolicy(webnav::Policy::forSites({url}));
    _view->load(url);
}

QUrl WebEngineViewHandle::url() const {
    return _view ? _view->url() : QUrl();
}

QCoro::Task<QVariant> WebEngineViewHandle::runJavaScript(QString script) {
    if (!_view)
        co_return QVariant();
    shell::Completion<QVariant> answer;
    // A page that goes away never calls back; the caller still gets its (empty) answer.
    QObject::connect(_view, &QObject::destroyed, [answer] { answer.set(QVariant()); });
    _view->page()->runJavaScript(script, [answer](const QVariant &v) { answer.set(v); });
    QVariant value = co_await answer;
    co_return value;
}

QWidget *WebEngineViewHandle::widget() {
    return _view;
}

void WebEngineViewHandle::clearCookies() {
    if (_profile)
        _profile->cookieStore()->deleteAllCookies();
}

void WebEngineViewHandle::reload() {
    if (_view)
        _view->reload();
}

void WebEngineViewHandle::clearCache() {
    // A profile that caches nothing has nothing to clear; clearing runs in the background and a
    // load started meanwhile can stall.
    if (_profile && _profile->httpCacheType() != QWebEngineProfile::NoCache)
        _profile->clearHttpCache();
}

void WebEngineViewHandle::setCacheEnabled(bool on) {
    const auto wanted = on ? QWebEngineProfile::MemoryHttpCache : QWebEngineProfile::NoCache;
    if (_profile && _profile->httpCacheType() != wanted)
        _profile->setHttpCacheType(wanted);
}

platform::WebViewHandle *WebEngineFacility::create(QObject *parent) {
    return new WebEngineViewHandle(parent);
}
