// The contacts screen's logic against a scripted service: the list request and its query, the
// total as the service writes it, reloads on every keystroke and sort with the newest deciding,
// paging, and the export of every page to a CSV file.

#include "api/app_config.h"
#include "fake_service.h"
#include "fake_ui_host.h"
#include "pages/v2/contacts/contacts_list_state.h"
#include "platform/registry.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Exercises the contacts list state against a fake service: the first request and its exact query,
// how the service's "total" is read, a reload on every search keystroke and sort change where only
// the newest answer counts, paging that stops at the total, rows kept on failure, and the CSV
// export across every page. init() installs a session, a fresh FakeService and ScopedFakeUi, and
// registers FakeFileSelector as the platform file selector. cleanup() unregisters it before
// deleting the rest. Most tests script pages with pagedContacts() and call waitIdle() after each
// action.
const QString kPath = QStringLiteral("/api/all-contacts");

// The phone is "97150" plus the number padded to seven digits, so contact 229 becomes
// "971500000229", the last line the export test expects.
QJsonObject contact(int i) {
    return {{"name", QStringLiteral("Contact %1").arg(i)},
            {"username", QStringLiteral("97150%1").arg(i, 7, 10, QLatin1Char('0'))},
            {"shortName", QStringLiteral("C%1").arg(i)}};
}

// Answers every page from `total` numbered contacts; `totalValue` is what "total" says.
FakeService::Handler pagedContacts(int total, QJsonValue totalValue) {
    // Requests to other paths get no answer from this handler.
    return [total, totalValue](const FakeRequest &r) -> std::optional<FakeAnswer> {
        if (r.path != kPath)
            return std::nullopt;
        // Pages are numbered from 1. With total 30 and pageSize 25, page 2 covers indexes 25 to
        // 29, so five rows; pages past the end come back empty.
        const int page = r.queryValue("page").toInt();
        const int size = r.queryValue("pageSize").toInt();
        QJsonArray data;
        for (int i = (page - 1) * size; i < qMin(total, page * size); ++i)
            data.append(contact(i));
        return FakeAnswer::json(QJsonObject{{"total", totalValue}, {"data", data}});
    };
}

QList<FakeRequest> contactRequests(const FakeService &s) {
    QList<FakeRequest> out;
    for (const FakeRequest &r : s.requests()) {
        if (r.path == kPath)
            out << r;
    }
    return out;
}

// The save dialog records each suggested file name and returns `answer`; leaving `answer` empty
// acts as a cancelled dialog. Opening a file always acts as cancelled.
class FakeFileSelector final : public platform::FileSelectorFacility {
public:
    QStringList suggested;
    std::optional<QString> answer;

    QCoro::Task<std::optional<QString>> openFile(QList<platform::FileFilter>) override {
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<QString>> saveFile(QString name,
                                                 QList<platform::FileFilter>) override {
        suggested << name;
        std::optional<QString> chosen = answer;
        co_return chosen;
    }
};

} // namespace

class TestContactsListState : public QObject {
    Q_OBJECT
    FakeService *_service = nullptr;
    ScopedFakeUi *_ui = nullptr;
    std::shared_ptr<FakeFileSelector> _files;

    // Waits until the first load, a next page and an export have all finished.
    static void waitIdle(const ContactsListState &s) {
        QTRY_VERIFY(!s.loading() && !s.loadingMore() && !s.exporting());
    }

private Q_SLOTS:
    void init() {
        testsession::installStores();
        testsession::set(QStringLiteral("inst-1"), QStringLiteral("tok-1"));
        _service = new FakeService(this);
        AppConfig::setServiceUrl(_service->url());
        _ui = new ScopedFakeUi;
        _files = std::make_shared<FakeFileSelector>();
        // The export looks up the file selector through the registry, so the fake must be in place
        // before any state is built.
        platform::registry().fileSelector = _files;
    }
    void cleanup() {
        platform::registry().fileSelector.reset();
        delete _ui;
        delete _service;
    }

    void listRequestAndTotal_data() {
        QTest::addColumn<QJsonValue>("total");
        QTest::addColumn<qint64>("expected");
        // An integer and a numeric string are both read as the total. Null, non-numeric text and a
        // fractional number all read as 0, while the three rows still load.
        QTest::newRow("integer") << QJsonValue(120) << qint64(120);
        QTest::newRow("text") << QJsonValue("120") << qint64(120);
        QTest::newRow("null") << QJsonValue() << qint64(0);
        QTest::newRow("not a number") << QJsonValue("many") << qint64(0);
        QTest::newRow("real") << QJsonValue(12.5) << qint64(0);
    }
    void listRequestAndTotal() {
        QFETCH(QJsonValue, total);
        QFETCH(qint64, expected);
        _service->setHandler(pagedContacts(3, total));
        ContactsListState s;
        s.open();
        waitIdle(s);
        QCOMPARE(s.total(), expected);
        QCOMPARE(s.contacts().size(), 3);
        const FakeRequest r = contactRequests(*_service).first();
        QCOMPARE(r.method, QByteArray("GET"));
        // The query keys must appear in exactly this order. An empty search sends no "strSearch"
        // key.
        QCOMPARE(r.queryKeys(),
                 (QStringList{"page", "pageSize", "instanceId", "tokenId", "sort", "order"}));
        QCOMPARE(r.queryValue("page"), QStringLiteral("1"));
        QCOMPARE(r.queryValue("pageSize"), QStringLiteral("25"));
        QCOMPARE(r.queryValue("sort"), QStringLiteral("name"));
        QCOMPARE(r.queryValue("order"), QStringLiteral("asc"));
    }

    void everyKeystrokeReloadsAndTheNewestDecides() {
        // The first answer comes last: it must not replace the rows of the newest search.
        _service->setHandler([](const FakeRequest &r) -> std::optional<FakeAnswer> {
            const QString q = r.queryValue("strSearch");
            FakeAnswer a = FakeAnswer::json(QJsonObject{
                {"total", 1},
                {"data",
                 QJsonArray{QJsonObject{{"name", q.isEmpty() ? "all" : q}, {"username", "1"}}}}});
            // Only the "a" search is slow, so its answer arrives after the newer ones.
            a.delayMs = q == QLatin1String("a") ? 50 : 0;
            return a;
        });
        ContactsListState s;
        s.open();
        // The first request is the plain load from open(), which requests.mid(1) skips below.
        QVERIFY(_service->waitForRequests(1));
        s._onSearchChanged("a");
        s._onSearchChanged("an");
        s._onSearchChanged("ann");
        // The sort change reloads with the current search, which is why "ann" appears twice.
        // "Username (Z-A)" becomes sort=username and order=desc.
        s._onSortChanged("Username (Z-A)");
        QVERIFY(_service->waitForRequests(5));
        const auto requests = contactRequests(*_service);
        // The requests go out in order but may reach the service in any order.
        QStringList searches;
        QStringList sorts;
        for (const FakeRequest &r : requests.mid(1)) {
            QCOMPARE(r.queryValue("page"), QStringLiteral("1"));
            searches << r.queryValue("strSearch");
            sorts << r.queryValue("sort") + QLatin1Char(' ') + r.queryValue("order");
        }
        searches.sort();
        // Sorted, because delivery order is not fixed.
        QCOMPARE(searches, (QStringList{"a", "an", "ann", "ann"}));
        QCOMPARE(sorts.count(QStringLiteral("username desc")), 1);
        QTRY_VERIFY(!s.loading());
        QTest::qWait(150); // the slow first search has answered by now
        // After the stale "a" answer lands, the rows still come from the newest request.
        QCOMPARE(s.contacts().first().name, QStringLiteral("ann"));
    }

    void pagingStopsAtTheTotal() {
        _service->setHandler(pagedContacts(30, 30));
        ContactsListState s;
        s.open();
        waitIdle(s);
        QCOMPARE(s.contacts().size(), 25);
        // A scroll far from the end loads nothing; one nearer the end asks for page 2.
        s.onScrolled(0, 1000); // far from the end
        s.onScrolled(700, 1000);
        waitIdle(s);
        QCOMPARE(s.contacts().size(), 30);
        QCOMPARE(s.currentPage(), 2);
        QCOMPARE(contactRequests(*_service).last().queryValue("page"), QStringLiteral("2"));
        const int sent = int(_service->requests().size());
        // With 30 of 30 rows loaded, even reaching the end sends no request.
        s.onScrolled(1000, 1000);
        QTest::qWait(50);
        QCOMPARE(int(_service->requests().size()), sent);
    }

    // A full first page that equals the total means there is no page 2 to fetch.
    void twentyFiveOfTwentyFiveRequestsNothing() {
        _service->setHandler(pagedContacts(25, 25));
        ContactsListState s;
        s.open();
        waitIdle(s);
        s.onScrolled(1000, 1000);
        QTest::qWait(50);
        QCOMPARE(contactRequests(*_service).size(), 1);
    }

    void failuresKeepTheRows_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("notice");
        // A bad status gives a fixed message. A body of the wrong shape or that is not JSON gives
        // a message starting "Error: ".
        QTest::newRow("status") << QByteArray("{}") << 500 << "Failed to load contacts data";
        QTest::newRow("data not a list")
            << QByteArray(R"({"data":{},"total":1})") << 200 << "Error: ";
        QTest::newRow("name not text")
            << QByteArray(R"({"data":[{"name":5,"username":"1"}],"total":1})") << 200 << "Error: ";
        QTest::newRow("not json") << QByteArray("<html>") << 200 << "Error: ";
    }
    void failuresKeepTheRows() {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, notice);
        _service->setHandler(pagedContacts(3, 3));
        ContactsListState s;
        s.open();
        waitIdle(s);
        // Removes the paging handler so the broken answer scripted with on() serves the reload.
        _service->setHandler({});
        _service->on("GET", kPath, FakeAnswer::raw(body, status));
        s._onSearchChanged("x");
        waitIdle(s);
        QCOMPARE(s.contacts().size(), 3);
        QVERIFY2(_ui->host.lastNoticeText().startsWith(notice),
                 qPrintable(_ui->host.lastNoticeText()));
        QCOMPARE(_ui->host.notices.last().notice.tone, ui::Tone::Error);
    }

    void exportWalksThePagesAndWritesRfc4180() {
        QTemporaryDir dir;
        _files->answer = dir.filePath("out.csv");
        // 230 contacts at 100 per page takes three requests: 100, 100 and 30.
        _service->setHandler(pagedContacts(230, 230));
        ContactsListState s;
        s.open();
        waitIdle(s);
        s._onSearchChanged("ann");
        waitIdle(s);
        // Only the export's own requests are counted, not the loads before it.
        _service->clearRequests();
        s.exportExcel();
        waitIdle(s);
        const auto requests = contactRequests(*_service);
        QCOMPARE(requests.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(requests.at(i).queryValue("page"), QString::number(i + 1));
            QCOMPARE(requests.at(i).queryValue("pageSize"), QStringLiteral("100"));
            QCOMPARE(requests.at(i).queryValue("strSearch"), QStringLiteral("ann"));
            // The export keeps the current search but sends no sort or order.
            QVERIFY(!requests.at(i).hasQuery("sort") && !requests.at(i).hasQuery("order"));
        }
        QTRY_COMPARE(_ui->host.lastNoticeText(), QStringLiteral("Exported 230 contacts"));
        QFile f(*_files->answer);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(bytes.startsWith("Name,Short Name,Phone\r\nContact 0,C0,971500000000\r\n"));
        QVERIFY(bytes.endsWith("Contact 229,C229,971500000229\r\n"));
        // One header line plus 230 data lines gives 231 CRLF endings.
        QCOMPARE(bytes.count("\r\n"), 231);
        // The suggested file name is "Contacts_" followed by eight digits, an underscore, six
        // digits and ".csv".
        QVERIFY(QRegularExpression("^Contacts_\\d{8}_\\d{6}\\.csv$")
                    .match(_files->suggested.first())
                    .hasMatch());
    }

    void exportText() {
        // Fields holding a comma, quote or newline are quoted, with inner quotes doubled. A
        // numeric username is written as digits, and missing or null fields are left empty.
        const QList<QJsonObject> rows{
            {{"name", "Ann, \"Jr\""}, {"username", "+971 50"}, {"shortName", "Ann"}},
            {{"name", "Bob\nLine"}, {"username", 42}},
            {{"name", QJsonValue()}, {"username", "7"}, {"shortName", QJsonValue()}}};
        QCOMPARE(ContactsListState::exportText(rows),
                 QStringLiteral("Name,Short Name,Phone\r\n"
                                "\"Ann, \"\"Jr\"\"\",Ann,+971 50\r\n"
                                "\"Bob\nLine\",,42\r\n"
                                ",,7\r\n"));
        // A name a spreadsheet would run opens as text; the phone keeps its plus.
        QCOMPARE(
            ContactsListState::exportText(
                {{{"name", "=1+1"}, {"shortName", "@SUM(A1)"}, {"username", "+971 50 111 2222"}}}),
            QStringLiteral("Name,Short Name,Phone\r\n'=1+1,'@SUM(A1),+971 50 111 2222\r\n"));
    }

    void exportEndings_data() {
        QTest::addColumn<QJsonValue>("total");
        QTest::addColumn<int>("contacts");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("action");
        // A null total with a full first page stops after that page and says the export was cut
        // short. A short page with a null total counts as the whole list.
        QTest::newRow("null total stops after the first page, and says so")
            << QJsonValue() << 230 << 200 << false << 1
            << "Exported 100 contacts \u2014 cut short: the service did not say how many there are"
            << "";
        QTest::newRow("null total after a short page")
            << QJsonValue() << 30 << 200 << false << 1 << "Exported 30 contacts"
            << "";
        QTest::newRow("nothing") << QJsonValue(0) << 0 << 200 << false << 1
                                 << "No contacts available to export"
                                 << "";
        // Only the failure offers a "Retry" action. A cancelled dialog shows no notice, yet it
        // still costs one page request.
        QTest::newRow("server error")
            << QJsonValue(5) << 5 << 503 << false << 1 << "Failed to export contacts"
            << "Retry";
        QTest::newRow("cancelled") << QJsonValue(5) << 5 << 200 << true << 1 << ""
                                   << "";
    }
    void exportEndings() {
        QFETCH(QJsonValue, total);
        QFETCH(int, contacts);
        QFETCH(int, status);
        QFETCH(bool, cancel);
        QFETCH(int, pages);
        QFETCH(QString, notice);
        QFETCH(QString, action);
        QTemporaryDir dir;
        if (!cancel)
            _files->answer = dir.filePath("out.csv");
        ContactsListState s;
        // open() gets an empty list here, so the export answers come only from the handler set
        // below.
        _service->on("GET", kPath, FakeAnswer::json(QJsonObject{{"data", QJsonArray{}}}));
        s.open();
        waitIdle(s);
        // Resets the service, so the request count starts from the export.
        _service->clear();
        auto handler = pagedContacts(contacts, total);
        // Wraps the paging handler to force the row's status onto every answer it gives.
        _service->setHandler([handler, status](const FakeRequest &r) -> std::optional<FakeAnswer> {
            auto a = handler(r);
            if (a)
                a->status = status;
            return a;
        });
        // Lets the cancelled row prove that no new notice was added.
        const qsizetype before = _ui->host.notices.size();
        s.exportExcel();
        waitIdle(s);
        QTest::qWait(20);
        QCOMPARE(contactRequests(*_service).size(), pages);
        if (notice.isEmpty()) {
            QCOMPARE(_ui->host.notices.size(), before);
        } else {
            QTRY_COMPARE(_ui->host.lastNoticeText(), notice);
            QCOMPARE(_ui->host.notices.last().notice.actionLabel, action);
        }
        if (!action.isEmpty()) {
            // "Retry" runs the export again.
            _ui->host.closeNotice(ui::NoticeClose::Action);
            // Each retry asks for the first page again, adding one request.
            QTRY_COMPARE(contactRequests(*_service).size(), pages + 1);
        }
    }

    void avatarColourIsStablePerUsername() {
        ContactsListState s;
        const QColor first = s._getAvatarColor("971500000001");
        QCOMPARE(s._getAvatarColor("971500000001"), first);
        QSet<QRgb> seen;
        for (int i = 0; i < 40; ++i)
            seen.insert(s._getAvatarColor(QString::number(i)).rgba());
        QVERIFY(seen.size() > 1);
        QVERIFY(seen.size() <= 8);
    }
};

QTEST_MAIN(TestContactsListState)
#include "tst_contacts_list_state.moc"
