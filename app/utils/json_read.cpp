/*
 * Reads loosely typed JSON values into Qt types: each getter returns either a fallback or an empty
 * optional when the value has the wrong type. The opt* readers also accept numbers written as
 * strings, while stringOnly, numberOnly, exactInteger and intFromNumber accept only their own JSON
 * type. Counts pass through truncatedInt and boundedCount so they stay within plus or minus
 * kMaxCount. parse accepts any single JSON value, not only an object or array.
 */
#include "utils/json_read.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QLocale>
#include <QVariant>
#include <algorithm>
#include <cmath>

namespace json {

namespace {
QString numberText(const QJsonValue &v) {
    // An integer held as a 64-bit value prints every digit. Otherwise a whole double below 2^53,
    // where doubles still hold every integer, prints without a decimal point, so 3.0 reads "3".
    if (const auto exact = exactInteger(v))
        return QString::number(*exact);
    const double d = v.toDouble();
    if (std::isfinite(d) && std::floor(d) == d && std::fabs(d) < 9.007199254740992e15)
        return QString::number(static_cast<qint64>(d));
    // 0.1 reads "0.1", never the 17 digits that a fixed precision prints.
    return QString::number(d, 'g', QLocale::FloatingPointShortest);
}
} // namespace

QString text(const QJsonValue &v, const QString &fallback) {
    switch (v.type()) {
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Double:
        return numberText(v);
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // Null, undefined, arrays and objects give the fallback.
    default:
        return fallback;
    }
}

QString textForm(const QJsonValue &v, const QString &fallback) {
    if (v.isArray())
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    if (v.isObject())
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    return text(v, fallback);
}

QStringList textFormList(const QJsonValue &v) {
    QStringList out;
    if (!v.isArray())
        return out;
    const QJsonArray a = v.toArray();
    out.reserve(a.size());
    for (const QJsonValue &e : a) {
        // Null and undefined entries are dropped, so the list can be shorter than the array.
        if (!e.isNull() && !e.isUndefined())
            out << textForm(e);
    }
    return out;
}

std::optional<QString> optText(const QJsonValue &v) {
    if (v.isString() || v.isDouble() || v.isBool())
        return text(v);
    return std::nullopt;
}

std::optional<QString> nonEmptyText(const QJsonValue &v) {
    auto t = optText(v);
    if (t && t->isEmpty())
        return std::nullopt;
    return t;
}

std::optional<QString> stringOnly(const QJsonValue &v) {
    if (!v.isString())
        return std::nullopt;
    return v.toString();
}

QString stringOr(const QJsonValue &v, const QString &fallback) {
    return v.isString() ? v.toString() : fallback;
}

std::optional<qint64> intFromNumber(const QJsonValue &v) {
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    // Fractions and non-finite values give nothing: 4.0 reads as 4, but 4.5 gives nothing.
    if (!std::isfinite(d) || std::floor(d) != d || std::fabs(d) > 9.2e18)
        return std::nullopt;
    return static_cast<qint64>(d);
}

std::optional<qint64> exactInteger(const QJsonValue &v) {
    if (!v.isDouble())
        return std::nullopt;
    const QVariant held = v.toVariant();
    // Only a value held as a 64-bit integer passes; a double, even a whole one, gives nothing.
    if (held.typeId() != QMetaType::LongLong)
        return std::nullopt;
    return held.toLongLong();
}

std::optional<qint64> optInt(const QJsonValue &v) {
    if (v.isDouble())
        return intFromNumber(v);
    if (v.isString()) {
        bool ok = false;
        // A numeric string such as " 42 " reads as 42; the string "4.0" is refused, though the
        // number 4.0 is accepted.
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        if (ok)
            return n;
    }
    return std::nullopt;
}

qint64 integer(const QJsonValue &v, qint64 fallback) {
    return optInt(v).value_or(fallback);
}

std::optional<qint64> boundedCount(std::optional<qint64> n) {
    if (!n)
        return std::nullopt;
    return std::clamp(*n, -kMaxCount, kMaxCount);
}

qint64 countFromNumber(const QJsonValue &v) {
    // Strings and other non-numbers count as 0, and 3.7 counts as 3.
    return boundedCount(truncatedInt(v)).value_or(0);
}

qint64 pageCount(qint64 total, qint64 pageSize) {
    // Example: 45 items at 20 per page give 1 + 44/20 = 3 pages; zero items or a zero page size
    // give 0.
    const qint64 items = *boundedCount(total);
    if (items <= 0 || pageSize <= 0)
        return 0;
    return 1 + (items - 1) / pageSize;
}

std::optional<double> optNumber(const QJsonValue &v) {
    if (v.isDouble())
        return v.toDouble();
    if (v.isString()) {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        // A string that reads as infinite or as not a number is refused.
        if (ok && std::isfinite(d))
            return d;
    }
    return std::nullopt;
}

double number(const QJsonValue &v, double fallback) {
    return optNumber(v).value_or(fallback);
}

std::optional<bool> optBool(const QJsonValue &v) {
    if (v.isBool())
        return v.toBool();
    return std::nullopt;
}

bool boolean(const QJsonValue &v, bool fallback) {
    return optBool(v).value_or(fallback);
}

bool setOnlyByTrue(const QJsonValue &v, bool current) {
    // Anything but a JSON true, including a missing key, leaves current as it was;
    // clearedOnlyByFalse does the same for false.
    return (v.isBool() && v.toBool()) ? true : current;
}

bool clearedOnlyByFalse(const QJsonValue &v, bool current) {
    return (v.isBool() && !v.toBool()) ? false : current;
}

QStringList textList(const QJsonValue &v) {
    QStringList out;
    if (!v.isArray())
        return out;
    const QJsonArray a = v.toArray();
    out.reserve(a.size());
    for (const QJsonValue &e : a) {
        if (auto t = optText(e))
            out << *t;
    }
    return out;
}

QJsonObject object(const QJsonValue &v) {
    return v.isObject() ? v.toObject() : QJsonObject{};
}

QJsonArray array(const QJsonValue &v) {
    return v.isArray() ? v.toArray() : QJsonArray{};
}

bool presentButNotArray(const QJsonObject &o, const QString &key) {
    const auto it = o.constFind(key);
    // A missing key or a null counts as absent, not as the wrong type.
    return it != o.constEnd() && !it->isNull() && !it->isUndefined() && !it->isArray();
}

std::optional<QDateTime> dateTime(const QJsonValue &v) {
    if (v.isDouble()) {
        const auto ms = intFromNumber(v);
        if (!ms)
            return std::nullopt;
        // A number is read as milliseconds since the epoch in UTC; a fractional one gives nothing.
        return QDateTime::fromMSecsSinceEpoch(*ms, Qt::UTC);
    }
    if (!v.isString())
        return std::nullopt;
    const QString s = v.toString().trimmed();
    if (s.isEmpty())
        return std::nullopt;
    QDateTime dt = QDateTime::fromString(s, Qt::ISODateWithMs);
    // A string is tried with milliseconds first, then as plain ISO 8601.
    if (!dt.isValid())
        dt = QDateTime::fromString(s, Qt::ISODate);
    if (!dt.isValid())
        return std::nullopt;
    return dt;
}

QString truncated(const QString &s, qsizetype maxChars) {
    if (maxChars < 0 || s.size() <= maxChars)
        return s;
    qsizetype n = maxChars;
    // A cut that would leave a lone high surrogate steps back one unit: with maxChars 3 and a pair
    // starting at index 2, two units are kept.
    if (n > 0 && s.at(n - 1).isHighSurrogate())
        --n;
    return s.left(n);
}

std::optional<QJsonValue> parse(const QByteArray &bytes) {
    // Wrapping lets scalars and arrays parse too; QJsonDocument alone accepts only containers.
    QByteArray wrapped;
    wrapped.reserve(bytes.size() + 2);
    wrapped.append('[').append(bytes).append(']');
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(wrapped, &err);
    // The size check also refuses several values: "1,2" becomes a two-element array and is
    // refused, and empty bytes give an empty array, which is refused as well.
    if (err.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
        return std::nullopt;
    return doc.array().at(0);
}

std::optional<double> numberOnly(const QJsonValue &v) {
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    if (!std::isfinite(d))
        return std::nullopt;
    return d;
}

std::optional<qint64> truncatedInt(const QJsonValue &v) {
    const auto d = numberOnly(v);
    // Beyond the 64-bit range a cast is undefined; such a count is nonsense anyway.
    if (!d || std::fabs(*d) >= 9.2e18)
        return std::nullopt;
    // Truncation goes toward zero: 3.7 gives 3, and -3.7 gives -3.
    return static_cast<qint64>(std::trunc(*d));
}

} // namespace json
