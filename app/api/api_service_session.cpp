// Login check, link code, notices and account removal.

#include "api/api_service_decode.h"
#include "api/api_service_internal.h"
#include "api/shared_service.h"
#include "utils/json_read.h"

using namespace apiinternal;

// Checks a typed pair against validate-instance, which has no instance prefix, before anything is
// stored. The pair is stored only when the status is 200 and data.status is exactly the string
// "valid", and storing is awaited before true is returned.
QCoro::Task<bool> APIService::validateInstance(QString instanceId, QString token) {
    // The typed pair is checked before anything is stored, so no session is needed here.
    const auto owner = api::RequestOwner::current();
    Query query{{QStringLiteral("instanceId"), instanceId}, {QStringLiteral("token"), token}};
    Request request;
    request.url = buildUrl({QStringLiteral("validate-instance")}, query);
    request.contentType = ContentType::Json;
    request.owner = owner;
    const std::optional<Answer> answer = co_await send(std::move(request));
    // Any status other than 200, or no answer at all, gives false and leaves the stored login
    // untouched.
    if (!answer || answer->status != 200)
        co_return false;
    const ResultMap body = apidecode::decodeBody(answer->status, answer->contentType, answer->body);
    const QJsonValue status =
        body.value(QStringLiteral("data")).toObject().value(QStringLiteral("status"));
    if (!status.isString() || status.toString() != QLatin1String("valid"))
        co_return false;
    co_await SharedService::setLoginDetails(instanceId, token);
    co_return true;
}

// Returns the whole answer object. It gives nothing when no session is stored, the status is not
// 200, or the body is not a JSON object.
QCoro::Task<std::optional<QJsonObject>> APIService::getQRCode() {
    const auto s = co_await session();
    if (!s)
        co_return std::nullopt;
    Request request;
    request.owner = s->owner;
    request.url = buildUrl(instancePath(*s, {QStringLiteral("instance"), QStringLiteral("qrCode")}),
                           withToken(*s));
    request.contentType = ContentType::Json;
    const std::optional<Answer> answer = co_await send(std::move(request));
    if (!answer || answer->status != 200)
        co_return std::nullopt;
    co_return apidecode::bodyObject(answer->contentType, answer->body);
}

// Needs no session. It returns an empty string when there is no answer or the status is not 200;
// otherwise the data member is read through json::stringOr.
QCoro::Task<QString> APIService::adminMessage() {
    Request request;
    request.owner = api::RequestOwner::current();
    request.url = buildUrl({QStringLiteral("admin-message")});
    request.contentType = ContentType::Json;
    const std::optional<Answer> answer = co_await send(std::move(request));
    if (!answer || answer->status != 200)
        co_return QString();
    const ResultMap body = apidecode::decodeBody(answer->status, answer->contentType, answer->body);
    co_return json::stringOr(body.value(QStringLiteral("data")));
}

QCoro::Task<bool> APIService::deleteAccount() {
    const auto s = co_await session();
    if (!s)
        co_return false;
    Query query{{QStringLiteral("instanceId"), s->instanceId}, {QStringLiteral("token"), s->token}};
    // The method stays at the default GET, with both credentials in the query. Only an exact 200
    // returns true.
    Request request;
    request.owner = s->owner;
    request.url = buildUrl({QStringLiteral("customer-delete-account")}, query);
    request.contentType = ContentType::Json;
    const std::optional<Answer> answer = co_await send(std::move(request));
    co_return answer && answer->status == 200;
}
