// WhatsApp and Instagram conversations and the AI drafts on them.

#include "api/api_service_internal.h"

#include <QJsonArray>
#include <chrono>

using namespace apiinternal;

namespace {

// The first path segment of every WhatsApp conversation address, and the second one after kIg for
// the Instagram ones.
const QString kConversations = QStringLiteral("conversations");
const QString kIg = QStringLiteral("ig");
// Sent unchanged as consentCopyVer in each igConnect body, next to a consentRiskAck that is always
// true.
constexpr auto kConsentCopyVersion = "ig-connect-v1-2026-06-11";

// The pair the Instagram picture addresses are built from; kept until log-out.
struct IgCredentials {
    // Both fields must be non-empty for igAvatarUrl to build an address; primeIgCredentials fills
    // them from the stored session and forgetIgCredentials empties them.
    QString instanceId;
    QString token;
};
// A function-local static, so the one cache is created on first use and shared by igAvatarUrl,
// primeIgCredentials and forgetIgCredentials.
IgCredentials &igCache() {
    static IgCredentials cache;
    return cache;
}

// Builds the body used by both resolveSuggestion and igResolveSuggestion, with members in the
// order action, aiRequestId, then finalText. For example, ("edit", "r1", "Hi") gives
// {"action":"edit","aiRequestId":"r1","finalText":"Hi"}.
QByteArray resolveBody(const QString &action, const QString &aiRequestId,
                       const std::optional<QString> &finalText) {
    JsonBody body;
    body.add(QStringLiteral("action"), action).add(QStringLiteral("aiRequestId"), aiRequestId);
    // An engaged optional holding an empty string still adds "finalText":"", so an empty string
    // and no text at all produce different bodies.
    if (finalText)
        body.add(QStringLiteral("finalText"), *finalText);
    return body.bytes();
}

// A stable 32-bit FNV-1a over the text's UTF-16 code units.
quint32 textHash(const QString &text) {
    // The 32-bit FNV-1a offset basis, which is also the result for an empty text.
    quint32 h = 2166136261u;
    for (const QChar c : text) {
        h ^= c.unicode();
        // Unsigned arithmetic wraps modulo 2^32, so the product never overflows into undefined
        // behaviour.
        h *= 16777619u;
    }
    return h;
}

} // namespace

// ---- WhatsApp ----

QCoro::Task<ResultMap> APIService::getConversations(QString filter, int page) {
    // Members are added in the order page, pageSize, filter, and pageSize is fixed at 25. The
    // filter is sent even when it is empty, as "filter=" with no value.
    Query query{{QStringLiteral("page"), QString::number(page)},
                {QStringLiteral("pageSize"), QStringLiteral("25")},
                {QStringLiteral("filter"), filter}};
    QStringList rest{kConversations};
    // getMap adds the "api/<instanceId>" prefix and puts the token last in the query, so page 1
    // becomes api/<instanceId>/conversations?page=1&pageSize=25&filter=...&token=....
    co_return co_await getMap(std::move(rest), std::move(query));
}

QCoro::Task<ResultMap> APIService::getConversationThread(QString customerPhone) {
    // The limit is fixed at 50 here; there is no parameter to change it or to page through the
    // thread.
    Query query{{QStringLiteral("limit"), QStringLiteral("50")}};
    QStringList rest{kConversations, customerPhone, QStringLiteral("thread")};
    co_return co_await getMap(std::move(rest), std::move(query));
}

QCoro::Task<ResultMap> APIService::markConversationRead(QString customerPhone) {
    QStringList rest{kConversations, customerPhone, QStringLiteral("read")};
    // A POST with an empty body and no Content-Type header.
    co_return co_await postEmpty(std::move(rest));
}

QCoro::Task<ResultMap> APIService::deleteConversation(QString customerPhone) {
    QStringList rest{kConversations, customerPhone};
    co_return co_await deleteMap(std::move(rest));
}

QCoro::Task<ResultMap> APIService::setConversationMode(QString customerPhone, QString mode) {
    QStringList rest{kConversations, customerPhone, QStringLiteral("mode")};
    // The mode is passed through unchecked as {"mode": mode}.
    QByteArray body = JsonBody().add(QStringLiteral("mode"), mode).bytes();
    co_return co_await sendJson("PUT", std::move(rest), std::move(body));
}

QCoro::Task<ResultMap> APIService::resolveSuggestion(QString customerPhone, QString action,
                                                     QString aiRequestId,
                                                     std::optional<QString> finalText) {
    QStringList rest{kConversations, customerPhone, QStringLiteral("suggestion"),
                     QStringLiteral("resolve")};
    QByteArray body = resolveBody(action, aiRequestId, finalText);
    co_return co_await sendJson("POST", std::move(rest), std::move(body));
}

QCoro::Task<ResultMap> APIService::regenerateSuggestion(QString customerPhone) {
    QStringList rest{kConversations, customerPhone, QStringLiteral("suggestion"),
                     QStringLiteral("regenerate")};
    co_return co_await postEmpty(std::move(rest));
}

QCoro::Task<ResultMap> APIService::getAvatars(QStringList phones) {
    // All phones travel as one comma-joined query value. For example, ["111","222"] gives
    // phones=111,222, and an empty list gives "phones=" with no value.
    Query query{{QStringLiteral("phones"), phones.join(QLatin1Char(','))}};
    QStringList rest{QStringLiteral("avatars")};
    co_return co_await getMap(std::move(rest), std::move(query));
}

// ---- Instagram ----

QCoro::Task<ResultMap> APIService::igListAccounts() {
    QStringList rest{kIg, QStringLiteral("accounts")};
    co_return co_await getMap(std::move(rest));
}

QCoro::Task<ResultMap> APIService::igConnect(QJsonObject bundle, QString deviceUA,
                                             QString igUsername) {
    // Members keep the order bundle, igUsername, deviceUA, consentRiskAck, consentCopyVer. The two
    // optional texts are left out when they are empty.
    JsonBody body;
    body.add(QStringLiteral("bundle"), bundle);
    if (!igUsername.isEmpty())
        body.add(QStringLiteral("igUsername"), igUsername);
    if (!deviceUA.isEmpty())
        body.add(QStringLiteral("deviceUA"), deviceUA);
    // There is no parameter for consentRiskAck; every connect sends true.
    body.add(QStringLiteral("consentRiskAck"), true)
        .add(QStringLiteral("consentCopyVer"), QString::fromLatin1(kConsentCopyVersion));
    QStringList rest{kIg, QStringLiteral("connect")};
    co_return co_await sendJson("POST", std::move(rest), body.bytes());
}

QCoro::Task<ResultMap> APIService::igDisconnect(QString accountId) {
    QStringList rest{kIg, QStringLiteral("accounts"), accountId};
    co_return co_await deleteMap(std::move(rest));
}

QCoro::Task<ResultMap> APIService::igGetConversationThread(QString conversationId) {
    Query query{{QStringLiteral("limit"), QStringLiteral("50")}};
    QStringList rest{kIg, kConversations, conversationId, QStringLiteral("thread")};
    co_return co_await getMap(std::move(rest), std::move(query));
}

QCoro::Task<ResultMap> APIService::igMarkConversationRead(QString conversationId) {
    QStringList rest{kIg, kConversations, conversationId, QStringLiteral("read")};
    co_return co_await postEmpty(std::move(rest));
}

QCoro::Task<ResultMap> APIService::igDeleteConversation(QString conversationId) {
    QStringList rest{kIg, kConversations, conversationId};
    co_return co_await deleteMap(std::move(rest));
}

QCoro::Task<ResultMap> APIService::setIgConversationMode(QString conversationId, QString mode) {
    QStringList rest{kIg, kConversations, conversationId, QStringLiteral("mode")};
    QByteArray body = JsonBody().add(QStringLiteral("mode"), mode).bytes();
    co_return co_await sendJson("PUT", std::move(rest), std::move(body));
}

QCoro::Task<ResultMap> APIService::igResolveSuggestion(QString conversationId, QString action,
                                                       QString aiRequestId,
                                                       std::optional<QString> finalText) {
    QStringList rest{kIg, kConversations, conversationId, QStringLiteral("suggestion"),
                     QStringLiteral("resolve")};
    QByteArray body = resolveBody(action, aiRequestId, finalText);
    co_return co_await sendJson("POST", std::move(rest), std::move(body));
}

QCoro::Task<ResultMap> APIService::igReply(QString conversationId, QString text) {
    QStringList rest{kIg, kConversations, conversationId, QStringLiteral("reply")};
    // The key is made afresh inside each igReply call, so two calls with the same text still send
    // different keys.
    QByteArray body = JsonBody()
                          .add(QStringLiteral("text"), text)
                          .add(QStringLiteral("idempotencyKey"), igIdempotencyKey(text))
                          .bytes();
    co_return co_await sendJson("POST", std::move(rest), std::move(body));
}

// Builds "app-<microseconds>-<hash>". The time part is the wall clock in microseconds, forced to
// be strictly increasing through the static last, which is shared by all texts and is never reset.
// For example, if last is 1000 and the clock also reads 1000, the key uses 1001.
QString APIService::igIdempotencyKey(const QString &text) {
    using namespace std::chrono;
    // Strictly increasing, so two calls in the same microsecond still get different keys.
    static qint64 last = 0;
    qint64 now = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    // This also covers a wall clock that steps backwards: keys keep counting up from last and
    // never repeat an earlier time part.
    if (now <= last)
        now = last + 1;
    last = now;
    // Masking keeps the hash in the range 0..2147483647.
    const quint32 hash31 = textHash(text) & 0x7FFFFFFFu;
    return QStringLiteral("app-%1-%2").arg(now).arg(hash31);
}

// Synchronous and reads only the cache: it returns an empty string until primeIgCredentials has
// filled both fields. Its path segments are instanceId, ig, avatar, without the "api" segment that
// instancePath adds for instance requests.
QString APIService::igAvatarUrl(const QString &ref) {
    const IgCredentials &c = igCache();
    if (c.instanceId.isEmpty() || c.token.isEmpty())
        return QString();
    const QStringList segments{c.instanceId, kIg, QStringLiteral("avatar")};
    const Query query{{QStringLiteral("ref"), ref}, {QStringLiteral("token"), c.token}};
    // FullyEncoded, so ref and token come back percent-encoded inside the returned text.
    return buildUrl(segments, query).toString(QUrl::FullyEncoded);
}

QCoro::Task<> APIService::primeIgCredentials() {
    IgCredentials &c = igCache();
    // When either field is empty, both are filled again from the session.
    if (!c.instanceId.isEmpty() && !c.token.isEmpty())
        co_return;
    const auto s = co_await session();
    // With no stored session the cache stays as it was, and igAvatarUrl goes on returning an empty
    // string.
    if (!s)
        co_return;
    c.instanceId = s->instanceId;
    c.token = s->token;
}

void APIService::forgetIgCredentials() {
    // After this call, igAvatarUrl returns an empty string until primeIgCredentials runs again
    // with a stored session.
    igCache() = IgCredentials{};
}
