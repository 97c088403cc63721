#pragma once
// Strict readers, for records whose members must carry their JSON type (a wrong type makes the
// whole record unreadable), and what QJsonObject cannot tell: the order of member names in the
// text and how each value is written. The lenient readers are in json_read.h.

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <optional>

namespace json {

// Absent or null.
[[nodiscard]] bool absent(const QJsonValue &v);

// Strict members: one that is present and not null must carry the JSON type asked for. Each gives
// the value (the fallback when absent or null), or nothing when the member carries another type.
[[nodiscard]] std::optional<QString> strictString(const QJsonValue &v,
                                                  const QString &fallback = {});
// Only a whole JSON number counts as an integer.
[[nodiscard]] std::optional<qint64> strictInt(const QJsonValue &v, qint64 fallback = 0);

// The member names of the first object inside the array `arrayKey` of the JSON object `text`,
// in the order the text writes them (QJsonObject sorts its keys). Elements before it that are
// not objects are passed over. Nothing when the text is not such an object or holds no such
// element.
[[nodiscard]] std::optional<QStringList> firstObjectKeys(const QByteArray &text,
                                                         const QString &arrayKey);

// The members of the JSON object `text` with each value's text as written (12.0 and 12 read
// alike once parsed); a repeated member counts by its last value. Nothing when the text is not
// an object.
[[nodiscard]] std::optional<QHash<QString, QByteArray>> memberLiterals(const QByteArray &text);

} // namespace json
