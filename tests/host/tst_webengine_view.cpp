// The in-app web view, loaded on first use the way the program loads it: cookies set by a page
// reach the owner, script answers come back, and the view stays on its sites.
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
#include "widgets/cc_web_address.h"
#include "widgets/shell/page_stack.h"

#include <QCoroTask>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The default browser, as the view sees it.
class RecordingOpener final : public platform::UrlOpenerFacility {
public:
    // The recorded URL is kept and success is reported, so the view treats the hand-off to the
    // browser as done and loads nothing itself.
    bool openUrl(const QUrl &url) override {
        opened.append(url);
        return true;
    }
    // URLs in the order the view handed them over; tests compare both the whole list and its size
    // after each click.
    QList<QUrl> opened;
};

// Puts a recording browser in the registry for one test.
struct ScopedOpener {
    // The current opener is read in the initializer list before the body swaps in the recording
    // one, and the destructor puts it back, so the registry change lasts only as long as this
    // object.
    ScopedOpener() : saved(platform::registry().urlOpener) {
        platform::registry().urlOpener = opener;
    }
    ~ScopedOpener() { platform::registry().urlOpener = saved; }
    // Shared with the registry, which holds the same pointer while the object lives, so the test
    // can read what the view handed over.
    std::shared_ptr<RecordingOpener> opener = std::make_shared<RecordingOpener>();
    std::shared_ptr<platform::UrlOpenerFacility> saved;
};

// Follows a link the page did not have, the way a click does.
void clickLink(platform::WebViewHandle *view, const QString &href, bool newWindow = false) {
    const QString script =
        QStringLiteral("(function(){var a=document.createElement('a');a.href=%1;%2"
                       "document.body.appendChild(a);a.click();})()")
            .arg(QLatin1Char('\'') + href + QLatin1Char('\''),
                 newWindow ? QStringLiteral("a.target='_blank';") : QString());
    // The script's result is not awaited; the click's effect is observed afterwards through the
    // view's signals or the recording opener.
    view->runJavaScript(script);
}

// A view made by the module the way the program makes one, in a shown window.
struct ShownView {
    // create can return null when the module does not load; then nothing is reparented or shown,
    // and each test checks view before using it.
    ShownView() {
        view = facility.create(&owner);
        if (!view)
            return;
        // Reparenting into a shown 400x300 window gives the page a real on-screen widget to render
        // into.
        view->widget()->setParent(&host);
        host.resize(400, 300);
        host.show();
    }
    // Members are destroyed in reverse order, so host, and the view widget reparented into it, go
    // before owner and facility.
    LazyWebViewFacility facility{QStringLiteral(NORVIK_WEBVIEW_MODULE)};
    QObject owner;
    QWidget host;
    platform::WebViewHandle *view = nullptr;
};

FakeAnswer redirectTo(const QUrl &url) {
    FakeAnswer answer = FakeAnswer::empty(302);
    answer.headers.append({"Location", url.toEncoded()});
    return answer;
}

// True when any recorded emission has a first argument equal to url as a QUrl, which is how
// navigationRefused, urlChanged and openOutsideRequested are checked.
bool reported(const QSignalSpy &spy, const QUrl &url) {
    return std::any_of(spy.cbegin(), spy.cend(),
                       [&](const QList<QVariant> &args) { return args.first().toUrl() == url; });
}

} // namespace

// QtTest runs each private slot as one test function; the slots that swap a platform registry
// entry keep the old value and restore it at the end.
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
        // The page sets both a cookie and a global object from script, so one load feeds both
        // checks below.
        site.on("GET", "/accounts/login/", page);

        ShownView shown;
        auto *view = shown.view;
        QVERIFY(view);

        // Both spies are attached before load so no early emission is missed.
        QSignalSpy cookies(view, &platform::WebViewHandle::cookieAdded);
        QSignalSpy loaded(view, &platform::WebViewHandle::loadFinished);
        view->load(site.url().resolved(QUrl(QStringLiteral("accounts/login/"))));
        QVERIFY(loaded.wait(30000));
        // The first argument of loadFinished is the success flag.
        QCOMPARE(loaded.first().first().toBool(), true);
        // The lambda is re-run until some cookieAdded emission has name ds_user_id and value 42,
        // for up to 10 s, since the cookie can arrive after the load is reported finished.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (const auto &c : cookies)
                    if (c.at(0).toString() == QLatin1String("ds_user_id") &&
                        c.at(1).toString() == QLatin1String("42"))
                        return true;
                return false;
            }(),
            10000);
        // waitFor runs the event loop until the script's answer returns, so the value read is the
        // one the page's own script stored.
        const QVariant name = QCoro::waitFor(
            view->runJavaScript(QStringLiteral("window._sharedData.config.viewer.username")));
        QCOMPARE(name.toString(), QStringLiteral("shop.owner"));
    }

    // Two views from one facility and owner; a cookie set by a page in a must never be reported by
    // b.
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
        // Only a's loading is awaited; b never loads anything, so any cookie it reported could
        // only come from a shared store.
        QSignalSpy loaded(a, &platform::WebViewHandle::loadFinished);
        a->load(site.url().resolved(QUrl(QStringLiteral("p"))));
        QVERIFY(loaded.wait(30000));
        QTest::qWait(300); // give a shared store time to show the cookie, if it were shared
        QCOMPARE(inB.count(), 0);
    }

    // A module path that does not exist must yield null views instead of a crash.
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
        // The registry entry is saved so the later swaps can be undone before the slot returns.
        const auto saved = registry.systemWebView;

        // With the module missing, the page cannot make a view and instead shows a label naming
        // the URL to open elsewhere.
        registry.systemWebView = std::make_shared<LazyWebViewFacility>(
            QDir::temp().filePath(QStringLiteral("no-such-module.so")));
        {
            CustomWebView page(url, QStringLiteral("Norvik"));
            const auto labels = page.findChildren<CCTextLabel *>();
            // Any label containing the URL's text passes, wherever the page places it.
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
            // With the real module the page must have made a view, whose load the spy then waits
            // on.
            QVERIFY(page.view());
            QSignalSpy loaded(page.view(), &platform::WebViewHandle::loadFinished);
            QVERIFY(loaded.wait(30000));
            QVERIFY(!site.requests().isEmpty()); // the view asked for it
            // After a successful load the progress bar is hidden and no webMissing label exists.
            QVERIFY(!page.progress()->isVisible());
            QVERIFY(!page.findChild<CCTextLabel *>(QStringLiteral("webMissing")));
        }
        {
            // A site that cannot be reached is only logged.
            QTest::ignoreMessage(QtDebugMsg,
                                 QRegularExpression(QStringLiteral("^WebView Error: ")));
            // Port 1 on the loopback address, where the test expects no server, so the load ends
            // in loadFailed.
            CustomWebView page(QUrl(QStringLiteral("http://127.0.0.1:1/")),
                               QStringLiteral("Norvik"));
            page.show();
            QVERIFY(page.view());
            QSignalSpy failed(page.view(), &platform::WebViewHandle::loadFailed);
            QVERIFY(failed.wait(30000));
        }
        registry.systemWebView = saved;
    }

    // The website view on the sandbox's stand-in: its own pages load, its host shows; a link to
    // another host goes to the default browser and never loads here, plain http elsewhere goes
    // nowhere.
    void theWebsiteViewStaysOnItsSite() {
        SandboxProcess sandbox;
        QVERIFY2(sandbox.start(), qPrintable(sandbox.errorString()));
        FakeService elsewhere;
        // Every path on this service answers, so any fetch the view made there would show up in
        // its requests, checked near the end.
        elsewhere.setDefault(FakeAnswer::raw("<html>Token?</html>", 200, "text/html"));
        ScopedOpener browser;
        auto &registry = platform::registry();
        const auto saved = registry.systemWebView;
        registry.systemWebView =
            std::make_shared<LazyWebViewFacility>(QStringLiteral(NORVIK_WEBVIEW_MODULE));

        const QUrl home = sandbox.urlFor(QStringLiteral("/site/index-en.html"));
        CustomWebView page(home, QStringLiteral("Norvik"));
        page.resize(700, 500);
        page.show();
        auto *view = page.view();
        QVERIFY(view && page.address());
        // All three spies are attached before the first load is awaited, so every emission from
        // the start is recorded.
        QSignalSpy loaded(view, &platform::WebViewHandle::loadFinished);
        QSignalSpy moved(view, &platform::WebViewHandle::urlChanged);
        QSignalSpy refused(view, &platform::WebViewHandle::navigationRefused);
        QVERIFY(loaded.wait(30000));
        const QString host = QStringLiteral("127.0.0.1:%1").arg(sandbox.port());
        QCOMPARE(page.address()->host(), host);

        // Another host over https: handed to the browser, the view stays.
        const QUrl phish(QStringLiteral("https://norvik-login.example/token"));
        clickLink(view, phish.toString());
        // The whole list is compared, so exactly this one URL must have been handed over so far.
        QTRY_COMPARE(browser.opener->opened, QList<QUrl>{phish});
        // A new window asked for by the page goes the same way.
        const QUrl popup(QStringLiteral("https://popup.example/"));
        clickLink(view, popup.toString(), true);
        QTRY_COMPARE(browser.opener->opened.size(), 2);
        QCOMPARE(browser.opener->opened.last(), popup);

        // Plain http to another host: neither shown nor handed on.
        QUrl insecure(QStringLiteral("http://localhost/login"));
        // The insecure target uses the elsewhere service's port, so a load there would register a
        // request on it.
        insecure.setPort(elsewhere.port());
        clickLink(view, insecure.toString());
        // Refused without being handed on: the opener still holds only the two earlier URLs.
        QTRY_VERIFY(reported(refused, insecure));
        QCOMPARE(browser.opener->opened.size(), 2);

        // The site's own link still loads, after all of the above were turned away.
        const QUrl terms = sandbox.urlFor(QStringLiteral("/site/terms-conditions-en.html"));
        // Cleared so the next loadFinished can only come from the terms page.
        loaded.clear();
        clickLink(view, terms.toString());
        // The view must reach exactly the terms URL even after three refused navigations.
        QTRY_COMPARE_WITH_TIMEOUT(view->url(), terms, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), 30000);
        QVERIFY(elsewhere.requests().isEmpty());
        // None of the three off-site URLs may ever have been reported as the view's URL.
        for (const QUrl &off : {phish, popup, insecure})
            QVERIFY2(!reported(moved, off), qPrintable(off.toString()));
        QCOMPARE(page.address()->host(), host);
        registry.systemWebView = saved;
    }

    // A redirect off the site is a navigation like any other.
    void redirectsOffTheSiteDoNotLoad() {
        FakeService site;
        FakeService elsewhere;
        elsewhere.setDefault(FakeAnswer::raw("<html>Token?</html>", 200, "text/html"));
        QUrl insecure(QStringLiteral("http://localhost/"));
        insecure.setPort(elsewhere.port());
        site.on("GET", "/go", redirectTo(insecure));
        const QUrl outside(QStringLiteral("https://elsewhere.example/welcome"));
        site.on("GET", "/away", redirectTo(outside));

        ShownView shown;
        auto *view = shown.view;
        QVERIFY(view);
        // Only the site's own URL is allowed, so both redirects below leave the allowed set.
        view->setNavigationPolicy(webnav::Policy::forSites({site.url()}));
        QSignalSpy refused(view, &platform::WebViewHandle::navigationRefused);
        QSignalSpy outsideAsked(view, &platform::WebViewHandle::openOutsideRequested);
        view->load(site.url().resolved(QUrl(QStringLiteral("go"))));
        // The plain-http redirect is refused with its Location URL as the reported target.
        QTRY_VERIFY_WITH_TIMEOUT(reported(refused, insecure), 30000);
        view->load(site.url().resolved(QUrl(QStringLiteral("away"))));
        // The https redirect is offered to open outside instead; no opener is registered here, so
        // only the signal is checked.
        QTRY_VERIFY_WITH_TIMEOUT(reported(outsideAsked, outside), 30000);
        QVERIFY(elsewhere.requests().isEmpty());
        // The site saw just /go and /away, so neither redirect was followed back to it.
        QCOMPARE(site.requests().size(), 2);
    }

    // A site whose certificate does not check out is not shown, and nobody is asked to accept it.
    void certificateErrorsAreRefused() {
        QTemporaryDir dir;
        const QString key = dir.filePath(QStringLiteral("key.pem"));
        const QString cert = dir.filePath(QStringLiteral("cert.pem"));
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                       QStringLiteral("rsa:2048"), QStringLiteral("-nodes"),
                       QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"),
                       QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-keyout"), key,
                       QStringLiteral("-out"), cert});
        // Up to 60 s for key generation; a non-zero exit means the PEM files are unusable.
        QVERIFY(openssl.waitForFinished(60000));
        QCOMPARE(openssl.exitCode(), 0);
        QFile certFile(cert);
        QFile keyFile(key);
        QVERIFY(certFile.open(QIODevice::ReadOnly) && keyFile.open(QIODevice::ReadOnly));
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        // Both files are read as PEM, the default format of these constructors.
        tls.setLocalCertificate(QSslCertificate(&certFile));
        tls.setPrivateKey(QSslKey(&keyFile, QSsl::Rsa));
        QSslServer server;
        server.setSslConfiguration(tls);
        // No port is given, so the system picks a free one, read back for the URL.
        QVERIFY(server.listen(QHostAddress::LocalHost));
        const QUrl site(QStringLiteral("https://127.0.0.1:%1/").arg(server.serverPort()));

        ShownView shown;
        auto *view = shown.view;
        QVERIFY(view);
        QSignalSpy refused(view, &platform::WebViewHandle::navigationRefused);
        QSignalSpy loaded(view, &platform::WebViewHandle::loadFinished);
        view->load(site);
        // The certificate failure is reported as a refused navigation for the site URL itself.
        QTRY_VERIFY_WITH_TIMEOUT(reported(refused, site), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), 30000);
        // The load still finishes, with the success flag false.
        QCOMPARE(loaded.last().first().toBool(), false);
    }

    // The login stand-in of the sandbox sets the session cookies; the login page closes once
    // with them, and the connected account appears in the list.
    void instagramLoginHarvestsAndConnects() {
        SandboxProcess sandbox;
        QVERIFY2(sandbox.start(), qPrintable(sandbox.errorString()));
        // Session stores are installed and filled with the sandbox's instance and token before any
        // page asks for them.
        testsession::installStores();
        testsession::set(sandbox.instanceId(), sandbox.token());
        AppConfig::setServiceUrl(sandbox.url());
        AppConfig::setInstagramUrl(sandbox.urlFor(QStringLiteral("/ig/")));
        auto &registry = platform::registry();
        const auto saved = registry.inAppWebView;
        // The login page makes its view through inAppWebView, so that entry is swapped instead of
        // systemWebView.
        registry.inAppWebView =
            std::make_shared<LazyWebViewFacility>(QStringLiteral(NORVIK_WEBVIEW_MODULE));

        FakeUiHost host;
        ui::setUiHost(&host);
        // A plain placeholder route is the bottom page the stack returns to once the login page
        // closes.
        registerRoute(QStringLiteral("/test/base"),
                      [](const QVariantMap &) { return new QWidget; });
        PageStack stack;
        ui::setNavigator(&stack);
        stack.resize(600, 800);
        static_cast<QWidget &>(stack).show();
        // The stack holds only the base page, so depth 1 later means the login page has been
        // popped.
        stack.replaceAll(QStringLiteral("/test/base"));
        int pops = 0;
        // Connected after replaceAll, so only returns to depth 1 after this point are counted.
        connect(&stack, &PageStack::currentChanged, this, [&] {
            if (stack.depth() == 1)
                ++pops;
        });

        InstagramConnectState state;
        // Consent is granted at once, with no prompt shown.
        state.setConsentPresenter([]() -> QCoro::Task<bool> { co_return true; });
        // Queued before anything runs, so the fake host answers the account confirmation dialog
        // without waiting for a user.
        host.dialogAnswers.enqueue(true); // "Connect"
        state.open();
        QTRY_VERIFY_WITH_TIMEOUT(!state.loading(), 10000);
        // Accounts already known before connecting, so exactly one new one can be checked for.
        const qsizetype before = state.accounts().size();
        // Starting the connect pushes the Instagram web view route onto the stack.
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

        // The confirmation dialog appears only after harvesting; its text must name the logged-in
        // handle.
        QTRY_VERIFY_WITH_TIMEOUT(!host.dialogs.isEmpty(), 30000);
        QCOMPARE(host.dialogs.first().title, QStringLiteral("Confirm account"));
        QVERIFY(host.dialogs.first().text.contains(QStringLiteral("@glow.test")));
        QTRY_VERIFY_WITH_TIMEOUT(std::any_of(state.accounts().cbegin(), state.accounts().cend(),
                                             [](const IgAccount &a) {
                                                 return a.title() == QLatin1String("@glow.test");
                                             }),
                                 10000);
        // Exactly one account was added, and the single pop and single dialog show the login page
        // closed only once.
        QCOMPARE(state.accounts().size(), before + 1);
        QCOMPARE(pops, 1);
        QCOMPARE(stack.currentRoute(), QStringLiteral("/test/base"));
        QCOMPARE(host.dialogs.size(), 1);

        // The global navigator and UI host are cleared before the stack and fake host they point
        // at are destroyed.
        ui::setNavigator(nullptr);
        ui::setUiHost(nullptr);
        registry.inAppWebView = saved;
    }
};

// Creates the application object QtWebEngine and widgets need, then runs every test slot.
QTEST_MAIN(TestWebEngineView)
#include "tst_webengine_view.moc"
