// The knowledge and business-profile records read leniently from the service, what they write
// back, and the texts and rules the knowledge, AI test and profile screens derive from them.

#include "model/company_profile_model.h"
#include "model/knowledge_item_model.h"
#include "pages/v2/business_profile/business_profile_state.h"
#include "pages/v2/knowledge/knowledge_home_state.h"
#include "pages/v2/knowledge/knowledge_item_form_state.h"
#include "pages/v2/knowledge/knowledge_type_list_state.h"
#include "pages/v2/test_your_ai/test_your_ai_state.h"
#include "utils/json_read.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

namespace {

// QJsonDocument::object() gives an empty object for malformed input or a non-object document, so a
// bad literal reads as an empty record rather than failing.
QJsonObject parse(const char *json) {
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

QStringList keysOf(const QByteArray &bytes) {
    // The member names of a compact object, in the order they were written.
    QStringList out;
    const QJsonObject o = QJsonDocument::fromJson(bytes).object();
    // depth counts open braces and brackets outside strings. A name is a string that closes at
    // depth 1 and is followed directly by ':', so this reads only compact output with no space
    // before the colon.
    int depth = 0;
    bool inString = false;
    QByteArray current;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (inString) {
            if (c == '\\') {
                current += bytes.at(++i);
            } else if (c == '"') {
                inString = false;
                if (depth == 1 && i + 1 < bytes.size() && bytes.at(i + 1) == ':')
                    out << QString::fromUtf8(current);
            } else {
                current += c;
            }
        } else if (c == '"') {
            inString = true;
            current.clear();
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    // Cross-check against the parsed object: a name the scan missed or invented makes the counts
    // differ. Like any Q_ASSERT, it runs only in debug builds.
    Q_ASSERT(o.size() == out.size());
    return out;
}

} // namespace

class TestKnowledgeModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // all() holds the seven types in display order; find gives an empty result for a type outside
    // the table.
    void typeTableIsTheSevenTypesInOrder() {
        QStringList types;
        for (const KnowledgeTypeMeta &m : KnowledgeTypeMeta::all())
            types << m.type;
        QCOMPARE(types, (QStringList{"business_info", "product", "faq", "policy", "example_reply",
                                     "offer", "handoff_rule"}));
        QCOMPARE(KnowledgeTypeMeta::find("handoff_rule")->color, QColor::fromRgba(0xFFC2415E));
        QVERIFY(!KnowledgeTypeMeta::find("recipe"));
    }

    // fromJson reads _id and ignores id. Tags keep non-empty text and numbers (7 becomes "7") and
    // drop null, empty text and any non-list. Priority comes only from a JSON number, so "5" gives
    // 0. Language defaults to "both". A missing status reads as active, archived as not.
    void itemReading_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QStringList>("tags");
        QTest::addColumn<double>("priority");
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("active");
        QTest::addColumn<QStringList>("imageKeys");
        QTest::newRow("only id, not _id")
            << QByteArray(R"({"id":"x1"})") << QString() << QStringList() << 0.0 << "both" << true
            << QStringList();
        QTest::newRow("tags with a number, an empty text and null")
            << QByteArray(R"({"_id":"a","tags":[7,"",null]})") << "a" << QStringList{"7"} << 0.0
            << "both" << true << QStringList();
        QTest::newRow("tags not a list") << QByteArray(R"({"_id":"a","tags":"x, y"})") << "a"
                                         << QStringList() << 0.0 << "both" << true << QStringList();
        QTest::newRow("priority only from a number")
            << QByteArray(R"({"_id":"a","priority":"5"})") << "a" << QStringList() << 0.0 << "both"
            << true << QStringList();
        QTest::newRow("real priority") << QByteArray(R"({"_id":"a","priority":2.5})") << "a"
                                       << QStringList() << 2.5 << "both" << true << QStringList();
        QTest::newRow("unknown status is not active")
            << QByteArray(R"({"_id":"a","status":"archived","language":"ar"})") << "a"
            << QStringList() << 0.0 << "ar" << false << QStringList();
        // Photo keys come only from structured.images: a structured value that is not an object
        // gives none, and null entries in the list are skipped.
        QTest::newRow("structured as a text")
            << QByteArray(R"({"_id":"a","structured":"images"})") << "a" << QStringList() << 0.0
            << "both" << true << QStringList();
        QTest::newRow("photo keys from structured")
            << QByteArray(R"({"_id":"a","structured":{"images":["k1",null,"k2"]}})") << "a"
            << QStringList() << 0.0 << "both" << true << QStringList{"k1", "k2"};
    }
    void itemReading() {
        QFETCH(QByteArray, json);
        const KnowledgeItem item = KnowledgeItem::fromJson(QJsonDocument::fromJson(json).object());
        QTEST(item.id, "id");
        QTEST(item.tags, "tags");
        QTEST(item.priority, "priority");
        QTEST(item.language, "language");
        QTEST(item.isActive(), "active");
        QTEST(item.imageKeys(), "imageKeys");
    }

    // Each photo keeps the key at its own position, whatever the other entries hold.
    void photosPairAddressAndKeyByPosition_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QStringList>("urls");
        QTest::addColumn<QStringList>("keys");
        // A null key keeps its slot as an empty key, so u2 pairs with "" and k3 stays with u3.
        QTest::newRow("a null key")
            << QByteArray(
                   R"({"imageUrls":["u1","u2","u3"],"structured":{"images":["k1",null,"k3"]}})")
            << QStringList{"u1", "u2", "u3"} << QStringList{"k1", "", "k3"};
        // A null address drops its whole photo, key k2 with it, so the later pairs stay aligned.
        QTest::newRow("a null address drops its key with it")
            << QByteArray(
                   R"({"imageUrls":["u1",null,"u3"],"structured":{"images":["k1","k2","k3"]}})")
            << QStringList{"u1", "u3"} << QStringList{"k1", "k3"};
        // Addresses past the end of the key list get empty keys.
        QTest::newRow("fewer keys than addresses")
            << QByteArray(R"({"imageUrls":["u1","u2"],"structured":{"images":["k1"]}})")
            << QStringList{"u1", "u2"} << QStringList{"k1", ""};
        QTest::newRow("structured not an object")
            << QByteArray(R"({"imageUrls":["u1"],"structured":"images"})") << QStringList{"u1"}
            << QStringList{""};
    }
    void photosPairAddressAndKeyByPosition() {
        QFETCH(QByteArray, json);
        const KnowledgeItem item = KnowledgeItem::fromJson(QJsonDocument::fromJson(json).object());
        QStringList urls;
        QStringList keys;
        for (const KnowledgePhoto &p : item.photos) {
            urls << p.url;
            keys << p.key;
        }
        QTEST(urls, "urls");
        QTEST(keys, "keys");
        // imageUrls holds the same addresses as photos, in the same order, once null addresses are
        // dropped.
        QCOMPARE(urls, item.imageUrls);
    }

    // countOf adds a type's active and disabled counts and gives 0 for a type that is missing or
    // whose entry is not an object. Numbers are truncated (2.7 gives 2, total 3.9 gives 3) and a
    // text count adds nothing, so the last faq row is 2 + 0.
    void summaryCountsPerType_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("total");
        QTest::newRow("active plus disabled")
            << QByteArray(R"({"total":5,"counts":{"faq":{"active":2,"disabled":3}}})") << "faq" << 5
            << 5;
        QTest::newRow("type missing from counts")
            << QByteArray(R"({"total":5,"counts":{"faq":{"active":2}}})") << "offer" << 0 << 5;
        QTest::newRow("non-object entry skipped")
            << QByteArray(R"({"counts":{"faq":4}})") << "faq" << 0 << 0;
        QTest::newRow("numbers truncated, texts are none")
            << QByteArray(R"({"total":3.9,"counts":{"faq":{"active":2.7,"disabled":"4"}}})")
            << "faq" << 2 << 3;
    }
    void summaryCountsPerType() {
        QFETCH(QByteArray, json);
        QFETCH(QString, type);
        const auto s = KnowledgeSummary::fromJson(QJsonDocument::fromJson(json).object());
        QTEST(s.countOf(type), "count");
        QTEST(s.total, "total");
        // cap is 500 in every row, whatever the input holds.
        QCOMPARE(s.cap, 500);
    }

    // heroTitle uses the singular only for exactly 1, so 0 is plural. photoLine is blank without
    // photos and blank for a faq even with photos.
    void countWords() {
        QCOMPARE(KnowledgeHomeState::heroTitle(1), QStringLiteral("1 knowledge item"));
        QCOMPARE(KnowledgeHomeState::heroTitle(0), QStringLiteral("0 knowledge items"));
        QCOMPARE(KnowledgeHomeState::heroTitle(12), QStringLiteral("12 knowledge items"));

        KnowledgeItem product;
        product.type = QStringLiteral("product");
        QCOMPARE(KnowledgeTypeListState::photoLine(product), QString());
        product.imageUrls = {QStringLiteral("u1")};
        QCOMPARE(KnowledgeTypeListState::photoLine(product), QStringLiteral("1 photo"));
        product.imageUrls << QStringLiteral("u2") << QStringLiteral("u3");
        QCOMPARE(KnowledgeTypeListState::photoLine(product), QStringLiteral("3 photos"));
        KnowledgeItem faq = product;
        faq.type = QStringLiteral("faq");
        QCOMPARE(KnowledgeTypeListState::photoLine(faq), QString());

        KnowledgeItem odd;
        // An unknown status such as archived shows as Disabled, with the toggle offering Enable.
        odd.status = QStringLiteral("archived");
        QCOMPARE(KnowledgeTypeListState::statusLabel(odd), QStringLiteral("Disabled"));
        QCOMPARE(KnowledgeTypeListState::toggleLabel(odd), QStringLiteral("Enable"));
        // _singular has a wording of its own for product and falls back to "item" for a type it
        // does not know.
        QCOMPARE(KnowledgeTypeListState::_singular("product"), QStringLiteral("product / service"));
        QCOMPARE(KnowledgeTypeListState::_singular("recipe"), QStringLiteral("item"));
    }

    // _lines trims each line, a trailing \r included, and drops blank ones. _tags splits on
    // commas, trims and drops empty entries. _priority returns a JSON number, and 0 for text that
    // is not a finite number: "high", empty text or "inf". choiceLabel returns an unknown choice
    // unchanged, and fieldsFor gives no fields for an unknown type.
    void formFieldRules() {
        QCOMPARE(KnowledgeItemFormState::_lines("  How much?\n\n  Price? \r\n "),
                 (QStringList{"How much?", "Price?"}));
        QCOMPARE(KnowledgeItemFormState::_tags(" colour, ,ladies ,"),
                 (QStringList{"colour", "ladies"}));
        QCOMPARE(KnowledgeItemFormState::_priority(" 2.5 "), QJsonValue(2.5));
        QCOMPARE(KnowledgeItemFormState::_priority("3"), QJsonValue(3));
        QCOMPARE(KnowledgeItemFormState::_priority("high"), QJsonValue(0));
        QCOMPARE(KnowledgeItemFormState::_priority(""), QJsonValue(0));
        QCOMPARE(KnowledgeItemFormState::_priority("inf"), QJsonValue(0));
        QCOMPARE(KnowledgeItemFormState::choiceLabel("trigger", "angry"),
                 QStringLiteral("Customer is angry"));
        QCOMPARE(KnowledgeItemFormState::choiceLabel("trigger", "moon"), QStringLiteral("moon"));
        QVERIFY(KnowledgeItemFormState::fieldsFor("recipe").isEmpty());
    }

    void latencyAndVerdicts() {
        // Milliseconds show as seconds with one decimal, rounded (950 gives "1.0s", 1234 gives
        // "1.2s"), and 0 shows nothing.
        QCOMPARE(TestYourAiState::latencyText(1234), QStringLiteral("1.2s"));
        QCOMPARE(TestYourAiState::latencyText(950), QStringLiteral("1.0s"));
        QCOMPARE(TestYourAiState::latencyText(0), QString());

        // Each draft has the same reply and an empty retrieval list, with only the gate object
        // varying, and is read through draftFrom.
        const auto draft = [](const char *gate) {
            QJsonObject result = parse(R"({"reply":"Hi","retrieval":{"items":[]}})");
            result.insert(QStringLiteral("gate"), parse(gate));
            return TestYourAiState::draftFrom(result);
        };
        const auto handoff = draft(R"({"verdict":"handoff","reasons":["keyword"]})");
        QVERIFY(handoff);
        // A reason of the form handoff_rule:Name names the rule, as the next case shows; any other
        // reason, like keyword, is shown as "your rule".
        QCOMPARE(TestYourAiState::_verdictPanel(*handoff).text,
                 QStringLiteral("This would be routed to a human (rule: your rule)."));
        const auto named = draft(R"({"verdict":"handoff","reasons":["handoff_rule:Refunds"]})");
        QCOMPARE(TestYourAiState::_verdictPanel(*named).text,
                 QStringLiteral("This would be routed to a human (rule: Refunds)."));
        const auto weak = draft(R"({"verdict":"weak","reasons":[]})");
        QCOMPARE(TestYourAiState::_verdictPanel(*weak).kind, TestYourAiState::Verdict::Kind::Weak);
    }

    // An industry outside the known set reads as other, and an unrecognised languageDefault such
    // as fr reads as auto. Social links drop empty text. In working hours, a non-object entry (the
    // 3) is skipped, a real day is truncated (4.8 gives 4) and a text day gives 0.
    void profileReading_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("industry");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("social");
        QTest::addColumn<int>("firstDay");
        QTest::newRow("industry outside the seven")
            << QByteArray(R"({"industry":"bakery","languageDefault":"fr"})") << "other"
            << "auto" << QStringList() << -1;
        QTest::newRow("social links drop empty texts")
            << QByteArray(R"({"industry":"salon","languageDefault":"ar",
                             "socialLinks":["","x.example/glow"]})")
            << "salon"
            << "ar" << QStringList{"x.example/glow"} << -1;
        QTest::newRow("day as a text reads as 0")
            << QByteArray(R"({"workingHours":[{"day":"5","isOpen":true},3]})") << "other"
            << "auto" << QStringList() << 0;
        QTest::newRow("day as a real is truncated")
            << QByteArray(R"({"workingHours":[{"day":4.8}]})") << "other"
            << "auto" << QStringList() << 4;
    }
    void profileReading() {
        QFETCH(QByteArray, json);
        QFETCH(int, firstDay);
        const auto p = CompanyProfile::fromJson(QJsonDocument::fromJson(json).object());
        QVERIFY(p);
        QTEST(p->industry, "industry");
        QTEST(p->languageDefault, "language");
        QTEST(p->socialLinks, "social");
        // firstDay -1 marks rows whose working hours are not checked; where it is checked, a
        // missing open time reads as 09:00.
        if (firstDay >= 0) {
            QCOMPARE(p->workingHours.size(), 1);
            QCOMPARE(p->workingHours.first().day, firstDay);
            QCOMPARE(p->workingHours.first().open, QStringLiteral("09:00"));
        }
    }

    // A workingHours or socialLinks member of the wrong type makes the whole profile unreadable,
    // while null counts as absent and still reads.
    void profileWithNonListsIsUnreadable() {
        QVERIFY(!CompanyProfile::fromJson(parse(R"({"workingHours":{}})")));
        QVERIFY(!CompanyProfile::fromJson(parse(R"({"socialLinks":"x"})")));
        QVERIFY(CompanyProfile::fromJson(parse(R"({"socialLinks":null})")));
    }

    // toJson writes exactly these fifteen members in this order and leaves out instanceId, though
    // the input had it. keysOf is needed because a parsed QJsonObject would not keep the written
    // order. A working-hours entry gains isOpen false and the 09:00 to 17:00 defaults.
    void profileWritesFifteenKeysInOrder() {
        const auto p = CompanyProfile::fromJson(
            parse(R"({"instanceId":"demo","businessName":"Glow","workingHours":[{"day":1}]})"));
        QVERIFY(p);
        const QByteArray bytes = p->toJson().bytes();
        QCOMPARE(keysOf(bytes),
                 (QStringList{"businessName", "industry", "country", "city", "timezone",
                              "languageDefault", "toneOfVoice", "businessDescription", "address",
                              "workingHours", "phone", "website", "socialLinks", "handoffPhone",
                              "handoffMessage"}));
        QVERIFY(!bytes.contains("instanceId"));
        QVERIFY(bytes.contains(
            R"("workingHours":[{"day":1,"isOpen":false,"open":"09:00","close":"17:00"}])"));
    }

    // _parseHHmm gives hour 9 when there are no digits, and minute 0 when the minute part is
    // missing or not a number; _fmtHHmm pads both to two digits, so 8:5 becomes 08:05.
    void timeTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        QTest::addColumn<QString>("formatted");
        QTest::newRow("short parts") << "8:5" << 8 << 5 << "08:05";
        QTest::newRow("no digits") << "late" << 9 << 0 << "09:00";
        QTest::newRow("no minute part") << "14" << 14 << 0 << "14:00";
        QTest::newRow("bad minute") << "10:xx" << 10 << 0 << "10:00";
    }
    void timeTexts() {
        QFETCH(QString, text);
        const auto t = BusinessProfileState::_parseHHmm(text);
        QTEST(t.hour, "hour");
        QTEST(t.minute, "minute");
        QTEST(BusinessProfileState::_fmtHHmm(t), "formatted");
    }

    // timeZones holds only Region/City names, so UTC is left out, already sorted. The test is
    // skipped on a system without zone data, where the list is empty.
    void timeZonesAreRegionCityAlphabetical() {
        const QStringList &zones = BusinessProfileState::timeZones();
        if (zones.isEmpty())
            QSKIP("this system has no time zone database");
        QVERIFY(zones.contains(QStringLiteral("Asia/Dubai")));
        QVERIFY(!zones.contains(QStringLiteral("UTC")));
        QStringList sorted = zones;
        sorted.sort();
        QCOMPARE(zones, sorted);
    }
};

QTEST_GUILESS_MAIN(TestKnowledgeModel)
#include "tst_knowledge_model.moc"
