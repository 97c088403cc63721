#include "webview/webengine_web_view.h"

#include "widgets/shell/completion.h"

#include <QNetworkCookie>
#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

WebEngineViewHandle::WebEngineViewHandle(QObject *parent)
    : platform::WebViewHandle(parent), _profile(new QWebEngineProfile(this)) {
    _view = new QWebEngineView();
    auto *page = new QWebEnginePage(_profile, _view);
    _view->setPage(page);
    _view->setAccessibleName(QStringLiteral("Web page"));
    connect(_view, &QWebEngineView::loadStarted, this, &WebEngineViewHandle::loadStarted);
    connect(_view, &QWebEngineView::loadFinished, this, &WebEngineViewHandle::loadFinished);
    connect(_view, &QWebEngineView::urlChanged, this, &WebEngineViewHandle::urlChanged);
    connect(_view, &QWebEngineView::titleChanged, this, &WebEngineViewHandle::titleChanged);
    connect(_profile->cookieStore(), &QWebEngineCookieStore::cookieAdded, this,
            [this](const QNetworkCookie &c) {
                Q_EMIT cookieAdded(QString::fromUtf8(c.name()), QString::fromUtf8(c.value()),
                                   c.domain());
            });
}

WebEngineViewHandle::~WebEngineViewHandle() {
    // The page must go before its profile.
    if (_view && !_view->parent())
        delete _view;
    else if (_view)
        _view->setPage(nullptr);
}

void WebEngineViewHandle::load(const QUrl &url) {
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
    _profile->cookieStore()->deleteAllCookies();
}

platform::WebViewHandle *WebEngineFacility::create(QObject *parent) {
    return new WebEngineViewHandle(parent);
}
