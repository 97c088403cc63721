// The scheduling wizard and the schedule list against the sandbox service: what the wizard
// stores is what the list shows back, and a delete removes it.

#include "api/app_config.h"
#include "api/socket_service.h"
#include "fixtures/fake_service.h"
#include "fixtures/fake_ui_host.h"
#include "fixtures/sandbox_process.h"
#include "pages/v2/schedule/create_scheduled_message_state.h"
#include "pages/v2/schedule/schedule_list_state.h"

#include <QtTest>

// One sandbox serves the whole case, so every test shares its stored schedules; the delete check
// therefore compares row counts before and after instead of expecting an empty list.
class TestScheduleSandbox : public QObject {
    Q_OBJECT

    std::unique_ptr<SandboxProcess> sandbox;

private Q_SLOTS:
    void initTestCase() {
        // The service URL and the session below are read from the running process, so the sandbox
        // has to start before either is set.
        sandbox = std::make_unique<SandboxProcess>(QStringList{QStringLiteral("--linked")});
        QVERIFY2(sandbox->start(), qPrintable(sandbox->errorString()));
        AppConfig::setServiceUrl(sandbox->url());
        testsession::set(sandbox->instanceId(), sandbox->token());
    }
    void cleanupTestCase() {
        // The socket singleton is reset before the sandbox goes away, so it does not carry a
        // connection to a dead server into later cases.
        SocketService::instance().resetForTests();
        sandbox.reset();
    }

    void storedScheduleIsListedAndDeleted() {
        ScopedFakeUi ui;
        {
            // The wizard lives in its own scope and is destroyed before the list opens, so the
            // list has to read the schedule back from the service rather than from the wizard.
            CreateScheduledMessageState wizard;
            wizard.open();
            QTRY_VERIFY_WITH_TIMEOUT(!wizard.busy(), 10000);
            wizard.primary();
            // Two numbers on separate lines, one with a plus sign and spaces; the list must return
            // both as plain digits, in the order typed.
            wizard.setNumbersText(QStringLiteral("+971 50 765 4321\n447700900999"));
            wizard.setMessageText(QStringLiteral("Read back through the list"));
            wizard.primary();
            wizard.setDate(QDate(2026, 5, 4));
            wizard.setTime(QTime(9, 5));
            // Days 0 and 3 are read back as "Monday, Thursday", so index 0 is Monday; two chosen
            // days give the "Weekly" label.
            wizard.toggleDay(0);
            wizard.toggleDay(3);
            wizard.setTimezone(QStringLiteral("Asia/Dubai"));
            // The answer is queued before the save, so the confirmation dialog finds a yes
            // waiting.
            ui.host.dialogAnswers.enqueue(true);
            wizard.primary();
            QTRY_COMPARE_WITH_TIMEOUT(ui.host.dialogs.size(), 1, 10000);
            QCOMPARE(ui.host.dialogs.first().text,
                     QStringLiteral("Message scheduled successfully!"));
        }

        ScheduleListState list;
        list.open();
        QTRY_VERIFY_WITH_TIMEOUT(!list.loading(), 10000);
        // An empty notice means the list load reported no error.
        QVERIFY(ui.host.lastNoticeText().isEmpty());
        // The newest schedule comes first.
        const schedule::DataModel mine = list.rows().first();
        QCOMPARE(*mine.message, QStringLiteral("Read back through the list"));
        QCOMPARE(mine.messageTo, QStringList({"971507654321", "447700900999"}));
        QCOMPARE(*mine.timezone, QStringLiteral("Asia/Dubai"));
        QCOMPARE(schedule::recurrenceLabel(mine), QStringLiteral("Weekly"));
        QCOMPARE(schedule::scheduleLine(mine), QStringLiteral("Monday, Thursday \u2022 09:05"));
        QCOMPARE(schedule::recipientCount(mine), QStringLiteral("2 members"));
        QCOMPARE(list.pageCount(), 1);
        // The sandbox may hold other schedules, so only the change in count is checked after the
        // delete.
        const int before = int(list.rows().size());

        // Both answers are queued before the menu opens: the sheet picks "delete" and the dialog
        // confirms it.
        ui.host.sheetAnswers.enqueue(QStringLiteral("delete"));
        ui.host.dialogAnswers.enqueue(true);
        list.openRowMenu(0);
        QTRY_COMPARE_WITH_TIMEOUT(ui.host.lastNoticeText(),
                                  QStringLiteral("Schedule deleted successfully"), 10000);
        // The delete is followed by a reload; the row count is only compared once that reload has
        // finished.
        QTRY_VERIFY_WITH_TIMEOUT(!list.loading(), 10000);
        QCOMPARE(list.rows().size(), before - 1);
        QVERIFY(list.rows().first().scheduleId != mine.scheduleId);
    }
};

QTEST_GUILESS_MAIN(TestScheduleSandbox)
#include "tst_schedule_sandbox.moc"
