#pragma once
// The records of scheduled messages: one page of the schedule list, one scheduled message and
// its repetition rule. Unlike the other payloads these are read strictly: the list is the
// service's own record of what will be sent, so a malformed value fails the whole page rather
// than showing a schedule that is not what the service holds.

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace schedule {

// When and how often a scheduled message is sent.
struct Recurrence {
    std::optional<QString> type; // "daily", "weekly", "monthly", "specific_days", "specific_date"
    std::optional<QString> time; // "HH:mm"
    std::optional<QString> date; // "yyyy-MM-dd"
    // Weekday numbers as texts, 1 = Monday; absent when the key is missing or null.
    std::optional<QStringList> days;

    // Nothing, with the reason in `error`, when a member has the wrong type.
    [[nodiscard]] static std::optional<Recurrence> fromJson(const QJsonObject &o,
                                                            QString *error = nullptr);
    [[nodiscard]] QJsonObject toJson() const;

    friend bool operator==(const Recurrence &, const Recurrence &) = default;
};

// One scheduled message (the schedule list's row).
struct DataModel {
    std::optional<Recurrence> recurrence;
    QStringList messageTo; // phone numbers, or WhatsApp group ids for a group schedule
    std::optional<QString> timezone;
    std::optional<QString> message;
    std::optional<QString> createdAt;  // ISO-8601
    std::optional<QString> scheduleId; // "_id" on the wire

    [[nodiscard]] static std::optional<DataModel> fromJson(const QJsonObject &o,
                                                           QString *error = nullptr);
    [[nodiscard]] QJsonObject toJson() const;

    friend bool operator==(const DataModel &, const DataModel &) = default;
};

// One page of the schedule list.
struct ScheduleMessageModel {
    qint64 total = 0; // over all pages
    QList<DataModel> data;

    [[nodiscard]] static std::optional<ScheduleMessageModel> fromJson(const QJsonObject &o,
                                                                      QString *error = nullptr);
    // The same from the answer's text, where a number written 12.0 is told from 12.
    [[nodiscard]] static std::optional<ScheduleMessageModel> fromJson(const QByteArray &body,
                                                                      QString *error = nullptr);
};

inline constexpr int kPageSize = 10;
// The number of pages for a total: 0 for none.
[[nodiscard]] qint64 pageCount(qint64 total);

} // namespace schedule
