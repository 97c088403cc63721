// Contacts, WhatsApp groups and contact groups (broadcast lists).

#include "api/api_service_decode.h"
#include "api/api_service_internal.h"
#include "utils/json_read.h"

#include <QJsonArray>

using namespace apiinternal;

namespace {

const QString kContactGroups = QStringLiteral("contact-groups");
// getContacts stops collecting at 2000 items and never asks for more than 100 per page.
constexpr qsizetype kContactCap = 2000;
constexpr qsizetype kContactPageMax = 100;

// Builds a JSON array of texts, for fields where the service takes numbers as a list.
QJsonArray textArray(const QStringList &texts) {
    QJsonArray out;
    for (const QString &t : texts)
        out.append(t);
    return out;
}

ListResult listOf(QJsonArray items) {
    ListResult r;
    r.kind = ListResult::Kind::List;
    r.items = std::move(items);
    return r;
}

ListResult nothing() {
    ListResult r;
    r.kind = ListResult::Kind::Nothing;
    return r;
}

} // namespace

// Pages through all-contacts, with instanceId and tokenId in the query rather than in the path. It
// stops at the cap, at an empty page, or once the reported total is held.
QCoro::Task<ListResult> APIService::getContacts() {
    const auto s = co_await session();
    if (!s)
        co_return ListResult{};
    QJsonArray held;
    int page = 1;
    while (held.size() < kContactCap) {
        // Asks only for what still fits under the cap: with 1950 items held, the next page size is
        // 50. It never drops below 1 or exceeds 100.
        const qsizetype pageSize =
            std::clamp(kContactCap - held.size(), qsizetype(1), kContactPageMax);
        Query query{{QStringLiteral("pageSize"), QString::number(pageSize)},
                    {QStringLiteral("page"), QString::number(page)},
                    {QStringLiteral("instanceId"), s->instanceId},
                    {QStringLiteral("priority"), QStringLiteral("10")},
                    {QStringLiteral("tokenId"), s->token}};
        Request request;
        request.owner = s->owner;
        request.url = buildUrl({QStringLiteral("all-contacts")}, query);
        request.contentType = ContentType::Json;
        const std::optional<Answer> answer = co_await send(std::move(request));
        // No answer here, or an unreadable body below, discards any pages already held and reports
        // Failed.
        if (!answer)
            co_return ListResult{};
        // A non-200 status ends paging. With nothing held it gives Nothing; otherwise it returns
        // the pages gathered so far.
        if (answer->status != 200)
            co_return held.isEmpty() ? nothing() : listOf(held);
        const auto body = apidecode::bodyObject(answer->contentType, answer->body);
        if (!body)
            co_return ListResult{};
        const QJsonValue data = body->value(QStringLiteral("data"));
        // A missing, non-array or empty data value ends paging with whatever is held, which can be
        // an empty List rather than Nothing.
        if (!data.isArray() || data.toArray().isEmpty())
            break;
        for (const QJsonValue &item : data.toArray())
            held.append(item);
        // Without a usable total, the held count stands in, so paging stops after one page. With a
        // total of 250, paging stops after pages of 100, 100 and a last one the service fills with
        // 50.
        const qint64 total = json::boundedCount(json::optInt(body->value(QStringLiteral("total"))))
                                 .value_or(held.size());
        ++page;
        if (held.size() >= total)
            break;
    }
    co_return listOf(held);
}

// Reads a single page of up to 100 groups. A non-200 status or a body without a groupDetails array
// gives Nothing; no answer or an unreadable body gives Failed.
QCoro::Task<ListResult> APIService::getGroups() {
    const auto s = co_await session();
    if (!s)
        co_return ListResult{};
    Query query{{QStringLiteral("pageSize"), QStringLiteral("100")},
                {QStringLiteral("page"), QStringLiteral("1")}};
    QStringList rest{QStringLiteral("groups")};
    Request request;
    request.owner = s->owner;
    request.url = buildUrl(instancePath(*s, rest), withToken(*s, query));
    request.contentType = ContentType::Json;
    const std::optional<Answer> answer = co_await send(std::move(request));
    if (!answer)
        co_return ListResult{};
    if (answer->status != 200)
        co_return nothing();
    const auto body = apidecode::bodyObject(answer->contentType, answer->body);
    if (!body)
        co_return ListResult{};
    const QJsonValue groups = body->value(QStringLiteral("groupDetails"));
    if (!groups.isArray())
        co_return nothing();
    co_return listOf(groups.toArray());
}

// The phones are sent as a JSON array in a POST body.
QCoro::Task<ResultMap> APIService::reputationBands(QStringList phones) {
    QStringList rest{QStringLiteral("contacts"), QStringLiteral("reputation")};
    QByteArray body = JsonBody().add(QStringLiteral("phones"), textArray(phones)).bytes();
    co_return co_await sendJson("POST", std::move(rest), std::move(body));
}

QCoro::Task<ResultMap> APIService::listContactGroups(int page) {
    Query query{{QStringLiteral("page"), QString::number(page)},
                {QStringLiteral("pageSize"), QStringLiteral("50")}};
    QStringList rest{kContactGroups};
    co_return co_await getMap(std::move(rest), std::move(query));
}

QCoro::Task<ResultMap> APIService::getContactGroup(QString groupId) {
    QStringList rest{kContactGroups, groupId};
    co_return co_await getMap(std::move(rest));
}

QCoro::Task<ResultMap> APIService::createContactGroup(QString description, QString name,
                                                      std::optional<QString> numbers) {
    JsonBody body;
    body.add(QStringLiteral("name"), name).add(QStringLiteral("description"), description);
    // numbers is one text, and it is left out of the body entirely when not given.
    if (numbers)
        body.add(QStringLiteral("numbers"), *numbers);
    QStringList rest{kContactGroups};
    co_return co_await sendJson("POST", std::move(rest), body.bytes());
}

QCoro::Task<ResultMap> APIService::updateContactGroup(QString groupId, QString description,
                                                      QString name) {
    QByteArray body = JsonBody()
                          .add(QStringLiteral("name"), name)
                          .add(QStringLiteral("description"), description)
                          .bytes();
    QStringList rest{kContactGroups, groupId};
    co_return co_await sendJson("PUT", std::move(rest), std::move(body));
}

QCoro::Task<ResultMap> APIService::deleteContactGroup(QString groupId) {
    QStringList rest{kContactGroups, groupId};
    co_return co_await deleteMap(std::move(rest));
}

// Here numbers goes as a single text, while removeGroupMembers sends a list.
QCoro::Task<ResultMap> APIService::addGroupMembers(QString groupId, QString numbers) {
    QByteArray body = JsonBody().add(QStringLiteral("numbers"), numbers).bytes();
    QStringList rest{kContactGroups, groupId, QStringLiteral("members")};
    co_return co_await sendJson("POST", std::move(rest), std::move(body));
}

QCoro::Task<ResultMap> APIService::removeGroupMembers(QString groupId, QStringList numbers) {
    QByteArray body = JsonBody().add(QStringLiteral("numbers"), textArray(numbers)).bytes();
    QStringList rest{kContactGroups, groupId, QStringLiteral("members")};
    // This is a DELETE with a body, so send routes it through sendCustomRequest rather than
    // deleteResource.
    co_return co_await sendJson("DELETE", std::move(rest), std::move(body));
}
