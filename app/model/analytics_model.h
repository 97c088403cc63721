#pragma once
// The analytics summary of a date range, as the service computes it: totals, the daily volume
// and the distribution over the hours of the day. Numbers may arrive as numbers or as texts.

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

namespace analytics {
// A whole number: a JSON number truncated toward zero, else the text form parsed as a decimal
// integer, else 0; held within json::kMaxCount either way, as every count and hour read is.
[[nodiscard]] qint64 _asInt(const QJsonValue &value);
// A real number: a JSON number as it is, else the text form parsed, else 0.
[[nodiscard]] double _asDouble(const QJsonValue &value);
} // namespace analytics

struct AnalyticsTotals {
    qint64 total = 0;
    qint64 sent = 0;
    qint64 failed = 0;
    qint64 pending = 0;
    double successRate = 0; // a percentage, 0 to 100 when the service is sane

    [[nodiscard]] static AnalyticsTotals fromJson(const QJsonObject &json);
};

struct AnalyticsDaily {
    QString date; // YYYY-MM-DD
    qint64 total = 0;

    [[nodiscard]] static AnalyticsDaily fromJson(const QJsonObject &json);
};

struct AnalyticsHourly {
    qint64 hour = 0; // 0 to 23
    qint64 total = 0;

    [[nodiscard]] static AnalyticsHourly fromJson(const QJsonObject &json);
};

struct AnalyticsSummary {
    QString from;
    QString to;
    QString tz = QStringLiteral("UTC"); // the zone the service counted hours in
    AnalyticsTotals totals;
    QList<AnalyticsDaily> daily;
    QList<AnalyticsHourly> hourly;
    std::optional<qint64> peakHour;

    // Nothing when an element of "daily" or "hourly" is not an object: such a summary cannot
    // be read.
    [[nodiscard]] static std::optional<AnalyticsSummary> fromJson(const QJsonObject &json);
    // What a failed load shows: no range, UTC, all zero, no days, no hours, no peak.
    [[nodiscard]] static AnalyticsSummary empty() { return {}; }
};
