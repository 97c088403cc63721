// The schedule records read strictly from the list's payload, rendered back, and what one row
// shows on the schedule list.

#include "model/schedule_model.h"
#include "pages/v2/schedule/schedule_list_state.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>
#include <limits>

namespace {

// Text that is not a JSON object, such as an array, yields an empty object.
QJsonObject parse(const QByteArray &json) {
    return QJsonDocument::fromJson(json).object();
}

// A page around one row written as JSON text, so number forms (12 or 12.0) stay as written.
QByteArray pageWith(const QByteArray &total, const QByteArray &row) {
    // Kept as raw text so that forms like 12.0 or 1e0 reach the parser exactly as written.
    return R"({"total": )" + total + R"(, "page": 1, "pageSize": 10, "result": 1,
              "message": "ok", "data": [)" +
           row + "]}";
}

// A row with every member set, including a weekly rule on days 1 and 5.
const QByteArray kRow = R"({"_id": "s1", "messageTo": ["971500000001"], "message": "Hi",
    "timezone": "Asia/Dubai", "createdAt": "2025-03-01T08:00:00Z",
    "recurrence": {"type": "weekly", "time": "09:30", "date": "2025-03-01", "days": ["1", "5"]}})";

// On a rejected row the warning carries the reason and an empty DataModel is returned, so the test
// fails on its comparisons instead of crashing.
schedule::DataModel rowOf(const QByteArray &json) {
    QString error;
    const auto row = schedule::DataModel::fromJson(parse(json), &error);
    if (!row)
        qWarning() << "unreadable row:" << error;
    return row.value_or(schedule::DataModel{});
}

} // namespace

class TestScheduleModel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Columns: the page text, whether it reads, and the total expected when it does.
    void page_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<qint64>("total");
        QTest::newRow("whole page") << pageWith("12", kRow) << true << qint64(12);
        // 12.0 has a whole value but is rejected: total must be written as an integer, and 1e0 for
        // page below fails the same way.
        QTest::newRow("total 12.0") << pageWith("12.0", kRow) << false << qint64(0);
        QTest::newRow("total \"12\"") << pageWith("\"12\"", kRow) << false << qint64(0);
        // result and message are required members of the page.
        QTest::newRow("no result")
            << QByteArray(pageWith("3", kRow)).replace("\"result\": 1,", "") << false << qint64(0);
        QTest::newRow("no message")
            << QByteArray(pageWith("3", kRow)).replace("\"message\": \"ok\",", "") << false
            << qint64(0);
        // One row without messageTo makes the whole page fail.
        QTest::newRow("row without messageTo")
            << pageWith("1", R"({"_id": "s2", "message": "x"})") << false << qint64(0);
        QTest::newRow("row that is not an object") << pageWith("1", "7") << false << qint64(0);
        QTest::newRow("page 1e0")
            << QByteArray(pageWith("3", kRow)).replace("\"page\": 1", "\"page\": 1e0") << false
            << qint64(0);
        QTest::newRow("not an object") << QByteArray("[1]") << false << qint64(0);
        QTest::newRow("recipient that is not a text")
            << pageWith("1", R"({"messageTo": ["1", 2]})") << false << qint64(0);
        QTest::newRow("message that is a number")
            << pageWith("1", R"({"messageTo": [], "message": 5})") << false << qint64(0);
        QTest::newRow("recurrence that is a text")
            << pageWith("1", R"({"messageTo": [], "recurrence": "daily"})") << false << qint64(0);
        // An empty list is enough for messageTo, and null recurrence and _id are accepted.
        QTest::newRow("empty messageTo, null recurrence")
            << pageWith("1", R"({"messageTo": [], "recurrence": null, "_id": null})") << true
            << qint64(1);
    }
    void page() {
        QFETCH(QByteArray, json);
        QFETCH(bool, reads);
        QFETCH(qint64, total);
        QString error;
        // This reader takes the raw bytes and reports failure through an empty optional plus a
        // reason in error.
        const auto page = schedule::ScheduleMessageModel::fromJson(json, &error);
        QCOMPARE(page.has_value(), reads);
        if (!reads) {
            QVERIFY(!error.isEmpty());
            return;
        }
        QCOMPARE(page->total, total);
        QCOMPARE(page->data.size(), 1);
    }

    void rowFields() {
        // Null recurrence and absent _id and message read as unset values.
        const auto empty = rowOf(R"({"messageTo": [], "recurrence": null})");
        QVERIFY(!empty.recurrence);
        QVERIFY(empty.messageTo.isEmpty());
        QVERIFY(!empty.scheduleId && !empty.message);

        // Numbers in "days" are read as their text form.
        const auto numbers = rowOf(R"({"messageTo": ["a"], "recurrence": {"type": "weekly",
            "days": [1, 3]}})");
        QCOMPARE(numbers.recurrence->days, QStringList({"1", "3"}));
        // A time absent from the rule stays unset.
        QVERIFY(!numbers.recurrence->time);
        // Null days leaves the list unset while the rule itself is still present.
        const auto noDays = rowOf(R"({"messageTo": ["a"], "recurrence": {"days": null}})");
        QVERIFY(noDays.recurrence && !noDays.recurrence->days);
    }

    void toJsonRendersIdAsScheduleId() {
        // _id is written back under the name scheduleId and not under its own name.
        const QJsonObject out = rowOf(kRow).toJson();
        QCOMPARE(out.value("scheduleId").toString(), QStringLiteral("s1"));
        QVERIFY(!out.contains("_id"));
        QCOMPARE(out.value("recurrence").toObject().value("days").toArray(),
                 QJsonArray({"1", "5"}));
        // Absent members are null; "days" is left out when absent, "recurrence" likewise.
        const QJsonObject bare =
            rowOf(R"({"messageTo": [], "recurrence": {"type": "daily"}})").toJson();
        const QJsonObject rule = bare.value("recurrence").toObject();
        QVERIFY(rule.value("time").isNull() && rule.value("date").isNull());
        QVERIFY(!rule.contains("days"));
        QVERIFY(bare.value("scheduleId").isNull());
        QVERIFY(!rowOf(R"({"messageTo": []})").toJson().contains("recurrence"));
    }

    // Pages hold ten rows: 21 gives ceil(21 / 10) = 3, and zero or negative totals give 0.
    void pageCount_data() {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("pages");
        QTest::newRow("none") << qint64(0) << qint64(0);
        QTest::newRow("one") << qint64(1) << qint64(1);
        QTest::newRow("ten") << qint64(10) << qint64(1);
        QTest::newRow("twenty-one") << qint64(21) << qint64(3);
        QTest::newRow("negative") << qint64(-5) << qint64(0);
        // The count is capped at 100000000 instead of the 922337203685477581 pages the division
        // would give.
        QTest::newRow("largest 64-bit") << std::numeric_limits<qint64>::max() << qint64(100000000);
    }
    void pageCount() {
        QFETCH(qint64, total);
        QFETCH(qint64, pages);
        QCOMPARE(schedule::pageCount(total), pages);
    }

    // Columns: the recurrence member's JSON, then the label and the line built from it.
    void scheduleLine_data() {
        QTest::addColumn<QByteArray>("recurrence");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("line");
        // Day numbers map to names, 1 to Monday and 5 to Friday, joined by comma and space, then a
        // bullet and the time.
        QTest::newRow("weekly") << QByteArray(R"({"type": "weekly", "time": "09:30",
            "days": ["1", "5"]})")
                                << "Weekly"
                                << "Monday, Friday \u2022 09:30";
        // Day 8 has no name and gives an empty entry, which leaves two spaces before the bullet.
        QTest::newRow("weekly, unknown day")
            << QByteArray(R"({"type": "weekly", "time": "09:30", "days": ["1", "8"]})") << "Weekly"
            << "Monday,  \u2022 09:30";
        // Monthly shows 1st and needs no date member.
        QTest::newRow("monthly") << QByteArray(R"({"type": "monthly", "time": "18:00"})")
                                 << "Monthly"
                                 << "1st \u2022 18:00";
        // Daily and specific_days show the date instead of the days.
        QTest::newRow("daily") << QByteArray(R"({"type": "daily", "time": "08:00",
            "date": "2025-03-01"})")
                               << "Daily"
                               << "2025-03-01 \u2022 08:00";
        // The label is the type with its first letter upper-cased, so specific_days becomes
        // Specific_days.
        QTest::newRow("specific days") << QByteArray(R"({"type": "specific_days",
            "time": "07:00", "date": "2025-03-02", "days": ["2"]})")
                                       << "Specific_days"
                                       << "2025-03-02 \u2022 07:00";
        // No type gives One-time; a null recurrence below gives an empty label and line.
        QTest::newRow("no type") << QByteArray(R"({"time": "07:00", "date": "2025-03-02"})")
                                 << "One-time"
                                 << "2025-03-02 \u2022 07:00";
        QTest::newRow("no recurrence") << QByteArray("null") << ""
                                       << "";
    }
    void scheduleLine() {
        QFETCH(QByteArray, recurrence);
        QFETCH(QString, label);
        QFETCH(QString, line);
        const auto row = rowOf(R"({"messageTo": [], "recurrence": )" + recurrence + "}");
        QCOMPARE(schedule::recurrenceLabel(row), label);
        QCOMPARE(schedule::scheduleLine(row), line);
    }

    // Expected summary text and count text for a row with the given number of recipients.
    void recipients_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("counted");
        QTest::newRow("none") << 0 << "No recipients"
                              << "0 members";
        // A single recipient is shown as the number itself, while more than one shows Clients.
        QTest::newRow("one") << 1 << "971500000000"
                             << "1 recipient";
        // Three and five are counted as members, seven as contacts, and one as the singular
        // recipient.
        QTest::newRow("three") << 3 << "Clients"
                               << "3 members";
        QTest::newRow("five") << 5 << "Clients"
                              << "5 members";
        QTest::newRow("seven") << 7 << "Clients"
                               << "7 contacts";
    }
    void recipients() {
        QFETCH(int, count);
        QFETCH(QString, text);
        QFETCH(QString, counted);
        schedule::DataModel row;
        for (int i = 0; i < count; ++i)
            row.messageTo << QStringLiteral("97150000000%1").arg(i);
        QCOMPARE(schedule::recipientsText(row), text);
        QCOMPARE(schedule::recipientCount(row), counted);
    }

    void messageAndCreated() {
        schedule::DataModel row;
        QCOMPARE(schedule::messageText(row), QStringLiteral("No message"));
        // 41 characters exceed the table's 40, so the table cuts to 40 and adds "...", while
        // messageText keeps the whole text.
        row.message = QString(41, QLatin1Char('a'));
        QCOMPARE(schedule::tableMessage(row), QString(40, QLatin1Char('a')) + "...");
        QCOMPARE(schedule::messageText(row), *row.message);
        // Exactly 40 characters are kept whole.
        row.message = QString(40, QLatin1Char('b'));
        QCOMPARE(schedule::tableMessage(row), *row.message);

        // No createdAt gives N/A.
        QCOMPARE(schedule::createdText(row), QStringLiteral("N/A"));
        row.createdAt = QStringLiteral("2025-03-01T18:05:00Z");
        // The time is shown at the offset it was written with: 18:05Z appears as 6:05 PM, and
        // 08:05+04:00 as 8:05 AM, not moved to 04:05 UTC.
        QCOMPARE(schedule::createdText(row), QStringLiteral("Mar 1, 2025 \u2022 6:05 PM"));
        row.createdAt = QStringLiteral("2025-03-01T08:05:00.000+04:00");
        QCOMPARE(schedule::createdText(row), QStringLiteral("Mar 1, 2025 \u2022 8:05 AM"));
        // Text that does not parse as a date gives Invalid date.
        row.createdAt = QStringLiteral("yesterday");
        QCOMPARE(schedule::createdText(row), QStringLiteral("Invalid date"));
    }
};

QTEST_GUILESS_MAIN(TestScheduleModel)
#include "tst_schedule_model.moc"
