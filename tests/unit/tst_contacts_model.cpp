// The contact-side records read from service payloads, the canonical phone form, the bulk
// recipient list, and the recipient screens' lists (filtering, code-unit order, placeholders).

#include "model/contacts_model.h"
#include "utils/phone.h"

#include <QJsonDocument>
#include <QtTest>

namespace {

// Parses the text and returns its top-level object, or an empty object when the text is not a JSON
// object.
QJsonObject parse(const char *json) {
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// Keeps the list order, so comparing the names also checks the sort.
QStringList names(const QList<contacts::Contact> &list) {
    QStringList out;
    for (const auto &c : list)
        out << c.name;
    return out;
}

} // namespace

class TestContactsModel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The rows trace the rules. Only ASCII digits are kept, plus one '+' if it is the first
    // non-blank character. Everything else is dropped, and the result is empty when no digit
    // remains, even if a '+' was seen. For example "++44 7700" keeps the first '+' and drops the
    // second, giving "+447700".
    void normalizePhone_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plus, blanks and dashes") << " +971 50-123 4567 "
                                                 << "+971501234567";
        // Brackets and blanks go, but the leading zero stays; no country code is added.
        QTest::newRow("brackets, leading zero kept") << "(050) 123 4567"
                                                     << "0501234567";
        QTest::newRow("no digits") << "call me"
                                   << "";
        QTest::newRow("plus alone") << "+"
                                    << "";
        QTest::newRow("two leading plus signs") << "++44 7700"
                                                << "+447700";
        QTest::newRow("plus after a blank start") << "   +1"
                                                  << "+1";
        QTest::newRow("plus not leading is dropped") << "44+7700"
                                                     << "447700";
        // Only ASCII '0' to '9' count, so digits from other scripts leave nothing and the result
        // is empty.
        QTest::newRow("non-ASCII digits are not digits") << "٠٥٠١٢"
                                                         << "";
    }
    void normalizePhone() {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(contacts::normalizePhone(input), expected);
    }

    // In these rows whitespace and '+' are removed while other characters, such as '-' or letters,
    // stay. Repeats after that are dropped, with the first position winning, and entries left
    // empty are no recipient.
    void recipientList_data() {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("three spellings of one number")
            << QStringList{"+971501234567", "971 50 123 4567", "971501234567"}
            << QStringList{"971501234567"};
        // "+222" reduces to "222", which is already in the list, so only the first two entries
        // survive, in their original order.
        QTest::newRow("order kept, first occurrence wins")
            << QStringList{"222", "111", "+222"} << QStringList{"222", "111"};
        QTest::newRow("other characters stay")
            << QStringList{"97150-123", "abc"} << QStringList{"97150-123", "abc"};
        QTest::newRow("blank and plus-only entries are no recipient")
            << QStringList{"", "  ", "+", "\t111\r"} << QStringList{"111"};
    }
    void recipientList() {
        QFETCH(QStringList, entries);
        QFETCH(QStringList, expected);
        QCOMPARE(phone::recipientList(entries), expected);
    }

    // The strict record accepts name, username and shortName only as JSON strings, or as missing
    // or null, which read as empty. Any other type makes fromJson return no value. shortName is
    // checked but not stored: the result equals a record built from name and username alone.
    void dataModelMustBeText_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("username");
        QTest::newRow("texts") << R"({"name":"Sara","username":"9715","shortName":"S"})" << true
                               << "Sara"
                               << "9715";
        QTest::newRow("missing and null take the empty text")
            << R"({"username":null})" << true << ""
            << "";
        // A numeric username fails here. Contact::fromJson, by contrast, turns the same value into
        // its decimal text.
        QTest::newRow("number phone is malformed")
            << R"({"name":"A","username":9715})" << false << ""
            << "";
        QTest::newRow("object name is malformed") << R"({"name":{}})" << false << ""
                                                  << "";
        QTest::newRow("shortName is checked though not kept")
            << R"({"name":"A","shortName":true})" << false << ""
            << "";
    }
    void dataModelMustBeText() {
        QFETCH(QString, json);
        QFETCH(bool, readable);
        QFETCH(QString, name);
        QFETCH(QString, username);
        const auto row = contacts::DataModel::fromJson(parse(json.toUtf8().constData()));
        QCOMPARE(row.has_value(), readable);
        if (readable)
            QCOMPARE(*row, (contacts::DataModel{name, username}));
    }

    // listFromJson returns no list when any element fails, whether through a bad field or a
    // non-object item. The valid rows are not returned on their own.
    void dataModelPageFailsAsAWhole() {
        const QJsonArray good{QJsonObject{{"name", "A"}, {"username", "1"}}};
        QCOMPARE(contacts::DataModel::listFromJson(good)->size(), 1);
        QJsonArray bad = good;
        bad.append(QJsonObject{{"name", 5}});
        QVERIFY(!contacts::DataModel::listFromJson(bad));
        QVERIFY(!contacts::DataModel::listFromJson(QJsonArray{good.at(0), "not an object"}));
    }

    // Count rules: a members array, when present, sets the count to its length and overrides
    // memberCount. Otherwise memberCount reads as an integer number or an integer text. Fractions,
    // real texts and words give 0. The id prefers groupId, with a number turned into its text, and
    // falls back to _id when groupId is null or missing.
    void contactGroup_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("id");
        QTest::addColumn<qint64>("memberCount");
        QTest::addColumn<QStringList>("members");
        QTest::newRow("members array outranks the count")
            << R"({"_id":"a","members":["1","2","3"],"memberCount":10})"
            << "a" << qint64(3) << QStringList{"1", "2", "3"};
        QTest::newRow("count as an integer") << R"({"memberCount":7})"
                                             << "" << qint64(7) << QStringList{};
        QTest::newRow("count as a text") << R"({"memberCount":"12"})"
                                         << "" << qint64(12) << QStringList{};
        QTest::newRow("count as a real text") << R"({"memberCount":"3.0"})"
                                              << "" << qint64(0) << QStringList{};
        QTest::newRow("count as a fraction") << R"({"memberCount":12.5})"
                                             << "" << qint64(0) << QStringList{};
        QTest::newRow("count as a word") << R"({"memberCount":"twelve"})"
                                         << "" << qint64(0) << QStringList{};
        QTest::newRow("groupId first, a number as its text") << R"({"groupId":42,"_id":"x"})"
                                                             << "42" << qint64(0) << QStringList{};
        QTest::newRow("null groupId falls to _id") << R"({"groupId":null,"_id":"x"})"
                                                   << "x" << qint64(0) << QStringList{};
        // A members value that is not an array gives no members, and memberCount is then used as
        // sent.
        QTest::newRow("members that are not a list count nothing")
            << R"({"members":"1,2","memberCount":2})"
            << "" << qint64(2) << QStringList{};
        // Numeric members become their text, and the count follows the array length of 2.
        QTest::newRow("member numbers as texts") << R"({"members":[971,"+44"]})"
                                                 << "" << qint64(2) << QStringList{"971", "+44"};
    }
    void contactGroup() {
        QFETCH(QString, json);
        QFETCH(QString, id);
        QFETCH(qint64, memberCount);
        QFETCH(QStringList, members);
        const auto g = contacts::ContactGroup::fromJson(parse(json.toUtf8().constData()));
        QCOMPARE(g.id, id);
        QCOMPARE(g.memberCount, memberCount);
        QCOMPARE(g.members, members);
    }

    // For the id, a string is used as is; an object gives its _serialized text, or empty without
    // one; any other type gives empty. A missing name becomes "Unknown Group". A name or
    // _serialized that is present but not a string makes the group unreadable: id "unknown" and
    // name "Unknown Group".
    void groupIds_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain id") << R"({"id":"123@g.us","name":"Team"})"
                                  << "123@g.us"
                                  << "Team";
        QTest::newRow("serialized id") << R"({"id":{"user":"1","_serialized":"1@g.us"},"name":"T"})"
                                       << "1@g.us"
                                       << "T";
        QTest::newRow("object without _serialized") << R"({"id":{"user":"1"},"name":"T"})"
                                                    << ""
                                                    << "T";
        QTest::newRow("number id") << R"({"id":120,"name":"T"})"
                                   << ""
                                   << "T";
        QTest::newRow("no name") << R"({"id":"9"})"
                                 << "9"
                                 << "Unknown Group";
        QTest::newRow("name not text: unreadable") << R"({"id":"9","name":5})"
                                                   << "unknown"
                                                   << "Unknown Group";
        QTest::newRow("_serialized not text: unreadable")
            << R"({"id":{"_serialized":5},"name":"T"})"
            << "unknown"
            << "Unknown Group";
    }
    void groupIds() {
        QFETCH(QString, json);
        QFETCH(QString, id);
        QFETCH(QString, name);
        const QJsonObject o = parse(json.toUtf8().constData());
        const contacts::Group g = contacts::Group::fromJson(o);
        QCOMPARE(g.id, id);
        QCOMPARE(g.name, name);
        // A group parsed from JSON always starts unselected.
        QVERIFY(!g.selected);
        // The wizard's form reports what the recipient form papers over.
        QString error;
        // The checked form returns a value exactly when the lenient form did not fall back to
        // "unknown". It fills error only on failure, so error stays empty when a value comes back.
        const auto checked = contacts::Group::fromJsonChecked(o, &error);
        QCOMPARE(checked.has_value(), id != QLatin1String("unknown"));
        QCOMPARE(error.isEmpty(), checked.has_value());
    }

    // sanitizeName turns empty text into "Unknown Group". Valid text, including non-Latin letters
    // and emoji, passes unchanged. Unpaired surrogates are removed wherever they sit.
    void wizardCleansNames() {
        QCOMPARE(contacts::sanitizeName(QString()), QStringLiteral("Unknown Group"));
        QCOMPARE(contacts::sanitizeName(QStringLiteral("فريق 🎉")), QStringLiteral("فريق 🎉"));
        // An unpaired surrogate is no text: it is skipped, and nothing left is "Unknown Group".
        const QString broken = QStringLiteral("Te") + QChar(0xD800) + QStringLiteral("am");
        QCOMPARE(contacts::sanitizeName(broken), QStringLiteral("Team"));
        QCOMPARE(contacts::sanitizeName(QString(QChar(0xDC00))), QStringLiteral("Unknown Group"));
        // The checked form passes the name through sanitizeName, so an empty name becomes "Unknown
        // Group".
        const auto g = contacts::Group::fromJsonChecked(parse(R"({"id":"1","name":""})"));
        QCOMPARE(g->name, QStringLiteral("Unknown Group"));
        // The recipient form keeps the name as sent.
        QCOMPARE(contacts::Group::fromJson(parse(R"({"id":"1","name":""})")).name, QString());
    }

    // Contact username rules: a string is kept, and a number becomes its full decimal digits with
    // no exponent. "0", missing or null mean no phone. isUsable needs a phone and a name that is
    // not blank after trimming. A numeric name reads as its text.
    void contactPhones_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("hasPhone");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<bool>("usable");
        QTest::newRow("text phone")
            << R"({"name":"Sara","username":"9715"})" << true << "9715" << true;
        QTest::newRow("zero means none")
            << R"({"name":"Sara","username":"0"})" << false << "" << false;
        QTest::newRow("missing") << R"({"name":"Sara"})" << false << "" << false;
        QTest::newRow("null") << R"({"name":"Sara","username":null})" << false << "" << false;
        QTest::newRow("number phone as decimal text")
            << R"({"name":"Sara","username":971501234567})" << true << "971501234567" << true;
        QTest::newRow("blank name") << R"({"name":"   ","username":"1"})" << true << "1" << false;
        QTest::newRow("number name reads as text")
            << R"({"name":42,"username":"1"})" << true << "1" << true;
    }
    void contactPhones() {
        QFETCH(QString, json);
        QFETCH(bool, hasPhone);
        QFETCH(QString, phone);
        QFETCH(bool, usable);
        const auto c = contacts::Contact::fromJson(parse(json.toUtf8().constData()));
        QCOMPARE(c.username.has_value(), hasPhone);
        if (hasPhone)
            QCOMPARE(*c.username, phone);
        QCOMPARE(c.isUsable(), usable);
    }

    // The order compares UTF-16 code units, not locale rules. Upper-case ASCII (65 to 90) sorts
    // before lower-case (97 to 122), and digits (48 to 57) sort before both. 'É' (0xC9) and Arabic
    // letters (0x600 and up) come after 'z' (0x7A).
    void recipientContactsFilterAndSortByCodeUnit_data() {
        QTest::addColumn<QStringList>("given");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("upper-case Alice before bob")
            << QStringList{"bob", "Alice"} << QStringList{"Alice", "bob"};
        QTest::newRow("upper-case Bob before alice")
            << QStringList{"alice", "Bob"} << QStringList{"Bob", "alice"};
        QTest::newRow("digits, Latin, accented, Arabic")
            << QStringList{"سارة", "Émile", "zoe", "42 Club"}
            << QStringList{"42 Club", "zoe", "Émile", "سارة"};
    }
    // Each case also adds two rows that must be filtered out: one with phone "0", which counts as
    // none, and one with a blank name. Only the given names remain.
    void recipientContactsFilterAndSortByCodeUnit() {
        QFETCH(QStringList, given);
        QFETCH(QStringList, expected);
        QJsonArray items;
        for (const QString &name : given)
            items.append(QJsonObject{{"name", name}, {"username", "1"}});
        // This row's phone "0" reads as no phone, so the contact is not usable and is filtered
        // out.
        items.append(QJsonObject{{"name", "No phone"}, {"username", "0"}});
        items.append(QJsonObject{{"name", " "}, {"username", "2"}});
        QCOMPARE(names(*contacts::recipientContacts(items)), expected);
    }

    // A single non-object item makes recipientContacts return no list at all.
    void recipientListsRejectNonObjects() {
        QVERIFY(!contacts::recipientContacts(QJsonArray{QJsonObject{}, 5}));
        QString error;
        const QJsonArray groups{QJsonObject{{"id", "b"}, {"name", "b"}}, "junk"};
        QVERIFY(
            !contacts::recipientGroups(groups, contacts::GroupForm::RecipientSelection, &error));
        // The error names the bad item's zero-based index: "junk" is the second element.
        QCOMPARE(error, QStringLiteral("item 1 is not a JSON object"));
        // An unreadable group is a row in the recipient form and an error in the wizard's.
        const QJsonArray odd{QJsonObject{{"id", "z"}, {"name", "zeta"}},
                             QJsonObject{{"id", "a"}, {"name", 3}}};
        const auto shown =
            contacts::recipientGroups(odd, contacts::GroupForm::RecipientSelection, &error);
        QCOMPARE(shown->size(), 2);
        // The unreadable group came second but is expected first. Names sort by code unit, and
        // "Unknown Group" ('U', 85) comes before "zeta" ('z', 122).
        QCOMPARE(shown->at(0).name, QStringLiteral("Unknown Group"));
        QCOMPARE(shown->at(0).id, QStringLiteral("unknown"));
        // On the same input the wizard form fails the whole list and puts the field's error into
        // error, replacing the earlier message.
        QVERIFY(!contacts::recipientGroups(odd, contacts::GroupForm::Wizard, &error));
        QCOMPARE(error, QStringLiteral("\"name\" is not a text"));
    }

    // The placeholders are a fixed list of four groups with ids "1" to "4", in that order.
    void placeholdersAndColours() {
        QStringList placeholders;
        for (const auto &g : contacts::placeholderGroups())
            placeholders << g.name + QLatin1Char('=') + g.id;
        QCOMPARE(placeholders, (QStringList{"Marketing Team=1", "Family Group=2", "Project Alpha=3",
                                            "Vacation Planning=4"}));
        // "A" is 65: 65 % 8 = 1, the second accent; "" sums to 0, the first.
        QCOMPARE(contacts::avatarColor(QStringLiteral("A")), QColor(0xFF4A6E8A));
        QCOMPARE(contacts::avatarColor(QString()), QColor(0xFFD2A23C));
        // "AAAAAAAH" sums to 7 × 65 + 72 = 527, and 527 % 8 = 7, so it takes the eighth and last
        // accent.
        QCOMPARE(contacts::avatarColor(QStringLiteral("AAAAAAAH")), QColor(0xFFB5862C));
    }

    // Equality looks at the phone alone, so different names with the same phone are equal. "+9715"
    // and "9715" are unequal, so the comparison does not normalise.
    void pickedContactsAreTheirPhone() {
        QCOMPARE((contacts::PickedContact{"Sara", "+9715"}),
                 (contacts::PickedContact{"Sara A.", "+9715"}));
        QVERIFY(
            !(contacts::PickedContact{"Sara", "+9715"} == contacts::PickedContact{"Sara", "9715"}));
    }
};

// Runs the slots under a QCoreApplication with no GUI.
QTEST_GUILESS_MAIN(TestContactsModel)
#include "tst_contacts_model.moc"
