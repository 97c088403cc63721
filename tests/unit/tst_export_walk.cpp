// The walk every export makes over the service's pages: what it reads from a page, where it
// stops, and how it says that it stopped short.

#include "pages/csv_export_actions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

namespace {

class Screen final : public ScreenState {};

// A service whose every page holds `perPage` objects of `padding` characters, until `rows` are
// given out; "total" is `total` (left out when undefined).
struct Pages {
    int rows = 0;
    int perPage = 0;
    QJsonValue total;
    int status = 200;
    int padding = 1;
    QList<int> asked;
};

// Builds page `page`, counting from 1, as the indices (page-1)*perPage up to min(rows,
// page*perPage). With rows 25 and perPage 10, page 3 holds indices 20 to 24 and page 4 is empty.
// Each call is logged in `asked`, so tests can check which pages were fetched and in what order.
QCoro::Task<APIService::RawResponse> answer(Pages *pages, int page) {
    pages->asked << page;
    QJsonArray data;
    for (int i = (page - 1) * pages->perPage; i < qMin(pages->rows, page * pages->perPage); ++i)
        data.append(QJsonObject{{"n", i}, {"text", QString(pages->padding, u'x')}});
    QJsonObject body{{"data", data}};
    // An undefined `total` leaves the key out of the body, which is how the missing-total cases
    // are built.
    if (!pages->total.isUndefined())
        body.insert("total", pages->total);
    APIService::RawResponse raw;
    raw.status = pages->status;
    raw.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    co_return raw;
}

csvexport::Collected walk(Pages &pages, const csvexport::Limits &limits) {
    Screen screen;
    screen.open();
    // The lambda captures a pointer to `pages`, so the caller's `Pages` must outlive the
    // collection. `walk` waits for it to finish before returning, which keeps this in bounds.
    csvexport::PageRequest request = [p = &pages](int page) { return answer(p, page); };
    // waitFor runs the coroutine to its end here, so the test reads a finished `Collected`
    // synchronously.
    return QCoro::waitFor(csvexport::collect(&screen, std::move(request), limits));
}

} // namespace

class TestExportWalk : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsTheTotalWhenItIsThere_data() {
        QTest::addColumn<QJsonValue>("total");
        QTest::addColumn<qint64>("expected"); // -1: no total
        QTest::newRow("integer") << QJsonValue(250) << qint64(250);
        QTest::newRow("text") << QJsonValue(QStringLiteral("40")) << qint64(40);
        QTest::newRow("text that is no integer")
            << QJsonValue(QStringLiteral("many")) << qint64(-1);
        QTest::newRow("fraction") << QJsonValue(40.5) << qint64(-1);
        QTest::newRow("null") << QJsonValue() << qint64(-1);
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << qint64(-1);
    }
    void readsTheTotalWhenItIsThere() {
        QFETCH(QJsonValue, total);
        QFETCH(qint64, expected);
        // The bare number 1 sits between two objects. readRows drops it from `objects`, but
        // `elements` still counts all three entries.
        QJsonObject body{{"data", QJsonArray{QJsonObject{{"a", 1}}, 1, QJsonObject{}}}};
        if (!total.isUndefined())
            body.insert("total", total);
        // A total is read from an integer or from integer text, such as "40". A fraction, null,
        // non-numeric text or a missing key gives no total.
        const csvexport::Rows rows = csvexport::readRows(body);
        QCOMPARE(rows.objects.size(), 2); // the number is passed over
        QCOMPARE(rows.elements, 3);
        QCOMPARE(rows.total.value_or(-1), expected);
        // A non-array "data" counts as no elements at all.
        QCOMPARE(csvexport::readRows({{"data", "x"}}).elements, 0);
    }

    void stopsWhereTheServiceOrALimitSays_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QJsonValue>("total");
        QTest::addColumn<int>("padding");
        QTest::addColumn<int>("maxPages");
        QTest::addColumn<qint64>("maxBytes");
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("collected");
        QTest::addColumn<int>("cut");
        using C = csvexport::Cut;
        // 2^30 bytes, large enough that the size limit never stops these rows.
        const qint64 big = 1 << 30;
        QTest::newRow("total reached")
            << 25 << QJsonValue(25) << 1 << 9 << big << 3 << 25 << int(C::None);
        // With 25 rows and a claimed total of 1000, the short page 3 does not end the walk. Only
        // the empty page 4 does, and that still counts as complete.
        QTest::newRow("total too large: the empty page ends it")
            << 25 << QJsonValue(1000) << 1 << 9 << big << 4 << 25 << int(C::None);
        QTest::newRow("page limit")
            << 1000 << QJsonValue(1000) << 1 << 3 << big << 3 << 30 << int(C::PageLimit);
        QTest::newRow("last page at the limit is complete")
            << 30 << QJsonValue(30) << 1 << 3 << big << 3 << 30 << int(C::None);
        // Each object carries 2000 characters, so a page of ten is over 20000 bytes. The walk
        // stops after page 2 with 20 objects, under a byte cap of 30000.
        QTest::newRow("size limit") << 1000 << QJsonValue(1000) << 2000 << 9 << qint64(30000) << 2
                                    << 20 << int(C::SizeLimit);
        // "many" is not a readable total. A full first page leaves open whether more exist, so the
        // walk stops at once and reports NoTotal.
        QTest::newRow("no total after a full page")
            << 25 << QJsonValue("many") << 1 << 9 << big << 1 << 10 << int(C::NoTotal);
        QTest::newRow("no total after a short page")
            << 7 << QJsonValue() << 1 << 9 << big << 1 << 7 << int(C::None);
    }
    void stopsWhereTheServiceOrALimitSays() {
        QFETCH(int, rows);
        QFETCH(QJsonValue, total);
        QFETCH(int, padding);
        QFETCH(int, maxPages);
        QFETCH(qint64, maxBytes);
        QFETCH(int, asked);
        QFETCH(int, collected);
        QFETCH(int, cut);
        // Ten objects per page and status 200 in every case.
        Pages pages{rows, 10, total, 200, padding, {}};
        const csvexport::Collected out = walk(pages, {maxPages, 10, maxBytes});
        QCOMPARE(pages.asked.size(), asked);
        // Pages are requested in order from 1, so the last page asked equals the count.
        QCOMPARE(pages.asked.last(), asked);
        QCOMPARE(out.objects.size(), collected);
        QCOMPARE(int(out.cut), cut);
        QVERIFY(out.error.isEmpty());
        QCOMPARE(out.objects.first().value("n").toInt(), 0);
        // firstBody keeps the raw compact JSON of the first page.
        QVERIFY(out.firstBody.startsWith(R"({"data":[{"n":0)"));
    }

    void aRefusedPageFailsTheWalk() {
        // Every page answers 503.
        Pages pages{30, 10, QJsonValue(30), 503, 1, {}};
        const csvexport::Collected out = walk(pages, {9, 10});
        QCOMPARE(out.error, QStringLiteral("server returned 503"));
        // The refused first page ends the walk; no second page is requested.
        QCOMPARE(pages.asked.size(), 1);
    }

    void sayWhyAnExportWasCut_data() {
        QTest::addColumn<int>("cut");
        QTest::addColumn<QString>("text");
        using C = csvexport::Cut;
        QTest::newRow("whole") << int(C::None) << "Exported 230 contacts";
        QTest::newRow("pages") << int(C::PageLimit)
                               << "Exported 230 contacts \u2014 cut at the limit of 500 pages";
        QTest::newRow("size") << int(C::SizeLimit)
                              << "Exported 230 contacts \u2014 cut at the limit of 64 MB";
        QTest::newRow("no total") << int(C::NoTotal)
                                  << "Exported 230 contacts \u2014 cut short: the service did "
                                     "not say how many there are";
    }
    void sayWhyAnExportWasCut() {
        QFETCH(int, cut);
        QFETCH(QString, text);
        // The limits passed here supply the 500 that appears in the page-limit text.
        QCOMPARE(csvexport::exportedText(230, QStringLiteral("contacts"), csvexport::Cut(cut),
                                         {500, 100}),
                 text);
    }
};

QTEST_GUILESS_MAIN(TestExportWalk)
#include "tst_export_walk.moc"
