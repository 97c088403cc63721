/*
 * Drives the login screen's state object against a scripted service and a fake UI host. It checks
 * what the screen validates, what it sends and where it navigates. Each test builds a fresh
 * LoginState and calls open() first. It then sets fields and awaits login() through
 * QCoro::waitFor, so the request and its answer finish before any assertion runs. init() installs
 * the stores and points the service URL at a new FakeService for every test, so requests, session
 * state and dialogs start empty each time.
 */
#include "api/app_config.h"
#include "api/shared_service.h"
#include "fake_service.h"
#include "fake_ui_host.h"
#include "pages/login_state.h"

#include <QCoroTask>
#include <QtTest>

class TestLoginState : public QObject {
    Q_OBJECT
    FakeService *_service = nullptr;

private Q_SLOTS:
    void init() {
        testsession::installStores();
        // Parented to the test object but deleted by hand in cleanup, so each test gets its own
        // service and request log.
        _service = new FakeService(this);
        // Must follow the service's creation, because the URL comes from the running fake and the
        // state sends its request there.
        AppConfig::setServiceUrl(_service->url());
    }
    void cleanup() { delete _service; }

    void emptyFieldsShowRequiredAndSendNothing() {
        ScopedFakeUi fake;
        LoginState s;
        s.open();
        QVERIFY(s.instanceIdError().isEmpty()); // nothing shown before the first press
        QCoro::waitFor(s.login());
        QCOMPARE(s.instanceIdError(), QStringLiteral("* Required"));
        QCOMPARE(s.tokenError(), QStringLiteral("* Required"));
        // The required check runs before any request is built, so the service log stays empty.
        QVERIFY(_service->requests().isEmpty());
        s.setInstanceId(QStringLiteral("   "));                      // spaces pass
        QCOMPARE(s.instanceIdError(), QStringLiteral("* Required")); // only a press re-checks
    }

    void validPairIsSentAsTypedAndReplacesStack() {
        ScopedFakeUi fake;
        // Seeds the stack with the login route, so the later size check shows that replaceAll
        // leaves the dashboard as the only entry.
        fake.nav.replaceAll(QStringLiteral("/login"));
        _service->on("GET", "/api/validate-instance",
                     FakeAnswer::json(QJsonObject{{"data", QJsonObject{{"status", "valid"}}}}));
        LoginState s;
        s.open();
        // The trailing space and the inner space in the token are deliberate: the request and the
        // stored session must carry the values untrimmed.
        s.setInstanceId(QStringLiteral("inst-1 "));
        s.setToken(QStringLiteral("tok en"));
        QCoro::waitFor(s.login());
        QCOMPARE(_service->last().queryValue("instanceId"), QStringLiteral("inst-1 "));
        QCOMPARE(_service->last().queryValue("token"), QStringLiteral("tok en"));
        QCOMPARE(fake.nav.log.last(), QStringLiteral("replaceAll /dashboard"));
        QCOMPARE(fake.nav.stack.size(), 1);
        // A successful login also writes the session details, which are read back here through
        // SharedService.
        const auto session = QCoro::waitFor(SharedService::loginDetails());
        QCOMPARE(session->value("instanceId").toString(), QStringLiteral("inst-1 "));
        QVERIFY(fake.host.dialogs.isEmpty());
    }

    void invalidOrFailedCheckShowsDialogAndKeepsFields_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // The three rows cover a parsed answer that is not valid, an error status with a JSON
        // message, and a body that is not JSON at all; each must end with the same single dialog.
        QTest::newRow("not valid") << 200 << QByteArray(R"({"data":{"status":"invalid"}})");
        QTest::newRow("error status") << 401 << QByteArray(R"({"message":"bad token"})");
        QTest::newRow("html") << 500 << QByteArray("<html>oops</html>");
    }
    void invalidOrFailedCheckShowsDialogAndKeepsFields() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        ScopedFakeUi fake;
        _service->on("GET", "/api/validate-instance", FakeAnswer::raw(body, status));
        LoginState s;
        s.open();
        s.setInstanceId(QStringLiteral("a"));
        s.setToken(QStringLiteral("b"));
        QCoro::waitFor(s.login());
        QCOMPARE(fake.host.dialogs.size(), 1);
        QCOMPARE(fake.host.dialogs.first().title, QStringLiteral("Norvik"));
        QCOMPARE(fake.host.dialogs.first().confirmLabel, QStringLiteral("OK"));
        // No navigation happens on any failure, the fields keep what was typed, and no session is
        // stored.
        QVERIFY(fake.nav.log.isEmpty());
        QCOMPARE(s.instanceId(), QStringLiteral("a"));
        QCOMPARE(s.token(), QStringLiteral("b"));
        QVERIFY(!QCoro::waitFor(SharedService::isLoggedIn()));
    }

    void websiteOpensInAppPage() {
        ScopedFakeUi fake;
        AppConfig::setWebsiteUrl(QUrl(QStringLiteral("http://127.0.0.1:9/site/")));
        LoginState s;
        s.open();
        // The website opens as a pushed in-app web route whose arguments carry the title and the
        // configured URL.
        s.openWebsite();
        QCOMPARE(fake.nav.top(), QStringLiteral("/web"));
        QCOMPARE(fake.nav.stack.last().args.value("title").toString(), QStringLiteral("Norvik"));
        QCOMPARE(fake.nav.stack.last().args.value("url").toUrl(),
                 QUrl(QStringLiteral("http://127.0.0.1:9/site/")));
        // Pops the web route pushed by this test.
        fake.nav.pop();
    }
};

QTEST_GUILESS_MAIN(TestLoginState)
#include "tst_login_state.moc"
