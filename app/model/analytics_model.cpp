/*
 * Turns the service's analytics JSON into the model structs. The two analytics readers coerce
 * every numeric field, objectsOf reads the daily and hourly arrays, and AnalyticsSummary::fromJson
 * ties them together. Missing scalar fields fall back to zero, empty text or UTC.
 */
#include "model/analytics_model.h"

#include "utils/json_read.h"

#include <QJsonArray>

namespace analytics {

qint64 _asInt(const QJsonValue &value) {
    // A JSON number goes through countFromNumber. Anything else, such as the text "12", is read by
    // optInt and then bounded, with 0 when either step gives nothing.
    if (value.isDouble())
        return json::countFromNumber(value);
    return json::boundedCount(json::optInt(value)).value_or(0);
}

double _asDouble(const QJsonValue &value) {
    return json::number(value, 0.0);
}

} // namespace analytics

namespace {

// The elements of an array member, each read by `read`; nothing when one is not an object.
template <typename T, typename Read>
std::optional<QList<T>> objectsOf(const QJsonValue &value, Read read) {
    QList<T> out;
    const QJsonArray items = json::array(value);
    out.reserve(items.size());
    for (const QJsonValue &item : items) {
        // One non-object element drops the whole list rather than skipping it, so a chart is never
        // built from part of the array.
        if (!item.isObject())
            return std::nullopt;
        out.append(read(item.toObject()));
    }
    return out;
}

} // namespace

AnalyticsTotals AnalyticsTotals::fromJson(const QJsonObject &json) {
    using analytics::_asInt;
    AnalyticsTotals t;
    t.total = _asInt(json.value(QStringLiteral("total")));
    t.sent = _asInt(json.value(QStringLiteral("sent")));
    t.failed = _asInt(json.value(QStringLiteral("failed")));
    t.pending = _asInt(json.value(QStringLiteral("pending")));
    t.successRate = analytics::_asDouble(json.value(QStringLiteral("successRate")));
    return t;
}

AnalyticsDaily AnalyticsDaily::fromJson(const QJsonObject &json) {
    return {json::text(json.value(QStringLiteral("date"))),
            analytics::_asInt(json.value(QStringLiteral("total")))};
}

AnalyticsHourly AnalyticsHourly::fromJson(const QJsonObject &json) {
    return {analytics::_asInt(json.value(QStringLiteral("hour"))),
            analytics::_asInt(json.value(QStringLiteral("total")))};
}

std::optional<AnalyticsSummary> AnalyticsSummary::fromJson(const QJsonObject &json) {
    auto daily = objectsOf<AnalyticsDaily>(json.value(QStringLiteral("daily")),
                                           &AnalyticsDaily::fromJson);
    auto hourly = objectsOf<AnalyticsHourly>(json.value(QStringLiteral("hourly")),
                                             &AnalyticsHourly::fromJson);
    // Only the daily and hourly elements can reject the summary. Range, totals and peak are read
    // leniently after this check.
    if (!daily || !hourly)
        return std::nullopt;
    AnalyticsSummary s;
    const QJsonObject range = json::object(json.value(QStringLiteral("range")));
    s.from = json::text(range.value(QStringLiteral("from")));
    s.to = json::text(range.value(QStringLiteral("to")));
    s.tz = json::text(range.value(QStringLiteral("tz")), QStringLiteral("UTC"));
    s.totals = AnalyticsTotals::fromJson(json::object(json.value(QStringLiteral("totals"))));
    s.daily = std::move(*daily);
    s.hourly = std::move(*hourly);
    // Unlike the hour fields, peakHour keeps the absent case instead of defaulting to 0, and it is
    // read by truncatedInt rather than _asInt.
    s.peakHour = json::truncatedInt(json.value(QStringLiteral("peakHour")));
    return s;
}
