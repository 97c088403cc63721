/*
 * Parses report pages and their rows from JSON with strict types, builds the query pairs for
 * filters and paging, and lays out JSON objects as rows for export. Each parse step returns
 * nothing on a wrong-typed member and, when an error pointer was given, writes a message into it.
 * ReportModel::fromJson checks the page fields and then hands each row of "data" to
 * DataModel::fromJson, and the first row that fails ends the whole parse.
 */
#include "model/report_model.h"

#include "utils/json_read.h"
#include "utils/json_strict.h"

#include <QJsonArray>

namespace report {

namespace {

// Both date bounds of a filter query are sent in this year-month-day form.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

QString wrongType(const QString &key, const char *type) {
    return QStringLiteral("\"%1\" is not %2").arg(key, QLatin1String(type));
}

// A strictly typed text member: its value, or nothing after noting the error.
std::optional<QString> text(const QJsonObject &json, const QString &key, QString *error) {
    auto value = json::strictString(json.value(key));
    // The error is written only when the caller passed a pointer, so a null pointer still gives
    // the result but no message.
    if (!value && error)
        *error = wrongType(key, "a text");
    return value;
}

// A text read from `key`, else from `otherKey` when `key` is missing or null.
std::optional<QString> textEither(const QJsonObject &json, const QString &key,
                                  const QString &otherKey, QString *error) {
    // Only a missing or null `key` falls back. A present `key` of the wrong type fails without
    // trying otherKey.
    return json::absent(json.value(key)) ? text(json, otherKey, error) : text(json, key, error);
}

bool checkInt(const QJsonObject &json, const QString &key, QString *error) {
    if (json::strictInt(json.value(key)))
        return true;
    if (error)
        *error = wrongType(key, "an integer");
    return false;
}

} // namespace

const QStringList &statusValues() {
    static const QStringList values{QString::fromLatin1(kAll), QStringLiteral("SENT"),
                                    QStringLiteral("ERROR"), QStringLiteral("PENDING")};
    return values;
}

const QStringList &typeValues() {
    static const QStringList values{QString::fromLatin1(kAll), QStringLiteral("TEXT"),
                                    QStringLiteral("MEDIA"), QStringLiteral("DOCUMENT")};
    return values;
}

std::optional<DataModel> DataModel::fromJson(const QJsonObject &json, QString *error) {
    // Read and type-checked, not kept.
    for (const char *key : {"messageId", "instanceId", "tokenId"}) {
        if (!text(json, QLatin1String(key), error))
            return std::nullopt;
    }
    if (!textEither(json, QStringLiteral("errorMessage"), QStringLiteral("errorDetails"), error))
        return std::nullopt;

    // All five reads run before the combined check, so when several of them fail, the error holds
    // the message of the last one.
    const auto recipient = text(json, QStringLiteral("recipient"), error);
    const auto message =
        textEither(json, QStringLiteral("message"), QStringLiteral("messageContent"), error);
    const auto status = text(json, QStringLiteral("status"), error);
    const auto timestamp =
        textEither(json, QStringLiteral("deliveryTimestamp"), QStringLiteral("createdAt"), error);
    const auto type = text(json, QStringLiteral("messageType"), error);
    if (!recipient || !message || !status || !timestamp || !type)
        return std::nullopt;
    return DataModel{*recipient, *message, *status, *timestamp, *type};
}

std::optional<ReportModel> ReportModel::fromJson(const QJsonObject &json, QString *error) {
    // All four count fields must be integers before anything is kept, yet only total is stored.
    for (const char *key : {"total", "page", "pageSize", "result"}) {
        if (!checkInt(json, QLatin1String(key), error))
            return std::nullopt;
    }
    if (!text(json, QStringLiteral("message"), error))
        return std::nullopt;
    ReportModel page;
    page.total =
        json::boundedCount(json::strictInt(json.value(QStringLiteral("total")))).value_or(0);
    const QJsonValue data = json.value(QStringLiteral("data"));
    // A missing or null "data" gives a page with its total and no rows, not an error.
    if (json::absent(data))
        return page;
    if (!data.isArray()) {
        if (error)
            *error = wrongType(QStringLiteral("data"), "a list");
        return std::nullopt;
    }
    const QJsonArray rows = data.toArray();
    page.data.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (!rows.at(i).isObject()) {
            if (error)
                *error = QStringLiteral("row %1 is not an object").arg(i + 1);
            return std::nullopt;
        }
        auto row = DataModel::fromJson(rows.at(i).toObject(), error);
        // A single bad row fails the whole page, and the rows already read are discarded.
        if (!row)
            return std::nullopt;
        page.data.append(std::move(*row));
    }
    return page;
}

Query Filters::query() const {
    Query q;
    // Only set dates and choices other than kAll become pairs, always in this order. With nothing
    // set, the query is empty.
    if (startDate)
        q.append({QStringLiteral("startDate"), startDate->toString(kDateFormat)});
    if (endDate)
        q.append({QStringLiteral("endDate"), endDate->toString(kDateFormat)});
    if (status != QLatin1String(kAll))
        q.append({QStringLiteral("status"), status});
    if (messageType != QLatin1String(kAll))
        q.append({QStringLiteral("messageType"), messageType});
    return q;
}

Query pageQuery(int page, int pageSize) {
    // page and pageSize are sent as given, without any range check.
    return {{QStringLiteral("page"), QString::number(page)},
            {QStringLiteral("pageSize"), QString::number(pageSize)}};
}

QList<QStringList> exportRows(const QStringList &header, const QList<QJsonObject> &objects) {
    QList<QStringList> rows;
    // The header is the first row, followed by one row per object. Each cell is the text form of
    // the member named in the header, so a missing member still fills its cell and the columns
    // stay aligned.
    rows.reserve(objects.size() + 1);
    rows.append(header);
    for (const QJsonObject &o : objects) {
        QStringList fields;
        fields.reserve(header.size());
        for (const QString &name : header)
            fields.append(json::textForm(o.value(name)));
        rows.append(std::move(fields));
    }
    return rows;
}

} // namespace report
