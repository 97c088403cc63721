// Counts from the service wherever they meet arithmetic (sums, fractions, page counts): a huge,
// negative or textual count is read within bounds, and what is computed from it is the plain
// sum of the bounded values, never a wrapped one.

#include "model/analytics_model.h"
#include "model/campaign_model.h"
#include "model/campaign_preview.h"
#include "model/contacts_model.h"
#include "model/conversation_model.h"
#include "model/knowledge_item_model.h"
#include "model/report_model.h"
#include "pages/csv_export_actions.h"
#include "utils/json_read.h"

#include <QtTest>

class TestServiceCounts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void countsMeetArithmeticBounded_data() {
        QTest::addColumn<QJsonValue>("value");
        // As a count only from a JSON number, and as one from a number or a decimal text.
        QTest::addColumn<qint64>("fromNumber");
        QTest::addColumn<qint64>("lenient");
        const qint64 max = json::kMaxCount;
        QTest::newRow("ordinary") << QJsonValue(7) << qint64(7) << qint64(7);
        QTest::newRow("real truncated") << QJsonValue(12.9) << qint64(12) << qint64(0);
        QTest::newRow("negative") << QJsonValue(-3) << qint64(-3) << qint64(-3);
        QTest::newRow("at the bound") << QJsonValue(max) << max << max;
        QTest::newRow("past the bound") << QJsonValue(max + 1) << max << max;
        QTest::newRow("huge") << QJsonValue(9e18) << max << max;
        QTest::newRow("huge negative") << QJsonValue(-9e18) << -max << -max;
        // Beyond what a 64-bit count is read from: no count at all.
        QTest::newRow("largest 64-bit")
            << *json::parse("9223372036854775807") << qint64(0) << qint64(0);
        QTest::newRow("beyond 64 bits") << QJsonValue(1e300) << qint64(0) << qint64(0);
        QTest::newRow("largest 64-bit as text")
            << QJsonValue(QStringLiteral("9223372036854775807")) << qint64(0) << max;
        QTest::newRow("smallest 64-bit as text")
            << QJsonValue(QStringLiteral("-9223372036854775808")) << qint64(0) << -max;
        QTest::newRow("beyond 64 bits as text")
            << QJsonValue(QStringLiteral("99999999999999999999")) << qint64(0) << qint64(0);
        QTest::newRow("words") << QJsonValue(QStringLiteral("lots")) << qint64(0) << qint64(0);
    }
    void countsMeetArithmeticBounded() {
        QFETCH(QJsonValue, value);
        QFETCH(qint64, fromNumber);
        QFETCH(qint64, lenient);
        QCOMPARE(json::countFromNumber(value), fromNumber);
        QCOMPARE(json::boundedCount(json::optInt(value)).value_or(0), lenient);

        // The risk dialog names cold plus neutral.
        const CampaignPreview p = CampaignPreview::fromMap(
            {{"recipientsTotal", value}, {"cold", value}, {"neutral", value}, {"forceDrip", true}});
        QCOMPARE(p.cold, fromNumber);
        QCOMPARE(p.neutral, fromNumber);
        const QString body = risk::dialogContent(p).body;
        if (2 * fromNumber >= 1)
            QVERIFY(body.contains(QStringLiteral(" (%1 here)").arg(2 * fromNumber)));
        else
            QVERIFY(!body.contains(QStringLiteral(" here)")));

        const campaigns::Campaign c = campaigns::Campaign::fromJson(
            {{"recipientsTotal", value}, {"sentCount", value}, {"failedCount", value}});
        QCOMPARE(c.recipientsTotal, fromNumber);
        QCOMPARE(c.failedCount, fromNumber);
        QVERIFY(c.progressLine().startsWith(QStringLiteral("%1 of %1 sent").arg(fromNumber)));
        QVERIFY(c.barFraction() >= 0 && c.barFraction() <= 1);

        // All items of a type are the active plus the disabled ones, in an int.
        const KnowledgeSummary k = KnowledgeSummary::fromJson(
            {{"total", value},
             {"counts",
              QJsonObject{{"faq", QJsonObject{{"active", value}, {"disabled", value}}}}}});
        QCOMPARE(k.total, fromNumber);
        QCOMPARE(qint64(k.countOf("faq")), 2 * fromNumber);

        const auto conversation = Conversation::fromJson({{"unreadCount", value}});
        QVERIFY(conversation);
        QCOMPARE(qint64(conversation->unreadCount), fromNumber);

        // Analytics take a number as a number and a text as text.
        QCOMPARE(AnalyticsTotals::fromJson({{"total", value}}).total,
                 value.isDouble() ? fromNumber : lenient);

        QCOMPARE(contacts::ContactGroup::fromJson({{"memberCount", value}}).memberCount, lenient);
        // The export's total: none readable means the rows collected so far (none here).
        QCOMPARE(csvexport::readRows({{"total", value}, {"data", QJsonArray{}}}).total.value_or(0),
                 lenient);
    }
};

QTEST_GUILESS_MAIN(TestServiceCounts)
#include "tst_service_counts.moc"
