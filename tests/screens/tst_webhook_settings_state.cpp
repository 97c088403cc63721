// The webhook screen's logic: loading the stored address, checking an address before it is
// sent, saving and clearing, and what the answers do to the "Active webhook saved" line.

#include "api/app_config.h"
#include "fake_service.h"
#include "fake_ui_host.h"
#include "pages/v2/webhook/webhook_settings_state.h"

#include <QtTest>

// Drives WebhookSettingsState against a FakeService whose URL AppConfig points at, while
// ScopedFakeUi collects the notices the screen raises. Before each test, init installs the stores,
// sets session "inst-1", creates a fresh service and gives it a default GET answer with an empty
// webhookUrl; cleanup deletes that service afterwards. Most tests open the state and wait for the
// load to finish, then setField and await save(). They then check the POSTs counted by posts(),
// the last notice and its tone, and hasActiveWebhook and savedAddress. Q_DECLARE_METATYPE lets
// FakeAnswer be a QTest data column.
Q_DECLARE_METATYPE(FakeAnswer)

namespace {

// The one endpoint for both the load (GET) and the save (POST); its "inst-1" segment matches the
// instance id init puts in the session.
const QString kPath = QStringLiteral("/api/inst-1/webhook");

// Counts only POSTs to kPath, so load and retry GETs never add to it; tests expect 0 to prove
// nothing was sent and 1 for exactly one save.
int posts(const FakeService &service) {
    int n = 0;
    for (const auto &r : service.requests())
        n += r.method == "POST" && r.path == kPath ? 1 : 0;
    return n;
}

} // namespace

// Qt Test calls init and cleanup around every test function and every data row, so each case
// starts with a new service and no recorded requests.
class TestWebhookSettingsState : public QObject {
    Q_OBJECT
    FakeService *_service = nullptr;

    // QTRY_VERIFY spins the event loop until loading() is false, whether the load succeeded or
    // failed, so the steps after it act on a finished load.
    void openLoaded(WebhookSettingsState &s) {
        s.open();
        QTRY_VERIFY(!s.loading());
    }

private Q_SLOTS:
    // The service URL is set in AppConfig before any state object exists, and the default GET
    // answer comes first so tests that need a stored address register their own answer after it.
    void init() {
        testsession::installStores();
        testsession::set(QStringLiteral("inst-1"), QStringLiteral("tok"));
        _service = new FakeService(this);
        AppConfig::setServiceUrl(_service->url());
        // Nothing stored yet, unless a test says otherwise.
        _service->on("GET", kPath, FakeAnswer::json(QJsonObject{{"webhookUrl", ""}}));
    }

    // The service is parented to the test object, but deleting it here ends it before the next
    // init creates another.
    void cleanup() { delete _service; }

    // No raw strings holding "//" here: the meta-object compiler reads them as a comment.
    void loadingFillsTheFieldFromTheService_data() {
        // "loaded" is never fetched; QTEST reads it by name. Non-string, absent and empty
        // webhookUrl all give an empty field and no active line but still count as loaded. A 500
        // with a valid body and a 502 HTML page are failed loads.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("loaded");
        QTest::newRow("stored, trimmed")
            << 200 << QByteArray("{\"webhookUrl\":\" https://h.example/w \"}")
            << "https://h.example/w" << true << true;
        QTest::newRow("none stored")
            << 200 << QByteArray(R"({"webhookUrl":""})") << "" << false << true;
        QTest::newRow("member absent")
            << 200 << QByteArray(R"({"success":true})") << "" << false << true;
        QTest::newRow("not a text")
            << 200 << QByteArray(R"({"webhookUrl":42})") << "" << false << true;
        QTest::newRow("error status")
            << 500 << QByteArray("{\"webhookUrl\":\"https://h.example/w\"}") << "" << false
            << false;
        QTest::newRow("html page") << 502 << QByteArray("<html></html>") << "" << false << false;
    }
    // The 30 ms delay keeps the answer back long enough that loading() is still true right after
    // open(), and saving must be refused during that window.
    void loadingFillsTheFieldFromTheService() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, field);
        QFETCH(bool, active);
        ScopedFakeUi fake;
        // raw sends the body bytes exactly as given with the row's status, so non-JSON and wrongly
        // typed bodies reach the parser unchanged.
        auto answer = FakeAnswer::raw(body, status);
        answer.delayMs = 30;
        _service->on("GET", kPath, answer);
        WebhookSettingsState s;
        s.open();
        QVERIFY(s.loading());
        QVERIFY(!s.canSave());
        QTRY_VERIFY(!s.loading());
        QCOMPARE(s.field(), field);
        QCOMPARE(s.hasActiveWebhook(), active);
        QVERIFY(fake.host.notices.isEmpty()); // a failed read is shown in place, not told
        // Only a read that succeeded may be saved over.
        QTEST(s.canSave(), "loaded");
        // In every row a finished load is either loadFailed or savable, never both and never
        // neither.
        QCOMPARE(s.loadFailed(), !s.canSave());
    }

    // A save after a failed load must send nothing, because the field is still empty and posting
    // it would clear the stored address. Only after retry loads the real address may a save go
    // out, and it then posts that address.
    void aFailedLoadNeverClearsTheWebhook() {
        ScopedFakeUi fake;
        // The test relies on the queued 503 answering the first GET and the standing answer below
        // serving the retry.
        _service->enqueue("GET", kPath, FakeAnswer::html(503));
        _service->on("GET", kPath,
                     FakeAnswer::json(QJsonObject{{"webhookUrl", "https://a.example/w"}}));
        _service->on("POST", kPath,
                     FakeAnswer::json(QJsonObject{{"webhookUrl", "https://a.example/w"}}));
        WebhookSettingsState s;
        openLoaded(s);
        QVERIFY(s.loadFailed());
        QCoro::waitFor(s.save());
        s.retry();
        // Two requests means both GETs; with posts() still 0, the save made while the load had
        // failed sent no request.
        QVERIFY(_service->waitForRequests(2));
        QCOMPARE(posts(*_service), 0);
        QTRY_VERIFY(s.canSave());
        QCOMPARE(s.field(), QStringLiteral("https://a.example/w"));
        QCoro::waitFor(s.save());
        QCOMPARE(posts(*_service), 1);
        QCOMPARE(_service->last().json().toObject().value("webhookUrl").toString(),
                 QStringLiteral("https://a.example/w"));
    }

    // Rows pin the rule: the scheme must be http or https in any case, a host must be present, and
    // the port must be in range. For example, 70000 is above 65535 and is rejected, and so are a
    // missing scheme, other schemes, an empty host and a space in the host.
    void onlyHttpAddressesWithAHostArePostable_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("https") << "https://hooks.example.com/webhook/whatsapp" << true;
        QTest::newRow("http with port") << "http://10.0.0.5:8080/webhook/whatsapp" << true;
        QTest::newRow("upper-case scheme") << "HTTPS://Hooks.Example.com/x" << true;
        QTest::newRow("bare host") << "hooks.example.com" << false;
        QTest::newRow("host and port, no scheme") << "hooks.example.com:8080/x" << false;
        QTest::newRow("ftp") << "ftp://files.example.com/x" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        QTest::newRow("mail") << "mailto:a@b.example" << false;
        QTest::newRow("no host") << "https://" << false;
        QTest::newRow("path only") << "http:/webhook" << false;
        QTest::newRow("space in host") << "https://hooks example.com/x" << false;
        QTest::newRow("port out of range") << "https://hooks.example.com:70000/x" << false;
    }
    // isPostableAddress is static, so this test needs no service or loaded state.
    void onlyHttpAddressesWithAHostArePostable() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(WebhookSettingsState::isPostableAddress(text), valid);
    }

    void anInvalidAddressIsRefusedAndNothingIsSent_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("bare host") << "hooks.example.com/webhook/whatsapp";
        QTest::newRow("ftp") << "ftp://files.example.com/webhook/whatsapp";
    }
    // A refused address gives an Error notice and no POST, leaves the typed text in the field and
    // never enters the saving state.
    void anInvalidAddressIsRefusedAndNothingIsSent() {
        QFETCH(QString, text);
        ScopedFakeUi fake;
        WebhookSettingsState s;
        openLoaded(s);
        s.setField(text);
        QCoro::waitFor(s.save());
        QCOMPARE(fake.host.lastNoticeText(), QStringLiteral("Enter a valid http(s) URL"));
        QCOMPARE(fake.host.notices.last().notice.tone, ui::Tone::Error);
        QCOMPARE(posts(*_service), 0);
        QCOMPARE(s.field(), text); // kept for correcting
        QVERIFY(!s.saving());
    }

    // The typed text is trimmed before sending. Empty or spaces-only input sends "" and is
    // reported as cleared, not saved.
    void savingSendsTheTrimmedAddressOrAnEmptyTextToClear_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<bool>("active");
        QTest::newRow("address") << "  https://h.example/webhook/whatsapp "
                                 << "https://h.example/webhook/whatsapp"
                                 << "Webhook saved" << true;
        QTest::newRow("empty") << ""
                               << ""
                               << "Webhook cleared" << false;
        QTest::newRow("spaces only") << "   "
                                     << ""
                                     << "Webhook cleared" << false;
    }
    // The stored old address makes the active line show first, so the cleared rows prove it goes
    // away.
    void savingSendsTheTrimmedAddressOrAnEmptyTextToClear() {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        QFETCH(QString, notice);
        QFETCH(bool, active);
        ScopedFakeUi fake;
        _service->on("GET", kPath,
                     FakeAnswer::json(QJsonObject{{"webhookUrl", "https://old.example/w"}}));
        // For a POST, the handler echoes back the posted webhookUrl with success, so the saved
        // state follows what was sent; any other method returns nullopt and falls back to the GET
        // answer.
        _service->setHandler([](const FakeRequest &r) -> std::optional<FakeAnswer> {
            if (r.method != "POST")
                return std::nullopt;
            return FakeAnswer::json(
                QJsonObject{{"success", true}, {"webhookUrl", r.json()["webhookUrl"]}});
        });
        WebhookSettingsState s;
        openLoaded(s);
        QVERIFY(s.hasActiveWebhook());
        s.setField(typed);
        QCoro::waitFor(s.save());
        QCOMPARE(posts(*_service), 1);
        const FakeRequest post = _service->last();
        // The body must hold exactly one member, webhookUrl, with the trimmed text.
        QCOMPARE(post.json().toObject(), QJsonObject({{"webhookUrl", sent}}));
        QCOMPARE(fake.host.lastNoticeText(), notice);
        QCOMPARE(fake.host.notices.last().notice.tone, ui::Tone::Success);
        QCOMPARE(s.hasActiveWebhook(), active);
        // In the cleared rows sent is "", so savedAddress must hold an empty string; an empty
        // optional would yield "none" and fail.
        QCOMPARE(s.savedAddress().value_or(QStringLiteral("none")), sent);
        QVERIFY(!s.saving());
    }

    // The notice still says saved, but with no webhookUrl in the answer the screen drops the
    // active line and savedAddress is empty. The screen takes its saved state from the answer, not
    // from the typed text.
    void anAnswerWithoutAnAddressTakesTheActiveLineAway() {
        ScopedFakeUi fake;
        _service->on("GET", kPath,
                     FakeAnswer::json(QJsonObject{{"webhookUrl", "https://a.example/w"}}));
        _service->on("POST", kPath, FakeAnswer::json(QJsonObject{{"success", true}}));
        WebhookSettingsState s;
        openLoaded(s);
        QVERIFY(s.hasActiveWebhook());
        s.setField(QStringLiteral("https://b.example/webhook/whatsapp"));
        QCoro::waitFor(s.save());
        QCOMPARE(fake.host.lastNoticeText(), QStringLiteral("Webhook saved"));
        QVERIFY(!s.hasActiveWebhook());
        QVERIFY(!s.savedAddress().has_value());
    }

    // The message member from a JSON error body is shown as it is. An HTML 500 has none and gets
    // the generic line. A dropped connection gets the network line.
    void aRefusedSaveShowsTheServiceMessageOrItsOwn_data() {
        QTest::addColumn<FakeAnswer>("answer");
        QTest::addColumn<QString>("notice");
        QTest::newRow("message") << FakeAnswer::json(QJsonObject{{"message", "Host not allowed"}},
                                                     400)
                                 << "Host not allowed";
        QTest::newRow("no message") << FakeAnswer::html(500) << "Could not save webhook";
        QTest::newRow("no answer") << FakeAnswer::dropped() << "Network error. Please try again.";
    }
    // After a refusal, saving is off and the screen can save again. savedAddress keeps the loaded
    // address and the field keeps the typed one, so the user can correct it and retry.
    void aRefusedSaveShowsTheServiceMessageOrItsOwn() {
        QFETCH(FakeAnswer, answer);
        QFETCH(QString, notice);
        ScopedFakeUi fake;
        _service->on("GET", kPath,
                     FakeAnswer::json(QJsonObject{{"webhookUrl", "https://a.example/w"}}));
        _service->on("POST", kPath, answer);
        WebhookSettingsState s;
        openLoaded(s);
        s.setField(QStringLiteral("https://b.example/webhook/whatsapp"));
        QCoro::waitFor(s.save());
        QCOMPARE(fake.host.lastNoticeText(), notice);
        QCOMPARE(fake.host.notices.last().notice.tone, ui::Tone::Error);
        QVERIFY(!s.saving());
        QVERIFY(s.canSave());
        // Nothing changed on the service, so neither does what the screen says is saved.
        QCOMPARE(s.savedAddress(), std::optional<QString>(QStringLiteral("https://a.example/w")));
        QCOMPARE(s.field(), QStringLiteral("https://b.example/webhook/whatsapp"));
    }

    // The 100 ms delay holds the first save open. The second save() returns at once without a
    // request, so there is one POST, one notice, and the label goes back after the first save
    // finishes.
    void aSecondPressWhileSavingIsIgnored() {
        ScopedFakeUi fake;
        auto slow = FakeAnswer::json(QJsonObject{{"webhookUrl", "https://b.example/w"}});
        slow.delayMs = 100;
        _service->on("POST", kPath, slow);
        WebhookSettingsState s;
        openLoaded(s);
        s.setField(QStringLiteral("https://b.example/w"));
        auto first = s.save();
        QVERIFY(s.saving());
        QVERIFY(!s.canSave());
        QCOMPARE(s.saveLabel(), QStringLiteral("Saving…"));
        QCoro::waitFor(s.save());
        QCoro::waitFor(std::move(first));
        QCOMPARE(posts(*_service), 1);
        QCOMPARE(s.saveLabel(), QStringLiteral("Save webhook"));
        QCOMPARE(fake.host.notices.size(), 1);
    }
};

// Runs under a core application only; nothing here needs a GUI.
QTEST_GUILESS_MAIN(TestWebhookSettingsState)
#include "tst_webhook_settings_state.moc"
