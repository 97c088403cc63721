// Inbox records read from service payloads: defaults, fallbacks, derived names and verdicts.

#include "model/conversation_model.h"

#include <QJsonDocument>
#include <QTest>

namespace {
// Parses the text and returns its top-level object, or an empty object when the text is not a JSON
// object.
QJsonObject obj(const char *json) {
    return QJsonDocument::fromJson(QByteArray(json)).object();
}
} // namespace

// Slots are declared here and defined below. Each _data slot feeds rows to the slot of the same
// name without the suffix.
class TstConversationModel final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void emptyObjectGivesDefaults();
    void conversationFields_data();
    void conversationFields();
    void names_data();
    void names();
    void effectiveSafety_data();
    void effectiveSafety();
    void listNotArrayFailsParse_data();
    void listNotArrayFailsParse();
    void copyWith();
    void aiStateFlags_data();
    void aiStateFlags();
    void threadParse();
};

// fromJson succeeds on an empty object. Text fields that have defaults take them, optional members
// stay absent and the unread count is 0.
void TstConversationModel::emptyObjectGivesDefaults() {
    const auto c = Conversation::fromJson({});
    QVERIFY(c);
    QCOMPARE(c->customerPhone, QString());
    QCOMPARE(c->mode, QStringLiteral("suggest"));
    QCOMPARE(c->status, QStringLiteral("open"));
    QCOMPARE(c->lastMessageDirection, QStringLiteral("inbound"));
    QCOMPARE(c->lastAiAction, QStringLiteral("none"));
    QCOMPARE(c->channel, QStringLiteral("whatsapp"));
    QCOMPARE(c->unreadCount, 0);
    QVERIFY(!c->pendingSuggestion);
    QVERIFY(!c->lastMessageAt);
    QVERIFY(!c->customerName);
    // With no name and no phone, displayName is empty text rather than a placeholder.
    QCOMPARE(c->displayName(), QString());
    QVERIFY(!c->isInstagram());

    // Suggestion defaults: language "en" and grounded false, while topScore and strongMatch are
    // absent rather than false or zero.
    const auto p = PendingSuggestion::fromJson({});
    QVERIFY(p);
    QCOMPARE(p->language, QStringLiteral("en"));
    QVERIFY(!p->grounded);
    QVERIFY(!p->topScore);
    QVERIFY(!p->strongMatch);

    // ThreadMessage::fromJson returns a plain value, not an optional, so reading a message cannot
    // fail. Direction defaults to inbound, while status stays empty with no default.
    const auto m = ThreadMessage::fromJson({});
    QCOMPARE(m.direction, QStringLiteral("inbound"));
    QCOMPARE(m.messageType, QStringLiteral("unknown"));
    QCOMPARE(m.status, QString());
    QVERIFY(m.isInbound());
    QVERIFY(!m.hasMedia && !m.autoSent && !m.at);
}

// Each row: a payload, the member it exercises, and the expected value as text ("<absent>" for
// an absent optional).
void TstConversationModel::conversationFields_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");

    // The count is read only from JSON numbers. A digit text gives 0, and reals truncate toward
    // zero, so 2.9 gives 2 and -1.7 gives -1.
    QTest::newRow("unread as digits text") << QByteArray(R"({"unreadCount":"3"})") << "unreadCount"
                                           << "0";
    QTest::newRow("unread real truncated") << QByteArray(R"({"unreadCount":2.9})") << "unreadCount"
                                           << "2";
    QTest::newRow("unread negative real") << QByteArray(R"({"unreadCount":-1.7})") << "unreadCount"
                                          << "-1";
    // A numeric phone becomes its full decimal digits, and a null phone gives empty text.
    QTest::newRow("phone as number")
        << QByteArray(R"({"customerPhone":96170123456})") << "customerPhone"
        << "96170123456";
    QTest::newRow("phone null") << QByteArray(R"({"customerPhone":null})") << "customerPhone"
                                << "";
    // null counts as missing here, so the mode falls back to "suggest".
    QTest::newRow("mode null") << QByteArray(R"({"mode":null})") << "mode"
                               << "suggest";
    // Optional texts differ in how they treat "". Empty customerName and participantHandle become
    // absent, while empty lastMessageAt and conversationId stay present as empty text.
    QTest::newRow("empty name absent") << QByteArray(R"({"customerName":""})") << "customerName"
                                       << "<absent>";
    QTest::newRow("empty lastMessageAt kept")
        << QByteArray(R"({"lastMessageAt":""})") << "lastMessageAt"
        << "";
    // A pendingSuggestion that is not an object is left absent, and the conversation still parses.
    QTest::newRow("suggestion as text")
        << QByteArray(R"({"pendingSuggestion":"hi"})") << "pendingSuggestion"
        << "<absent>";
    QTest::newRow("suggestion object")
        << QByteArray(R"({"pendingSuggestion":{"text":"Yes"}})") << "pendingSuggestion"
        << "Yes";
    QTest::newRow("empty handle absent")
        << QByteArray(R"({"participantHandle":""})") << "participantHandle"
        << "<absent>";
    QTest::newRow("empty id kept") << QByteArray(R"({"conversationId":""})") << "conversationId"
                                   << "";
}

void TstConversationModel::conversationFields() {
    QFETCH(QByteArray, json);
    QFETCH(QString, field);
    QFETCH(QString, expected);
    const auto c = Conversation::fromJson(QJsonDocument::fromJson(json).object());
    QVERIFY(c);
    // Turns an absent optional into the marker, so present-but-empty and absent compare as
    // different texts.
    const auto opt = [](const std::optional<QString> &v) {
        return v ? *v : QStringLiteral("<absent>");
    };
    QString actual;
    // Any field name not listed below hits QFAIL, so a misspelt row fails instead of comparing
    // empty text.
    if (field == QLatin1String("unreadCount"))
        actual = QString::number(c->unreadCount);
    else if (field == QLatin1String("customerPhone"))
        actual = c->customerPhone;
    else if (field == QLatin1String("mode"))
        actual = c->mode;
    else if (field == QLatin1String("customerName"))
        actual = opt(c->customerName);
    else if (field == QLatin1String("lastMessageAt"))
        actual = opt(c->lastMessageAt);
    else if (field == QLatin1String("pendingSuggestion"))
        actual = c->pendingSuggestion ? c->pendingSuggestion->text : QStringLiteral("<absent>");
    else if (field == QLatin1String("participantHandle"))
        actual = opt(c->participantHandle);
    else if (field == QLatin1String("conversationId"))
        actual = opt(c->conversationId);
    else
        QFAIL("unknown field");
    QCOMPARE(actual, expected);
}

// Default-channel rows show the trimmed customerName, or the phone when the name is blank, with
// the phone as the secondary line. Instagram rows try, in order: the trimmed displayName; the
// customerName, but only when displayName is empty rather than blank; "@" plus the trimmed handle;
// then the trimmed participantId. Their secondary line is "@handle", or the untrimmed
// participantId, or empty.
void TstConversationModel::names_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("secondary");

    QTest::newRow("wa empty name shows phone")
        << QByteArray(R"({"customerPhone":"+961 70","customerName":""})") << "+961 70"
        << "+961 70";
    QTest::newRow("wa blank name shows phone")
        << QByteArray(R"({"customerPhone":"961","customerName":"   "})") << "961"
        << "961";
    QTest::newRow("wa name trimmed")
        << QByteArray(R"({"customerPhone":"961","customerName":"  Rana Haddad "})") << "Rana Haddad"
        << "961";
    QTest::newRow("ig empty displayName uses customer name")
        << QByteArray(R"({"channel":"instagram","displayName":"","customerName":"Lea",
                          "participantHandle":" lea.b ","participantId":"17"})")
        << "Lea"
        << "@lea.b";
    QTest::newRow("ig displayName wins")
        << QByteArray(R"({"channel":"instagram","displayName":" Lea B ","customerName":"X"})")
        << "Lea B"
        << "";
    // A blank displayName stops the fallback to customerName, so the handle is used, while the
    // empty displayName in the first Instagram row does fall back.
    QTest::newRow("ig blank displayName does not fall back to customer name")
        << QByteArray(R"({"channel":"instagram","displayName":"  ","customerName":"X",
                          "participantHandle":"h"})")
        << "@h"
        << "@h";
    QTest::newRow("ig handle only")
        << QByteArray(R"({"channel":"instagram","participantHandle":"shop"})") << "@shop"
        << "@shop";
    QTest::newRow("ig participant id only, trimmed for the name")
        << QByteArray(R"({"channel":"instagram","participantId":" 1789 "})") << "1789"
        << " 1789 ";
    QTest::newRow("ig nothing") << QByteArray(R"({"channel":"instagram"})") << ""
                                << "";
}

void TstConversationModel::names() {
    QFETCH(QByteArray, json);
    QFETCH(QString, name);
    QFETCH(QString, secondary);
    const auto c = Conversation::fromJson(QJsonDocument::fromJson(json).object());
    QVERIFY(c);
    QCOMPARE(c->displayName(), name);
    QCOMPARE(c->secondaryLine(), secondary);
}

// A safety object without a verdict keeps the default "strong" and its own reasons. When safety is
// missing or not an object, the verdict comes from the flags. strongMatch must be JSON true to
// give "strong"; anything else gives "weak" with "low_retrieval_score". In the first row, grounded
// JSON false also adds "ungrounded".
void TstConversationModel::effectiveSafety_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<QStringList>("reasons");

    QTest::newRow("no safety, no strong match, ungrounded")
        << QByteArray(R"({"grounded":false})") << "weak"
        << QStringList{"low_retrieval_score", "ungrounded"};
    QTest::newRow("strong match, grounded missing")
        << QByteArray(R"({"strongMatch":true})") << "strong" << QStringList{};
    QTest::newRow("strong match as text does not count")
        << QByteArray(R"({"strongMatch":"true","grounded":true})") << "weak"
        << QStringList{"low_retrieval_score"};
    QTest::newRow("grounded as text is not given")
        << QByteArray(R"({"strongMatch":true,"grounded":"false"})") << "strong" << QStringList{};
    QTest::newRow("safety with only a handoff reason keeps default verdict")
        << QByteArray(R"({"safety":{"reasons":["handoff_rule:refund"]}})") << "strong"
        << QStringList{"handoff_rule:refund"};
    // A verdict sent by the service is used as is, with its own reasons, and the flags are not
    // consulted.
    QTest::newRow("service verdict wins over flags")
        << QByteArray(R"({"grounded":false,"safety":{"verdict":"handoff","reasons":[]}})")
        << "handoff" << QStringList{};
    QTest::newRow("safety not an object is ignored")
        << QByteArray(R"({"strongMatch":true,"safety":"weak"})") << "strong" << QStringList{};
}

void TstConversationModel::effectiveSafety() {
    QFETCH(QByteArray, json);
    QFETCH(QString, verdict);
    QFETCH(QStringList, reasons);
    const auto p = PendingSuggestion::fromJson(QJsonDocument::fromJson(json).object());
    QVERIFY(p);
    const SuggestionSafety s = p->effectiveSafety();
    QCOMPARE(s.verdict, verdict);
    QCOMPARE(s.reasons, reasons);
}

// A list field that is neither an array nor null fails the whole conversation, and a failing
// nested suggestion fails its parent. null means an empty list, and non-object elements inside an
// array are skipped.
void TstConversationModel::listNotArrayFailsParse_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("parses");

    QTest::newRow("conversation, knowledge items a text")
        << QByteArray(R"({"pendingSuggestion":{"knowledgeItemsUsed":"faq"}})") << false;
    QTest::newRow("conversation, safety reasons an object")
        << QByteArray(R"({"pendingSuggestion":{"safety":{"reasons":{}}}})") << false;
    QTest::newRow("conversation, knowledge items null")
        << QByteArray(R"({"pendingSuggestion":{"knowledgeItemsUsed":null}})") << true;
    QTest::newRow("conversation, non-object items skipped")
        << QByteArray(R"({"pendingSuggestion":{"knowledgeItemsUsed":[1,{"title":"A"}]}})") << true;
}

void TstConversationModel::listNotArrayFailsParse() {
    QFETCH(QByteArray, json);
    QFETCH(bool, parses);
    const auto c = Conversation::fromJson(QJsonDocument::fromJson(json).object());
    QCOMPARE(c.has_value(), parses);
    // Only the last row has items. The number 1 is skipped, leaving the one item titled "A", with
    // no score since none was sent.
    if (c && c->pendingSuggestion && !c->pendingSuggestion->knowledgeItemsUsed.isEmpty()) {
        QCOMPARE(c->pendingSuggestion->knowledgeItemsUsed.size(), 1);
        QCOMPARE(c->pendingSuggestion->knowledgeItemsUsed.first().title, QStringLiteral("A"));
        QVERIFY(!c->pendingSuggestion->knowledgeItemsUsed.first().score);
    }
}

// copyWith takes designated-initialiser fields, and any field left out keeps the base value.
void TstConversationModel::copyWith() {
    const auto base = Conversation::fromJson(
        obj(R"({"customerPhone":"961","status":"closed","threadId":"t1","mode":"auto",
                "lastMessage":"old","unreadCount":4,"pendingSuggestion":{"text":"draft"}})"));
    QVERIFY(base);

    PendingSuggestion other;
    other.text = QStringLiteral("new draft");
    // clearPendingSuggestion wins over a suggestion given in the same call, so the copy has none.
    const Conversation cleared =
        base->copyWith({.pendingSuggestion = other, .clearPendingSuggestion = true});
    QVERIFY(!cleared.pendingSuggestion);

    // An explicit unreadCount of 0 replaces the base's 4, so zero is told apart from not given.
    const Conversation replaced = base->copyWith({.unreadCount = 0, .pendingSuggestion = other});
    QCOMPARE(replaced.pendingSuggestion->text, QStringLiteral("new draft"));
    QCOMPARE(replaced.unreadCount, 0);

    const Conversation kept = base->copyWith({.lastMessage = QStringLiteral("hi")});
    QCOMPARE(kept.lastMessage, QStringLiteral("hi"));
    QCOMPARE(kept.pendingSuggestion->text, QStringLiteral("draft"));
    QCOMPARE(kept.mode, QStringLiteral("auto"));
    QCOMPARE(kept.unreadCount, 4);
    QCOMPARE(kept.status, QStringLiteral("closed"));
    QCOMPARE(kept.threadId, std::optional<QString>(QStringLiteral("t1")));

    // Copies share a draft only until one of them changes it; drafts compare by content.
    Conversation edited = kept;
    edited.pendingSuggestion->text = QStringLiteral("changed");
    QCOMPARE(kept.pendingSuggestion->text, QStringLiteral("draft"));
    QCOMPARE(base->pendingSuggestion->text, QStringLiteral("draft"));
    QVERIFY(!(edited == kept));
    // A copy with no fields equals its base, and two parses of the same JSON give equal
    // conversations.
    QVERIFY(base->copyWith({}) == *base);
    QVERIFY(!(cleared == *base));
    QVERIFY(*Conversation::fromJson(obj(R"({"pendingSuggestion":{"text":"draft"}})")) ==
            *Conversation::fromJson(obj(R"({"pendingSuggestion":{"text":"draft"}})")));
    // The stored suggestion converts to std::optional<PendingSuggestion>, which is empty when the
    // suggestion was cleared.
    const std::optional<PendingSuggestion> asOptional = kept.pendingSuggestion;
    QCOMPARE(asOptional->text, QStringLiteral("draft"));
    QVERIFY(!std::optional<PendingSuggestion>(cleared.pendingSuggestion));
}

// Only JSON booleans count. enabled defaults to true and is cleared only by JSON false. The two
// auto-reply flags default to false and need JSON true, so 1 and "false" are ignored.
// autoEffective holds only when all three are true.
void TstConversationModel::aiStateFlags_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("autoEnabled");
    QTest::addColumn<bool>("autoAvailable");

    QTest::newRow("empty") << QByteArray("{}") << true << false << false;
    QTest::newRow("false clears") << QByteArray(R"({"enabled":false})") << false << false << false;
    QTest::newRow("text false does not clear")
        << QByteArray(R"({"enabled":"false","autoReplyEnabled":1})") << true << false << false;
    QTest::newRow("all on")
        << QByteArray(R"({"enabled":true,"autoReplyEnabled":true,"autoReplyAvailable":true})")
        << true << true << true;
}

void TstConversationModel::aiStateFlags() {
    QFETCH(QByteArray, json);
    QFETCH(bool, enabled);
    QFETCH(bool, autoEnabled);
    QFETCH(bool, autoAvailable);
    const auto a = InstanceAiState::fromJson(QJsonDocument::fromJson(json).object());
    QCOMPARE(a.enabled, enabled);
    QCOMPARE(a.autoReplyEnabled, autoEnabled);
    QCOMPARE(a.autoReplyAvailable, autoAvailable);
    QCOMPARE(a.autoEffective(), enabled && autoEnabled && autoAvailable);
}

// "data" must be an array, and non-object elements are dropped, so two of three messages remain. A
// numeric text becomes "42". The conversation and ai objects are read in full, and a numeric
// aiRequestId becomes its text.
void TstConversationModel::threadParse() {
    const auto t = ConversationThread::fromJson(obj(R"({
        "_ok": true, "_status": 200, "customerPhone": "961",
        "data": [{"direction":"outbound","text":"Hi","hasMedia":true,"at":"2024-03-04T10:00:00Z",
                  "status":"SENT","messageType":"TEXT"}, "junk", {"text":42}],
        "conversation": {"mode":"human","pendingSuggestion":{"text":"d","aiRequestId":7}},
        "ai": {"enabled": false}})"));
    QVERIFY(t);
    QCOMPARE(t->messages.size(), 2);
    QVERIFY(!t->messages[0].isInbound());
    QVERIFY(t->messages[0].hasMedia);
    QCOMPARE(t->messages[0].at, std::optional<QString>(QStringLiteral("2024-03-04T10:00:00Z")));
    QCOMPARE(t->messages[1].text, QStringLiteral("42"));
    QCOMPARE(t->conversation->mode, QStringLiteral("human"));
    QCOMPARE(t->conversation->lastAiAction, QStringLiteral("none"));
    QCOMPARE(t->conversation->pendingSuggestion->aiRequestId, QStringLiteral("7"));
    QVERIFY(!t->ai->enabled);

    // A conversation or ai of the wrong type is left absent without failing, and missing data
    // gives no messages.
    const auto empty = ConversationThread::fromJson(obj(R"({"conversation":"x","ai":[]})"));
    QVERIFY(empty);
    QVERIFY(empty->messages.isEmpty());
    QVERIFY(!empty->conversation && !empty->ai);

    // Data that is an object fails the thread. So does a failure inside a valid conversation
    // object, unlike a conversation that is not an object at all.
    QVERIFY(!ConversationThread::fromJson(obj(R"({"data":{"a":1}})")));
    QVERIFY(!ConversationThread::fromJson(
        obj(R"({"data":[],"conversation":{"pendingSuggestion":{"knowledgeItemsUsed":5}}})")));
}

// Runs the slots under a QCoreApplication with no GUI.
QTEST_GUILESS_MAIN(TstConversationModel)
#include "tst_conversation_model.moc"
