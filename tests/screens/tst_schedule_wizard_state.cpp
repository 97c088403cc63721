// The scheduling wizard's logic against a scripted service: the two loads, the step checks and
// their notices, the numbers field, the recurrence text, the recipients built for each mode,
// and what is stored and reported.

#include "api/app_config.h"
#include "fake_service.h"
#include "fake_ui_host.h"
#include "pages/v2/schedule/create_scheduled_message_state.h"

#include <QtTest>

namespace {

using State = CreateScheduledMessageState;

// The fake service matches requests by method and path, so these must be the exact paths the
// wizard asks for; the groups path carries the instance name that initTestCase sets.
const QString kContactsPath = QStringLiteral("/api/all-contacts");
const QString kGroupsPath = QStringLiteral("/api/demo-instance/groups");
const QString kStorePath = QStringLiteral("/api/schedule-message");

// username is a QJsonValue so an entry can leave it null, as the "Zed" entry in answer() does.
QJsonObject contact(const QString &name, const QJsonValue &username) {
    return {{"name", name}, {"username", username}};
}

} // namespace

class TestScheduleWizardState : public QObject {
    Q_OBJECT
    FakeService *_service = nullptr;
    ScopedFakeUi *_ui = nullptr;

    // Scripts both loads. Only two of the four contacts are kept: the entry whose name is only
    // spaces and the entry with a null username are dropped. The other two come back as Alice, bob
    // (index 0 and 1). Groups arrive Staff then Alumni and come back with Alumni at index 0, which
    // the toggle comments in later tests rely on.
    void answer() {
        const QJsonArray contacts{contact("bob", "971500000002"),
                                  contact("Alice", "+971 500000001"), contact("  ", "971500000009"),
                                  contact("Zed", QJsonValue())};
        _service->on("GET", kContactsPath,
                     FakeAnswer::json(QJsonObject{{"data", contacts}, {"total", 4}}));
        _service->on(
            "GET", kGroupsPath,
            FakeAnswer::json(QJsonObject{
                {"groupDetails", QJsonArray{QJsonObject{{"id", "2@g.us"}, {"name", "Staff"}},
                                            QJsonObject{{"id", "1@g.us"}, {"name", "Alumni"}}}}}));
    }
    // QTRY_VERIFY spins the event loop while it polls, so both replies can arrive; after busy()
    // clears, both contacts and groups are filled.
    static void waitLoaded(const State &s) { QTRY_VERIFY(!s.busy()); }
    // Steps forward through the checks, answering every step's needs.
    static void toSchedule(State &s, const QString &message = QStringLiteral("Hi")) {
        // In contact mode step 0 passes with nothing picked, so this moves to the message step;
        // recipients are only checked when scheduling.
        s.primary();
        s.setMessageText(message);
        s.primary();
        QCOMPARE(s.step(), 2);
        // The seconds are dropped: recurrenceText later reads "09:05". The recurrence type is left
        // at its default, weekly, with no days chosen.
        s.setDate(QDate(2025, 3, 1));
        s.setTime(QTime(9, 5, 42));
    }

private Q_SLOTS:
    void initTestCase() { testsession::set("demo-instance", "demo-token"); }
    // The service URL is set before any State is built, so every load in a test reaches this
    // test's fake service.
    void init() {
        _service = new FakeService(this);
        AppConfig::setServiceUrl(_service->url());
        _ui = new ScopedFakeUi;
    }
    // Deleted in reverse order of creation; a fresh pair per test keeps scripted answers and
    // recorded requests from leaking between tests.
    void cleanup() {
        delete _ui;
        delete _service;
    }

    void loadsAndSearches() {
        answer();
        State s;
        // contactsLoading is already true before open(), so the screen reads as loading from
        // construction.
        QVERIFY(s.contactsLoading());
        s.open();
        waitLoaded(s);
        QCOMPARE(s.contacts().size(), 2);
        QCOMPARE(s.contacts().first().name, QStringLiteral("Alice"));
        QCOMPARE(s.groups().first().name, QStringLiteral("Alumni"));
        // "AL" matches "Alice" and "Alumni", so matching ignores case. The results are indices
        // into contacts() and groups(), not copies.
        s.setSearchText(QStringLiteral("AL"));
        QCOMPARE(s.shownContacts(), QList<int>{0});
        QCOMPARE(s.shownGroups(), QList<int>{0});
        // The search is kept across the mode switch.
        s.setGroupMode(true);
        QCOMPARE(s.searchText(), QStringLiteral("AL"));
        QCOMPARE(s.recipientsHeading(), QStringLiteral("SELECT GROUPS"));
    }

    void groupsFailFallBackToSamples() {
        // Contacts fail with an HTML 500, which leaves the list empty. The notice checked below is
        // the groups one, because it is the last notice raised.
        _service->on("GET", kContactsPath, FakeAnswer::html(500));
        _service->on("GET", kGroupsPath, FakeAnswer::json(QJsonObject{{"message", "no"}}, 500));
        State s;
        s.open();
        waitLoaded(s);
        QVERIFY(s.contacts().isEmpty());
        // Four sample groups stand in after the groups load fails.
        QCOMPARE(s.groups().size(), 4);
        QCOMPARE(_ui->host.lastNoticeText(),
                 QStringLiteral("Failed to load groups. Using sample data."));
        QCOMPARE(_ui->host.notices.last().notice.durationMs, 3000);

        // The samples cannot be picked, so group mode cannot go on with them.
        s.setGroupMode(true);
        // Toggling a sample group has no effect, so the selected count stays at 0.
        s.toggleGroup(0);
        QCOMPARE(s.selectedGroupCount(), 0);
        s.primary();
        QCOMPARE(s.step(), 0);
        QCOMPARE(_ui->host.lastNoticeText(), QStringLiteral("Please select at least one group"));

        // A sample's id typed as a group id is refused before anything is stored.
        s.setGroupMode(false);
        // Contact mode lets step 0 pass with nothing picked. Switching back to group mode on step
        // 1 makes the numbers field take typed group ids. The first line is one of the samples'
        // ids.
        s.primary();
        s.setGroupMode(true);
        s.setNumbersText(QStringLiteral("120363041234567890@g.us\n2"));
        s.setMessageText(QStringLiteral("Hi"));
        s.primary();
        s.setDate(QDate(2025, 3, 1));
        s.setTime(QTime(9, 5));
        s.setRecurrenceType(QStringLiteral("daily"));
        s.primary();
        QCOMPARE(_ui->host.lastNoticeText(),
                 QStringLiteral("Sample groups are examples only and can't receive messages."));
        QVERIFY(!s.submitting());
        // Only the two load requests were made: the schedule is refused before any POST.
        QCOMPARE(_service->requests().size(), 2);
    }

    void recurrenceText() {
        answer();
        State s;
        s.open();
        waitLoaded(s);
        toSchedule(s);
        // Day indices are stored plus one: toggling 0 and 3 gives days [ 1, 4 ].
        s.toggleDay(0);
        s.toggleDay(3);
        QCOMPARE(
            s.recurrenceText(),
            QStringLiteral(
                R"({ "type": "weekly", "time": "09:05", "days": [ 1, 4 ], "date": "2025-03-01" })"));
        // Daily hides the day picker, but the chosen days stay in the text until they are toggled
        // off.
        s.setRecurrenceType(QStringLiteral("daily"));
        QVERIFY(!s.showsDays());
        QCOMPARE(
            s.recurrenceText(),
            QStringLiteral(
                R"({ "type": "daily", "time": "09:05", "days": [ 1, 4 ], "date": "2025-03-01" })"));
        s.toggleDay(0);
        s.toggleDay(3);
        // With no days the array renders as "[  ]", with two spaces.
        QCOMPARE(
            s.recurrenceText(),
            QStringLiteral(
                R"({ "type": "daily", "time": "09:05", "days": [  ], "date": "2025-03-01" })"));
        // Past dates are accepted; outside the picker's range nothing changes.
        s.setDate(QDate(2031, 1, 1));
        // 2031 is outside the picker's range, so the earlier date is kept.
        QCOMPARE(s.dateText(), QStringLiteral("2025-03-01"));
    }

    void stepChecks() {
        answer();
        State s;
        s.open();
        waitLoaded(s);
        s.setGroupMode(true);
        // Group mode refuses step 0 with no group picked. Contact mode, two lines on, lets it
        // pass.
        s.primary();
        QCOMPARE(s.step(), 0);
        QCOMPARE(_ui->host.lastNoticeText(), QStringLiteral("Please select at least one group"));
        s.setGroupMode(false);
        s.primary();
        QCOMPARE(s.step(), 1);
        // A message of only spaces counts as empty.
        s.setMessageText(QStringLiteral("   "));
        s.primary();
        QCOMPARE(_ui->host.lastNoticeText(), QStringLiteral("Please enter a message"));
        s.setMessageText(QStringLiteral("Hi"));
        s.primary();
        QCOMPARE(s.step(), 2);
        QCOMPARE(s.primaryLabel(), QStringLiteral("Schedule message"));
        // With neither date nor time set, only the date notice is raised, but both fields are
        // flagged.
        s.primary();
        QCOMPARE(_ui->host.lastNoticeText(), QStringLiteral("Please select a date"));
        QVERIFY(s.dateError() && s.timeError());
        s.setDate(QDate(2025, 3, 1));
        s.primary();
        QCOMPARE(_ui->host.lastNoticeText(), QStringLiteral("Please select a time"));
        // Weekly is still the default type, so with no days the schedule stops at the day check.
        s.setTime(QTime(9, 5));
        s.primary();
        QCOMPARE(_ui->host.lastNoticeText(), QStringLiteral("Please select at least one day"));
        // Each refusal happens before any request, so only the two loads were sent.
        QVERIFY(_service->requests().size() == 2);
        s.back();
        s.back();
        QCOMPARE(s.step(), 0);
    }

    void contactModeTypedNumbers() {
        answer();
        _service->on("POST", kStorePath, FakeAnswer::json(QJsonObject{{"success", true}}));
        State s;
        s.open();
        waitLoaded(s);
        toSchedule(s);
        // Going back to step 1 gives an editable numbers field, because nothing is picked.
        s.back();
        // Lines are reduced to digits: "971 50 111" becomes "97150111" and "+447700900123" becomes
        // "447700900123". The blank line is skipped, and the repeated line is kept once, in
        // first-seen order.
        s.setNumbersText(QStringLiteral("971 50 111\n\n  +447700900123\n971 50 111"));
        s.primary();
        s.setRecurrenceType(QStringLiteral("monthly"));
        QCOMPARE(s.recipients(), QStringList({"97150111", "447700900123"}));
        // Queued answer for the success dialog, so the awaited dialog returns and the screen can
        // pop.
        _ui->host.dialogAnswers.enqueue(true);
        s.primary();
        // Three requests: the two loads and the store.
        QVERIFY(_service->waitForRequests(3));
        QTRY_COMPARE(_ui->host.dialogs.size(), 1);
        const FakeRequest r = _service->last();
        // Everything is sent as multipart parts, one "messageTo[i]" per recipient, and nothing
        // goes in the query string.
        QVERIFY(r.rawQuery.isEmpty());
        QCOMPARE(r.partNames(), QStringList({"messageTo[0]", "messageTo[1]", "instanceId", "token",
                                             "recurrence", "timezone", "message", "messageType"}));
        // The timezone was never set, so the default is sent.
        QCOMPARE(r.part("timezone")->text(), QStringLiteral("America/New_York"));
        // "M" is sent for contact mode; group mode sends "G".
        QCOMPARE(r.part("messageType")->text(), QStringLiteral("M"));
        QCOMPARE(
            r.part("recurrence")->text(),
            QStringLiteral(
                R"({ "type": "monthly", "time": "09:05", "days": [  ], "date": "2025-03-01" })"));
        QCOMPARE(_ui->host.dialogs.first().title, QStringLiteral("Norvik"));
        QCOMPARE(_ui->host.dialogs.first().text, QStringLiteral("Message scheduled successfully!"));
        QTRY_VERIFY(!s.submitting());
        // Success closes the wizard with a single pop.
        QCOMPARE(_ui->nav.log, QStringList{"pop"});
    }

    void pickedContactsGoInPickingOrder() {
        answer();
        State s;
        s.open();
        waitLoaded(s);
        // Picking order is kept, not list order: bob was picked first, so he comes first in the
        // text and in recipients().
        s.toggleContact(1); // bob
        s.toggleContact(0); // Alice
        s.primary();
        QCOMPARE(s.numbersText(), QStringLiteral("bob (971500000002)\nAlice (+971 500000001)"));
        QVERIFY(s.numbersReadOnly());
        QCOMPARE(s.numbersHeading(), QStringLiteral("SELECTED CONTACTS"));
        // Recipients are taken from the usernames with the plus and spaces removed: "+971
        // 500000001" becomes "971500000001".
        QCOMPARE(s.recipients(), QStringList({"971500000002", "971500000001"}));
    }

    void groupModeSendsIdsAndFailureStays() {
        answer();
        _service->on("POST", kStorePath, FakeAnswer::json(QJsonObject{{"message", "no"}}, 500));
        State s;
        s.open();
        waitLoaded(s);
        s.setGroupMode(true);
        // Picked Staff then Alumni, yet the groups appear in list order, Alumni first, unlike
        // contacts.
        s.toggleGroup(1); // Staff
        s.toggleGroup(0); // Alumni
        s.primary();
        QCOMPARE(s.numbersHeading(), QStringLiteral("SELECTED GROUPS"));
        QCOMPARE(s.numbersText(), QStringLiteral("Alumni\nStaff"));
        s.setMessageText(QStringLiteral("Hi"));
        s.primary();
        s.setDate(QDate(2025, 3, 1));
        s.setTime(QTime(9, 5));
        // A specific-date recurrence needs no days, so the schedule goes through to the POST.
        s.setRecurrenceType(QStringLiteral("specific_date"));
        _ui->host.dialogAnswers.enqueue(true);
        s.primary();
        QTRY_COMPARE(_ui->host.dialogs.size(), 1);
        const FakeRequest r = _service->last();
        QCOMPARE(r.part("messageTo[0]")->text(), QStringLiteral("1@g.us"));
        QCOMPARE(r.part("messageTo[1]")->text(), QStringLiteral("2@g.us"));
        QCOMPARE(r.part("messageType")->text(), QStringLiteral("G"));
        QCOMPARE(_ui->host.dialogs.first().text, QStringLiteral("Failed to schedule message"));
        QTRY_VERIFY(!s.submitting());
        QVERIFY(_ui->nav.log.isEmpty());
        // On failure the wizard stays on the schedule step with the message kept, so the user can
        // try again; nothing is popped.
        QCOMPARE(s.step(), 2);
        QCOMPARE(s.messageText(), QStringLiteral("Hi"));
    }

    // A group ticked in group mode still makes the contact-mode numbers field read-only, yet adds
    // no phone number, so scheduling is refused.
    void groupPickedInContactModeLeavesNoRecipients() {
        answer();
        State s;
        s.open();
        waitLoaded(s);
        s.setGroupMode(true);
        s.toggleGroup(0);
        s.setGroupMode(false);
        toSchedule(s);
        QVERIFY(s.numbersReadOnly());
        QVERIFY(s.numbersText().isEmpty());
        s.setRecurrenceType(QStringLiteral("daily"));
        s.primary();
        QCOMPARE(_ui->host.lastNoticeText(),
                 QStringLiteral("Please select or enter at least one phone number"));
        QVERIFY(!s.submitting());
        // Refused before the POST: only the two loads were sent.
        QCOMPARE(_service->requests().size(), 2);
    }

    void timeZoneList() {
        // timeZones() is static: every zone except the last is sorted, UTC is appended last, and
        // Antarctica/ and Etc/ zones are left out.
        const QStringList zones = State::timeZones();
        QCOMPARE(zones.last(), QStringLiteral("UTC"));
        QStringList sorted = zones.mid(0, zones.size() - 1);
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(sorted, zones.mid(0, zones.size() - 1));
        QVERIFY(zones.contains(QStringLiteral("America/New_York")));
        QVERIFY(zones.contains(QStringLiteral("Asia/Dubai")));
        for (const QString &z : zones)
            QVERIFY2(!z.startsWith("Antarctica/") && !z.startsWith("Etc/"), qPrintable(z));
        State s;
        s.setTimezone(QStringLiteral("Asia/Dubai"));
        QCOMPARE(s.timezone(), QStringLiteral("Asia/Dubai"));
        // A cleared or unknown choice falls back to the default.
        s.setTimezone(QString());
        QCOMPARE(s.timezone(), QStringLiteral("America/New_York"));
        s.setTimezone(QStringLiteral("Asia/Dubai"));
        s.setTimezone(QStringLiteral("Mars/Olympus"));
        QCOMPARE(s.timezone(), QStringLiteral("America/New_York"));
    }
};

QTEST_GUILESS_MAIN(TestScheduleWizardState)
#include "tst_schedule_wizard_state.moc"
