// The schedule list page and the wizard wired to their states: the table and what it exposes
// to assistive technology, the pager, the empty state, and the wizard's steps and fields.

#include "api/app_config.h"
#include "contrast.h"
#include "fake_date_picker.h"
#include "fake_service.h"
#include "fake_ui_host.h"
#include "pages/v2/schedule/create_scheduled_message.h"
#include "pages/v2/schedule/create_scheduled_message_state.h"
#include "pages/v2/schedule/schedule_list_state.h"
#include "pages/v2/schedule/schedule_messages_list_page.h"
#include "screenshot_tour.h"
#include "widgets/cc_buttons.h"
#include "widgets/cc_control.h"
#include "widgets/cc_empty.h"
#include "widgets/cc_icon_button.h"
#include "widgets/cc_recipient_list.h"
#include "widgets/cc_text_label.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>

namespace {

const QString kListPath = QStringLiteral("/api/schedule-messages");

// Builds one list reply. total drives the pager, while result is the number of rows actually
// passed, so page(21, two rows) claims 21 schedules but delivers only 2. page and pageSize are
// always 1 and 10.
QJsonObject page(int total, const QJsonArray &rows) {
    return {{"total", total},  {"page", 1},   {"pageSize", 10}, {"result", int(rows.size())},
            {"message", "ok"}, {"data", rows}};
}

// Two schedules chosen to reach the formatting edges. The first has a 41-character message, one
// past the 40 the table keeps, a weekly rule on day numbers "1" and "5", and a creation time. The
// second has a monthly rule, seven recipients and no createdAt, so its card falls back to N/A.
QJsonArray demoRows() {
    return {QJsonObject{{"_id", "s1"},
                        {"message", QString(41, QLatin1Char('m'))},
                        {"messageTo", QJsonArray{"971500000001"}},
                        {"recurrence", QJsonObject{{"type", "weekly"},
                                                   {"time", "09:30"},
                                                   {"days", QJsonArray{"1", "5"}}}},
                        {"createdAt", "2025-03-01T08:00:00Z"}},
            QJsonObject{{"_id", "s2"},
                        {"message", "تذكير: عروض اليوم"},
                        {"messageTo", QJsonArray{"1", "2", "3", "4", "5", "6", "7"}},
                        {"recurrence", QJsonObject{{"type", "monthly"}, {"time", "18:00"}}}}};
}

} // namespace

// Each test builds its own page or wizard on the stack against a fresh fake service, then checks
// the sheets, dialogs and navigation that the fake UI host records instead of real windows.
class TestSchedulePages : public QObject {
    Q_OBJECT
    FakeService *_service = nullptr;
    // Recreated for every test in init and deleted in cleanup, so the recorded sheets, dialogs and
    // navigation log start empty each time.
    ScopedFakeUi *_ui = nullptr;

private Q_SLOTS:
    // Runs once before all tests: fixes the look used by the screenshots and sets the session's
    // instance and token. The groups path "/api/demo-instance/groups" that the wizard tests answer
    // carries that same instance.
    void initTestCase() {
        tour::useProductLook();
        testsession::set("demo-instance", "demo-token");
    }
    // The app config must point at the new service's URL before any page is built, or the page
    // would send its requests elsewhere.
    void init() {
        _service = new FakeService(this);
        AppConfig::setServiceUrl(_service->url());
        _ui = new ScopedFakeUi;
    }
    // Deleting both after every test scopes the request counts, such as the single request checked
    // in the keyboard test, to one test.
    void cleanup() {
        delete _ui;
        delete _service;
    }

    void tableShowsRowsAndPager() {
        // 21 schedules at ten per page is 21/10 rounded up, three pages, so the pager reads "Page
        // 1 of 3" with Previous disabled and Next enabled.
        _service->on("GET", kListPath, FakeAnswer::json(page(21, demoRows())));
        ScheduleMessagesListScreenPage p(false);
        p.resize(1000, 700);
        p.show();
        // Right after show, the reply has not been delivered yet, so the body is the progress
        // view. QTRY then spins the event loop until the table's container replaces it.
        QCOMPARE(p.currentBody(), p.progress());
        QTRY_COMPARE(p.currentBody(), p.table()->parentWidget());
        tour::shoot(&p, QStringLiteral("schedule_list_table"));
        QCOMPARE(p.pagerLabel()->text(), QStringLiteral("Page 1 of 3"));
        QVERIFY(!p.previousButton()->isEnabled());
        QVERIFY(p.nextButton()->isEnabled());

        QAbstractItemModel *m = p.table()->model();
        QCOMPARE(m->rowCount(), 2);
        QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("MESSAGE"));
        // The 41-character message is cut to its first 40 characters, with "..." appended.
        QCOMPARE(m->index(0, 0).data().toString(), QString(40, QLatin1Char('m')) + "...");
        // The weekly day numbers "1" and "5" are shown as day names, and a bullet separates them
        // from the time.
        QCOMPARE(m->index(0, 1).data().toString(),
                 QStringLiteral("WEEKLY, Monday, Friday \u2022 09:30"));
        // Seven entries in messageTo are summed up as a count rather than listed.
        QCOMPARE(m->index(1, 2).data().toString(), QStringLiteral("Clients, 7 contacts"));

        // Screen readers see the table with its cells as they read.
        QAccessibleInterface *table = QAccessible::queryAccessibleInterface(p.table());
        // queryAccessibleInterface returns null when the widget has no interface, so this check
        // guards the calls below.
        QVERIFY(table);
        QCOMPARE(table->role(), QAccessible::Table);
        // The table interface lets a screen reader address cells by row and column. cellAt(1, 1)
        // is the second schedule's recurrence, and a monthly rule without days reads as "1st".
        QAccessibleTableInterface *cells = table->tableInterface();
        QVERIFY(cells);
        QCOMPARE(cells->rowCount(), 2);
        QCOMPARE(cells->cellAt(1, 1)->text(QAccessible::Name),
                 QStringLiteral("MONTHLY, 1st \u2022 18:00"));

        // Enter on a row opens its menu.
        p.table()->setFocus();
        // Return opens the menu of the current row, so the index is set first: row 1, the second
        // schedule.
        p.table()->setCurrentIndex(m->index(1, 0));
        QTest::keyClick(p.table(), Qt::Key_Return);
        // The sheet is only recorded by the fake host, and its first option must be Delete.
        QTRY_COMPARE(_ui->host.sheets.size(), 1);
        QCOMPARE(_ui->host.sheets.first().options.first().label, QStringLiteral("Delete"));
    }

    // The row's menu without a mouse: its own button in the Tab order, the Menu key and
    // Shift+F10 on the row, and Delete, which asks before anything is deleted; arrows move
    // between rows and Tab leaves the table.
    void tableRowsKeyboard() {
        _service->on("GET", kListPath, FakeAnswer::json(page(21, demoRows())));
        ScheduleMessagesListScreenPage p(false);
        p.resize(1000, 700);
        p.show();
        QTRY_COMPARE(p.currentBody(), p.table()->parentWidget());
        QTableView *table = p.table();
        // With Tab key navigation off, Tab leaves the table instead of moving from cell to cell.
        // The focus sequence below depends on that.
        QVERIFY(!table->tabKeyNavigation());
        // There is one menu button per row, two for the two rows.
        const QList<CCIconButton *> menus = p.rowMenuButtons();
        QCOMPARE(menus.size(), 2);
        QCOMPARE(QAccessible::queryAccessibleInterface(menus.at(1))->text(QAccessible::Name),
                 QStringLiteral("Menu"));

        table->setFocus(Qt::TabFocusReason);
        table->setCurrentIndex(table->model()->index(0, 0));
        // Down moves the current row from 0 to 1 without leaving the table.
        QTest::keyClick(table, Qt::Key_Down);
        QCOMPARE(table->currentIndex().row(), 1);
        // Tab from the table goes to the first row's menu button, then to the second's, then on to
        // the pager.
        QTest::keyClick(table, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), menus.at(0));
        QTest::keyClick(menus.at(0), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), menus.at(1));
        QTest::keyClick(menus.at(1), Qt::Key_Tab);
        // On page 1 Previous is disabled and takes no focus, so focus lands on Next. The ternary
        // keeps the check right in either case.
        QCOMPARE(QApplication::focusWidget(), p.previousButton()->isEnabled()
                                                  ? static_cast<QWidget *>(p.previousButton())
                                                  : p.nextButton());
        table->setFocus(Qt::TabFocusReason);
        // Ctrl+Tab is expected to leave the table as well.
        QTest::keyClick(table, Qt::Key_Tab, Qt::ControlModifier);
        QVERIFY(QApplication::focusWidget() != table);

        // Each way of opening the menu adds one recorded sheet: the button makes 1, the Menu key 2
        // and Shift+F10 3.
        QTest::keyClick(menus.at(1), Qt::Key_Return);
        QTRY_COMPARE(_ui->host.sheets.size(), 1);
        table->setFocus();
        QTest::keyClick(table, Qt::Key_Menu);
        QTRY_COMPARE(_ui->host.sheets.size(), 2);
        QTest::keyClick(table, Qt::Key_F10, Qt::ShiftModifier);
        QTRY_COMPARE(_ui->host.sheets.size(), 3);
        // Delete goes straight to the question, which starts on its safe answer.
        QTest::keyClick(table, Qt::Key_Delete);
        // Delete records one dialog flagged destructive and no fourth sheet.
        QTRY_COMPARE(_ui->host.dialogs.size(), 1);
        QVERIFY(_ui->host.dialogs.first().destructive);
        QCOMPARE(_ui->host.sheets.size(), 3);
        // Only the first list GET reached the service, so asking the question sent no delete.
        QCOMPARE(_service->requests().size(), 1);
    }

    void cardsOnMobileAndRefresh() {
        _service->on("GET", kListPath, FakeAnswer::json(page(21, demoRows())));
        // true selects the mobile layout, which builds cards and no table, so table() returns
        // null.
        ScheduleMessagesListScreenPage p(true);
        p.resize(420, 800);
        p.show();
        QTRY_COMPARE(p.cards().size(), 2);
        QVERIFY(!p.table());
        tour::shoot(&p, QStringLiteral("schedule_list_cards"));

        // A card says everything it shows, the message whole rather than cut at 40.
        const QString first = p.cards().at(0)->accessibleName();
        // Unlike the table's 40-plus-"..." form, the accessible name starts with all 41 characters
        // of the message.
        QVERIFY2(first.startsWith(QString(41, QLatin1Char('m')) + QStringLiteral(", WEEKLY, ")),
                 qPrintable(first));
        QVERIFY(first.contains(QStringLiteral("Monday, Friday \u2022 09:30")));
        // A single number gives the singular "1 recipient".
        QVERIFY(first.contains(QStringLiteral("971500000001 \u00b7 1 recipient")));
        QVERIFY(first.endsWith(QStringLiteral("Created: Mar 1, 2025 \u2022 8:00 AM")));
        // The second schedule has no createdAt, so its name ends in "Created: N/A".
        QVERIFY(p.cards().at(1)->accessibleName().contains(
            QStringLiteral("Clients \u00b7 7 contacts, Created: N/A")));
        QCOMPARE(QAccessible::queryAccessibleInterface(p.cards().at(0))->role(),
                 QAccessible::ListItem);

        // Its menu button opens the delete sheet for that row, and so does the card itself:
        // its default action, Enter, and a click.
        p.cards().at(1)->menuButton()->click();
        QTRY_COMPARE(_ui->host.sheets.size(), 1);
        QCOMPARE(_ui->host.sheets.first().options.first().label, QStringLiteral("Delete"));
        QAccessibleInterface *card = QAccessible::queryAccessibleInterface(p.cards().at(0));
        // The card's first accessible action must be press, and invoking it acts as a click does.
        QCOMPARE(card->actionInterface()->actionNames().first(),
                 QAccessibleActionInterface::pressAction());
        card->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(_ui->host.sheets.size(), 2);
        p.cards().at(0)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(p.cards().at(0), Qt::Key_Return);
        QTRY_COMPARE(_ui->host.sheets.size(), 3);
        QTest::mouseClick(p.cards().at(0), Qt::LeftButton, {}, QPoint(30, 30));
        QTRY_COMPARE(_ui->host.sheets.size(), 4);

        // F5 or the Refresh button loads the same page again, and the cards are rebuilt.
        const auto before = _service->requests().size();
        p.refreshButton()->click();
        QTRY_COMPARE(_service->requests().size(), before + 1);
        // The refresh asks for the current page again, page 1, sent as the "page" query value.
        QCOMPARE(_service->requests().last().queryValue(QStringLiteral("page")),
                 QStringLiteral("1"));
        // The same answer is served again, so the rebuilt list again has two cards. QTRY waits for
        // the rebuild.
        QTRY_COMPARE(p.cards().size(), 2);
    }

    void emptyStateAndFab() {
        // A total of 0 with no rows makes the empty state the body instead of the table.
        _service->on("GET", kListPath, FakeAnswer::json(page(0, {})));
        ScheduleMessagesListScreenPage p(false);
        p.resize(800, 600);
        p.show();
        // QCOMPARE needs both sides of one type, so the empty state's pointer is cast to QWidget*.
        QTRY_COMPARE(p.currentBody(), static_cast<QWidget *>(p.emptyState()));
        tour::shoot(&p, QStringLiteral("schedule_list_empty"));
        QCOMPARE(p.emptyState()->data().title, QStringLiteral("No scheduled messages"));
        QCOMPARE(p.fab()->accessibleName(), QStringLiteral("Schedule message"));
        // The empty state's button navigates to the wizard's route, which the fake navigator
        // records as its top entry.
        p.emptyState()->button()->click();
        QCOMPARE(_ui->nav.top(), QStringLiteral("ScheduleMessages"));
    }

    void wizardSteps() {
        // The wizard loads contacts and groups when it is created, and busy stays set until both
        // have answered.
        _service->on(
            "GET", QStringLiteral("/api/all-contacts"),
            FakeAnswer::json(QJsonObject{
                {"data", QJsonArray{QJsonObject{{"name", "Alice"}, {"username", "971500000001"}}}},
                {"total", 1}}));
        _service->on("GET", QStringLiteral("/api/demo-instance/groups"),
                     FakeAnswer::json(QJsonObject{{"groupDetails", QJsonArray{}}}));
        CreateScheduledMessage w;
        w.resize(900, 800);
        w.show();
        CreateScheduledMessageState *s = w.state();
        // Waiting for busy to clear ensures the contact list is filled before it is counted.
        QTRY_VERIFY(!s->busy());
        tour::shoot(&w, QStringLiteral("schedule_wizard_recipients"));
        CC_VERIFY_READABLE(&w);
        QCOMPARE(w.contactsList()->model()->rowCount(), 1);
        // The row's accessible text joins the contact's name and username with a comma.
        QCOMPARE(w.contactsList()->model()->index(0, 0).data(Qt::AccessibleTextRole).toString(),
                 QStringLiteral("Alice, 971500000001"));
        // The primary button advances one step. Page index 1 is the message step.
        w.primaryButton()->click();
        QCOMPARE(w.pages()->currentIndex(), 1);
        QCOMPARE(w.numbersField()->accessibleName(), QStringLiteral("ENTER PHONE NUMBERS"));
        QVERIFY(!w.numbersField()->isReadOnly());
        // Typing goes through the state, so messageText matches the field at once.
        QTest::keyClicks(w.messageField(), "Hello");
        QCOMPARE(s->messageText(), QStringLiteral("Hello"));
        tour::shoot(&w, QStringLiteral("schedule_wizard_message"));
        CC_VERIFY_READABLE(&w);
        w.primaryButton()->click();
        // On the last step the primary button carries the submit label.
        QCOMPARE(w.pages()->currentIndex(), 2);
        QCOMPARE(w.primaryButton()->label(), QStringLiteral("Schedule message"));
        // Weekly is the starting type: its chip is on and the day chips show.
        QVERIFY(w.recurrenceChips().at(1)->isChecked());
        QVERIFY(w.dayChips().first()->isVisible());
        QCOMPARE(w.dayChips().first()->text(), QStringLiteral("Mon"));
        QCOMPARE(w.dayChips().first()->accessibleName(), QStringLiteral("Monday"));
        // Day chip 3 maps to state day 3. Chip 0 is Monday.
        w.dayChips().at(3)->click();
        QVERIFY(s->daySelected(3));
        // Recurrence chip 0 is daily and chip 1 is weekly. Choosing daily hides the day chips.
        w.recurrenceChips().at(0)->click();
        QCOMPARE(s->recurrenceType(), QStringLiteral("daily"));
        QVERIFY(!w.dayChips().first()->isVisible());
        QCOMPARE(w.zoneBox()->currentText(), QStringLiteral("America/New_York"));
        tour::shoot(&w, QStringLiteral("schedule_wizard_schedule"));
        CC_VERIFY_READABLE(&w);
        // Escape on step 2 goes back to step 1 instead of closing the wizard.
        QTest::keyClick(w.primaryButton(), Qt::Key_Escape);
        QCOMPARE(s->step(), 1);
    }

    // Escape, Alt+Left and the mouse's back button are the wizard's back step, like its close
    // mark: one page back with what was typed kept, and the wizard closes only from step 1.
    void wizardBackKeepsWhatWasTyped_data() {
        // Each row runs the whole test with one back gesture.
        QTest::addColumn<QString>("how");
        QTest::newRow("Alt+Left") << "alt-left";
        QTest::newRow("mouse back button") << "mouse-back";
        QTest::newRow("Escape") << "escape";
    }
    void wizardBackKeepsWhatWasTyped() {
        QFETCH(QString, how);
        _service->on("GET", QStringLiteral("/api/all-contacts"),
                     FakeAnswer::json(QJsonObject{{"data", QJsonArray{}}, {"total", 0}}));
        _service->on("GET", QStringLiteral("/api/demo-instance/groups"),
                     FakeAnswer::json(QJsonObject{{"groupDetails", QJsonArray{}}}));
        // Two entries on the fake navigation stack give pop something to return to. log records
        // each navigation call.
        _ui->nav.stack << FakeNavigator::Entry{QStringLiteral("/"), {}}
                       << FakeNavigator::Entry{QStringLiteral("ScheduleMessages"), {}};
        CreateScheduledMessage w;
        w.resize(900, 800);
        w.show();
        CreateScheduledMessageState *s = w.state();
        QTRY_VERIFY(!s->busy());
        // The helper sends the chosen gesture into a given widget, so each step is tested from a
        // widget that belongs to that step.
        const auto back = [&](QWidget *inside) {
            if (how == QLatin1String("mouse-back"))
                QTest::mouseClick(inside, Qt::BackButton, {}, QPoint(5, 5));
            else if (how == QLatin1String("alt-left"))
                QTest::keyClick(inside, Qt::Key_Left, Qt::AltModifier);
            else
                QTest::keyClick(inside, Qt::Key_Escape);
        };
        w.primaryButton()->click();
        QTRY_COMPARE(w.pages()->currentIndex(), 1);
        w.messageField()->setFocus();
        QTest::keyClicks(w.messageField(), QStringLiteral("Hello there"));
        w.primaryButton()->click();
        QCOMPARE(s->step(), 2);
        back(w.dayChips().first());
        QCOMPARE(s->step(), 1);
        // The message editor's viewport is the widget that receives a QPlainTextEdit's mouse
        // events, so the back button is clicked there. What was typed survives in both the state
        // and the editor.
        back(w.messageField()->viewport());
        QCOMPARE(s->step(), 0);
        QCOMPARE(s->messageText(), QStringLiteral("Hello there"));
        QCOMPARE(w.messageField()->toPlainText(), QStringLiteral("Hello there"));
        // Going back from step 2 and from step 1 stays inside the wizard and logs no navigation.
        QVERIFY(_ui->nav.log.isEmpty());
        // From the first step the back step closes the wizard, once.
        back(w.contactsList()->viewport());
        // From step 0 the gesture pops the route exactly once.
        QCOMPARE(_ui->nav.log, QStringList{QStringLiteral("pop")});
    }

    // The chips and fields of step 3 as assistive technology meets them: a chip's action is its
    // click, and the date and time fields read what was chosen.
    void wizardScheduleFieldsSpeakAndAct() {
        _service->on("GET", QStringLiteral("/api/all-contacts"),
                     FakeAnswer::json(QJsonObject{{"data", QJsonArray{}}, {"total", 0}}));
        _service->on("GET", QStringLiteral("/api/demo-instance/groups"),
                     FakeAnswer::json(QJsonObject{{"groupDetails", QJsonArray{}}}));
        // The fake picker answers the next calendar request with the queued date and records the
        // range it was asked with.
        FakeDatePicker dates;
        dates.answers.enqueue(QDate(2025, 3, 1));
        CreateScheduledMessage w;
        w.resize(900, 800);
        w.show();
        CreateScheduledMessageState *s = w.state();
        QTRY_VERIFY(!s->busy());
        w.primaryButton()->click();
        // The message is set through the state instead of being typed.
        s->setMessageText(QStringLiteral("Hi"));
        w.primaryButton()->click();
        QCOMPARE(s->step(), 2);
        QTRY_VERIFY(w.dateField()->isVisible());

        QAccessibleInterface *daily =
            QAccessible::queryAccessibleInterface(w.recurrenceChips().at(0));
        // Recurrence chips are exposed as check boxes that offer a toggle action.
        QCOMPARE(daily->role(), QAccessible::CheckBox);
        QVERIFY(daily->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::toggleAction()));
        // Toggling daily also unchecks weekly, so the chips behave as a single choice, and the
        // accessible checked state follows.
        daily->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QCOMPARE(s->recurrenceType(), QStringLiteral("daily"));
        QVERIFY(w.recurrenceChips().at(0)->isChecked());
        QVERIFY(!w.recurrenceChips().at(1)->isChecked());
        QVERIFY(daily->state().checked);
        QAccessibleInterface *monday = QAccessible::queryAccessibleInterface(w.dayChips().at(0));
        // A day chip is acted on by press. Chip 0 sets day 0.
        monday->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(s->daySelected(0));

        // Enter on the focused date field opens the shared calendar; the field then reads the
        // chosen date.
        QAccessibleInterface *date = QAccessible::queryAccessibleInterface(w.dateField());
        QCOMPARE(date->text(QAccessible::Name), QStringLiteral("Date"));
        w.dateField()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w.dateField(), Qt::Key_Return);
        // Return on the focused field opens the picker, and QTRY waits for the queued date to
        // reach the state.
        QTRY_COMPARE(s->dateText(), QStringLiteral("2025-03-01"));
        QCOMPARE(dates.picks.size(), 1);
        // The range handed to the picker is checked as well: a fixed first date and a fixed last
        // date.
        QCOMPARE(dates.picks.first().first, QDate(2000, 1, 1));
        QCOMPARE(dates.picks.first().last, QDate(2030, 1, 1));
        // After a choice, the field's name becomes "Date", a colon and the chosen value.
        QCOMPARE(date->text(QAccessible::Name), QStringLiteral("Date: 2025-03-01"));
        // The time is set through the state, and the field reads it with zero-padded hours and
        // minutes.
        s->setTime(QTime(9, 5));
        QCOMPARE(QAccessible::queryAccessibleInterface(w.timeField())->text(QAccessible::Name),
                 QStringLiteral("Time: 09:05"));
    }
};

// QTEST_MAIN creates the application and runs each private slot as a test, with init before it and
// cleanup after it.
QTEST_MAIN(TestSchedulePages)
#include "tst_schedule_pages.moc"
