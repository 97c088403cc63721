// Instagram connect: the account records and status table, the connect screen's load, consent,
// confirmation, submit and disconnect against the service, and the web login's harvest from
// a scripted web view (cookies, scripts, the poll and exactly one close).

#include "api/app_config.h"
#include "fake_service.h"
#include "fake_ui_host.h"
#include "pages/v2/instagram/instagram_connect_state.h"
#include "pages/v2/instagram/instagram_webview_state.h"
#include "platform/facilities.h"
#include "routes/instagram_routes.h"

#include <QCoroSignal>
#include <QJsonArray>
#include <QTimer>
#include <QWidget>
#include <QtTest>

namespace {

// Accounts list path for the "inst-1" session that init() sets; the tests match recorded request
// paths against it exactly, and disconnects append "/17".
const QString kAccounts = QStringLiteral("/api/inst-1/ig/accounts");
// Connect endpoint; several tests prove that nothing was sent by scanning every recorded request
// for this path.
const QString kConnect = QStringLiteral("/api/inst-1/ig/connect");
// Host handed to IgCookieJar::forHost, a subdomain of the cookie domains used below.
const QString kHost = QStringLiteral("www.instagram.com");

// A web view whose page answers scripts as told, after `delayMs`.
class FakeWebView final : public platform::WebViewHandle {
public:
    using platform::WebViewHandle::WebViewHandle;
    // Every URL passed to load(), in order; url() reports the last one, or an empty URL before any
    // load.
    QList<QUrl> loads;
    // Counts of clear calls, so a test can check that opening clears each store exactly once.
    int cookieClears = 0;
    int cacheClears = 0;
    // Stays empty until setCacheEnabled() is called, so "never set" is distinguishable from "set
    // to false".
    std::optional<bool> cacheEnabled;
    QHash<QString, QVariant> answers; // by script; absent: an invalid value (a failure)
    // Every script run, recorded before any delay, so the count shows how many attempts reached
    // the page even while their answers are still pending.
    QStringList scripts;
    // Zero answers without a timer; a positive value keeps the attempt in flight, which lets tests
    // overlap events with a running harvest.
    int delayMs = 0;

    void load(const QUrl &url) override { loads << url; }
    QUrl url() const override { return loads.isEmpty() ? QUrl() : loads.last(); }
    // The answer is looked up before the wait, so changing `answers` during a delay does not
    // affect a call already made. A script with no entry yields an invalid QVariant, the way a
    // failed script reports.
    QCoro::Task<QVariant> runJavaScript(QString script) override {
        scripts << script;
        const QVariant value = answers.value(script);
        if (delayMs > 0) {
            // The timer lives in the coroutine frame; the coroutine resumes on its timeout and
            // then returns the value read earlier.
            QTimer timer;
            timer.setSingleShot(true);
            timer.start(delayMs);
            co_await qCoro(&timer, &QTimer::timeout);
        }
        co_return value;
    }
    // Returns a widget the fake owns, so the state has something to embed without a real browser.
    QWidget *widget() override { return &_widget; }
    void clearCookies() override { ++cookieClears; }
    void clearCache() override { ++cacheClears; }
    void setCacheEnabled(bool on) override { cacheEnabled = on; }

    // Emits the cookies a logged-in page sets on the site's domain. Three cookies are sent,
    // csrftoken included, so a harvest taken after this holds three entries. The defaults match
    // harvest() below and the "4242" user id the tests expect.
    void loggedIn(const QString &session = QStringLiteral("s3ss"),
                  const QString &user = QStringLiteral("4242")) {
        Q_EMIT cookieAdded(QStringLiteral("csrftoken"), QStringLiteral("tok"),
                           QStringLiteral(".instagram.com"));
        Q_EMIT cookieAdded(QStringLiteral("sessionid"), session, QStringLiteral(".instagram.com"));
        Q_EMIT cookieAdded(QStringLiteral("ds_user_id"), user, QStringLiteral(".instagram.com"));
    }

private:
    QWidget _widget;
};

// Keys `answers` by the exact script text the state runs for the user agent, so the fake answers
// only that script.
QString ua() {
    return QString::fromLatin1(InstagramWebviewState::kUserAgentScript);
}
// Same for the username script; a name answer only reaches the state when this exact text is run.
QString nameScript() {
    return QString::fromLatin1(InstagramWebviewState::kUsernameScript);
}

// Wraps an array under "accounts", the shape of the list endpoint's body.
FakeAnswer accountsAnswer(const QJsonArray &accounts) {
    return FakeAnswer::json(QJsonObject{{QStringLiteral("accounts"), accounts}});
}

// Builds one account record with igUserId fixed at 1784, the value titles fall back to. An
// Undefined name or status leaves the key out. A default QJsonValue is null and is inserted as
// JSON null, so tests can tell absent from null.
QJsonObject account(const QJsonValue &id, const QJsonValue &name, const QJsonValue &status) {
    QJsonObject o{{QStringLiteral("id"), id}, {QStringLiteral("igUserId"), 1784}};
    if (!name.isUndefined())
        o.insert(QStringLiteral("igUsername"), name);
    if (!status.isUndefined())
        o.insert(QStringLiteral("tokenStatus"), status);
    return o;
}

} // namespace

// Lets FakeAnswer be a QTest data column in the data-driven tests below.
Q_DECLARE_METATYPE(FakeAnswer)

class TestInstagramState : public QObject {
    Q_OBJECT
    FakeService *_service = nullptr;

    // The connect flow up to the submit: consent given, the login page answered with `harvest`.
    static void consentAndLogin(InstagramConnectState &s, ScopedFakeUi &fake,
                                const QVariant &harvest) {
        // Each time the navigator changes with the web login route on top, that route is popped
        // with `harvest` on the next event-loop turn. The delay lets the push finish before the
        // pop. The lambdas capture `fake` by reference, and the connection's context is `s`, so
        // the pair must not outlive either.
        QObject::connect(&fake.nav, &FakeNavigator::changed, &s, [&fake, harvest] {
            if (fake.nav.top() == QLatin1String(routes::kInstagramWebview))
                QTimer::singleShot(0, &fake.nav, [&fake, harvest] { fake.nav.pop(harvest); });
        });
        // A consent presenter that always agrees, so the flow goes straight on to the web login.
        s.setConsentPresenter([]() -> QCoro::Task<bool> { co_return true; });
    }

    // A logged-in harvest with the two required cookies, user id 4242 and an agent; only the
    // username varies, and callers may reset the agent.
    static IgHarvest harvest(std::optional<QString> name) {
        IgHarvest h;
        h.cookies = {{QStringLiteral("sessionid"), QStringLiteral("s3ss")},
                     {QStringLiteral("ds_user_id"), QStringLiteral("4242")}};
        h.dsUserId = QStringLiteral("4242");
        h.username = name;
        h.userAgent = QStringLiteral("Agent/1");
        return h;
    }

private Q_SLOTS:
    // Each test gets fresh stores, a session for "inst-1" and a new fake service whose URL becomes
    // the app's service URL, so requests and answers never carry over between test functions.
    void init() {
        testsession::installStores();
        testsession::set(QStringLiteral("inst-1"), QStringLiteral("tok"));
        _service = new FakeService(this);
        AppConfig::setServiceUrl(_service->url());
    }
    // Deleting the service drops its answers and recorded requests; the next init() makes a new
    // one.
    void cleanup() { delete _service; }

    // ---- records ----

    void statusTable_data() {
        // Each row maps a tokenStatus to the expected colour, label and whether reconnect is
        // offered.
        QTest::addColumn<QJsonValue>("status");
        QTest::addColumn<QRgb>("color");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("reconnect");
        QTest::newRow("active") << QJsonValue("active") << QRgb(0xFF1F7A52) << "Connected" << false;
        // A missing key and a JSON null both read as connected, the same as "active".
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << QRgb(0xFF1F7A52)
                                 << "Connected" << false;
        QTest::newRow("null") << QJsonValue() << QRgb(0xFF1F7A52) << "Connected" << false;
        QTest::newRow("challenge") << QJsonValue("challenge") << QRgb(0xFFB07A1E)
                                   << "Action needed on Instagram — reconnect" << true;
        QTest::newRow("expired") << QJsonValue("expired") << QRgb(0xFFB07A1E)
                                 << "Session expired — reconnect" << true;
        // "banned" is the only problem status that offers no reconnect.
        QTest::newRow("banned") << QJsonValue("banned") << QRgb(0xFFC2415E)
                                << "Banned by Instagram (cannot reconnect)" << false;
        QTest::newRow("disconnected")
            << QJsonValue("disconnected") << QRgb(0xFF8A7E68) << "Disconnected" << true;
        // An unrecognised status shows its raw text, takes the same colour as "disconnected" and
        // offers reconnect.
        QTest::newRow("unknown") << QJsonValue("pending") << QRgb(0xFF8A7E68) << "pending" << true;
    }
    void statusTable() {
        QFETCH(QJsonValue, status);
        QFETCH(QRgb, color);
        QFETCH(QString, text);
        QFETCH(bool, reconnect);
        const IgAccount a = IgAccount::fromJson(account(7, "shop", status));
        const IgStatusDisplay d = a.status();
        // Compares full rgba values, so alpha is part of the check.
        QCOMPARE(d.color.rgba(), color);
        QCOMPARE(d.text, text);
        QCOMPARE(d.reconnect, reconnect);
    }

    // The numeric id 7 is expected as the string "7". A named account is titled "@" plus its name.
    // Null, empty and absent names all fall back to "ID " plus igUserId, with the bare id as the
    // avatar label.
    void accountTitlesAndIds() {
        const IgAccount named = IgAccount::fromJson(account(7, "shop", "active"));
        QCOMPARE(named.id, QStringLiteral("7"));
        QCOMPARE(named.title(), QStringLiteral("@shop"));
        for (const QJsonValue &none :
             {QJsonValue(), QJsonValue(""), QJsonValue(QJsonValue::Undefined)}) {
            const IgAccount a = IgAccount::fromJson(account("iga_1", none, "active"));
            QCOMPARE(a.title(), QStringLiteral("ID 1784"));
            QCOMPARE(a.avatarLabel(), QStringLiteral("1784"));
        }
    }

    // Duplicates, empty values and foreign domains are fed in to check what forHost(kHost) keeps.
    void cookieJarKeepsTheSitesNonEmptyCookies() {
        IgCookieJar jar;
        jar.add(QStringLiteral("sessionid"), QStringLiteral("old"),
                QStringLiteral(".instagram.com"));
        // Same name on the bare domain after the dotted one: the later value is expected to win,
        // so the leading dot does not create a separate entry.
        jar.add(QStringLiteral("sessionid"), QStringLiteral("new"),
                QStringLiteral("instagram.com"));
        // An empty value is expected to be left out of forHost().
        jar.add(QStringLiteral("mid"), QString(), QStringLiteral(".instagram.com"));
        // A different host whose name merely ends in the same letters must not match; domain
        // matching has to respect the dot boundary.
        jar.add(QStringLiteral("other"), QStringLiteral("x"), QStringLiteral(".evilinstagram.com"));
        // A cookie set on the exact host is kept, so this entry is present until the remove()
        // below.
        jar.add(QStringLiteral("ds_user_id"), QStringLiteral("1"),
                QStringLiteral("www.instagram.com"));
        const auto got = jar.forHost(kHost);
        QCOMPARE(got.value(QStringLiteral("sessionid")), QStringLiteral("new"));
        QVERIFY(!got.contains(QStringLiteral("mid")));
        QVERIFY(!got.contains(QStringLiteral("other")));
        // Removal is keyed by name and domain; afterwards forHost() no longer lists the cookie.
        jar.remove(QStringLiteral("ds_user_id"), QStringLiteral("www.instagram.com"));
        QVERIFY(!jar.forHost(kHost).contains(QStringLiteral("ds_user_id")));
    }

    // ---- the connect screen ----

    void loadingTakesTheListOrTurnsTheFeatureOff_data() {
        // Each row reloads with a different answer after a first load of one account, then checks
        // the feature flag and the list size.
        QTest::addColumn<FakeAnswer>("answer");
        QTest::addColumn<bool>("off");
        QTest::addColumn<int>("accounts");
        QTest::newRow("list") << accountsAnswer(
                                     {account(1, "a", "active"), account(2, {}, "banned")})
                              << false << 2;
        // Only a 404 turns the feature off, and it empties the list.
        QTest::newRow("404") << FakeAnswer::json(QJsonObject{{"error", "not_found"}}, 404) << true
                             << 0;
        // A server error or a body without an "accounts" array keeps the one account already
        // shown.
        QTest::newRow("500 keeps what was there") << FakeAnswer::html(500) << false << 1;
        QTest::newRow("no array keeps it")
            << FakeAnswer::json(QJsonObject{{"accounts", 3}}) << false << 1;
    }
    // open() is expected to set loading() synchronously; the reload then goes through _load()
    // directly, and no outcome may show a notice.
    void loadingTakesTheListOrTurnsTheFeatureOff() {
        QFETCH(FakeAnswer, answer);
        QFETCH(bool, off);
        QFETCH(int, accounts);
        ScopedFakeUi fake;
        _service->on("GET", kAccounts, accountsAnswer({account(9, "first", "expired")}));
        InstagramConnectState s;
        s.open();
        QVERIFY(s.loading());
        QTRY_VERIFY(!s.loading());
        QCOMPARE(s.accounts().size(), 1);
        _service->on("GET", kAccounts, answer);
        s._load();
        QTRY_VERIFY(!s.loading());
        QCOMPARE(s.featureOff(), off);
        QCOMPARE(s.accounts().size(), accounts);
        QVERIFY(fake.host.notices.isEmpty());
    }

    // Only expired accounts give "Connect Instagram". The null status, which the status table
    // reads as connected, switches the label to "Connect another account".
    void connectLabelFollowsActiveAccounts() {
        ScopedFakeUi fake;
        _service->on("GET", kAccounts,
                     accountsAnswer({account(1, "a", "expired"), account(2, "b", "expired")}));
        InstagramConnectState s;
        s.open();
        QTRY_VERIFY(!s.loading());
        QCOMPARE(s.connectLabel(), QStringLiteral("Connect Instagram"));
        _service->on("GET", kAccounts,
                     accountsAnswer({account(1, "a", "expired"), account(2, "b", QJsonValue())}));
        s._load();
        QTRY_VERIFY(!s.loading());
        QCOMPARE(s.connectLabel(), QStringLiteral("Connect another account"));
    }

    // The presenter refuses consent; it must be asked exactly once and nothing may be pushed. The
    // 20 ms wait gives a late push time to show up.
    void noConsentNoLogin() {
        ScopedFakeUi fake;
        _service->on("GET", kAccounts, accountsAnswer({}));
        InstagramConnectState s;
        s.open();
        QTRY_VERIFY(!s.loading());
        int asked = 0;
        s.setConsentPresenter([&asked]() -> QCoro::Task<bool> {
            ++asked;
            co_return false;
        });
        s._startConnect();
        QTRY_COMPARE(asked, 1);
        QTest::qWait(20);
        QVERIFY(fake.nav.log.isEmpty());
    }

    // Each iteration uses its own fake UI, but the service lives for the whole function. With no
    // login data the web view pops an invalid QVariant and no confirmation appears. With login
    // data the confirmation is refused. Either way no connect request may be recorded.
    void leavingTheLoginOrRefusingTheAccountSendsNothing() {
        for (const bool loginGiven : {false, true}) {
            ScopedFakeUi fake;
            _service->on("GET", kAccounts, accountsAnswer({}));
            InstagramConnectState s;
            s.open();
            QTRY_VERIFY(!s.loading());
            consentAndLogin(s, fake,
                            loginGiven ? harvest(QStringLiteral("shop")).toVariant() : QVariant());
            fake.host.dialogAnswers.enqueue(false); // "Use a different account"
            s._startConnect();
            // Exactly one push of the web login and one pop are expected.
            QTRY_COMPARE(fake.nav.log.size(), 2); // push, pop
            QTest::qWait(30);
            QCOMPARE(fake.host.dialogs.size(), loginGiven ? 1 : 0);
            for (const auto &r : _service->requests())
                QVERIFY(r.path != kConnect);
        }
    }

    // The service outlives both iterations, so its requests are cleared at the start of each;
    // without that, the final count of list requests would include the first iteration's. For the
    // unnamed case the agent is dropped too, so both optional fields are absent from the body.
    void confirmationNamesTheAccountAndTheRequestCarriesOnlyWhatIsKnown() {
        for (const bool named : {true, false}) {
            ScopedFakeUi fake;
            _service->clearRequests();
            _service->on("GET", kAccounts, accountsAnswer({}));
            _service->on("POST", kConnect,
                         FakeAnswer::json(QJsonObject{
                             {"success", true},
                             {"account", QJsonObject{{"igUsername", named ? "shop" : ""}}}}));
            InstagramConnectState s;
            s.open();
            QTRY_VERIFY(!s.loading());
            IgHarvest h =
                harvest(named ? std::optional<QString>(QStringLiteral("shop")) : std::nullopt);
            if (!named)
                h.userAgent.reset();
            consentAndLogin(s, fake, h.toVariant());
            fake.host.dialogAnswers.enqueue(true);
            s._startConnect();
            // Waiting for the success notice also guarantees the confirmation dialog was already
            // shown.
            QTRY_VERIFY(!fake.host.notices.isEmpty());
            const ui::DialogSpec &d = fake.host.dialogs.first();
            QCOMPARE(d.title, QStringLiteral("Confirm account"));
            QVERIFY(!d.dismissible);
            QCOMPARE(d.confirmLabel, QStringLiteral("Connect"));
            QCOMPARE(d.cancelLabel, QStringLiteral("Use a different account"));
            // The wording names "@shop" when a username is known and falls back to the numeric
            // user id otherwise.
            QVERIFY(d.text.contains(named ? QStringLiteral("You are logged in as:\n@shop")
                                          : QStringLiteral("You are logged in to the Instagram "
                                                           "account:\nAccount ID 4242")));
            QVERIFY(d.text.endsWith(QStringLiteral("Connect this account?")));

            // Takes the last connect request; if none was sent, `sent` stays default and the body
            // checks fail.
            FakeRequest sent;
            for (const auto &r : _service->requests())
                if (r.path == kConnect)
                    sent = r;
            const QJsonObject body = sent.json().toObject();
            QCOMPARE(body.value("bundle").toObject().value("sessionid").toString(),
                     QStringLiteral("s3ss"));
            // igUsername and deviceUA are present only when known; the session cookie travels
            // inside "bundle" and consent is acknowledged.
            QCOMPARE(body.contains("igUsername"), named);
            QCOMPARE(body.contains("deviceUA"), named);
            QCOMPARE(body.value("consentRiskAck").toBool(), true);
            QCOMPARE(fake.host.notices.first().notice.text,
                     named ? QStringLiteral("Connected @shop. Verifying the session…")
                           : QStringLiteral("Instagram connected. Verifying the session…"));
            QCOMPARE(fake.host.notices.first().notice.tone, ui::Tone::Success);
            // The list is loaded again after connecting.
            QTRY_COMPARE(std::count_if(_service->requests().cbegin(), _service->requests().cend(),
                                       [](const FakeRequest &r) { return r.path == kAccounts; }),
                         2);
        }
    }

    // Maps status and error code to the notice shown. A null error sends a body without "error".
    // Status 0 stands for a dropped connection.
    void connectFailuresSayWhy_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<bool>("off");
        const QString session =
            QStringLiteral("Could not read your Instagram session. Please try logging in again.");
        QTest::newRow("elsewhere")
            << 409 << "account_active_elsewhere"
            << "That Instagram account is already connected to another inbox." << false;
        QTest::newRow("consent") << 400 << "consent_required"
                                 << "Consent is required to connect Instagram." << false;
        QTest::newRow("sessionid") << 400 << "missing_sessionid" << session << false;
        QTest::newRow("ds_user_id") << 400 << "missing_ds_user_id" << session << false;
        QTest::newRow("not configured")
            << 404 << "ig_connect_not_configured"
            << "Instagram Connect is not available yet. Please try again later." << false;
        // A 404 with an unrecognised code, or with none, turns the feature off silently;
        // "ig_connect_not_configured" keeps it on and explains.
        QTest::newRow("unknown 404") << 404 << "nope" << QString() << true;
        QTest::newRow("no code 404") << 404 << QString() << QString() << true;
        QTest::newRow("unknown 500") << 500 << "boom"
                                     << "Could not connect Instagram. Please try again." << false;
        QTest::newRow("no answer")
            << 0 << QString() << "Could not connect Instagram. Please try again." << false;
    }
    // Submits directly, skipping consent and login; busy() must be set synchronously. The single
    // account loaded at open must survive every failure, including those that turn the feature
    // off.
    void connectFailuresSayWhy() {
        QFETCH(int, status);
        QFETCH(QString, error);
        QFETCH(QString, notice);
        QFETCH(bool, off);
        ScopedFakeUi fake;
        _service->on("GET", kAccounts, accountsAnswer({account(1, "a", "active")}));
        QJsonObject body;
        if (!error.isNull())
            body.insert("error", error);
        _service->on("POST", kConnect,
                     status == 0 ? FakeAnswer::dropped() : FakeAnswer::json(body, status));
        InstagramConnectState s;
        s.open();
        QTRY_VERIFY(!s.loading());
        s._submitConnect(harvest(std::nullopt));
        QVERIFY(s.busy());
        QTRY_VERIFY(!s.busy());
        QTest::qWait(20);
        QCOMPARE(s.featureOff(), off);
        if (notice.isEmpty()) {
            QVERIFY(fake.host.notices.isEmpty());
        } else {
            QCOMPARE(fake.host.lastNoticeText(), notice);
            QCOMPARE(fake.host.notices.last().notice.tone, ui::Tone::Error);
        }
        QCOMPARE(s.accounts().size(), 1); // unchanged
    }

    // The list holds account 17; a DELETE of its path succeeds first and fails later in the same
    // test.
    void disconnectAsksThenRemoves() {
        ScopedFakeUi fake;
        _service->on("GET", kAccounts, accountsAnswer({account(17, "shop", "active")}));
        _service->on("DELETE", kAccounts + QStringLiteral("/17"),
                     FakeAnswer::json(QJsonObject{{"success", true}}));
        InstagramConnectState s;
        s.open();
        QTRY_VERIFY(!s.loading());
        const IgAccount a = s.accounts().first();

        // No answer is queued, so the confirmation is not given; only the initial list request may
        // be recorded.
        s._disconnect(a); // not confirmed
        QTRY_COMPARE(fake.host.dialogs.size(), 1);
        const ui::DialogSpec &d = fake.host.dialogs.first();
        QCOMPARE(d.title, QStringLiteral("Disconnect Instagram"));
        QVERIFY(d.destructive);
        QCOMPARE(d.confirmLabel, QStringLiteral("Disconnect"));
        QVERIFY(d.text.startsWith(QStringLiteral("Disconnect @shop? Its inbox stops syncing")));
        QVERIFY(d.text.endsWith(QStringLiteral("You can reconnect later.")));
        QTest::qWait(20);
        QCOMPARE(_service->requests().size(), 1);

        // Once confirmed, the DELETE is followed by a fresh list, three requests in all, with the
        // DELETE second.
        fake.host.dialogAnswers.enqueue(true);
        s._disconnect(a);
        QTRY_COMPARE(fake.host.lastNoticeText(), QStringLiteral("Instagram disconnected."));
        QTRY_COMPARE(_service->requests().size(), 3); // then the list again
        QCOMPARE(_service->requests().at(1).method, QByteArray("DELETE"));

        // A failed DELETE shows an error notice and must clear busy().
        _service->on("DELETE", kAccounts + QStringLiteral("/17"), FakeAnswer::html(500));
        fake.host.dialogAnswers.enqueue(true);
        s._disconnect(a);
        QTRY_COMPARE(fake.host.lastNoticeText(),
                     QStringLiteral("Could not disconnect. Please try again."));
        QVERIFY(!s.busy());

        // disconnectDialog() is static; an account without a username gets the generic wording.
        const IgAccount anonymous = IgAccount::fromJson(account(3, {}, "active"));
        QVERIFY(InstagramConnectState::disconnectDialog(anonymous).text.startsWith(
            QStringLiteral("Disconnect this Instagram account?")));
    }

    // The connect answer is held for 150 ms. While busy, starting a connect must not ask for
    // consent and disconnecting must not open a dialog.
    void busyGatesEveryAction() {
        ScopedFakeUi fake;
        _service->on("GET", kAccounts, accountsAnswer({account(1, "a", "expired")}));
        auto slow = FakeAnswer::json(QJsonObject{{"success", true}});
        slow.delayMs = 150;
        _service->on("POST", kConnect, slow);
        InstagramConnectState s;
        s.open();
        QTRY_VERIFY(!s.loading());
        int asked = 0;
        s.setConsentPresenter([&asked]() -> QCoro::Task<bool> {
            ++asked;
            co_return false;
        });
        s._submitConnect(harvest(std::nullopt));
        QVERIFY(s.busy());
        s._startConnect();
        s._disconnect(s.accounts().first());
        QTest::qWait(20);
        QCOMPARE(asked, 0);
        QVERIFY(fake.host.dialogs.isEmpty());
        QTRY_VERIFY(!s.busy());
    }

    // ---- the web login ----

    void openingClearsTheJarAndLoadsTheLoginPage() {
        // jarCleared() turns true only in open(). Opening clears cookies and cache once each,
        // turns the cache off and loads the login page once.
        ScopedFakeUi fake;
        FakeWebView view;
        InstagramWebviewState s(&view);
        QVERIFY(!s.jarCleared());
        s.open();
        QVERIFY(s.jarCleared());
        QCOMPARE(view.cookieClears, 1);
        QCOMPARE(view.cacheClears, 1);
        QCOMPARE(view.cacheEnabled, std::optional<bool>(false));
        QCOMPARE(view.loads,
                 QList<QUrl>{QUrl(QStringLiteral("https://www.instagram.com/accounts/login/"))});
    }

    // Each row withholds one login condition: an empty session id, an empty user id, or cookies
    // from another domain.
    void notLoggedInIsNotHarvested_data() {
        QTest::addColumn<QString>("session");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("domain");
        QTest::newRow("empty sessionid") << ""
                                         << "4242"
                                         << ".instagram.com";
        QTest::newRow("empty ds_user_id") << "s3ss"
                                          << ""
                                          << ".instagram.com";
        QTest::newRow("another site") << "s3ss"
                                      << "4242"
                                      << ".example.com";
    }
    // Even with the page loaded and done() called, no attempt may start: no script runs and
    // nothing is popped.
    void notLoggedInIsNotHarvested() {
        QFETCH(QString, session);
        QFETCH(QString, user);
        QFETCH(QString, domain);
        ScopedFakeUi fake;
        FakeWebView view;
        InstagramWebviewState s(&view);
        s.open();
        Q_EMIT view.cookieAdded(QStringLiteral("sessionid"), session, domain);
        Q_EMIT view.cookieAdded(QStringLiteral("ds_user_id"), user, domain);
        Q_EMIT view.loadFinished(true);
        s.done();
        QTest::qWait(20);
        QVERIFY(!s.harvested());
        QVERIFY(view.scripts.isEmpty());
        QVERIFY(fake.nav.log.isEmpty());
    }

    // Both scripts answer after 30 ms, so the first attempt is still running when every other
    // trigger fires: URL change, done(), a poll tick and a load. Only one attempt may run; it
    // makes two script calls (agent and name), pops once, stops the poll and trims the name. A
    // later done() must not pop again.
    void harvestReadsAgentAndNameAndClosesOnce() {
        ScopedFakeUi fake;
        FakeWebView view;
        view.answers.insert(ua(), QStringLiteral("Agent/1"));
        view.answers.insert(nameScript(), QStringLiteral("  shop.owner "));
        view.delayMs = 30;
        InstagramWebviewState s(&view);
        QSignalSpy popped(&fake.nav, &FakeNavigator::popped);
        s.open();
        // The page has loaded without login cookies, so polling starts.
        Q_EMIT view.loadFinished(true); // not logged in yet: the poll starts
        QVERIFY(s.pollActive());
        view.loggedIn();
        // Every source at once: only one attempt runs, and the page closes once.
        Q_EMIT view.urlChanged(QUrl(QStringLiteral("https://www.instagram.com/")));
        s.done();
        s._onPollTick();
        Q_EMIT view.loadFinished(true);
        QVERIFY(s.harvesting());
        QTRY_VERIFY(s.harvested());
        QTest::qWait(80);
        QCOMPARE(popped.size(), 1);
        QCOMPARE(view.scripts.size(), 2);
        QVERIFY(!s.pollActive());
        const auto h = IgHarvest::fromVariant(popped.first().first());
        QVERIFY(h);
        QCOMPARE(h->dsUserId, QStringLiteral("4242"));
        QCOMPARE(h->username, std::optional<QString>(QStringLiteral("shop.owner")));
        QCOMPARE(h->userAgent, std::optional<QString>(QStringLiteral("Agent/1")));
        QCOMPARE(h->cookies.size(), 3);
        s.done();
        QTest::qWait(20);
        QCOMPARE(popped.size(), 1);
    }

    // The login's answer sets the session cookies before the next page, which names the user,
    // has loaded: the page's own attempts wait for that load, so the name is read from it.
    void attemptsWaitForThePageBeingLoaded() {
        // Only a name answer exists; the agent is not checked here.
        ScopedFakeUi fake;
        FakeWebView view;
        view.answers.insert(nameScript(), QStringLiteral("shop.owner"));
        InstagramWebviewState s(&view);
        QSignalSpy popped(&fake.nav, &FakeNavigator::popped);
        s.open();
        Q_EMIT view.loadFinished(true); // the login form
        QVERIFY(s.pollActive());
        // loadStarted marks the next page as loading; until it finishes, neither the URL change
        // nor a tick may start an attempt or run a script.
        Q_EMIT view.loadStarted(); // the form is sent
        view.loggedIn();
        Q_EMIT view.urlChanged(QUrl(QStringLiteral("https://www.instagram.com/")));
        s._onPollTick();
        QVERIFY(!s.harvesting());
        QVERIFY(view.scripts.isEmpty());
        Q_EMIT view.loadFinished(true);
        QTRY_COMPARE(popped.size(), 1);
        const auto h = IgHarvest::fromVariant(popped.first().first());
        QVERIFY(h);
        QCOMPARE(h->username, std::optional<QString>(QStringLiteral("shop.owner")));
    }

    // A whitespace-only name and a missing agent answer both leave their fields absent. No load
    // signal is sent here, so done() alone triggers the harvest.
    void failedOrEmptyScriptsLeaveNameAndAgentOut() {
        ScopedFakeUi fake;
        FakeWebView view;
        view.answers.insert(nameScript(), QStringLiteral("   "));
        // The agent script fails: an invalid value.
        InstagramWebviewState s(&view);
        QSignalSpy popped(&fake.nav, &FakeNavigator::popped);
        s.open();
        view.loggedIn();
        s.done();
        QTRY_COMPARE(popped.size(), 1);
        const auto h = IgHarvest::fromVariant(popped.first().first());
        QVERIFY(h);
        QVERIFY(!h->username);
        QVERIFY(!h->userAgent);
    }

    // Each load allows eight ticks of 900 ms; the ninth stops the poll.
    void pollMakesEightAttemptsAfterEachLoad() {
        ScopedFakeUi fake;
        FakeWebView view;
        InstagramWebviewState s(&view);
        s.open();
        Q_EMIT view.loadFinished(true);
        QVERIFY(s.pollActive());
        QCOMPARE(InstagramWebviewState::kPollMs, 900);
        for (int tick = 1; tick <= 8; ++tick)
            s._onPollTick();
        QVERIFY(s.pollActive());
        s._onPollTick(); // the ninth tick stops it
        QVERIFY(!s.pollActive());
        // A new load starts it again; cookies that show up mid-poll are taken at the next tick.
        Q_EMIT view.loadFinished(true);
        QCOMPARE(s.pollTicks(), 0);
        s._onPollTick();
        view.loggedIn();
        QSignalSpy popped(&fake.nav, &FakeNavigator::popped);
        s._onPollTick();
        QTRY_COMPARE(popped.size(), 1);
        QVERIFY(!s.pollActive());
    }

    // The view is declared first, so it outlives the state. The state is destroyed while its 40 ms
    // script is pending, and after 120 ms nothing may have been popped.
    void closedPageNeverCloses() {
        ScopedFakeUi fake;
        FakeWebView view;
        view.delayMs = 40;
        QSignalSpy popped(&fake.nav, &FakeNavigator::popped);
        {
            InstagramWebviewState s(&view);
            s.open();
            view.loggedIn();
            s.done();
            QVERIFY(s.harvesting());
        }
        QTest::qWait(120);
        QCOMPARE(popped.size(), 0);
    }
};

// Builds the test executable's main() around this class.
QTEST_MAIN(TestInstagramState)
#include "tst_instagram_state.moc"
