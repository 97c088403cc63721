/*
 * Builds the request for one page of the service's contact list and reads its answer into a
 * PageRead. requestPage hands the page position plus the caller's extra query pairs to the
 * token-bearing raw request; readPage then sets either rows and total, or an error text.
 */
#include "api/contacts_pages.h"

#include "api/result_map.h"
#include "utils/json_read.h"

namespace contactpages {

namespace {

const QString kResource = QStringLiteral("all-contacts");
const QString kData = QStringLiteral("data");
const QString kTotal = QStringLiteral("total");

} // namespace

QCoro::Task<APIService::RawResponse> requestPage(int page, int pageSize,
                                                 QList<std::pair<QString, QString>> trailing) {
    QByteArray method("GET");
    QStringList segments{kResource};
    // The paging pairs always come first, with the caller's trailing pairs after them.
    QList<std::pair<QString, QString>> leading{
        {QStringLiteral("page"), QString::number(page)},
        {QStringLiteral("pageSize"), QString::number(pageSize)}};
    return APIService::rawTokenIdRequest(std::move(method), std::move(segments), std::move(leading),
                                         std::move(trailing));
}

PageRead readPage(const APIService::RawResponse &raw) {
    PageRead out;
    if (!raw.answered()) {
        out.error = QString::fromLatin1(result::kNetworkErrorText);
        return out;
    }
    const auto body = json::parse(raw.body);
    if (!body || !body->isObject()) {
        out.error = QStringLiteral("the answer is not a JSON object");
        return out;
    }
    const QJsonObject o = body->toObject();
    // A total that is missing or that boundedCount rejects reads as 0; the rows are still read.
    out.total = json::boundedCount(json::optInt(o.value(kTotal))).value_or(0);
    const QJsonValue data = o.value(kData);
    // A "data" that is not a list counts as unreadable, giving the same error as a list with a bad
    // contact.
    out.rows = data.isArray() ? contacts::DataModel::listFromJson(data.toArray()) : std::nullopt;
    if (!out.rows)
        out.error = QStringLiteral("the contacts could not be read");
    return out;
}

} // namespace contactpages
