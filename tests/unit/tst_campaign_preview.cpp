// The risk preview record, when it asks for a warning, and every text and colour the warning
// shows for it.

#include "model/campaign_preview.h"
#include "theme/app_colors.h"

#include <QJsonDocument>
#include <QtTest>

namespace {

// Parses the text and builds a record from its top-level object. Text that is not a JSON object
// gives an empty QJsonObject, so the record takes all its defaults.
CampaignPreview preview(const char *json) {
    return CampaignPreview::fromMap(QJsonDocument::fromJson(QByteArray(json)).object());
}

// Collects each chip's text in display order, so a whole chip row can be checked against one list,
// order included.
QStringList chipTexts(const risk::DialogContent &c) {
    QStringList out;
    for (const auto &chip : c.chips)
        out << chip.text;
    return out;
}

} // namespace

class TestCampaignPreview : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The expected values trace the reading rules. Reals truncate toward zero (12.9 gives 12, -2.5
    // gives -2). A numeric text such as "4" reads as 0, and null reads as 0. The risk level is
    // upper-cased.
    void reading() {
        const auto p = preview(R"({"recipientsTotal":12.9,"cold":"4","neutral":-2.5,"warm":3,
            "excluded":null,"riskLevel":"high","reasons":["a",2,null,{"k":1}],
            "dripProjectedDays":4,"dripPacingOn":"true","forceDrip":true,"contentRiskOn":true})");
        QCOMPARE(p.recipientsTotal, 12);
        QCOMPARE(p.cold, 0); // a text is not a count
        QCOMPARE(p.neutral, -2);
        QCOMPARE(p.warm, 3);
        QCOMPARE(p.excluded, 0);
        QCOMPARE(p.riskLevel, QStringLiteral("HIGH"));
        // Of the four reasons, the null is dropped, the number 2 becomes "2" and the object
        // becomes its compact JSON text, so three remain.
        QCOMPARE(p.reasons, (QStringList{"a", "2", R"({"k":1})"}));
        QCOMPARE(p.dripProjectedDays, 4);
        QVERIFY(!p.dripPacingOn); // only JSON true sets a flag
        QVERIFY(p.forceDrip);
        // An empty object gives level "LOW" and no reasons, the state that the warning rules below
        // treat as quiet.
        const auto empty = preview("{}");
        QCOMPARE(empty.riskLevel, QStringLiteral("LOW"));
        QVERIFY(empty.reasons.isEmpty());
    }

    // Each row checks one warning trigger. One recipient never warns, even at EXTREME. With two
    // recipients, any of these warns: 5 or more cold, 5 or more excluded, projected drip days
    // above zero, or a level other than LOW. Row two shows the edge: 4 cold and 4 excluded stay
    // quiet.
    void shouldWarn_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("warn");
        QTest::newRow("one recipient, whatever the risk")
            << R"({"recipientsTotal":1,"riskLevel":"EXTREME","cold":9,"dripProjectedDays":3})"
            << false;
        QTest::newRow("two, low, 4 cold and 4 excluded")
            << R"({"recipientsTotal":2,"cold":4,"excluded":4})" << false;
        QTest::newRow("5 cold") << R"({"recipientsTotal":2,"cold":5})" << true;
        QTest::newRow("5 excluded") << R"({"recipientsTotal":2,"excluded":5})" << true;
        QTest::newRow("drip days") << R"({"recipientsTotal":2,"dripProjectedDays":1})" << true;
        QTest::newRow("MEDIUM is not LOW")
            << R"({"recipientsTotal":2,"riskLevel":"MEDIUM"})" << true;
        // The level is upper-cased when read, so "low" equals LOW and does not warn.
        QTest::newRow("lower-case low is LOW")
            << R"({"recipientsTotal":2,"riskLevel":"low"})" << false;
    }
    void shouldWarn() {
        QFETCH(QString, json);
        QFETCH(bool, warn);
        QCOMPARE(preview(json.toUtf8().constData()).shouldWarn(), warn);
    }

    // Only EXTREME and HIGH get a pill and colour of their own. Any other level, MEDIUM included,
    // shows LOW RISK in green, although MEDIUM still warns in shouldWarn.
    void appearance_data() {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("pill");
        QTest::addColumn<QColor>("color");
        QTest::newRow("extreme") << "EXTREME"
                                 << "EXTREME RISK" << QColor(AppColors::red);
        QTest::newRow("lower-case high") << "high"
                                         << "HIGH RISK" << QColor(AppColors::amber);
        QTest::newRow("medium looks low") << "MEDIUM"
                                          << "LOW RISK" << QColor(AppColors::green);
        QTest::newRow("low") << "LOW"
                             << "LOW RISK" << QColor(AppColors::green);
    }
    void appearance() {
        QFETCH(QString, level);
        QFETCH(QString, pill);
        QFETCH(QColor, color);
        // Builds from a QJsonObject directly, so the level reaches fromMap unchanged and relies on
        // its upper-casing alone.
        CampaignPreview p = CampaignPreview::fromMap(QJsonObject{{"riskLevel", level}});
        const auto c = risk::dialogContent(p);
        QCOMPARE(c.pillText, pill);
        QCOMPARE(c.color, color);
    }

    // The rows cover the body choices in order of precedence: forced drip, then pacing with cold
    // contacts, then pacing without them, then no pacing. In these rows the primary label names
    // the day count when 2 or more days are projected, and says "Send safely" for a single day.
    void dialogTexts_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("primary");
        QTest::addColumn<bool>("paced");
        // The bracketed count is cold plus neutral: 3 + 2 = 5. The next row has no unengaged
        // contacts, so the bracket is left out. It also projects under two days, so "over about N
        // days" becomes "gradually".
        QTest::newRow("forced: the bracket sums cold and neutral, days named")
            << R"({"forceDrip":true,"dripPacingOn":true,"cold":3,"neutral":2,"dripProjectedDays":4})"
            << "High-risk content detected"
            << "This message matches the pattern WhatsApp bans for: identical content sent to "
               "many people who have never replied (5 here). To keep your number safe it will "
               "be sent over about 4 days instead of all at once."
            << "Drip it · ~4 days" << true;
        QTest::newRow("forced with nobody unengaged, under two days")
            << R"({"forceDrip":true,"dripProjectedDays":1})"
            << "High-risk content detected"
            << "This message matches the pattern WhatsApp bans for: identical content sent to "
               "many people who have never replied. To keep your number safe it will be sent "
               "gradually instead of all at once."
            << "Send safely" << true;
        // Here pacing is on without forceDrip and there are 7 cold contacts, so the body leads
        // with the cold count and then names the projected 2 days.
        QTest::newRow("paced cold") << R"({"dripPacingOn":true,"cold":7,"dripProjectedDays":2})"
                                    << "Protecting your number"
                                    << "7 of these contacts have never replied to you. To avoid "
                                       "a ban they will be messaged over about 2 days, while "
                                       "contacts who have replied are sent right away."
                                    << "Drip it · ~2 days" << true;
        // With zero cold the body falls back to the generic sentence even though pacing is on, and
        // the label is "Send safely".
        QTest::newRow("pacing with no cold: the plain warning")
            << R"({"dripPacingOn":true,"cold":0,"dripProjectedDays":1})"
            << "Protecting your number"
            << "Sending the same message to many cold contacts at once can get your WhatsApp "
               "number banned."
            << "Send safely" << true;
        // dripPacingOn is absent, so paced is false. That gives the "Before you send" title and
        // the "Send anyway" label, and the cold count still prefixes the generic sentence.
        QTest::newRow("not paced, some cold") << R"({"riskLevel":"HIGH","cold":2})"
                                              << "Before you send"
                                              << "2 of these contacts have never replied to "
                                                 "you. Sending the same message to many cold "
                                                 "contacts at once can get your WhatsApp number "
                                                 "banned."
                                              << "Send anyway" << false;
    }
    void dialogTexts() {
        QFETCH(QString, json);
        QFETCH(QString, title);
        QFETCH(QString, body);
        QFETCH(QString, primary);
        QFETCH(bool, paced);
        // Every row also expects the same cancel label, whatever the content.
        const auto c = risk::dialogContent(preview(json.toUtf8().constData()));
        QCOMPARE(c.title, title);
        QCOMPARE(c.body, body);
        QCOMPARE(c.primaryLabel, primary);
        QCOMPARE(c.paced, paced);
        QCOMPARE(c.cancelLabel, QStringLiteral("Cancel"));
    }

    // Five reasons go in and only the first two are expected back. The recipients chip appears
    // even at zero. The cold, active (warm) and excluded chips appear only for non-zero counts.
    void chipsAndReasons() {
        const auto c = risk::dialogContent(preview(
            R"({"recipientsTotal":9,"cold":2,"neutral":4,"warm":3,"excluded":0,
                "reasons":["one","two","three","four","five"]})"));
        // Neutral has no chip, and a zero count shows none.
        QCOMPARE(chipTexts(c), (QStringList{"9 recipients", "2 cold", "3 active"}));
        // Chip colours follow the kind of count: recipients ink, cold amber, active green.
        QCOMPARE(c.chips.at(0).color, QColor(AppColors::ink));
        QCOMPARE(c.chips.at(1).color, QColor(AppColors::amber));
        QCOMPARE(c.chips.at(2).color, QColor(AppColors::green));
        QCOMPARE(c.reasons, (QStringList{"one", "two"}));
        // A zero total still gets its recipients chip, and the excluded chip is red.
        const auto excluded = risk::dialogContent(preview(R"({"recipientsTotal":0,"excluded":6})"));
        QCOMPARE(chipTexts(excluded), (QStringList{"0 recipients", "6 excluded"}));
        QCOMPARE(excluded.chips.at(1).color, QColor(AppColors::red));
    }
};

// Runs the slots under a QCoreApplication with no GUI. Colours are compared only as values, so no
// display is needed.
QTEST_GUILESS_MAIN(TestCampaignPreview)
#include "tst_campaign_preview.moc"
