/*
 * Wraps one QWebEngineView in a platform handle with a private QWebEngineProfile that the handle
 * owns, so each handle keeps its own cookies. The handle re-emits the view's load, URL and title
 * signals and the profile's added cookies, and runJavaScript suspends the caller until the page's
 * callback delivers the result.
 */
#include "facilities/webengine_web_view.h"

#include <QNetworkCookie>
#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <memory>

WebEngineViewHandle::WebEngineViewHandle(QObject *parent)
    : platform::WebViewHandle(parent), _profile(new QWebEngineProfile(this))
{
    // Made without a parent so whoever takes widget() can place it; the destructor deletes it only
    // while it still has none.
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
    // Connected first, so cookies already stored in the profile also arrive through cookieAdded.
    _profile->cookieStore()->loadAllCookies();
}

WebEngineViewHandle::~WebEngineViewHandle()
{
    // The page must go before its profile.
    if (_view && !_view->parent())
        delete _view;
    else if (_view)
        _view->setPage(nullptr);
}

void WebEngineViewHandle::load(const QUrl &url) { _view->load(url); }

QUrl WebEngineViewHandle::url() const { return _view ? _view->url() : QUrl(); }

QCoro::Task<QVariant> WebEngineViewHandle::runJavaScript(QString script)
{
    if (!_view)
        co_return QVariant();
    struct Waiter {
        bool done = false;
        QVariant value;
        std::coroutine_handle<> handle;
    };
    // The callback holds its own reference, so the result has somewhere to land even if it arrives
    // after this frame.
    auto waiter = std::make_shared<Waiter>();
    QPointer<QWebEngineView> view = _view;
    struct Awaitable {
        std::shared_ptr<Waiter> w;
        QPointer<QWebEngineView> view;
        QString script;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h)
        {
            w->handle = h;
            auto keep = w;
            // The page's callback stores the value and resumes the suspended coroutine, and
            // await_resume then hands that stored value back.
            view->page()->runJavaScript(script, [keep](const QVariant &v) {
                keep->value = v;
                keep->done = true;
                if (keep->handle)
                    keep->handle.resume();
            });
        }
        QVariant await_resume() const { return w->value; }
    };
    co_return co_await Awaitable{waiter, view, script};
}

QWidget *WebEngineViewHandle::widget() { return _view; }

void WebEngineViewHandle::clearCookies() { _profile->cookieStore()->deleteAllCookies(); }

platform::WebViewHandle *WebEngineFacility::create(QObject *parent)
{
    return new WebEngineViewHandle(parent);
}
