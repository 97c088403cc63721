// The message reports screen's logic against a scripted service: the requests and their filters,
// reload and paging, the date pickers, the formatting, and the export to a CSV file.

#include "api/app_config.h"
#include "fake_date_picker.h"
#include "fake_service.h"
#include "fake_ui_host.h"
#include "pages/v2/reports/message_report_state.h"
#include "platform/registry.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

// Lets FakeAnswer serve as a column type in the data-driven tests.
Q_DECLARE_METATYPE(FakeAnswer)

namespace {

// The report endpoint; reportRequests filters on it, so any other call the state makes is ignored
// in the counts.
const QString kPath = QStringLiteral("/api/message-reports");

// Builds one numbered report row; the recipient is 9715000 followed by i zero-padded to five
// digits, so row(0) gives 971500000000.
QJsonObject row(int i) {
    return {{"recipient", QStringLiteral("9715000%1").arg(i, 5, 10, QLatin1Char('0'))},
            {"message", QStringLiteral("Message %1").arg(i)},
            {"status", "SENT"},
            {"createdAt", "2025-03-04T09:05:00Z"},
            {"messageType", "TEXT"}};
}

// Wraps rows first to first+count-1 in the page envelope; page and pageSize are always 1 and 25,
// and total is a QJsonValue so a row can send it as text.
QJsonObject page(int first, int count, const QJsonValue &total) {
    QJsonArray data;
    for (int i = first; i < first + count; ++i)
        data.append(row(i));
    return {{"total", total},
            {"page", 1},
            {"pageSize", 25},
            {"result", count},
            {"message", "Reports fetched"},
            {"data", data}};
}

// Answers every page request from `total` numbered rows.
FakeService::Handler pagedRows(int total) {
    // Answers only the report path; for any other path it returns nullopt.
    return [total](const FakeRequest &r) -> std::optional<FakeAnswer> {
        if (r.path != kPath)
            return std::nullopt;
        const int p = r.queryValue("page").toInt();
        const int size = r.queryValue("pageSize").toInt();
        // Pages start at 1, so page 2 with size 25 starts at row 25.
        const int first = (p - 1) * size;
        // qBound clamps the row count: with total 40, page 2 gets the 15 remaining rows, and page
        // 3 gets 0 because 40 minus 50 is negative.
        return FakeAnswer::json(page(first, qBound(0, total - first, size), total));
    };
}

// Keeps only report requests, in the order the service received them.
QList<FakeRequest> reportRequests(const FakeService &s) {
    QList<FakeRequest> out;
    for (const FakeRequest &r : s.requests()) {
        if (r.path == kPath)
            out << r;
    }
    return out;
}

// Records each save dialog's suggested name and filters and answers with `answer`, where nullopt
// stands for a cancelled dialog; openFile always answers nothing.
class FakeFileSelector final : public platform::FileSelectorFacility {
public:
    QStringList suggested;
    QList<QList<platform::FileFilter>> filters;
    std::optional<QString> answer;

    QCoro::Task<std::optional<QString>> openFile(QList<platform::FileFilter>) override {
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<QString>> saveFile(QString name,
                                                 QList<platform::FileFilter> f) override {
        suggested << name;
        filters << f;
        // A copy: GCC 12 may move from a member named in co_return.
        std::optional<QString> chosen = answer;
        co_return chosen;
    }
};

} // namespace

class TestMessageReportState : public QObject {
    Q_OBJECT
    FakeService *_service = nullptr;
    // Created in init and deleted in cleanup, so the UI fake, like the date picker, lives across
    // one whole test.
    ScopedFakeUi *_ui = nullptr;
    FakeDatePicker *_dates = nullptr;
    std::shared_ptr<FakeFileSelector> _files;

    // QTRY_VERIFY spins the event loop until no load, further page or export is in flight, and
    // fails after its timeout.
    void waitIdle(MessageReportState &s) {
        QTRY_VERIFY(!s.loading() && !s.loadingMore() && !s.exporting());
    }

private Q_SLOTS:
    void init() {
        testsession::installStores();
        // Stores the session whose instance id and token every report request must carry.
        testsession::set(QStringLiteral("inst-1"), QStringLiteral("tok-1"));
        _service = new FakeService(this);
        AppConfig::setServiceUrl(_service->url());
        _ui = new ScopedFakeUi;
        _dates = new FakeDatePicker;
        _files = std::make_shared<FakeFileSelector>();
        // The state reaches the file dialog through the registry, so export uses this fake.
        platform::registry().fileSelector = _files;
    }

    void cleanup() {
        // Resets the registry entry before freeing the rest, so the registry never holds the
        // selector past the test.
        platform::registry().fileSelector.reset();
        delete _dates;
        delete _ui;
        delete _service;
    }

    void formatting_data() {
        QTest::addColumn<QString>("recipientIn");
        QTest::addColumn<QString>("recipient");
        QTest::addColumn<QString>("when");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("stamp");
        // A 12-digit recipient is shortened to its first five and last three digits joined by
        // three dots, while a 10-digit one is left whole; a timestamp with an offset keeps its
        // written clock time rather than being converted, and text that is not a timestamp passes
        // through unchanged.
        QTest::newRow("utc stays utc") << "971501234567"
                                       << "97150...567"
                                       << "2025-03-04T09:05:00Z"
                                       << "Mar 4, 2025"
                                       << "9:05 AM"
                                       << "Mar 4, 2025 \u00B7 9:05 AM";
        QTest::newRow("offset stays as written") << "0123456789"
                                                 << "0123456789"
                                                 << "2024-12-31T23:30:00+04:00"
                                                 << "Dec 31, 2024"
                                                 << "11:30 PM"
                                                 << "Dec 31, 2024 \u00B7 11:30 PM";
        QTest::newRow("not a time stamp") << ""
                                          << ""
                                          << "yesterday"
                                          << "yesterday"
                                          << "yesterday"
                                          << "yesterday";
    }
    void formatting() {
        QFETCH(QString, recipientIn);
        QFETCH(QString, recipient);
        QFETCH(QString, when);
        QFETCH(QString, date);
        QFETCH(QString, time);
        QFETCH(QString, stamp);
        QCOMPARE(MessageReportState::_formatRecipient(recipientIn), recipient);
        QCOMPARE(MessageReportState::_formatDate(when), date);
        QCOMPARE(MessageReportState::_formatTime(when), time);
        QCOMPARE(MessageReportState::_formatTimestamp(when), stamp);
    }

    void textsAndFileName() {
        // An "All" choice carries its label as a prefix; any other value stands alone.
        QCOMPARE(MessageReportState::choiceLabel("Status", "All"), QStringLiteral("Status · All"));
        QCOMPARE(MessageReportState::choiceLabel("Type", "MEDIA"), QStringLiteral("MEDIA"));
        // The name is MessageReport_ followed by the date and time as yyyyMMdd_HHmmss and then
        // .csv.
        QCOMPARE(MessageReportState::exportFileName(QDateTime(QDate(2025, 3, 4), QTime(9, 5, 7))),
                 QStringLiteral("MessageReport_20250304_090507.csv"));
    }

    void openLoadsPageOneWithItsQueryInOrder() {
        _service->setHandler(pagedRows(40));
        MessageReportState state;
        state.open();
        // loading() is already true when open() returns, before the answer arrives.
        QVERIFY(state.loading());
        waitIdle(state);
        QCOMPARE(state.rows().size(), 25);
        QCOMPARE(state.total(), 40);
        const FakeRequest r = reportRequests(*_service).first();
        QCOMPARE(r.method, QByteArray("GET"));
        // Query keys are compared as an ordered list, and the first load carries no filter keys.
        QCOMPARE(r.queryKeys(), (QStringList{"page", "pageSize", "instanceId", "tokenId"}));
        QCOMPARE(r.queryValue("page"), QStringLiteral("1"));
        QCOMPARE(r.queryValue("pageSize"), QStringLiteral("25"));
        QCOMPARE(r.queryValue("tokenId"), QStringLiteral("tok-1"));
        QVERIFY(r.body.isEmpty());

        // Paging: page 2 holds the last 15; after it nothing more is asked.
        state.onScrolled(0, 1000);
        QCOMPARE(reportRequests(*_service).size(), 1);
        state.onScrolled(700, 1000);
        QVERIFY(state.loadingMore());
        state.onScrolled(700, 1000); // at most one at a time
        waitIdle(state);
        QCOMPARE(state.rows().size(), 40);
        QCOMPARE(state.currentPage(), 2);
        QCOMPARE(reportRequests(*_service).size(), 2);
        QCOMPARE(reportRequests(*_service).last().queryValue("page"), QStringLiteral("2"));
        // After page 2 the 40 rows match the total, so a direct _loadMore sends nothing.
        QCoro::waitFor(state._loadMore());
        QCOMPARE(reportRequests(*_service).size(), 2);
        QVERIFY(_ui->host.notices.isEmpty());
    }

    void failedLoadsKeepTheRows_data() {
        QTest::addColumn<FakeAnswer>("answer");
        QTest::addColumn<QString>("notice");
        // An error status gives the load-failure notice; total sent as text fails to parse with a
        // message naming the key; a body that is not JSON and a dropped connection both give a
        // notice starting with "Error: ".
        QTest::newRow("status") << FakeAnswer::json(QJsonObject{{"message", "no"}}, 500)
                                << "Failed to load report data";
        QTest::newRow("total as text")
            << FakeAnswer::json(page(0, 3, QStringLiteral("40"))) << "Error: \"total\"";
        QTest::newRow("not json") << FakeAnswer::raw("<html>", 200) << "Error: ";
        QTest::newRow("network") << FakeAnswer::dropped() << "Error: ";
    }
    void failedLoadsKeepTheRows() {
        QFETCH(FakeAnswer, answer);
        QFETCH(QString, notice);
        // The queued answer serves the first request only, so open() loads 3 rows and the reload
        // below meets the failing answer.
        _service->enqueue("GET", kPath, FakeAnswer::json(page(0, 3, 3)));
        _service->on("GET", kPath, answer);
        MessageReportState state;
        state.open();
        waitIdle(state);
        QCOMPARE(state.rows().size(), 3);
        // The failing reload must clear loading and keep the 3 rows already shown.
        QCoro::waitFor(state._fetchData());
        QVERIFY(!state.loading());
        QCOMPARE(state.rows().size(), 3);
        QCOMPARE(_ui->host.notices.size(), 1);
        QVERIFY2(_ui->host.lastNoticeText().startsWith(notice),
                 qPrintable(_ui->host.lastNoticeText()));
        QCOMPARE(_ui->host.notices.last().notice.tone, ui::Tone::Error);
    }

    void failedFurtherPageChangesNothing() {
        _service->enqueue("GET", kPath, FakeAnswer::json(page(0, 25, 40)));
        _service->on("GET", kPath, FakeAnswer::json(QJsonObject{}, 502));
        MessageReportState state;
        state.open();
        waitIdle(state);
        // A failed further page leaves rows, page and flags as they were and, unlike a failed
        // reload, shows no notice.
        QCoro::waitFor(state._loadMore());
        QCOMPARE(state.rows().size(), 25);
        QCOMPARE(state.currentPage(), 1);
        QVERIFY(!state.loadingMore());
        QVERIFY(_ui->host.notices.isEmpty());
    }

    void applyAndResetSendTheirFilters() {
        _service->setHandler(pagedRows(3));
        MessageReportState state;
        state.open();
        waitIdle(state);
        state.toggleFilters();
        QVERIFY(state.filtersOpen());

        // Choosing only stores: a pull-to-refresh still sends no filter.
        state.setStatusFilter("ERROR");
        // The type setter takes any text; the filtered request below carries no type key, so this
        // value is never sent.
        state.setTypeFilter("NOT A TYPE");
        _dates->answers.enqueue(QDate(2025, 3, 1));
        // true selects the start date; the fake picker answers from its queue.
        QCoro::waitFor(state._selectDate(true));
        QCOMPARE(state.startText(), QStringLiteral("Mar 1, 2025"));
        const ui::DatePickSpec wanted = _dates->picks.last();
        // The picker's range is fixed, and its initial date is today while no date has been
        // chosen.
        QCOMPARE(wanted.first, QDate(2020, 1, 1));
        QCOMPARE(wanted.last, QDate(2101, 1, 1));
        QCOMPARE(wanted.initial, QDate::currentDate());
        // A cancelled picker changes nothing; the next one starts at the chosen date.
        QCoro::waitFor(state._selectDate(true));
        QCOMPARE(_dates->picks.last().initial, QDate(2025, 3, 1));
        QCOMPARE(state.startText(), QStringLiteral("Mar 1, 2025"));
        // A direct fetch after choosing still sends only the base query.
        QCoro::waitFor(state._fetchData());
        QCOMPARE(reportRequests(*_service).last().queryKeys(),
                 (QStringList{"page", "pageSize", "instanceId", "tokenId"}));

        // apply() closes the panel and reloads with the draft: startDate as yyyy-MM-dd, then
        // status.
        state.apply();
        QVERIFY(!state.filtersOpen());
        waitIdle(state);
        FakeRequest r = reportRequests(*_service).last();
        QCOMPARE(r.queryKeys(),
                 (QStringList{"page", "pageSize", "instanceId", "tokenId", "startDate", "status"}));
        QCOMPARE(r.queryValue("startDate"), QStringLiteral("2025-03-01"));
        QCOMPARE(r.queryValue("status"), QStringLiteral("ERROR"));

        state.toggleFilters();
        // Resetting clears the dates, sets status back to All and reloads, but leaves the panel
        // open.
        state._resetFilters();
        QVERIFY(state.filtersOpen());
        QVERIFY(state.startText().isEmpty());
        QCOMPARE(state.draft().status, QStringLiteral("All"));
        waitIdle(state);
        r = reportRequests(*_service).last();
        QCOMPARE(r.queryKeys(), (QStringList{"page", "pageSize", "instanceId", "tokenId"}));
    }

    void exportCollectsEveryPageAndWritesTheFile() {
        // 250 rows: pages 1, 2 and 3 of 100, then stop at the total. The first object's members
        // arrive in an order QJsonObject would sort away.
        _service->setHandler([](const FakeRequest &r) -> std::optional<FakeAnswer> {
            if (r.path != kPath)
                return std::nullopt;
            const int p = r.queryValue("page").toInt();
            QByteArray rows;
            const int count = p < 3 ? 100 : 50;
            for (int i = 0; i < count; ++i) {
                if (i > 0)
                    rows += ',';
                // Only the first row carries a comma and quotes in its recipient, which the CSV
                // must quote with the inner quotes doubled; every later row lacks status and has
                // an extra key.
                rows += p == 1 && i == 0
                            ? "{\"status\":\"SENT\",\"recipient\":\"a, "
                              "\\\"b\\\"\",\"createdAt\":\"t\",\"x\":1}"
                            : R"({"recipient":"r","createdAt":"t2","other":"dropped"})";
            }
            return FakeAnswer::raw(R"({"total":"250","data":[)" + rows + "]}");
        });
        QTemporaryDir dir;
        _files->answer = dir.filePath("out.csv");
        MessageReportState state;
        state.open();
        waitIdle(state);
        state.setStatusFilter("SENT");
        state.apply();
        waitIdle(state);
        // Clears the log so only the export's requests are counted.
        _service->clearRequests();

        // Export pages with a size of 100 and keeps the applied status filter, stopping after page
        // 3 once 250 rows are in.
        QCoro::waitFor(state.exportExcel());
        const auto requests = reportRequests(*_service);
        QCOMPARE(requests.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(requests.at(i).queryValue("page"), QString::number(i + 1));
            QCOMPARE(requests.at(i).queryValue("pageSize"), QStringLiteral("100"));
            QCOMPARE(requests.at(i).queryValue("status"), QStringLiteral("SENT"));
        }
        QVERIFY(!state.exporting());
        QVERIFY(_files->suggested.last().startsWith("MessageReport_"));
        QCOMPARE(_files->filters.last().first().extensions, QStringList{"csv"});
        QFile f(*_files->answer);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = f.readAll().split('\n');
        // The header follows the first row's keys in arrival order, and lines end in CR LF, so
        // each piece split on LF keeps a trailing CR.
        QCOMPARE(lines.at(0), QByteArray("status,recipient,createdAt,x\r"));
        QCOMPARE(lines.at(1), QByteArray("SENT,\"a, \"\"b\"\"\",t,1\r"));
        // Keys missing from a row give empty cells, and keys absent from the header are dropped.
        QCOMPARE(lines.at(2), QByteArray(",r,t2,\r"));
        QCOMPARE(lines.size(), 252); // header, 250 rows, and the empty text after the last CR LF
        QCOMPARE(_ui->host.lastNoticeText(), QStringLiteral("Exported 250 rows"));
        QCOMPARE(_ui->host.notices.last().notice.tone, ui::Tone::Success);
    }

    void exportWithNothingOrCancelled() {
        // With a total of 0, export stops with a notice before any dialog opens.
        _service->on("GET", kPath, FakeAnswer::json(page(0, 0, 0)));
        MessageReportState state;
        state.open();
        waitIdle(state);
        QCoro::waitFor(state.exportExcel());
        QCOMPARE(_ui->host.lastNoticeText(), QStringLiteral("No activity available to export"));
        QVERIFY(_files->suggested.isEmpty());

        // answer is still unset, so the selector returns nullopt and the export ends quietly.
        _service->on("GET", kPath, FakeAnswer::json(page(0, 2, 2)));
        _ui->host.notices.clear();
        QCoro::waitFor(state.exportExcel()); // the dialog answers nothing: cancelled
        QCOMPARE(_files->suggested.size(), 1);
        QVERIFY(!state.exporting());
        QVERIFY(_ui->host.notices.isEmpty());
    }

    void failedExportOffersRetry() {
        // open() gets 2 rows, the export's first fetch gets 503, and every later request gets 2
        // rows again.
        _service->enqueue("GET", kPath, FakeAnswer::json(page(0, 2, 2)));
        _service->enqueue("GET", kPath, FakeAnswer::json(QJsonObject{}, 503));
        _service->on("GET", kPath, FakeAnswer::json(page(0, 2, 2)));
        QTemporaryDir dir;
        _files->answer = dir.filePath("retry.csv");
        MessageReportState state;
        state.open();
        waitIdle(state);
        // Holds the task so the coroutine keeps running while QTRY polls.
        auto exporting = state.exportExcel();
        QTRY_COMPARE(_ui->host.notices.size(), 1);
        QVERIFY(!state.exporting());
        QCOMPARE(_ui->host.lastNoticeText(), QStringLiteral("Failed to export activity"));
        QCOMPARE(_ui->host.notices.last().notice.actionLabel, QStringLiteral("Retry"));
        // Pressing the notice's action retries the export, which now succeeds and writes the file.
        _ui->host.closeNotice(ui::NoticeClose::Action);
        QTRY_COMPARE(_ui->host.lastNoticeText(), QStringLiteral("Exported 2 rows"));
        QVERIFY(QFile::exists(*_files->answer));

        // A path that cannot be written fails the same way.
        _files->answer = dir.filePath("missing/folder/x.csv");
        auto again = state.exportExcel();
        QTRY_COMPARE(_ui->host.lastNoticeText(), QStringLiteral("Failed to export activity"));
        QVERIFY(!state.exporting());
    }

    void closingAbortsTheLoad() {
        // A silent answer never arrives, so the load stays pending until close() aborts it.
        _service->on("GET", kPath, FakeAnswer::silent());
        auto *state = new MessageReportState;
        state->open();
        QVERIFY(_service->waitForRequests(1));
        state->close();
        // The first request must be abandoned rather than answered, leaving no rows and, after
        // deletion, no notice.
        QTRY_VERIFY(_service->wasAbandoned(0));
        QVERIFY(state->rows().isEmpty());
        delete state;
        QVERIFY(_ui->host.notices.isEmpty());
    }

    void listModelShowsRowsAndTheProgressRow() {
        _service->setHandler(pagedRows(30));
        MessageReportState state(true);
        ReportListModel model(&state);
        state.open();
        waitIdle(state);
        QCOMPARE(model.rowCount(), 25);
        // The accessible text joins recipient, status, message, type and the combined timestamp
        // with commas.
        QCOMPARE(model.index(0).data(Qt::AccessibleTextRole).toString(),
                 QStringLiteral("97150...000, SENT, Message 0, TEXT, Mar 4, 2025 · 9:05 AM"));
        state.onScrolled(1000, 1000);
        // While a further page loads, the model adds one progress row at the end, here at index
        // 25.
        QCOMPARE(model.rowCount(), 26);
        QCOMPARE(model.kindOf(25), ReportListModel::Kind::More);
        waitIdle(state);
        // Once the page arrives the progress row is gone, and all 30 rows are reports.
        QCOMPARE(model.rowCount(), 30);
        QCOMPARE(model.kindOf(29), ReportListModel::Kind::Report);
    }
};

QTEST_MAIN(TestMessageReportState)
#include "tst_message_report_state.moc"
