#pragma once
// Lenient readers for service payloads: a missing or mistyped member takes the caller's default,
// and numbers may arrive as numbers or as texts. Every record's fromJson reads through these.

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <optional>

namespace json {

// The text form of a value: texts as they are, numbers in decimal (integers without a fraction),
// booleans as "true"/"false"; null, absent, objects and arrays give the fallback.
[[nodiscard]] QString text(const QJsonValue &v, const QString &fallback = {});

// Like text(), but absent or null gives nothing.
[[nodiscard]] std::optional<QString> optText(const QJsonValue &v);

// Like optText(), but an empty text also gives nothing.
[[nodiscard]] std::optional<QString> nonEmptyText(const QJsonValue &v);

// A text only from a JSON string (never from a number or anything else).
[[nodiscard]] std::optional<QString> stringOnly(const QJsonValue &v);
// The same with an empty text for anything that is not a JSON string.
[[nodiscard]] QString stringOr(const QJsonValue &v, const QString &fallback = {});

// An integer only from a JSON number (a whole value); anything else gives nothing.
[[nodiscard]] std::optional<qint64> intFromNumber(const QJsonValue &v);

// An integer only from a JSON number, a real value truncated toward zero; anything else
// (texts holding digits included) gives nothing.
[[nodiscard]] std::optional<qint64> truncatedInt(const QJsonValue &v);

// An integer from a number or from a text holding a decimal integer (surrounding spaces allowed).
[[nodiscard]] std::optional<qint64> optInt(const QJsonValue &v);
[[nodiscard]] qint64 integer(const QJsonValue &v, qint64 fallback = 0);

// A number only from a JSON number (never from a text); anything else gives nothing.
[[nodiscard]] std::optional<double> numberOnly(const QJsonValue &v);

// A number from a number or a numeric text.
[[nodiscard]] std::optional<double> optNumber(const QJsonValue &v);
[[nodiscard]] double number(const QJsonValue &v, double fallback = 0.0);

// A boolean only from a JSON boolean.
[[nodiscard]] std::optional<bool> optBool(const QJsonValue &v);
[[nodiscard]] bool boolean(const QJsonValue &v, bool fallback = false);
// True only when the value is JSON true (anything else leaves `current`).
[[nodiscard]] bool setOnlyByTrue(const QJsonValue &v, bool current);
// False only when the value is JSON false (anything else leaves `current`).
[[nodiscard]] bool clearedOnlyByFalse(const QJsonValue &v, bool current);

// The text forms of a list's elements; a non-list gives an empty list. Null elements are skipped.
[[nodiscard]] QStringList textList(const QJsonValue &v);

// The object, or an empty object for anything else.
[[nodiscard]] QJsonObject object(const QJsonValue &v);
// The array, or an empty array for anything else.
[[nodiscard]] QJsonArray array(const QJsonValue &v);
// Present but not an array: callers that must reject such payloads ask this first.
[[nodiscard]] bool presentButNotArray(const QJsonObject &o, const QString &key);

// An ISO-8601 date-time (with or without zone, with or without milliseconds), or a number of
// milliseconds since 1970; anything else gives nothing.
[[nodiscard]] std::optional<QDateTime> dateTime(const QJsonValue &v);

// At most `maxChars` UTF-16 code units, never splitting a surrogate pair.
[[nodiscard]] QString truncated(const QString &s, qsizetype maxChars);

// Parses text as JSON; gives nothing when it is not valid JSON.
[[nodiscard]] std::optional<QJsonValue> parse(const QByteArray &bytes);

} // namespace json
