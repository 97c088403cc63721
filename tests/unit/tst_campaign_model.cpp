// Campaign records: lenient reading, the progress bar and line, the status table, the detail
// texts with their colours and icons, and the actions each status offers.

#include "model/campaign_model.h"
#include "theme/app_colors.h"

#include <QJsonArray>
#include <QtTest>

using campaigns::Campaign;

namespace {

// The status is inserted after the extra fields, so it wins over any "status" key in extra.
// Because extra is taken by value, the caller's object is left unchanged.
Campaign make(const QString &status, QJsonObject extra = {}) {
    extra.insert("status", status);
    return Campaign::fromJson(extra);
}

} // namespace

class TestCampaignModel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each field falls back instead of failing. The numeric id 42 becomes the string "42", and a
    // null messageType reads as "TEXT". Numbers are cut toward zero, so 99.9 gives 99 and -3.5
    // gives -3, and the negative count is kept. The string "40" reads as 0, and the string "true"
    // leaves the flag false. Only a real JSON true sets contentForcedDrip.
    void readsLeniently() {
        const Campaign c = Campaign::fromJson({{"id", 42},
                                               {"messageType", QJsonValue()},
                                               {"recipientsTotal", 99.9},
                                               {"sentCount", "40"},
                                               {"coldCount", -3.5},
                                               {"contentForcedDrip", "true"}});
        QCOMPARE(c.id, QStringLiteral("42"));
        QCOMPARE(c.messageType, QStringLiteral("TEXT"));
        QCOMPARE(c.recipientsTotal, 99);
        QCOMPARE(c.sentCount, 0);
        QCOMPARE(c.coldCount, -3);
        QVERIFY(!c.contentForcedDrip);
        QVERIFY(Campaign::fromJson({{"contentForcedDrip", true}}).contentForcedDrip);

        // Entries that are not objects, such as 3 and "x", are dropped and the order of the rest
        // is kept. Input that is not an array gives an empty list.
        const auto list = campaigns::listFromJson(QJsonArray{QJsonObject{{"id", "a"}}, 3, "x",
                                                             QJsonObject{{"id", "b"}}});
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.at(1).id, QStringLiteral("b"));
        QVERIFY(campaigns::listFromJson(QJsonObject{}).isEmpty());
    }

    // The numbers imply that the bar counts sent, failed, skipped and excluded together, but not
    // cold: 40 + 2 + 3 + 5 = 50 of 100 gives 0.5. The line shows cold, excluded and failed but
    // never skipped. With every count at zero, the line has only the sent part, and a zero total
    // gives 0.0 instead of dividing by zero.
    void progress() {
        const Campaign running = make("running", {{"recipientsTotal", 100}, {"sentCount", 40},
                                                  {"failedCount", 2}, {"skippedCount", 3},
                                                  {"excludedCount", 5}, {"coldCount", 20}});
        QCOMPARE(running.barFraction(), 0.5);
        QCOMPARE(running.progressLine(),
                 QString::fromUtf8("40 of 100 sent · 20 cold · 5 excluded · 2 failed"));

        const Campaign none = make("queued");
        QCOMPARE(none.barFraction(), 0.0);
        QCOMPARE(none.progressLine(), QStringLiteral("0 of 0 sent"));

        // processedFraction is not capped, so 15 of 10 gives 1.5, while barFraction stops at 1.0
        // to keep the bar inside its track.
        const Campaign over = make("running", {{"recipientsTotal", 10}, {"sentCount", 15}});
        QCOMPARE(over.processedFraction(), 1.5);
        QCOMPARE(over.barFraction(), 1.0);
    }

    // Known statuses map to their own labels, for example running to SENDING and completed to
    // DONE. Any other status is shown upper-cased in muted colour with no actions. Matching is
    // case-sensitive, so "Running" takes that fallback and is not active.
    void statusTable_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QStringList>("actions");
        QTest::newRow("running") << "running" << "SENDING" << QColor(AppColors::green)
                                 << QStringList{"pause", "cancel"};
        QTest::newRow("queued") << "queued" << "QUEUED" << QColor(AppColors::gold)
                                << QStringList{"cancel"};
        QTest::newRow("paused") << "paused" << "PAUSED" << QColor(AppColors::amber)
                                << QStringList{"resume", "cancel"};
        QTest::newRow("completed") << "completed" << "DONE" << QColor(AppColors::green)
                                   << QStringList{};
        QTest::newRow("failed") << "failed" << "FAILED" << QColor(AppColors::red) << QStringList{};
        QTest::newRow("cancelled") << "cancelled" << "CANCELLED" << QColor(AppColors::muted)
                                   << QStringList{};
        QTest::newRow("unknown") << "archived" << "ARCHIVED" << QColor(AppColors::muted)
                                 << QStringList{};
        QTest::newRow("case matters") << "Running" << "RUNNING" << QColor(AppColors::muted)
                                      << QStringList{};
    }
    void statusTable() {
        QFETCH(QString, status);
        QFETCH(QString, label);
        QFETCH(QColor, color);
        QFETCH(QStringList, actions);
        const Campaign c = make(status);
        QCOMPARE(c.statusLabel(), label);
        QCOMPARE(c.statusColor(), color);
        QCOMPARE(c.actions(), actions);
        QCOMPARE(c.isActive(), status == "running" || status == "queued");
    }

    // Outside the paused rows the colour is always muted, and an empty detail stands for no detail
    // at all. A forced drip over one day drops the "over ~N days" part, but at four days the part
    // is included. Without forced drip, the detail only appears once more than one day is
    // projected. The icon does not depend on the detail: completed with forced drip shows no text
    // yet still returns "clock", while one plain projected day returns "info".
    void details_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QJsonObject>("extra");
        QTest::addColumn<QString>("detail"); // empty: none
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("icon");
        const QColor muted = AppColors::muted;
        QTest::newRow("forced drip, one day")
            << "running" << QJsonObject{{"contentForcedDrip", true}, {"dripProjectedDays", 1}}
            << QString::fromUtf8("High-risk content — sending gradually to protect your number.")
            << muted << "clock";
        QTest::newRow("forced drip, four days")
            << "queued" << QJsonObject{{"contentForcedDrip", true}, {"dripProjectedDays", 4}}
            << QString::fromUtf8(
                   "High-risk content — sending gradually over ~4 days to protect your number.")
            << muted << "clock";
        QTest::newRow("cold spreading")
            << "queued" << QJsonObject{{"dripProjectedDays", 3}}
            << "Spreading cold contacts over ~3 days to stay safe." << muted << "clock";
        QTest::newRow("one projected day says nothing")
            << "running" << QJsonObject{{"dripProjectedDays", 1}} << "" << muted << "info";
        QTest::newRow("unknown status with drip")
            << "archived" << QJsonObject{{"dripProjectedDays", 2}}
            << "Spreading cold contacts over ~2 days to stay safe." << muted << "clock";
        QTest::newRow("completed says nothing")
            << "completed" << QJsonObject{{"contentForcedDrip", true}} << "" << muted << "clock";
        // Among pause reasons, only breaker_spam is red. The known manual, disconnect, governor
        // and cold-cap reasons are amber with their own text.
        QTest::newRow("breaker") << "paused" << QJsonObject{{"pauseReason", "breaker_spam"}}
                                 << QString::fromUtf8("Auto-paused to protect your number — "
                                                      "review before resuming.")
                                 << QColor(AppColors::red) << "circle-pause";
        QTest::newRow("manual") << "paused" << QJsonObject{{"pauseReason", "manual"}}
                                << "Paused by you." << QColor(AppColors::amber) << "circle-pause";
        QTest::newRow("disconnected")
            << "paused" << QJsonObject{{"pauseReason", "session_not_connected"}}
            << QString::fromUtf8("Paused — WhatsApp disconnected. Resumes when reconnected.")
            << QColor(AppColors::amber) << "circle-pause";
        QTest::newRow("governor") << "paused" << QJsonObject{{"pauseReason", "governor"}}
                                  << QString::fromUtf8(
                                         "Paused — daily send limit reached. Resumes tomorrow.")
                                  << QColor(AppColors::amber) << "circle-pause";
        QTest::newRow("cold cap")
            << "paused" << QJsonObject{{"pauseReason", "cold_daily_cap"}}
            << QString::fromUtf8("Paused — resumes when the daily cold-contact cap resets.")
            << QColor(AppColors::amber) << "circle-pause";
        // Reasons must match in full: "breaker" is not breaker_spam and gets the generic
        // "Paused.".
        QTest::newRow("other reason") << "paused" << QJsonObject{{"pauseReason", "breaker"}}
                                      << "Paused." << QColor(AppColors::amber) << "circle-pause";
    }
    void details() {
        QFETCH(QString, status);
        QFETCH(QJsonObject, extra);
        QFETCH(QString, detail);
        QFETCH(QColor, color);
        QFETCH(QString, icon);
        const Campaign c = make(status, extra);
        // Both checks are needed: comparing with value_or alone would pass if an empty string were
        // returned as a value.
        QCOMPARE(c.statusDetail().value_or(QString()), detail);
        QCOMPARE(c.statusDetail().has_value(), !detail.isEmpty());
        QCOMPARE(c.detailColor(), color);
        QCOMPARE(c.detailIcon(), icon);
    }

    void titlesAndActionLabels() {
        // A DOCUMENT type is titled as media. The default TEXT type, which a missing messageType
        // also gets, is titled as a message.
        QCOMPARE(make("running", {{"messageType", "DOCUMENT"}}).title(),
                 QStringLiteral("Media campaign"));
        QCOMPARE(make("running").title(), QStringLiteral("Message campaign"));
        QCOMPARE(make("running", {{"recipientsTotal", 45}}).recipientsText(),
                 QStringLiteral("45 recipients"));
        QCOMPARE(Campaign::actionLabel("pause"), QStringLiteral("Pause"));
        QCOMPARE(Campaign::actionLabel("resume"), QStringLiteral("Resume"));
        QCOMPARE(Campaign::actionLabel("cancel"), QStringLiteral("Cancel"));
    }
};

QTEST_GUILESS_MAIN(TestCampaignModel)
#include "tst_campaign_model.moc"
