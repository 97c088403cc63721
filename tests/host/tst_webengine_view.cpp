// The in-app web view, loaded on first use the way the program loads it: cookies set by a page
// reach the owner, and script answers come back.
#include "api/app_config.h"
#include "facilities/lazy_web_view.h"
#include "fake_service.h"
#include "fake_ui_host.h"
#include "pages/custom_web_view.h"
#include "pages/v2/instagram/instagram_connect_state.h"
#include "pages/v2/instagram/instagram_webview_page.h"
#include "pages/v2/instagram/instagram_webview_state.h"
#include "platform/registry.h"
#include "routes/instagram_routes.h"
#include "sandbox_process.h"
#include "widgets/cc_text_label.h"
#include "widgets/shell/page_stack.h"

#include <QCoroTask>
#include <QLabel>
#include <QProgressBar>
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
            CustomWebView page(url, QStringLiteral("Norvik"));
            const auto labels = page.findChildren<CCTextLabel *>();
            QVERIFY(std::any_of(labels.begin(), labels.end(), [&](CCTextLabel *l) {
                return l->text().contains(url.toString());
            }));
        }

        registry.systemWebView =
            std::make_shared<LazyWebViewFacility>(QStringLiteral(NORVIK_WEBVIEW_MODULE));
        {
            CustomWebView page(url, QStringLiteral("Norvik"));
            page.resize(500, 400);
            page.show();
            QVERIFY(page.view());
            QSignalSpy loaded(page.view(), &platform::WebViewHandle::loadFinished);
            QVERIFY(loaded.wait(30000));
            QVERIFY(!site.requests().isEmpty()); // the view asked for it
            QVERIFY(!page.progress()->isVisible());
            QVERIFY(!page.findChild<CCTextLabel *>(QStringLiteral("webMissing")));
            // A page that cannot be reached is only logged.
            QSignalSpy failed(page.view(), &platform::WebViewHandle::loadFailed);
            QTest::ignoreMessage(QtDebugMsg,
                                 QRegularExpression(QStringLiteral("^WebView Error: ")));
            page.view()->load(QUrl(QStringLiteral("http://127.0.0.1:1/")));
            QVERIFY(failed.wait(30000));
        }
        registry.systemWebView = saved;
    }

    // The login stand-in of the sandbox sets the session cookies; the login page closes once
    // with them, and the connected account appears in the list.
    void instagramLoginHarvestsAndConnects() {
        SandboxProcess sandbox;
        QVERIFY2(sandbox.start(), qPrintable(sandbox.errorString()));
        testsession::installStores();
        testsession::set(sandbox.instanceId(), sandbox.token());
        AppConfig::setServiceUrl(sandbox.url());
        AppConfig::setInstagramUrl(sandbox.urlFor(QStringLiteral("/ig/")));
        auto &registry = platform::registry();
        const auto saved = registry.inAppWebView;
        registry.inAppWebView =
            std::make_shared<LazyWebViewFacility>(QStringLiteral(NORVIK_WEBVIEW_MODULE));

        FakeUiHost host;
        ui::setUiHost(&host);
        registerRoute(QStringLiteral("/test/base"),
                      [](const QVariantMap &) { return new QWidget; });
        PageStack stack;
        ui::setNavigator(&stack);
        stack.resize(600, 800);
        static_cast<QWidget &>(stack).show();
        stack.replaceAll(QStringLiteral("/test/base"));
        int pops = 0;
        connect(&stack, &PageStack::currentChanged, this, [&] {
            if (stack.depth() == 1)
                ++pops;
        });

        InstagramConnectState state;
        state.setConsentPresenter([]() -> QCoro::Task<bool> { co_return true; });
        host.dialogAnswers.enqueue(true); // "Connect"
        state.open();
        QTRY_VERIFY_WITH_TIMEOUT(!state.loading(), 10000);
        const qsizetype before = state.accounts().size();
        state._startConnect();
        QTRY_COMPARE(stack.currentRoute(), QString::fromLatin1(routes::kInstagramWebview));
        auto *page = qobject_cast<InstagramWebviewPage *>(stack.currentPage());
        QVERIFY(page && page->view());
        // The login form may have finished loading while the route was awaited: wait on the
        // page's state rather than on a signal that may have gone by.
        QTRY_VERIFY_WITH_TIMEOUT(!page->state()->pageLoading(), 30000);
        QVERIFY(page->view()->url().path().endsWith(QStringLiteral("/ig/accounts/login/")));
        QVERIFY(!page->state()->harvested()); // the login form itself sets no session
        page->view()->runJavaScript(
            QStringLiteral("document.getElementById('username').value='glow.test';"
                           "document.getElementById('password').value='secret';"
                           "document.forms[0].submit();"));

        QTRY_VERIFY_WITH_TIMEOUT(!host.dialogs.isEmpty(), 30000);
        QCOMPARE(host.dialogs.first().title, QStringLiteral("Confirm account"));
        QVERIFY(host.dialogs.first().text.contains(QStringLiteral("@glow.test")));
        QTRY_VERIFY_WITH_TIMEOUT(std::any_of(state.accounts().cbegin(), state.accounts().cend(),
                                             [](const IgAccount &a) {
                                                 return a.title() == QLatin1String("@glow.test");
                                             }),
                                 10000);
        QCOMPARE(state.accounts().size(), before + 1);
        QCOMPARE(pops, 1);
        QCOMPARE(stack.currentRoute(), QStringLiteral("/test/base"));
        QCOMPARE(host.dialogs.size(), 1);

        ui::setNavigator(nullptr);
        ui::setUiHost(nullptr);
        registry.inAppWebView = saved;
    }
};

QTEST_MAIN(TestWebEngineView)
#include "tst_webengine_view.moc"
