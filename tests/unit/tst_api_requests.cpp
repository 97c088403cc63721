// What every service operation puts on the wire: method, path, query, headers and body.

#include "api/api_service.h"
#include "api/app_config.h"
#include "fixtures/fake_service.h"

#include <QtTest>
#include <functional>

namespace {

using Query = QList<std::pair<QString, QString>>;
using Call = std::function<QCoro::Task<>()>;

// Arguments are built outside any coroutine (GCC 12 miscompiles literals inside co_await).
template <typename T> QCoro::Task<> drop(QCoro::Task<T> task) {
    (void)co_await std::move(task);
}

// Instance id installed into the session in initTestCase; api() and the expected queries reuse it,
// so a request that took its instance from elsewhere would fail the comparison.
const QString kInstance = QStringLiteral("inst-1");
// Characters that must be escaped in a query value, so every case proves the token's encoding.
const QString kToken = QStringLiteral("tok en+/&=é");

// Content-Type expectations: kNoType requires the header to be absent, kMultipart is matched only
// by its prefix because the boundary varies, and the others are compared exactly.
constexpr auto kNoType = "";
constexpr auto kJson = "application/json";
constexpr auto kJsonUtf8 = "application/json; charset=utf-8";
constexpr auto kMultipart = "multipart";

// One operation and the request the fake server must record for it; requestShape compares each
// field against what actually arrived.
struct Case {
    const char *name;
    Call call;
    QByteArray method;
    QString path;
    // Compared as an ordered list, so an extra, missing or reordered parameter fails.
    Query query;                    // complete, in order
    QByteArray contentType;         // kNoType = header absent
    // std::nullopt skips the body check where the bytes vary (a multipart boundary, or a fresh
    // key); an empty QByteArray demands an empty body.
    std::optional<QByteArray> body; // exact bytes when set
    // Left empty, the part names are not checked at all.
    QStringList parts = {};         // multipart part names in order
};

// Appends the session token last, e.g. tok({{"limit","50"}}) gives limit=50 then token, matching
// services that put the token after their own parameters.
Query tok(Query q = {}) {
    q.append({QStringLiteral("token"), kToken});
    return q;
}

// api("webhook") gives "/api/inst-1/webhook", the instance-scoped path most operations use.
QString api(const QString &rest) {
    return QStringLiteral("/api/") + kInstance + QLatin1Char('/') + rest;
}

// The static QTemporaryDir lives until the process exits, so files written while building cases()
// stay on disk for every row; a repeated name is overwritten, because WriteOnly truncates.
QString writeFile(const QString &name, const QByteArray &content) {
    static QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QFile f(path);
    // Upload cases cannot run without the file, so the whole run stops here instead of failing
    // later with a confusing error.
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    f.write(content);
    return path;
}

// Built once and cached: requestShape_data calls cases() on every loop step, and requestShape
// looks a row up by index, so the list and its order must not change between calls.
QList<Case> &cases() {
    static QList<Case> all;
    if (!all.isEmpty())
        return all;
    // The files are written before the list is built so that the upload lambdas can capture their
    // paths by value.
    const QString pdf = writeFile(QStringLiteral("brochure.pdf"), "%PDF-1.4 test");
    const QString jpg = writeFile(QStringLiteral("photo.jpg"), "\xFF\xD8\xFF\xE0 jpeg");

    // Each entry fills Case in field order: name, call, method, path, query, content type, body,
    // then optional part names.
    all = {
        // ---- session and instance ----
        {"validateInstance",
         []() {
             // Uses the typed id and token rather than the session's, on a path without the
             // instance segment.
             return drop(APIService::validateInstance(QStringLiteral("my inst"),
                                                      QStringLiteral("typed tok")));
         },
         "GET",
         QStringLiteral("/api/validate-instance"),
         {{"instanceId", "my inst"}, {"token", "typed tok"}},
         kJson,
         QByteArray()},
        {"getQRCode", []() { return drop(APIService::getQRCode()); }, "GET", api("instance/qrCode"),
         tok(), kJson, QByteArray()},
        {"adminMessage",
         []() { return drop(APIService::adminMessage()); },
         "GET",
         QStringLiteral("/api/admin-message"),
         {},
         kJson,
         QByteArray()},
        {"deleteAccount",
         []() { return drop(APIService::deleteAccount()); },
         "GET",
         QStringLiteral("/api/customer-delete-account"),
         {{"instanceId", kInstance}, {"token", kToken}},
         kJson,
         QByteArray()},

        // ---- WhatsApp conversations ----
        {"getConversations",
         []() { return drop(APIService::getConversations(QStringLiteral("needs reply"), 2)); },
         "GET", api("conversations"),
         tok({{"page", "2"}, {"pageSize", "25"}, {"filter", "needs reply"}}), kNoType,
         QByteArray()},
        {"getConversationThread",
         []() { return drop(APIService::getConversationThread(QStringLiteral("+1 555"))); }, "GET",
         api("conversations/+1 555/thread"), tok({{"limit", "50"}}), kNoType, QByteArray()},
        {"markConversationRead",
         []() { return drop(APIService::markConversationRead(QStringLiteral("201000"))); }, "POST",
         api("conversations/201000/read"), tok(), kNoType, QByteArray()},
        {"deleteConversation",
         []() { return drop(APIService::deleteConversation(QStringLiteral("201000"))); }, "DELETE",
         api("conversations/201000"), tok(), kNoType, QByteArray()},
        {"setConversationMode",
         []() {
             // The mode travels as a JSON body on PUT, with charset=utf-8 in the Content-Type.
             return drop(
                 APIService::setConversationMode(QStringLiteral("201000"), QStringLiteral("auto")));
         },
         "PUT", api("conversations/201000/mode"), tok(), kJsonUtf8,
         QByteArray(R"({"mode":"auto"})")},
        {"resolveSuggestion final text",
         []() {
             // The optional final text is added after aiRequestId, and its quotes are JSON-escaped
             // in the exact bytes expected.
             return drop(APIService::resolveSuggestion(
                 QStringLiteral("201000"), QStringLiteral("edited"), QStringLiteral("r1"),
                 QStringLiteral("Hi \"there\"")));
         },
         "POST", api("conversations/201000/suggestion/resolve"), tok(), kJsonUtf8,
         QByteArray(R"({"action":"edited","aiRequestId":"r1","finalText":"Hi \"there\""})")},
        {"resolveSuggestion no final text",
         []() {
             // Without a final text, the key is left out rather than sent as an empty string.
             return drop(APIService::resolveSuggestion(
                 QStringLiteral("201000"), QStringLiteral("sent"), QStringLiteral("r1")));
         },
         "POST", api("conversations/201000/suggestion/resolve"), tok(), kJsonUtf8,
         QByteArray(R"({"action":"sent","aiRequestId":"r1"})")},
        {"regenerateSuggestion",
         []() { return drop(APIService::regenerateSuggestion(QStringLiteral("201000"))); }, "POST",
         api("conversations/201000/suggestion/regenerate"), tok(), kNoType, QByteArray()},
        {"getAvatars",
         []() {
             // The phone list is joined with commas into one query value, not repeated as separate
             // parameters.
             return drop(
                 APIService::getAvatars(QStringList{QStringLiteral("111"), QStringLiteral("222")}));
         },
         "GET", api("avatars"), tok({{"phones", "111,222"}}), kNoType, QByteArray()},

        // ---- Instagram ----
        {"igListAccounts", []() { return drop(APIService::igListAccounts()); }, "GET",
         api("ig/accounts"), tok(), kNoType, QByteArray()},
        {"igConnect all members",
         []() {
             // The arguments come as bundle, user agent and then username, but the body puts
             // igUsername before deviceUA, and both consent fields are appended.
             return drop(APIService::igConnect(
                 QJsonObject{{QStringLiteral("sessionid"), QStringLiteral("s")}},
                 QStringLiteral("UA/1"), QStringLiteral("shop")));
         },
         "POST", api("ig/connect"), tok(), kJsonUtf8,
         QByteArray(
             R"({"bundle":{"sessionid":"s"},"igUsername":"shop","deviceUA":"UA/1","consentRiskAck":true,"consentCopyVer":"ig-connect-v1-2026-06-11"})")},
        {"igConnect empty texts left out",
         []() { return drop(APIService::igConnect(QJsonObject{}, QString(), QString())); }, "POST",
         api("ig/connect"), tok(), kJsonUtf8,
         QByteArray(
             R"({"bundle":{},"consentRiskAck":true,"consentCopyVer":"ig-connect-v1-2026-06-11"})")},
        {"igDisconnect", []() { return drop(APIService::igDisconnect(QStringLiteral("acc1"))); },
         "DELETE", api("ig/accounts/acc1"), tok(), kNoType, QByteArray()},
        {"igGetConversationThread",
         []() { return drop(APIService::igGetConversationThread(QStringLiteral("c1"))); }, "GET",
         api("ig/conversations/c1/thread"), tok({{"limit", "50"}}), kNoType, QByteArray()},
        {"igMarkConversationRead",
         []() { return drop(APIService::igMarkConversationRead(QStringLiteral("c1"))); }, "POST",
         api("ig/conversations/c1/read"), tok(), kNoType, QByteArray()},
        {"igDeleteConversation",
         []() { return drop(APIService::igDeleteConversation(QStringLiteral("c1"))); }, "DELETE",
         api("ig/conversations/c1"), tok(), kNoType, QByteArray()},
        {"setIgConversationMode",
         []() {
             // Same shape as the WhatsApp mode call, under the ig/ prefix.
             return drop(
                 APIService::setIgConversationMode(QStringLiteral("c1"), QStringLiteral("manual")));
         },
         "PUT", api("ig/conversations/c1/mode"), tok(), kJsonUtf8,
         QByteArray(R"({"mode":"manual"})")},
        {"igResolveSuggestion",
         []() {
             // No final text, so only action and aiRequestId are sent.
             return drop(APIService::igResolveSuggestion(
                 QStringLiteral("c1"), QStringLiteral("dismissed"), QStringLiteral("r2")));
         },
         "POST", api("ig/conversations/c1/suggestion/resolve"), tok(), kJsonUtf8,
         QByteArray(R"({"action":"dismissed","aiRequestId":"r2"})")},
        {"igReply",
         []() { return drop(APIService::igReply(QStringLiteral("c1"), QStringLiteral("مرحبا"))); },
         "POST", api("ig/conversations/c1/reply"), tok(), kJsonUtf8, std::nullopt},

        // ---- sending ----
        {"sendMessage chat",
         []() {
             // The comma list in "to" is split into the numbers array for the body, but also stays
             // whole in the query; priority is a fixed 10, and the third argument becomes
             // interval.
             return drop(
                 APIService::sendMessage(QStringLiteral("111,222"), QStringLiteral("hello"), 5));
         },
         "POST", api("messages/chat"),
         tok({{"to", "111,222"}, {"priority", "10"}, {"interval", "5"}}), kJsonUtf8,
         QByteArray(R"({"numbers":["111","222"],"message":"hello"})")},
        {"sendMessage group",
         []() {
             // The trailing true switches the path to messages/group; the group id is not split.
             return drop(APIService::sendMessage(QStringLiteral("g1@g.us"),
                                                 QStringLiteral("hi all"), 2, true));
         },
         "POST", api("messages/group"),
         tok({{"to", "g1@g.us"}, {"priority", "10"}, {"interval", "2"}}), kJsonUtf8,
         QByteArray(R"({"numbers":["g1@g.us"],"message":"hi all"})")},
        {"sendMessageAttachment",
         [pdf]() {
             // Multipart, so the body bytes are not compared; only interval goes in the query, and
             // the four parts must appear in this order.
             return drop(APIService::sendMessageAttachment(QStringLiteral("111,222"),
                                                           QStringLiteral("see this"), pdf, 3));
         },
         "POST",
         api("messages/document"),
         tok({{"interval", "3"}}),
         kMultipart,
         std::nullopt,
         {"numbers", "message", "caption", "file"}},
        {"sendMessageAttachment group",
         [pdf]() {
             // The second argument lands in the caption part; the message part is still sent,
             // empty, as uploadPartsCarryNameTypeAndBytes shows.
             return drop(
                 APIService::sendMessageAttachment(QStringLiteral("g1"), QString(), pdf, 2, true));
         },
         "POST",
         api("messages/group/document"),
         tok({{"interval", "2"}}),
         kMultipart,
         std::nullopt,
         {"numbers", "message", "caption", "file"}},
        {"addScheduleMessage",
         [jpg]() {
             // Has no instance segment, and the credentials travel as form parts rather than in
             // the query; lists become indexed part names, so one recipient gives messageTo[0],
             // and one attachment gives docs plus captions[0].
             return drop(APIService::addScheduleMessage(
                 QStringLiteral("daily"), QStringLiteral("Asia/Riyadh"),
                 QStringList{QStringLiteral("111")}, QStringLiteral("m"),
                 QList<FileAttachment>{{jpg, QStringLiteral("c")}}, false));
         },
         "POST",
         QStringLiteral("/api/schedule-message"),
         {},
         kMultipart,
         std::nullopt,
         {"messageTo[0]", "instanceId", "token", "recurrence", "timezone", "message", "messageType",
          "docs", "captions[0]"}},
        {"previewCampaign with caption",
         []() {
             // The caption goes after message, and hasMedia is always last.
             return drop(APIService::previewCampaign(
                 QStringLiteral("cap"), true, QStringLiteral("m"), QStringLiteral("DOCUMENT"),
                 QStringList{QStringLiteral("1"), QStringLiteral("2")}));
         },
         "POST", api("campaigns/preview"), tok(), kJsonUtf8,
         QByteArray(
             R"({"numbers":["1","2"],"messageType":"DOCUMENT","message":"m","caption":"cap","hasMedia":true})")},
        {"previewCampaign no caption",
         []() {
             // With std::nullopt as the caption, the key is omitted, but an empty number list is
             // still sent as [].
             return drop(APIService::previewCampaign(std::nullopt, false, QStringLiteral("m"),
                                                     QStringLiteral("TEXT"), QStringList{}));
         },
         "POST", api("campaigns/preview"), tok(), kJsonUtf8,
         QByteArray(R"({"numbers":[],"messageType":"TEXT","message":"m","hasMedia":false})")},
        {"sendToContactGroup",
         []() {
             // interval 10 appears in the query although the call passes none.
             return drop(
                 APIService::sendToContactGroup(QStringLiteral("g1"), QStringLiteral("hi")));
         },
         "POST", api("contact-groups/g1/send"), tok({{"interval", "10"}}), kJsonUtf8,
         QByteArray(R"({"message":"hi"})")},
        {"sendMediaToContactGroup",
         [jpg]() {
             // Only caption and file parts, in that order, and no numbers or message parts.
             return drop(APIService::sendMediaToContactGroup(QStringLiteral("g1"), jpg,
                                                             QStringLiteral("cap")));
         },
         "POST",
         api("contact-groups/g1/send-media"),
         tok({{"interval", "10"}}),
         kMultipart,
         std::nullopt,
         {"caption", "file"}},

        // ---- campaigns ----
        {"listCampaigns", []() { return drop(APIService::listCampaigns()); }, "GET",
         api("campaigns"), tok(), kNoType, QByteArray()},
        {"campaignAction",
         []() {
             // The action text becomes the last path segment.
             return drop(
                 APIService::campaignAction(QStringLiteral("cp1"), QStringLiteral("pause")));
         },
         "POST", api("campaigns/cp1/pause"), tok(), kNoType, QByteArray()},

        // ---- contacts and groups ----
        {"getContacts",
         []() { return drop(APIService::getContacts()); },
         "GET",
         QStringLiteral("/api/all-contacts"),
         {{"pageSize", "100"},
          {"page", "1"},
          {"instanceId", kInstance},
          {"priority", "10"},
          {"tokenId", kToken}},
         kJson,
         QByteArray()},
        {"getGroups", []() { return drop(APIService::getGroups()); }, "GET", api("groups"),
         tok({{"pageSize", "100"}, {"page", "1"}}), kJson, QByteArray()},
        {"reputationBands",
         []() {
             // The phones go as a JSON array here, unlike getAvatars' comma-joined query.
             return drop(APIService::reputationBands(
                 QStringList{QStringLiteral("1"), QStringLiteral("2")}));
         },
         "POST", api("contacts/reputation"), tok(), kJsonUtf8,
         QByteArray(R"({"phones":["1","2"]})")},
        {"listContactGroups", []() { return drop(APIService::listContactGroups(3)); }, "GET",
         api("contact-groups"), tok({{"page", "3"}, {"pageSize", "50"}}), kNoType, QByteArray()},
        {"getContactGroup",
         []() { return drop(APIService::getContactGroup(QStringLiteral("g1"))); }, "GET",
         api("contact-groups/g1"), tok(), kNoType, QByteArray()},
        {"createContactGroup with numbers",
         []() {
             // The arguments come as description then name, but the body puts name first, and the
             // newline-separated numbers stay one string.
             return drop(APIService::createContactGroup(QStringLiteral("d"), QStringLiteral("n"),
                                                        QStringLiteral("111\n222")));
         },
         "POST", api("contact-groups"), tok(), kJsonUtf8,
         QByteArray(R"({"name":"n","description":"d","numbers":"111\n222"})")},
        {"createContactGroup no numbers",
         []() {
             // Without numbers, the key is omitted.
             return drop(APIService::createContactGroup(QStringLiteral("d"), QStringLiteral("n")));
         },
         "POST", api("contact-groups"), tok(), kJsonUtf8,
         QByteArray(R"({"name":"n","description":"d"})")},
        {"updateContactGroup",
         []() {
             return drop(APIService::updateContactGroup(QStringLiteral("g1"), QStringLiteral("d"),
                                                        QStringLiteral("n")));
         },
         "PUT", api("contact-groups/g1"), tok(), kJsonUtf8,
         QByteArray(R"({"name":"n","description":"d"})")},
        {"deleteContactGroup",
         []() { return drop(APIService::deleteContactGroup(QStringLiteral("g1"))); }, "DELETE",
         api("contact-groups/g1"), tok(), kNoType, QByteArray()},
        {"addGroupMembers",
         []() {
             // Numbers to add travel as one newline-separated string.
             return drop(
                 APIService::addGroupMembers(QStringLiteral("g1"), QStringLiteral("111\n222")));
         },
         "POST", api("contact-groups/g1/members"), tok(), kJsonUtf8,
         QByteArray(R"({"numbers":"111\n222"})")},
        {"removeGroupMembers",
         []() {
             // Numbers to remove travel as an array, in the body of a DELETE.
             return drop(APIService::removeGroupMembers(
                 QStringLiteral("g1"), QStringList{QStringLiteral("111"), QStringLiteral("222")}));
         },
         "DELETE", api("contact-groups/g1/members"), tok(), kJsonUtf8,
         QByteArray(R"({"numbers":["111","222"]})")},

        // ---- knowledge, AI, profile ----
        {"getKnowledgeSummary", []() { return drop(APIService::getKnowledgeSummary()); }, "GET",
         api("knowledge/summary"), tok(), kNoType, QByteArray()},
        {"listKnowledge typed",
         []() { return drop(APIService::listKnowledge(2, QStringLiteral("faq"))); }, "GET",
         api("knowledge"), tok({{"type", "faq"}, {"page", "2"}, {"pageSize", "50"}}), kNoType,
         QByteArray()},
        {"listKnowledge empty type", []() { return drop(APIService::listKnowledge(1, QString())); },
         "GET", api("knowledge"), tok({{"page", "1"}, {"pageSize", "50"}}), kNoType, QByteArray()},
        {"createKnowledgeItem",
         []() {
             // The given object is sent unchanged as the body.
             return drop(APIService::createKnowledgeItem(
                 QJsonObject{{QStringLiteral("title"), QStringLiteral("Hours")}}));
         },
         "POST", api("knowledge"), tok(), kJsonUtf8, QByteArray(R"({"title":"Hours"})")},
        {"updateKnowledgeItem",
         []() {
             // Like create, the object is the whole body, on PUT under the item id.
             return drop(APIService::updateKnowledgeItem(
                 QStringLiteral("k1"), QJsonObject{{QStringLiteral("active"), false}}));
         },
         "PUT", api("knowledge/k1"), tok(), kJsonUtf8, QByteArray(R"({"active":false})")},
        {"deleteKnowledgeItem",
         []() { return drop(APIService::deleteKnowledgeItem(QStringLiteral("k1"))); }, "DELETE",
         api("knowledge/k1"), tok(), kNoType, QByteArray()},
        {"uploadKnowledgeImage",
         [jpg]() { return drop(APIService::uploadKnowledgeImage(QStringLiteral("k1"), jpg)); },
         "POST",
         api("knowledge/k1/images"),
         tok(),
         kMultipart,
         std::nullopt,
         {"image"}},
        {"deleteKnowledgeImage",
         []() {
             // The image key goes in a JSON body on DELETE, with its slash left as is.
             return drop(APIService::deleteKnowledgeImage(QStringLiteral("k1"),
                                                          QStringLiteral("img/1.png")));
         },
         "DELETE", api("knowledge/k1/images"), tok(), kJsonUtf8,
         QByteArray(R"({"key":"img/1.png"})")},
        {"testAi", []() { return drop(APIService::testAi(QStringLiteral("opening hours?"))); },
         "POST", api("ai/test"), tok(), kJsonUtf8, QByteArray(R"({"q":"opening hours?"})")},
        {"getCompanyProfile", []() { return drop(APIService::getCompanyProfile()); }, "GET",
         api("company-profile"), tok(), kNoType, QByteArray()},
        {"saveCompanyProfile",
         []() {
             // The profile object is the whole PUT body.
             return drop(APIService::saveCompanyProfile(
                 QJsonObject{{QStringLiteral("name"), QStringLiteral("Shop")}}));
         },
         "PUT", api("company-profile"), tok(), kJsonUtf8, QByteArray(R"({"name":"Shop"})")},

        // ---- analytics and webhook ----
        {"getAnalyticsSummary range",
         []() {
             // from and to go before the token in the query.
             return drop(APIService::getAnalyticsSummary(QStringLiteral("2024-01-01"),
                                                         QStringLiteral("2024-01-31")));
         },
         "GET", api("analytics/summary"), tok({{"from", "2024-01-01"}, {"to", "2024-01-31"}}),
         kNoType, QByteArray()},
        {"getAnalyticsSummary empty texts",
         []() { return drop(APIService::getAnalyticsSummary(QString(), QString())); }, "GET",
         api("analytics/summary"), tok(), kNoType, QByteArray()},
        {"getWebhookUrl", []() { return drop(APIService::getWebhookUrl()); }, "GET", api("webhook"),
         tok(), kNoType, QByteArray()},
        {"setWebhookUrl",
         []() {
             // The URL is sent as a JSON string value; its query characters need no escaping
             // there.
             return drop(APIService::setWebhookUrl(QStringLiteral("https://x.example/h?a=1")));
         },
         "POST", api("webhook"), tok(), kJsonUtf8,
         QByteArray(R"({"webhookUrl":"https://x.example/h?a=1"})")},
        {"setWebhookUrl nothing", []() { return drop(APIService::setWebhookUrl(std::nullopt)); },
         "POST", api("webhook"), tok(), kJsonUtf8, QByteArray(R"({"webhookUrl":""})")},

        // ---- requests screens read themselves ----
        {"raw list",
         []() {
             // The segments are joined under /api/ with no instance, and the caller's query comes
             // first, then instanceId and tokenId; this path names the token tokenId, not token.
             return drop(APIService::rawTokenIdRequest(
                 "GET", QStringList{QStringLiteral("schedule-messages")},
                 Query{{QStringLiteral("page"), QStringLiteral("2")}}));
         },
         "GET",
         QStringLiteral("/api/schedule-messages"),
         {{"page", "2"}, {"instanceId", kInstance}, {"tokenId", kToken}},
         kNoType,
         QByteArray()},
        {"raw delete",
         []() {
             // The fourth argument's pairs follow the credentials, and the "/" inside "s/1" is
             // expected unescaped in the path.
             return drop(APIService::rawTokenIdRequest(
                 "DELETE", QStringList{QStringLiteral("schedule-messages"), QStringLiteral("s/1")},
                 Query{}, Query{{QStringLiteral("x"), QStringLiteral("y z")}}));
         },
         "DELETE",
         QStringLiteral("/api/schedule-messages/s/1"),
         {{"instanceId", kInstance}, {"tokenId", kToken}, {"x", "y z"}},
         kNoType,
         QByteArray()},
    };
    return all;
}

} // namespace

// The service is pointed at a local FakeService, and the tests assert on the requests it records.
class TestApiRequests : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once: the server must exist before its URL is configured, and the stores are installed
    // before the session is set, so every test shares one server and one session.
    void initTestCase() {
        _server = new FakeService(this);
        AppConfig::setServiceUrl(_server->url());
        testsession::installStores();
        testsession::set(kInstance, kToken);
    }

    // Clearing before each row lets requests().size() == 1 and last() refer only to this row's
    // call.
    void init() { _server->clear(); }

    void requestShape_data() {
        QTest::addColumn<int>("index");
        // Only the index goes through the data table; requestShape fetches the Case itself from
        // the cached list.
        for (int i = 0; i < cases().size(); ++i)
            QTest::newRow(cases().at(i).name) << i;
    }

    void requestShape() {
        QFETCH(int, index);
        const Case &c = cases().at(index);
        // Blocks until the operation's coroutine finishes; waitForRequests then also lets the
        // server finish recording it.
        QCoro::waitFor(c.call());
        QVERIFY(_server->waitForRequests(1));
        // Exactly one request, so an operation that retried or made a second call fails here.
        QCOMPARE(_server->requests().size(), 1);
        const FakeRequest r = _server->last();

        QCOMPARE(r.method, c.method);
        QCOMPARE(r.path, c.path);
        QCOMPARE(r.query, c.query);
        if (QByteArray(c.contentType) == kMultipart)
            QVERIFY2(r.header("Content-Type").startsWith("multipart/form-data; boundary="),
                     r.header("Content-Type").constData());
        else if (QByteArray(c.contentType).isEmpty())
            QVERIFY2(!r.hasHeader("Content-Type"), r.header("Content-Type").constData());
        else
            QCOMPARE(r.header("Content-Type"), QByteArray(c.contentType));
        // No case may send an Authorization header; credentials travel only in the query or body.
        QVERIFY(!r.hasHeader("Authorization"));
        if (c.body)
            QCOMPARE(r.body, *c.body);
        if (!c.parts.isEmpty())
            QCOMPARE(r.partNames(), c.parts);
    }

    // A space is "+", a literal "+" and every reserved character are escaped, and UTF-8 is used.
    void queryValuesAreFormEncoded() {
        // A space becomes "+", a literal "+" becomes %2B, é becomes %C3%A9, and the token is
        // appended last with the same encoding.
        QCoro::waitFor(APIService::getConversations(QStringLiteral("a b+c&d=é/ü?"), 1));
        QVERIFY(_server->waitForRequests(1));
        QCOMPARE(_server->last().rawQuery,
                 QByteArray("page=1&pageSize=25&filter=a+b%2Bc%26d%3D%C3%A9%2F%C3%BC%3F"
                            "&token=tok+en%2B%2F%26%3D%C3%A9"));
    }

    // Two identical replies must still carry different idempotency keys, so a retry of one send is
    // not mistaken for the other.
    void igReplyKeyIsFreshPerCall() {
        QCoro::waitFor(APIService::igReply(QStringLiteral("c1"), QStringLiteral("same")));
        QCoro::waitFor(APIService::igReply(QStringLiteral("c1"), QStringLiteral("same")));
        QVERIFY(_server->waitForRequests(2));
        const auto r1 = _server->requests().at(0);
        const auto r2 = _server->requests().at(1);
        // The body holds exactly text then idempotencyKey, in that order.
        QCOMPARE(r1.jsonKeyOrder(),
                 (QStringList{QStringLiteral("text"), QStringLiteral("idempotencyKey")}));
        QCOMPARE(r1.json()[QStringLiteral("text")].toString(), QStringLiteral("same"));
        const QString k1 = r1.json()[QStringLiteral("idempotencyKey")].toString();
        const QString k2 = r2.json()[QStringLiteral("idempotencyKey")].toString();
        QVERIFY(k1 != k2);
        // The key reads app-<microseconds>-<number from the text>.
        static const QRegularExpression shape(QStringLiteral("^app-(\\d+)-(\\d+)$"));
        const auto m1 = shape.match(k1);
        const auto m2 = shape.match(k2);
        QVERIFY2(m1.hasMatch(), qPrintable(k1));
        QVERIFY2(m2.hasMatch(), qPrintable(k2));
        // Microseconds since 1970, close to now.
        const qint64 micros = m1.captured(1).toLongLong();
        const qint64 nowMicros = QDateTime::currentMSecsSinceEpoch() * 1000;
        // The time part must lie within 60 seconds (60,000,000 µs) of the current time.
        QVERIFY(qAbs(nowMicros - micros) < 60LL * 1000 * 1000);
        // The text's part is the same for the same text, fits in 31 bits, and differs for another.
        QCOMPARE(m1.captured(2), m2.captured(2));
        // 1 << 31 is 2147483648, so the text part must fit in 31 bits.
        QVERIFY(m1.captured(2).toLongLong() < (1LL << 31));
        // Calls the key builder directly to show that a different text gives a different number.
        const QString other = APIService::igIdempotencyKey(QStringLiteral("different"));
        QVERIFY(shape.match(other).captured(2) != m1.captured(2));
    }

    void uploadPartsCarryNameTypeAndBytes() {
        // 300 KiB of i % 251 covers byte values 0 to 250, including CR, LF and zero, and avoids a
        // period aligned with powers of two, so a truncated or mangled multipart body is caught.
        QByteArray bytes(300 * 1024, 'x');
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i % 251);
        // The space in the name checks that the filename arrives intact.
        const QString path = writeFile(QStringLiteral("big report.pdf"), bytes);
        QCoro::waitFor(APIService::sendMessageAttachment(QStringLiteral("1,2"),
                                                         QStringLiteral("cap"), path, 2));
        QVERIFY(_server->waitForRequests(1));
        const FakeRequest r = _server->last();
        const auto file = r.part(QStringLiteral("file"));
        QVERIFY(file);
        QCOMPARE(file->filename, QStringLiteral("big report.pdf"));
        // The type is expected from the .pdf name.
        QCOMPARE(file->contentType, QByteArray("application/pdf"));
        QCOMPARE(file->body, bytes);
        QCOMPARE(r.part(QStringLiteral("numbers"))->text(), QStringLiteral("1,2"));
        // The message part is present but empty, since the second argument went to caption.
        QCOMPARE(r.part(QStringLiteral("message"))->text(), QString());
        QCOMPARE(r.part(QStringLiteral("caption"))->text(), QStringLiteral("cap"));
    }

private:
    // Created in initTestCase with the test object as parent, and shared by all tests.
    FakeService *_server = nullptr;
};

QTEST_GUILESS_MAIN(TestApiRequests)
#include "tst_api_requests.moc"
