#pragma once
// Delivery reports: one page of the `message-reports` resource and its rows, read strictly (a
// member of the wrong JSON type makes the whole page malformed), the filters the list and the
// export send, and what the export reads from each page.

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace report {

inline constexpr auto kAll = "All";
// The drop-downs' values, in the order they are offered.
[[nodiscard]] const QStringList &statusValues();
[[nodiscard]] const QStringList &typeValues();

// One sent message.
struct DataModel {
    QString recipient;
    QString message;
    QString status;
    QString timestamp;
    QString messageType;

    // Nothing when a member carries the wrong type; `error` then says which.
    [[nodiscard]] static std::optional<DataModel> fromJson(const QJsonObject &json,
                                                           QString *error = nullptr);
};

// One page of reports.
struct ReportModel {
    qint64 total = 0;
    QList<DataModel> data;

    [[nodiscard]] static std::optional<ReportModel> fromJson(const QJsonObject &json,
                                                             QString *error = nullptr);
};

using Query = QList<std::pair<QString, QString>>;

// The filters of a request: dates as "yyyy-MM-dd", a status or type only when not "All".
struct Filters {
    std::optional<QDate> startDate;
    std::optional<QDate> endDate;
    QString status = QString::fromLatin1(kAll);
    QString messageType = QString::fromLatin1(kAll);

    // startDate, endDate, status, messageType: those that are set, in that order.
    [[nodiscard]] Query query() const;
    friend bool operator==(const Filters &, const Filters &) = default;
};

// The leading query of a page request: `page`, then `pageSize`.
[[nodiscard]] Query pageQuery(int page, int pageSize);

// The file's rows: the header, then one row per object with its value under each header name
// in text form (empty when missing or null; objects and arrays as compact JSON).
[[nodiscard]] QList<QStringList> exportRows(const QStringList &header,
                                            const QList<QJsonObject> &objects);

} // namespace report
