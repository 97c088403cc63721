// Knowledge base, AI test, business profile, analytics and the webhook address; and the raw
// requests that screens read themselves.

#include "api/api_service_internal.h"

using namespace apiinternal;

namespace {
// The first path segment of every knowledge-base address.
const QString kKnowledge = QStringLiteral("knowledge");
} // namespace

QCoro::Task<ResultMap> APIService::getKnowledgeSummary() {
    QStringList rest{kKnowledge, QStringLiteral("summary")};
    co_return co_await getMap(std::move(rest));
}

QCoro::Task<ResultMap> APIService::listKnowledge(int page, QString type) {
    // The type goes first and only when it is non-empty, then page and a pageSize fixed at 50. For
    // example, (2, "") gives page=2&pageSize=50, followed by the token.
    Query query;
    if (!type.isEmpty())
        query.append({QStringLiteral("type"), type});
    query.append({QStringLiteral("page"), QString::number(page)});
    query.append({QStringLiteral("pageSize"), QStringLiteral("50")});
    QStringList rest{kKnowledge};
    co_return co_await getMap(std::move(rest), std::move(query));
}

QCoro::Task<ResultMap> APIService::createKnowledgeItem(QJsonObject item) {
    QStringList rest{kKnowledge};
    // jsonText writes a QJsonObject, so its members come out in sorted key order, not in the order
    // they were inserted.
    co_return co_await sendJson("POST", std::move(rest), jsonText(item));
}

QCoro::Task<ResultMap> APIService::updateKnowledgeItem(QString itemId, QJsonObject item) {
    QStringList rest{kKnowledge, itemId};
    co_return co_await sendJson("PUT", std::move(rest), jsonText(item));
}

QCoro::Task<ResultMap> APIService::deleteKnowledgeItem(QString itemId) {
    QStringList rest{kKnowledge, itemId};
    co_return co_await deleteMap(std::move(rest));
}

QCoro::Task<ResultMap> APIService::uploadKnowledgeImage(QString itemId, QString filePath) {
    auto form = std::make_shared<Form>();
    // The file is checked before any network work. A file that cannot be opened returns the same
    // _networkError map as a failed transfer.
    if (!form->addFile(QStringLiteral("image"), filePath))
        co_return _networkError();
    QStringList rest{kKnowledge, itemId, QStringLiteral("images")};
    co_return co_await postForm(std::move(rest), {}, std::move(form));
}

QCoro::Task<ResultMap> APIService::deleteKnowledgeImage(QString itemId, QString key) {
    QStringList rest{kKnowledge, itemId, QStringLiteral("images")};
    QByteArray body = JsonBody().add(QStringLiteral("key"), key).bytes();
    // A DELETE that carries a JSON body naming the image key. Request allows a body on DELETE.
    co_return co_await sendJson("DELETE", std::move(rest), std::move(body));
}

QCoro::Task<ResultMap> APIService::testAi(QString question) {
    QStringList rest{QStringLiteral("ai"), QStringLiteral("test")};
    QByteArray body = JsonBody().add(QStringLiteral("q"), question).bytes();
    co_return co_await sendJson("POST", std::move(rest), std::move(body));
}

QCoro::Task<ResultMap> APIService::getCompanyProfile() {
    QStringList rest{QStringLiteral("company-profile")};
    co_return co_await getMap(std::move(rest));
}

QCoro::Task<ResultMap> APIService::saveCompanyProfile(QJsonObject profile) {
    QStringList rest{QStringLiteral("company-profile")};
    co_return co_await sendJson("PUT", std::move(rest), jsonText(profile));
}

// ---- analytics and webhook ----

QCoro::Task<ResultMap> APIService::getAnalyticsSummary(QString from, QString to) {
    Query query;
    if (!from.isEmpty())
        query.append({QStringLiteral("from"), from});
    if (!to.isEmpty())
        query.append({QStringLiteral("to"), to});
    QStringList rest{QStringLiteral("analytics"), QStringLiteral("summary")};
    co_return co_await getMap(std::move(rest), std::move(query));
}

QCoro::Task<ResultMap> APIService::getWebhookUrl() {
    QStringList rest{QStringLiteral("webhook")};
    co_return co_await getMap(std::move(rest));
}

QCoro::Task<ResultMap> APIService::setWebhookUrl(std::optional<QString> webhookUrl) {
    QStringList rest{QStringLiteral("webhook")};
    // An empty optional is sent as "webhookUrl":"" rather than null, so clearing the address and
    // setting an empty one send the same body.
    QByteArray body =
        JsonBody().add(QStringLiteral("webhookUrl"), webhookUrl.value_or(QString())).bytes();
    co_return co_await sendJson("POST", std::move(rest), std::move(body));
}

// ---- raw requests ----

QCoro::Task<APIService::RawResponse>
APIService::rawTokenIdRequest(QByteArray method, QStringList segments,
                              QList<std::pair<QString, QString>> leading,
                              QList<std::pair<QString, QString>> trailing) {
    const auto s = co_await session();
    if (!s)
        co_return RawResponse{};
    Query query = leading;
    query.append({QStringLiteral("instanceId"), s->instanceId});
    query.append({QStringLiteral("tokenId"), s->token});
    query += trailing;
    Request request;
    request.owner = s->owner;
    // Upper-cased, so a caller may pass "get" or "post".
    request.method = method.toUpper();
    request.url = buildUrl(segments, query);
    const std::optional<Answer> answer = co_await send(std::move(request));
    if (!answer)
        co_return RawResponse{};
    RawResponse raw;
    raw.status = answer->status;
    raw.body = answer->body;
    // The Content-Type header bytes are read as Latin-1.
    raw.contentType = QString::fromLatin1(answer->contentType);
    co_return raw;
}
