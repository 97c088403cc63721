// Report records read strictly, the filters in their order, and the rows the export writes.

#include "model/report_model.h"

#include <QJsonArray>
#include <QtTest>

namespace {

// Builds a complete record; each key in extra is added and replaces a key of the same name, so a
// test row can change just one field.
QJsonObject row(QJsonObject extra = {}) {
    QJsonObject r{{"recipient", "971501234567"},
                  {"message", "Hello"},
                  {"status", "SENT"},
                  {"createdAt", "2025-03-04T09:05:00Z"},
                  {"messageType", "TEXT"}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        r.insert(it.key(), it.value());
    return r;
}

// Wraps rows in a full page envelope; total defaults to 1 and can be given a wrong type for the
// malformed cases.
QJsonObject page(const QJsonArray &data, const QJsonValue &total = 1) {
    return {{"total", total}, {"page", 1}, {"pageSize", 25}, {"result", 1},
            {"message", "ok"}, {"data", data}};
}

} // namespace

class TestReportModel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Expected text and timestamp after the fallbacks; a record with neither deliveryTimestamp nor
    // createdAt gets an empty timestamp.
    void rowFallbacks_data() {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("timestamp");
        QTest::newRow("message first")
            << row({{"messageContent", "legacy"}}) << "Hello" << "2025-03-04T09:05:00Z";
        QTest::newRow("messageContent when message is missing")
            << QJsonObject{{"messageContent", "legacy"}} << "legacy" << "";
        // A null message counts as missing and falls back, while the empty string below is a real
        // value and is kept.
        QTest::newRow("messageContent when message is null")
            << QJsonObject{{"message", QJsonValue()}, {"messageContent", "legacy"}} << "legacy"
            << "";
        QTest::newRow("empty message is kept")
            << QJsonObject{{"message", ""}, {"messageContent", "legacy"}} << "" << "";
        // deliveryTimestamp is taken over createdAt when both are present.
        QTest::newRow("delivery time before creation")
            << row({{"deliveryTimestamp", "2025-03-04T09:05:04Z"}}) << "Hello"
            << "2025-03-04T09:05:04Z";
    }
    void rowFallbacks() {
        QFETCH(QJsonObject, json);
        QFETCH(QString, message);
        QFETCH(QString, timestamp);
        const auto r = report::DataModel::fromJson(json);
        QVERIFY(r);
        QCOMPARE(r->message, message);
        QCOMPARE(r->timestamp, timestamp);
    }

    // Each row breaks one type; several are bare objects, so the absence of other page keys is not
    // what makes them fail.
    void wrongTypesMakeThePageMalformed_data() {
        QTest::addColumn<QJsonObject>("json");
        QTest::newRow("total as text") << page({row()}, QStringLiteral("40"));
        // 40.5 is a number but not a whole one, so total must be an integer.
        QTest::newRow("total as fraction") << page({row()}, 40.5);
        QTest::newRow("page as text") << QJsonObject{{"page", "1"}};
        QTest::newRow("message as number") << QJsonObject{{"message", 3}};
        QTest::newRow("data as object") << QJsonObject{{"data", QJsonObject{}}};
        QTest::newRow("element not an object") << page({row(), 5});
        QTest::newRow("recipient as number") << page({row({{"recipient", 971}})});
        QTest::newRow("status as bool") << page({row({{"status", true}})});
        QTest::newRow("messageId as number") << page({row({{"messageId", 7}})});
        QTest::newRow("errorDetails as object")
            << page({row({{"errorDetails", QJsonObject{}}})});
        // messageContent is type-checked even when it only serves as the fallback for message.
        QTest::newRow("fallback key of the wrong type")
            << page({QJsonObject{{"messageContent", 12}}});
    }
    void wrongTypesMakeThePageMalformed() {
        QFETCH(QJsonObject, json);
        QString error;
        // A failure must come with a non-empty reason in error.
        QVERIFY(!report::ReportModel::fromJson(json, &error));
        QVERIFY(!error.isEmpty());
    }

    void pageReadsTotalAndRowsInOrder() {
        const auto p = report::ReportModel::fromJson(
            page({row(), row({{"recipient", "2"}, {"status", QJsonValue()}})}, 40));
        QVERIFY(p);
        QCOMPARE(p->total, 40);
        QCOMPARE(p->data.size(), 2);
        QCOMPARE(p->data.at(1).recipient, QStringLiteral("2"));
        QCOMPARE(p->data.at(1).status, QString());
        // A page holding only a null data member reads as total 0 with no rows.
        const auto bare = report::ReportModel::fromJson({{"data", QJsonValue()}});
        QVERIFY(bare && bare->total == 0 && bare->data.isEmpty());
    }

    void filtersInOrderOnlyWhenSet() {
        report::Filters f;
        // With no filter set the query is empty.
        QCOMPARE(f.query(), report::Query{});
        f.messageType = "MEDIA";
        f.status = "ERROR";
        // Set out of order on purpose: query() lists startDate, endDate, status, messageType in
        // that order whatever the order of assignment, with dates as yyyy-MM-dd.
        f.endDate = QDate(2025, 3, 9);
        f.startDate = QDate(2025, 3, 1);
        const report::Query expected{{"startDate", "2025-03-01"},
                                     {"endDate", "2025-03-09"},
                                     {"status", "ERROR"},
                                     {"messageType", "MEDIA"}};
        QCOMPARE(f.query(), expected);
        QCOMPARE(report::pageQuery(3, 100),
                 (report::Query{{"page", "3"}, {"pageSize", "100"}}));
    }

    void exportRowsFollowTheHeader() {
        const QStringList header{"recipient", "status", "createdAt"};
        // The second object covers the cell rules: its extra key is dropped, null becomes empty,
        // the number 5 becomes "5" and an object becomes compact JSON text.
        const QList<QJsonObject> objects{
            {{"recipient", "971"}, {"status", "SENT"}, {"createdAt", "t1"}},
            {{"status", QJsonValue()}, {"extra", "dropped"}, {"recipient", 5},
             {"createdAt", QJsonObject{{"a", 1}}}},
        };
        // The third object has no createdAt, so its last cell is empty, and its fractions 0.1 and
        // 2.3 must come out as written.
        const QList<QStringList> rows = report::exportRows(
            header, objects + QList<QJsonObject>{{{"recipient", 0.1}, {"status", 2.3}}});
        // Header plus three objects gives four rows; each cell follows the header's column order,
        // not the object's key order.
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows.at(0), header);
        QCOMPARE(rows.at(1), (QStringList{"971", "SENT", "t1"}));
        QCOMPARE(rows.at(2), (QStringList{"5", "", "{\"a\":1}"}));
        // Fractions as they were sent, not in seventeen digits.
        QCOMPARE(rows.at(3), (QStringList{"0.1", "2.3", ""}));
    }
};

QTEST_GUILESS_MAIN(TestReportModel)
#include "tst_report_model.moc"
