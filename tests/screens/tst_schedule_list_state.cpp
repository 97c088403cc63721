// The schedule list's logic against a scripted service: its own list and delete requests, the
// page count and pager, the failures and their notices, the delete sheet and dialog, and the
// reload after the wizard.

#include "api/app_config.h"
#include "fake_service.h"
#include "fake_ui_host.h"
#include "pages/v2/schedule/schedule_list_state.h"
#include "routes/schedule_route.h"

#include <QtTest>

// Drives ScheduleListState, the schedule list's logic, against a FakeService that scripts the list
// GET and the per-id DELETE. ScopedFakeUi answers the action sheet and the confirm dialog from
// queued answers and records notices and navigation. Each test scripts its routes, builds a State,
// calls open() and waits for loading() to clear. The tests rely on enqueued answers being used
// once each, in order, ahead of the standing on() answer. Together they check the pager derived
// from total at ten rows a page, failures that keep the last good rows, and the delete flow of
// sheet, dialog, DELETE and reload.
Q_DECLARE_METATYPE(FakeAnswer)

namespace {

using State = ScheduleListState;

// The delete route is this path plus one encoded id segment.
const QString kListPath = QStringLiteral("/api/schedule-messages");

// One well-formed row: an id, a message, a recipients list and a recurrence object.
QJsonObject row(const QString &id, const QString &message) {
    return {
        {"_id", id},
        {"message", message},
        {"messageTo", QJsonArray{"971500000001"}},
        {"recurrence", QJsonObject{{"type", "daily"}, {"time", "08:00"}, {"date", "2025-03-01"}}},
        {"createdAt", "2025-03-01T08:00:00Z"}};
}

// total drives the page count, result mirrors the rows given, and pageSize stays 10.
QJsonObject page(int total, const QJsonArray &rows) {
    return {{"total", total},  {"page", 1},   {"pageSize", 10}, {"result", int(rows.size())},
            {"message", "ok"}, {"data", rows}};
}

} // namespace

class TestScheduleListState : public QObject {
    Q_OBJECT
    FakeService *_service = nullptr;
    ScopedFakeUi *_ui = nullptr;

    // Replies are asynchronous, so QTRY_VERIFY spins the event loop until loading() clears or
    // times out.
    static void waitIdle(const State &s) { QTRY_VERIFY(!s.loading()); }

private Q_SLOTS:
    void initTestCase() { testsession::set("demo-instance", "demo-token"); }
    void init() {
        // The service URL is set before any State is built, since the State sends its requests
        // there.
        _service = new FakeService(this);
        AppConfig::setServiceUrl(_service->url());
        _ui = new ScopedFakeUi;
    }
    void cleanup() {
        // Deleted explicitly so each test starts with no routes and an empty request log.
        delete _ui;
        delete _service;
    }

    void loadsPageWithTokenId() {
        _service->on("GET", kListPath,
                     FakeAnswer::json(page(21, {row("s1", "Hello"), row("s2", "Bye")})));
        State s;
        s.open();
        QVERIFY(s.loading());
        waitIdle(s);
        const FakeRequest r = _service->last();
        // Keys are compared in order: page first, then instanceId and tokenId from the session. A
        // GET carries no body.
        QCOMPARE(r.queryKeys(), QStringList({"page", "instanceId", "tokenId"}));
        QCOMPARE(r.queryValue("page"), QStringLiteral("1"));
        QCOMPARE(r.queryValue("tokenId"), QStringLiteral("demo-token"));
        QVERIFY(r.body.isEmpty());
        QCOMPARE(s.rows().size(), 2);
        // 21 rows at 10 a page give 3 pages, and the first page can only go forward.
        QCOMPARE(s.pageCount(), 3);
        QCOMPARE(s.pagerText(), QStringLiteral("Page 1 of 3"));
        QVERIFY(!s.canPrevious() && s.canNext());

        s.nextPage();
        waitIdle(s);
        s.nextPage();
        waitIdle(s);
        QCOMPARE(_service->last().queryValue("page"), QStringLiteral("3"));
        QVERIFY(s.canPrevious() && !s.canNext());
        s.nextPage(); // disabled on the last page: nothing is sent
        // Page 2, page 3, and nothing for the refused step make three GETs in all.
        QCOMPARE(_service->requests().size(), 3);
    }

    void emptyTotalGivesNoPages() {
        _service->on("GET", kListPath, FakeAnswer::json(page(0, {})));
        State s;
        s.open();
        waitIdle(s);
        // A total of 0 gives 0 pages, no notice and neither pager direction.
        QCOMPARE(s.pageCount(), 0);
        QVERIFY(s.rows().isEmpty());
        QVERIFY(!s.canNext() && !s.canPrevious());
        QVERIFY(_ui->host.notices.isEmpty());
    }

    void hugeTotalGivesBoundedPager() {
        // Raw text lets total be the largest 64-bit integer. The pager must report 100000000 pages
        // rather than the ceiling of that value over 10.
        _service->on("GET", kListPath,
                     FakeAnswer::raw(R"({"total": 9223372036854775807, "page": 1, "pageSize": 10,
                                         "result": 1, "message": "ok", "data": []})"));
        State s;
        s.open();
        waitIdle(s);
        QCOMPARE(s.pageCount(), 100000000);
        QCOMPARE(s.pagerText(), QStringLiteral("Page 1 of 100000000"));
        QVERIFY(s.canNext());
    }

    // Each row ends with an Error-tone notice. Malformed fields are named in the text, and a
    // non-JSON body gets its own wording.
    void failedLoadKeepsRows_data() {
        QTest::addColumn<FakeAnswer>("answer");
        QTest::addColumn<QString>("notice");
        QTest::newRow("refused") << FakeAnswer::json(QJsonObject{{"message", "no"}}, 500)
                                 << "Failed to load schedule data";
        QTest::newRow("unreachable")
            << FakeAnswer::dropped() << "Error: Network error. Please try again.";
        QTest::newRow("total as text")
            << FakeAnswer::raw(R"({"total": "12", "page": 1, "pageSize": 10, "result": 0,
                                  "message": "ok", "data": []})")
            << "Error: \"total\" is not an integer";
        QTest::newRow("row without recipients")
            << FakeAnswer::json(page(1, {QJsonObject{{"_id", "x"}}}))
            << "Error: \"messageTo\" is not a list";
        QTest::newRow("not JSON") << FakeAnswer::html(200)
                                  << "Error: the schedule list is not a JSON object";
    }
    void failedLoadKeepsRows() {
        QFETCH(FakeAnswer, answer);
        QFETCH(QString, notice);
        // The first load succeeds with total 12; the next-page GET gets the failing answer.
        _service->enqueue("GET", kListPath, FakeAnswer::json(page(12, {row("s1", "Kept")})));
        _service->on("GET", kListPath, answer);
        State s;
        s.open();
        waitIdle(s);
        s.nextPage();
        waitIdle(s);
        QCOMPARE(_ui->host.lastNoticeText(), notice);
        QCOMPARE(_ui->host.notices.last().notice.tone, ui::Tone::Error);
        // The rows and page count of the last good load are kept: 12 rows at 10 a page give 2
        // pages.
        QCOMPARE(s.rows().size(), 1);
        QCOMPARE(*s.rows().first().message, QStringLiteral("Kept"));
        QCOMPARE(s.pageCount(), 2);
        // The pager still names the page of the rows shown.
        QCOMPARE(s.page(), 1);
        QCOMPARE(s.pagerText(), QStringLiteral("Page 1 of 2"));
        // The failed request did ask for page 2, even though the State stays on page 1.
        QCOMPARE(_service->last().queryValue("page"), QStringLiteral("2"));
    }

    void deletingTheOnlyRowOfTheLastPageShowsThePageBefore() {
        QJsonArray ten;
        for (int i = 0; i < 10; ++i)
            ten.append(row(QStringLiteral("a%1").arg(i), QStringLiteral("Row %1").arg(i)));
        // The queue plays out as page 1 with total 11, then page 2 with its single row, then the
        // reload of page 2 finding total 10 and no rows, then page 1.
        _service->enqueue("GET", kListPath, FakeAnswer::json(page(11, ten)));
        _service->enqueue("GET", kListPath, FakeAnswer::json(page(11, {row("last", "Last")})));
        _service->enqueue("GET", kListPath, FakeAnswer::json(page(10, {})));
        _service->enqueue("GET", kListPath, FakeAnswer::json(page(10, ten)));
        _service->on("DELETE", QStringLiteral("/api/schedule-messages/last"),
                     FakeAnswer::json(QJsonObject{{"success", true}}));
        State s;
        s.open();
        waitIdle(s);
        s.nextPage();
        waitIdle(s);
        QCOMPARE(s.page(), 2);
        // Queued answers pick "delete" from the sheet and confirm the dialog.
        _ui->host.sheetAnswers.enqueue(QStringLiteral("delete"));
        _ui->host.dialogAnswers.enqueue(true);
        s.openRowMenu(0);
        QVERIFY(_service->waitForRequests(5));
        waitIdle(s);
        QStringList pages;
        for (const FakeRequest &r : _service->requests())
            pages << QString::fromLatin1(r.method) + QLatin1Char(' ') + r.queryValue("page");
        // The DELETE has no page query. The empty reload of page 2 makes the State step back and
        // fetch page 1.
        QCOMPARE(pages, (QStringList{"GET 1", "GET 2", "DELETE ", "GET 2", "GET 1"}));
        QCOMPARE(s.page(), 1);
        QCOMPARE(s.pageCount(), 1);
        QCOMPARE(s.rows().size(), 10);
    }

    // A second activation while a delete asks or runs starts nothing.
    void aDeleteIsSingleFlight() {
        _service->on("GET", kListPath, FakeAnswer::json(page(1, {row("s1", "Hello")})));
        FakeAnswer deleted = FakeAnswer::json(QJsonObject{{"success", true}});
        // The delay keeps the DELETE in flight, so the later activations land while deleting()
        // holds.
        deleted.delayMs = 100;
        _service->on("DELETE", QStringLiteral("/api/schedule-messages/s1"), deleted);
        State s;
        s.open();
        waitIdle(s);
        // Two sets of answers are queued, so a second sheet or dialog would be answered if one
        // were opened; the counts below show none was.
        for (int i = 0; i < 2; ++i) {
            _ui->host.sheetAnswers.enqueue(QStringLiteral("delete"));
            _ui->host.dialogAnswers.enqueue(true);
        }
        s.openRowMenu(0);
        // deleting() is already set when openRowMenu returns.
        QVERIFY(s.deleting());
        s.openRowMenu(0);
        s.deleteRow(0);
        // Three requests: the first list, the one DELETE and the reload.
        QVERIFY(_service->waitForRequests(3));
        QTRY_VERIFY(!s.deleting());
        int deletes = 0;
        for (const FakeRequest &r : _service->requests())
            deletes += r.method == "DELETE" ? 1 : 0;
        QCOMPARE(deletes, 1);
        QCOMPARE(_ui->host.sheets.size(), 1);
        QCOMPARE(_ui->host.dialogs.size(), 1);
    }

    void deleteAsksThenDeletesAndReloads() {
        // The id holds a space and a slash, to test how it is encoded in the path.
        _service->on("GET", kListPath, FakeAnswer::json(page(1, {row("s 1/x", "Hello")})));
        _service->on("DELETE", QStringLiteral("/api/schedule-messages/s 1/x"),
                     FakeAnswer::json(QJsonObject{{"success", true}}));
        State s;
        s.open();
        waitIdle(s);

        // Dismissing the sheet, or cancelling the dialog, sends nothing.
        s.openRowMenu(0);
        _ui->host.sheetAnswers.enqueue(QStringLiteral("delete"));
        _ui->host.dialogAnswers.enqueue(false);
        s.openRowMenu(0);
        // Only the second call reaches the dialog, which is cancelled; up to here only the first
        // GET was sent.
        QTRY_COMPARE(_ui->host.dialogs.size(), 1);
        QCOMPARE(_service->requests().size(), 1);
        const ui::DialogSpec asked = _ui->host.dialogs.first();
        QCOMPARE(asked.title, QStringLiteral("Delete Schedule"));
        QCOMPARE(asked.confirmLabel, QStringLiteral("DELETE"));
        QCOMPARE(asked.cancelLabel, QStringLiteral("CANCEL"));
        QVERIFY(asked.destructive);
        // The sheet's first option is labelled "Delete", while the dialog uses capitals.
        QCOMPARE(_ui->host.sheets.first().options.first().label, QStringLiteral("Delete"));

        _ui->host.sheetAnswers.enqueue(QStringLiteral("delete"));
        _ui->host.dialogAnswers.enqueue(true);
        s.openRowMenu(0);
        QVERIFY(_service->waitForRequests(3));
        const FakeRequest del = _service->requests().at(1);
        QCOMPARE(del.method, QByteArray("DELETE"));
        // The identifier is one segment, its slash encoded.
        QCOMPARE(del.rawPath, QByteArray("/api/schedule-messages/s%201%2Fx"));
        // The DELETE carries instanceId and tokenId but no page.
        QCOMPARE(del.queryKeys(), QStringList({"instanceId", "tokenId"}));
        // A confirmed delete is followed by a reload GET.
        QCOMPARE(_service->requests().at(2).method, QByteArray("GET"));
        waitIdle(s);
        QCOMPARE(_ui->host.lastNoticeText(), QStringLiteral("Schedule deleted successfully"));
        QCOMPARE(_ui->host.notices.last().notice.tone, ui::Tone::Success);
    }

    void failedDelete() {
        _service->on("GET", kListPath, FakeAnswer::json(page(1, {row("s1", "Hello")})));
        // A 404 must give the failure notice, keep the row and skip the reload.
        _service->on("DELETE", QStringLiteral("/api/schedule-messages/s1"),
                     FakeAnswer::json(QJsonObject{{"message", "Schedule not found"}}, 404));
        State s;
        s.open();
        waitIdle(s);
        _ui->host.sheetAnswers.enqueue(QStringLiteral("delete"));
        _ui->host.dialogAnswers.enqueue(true);
        s.openRowMenu(0);
        QVERIFY(_service->waitForRequests(2));
        waitIdle(s);
        QCOMPARE(_ui->host.lastNoticeText(), QStringLiteral("Failed to delete schedule"));
        QCOMPARE(s.rows().size(), 1);
        QCOMPARE(_service->requests().size(), 2); // no reload
    }

    void rowWithoutIdIsNotDeleted() {
        // With no _id, the confirm dialog is still shown, but no DELETE may follow.
        QJsonObject noId = row("x", "Hello");
        noId.remove("_id");
        _service->on("GET", kListPath, FakeAnswer::json(page(1, {noId})));
        State s;
        s.open();
        waitIdle(s);
        _ui->host.sheetAnswers.enqueue(QStringLiteral("delete"));
        _ui->host.dialogAnswers.enqueue(true);
        s.openRowMenu(0);
        QTRY_COMPARE(_ui->host.dialogs.size(), 1);
        // qWait(0) lets queued events run before the requests are counted, so a late DELETE would
        // still be caught.
        QTest::qWait(0);
        QCOMPARE(_service->requests().size(), 1);
        QVERIFY(!s.loading());
    }

    void wizardReturnReloads() {
        _service->on("GET", kListPath, FakeAnswer::json(page(1, {row("s1", "Hello")})));
        State s;
        s.open();
        waitIdle(s);
        // Pushing the wizard sends nothing; only popping it back triggers the reload.
        s.openWizard();
        QCOMPARE(_ui->nav.top(), QString::fromLatin1(routes::kScheduleMessages));
        QCOMPARE(_service->requests().size(), 1);
        _ui->nav.pop();
        QVERIFY(_service->waitForRequests(2));
        waitIdle(s);
    }
};

// Runs with a core application only, since the State needs an event loop but no widgets.
QTEST_GUILESS_MAIN(TestScheduleListState)
#include "tst_schedule_list_state.moc"
