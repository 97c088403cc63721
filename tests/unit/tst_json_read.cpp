/*
 * Table-driven checks for the json helpers. They cover how values render as text, how integers and
 * page counts are read, one-way flag rules, list and shape tests, surrogate-safe truncation,
 * whole-document parsing, date reading and strict member types, plus the two byte-level scanners
 * firstObjectKeys and memberLiterals. Each *_data slot fills rows that the slot of the same name
 * fetches with QFETCH and compares against the helper's result. Many rows pass the fallback "fb",
 * so a row can show exactly when a helper gave up and returned it. Scanner rows use
 * QJsonDocument's behaviour as the yardstick for escapes and nesting depth.
 */
#include "utils/json_read.h"
#include "utils/json_strict.h"

#include <QJsonDocument>
#include <QtTest>
#include <limits>

class TestJsonRead : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Three columns: the input value, what json::text returns with fallback "fb", and what
    // json::textForm returns; where text gives up on arrays and objects, textForm still writes
    // their compact JSON.
    void textForms_data() {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("expected");
        // textForm renders what text() leaves to the fallback.
        QTest::addColumn<QString>("rendered");
        QTest::newRow("text") << QJsonValue(QStringLiteral("abc")) << QStringLiteral("abc")
                              << QStringLiteral("abc");
        QTest::newRow("integer number")
            << QJsonValue(42.0) << QStringLiteral("42") << QStringLiteral("42");
        // 201234567890 is a whole number a double holds exactly, so it must print as plain digits
        // rather than in exponent form.
        QTest::newRow("big integer")
            << QJsonValue(qint64(201234567890)) << QStringLiteral("201234567890")
            << QStringLiteral("201234567890");
        QTest::newRow("fraction") << QJsonValue(1.5) << QStringLiteral("1.5")
                                  << QStringLiteral("1.5");
        // The shortest form that reads back as the same number, never 17 digits.
        QTest::newRow("tenth") << QJsonValue(0.1) << QStringLiteral("0.1") << QStringLiteral("0.1");
        // 2.3 has no exact double, so this row checks that the short form comes back rather than a
        // long decimal expansion.
        QTest::newRow("priority") << QJsonValue(2.3) << QStringLiteral("2.3")
                                  << QStringLiteral("2.3");
        // Small magnitudes switch to exponent form with a two-digit exponent, as the expected
        // "1e-07" shows.
        QTest::newRow("tiny") << QJsonValue(1e-7) << QStringLiteral("1e-07")
                              << QStringLiteral("1e-07");
        // Read through json::parse rather than built from a double: 123456789012345678 is past
        // 2^53, where a double would drop low digits, yet both expected texts keep all eighteen.
        QTest::newRow("beyond an exact double")
            << *json::parse("123456789012345678") << QStringLiteral("123456789012345678")
            << QStringLiteral("123456789012345678");
        // A list is not text, so text falls back to "fb", while textForm writes the numbers inside
        // in their short forms, 0.1 and 2.3.
        QTest::newRow("fractions in a list")
            << *json::parse("[0.1,2.3]") << QStringLiteral("fb") << QStringLiteral("[0.1,2.3]");
        QTest::newRow("bool") << QJsonValue(true) << QStringLiteral("true")
                              << QStringLiteral("true");
        // Null has no text of its own, so both helpers return the fallback.
        QTest::newRow("null") << QJsonValue() << QStringLiteral("fb") << QStringLiteral("fb");
        QTest::newRow("object") << QJsonValue(QJsonObject{{"a", 1}}) << QStringLiteral("fb")
                                << QStringLiteral(R"({"a":1})");
        QTest::newRow("array") << QJsonValue(QJsonArray{1, "x"}) << QStringLiteral("fb")
                               << QStringLiteral(R"([1,"x"])");
    }
    void textForms() {
        QFETCH(QJsonValue, value);
        QFETCH(QString, expected);
        QFETCH(QString, rendered);
        QCOMPARE(json::text(value, QStringLiteral("fb")), expected);
        QCOMPARE(json::textForm(value, QStringLiteral("fb")), rendered);
    }

    // numberOnlyHas is what intFromNumber accepts, only a whole JSON number; lenientHas is what
    // optInt accepts, which also takes digit text with spaces around it. expected is compared only
    // when optInt gives a value.
    void integers_data() {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("numberOnlyHas");
        QTest::addColumn<bool>("lenientHas");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("number") << QJsonValue(7) << true << true << qint64(7);
        QTest::newRow("text digits")
            << QJsonValue(QStringLiteral(" 12 ")) << false << true << qint64(12);
        // A fraction is refused by both readers rather than rounded or truncated.
        QTest::newRow("fraction") << QJsonValue(2.5) << false << false << qint64(0);
        // Digits followed by junk are refused outright, not read as the leading 12.
        QTest::newRow("garbage text")
            << QJsonValue(QStringLiteral("12a")) << false << false << qint64(0);
        QTest::newRow("bool") << QJsonValue(true) << false << false << qint64(0);
    }
    void integers() {
        QFETCH(QJsonValue, value);
        QFETCH(bool, numberOnlyHas);
        QFETCH(bool, lenientHas);
        QFETCH(qint64, expected);
        QCOMPARE(json::intFromNumber(value).has_value(), numberOnlyHas);
        QCOMPARE(json::optInt(value).has_value(), lenientHas);
        if (lenientHas)
            QCOMPARE(*json::optInt(value), expected);
    }

    // pageCount rounds up: 51 items in pages of 50 need 2, 50 need 1. Totals of zero or below and
    // a zero page size give 0.
    void pageCounts_data() {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("pageSize");
        QTest::addColumn<qint64>("pages");
        QTest::newRow("none") << qint64(0) << qint64(10) << qint64(0);
        QTest::newRow("one") << qint64(1) << qint64(10) << qint64(1);
        QTest::newRow("full page") << qint64(50) << qint64(50) << qint64(1);
        QTest::newRow("one more") << qint64(51) << qint64(50) << qint64(2);
        QTest::newRow("negative") << qint64(-5) << qint64(10) << qint64(0);
        // The expected count is json::kMaxCount / 10 rather than the qint64 maximum divided by 10,
        // so a total above that bound is held to it before counting pages.
        QTest::newRow("largest 64-bit")
            << std::numeric_limits<qint64>::max() << qint64(10) << json::kMaxCount / 10;
        QTest::newRow("largest 64-bit, pages of 25")
            << std::numeric_limits<qint64>::max() << qint64(25) << json::kMaxCount / 25;
        QTest::newRow("smallest 64-bit")
            << std::numeric_limits<qint64>::min() << qint64(10) << qint64(0);
        QTest::newRow("no page size") << qint64(10) << qint64(0) << qint64(0);
        // Checks the rounding-up step at the top of the range: 10 items in pages the size of the
        // qint64 maximum must give 1, not a wrapped or zero count.
        QTest::newRow("huge page size")
            << qint64(10) << std::numeric_limits<qint64>::max() << qint64(1);
    }
    void pageCounts() {
        QFETCH(qint64, total);
        QFETCH(qint64, pageSize);
        QFETCH(qint64, pages);
        QCOMPARE(json::pageCount(total, pageSize), pages);
    }

    // The second argument is the flag held so far, and the JSON value may move it only one way.
    // setOnlyByTrue turns it on only for a JSON true and never off; the text "true" does not
    // count. clearedOnlyByFalse turns it off only for a JSON false and never on. Null leaves it as
    // it was.
    void flagsChangeOnlyOneWay() {
        QCOMPARE(json::setOnlyByTrue(QJsonValue(false), true), true);
        QCOMPARE(json::setOnlyByTrue(QJsonValue(true), false), true);
        QCOMPARE(json::setOnlyByTrue(QJsonValue(QStringLiteral("true")), false), false);
        QCOMPARE(json::clearedOnlyByFalse(QJsonValue(true), false), false);
        QCOMPARE(json::clearedOnlyByFalse(QJsonValue(false), true), false);
        QCOMPARE(json::clearedOnlyByFalse(QJsonValue(), true), true);
    }

    // textList keeps strings, renders numbers and bools as text and drops null; anything that is
    // not an array gives an empty list. presentButNotArray is true only for a member that exists,
    // is not null and is not an array.
    void listsAndShapes() {
        const QJsonArray mixed{QStringLiteral("a"), 3, QJsonValue(), true};
        QCOMPARE(json::textList(mixed), (QStringList{"a", "3", "true"}));
        QVERIFY(json::textList(QJsonValue(QStringLiteral("a"))).isEmpty());
        const QJsonObject o{
            {"items", QStringLiteral("x")}, {"ok", QJsonArray{}}, {"n", QJsonValue()}};
        QVERIFY(json::presentButNotArray(o, "items"));
        QVERIFY(!json::presentButNotArray(o, "ok"));
        QVERIFY(!json::presentButNotArray(o, "n"));
        QVERIFY(!json::presentButNotArray(o, "missing"));
    }

    // The emoji is a surrogate pair at UTF-16 indexes 2 and 3. A cut at 3 would split it, so
    // truncated drops the whole pair and returns "ab". A limit of 4 takes the pair whole, and a
    // limit past the length returns the string unchanged.
    void truncationKeepsSurrogatePairs() {
        const QString s = QStringLiteral("ab") + QString::fromUcs4(U"\U0001F600") + "c";
        QCOMPARE(json::truncated(s, 3), QStringLiteral("ab"));
        QCOMPARE(json::truncated(s, 4).size(), 4);
        QCOMPARE(json::truncated(s, 99), s);
    }

    // json::parse takes one JSON value of any kind at top level, bare numbers and strings
    // included. It refuses empty input, content after the first value, markup and an object cut
    // off mid-member.
    void parseAcceptsScalarsAndRejectsGarbage_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");
        QTest::newRow("object") << QByteArray(R"({"a":1})") << true;
        QTest::newRow("number") << QByteArray("12") << true;
        QTest::newRow("text") << QByteArray(R"("x")") << true;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("two values") << QByteArray("1,2") << false;
        // These bytes would read as a two-element array if placed between brackets; the row checks
        // they are still refused.
        QTest::newRow("bracket escape") << QByteArray("1],[2") << false;
        QTest::newRow("html") << QByteArray("<html></html>") << false;
        QTest::newRow("truncated") << QByteArray(R"({"a":)") << false;
    }
    void parseAcceptsScalarsAndRejectsGarbage() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        QCOMPARE(json::parse(bytes).has_value(), valid);
    }

    // Text is read as an ISO date-time with or without milliseconds, and a number as milliseconds
    // since the epoch, so 1000.0 gives 1000 ms. Free text and null give no value.
    void dateTimes() {
        QVERIFY(json::dateTime(QJsonValue(QStringLiteral("2026-03-01T10:20:30.123Z"))).has_value());
        QVERIFY(json::dateTime(QJsonValue(QStringLiteral("2026-03-01T10:20:30Z"))).has_value());
        QCOMPARE(json::dateTime(QJsonValue(1000.0))->toMSecsSinceEpoch(), 1000);
        QVERIFY(!json::dateTime(QJsonValue(QStringLiteral("yesterday"))).has_value());
        QVERIFY(!json::dateTime(QJsonValue()).has_value());
    }

    // strictString and strictInt fail on a present value of the wrong type: "40" is no int, 40 is
    // no text, and 40.5, false and an object are neither. Absent and null are both accepted.
    void strictMembers_data() {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("textOk");
        QTest::addColumn<bool>("intOk");
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << true << true;
        QTest::newRow("null") << QJsonValue() << true << true;
        QTest::newRow("text") << QJsonValue(QStringLiteral("40")) << true << false;
        QTest::newRow("whole number") << QJsonValue(40) << false << true;
        QTest::newRow("fraction") << QJsonValue(40.5) << false << false;
        QTest::newRow("bool") << QJsonValue(false) << false << false;
        QTest::newRow("object") << QJsonValue(QJsonObject{}) << false << false;
    }
    void strictMembers() {
        QFETCH(QJsonValue, value);
        QFETCH(bool, textOk);
        QFETCH(bool, intOk);
        QCOMPARE(json::strictString(value, QStringLiteral("fb")).has_value(), textOk);
        QCOMPARE(json::strictInt(value, 9).has_value(), intOk);
        // Where json::absent holds, the accepted value must be the fallback given, "fb" or 9.
        if (json::absent(value)) {
            QCOMPARE(*json::strictString(value, QStringLiteral("fb")), QStringLiteral("fb"));
            QCOMPARE(*json::strictInt(value, 9), qint64(9));
        }
    }

    // firstObjectKeys scans the raw bytes for the top-level member data, takes the first object in
    // that array and returns its member names in written order. QJsonObject::keys() would return
    // them sorted. An empty expected list stands for no result at all.
    void firstObjectKeys_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("expected"); // empty: nothing
        QTest::newRow("order as written")
            << QByteArray(R"({"total":2,"data":[{"zeta":1,"alpha":{"x":[1,2]},"mid":"a,b"}]})")
            << QStringList{"zeta", "alpha", "mid"};
        QTest::newRow("later objects do not count")
            << QByteArray(R"({"data":[{"recipient":"1","status":"SENT","createdAt":"x"},)"
                          R"({"extra":true,"recipient":"2"}]})")
            << QStringList{"recipient", "status", "createdAt"};
        // Numbers, text, a nested array holding an object, and null before the first object are
        // all passed over; the object inside the nested array is not the one picked.
        QTest::newRow("non-objects passed over")
            << QByteArray(R"({"data":[1, "t", [ {"no":1} ], null, {"b":1,"a":2}]})")
            << QStringList{"b", "a"};
        QTest::newRow("escaped names and strings")
            << QByteArray("{\"d\\\"x\":\"}]\",\"data\":[ "
                          "{\"na\\u00efve\":\"\\\"}\",\"\\ud83d\\ude00\":0} ]}")
            << QStringList{QString::fromUtf8("na\u00efve"), QString::fromUtf8("\U0001F600")};
        QTest::newRow("the last data member wins")
            << QByteArray(R"({"data":[{"old":1}],"data":[{"new":1}]})") << QStringList{"new"};
        QTest::newRow("empty data") << QByteArray(R"({"data":[]})") << QStringList{};
        QTest::newRow("no data") << QByteArray(R"({"total":1})") << QStringList{};
        QTest::newRow("not an object") << QByteArray(R"([{"data":[{"a":1}]}])") << QStringList{};
        // Input ending inside the first object gives no result rather than the names read so far.
        QTest::newRow("cut short") << QByteArray("{\"data\":[{\"a\":1,\"b") << QStringList{};
        // QJsonDocument reads an unknown escape as the character itself; so does the scanner.
        QTest::newRow("unknown escape")
            << QByteArray("{\"data\":[{\"\\h\":1,\"a\\qb\":2}]}") << QStringList{"h", "aqb"};
        QTest::newRow("bad unicode escape")
            << QByteArray("{\"data\":[{\"\\u12G4\":1}]}") << QStringList{};
    }
    void firstObjectKeys() {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, expected);
        const auto keys = json::firstObjectKeys(text, QStringLiteral("data"));
        if (expected.isEmpty())
            QVERIFY(!keys);
        else
            QCOMPARE(keys.value_or(QStringList{}), expected);
    }

    // memberLiterals returns each top-level member's value as its raw bytes, unparsed. 1e1 stays
    // "1e1", string values keep their quotes and escapes, and nested values are copied up to their
    // matching bracket even when a string inside holds "]". Spaces around a value are not
    // included.
    void memberLiterals() {
        const auto literals = json::memberLiterals(
            " {\"total\" : 12.0 ,\"page\":1e1,\"a\\\"b\":[1, {\"x\":\"]\"}],\"total\":-0,"
            "\"s\":\"t\\\"u\"} ");
        QVERIFY(literals);
        QCOMPARE(literals->value("total"), QByteArray("-0")); // the last of a repeated member
        QCOMPARE(literals->value("page"), QByteArray("1e1"));
        QCOMPARE(literals->value("a\"b"), QByteArray("[1, {\"x\":\"]\"}]"));
        QCOMPARE(literals->value("s"), QByteArray("\"t\\\"u\""));
        // Four, not five: the repeated total is stored once.
        QCOMPARE(literals->size(), 4);
        QCOMPARE(json::memberLiterals("{}")->size(), 0);
        // A top-level array, and an object cut off after a comma, give no result.
        QVERIFY(!json::memberLiterals("[1]"));
        QVERIFY(!json::memberLiterals(R"({"total":12,)"));
        // As deep as QJsonDocument reads.
        const QByteArray deep = "{\"a\":" + QByteArray(1000, '[') + QByteArray(1000, ']') + "}";
        QVERIFY(!QJsonDocument::fromJson(deep).isNull());
        QCOMPARE(json::memberLiterals(deep)->value("a").size(), 2000);
    }
};

// Builds main() around a QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(TestJsonRead)
#include "tst_json_read.moc"
