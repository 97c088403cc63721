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

// The text form of a value: texts as they are, numbers in decimal (integers without a fraction,
// other numbers in the shortest form that reads back as the same number), booleans as
// "true"/"false"; null, absent, objects and arrays give the fallback.
[[nodiscard]] QString text(const QJsonValue &v, const QString &fallback = {});

// The text form of any value: like text(), but arrays and objects are rendered as compact JSON.
// Null and absent give the fallback.
[[nodiscard]] QString textForm(const QJsonValue &v, const QString &fallback = {});
// The text forms of a list's elements (objects and arrays rendered); null elements are skipped,
// and a non-list gives an empty list.
[[nodiscard]] QStringList textFormList(const QJsonValue &v);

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

// An integer only from a JSON number that the parser kept as one: a whole value within 64 bits
// (12, 12.0 and 1e1 alike), exactly, even where a double would round it.
[[nodiscard]] std::optional<qint64> exactInteger(const QJsonValue &v);

// An integer from a number or from a text holding a decimal integer (surrounding spaces allowed).
[[nodiscard]] std::optional<qint64> optInt(const QJsonValue &v);
[[nodiscard]] qint64 integer(const QJsonValue &v, qint64 fallback = 0);

// The largest size a count from the service keeps, either way: counts drive sums and page
// arithmetic, no real one comes near it, and the sum of two still fits an int.
inline constexpr qint64 kMaxCount = 1000000000;
// A count read from the service, held within -kMaxCount to kMaxCount; nothing stays nothing.
// Every count is passed through this before any arithmetic.
[[nodiscard]] std::optional<qint64> boundedCount(std::optional<qint64> n);
// A count only from a JSON number, a real value truncated toward zero, bounded as above; anything
// else gives 0.
[[nodiscard]] qint64 countFromNumber(const QJsonValue &v);
// How many pages of `pageSize` hold `total` items (bounded first): 0 for none or fewer.
[[nodiscard]] qint64 pageCount(qint64 total, qint64 pageSize);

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
