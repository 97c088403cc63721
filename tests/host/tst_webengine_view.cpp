// The in-app web view, loaded on first use the way the program loads it: cookies set by a page
// reach the owner, and script answers come back.
#include "facilities/lazy_web_view.h"
#include "fake_service.h"
#include "pages/web_page.h"
#include "platform/registry.h"

#include <QCoroTask>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

class TestWebEngineView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cookiesAndScript() {
        FakeService site;
        FakeAnswer page = FakeAnswer::raw(
            "<html><head><title>Login</title><script>window._sharedData = {config: {viewer: "
            "{username: 'shop.owner'}}};document.cookie = 'ds_user_id=42; path=/';"
            "</script></head><body>hi</body></html>",
            200, "text/html; charset=utf-8");
        site.on("GET", "/accounts/login/", page);

        LazyWebViewFacility facility(QStringLiteral(NORVIK_WEBVIEW_MODULE));
        QObject owner;
        auto *view = facility.create(&owner);
        QVERIFY(view);
        QWidget host;
        view->widget()->setParent(&host);
        host.resize(400, 300);
        host.show();

        QSignalSpy cookies(view, &platform::WebViewHandle::cookieAdded);
        QSignalSpy loaded(view, &platform::WebViewHandle::loadFinished);
        view->load(site.url().resolved(QUrl(QStringLiteral("accounts/login/"))));
        QVERIFY(loaded.wait(30000));
        QCOMPARE(loaded.first().first().toBool(), true);
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (const auto &c : cookies)
                    if (c.at(0).toString() == QLatin1String("ds_user_id") &&
                        c.at(1).toString() == QLatin1String("42"))
                        return true;
                return false;
            }(),
            10000);
        const QVariant name = QCoro::waitFor(
            view->runJavaScript(QStringLiteral("window._sharedData.config.viewer.username")));
        QCOMPARE(name.toString(), QStringLiteral("shop.owner"));
    }

    void viewsDoNotShareCookies() {
        LazyWebViewFacility facility(QStringLiteral(NORVIK_WEBVIEW_MODULE));
        QObject owner;
        auto *a = facility.create(&owner);
        auto *b = facility.create(&owner);
        QVERIFY(a && b);
        QSignalSpy inB(b, &platform::WebViewHandle::cookieAdded);
        FakeService site;
        FakeAnswer page = FakeAnswer::raw(
            "<html><script>document.cookie='sessionid=abc; path=/';</script></html>", 200,
            "text/html");
        site.on("GET", "/p", page);
        QSignalSpy loaded(a, &platform::WebViewHandle::loadFinished);
        a->load(site.url().resolved(QUrl(QStringLiteral("p"))));
        QVERIFY(loaded.wait(30000));
        QTest::qWait(300); // give a shared store time to show the cookie, if it were shared
        QCOMPARE(inB.count(), 0);
    }

    void aMissingModuleMeansNoViewNotACrash() {
        LazyWebViewFacility facility(QDir::temp().filePath(QStringLiteral("no-such-module.so")));
        QObject owner;
        QCOMPARE(facility.create(&owner), nullptr);
        QCOMPARE(facility.create(&owner), nullptr); // and stays so, without retrying
    }

    void webPageShowsTheSiteOrSaysWhereToOpenIt() {
        FakeService site;
        site.on("GET", "/about",
                FakeAnswer::raw("<html><body>About us</body></html>", 200, "text/html"));
        const QUrl url = site.url().resolved(QUrl(QStringLiteral("about")));
        auto &registry = platform::registry();
        const auto saved = registry.systemWebView;

        registry.systemWebView = std::make_shared<LazyWebViewFacility>(
            QDir::temp().filePath(QStringLiteral("no-such-module.so")));
        {
            WebPage page(url, QStringLiteral("About"));
            const auto labels = page.findChildren<QLabel *>();
            QVERIFY(std::any_of(labels.begin(), labels.end(),
                                [&](QLabel *l) { return l->text().contains(url.toString()); }));
        }

        registry.systemWebView =
            std::make_shared<LazyWebViewFacility>(QStringLiteral(NORVIK_WEBVIEW_MODULE));
        {
            WebPage page(url, QStringLiteral("About"));
            page.resize(500, 400);
            page.show();
            QTRY_VERIFY_WITH_TIMEOUT(!site.requests().isEmpty(), 30000); // the view asked for it
            for (QLabel *l : page.findChildren<QLabel *>())
                QVERIFY(!l->text().contains(QStringLiteral("can't be shown")));
        }
        registry.systemWebView = saved;
    }
};

QTEST_MAIN(TestWebEngineView)
#include "tst_webengine_view.moc"
