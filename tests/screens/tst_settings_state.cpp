// The settings screen's logic: the account card, the campaigns probe, rows enabled by their
// screen's registration, the help pages, account deletion and log-out.

#include "api/app_config.h"
#include "api/shared_service.h"
#include "fake_service.h"
#include "fake_ui_host.h"
#include "holding_ui_host.h"
#include "pages/settings_state.h"
#include "platform/registry.h"
#include "routes/routes.h"
#include "routes/settings_routes.h"

#include <QtTest>

namespace {

// The campaigns probe path includes the "inst-1" segment set in init. The delete path has none;
// the instance id goes as a query value instead.
const QString kCampaigns = QStringLiteral("/api/inst-1/campaigns");
const QString kDelete = QStringLiteral("/api/customer-delete-account");

// Opens addresses as told, and remembers them.
class FakeOpener final : public platform::UrlOpenerFacility {
public:
    // The value openUrl returns; a test sets it false to make the opener refuse.
    bool succeed = true;
    // Every URL asked for, in order, whether refused or not.
    QList<QUrl> opened;
    bool openUrl(const QUrl &url) override {
        opened << url;
        return succeed;
    }
};

// Searches the static row list, shared by every state, and returns -1 when no row has that title.
int rowNamed(const QString &title) {
    const auto &rows = SettingsState::rows();
    for (int i = 0; i < rows.size(); ++i) {
        if (rows[i].title == title)
            return i;
    }
    return -1;
}

// Section titles in the order the state shows them.
QStringList sectionTitles(const SettingsState &s) {
    QStringList out;
    for (const auto &section : s.sections())
        out << section.title;
    return out;
}

// Tests count requests rather than compare exact lists, because a dropped connection is sent once
// more by the network layer.
int requestsTo(const FakeService &service, const QString &path) {
    int n = 0;
    for (const auto &r : service.requests())
        n += r.path == path ? 1 : 0;
    return n;
}

// Blocks until the session check completes.
bool loggedIn() {
    return QCoro::waitFor(SharedService::isLoggedIn());
}

} // namespace

// Each test builds its own ScopedFakeUi as a local; init provides a fresh service, session and URL
// opener.
class TestSettingsState : public QObject {
    Q_OBJECT
    FakeService *_service = nullptr;
    // The registry holds the same opener, so the state's browser calls land here; cleanup removes
    // it from the registry.
    std::shared_ptr<FakeOpener> _opener;

    // Opens a state and lets its two first reads (session, probe) answer.
    void openAndSettle(SettingsState &s) {
        s.open();
        // Only the probe is waited for, so the session read may still be outstanding, which is why
        // the account card test waits again with QTRY_COMPARE.
        QTRY_VERIFY(s.probe() != SettingsState::Probe::Pending);
    }

private Q_SLOTS:
    void init() {
        testsession::installStores();
        testsession::set(QStringLiteral("inst-1"), QStringLiteral("tok"));
        _service = new FakeService(this);
        AppConfig::setServiceUrl(_service->url());
        AppConfig::setWebsiteUrl(QUrl(QStringLiteral("https://site.example/help/")));
        _opener = std::make_shared<FakeOpener>();
        platform::registry().urlOpener = _opener;
    }

    void cleanup() {
        platform::registry().urlOpener.reset();
        delete _service;
    }

    // Only exactly 200 shows the section, so 201 does not; a status of 0 drops the connection
    // instead of answering.
    void probeShowsCampaignsOnlyForA200_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("shown");
        QTest::newRow("200") << 200 << true;
        QTest::newRow("201 is not 200") << 201 << false;
        QTest::newRow("404") << 404 << false;
        QTest::newRow("500") << 500 << false;
        QTest::newRow("no answer") << 0 << false;
    }
    void probeShowsCampaignsOnlyForA200() {
        QFETCH(int, status);
        QFETCH(bool, shown);
        ScopedFakeUi fake;
        _service->on("GET", kCampaigns,
                     status ? FakeAnswer::json(QJsonObject{{"campaigns", QJsonArray{}}}, status)
                            : FakeAnswer::dropped());
        SettingsState s;
        // The probe starts Pending, so Campaigns stays hidden until it answers.
        QVERIFY(!s.isSectionShown(QStringLiteral("Campaigns"))); // hidden until it answers
        openAndSettle(s);
        QCOMPARE(s.probe(), shown ? SettingsState::Probe::Yes : SettingsState::Probe::No);
        QCOMPARE(s.isSectionShown(QStringLiteral("Campaigns")), shown);
        // When shown, Campaigns goes in at index 1, right after Audience.
        QStringList expected{"Audience", "Insights",  "Business",
                             "Channels", "Workspace", "Support"};
        if (shown)
            expected.insert(1, QStringLiteral("Campaigns"));
        QCOMPARE(sectionTitles(s), expected);
        // Hidden without a word, and asked only once for the screen's life.
        QVERIFY(fake.host.notices.isEmpty());
        QVERIFY(fake.host.dialogs.isEmpty());
        // (The network layer itself sends a request again once when its connection drops.)
        const int asked = requestsTo(*_service, kCampaigns);
        QVERIFY(asked >= 1);
        // Opening again must not probe again; the short wait gives any late request time to be
        // recorded.
        s.open();
        QTest::qWait(20);
        QCOMPARE(requestsTo(*_service, kCampaigns), asked);
    }

    void accountCardShowsTheStoredInstanceOrADash_data() {
        // The raw text is written to the credential store under the login key. Anything without a
        // non-empty instanceId, including text that is not JSON, shows the dash.
        QTest::addColumn<QString>("stored"); // the session text; empty = no session
        QTest::addColumn<QString>("shown");
        QTest::newRow("stored") << R"({"instanceId":"inst-42","tokenId":"t"})"
                                << "inst-42";
        QTest::newRow("no session") << ""
                                    << "—";
        QTest::newRow("no instance id") << R"({"tokenId":"t"})"
                                        << "—";
        QTest::newRow("empty instance id") << R"({"instanceId":"","tokenId":"t"})"
                                           << "—";
        QTest::newRow("damaged session") << "not json"
                                         << "—";
    }
    void accountCardShowsTheStoredInstanceOrADash() {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        ScopedFakeUi fake;
        testsession::clear();
        if (!stored.isEmpty())
            QVERIFY(QCoro::waitFor(platform::registry().credentialStore->write(
                QString::fromLatin1(prefs::kLoginDetails), stored)));
        SettingsState s;
        // Before open has read the session, the card already shows the dash.
        QCOMPARE(s.instanceText(), QStringLiteral("—"));
        openAndSettle(s);
        QTRY_COMPARE(s.instanceText(), shown);
    }

    void rowsAreEnabledOnceTheirScreenIsRegistered() {
        ScopedFakeUi fake;
        QStringList registered{QString::fromLatin1(routes::kWebhookSettings)};
        // The predicate captures registered by reference, so appending "/contacts" later enables
        // that row on the same state without rebuilding it.
        SettingsState s([&registered](const QString &route) { return registered.contains(route); });
        openAndSettle(s);
        const int webhook = rowNamed(QStringLiteral("Incoming Webhook"));
        const int contacts = rowNamed(QStringLiteral("Contacts"));
        const int faq = rowNamed(QStringLiteral("FAQ"));
        QVERIFY(s.isRowEnabled(webhook));
        QVERIFY(!s.isRowEnabled(contacts));
        QVERIFY(s.isRowEnabled(faq)); // website rows need no screen

        // A disabled row leads nowhere; registering its screen is all it takes.
        s.openRow(contacts);
        QVERIFY(fake.nav.log.isEmpty());
        registered << QStringLiteral("/contacts");
        QVERIFY(s.isRowEnabled(contacts));
        s.openRow(contacts);
        s.openRow(webhook);
        QCOMPARE(fake.nav.log, QStringList({QStringLiteral("push /contacts"),
                                            QStringLiteral("push /webhook-settings")}));
        // Indexes out of range, -1 and one past the end, navigate nowhere, leaving the two pushes
        // already logged.
        s.openRow(-1);
        s.openRow(int(SettingsState::rows().size()));
        QCOMPARE(fake.nav.log.size(), 2);
    }

    void everyScreenRowNamesARouteAndEveryOtherRowAWebsitePage() {
        for (const auto &row : SettingsState::rows()) {
            // Each row names exactly one of a route or a website page, and every row needs a valid
            // colour and an icon.
            QVERIFY2(row.route.isEmpty() != row.webPage.isEmpty(), qPrintable(row.title));
            QVERIFY2(row.color.isValid() && !row.icon.isEmpty(), qPrintable(row.title));
        }
    }

    void websiteRowsOpenTheBrowserAndOnlyLogAFailure_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("url");
        QTest::newRow("how") << "How it works"
                             << "https://site.example/help/index-en.html#work";
        QTest::newRow("faq") << "FAQ"
                             << "https://site.example/help/index-en.html#faq";
        QTest::newRow("terms") << "Terms of Services"
                               << "https://site.example/help/terms-conditions-en.html";
        QTest::newRow("privacy") << "Privacy policy"
                                 << "https://site.example/help/privacy-en.html";
    }
    void websiteRowsOpenTheBrowserAndOnlyLogAFailure() {
        QFETCH(QString, title);
        QFETCH(QString, url);
        ScopedFakeUi fake;
        SettingsState s;
        openAndSettle(s);
        s.openRow(rowNamed(title));
        QCOMPARE(_opener->opened, QList<QUrl>{QUrl(url)});

        // Two failures follow: an opener that refuses, then no opener at all. Each only logs a
        // warning naming the URL, with no notice, dialog or navigation.
        _opener->succeed = false;
        QTest::ignoreMessage(
            QtWarningMsg,
            qPrintable(QStringLiteral("Could not launch %1: the browser refused it").arg(url)));
        s.openRow(rowNamed(title));
        platform::registry().urlOpener.reset();
        QTest::ignoreMessage(
            QtWarningMsg,
            qPrintable(QStringLiteral("Could not launch %1: no browser is available").arg(url)));
        s.openRow(rowNamed(title));
        QVERIFY(fake.host.notices.isEmpty());
        QVERIFY(fake.host.dialogs.isEmpty());
        QVERIFY(fake.nav.log.isEmpty());
    }

    // Cancelling the confirmation leaves everything as it was: no request, no progress, not
    // deleting, still logged in.
    void cancellingTheDeletionSendsNothing() {
        ScopedFakeUi fake;
        SettingsState s;
        openAndSettle(s);
        fake.host.dialogAnswers.enqueue(false);
        QCoro::waitFor(s.deleteAccount());
        QCOMPARE(fake.host.dialogs.size(), 1);
        const ui::DialogSpec ask = fake.host.dialogs.first();
        QCOMPARE(ask.title, QStringLiteral("Delete Account"));
        QCOMPARE(ask.text, QStringLiteral("Are you sure you want to delete your account?\nThis "
                                          "action cannot be undone and all your data will be "
                                          "permanently removed."));
        QCOMPARE(ask.cancelLabel, QStringLiteral("Cancel"));
        QCOMPARE(ask.confirmLabel, QStringLiteral("Delete"));
        QVERIFY(ask.destructive);
        QVERIFY(!ask.dismissible); // a tap outside does not close it
        QTest::qWait(20);
        QCOMPARE(requestsTo(*_service, kDelete), 0);
        QVERIFY(fake.host.progressTexts.isEmpty());
        QVERIFY(!s.isDeleting());
        QVERIFY(loggedIn());
    }

    // A 202 fails like a 500, since only 200 counts as deleted; 0 drops the connection.
    void aFailedDeletionClosesTheProgressAndStaysLoggedIn_data() {
        QTest::addColumn<int>("status");
        QTest::newRow("refused") << 500;
        QTest::newRow("not 200") << 202;
        QTest::newRow("no answer") << 0;
    }
    void aFailedDeletionClosesTheProgressAndStaysLoggedIn() {
        QFETCH(int, status);
        ScopedFakeUi fake;
        fake.nav.replaceAll(QStringLiteral("/dashboard"));
        _service->on("GET", kDelete,
                     status ? FakeAnswer::json(QJsonObject{{"message", "no"}}, status)
                            : FakeAnswer::dropped());
        SettingsState s;
        openAndSettle(s);
        int progressAtDialog = -1;
        // Records how much progress is open at the moment a dialog appears; 0 at the error dialog
        // shows the progress closed first.
        connect(&fake.host, &FakeUiHost::dialogShown, this,
                [&] { progressAtDialog = fake.host.openProgress; });
        fake.host.dialogAnswers.enqueue(true);
        QCoro::waitFor(s.deleteAccount());
        QCOMPARE(fake.host.progressTexts, QStringList{QStringLiteral("Deleting account...")});
        QCOMPARE(fake.host.dialogs.size(), 2);
        const ui::DialogSpec error = fake.host.dialogs.last();
        QCOMPARE(error.title, QStringLiteral("Error"));
        QCOMPARE(error.text, QStringLiteral("Failed to delete account. Please try again."));
        QCOMPARE(error.confirmLabel, QStringLiteral("OK"));
        QVERIFY(error.cancelLabel.isEmpty());
        QCOMPARE(progressAtDialog, 0); // closed before the error appeared
        // One deletion; a dropped connection is sent again once by the network layer itself.
        QVERIFY(status ? requestsTo(*_service, kDelete) == 1 : requestsTo(*_service, kDelete) >= 1);
        QCOMPARE(_service->last().queryValue("instanceId"), QStringLiteral("inst-1"));
        // Still logged in, still here, and the button works again.
        QVERIFY(loggedIn());
        QCOMPARE(fake.nav.log, QStringList{QStringLiteral("replaceAll /dashboard")});
        QVERIFY(!s.isDeleting());
    }

    // On success the progress closes before the confirmation dialog, and the session is still
    // there while that dialog shows. After "OK" the session is removed and navigation replaces
    // everything with /login.
    void aDeletionEndsTheSessionAfterItsDialog() {
        ScopedFakeUi fake;
        fake.nav.replaceAll(QStringLiteral("/dashboard"));
        // With two entries on the stack, a size of 1 afterwards shows the back entry was cleared.
        fake.nav.stack.append({QStringLiteral("/webhook-settings"), {}});
        _service->on("GET", kDelete, FakeAnswer::json(QJsonObject{{"success", true}}));
        SettingsState s;
        openAndSettle(s);
        int progressAtDialog = -1;
        bool sessionAtDialog = false;
        connect(&fake.host, &FakeUiHost::dialogShown, this, [&] {
            progressAtDialog = fake.host.openProgress;
            sessionAtDialog = loggedIn();
        });
        fake.host.dialogAnswers.enqueue(true); // "Delete"
        fake.host.dialogAnswers.enqueue(true); // "OK"
        QCoro::waitFor(s.deleteAccount());
        QCOMPARE(fake.host.dialogs.size(), 2);
        const ui::DialogSpec done = fake.host.dialogs.last();
        QCOMPARE(done.title, QStringLiteral("Account Deleted"));
        QCOMPARE(done.text, QStringLiteral("Your account has been successfully deleted."));
        QCOMPARE(done.confirmLabel, QStringLiteral("OK"));
        QVERIFY(!done.dismissible);
        QVERIFY(done.wideConfirm);
        QCOMPARE(progressAtDialog, 0);
        QVERIFY(sessionAtDialog); // the session goes with "OK", not before
        QTRY_VERIFY(!loggedIn());
        QCOMPARE(fake.nav.log.last(), QStringLiteral("replaceAll /login"));
        QCOMPARE(fake.nav.stack.size(), 1); // nothing to go back to
    }

    // The state is deleted while the 150 ms answer is pending. The session still ends and /login
    // is shown, no dialog beyond the confirmation appears, and the request was not abandoned when
    // the state went.
    void aDeletionAnsweredAfterTheScreenWentStillEndsTheSession() {
        ScopedFakeUi fake;
        auto answer = FakeAnswer::json(QJsonObject{{"success", true}});
        answer.delayMs = 150;
        _service->on("GET", kDelete, answer);
        auto *s = new SettingsState;
        openAndSettle(*s);
        fake.host.dialogAnswers.enqueue(true);
        s->deleteAccount();
        // One more than the requests recorded so far, since the probe has already been sent.
        QVERIFY(_service->waitForRequests(_service->requests().size() + 1));
        QCOMPARE(fake.host.openProgress, 1);
        delete s; // the shell went away meanwhile
        QTRY_VERIFY(!loggedIn());
        QCOMPARE(fake.host.openProgress, 0);
        QCOMPARE(fake.nav.log.last(), QStringLiteral("replaceAll /login"));
        QCOMPARE(fake.host.dialogs.size(), 1); // nothing more is said by a screen that is gone
        QVERIFY(!_service->wasAbandoned(int(_service->requests().size()) - 1));
    }

    // A silent answer never replies, so deleting stays true throughout. The second press shows no
    // second dialog and opens no second progress.
    void aSecondPressWhileDeletingDoesNothing() {
        ScopedFakeUi fake;
        _service->on("GET", kDelete, FakeAnswer::silent());
        SettingsState s;
        openAndSettle(s);
        fake.host.dialogAnswers.enqueue(true);
        s.deleteAccount();
        QVERIFY(s.isDeleting());
        QCoro::waitFor(s.deleteAccount());
        QCOMPARE(fake.host.dialogs.size(), 1);
        QCOMPARE(fake.host.progressTexts.size(), 1);
    }

    // The holding host keeps the confirmation unanswered until answer() is called, and asked
    // counts how many confirmations were requested.
    void aSecondPressWhileAskingAsksOnce() {
        ScopedFakeUi fake;
        _service->on("GET", kDelete, FakeAnswer::silent());
        SettingsState s;
        openAndSettle(s);
        HoldingUiHost holding(fake.host);
        s.deleteAccount();
        QVERIFY(s.isDeleting());
        s.deleteAccount();
        QCOMPARE(holding.asked, 1);
        // "Cancel" gives the button back, and a new press asks again.
        holding.answer(false);
        QTRY_VERIFY(!s.isDeleting());
        s.deleteAccount();
        QCOMPARE(holding.asked, 2);
        holding.answer(true);
        QTRY_COMPARE(fake.host.progressTexts.size(), 1);
        const auto deletes = [this] {
            int n = 0;
            for (const auto &r : _service->requests())
                n += r.path == kDelete ? 1 : 0;
            return n;
        };
        QTRY_COMPARE(deletes(), 1);
    }

    // Log-out asks nothing, removes the session and replaces navigation with /login; the expected
    // debug line must be logged.
    void logoutRemovesTheSessionWithoutAsking() {
        ScopedFakeUi fake;
        fake.nav.replaceAll(QStringLiteral("/dashboard"));
        SettingsState s;
        openAndSettle(s);
        QTest::ignoreMessage(QtDebugMsg, "Logout clicked");
        s.logout();
        QTRY_VERIFY(!loggedIn());
        QCOMPARE(fake.nav.log.last(), QStringLiteral("replaceAll /login"));
        QVERIFY(fake.host.dialogs.isEmpty());
    }
};

// Runs with a non-GUI application object, whose event loop serves the QTRY waits and the coroutine
// calls.
QTEST_GUILESS_MAIN(TestSettingsState)
#include "tst_settings_state.moc"
