// The analytics summary's readers: numbers as numbers or texts, the peak hour only from a
// number, the parts' fallbacks, and summaries that cannot be read.

#include "model/analytics_model.h"

#include <QJsonArray>
#include <QtTest>

// Checks how AnalyticsSummary::fromJson and the analytics::_asInt and _asDouble readers turn
// loosely typed JSON into numbers. Numbers and numeric texts are accepted, reals are cut toward
// zero for integers, and anything else reads as zero. The peak hour is expected only from a JSON
// number. A section of the wrong shape falls back to an empty default with a UTC time zone, while
// a daily or hourly array holding a non-object makes the whole summary unreadable. Each test
// builds its JSON inline, so the tests share no state.
class TestAnalyticsModel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row gives the two readers' expected results for one JSON value, so a single value
    // checks both integer and real reading.
    void readers_data() {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<qint64>("asInt");
        QTest::addColumn<double>("asDouble");
        QTest::newRow("integer") << QJsonValue(12) << qint64(12) << 12.0;
        QTest::newRow("real truncated") << QJsonValue(87.9) << qint64(87) << 87.9;
        // -2.7 gives -2, not -3, so the integer reader truncates toward zero rather than taking
        // the floor.
        QTest::newRow("negative real toward zero") << QJsonValue(-2.7) << qint64(-2) << -2.7;
        QTest::newRow("integer text") << QJsonValue(QStringLiteral("12")) << qint64(12) << 12.0;
        // The text "87.5" gives 0 as an integer but 87.5 as a real. Integer text is therefore
        // parsed as an integer, not through a real and then truncated.
        QTest::newRow("real text") << QJsonValue(QStringLiteral("87.5")) << qint64(0) << 87.5;
        QTest::newRow("garbage text") << QJsonValue(QStringLiteral("n/a")) << qint64(0) << 0.0;
        QTest::newRow("null") << QJsonValue() << qint64(0) << 0.0;
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << qint64(0) << 0.0;
        // true is not read as 1, so booleans count as unreadable like garbage text.
        QTest::newRow("bool") << QJsonValue(true) << qint64(0) << 0.0;
    }
    void readers() {
        QFETCH(QJsonValue, value);
        QFETCH(qint64, asInt);
        QFETCH(double, asDouble);
        QCOMPARE(analytics::_asInt(value), asInt);
        QCOMPARE(analytics::_asDouble(value), asDouble);
    }

    // Every section mixes numbers, numeric texts and reals to show that fromJson reads each field
    // through the lenient readers.
    void summaryReadsTextsAndReals() {
        const QJsonObject json{
            {"success", true},
            {"range", QJsonObject{{"from", "2025-03-01T00:00:00"}, {"to", 20250308}, {"tz", "Asia/Dubai"}}},
            {"totals", QJsonObject{{"total", "12"}, {"sent", 10.0}, {"failed", 1},
                                   {"pending", "1"}, {"successRate", "87.5"}}},
            {"daily", QJsonArray{QJsonObject{{"date", "2025-03-04"}, {"total", "7"}, {"sent", 6}},
                                 QJsonObject{{"total", 5}}}},
            {"hourly", QJsonArray{QJsonObject{{"hour", "14"}, {"total", 9.9}}}},
            {"peakHour", 14.0},
        };
        const auto s = AnalyticsSummary::fromJson(json);
        QVERIFY(s);
        QCOMPARE(s->from, QStringLiteral("2025-03-01T00:00:00"));
        // "to" arrives as the number 20250308 and is expected back as its digits in text form.
        QCOMPARE(s->to, QStringLiteral("20250308"));
        QCOMPARE(s->tz, QStringLiteral("Asia/Dubai"));
        QCOMPARE(s->totals.total, 12);
        QCOMPARE(s->totals.sent, 10);
        QCOMPARE(s->totals.pending, 1);
        QCOMPARE(s->totals.successRate, 87.5);
        QCOMPARE(s->daily.size(), 2);
        QCOMPARE(s->daily.at(0).date, QStringLiteral("2025-03-04"));
        QCOMPARE(s->daily.at(0).total, 7);
        // The second daily entry has no date, so it reads as an empty string, yet the entry is
        // kept (size 2 above).
        QCOMPARE(s->daily.at(1).date, QString());
        QCOMPARE(s->hourly.at(0).hour, 14);
        // An hourly total of 9.9 becomes 9, truncated like _asInt.
        QCOMPARE(s->hourly.at(0).total, 9);
        // A real 14.0 still counts as a number for the peak hour.
        QCOMPARE(s->peakHour, std::optional<qint64>(14));
    }

    // The text "14" yields no peak hour, even though _asInt would accept it, so the peak hour is
    // stricter than the other fields.
    void peakHourOnlyFromNumbers_data() {
        QTest::addColumn<QJsonValue>("peak");
        QTest::addColumn<bool>("present");
        QTest::newRow("number") << QJsonValue(9) << true;
        QTest::newRow("real") << QJsonValue(14.0) << true;
        QTest::newRow("text") << QJsonValue(QStringLiteral("14")) << false;
        QTest::newRow("null") << QJsonValue() << false;
    }
    void peakHourOnlyFromNumbers() {
        QFETCH(QJsonValue, peak);
        QFETCH(bool, present);
        const auto s = AnalyticsSummary::fromJson({{"peakHour", peak}});
        QVERIFY(s);
        QCOMPARE(s->peakHour.has_value(), present);
    }

    // Every section has the wrong container type here, yet fromJson still succeeds, and each
    // section falls back to its default.
    void shapesFallBack() {
        const auto s = AnalyticsSummary::fromJson(
            {{"range", "2025"}, {"totals", QJsonArray{}}, {"daily", "x"}, {"hourly", 3}});
        QVERIFY(s);
        QCOMPARE(s->tz, QStringLiteral("UTC"));
        QCOMPARE(s->from, QString());
        QCOMPARE(s->totals.total, 0);
        QVERIFY(s->daily.isEmpty() && s->hourly.isEmpty());
        // empty() is expected to carry the same defaults that the fallbacks produce: UTC, zero
        // rates and no peak hour.
        const AnalyticsSummary empty = AnalyticsSummary::empty();
        QCOMPARE(empty.tz, QStringLiteral("UTC"));
        QCOMPARE(empty.totals.successRate, 0.0);
        QVERIFY(!empty.peakHour);
    }

    // Unlike a wrong container, one non-object element fails the whole summary. In the first case
    // the {} is fine, but the 3 is not an object.
    void elementsMustBeObjects() {
        QVERIFY(!AnalyticsSummary::fromJson({{"daily", QJsonArray{QJsonObject{}, 3}}}));
        QVERIFY(!AnalyticsSummary::fromJson({{"hourly", QJsonArray{"0"}}}));
    }
};

QTEST_GUILESS_MAIN(TestAnalyticsModel)
#include "tst_analytics_model.moc"
