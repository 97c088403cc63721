// The AI switches, the AI test bench and the business profile against a scripted service: the
// auto-reply gates and consent, what each switch sends, the inbox following at once, test
// results and notices, and the profile's load, hours and save.

#include "api/app_config.h"
#include "fake_service.h"
#include "fake_ui_host.h"
#include "holding_ui_host.h"
#include "pages/v2/ai_settings/ai_settings_state.h"
#include "pages/v2/business_profile/business_profile_state.h"
#include "pages/v2/test_your_ai/test_your_ai_state.h"
#include "provider/inbox_provider.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

namespace {

// Both paths contain "inst", the instance that init puts in the test session.
const QString kProfile = QStringLiteral("/api/inst/company-profile");
const QString kAiTest = QStringLiteral("/api/inst/ai/test");

// Text that is not valid JSON yields an empty object.
QJsonObject obj(const char *json) {
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// A profile result with the switches on and auto-reply offered.
QJsonObject profileResult(const char *kb, bool acknowledged) {
    // The base result has the assistant on, auto-reply off but offered, and an empty profile.
    QJsonObject r = obj(R"({"ai":{"enabled":true,"autoReplyEnabled":false,
                                  "autoReplyAvailable":true},"profile":{}})");
    // Replaces the whole profile with one that carries an acknowledgement time, which the state
    // takes as consent already given.
    if (acknowledged) {
        r.insert("profile", QJsonObject{{"autoReplyAcknowledgedAt", "2026-01-02T10:00:00Z"}});
    }
    // With a null kb the key is left out entirely, which is the "no kb" case below.
    if (kb)
        r.insert("kb", obj(kb));
    return r;
}

} // namespace

// init builds a fresh service, UI host and store for each test, and cleanup deletes them in
// reverse order, so no answers or requests leak between tests.
class TestAiProfileState : public QObject {
    Q_OBJECT
    FakeService *_service = nullptr;
    ScopedFakeUi *_ui = nullptr;
    InboxProvider *_store = nullptr;

    // Only PUTs to the profile path count as saves, kept in the order the service received them.
    QList<FakeRequest> saves() const {
        QList<FakeRequest> out;
        for (const FakeRequest &r : _service->requests()) {
            if (r.method == "PUT" && r.path == kProfile)
                out << r;
        }
        return out;
    }

private Q_SLOTS:
    void init() {
        // The session is set before the service and the states exist, so every request goes to the
        // "inst" paths.
        testsession::set(QStringLiteral("inst"), QStringLiteral("tok"));
        _service = new FakeService(this);
        AppConfig::setServiceUrl(_service->url());
        _ui = new ScopedFakeUi;
        _store = new InboxProvider(this);
    }
    void cleanup() {
        delete _store;
        delete _ui;
        delete _service;
    }

    // The rows cover the gates in order: 0 active items and 2 active items are refused with
    // notices, no kb skips the count checks but still needs first-time consent, and an
    // acknowledged profile with 3 items gets the short confirm sheet.
    void autoReplyGates_data() {
        QTest::addColumn<QByteArray>("kb");
        QTest::addColumn<bool>("acknowledged");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<bool>("asksConsent");
        QTest::addColumn<bool>("asksSheet");
        QTest::newRow("no active items")
            << QByteArray(R"({"activeCount":0})") << true
            << "Please add Knowledge Base content before enabling Auto Reply." << false << false;
        QTest::newRow("two active items")
            << QByteArray(R"({"activeCount":2})") << false
            << "At least 3 active Knowledge Base items are required before enabling Auto Reply."
            << false << false;
        QTest::newRow("no kb: no checks, first time consent")
            << QByteArray() << false << QString() << true << false;
        QTest::newRow("acknowledged: the short question")
            << QByteArray(R"({"activeCount":3})") << true << QString() << false << true;
    }
    void autoReplyGates() {
        QFETCH(QByteArray, kb);
        QFETCH(bool, acknowledged);
        QFETCH(QString, notice);
        QFETCH(bool, asksConsent);
        QFETCH(bool, asksSheet);
        // An empty kb column becomes nullptr, so the kb key is left out of the reply.
        _service->on(
            "GET", kProfile,
            FakeAnswer::json(profileResult(kb.isEmpty() ? nullptr : kb.constData(), acknowledged)));
        AiSettingsState state(_store);
        QList<AiSettingsState::ConsentSpec> consents;
        // The presenter is a coroutine that records what it was asked to show and always accepts.
        state.setConsentPresenter(
            [&consents](AiSettingsState::ConsentSpec wanted) -> QCoro::Task<bool> {
                consents << wanted;
                co_return true;
            });
        state.open();
        QTRY_VERIFY(!state.loading());
        QVERIFY(state.autoRowActive());
        // The PUT reply turns auto-reply on; the switch and the store are expected to follow it.
        QJsonObject saved = profileResult(nullptr, true);
        saved.insert("ai", obj(R"({"enabled":true,"autoReplyEnabled":true,
                                   "autoReplyAvailable":true})"));
        _service->on("PUT", kProfile, FakeAnswer::json(saved));
        // Queued for every row, but only the acknowledged row shows the sheet that uses it.
        _ui->host.confirmSheetAnswers.enqueue(QStringLiteral("yes"));
        state._onAutoReplyToggle(true);
        // A refused gate shows its notice, sends no save, and leaves the switch off.
        if (!notice.isEmpty()) {
            QTRY_COMPARE(_ui->host.lastNoticeText(), notice);
            QVERIFY(saves().isEmpty());
            QVERIFY(!state.autoSwitchOn());
            return;
        }
        QTRY_VERIFY(state.autoSwitchOn());
        QCOMPARE(consents.size(), asksConsent ? 1 : 0);
        QCOMPARE(_ui->host.confirmSheets.size(), asksSheet ? 1 : 0);
        if (asksConsent)
            QVERIFY(!consents.first().chip); // no kb, no readiness chip
        // On first-time consent the save also sends acknowledgeAutoReply; otherwise only the
        // changed switch is sent.
        const QJsonObject expected =
            asksConsent ? obj(R"({"autoReplyEnabled":true,"acknowledgeAutoReply":true})")
                        : obj(R"({"autoReplyEnabled":true})");
        QCOMPARE(saves().first().json().toObject(), expected);
        // The store the inbox reads from is updated from the saved result.
        QVERIFY(_store->ai().autoReplyEnabled);
    }

    void declinedConsentSavesNothing() {
        _service->on("GET", kProfile,
                     FakeAnswer::json(profileResult(R"({"activeCount":12})", false)));
        AiSettingsState state(_store);
        std::optional<AiSettingsState::ConsentSpec> shown;
        state.setConsentPresenter(
            [&shown](AiSettingsState::ConsentSpec wanted) -> QCoro::Task<bool> {
                shown = wanted;
                co_return false;
            });
        state.open();
        QTRY_VERIFY(!state.loading());
        state._onAutoReplyToggle(true);
        QTRY_VERIFY(shown.has_value());
        // With 12 active items the consent carries a readiness chip rated "Good", with the colour
        // given here.
        QVERIFY(shown->chip);
        QCOMPARE(shown->chip->text, QStringLiteral("Knowledge Base: 12 items \u00b7 Good"));
        QCOMPARE(shown->chip->color, QColor::fromRgba(0xFFD2A23C));
        QCOMPARE(shown->bullets.size(), 5);
        // One turn of the event loop lets any late save go out before the checks below.
        QTest::qWait(0);
        QVERIFY(saves().isEmpty());
        QVERIFY(!state.autoSwitchOn());
    }

    void assistantOffReachesTheInboxAtOnce() {
        _service->on("GET", kProfile, FakeAnswer::json(profileResult(nullptr, true)));
        AiSettingsState state(_store);
        state.open();
        QTRY_VERIFY(!state.loading());
        QVERIFY(_store->ai().enabled);
        _service->on("PUT", kProfile,
                     FakeAnswer::json(obj(R"({"ai":{"enabled":false,"autoReplyEnabled":true,
                                                   "autoReplyAvailable":true}})")));
        state.setAssistantEnabled(false);
        QTRY_VERIFY(!state.saving());
        // Turning the assistant off sends only the aiEnabled key.
        QCOMPARE(saves().first().json().toObject(), obj(R"({"aiEnabled":false})"));
        QVERIFY(!_store->ai().enabled);
        // The auto-reply row follows the assistant at once: it is inactive, off, and its text asks
        // for the assistant first.
        QVERIFY(!state.autoRowActive());
        QVERIFY(!state.autoSwitchOn());
        QCOMPARE(state.autoText(), QStringLiteral("Turn on AI Assistant first."));
    }

    // A 200 reply without the ai block still counts as a failure; a refusal shows the service's
    // message when it has one, and the generic notice otherwise.
    void saveWithoutSwitchesIsAFailure_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("notice");
        QTest::newRow("ok without ai")
            << 200 << QByteArray(R"({"success":true})") << "Could not save the setting";
        QTest::newRow("refused with a message")
            << 409 << QByteArray(R"({"message":"Paused"})") << "Paused";
        QTest::newRow("refused without one")
            << 500 << QByteArray("<html>") << "Could not save the setting";
    }
    void saveWithoutSwitchesIsAFailure() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        _service->on("GET", kProfile, FakeAnswer::json(profileResult(nullptr, true)));
        AiSettingsState state(_store);
        state.open();
        QTRY_VERIFY(!state.loading());
        _service->on("PUT", kProfile, FakeAnswer::raw(body, status));
        // Auto-reply is already off, yet a save is still sent, since every row ends with a notice
        // from its reply.
        state._onAutoReplyToggle(false);
        QTRY_VERIFY(!_ui->host.notices.isEmpty());
        QTEST(_ui->host.lastNoticeText(), "notice");
        // After a failed save the state keeps the loaded switches unchanged.
        QVERIFY(state.ai().enabled);
        QVERIFY(!state.ai().autoReplyEnabled);
    }

    void aSwitchAnsweredAfterTheScreenClosedStillReachesTheInbox() {
        _service->on("GET", kProfile, FakeAnswer::json(profileResult(nullptr, true)));
        auto *state = new AiSettingsState(_store);
        state->open();
        QTRY_VERIFY(!state->loading());
        QVERIFY(_store->ai().enabled);
        auto slow = FakeAnswer::json(obj(R"({"ai":{"enabled":false,"autoReplyEnabled":false,
                                                   "autoReplyAvailable":true}})"));
        // The 100 ms delay leaves time to destroy the state while the PUT is still unanswered.
        slow.delayMs = 100;
        _service->on("PUT", kProfile, slow);
        state->setAssistantEnabled(false);
        // 2 = the profile GET plus the PUT, so the save is already in flight when the state is
        // deleted.
        QVERIFY(_service->waitForRequests(2));
        delete state; // the user left while the switch was being saved
        QTRY_VERIFY(!_store->ai().enabled);
        // Request 1 is the PUT, which must not have been abandoned when the state was destroyed.
        QVERIFY(!_service->wasAbandoned(1));
    }

    void aSecondActivationWhileAskingSavesOnce() {
        _service->on("GET", kProfile,
                     FakeAnswer::json(profileResult(R"({"activeCount":5})", true)));
        AiSettingsState state(_store);
        state.open();
        QTRY_VERIFY(!state.loading());
        // The holding host keeps the confirm question open until answer() is called, so the state
        // stays busy meanwhile.
        HoldingUiHost holding(_ui->host);
        state._onAutoReplyToggle(true);
        QVERIFY(state.busy());
        // While the question is open, the second toggle and the assistant switch are both ignored,
        // and only one question is asked.
        state._onAutoReplyToggle(true);
        state.setAssistantEnabled(false);
        QCOMPARE(holding.asked, 1);
        QJsonObject saved = profileResult(nullptr, true);
        saved.insert("ai", obj(R"({"enabled":true,"autoReplyEnabled":true,
                                   "autoReplyAvailable":true})"));
        // The PUT reply is set only after the ignored calls, so any save they had sent would show
        // up as an extra request.
        _service->on("PUT", kProfile, FakeAnswer::json(saved));
        holding.answer(true);
        QTRY_VERIFY(state.autoSwitchOn());
        QCOMPARE(saves().size(), 1);
        QCOMPARE(saves().first().json().toObject(), obj(R"({"autoReplyEnabled":true})"));
    }

    void aFailedLoadNeverWritesUntilARetryLoads() {
        // The switches: none is offered, so none is saved.
        _service->enqueue("GET", kProfile, FakeAnswer::html(503));
        AiSettingsState switches(_store);
        switches.open();
        // Both loads get an HTML 503, so neither screen has the service's values.
        QTRY_VERIFY(switches.loadFailed());
        // Both changes are ignored, since the switches were never loaded.
        switches.setAssistantEnabled(false);
        switches._onAutoReplyToggle(false);

        // The profile: the defaults on screen are not the service's copy.
        _service->enqueue("GET", kProfile, FakeAnswer::html(503));
        BusinessProfileState profile;
        profile.open();
        QTRY_VERIFY(profile.loadFailed());
        // The form shows defaults, not the service's copy, so saving is refused.
        QVERIFY(!profile.canSave());
        profile._save();

        // The queued failures have been used up; from here on every GET receives this profile.
        _service->on("GET", kProfile, FakeAnswer::json(obj(R"({"profile":{"businessName":"Glow"},
                         "ai":{"enabled":true,"autoReplyAvailable":true}})")));
        _service->on("PUT", kProfile, FakeAnswer::json(obj(R"({"success":true})")));
        profile.retry();
        // The retry's read comes after anything the attempts above might have sent.
        QVERIFY(_service->waitForRequests(3));
        QVERIFY(saves().isEmpty());
        QTRY_VERIFY(profile.canSave());
        profile._save();
        QTRY_COMPARE(saves().size(), 1);
        // The name loaded by the retry is what the save sends back.
        QCOMPARE(saves().first().json().toObject().value("businessName").toString(),
                 QStringLiteral("Glow"));
        // The switches load again from the same reply; only then does turning the assistant off
        // send the second save.
        switches.retry();
        QTRY_VERIFY(switches.canChange());
        switches.setAssistantEnabled(false);
        QTRY_COMPARE(saves().size(), 2);
    }

    void aProfileNotYetCreatedCanBeSaved() {
        // A null profile counts as a loaded but empty form, so it can be saved.
        _service->on("GET", kProfile, FakeAnswer::json(obj(R"({"profile":null})")));
        BusinessProfileState profile;
        profile.open();
        QTRY_VERIFY(!profile.loading());
        QVERIFY(!profile.loadFailed());
        QVERIFY(profile.canSave());
    }

    void unavailableAutoReplyIsPausedAndInert() {
        _service->on("GET", kProfile,
                     FakeAnswer::json(obj(R"({"ai":{"enabled":true,"autoReplyEnabled":true,
                                                   "autoReplyAvailable":false}})")));
        AiSettingsState state(_store);
        state.open();
        QTRY_VERIFY(!state.loading());
        QVERIFY(state.showsPaused());
        // The switch shows off even though the reply has auto-reply enabled, because it is not
        // available.
        QVERIFY(!state.autoSwitchOn());
        QCOMPARE(state.autoText(),
                 QStringLiteral("Temporarily unavailable \u2014 managed by Norvik."));
        // Toggling a paused switch sends nothing.
        state._onAutoReplyToggle(false);
        QTest::qWait(0);
        QVERIFY(saves().isEmpty());
    }

    void testBenchResults() {
        TestYourAiState bench;
        bench.open();
        // A question of spaces only is never sent.
        bench.setQuestion(QStringLiteral("   "));
        bench._run();
        QCOMPARE(_service->requests().size(), 0);

        _service->enqueue("POST", kAiTest,
                          FakeAnswer::json(obj(R"({"noKnowledge":false,"reply":"From 120 AED",
                              "retrieval":{"items":[{"id":"k1","title":"Colour","score":0.8}],
                                           "topScore":0.8,"strongMatch":true},
                              "gate":{"verdict":"strong","reasons":[]},"latencyMs":1234})")));
        // The surrounding spaces are trimmed before sending, and the field is cleared after a
        // successful test.
        bench.setQuestion(QStringLiteral(" How much is colour? "));
        bench._run();
        QVERIFY(bench.running());
        // A run started while another is in flight sends nothing; the request count stays at 1.
        bench._run(); // ignored while the first runs
        QTRY_VERIFY(!bench.running());
        QCOMPARE(_service->requests().size(), 1);
        QCOMPARE(_service->last().json().toObject().value("q").toString(),
                 QStringLiteral("How much is colour?"));
        QCOMPARE(bench.question(), QString());
        QCOMPARE(bench.results().size(), 1);
        QCOMPARE(bench.results().first().latencyMs, 1234);
        QCOMPARE(bench.results().first().suggestion->text, QStringLiteral("From 120 AED"));

        _service->enqueue("POST", kAiTest, FakeAnswer::json(obj(R"({"noKnowledge":true})")));
        bench.setQuestion(QStringLiteral("zebra"));
        bench._run();
        QTRY_COMPARE(bench.results().size(), 2);
        // Results are listed newest first. A no-knowledge reply has no latencyMs, so it shows 0.
        QCOMPARE(bench.results().first().question, QStringLiteral("zebra")); // newest first
        QVERIFY(bench.results().first().noKnowledge);
        QCOMPARE(bench.results().first().latencyMs, 0);
    }

    void whatIsTypedWhileATestRunsStays() {
        auto slow = FakeAnswer::json(obj(R"({"noKnowledge":true})"));
        slow.delayMs = 100;
        _service->on("POST", kAiTest, slow);
        TestYourAiState bench;
        bench.open();
        bench.setQuestion(QStringLiteral("Opening hours?"));
        bench._run();
        // Text typed during the run is kept; the result still records the question that was sent.
        bench.setQuestion(QStringLiteral("And parking"));
        QTRY_VERIFY(!bench.running());
        QCOMPARE(bench.results().first().question, QStringLiteral("Opening hours?"));
        QCOMPARE(bench.question(), QStringLiteral("And parking"));
    }

    void testBenchNotices_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("notice");
        // A 200 reply that was skipped is not a result: the "budget" skip has its own notice, and
        // any other skip reason is shown in brackets.
        QTest::newRow("budget") << 200 << QByteArray(R"({"skipped":"budget"})")
                                << "Daily AI limit reached. Try again tomorrow.";
        QTest::newRow("other skip")
            << 200 << QByteArray(R"({"skipped":"ai_disabled"})") << "Test skipped (ai_disabled).";
        QTest::newRow("failure with message")
            << 400 << QByteArray(R"({"message":"Too long"})") << "Too long";
        QTest::newRow("failure without")
            << 500 << QByteArray("oops") << "Test failed \u2014 try again.";
    }
    void testBenchNotices() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        TestYourAiState bench;
        bench.open();
        _service->on("POST", kAiTest, FakeAnswer::raw(body, status));
        bench.setQuestion(QStringLiteral("Hello"));
        bench._run();
        QTRY_VERIFY(!bench.running());
        QTEST(_ui->host.lastNoticeText(), "notice");
        // On every failure the question stays in the field and no result is added.
        QCOMPARE(bench.question(), QStringLiteral("Hello"));
        QVERIFY(bench.results().isEmpty());
    }

    void profileLoadsMergesHoursAndSavesTrimmed() {
        // The payload tests mapping: "bakery" is shown as "other", "fr" maps to language index 0
        // and is sent as "auto", and "formal" maps to tone index 1. Day 7 is outside 0 to 6.
        _service->on("GET", kProfile, FakeAnswer::json(obj(R"({"profile":{
            "instanceId":"inst","businessName":"  Glow  ","industry":"bakery",
            "languageDefault":"fr","toneOfVoice":"formal",
            "workingHours":[{"day":1,"isOpen":true,"open":"10:00","close":"18:00"},
                            {"day":5,"isOpen":true,"open":"8:5","close":"12:00"},
                            {"day":7,"isOpen":true},{"day":"3","isOpen":true,"open":"07:00"}],
            "socialLinks":["","x.example/glow"]}})")));
        BusinessProfileState state;
        state.setTimePicker([](QTime initial) -> QCoro::Task<std::optional<QTime>> {
            // The picker opens at 08:05 for "8:5" and answers 07:30.
            co_return initial == QTime(8, 5) ? std::optional<QTime>(QTime(7, 30)) : std::nullopt;
        });
        state.open();
        QTRY_VERIFY(!state.loading());
        QCOMPARE(state.industry(), QStringLiteral("other"));
        QCOMPARE(state.languageIndex(), 0);
        QCOMPARE(state.toneIndex(), 1);
        QCOMPARE(state.hours().size(), 7);
        QVERIFY(state.hours().at(1).isOpen);
        // A string day converts to 0 as a number, so the "3" entry overwrote Sunday with its 07:00
        // opening.
        QVERIFY(state.hours().at(0).isOpen); // the day given as a text replaced Sunday
        QCOMPARE(state.hours().at(0).open, QStringLiteral("07:00"));
        // Day 2 was not given, so it stays closed with the default 09:00 opening.
        QVERIFY(!state.hours().at(2).isOpen);
        QCOMPARE(state.hours().at(2).open, QStringLiteral("09:00"));

        // The picker starts at 08:05, parsed from "8:5", and its answer 07:30 replaces the Friday
        // opening.
        state._pickTime(5, true);
        QTRY_COMPARE(state.hours().at(5).open, QStringLiteral("07:30"));

        state.setText(BusinessProfileState::kCity, QStringLiteral("  Dubai "));
        _service->on("PUT", kProfile, FakeAnswer::json(obj(R"({"success":true})")));
        state._save();
        QTRY_VERIFY(!state.saving());
        QCOMPARE(_ui->host.lastNoticeText(), QStringLiteral("Business profile saved"));
        const QJsonObject sent = _service->last().json().toObject();
        // The save sends exactly 15 keys, without the loaded instanceId, and with the names
        // trimmed.
        QCOMPARE(_service->last().jsonKeyOrder().size(), 15);
        QVERIFY(!sent.contains("instanceId"));
        QCOMPARE(sent.value("businessName").toString(), QStringLiteral("Glow"));
        QCOMPARE(sent.value("city").toString(), QStringLiteral("Dubai"));
        QCOMPARE(sent.value("industry").toString(), QStringLiteral("other"));
        QCOMPARE(sent.value("languageDefault").toString(), QStringLiteral("auto"));
        // Empty social links are dropped before sending.
        QCOMPARE(sent.value("socialLinks").toArray(), QJsonArray{"x.example/glow"});
        const QJsonArray hours = sent.value("workingHours").toArray();
        QCOMPARE(hours.size(), 7);
        // All seven days are sent, indexed 0 to 6 in order.
        for (int day = 0; day < 7; ++day)
            QCOMPARE(hours.at(day).toObject().value("day").toInt(), day);
    }

    void profileFailuresKeepTheForm() {
        // socialLinks is a string instead of an array; the fields that can be read are still
        // loaded, and no notice is shown.
        _service->on("GET", kProfile, FakeAnswer::json(obj(R"({"profile":{"socialLinks":"x",
                                                              "businessName":"Glow"}})")));
        BusinessProfileState state;
        state.open();
        QTRY_VERIFY(!state.loading());
        // What could be read is shown, so saving does not wipe it.
        QCOMPARE(state.text(BusinessProfileState::kBusinessName), QStringLiteral("Glow"));
        QCOMPARE(_ui->host.notices.size(), 0);
        _service->on("PUT", kProfile, FakeAnswer::html(500));
        state._save();
        QTRY_VERIFY(!state.saving());
        // A failed save shows a notice but leaves the form as it was.
        QCOMPARE(_ui->host.lastNoticeText(), QStringLiteral("Could not save profile"));
        QCOMPARE(state.text(BusinessProfileState::kBusinessName), QStringLiteral("Glow"));
    }
};

QTEST_MAIN(TestAiProfileState)
#include "tst_ai_profile_state.moc"
