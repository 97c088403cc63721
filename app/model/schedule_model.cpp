/*
 * Reads one page of the schedule list from the service's JSON, either from a parsed object or from
 * the raw answer text, and writes schedules and recurrence rules back to JSON. Reading stops at
 * the first member of the wrong type, and that member is named in `error`. A page's rows go
 * through DataModel::fromJson, which reads an optional recurrence through Recurrence::fromJson.
 * The text overload first checks how the integer members are written, then hands the parsed object
 * to the object overload.
 */
#include "model/schedule_model.h"

#include "utils/json_read.h"
#include "utils/json_strict.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QRegularExpression>
#include <cctype>

namespace schedule {

namespace {

// Returns false so that a caller can write `return fail(...)`; a null `error` is allowed, and then
// the reason is dropped.
bool fail(QString *error, const QString &text) {
    if (error)
        *error = text;
    return false;
}

// Missing or null: none; a text: that text; anything else fails.
bool optionalText(const QJsonObject &o, const QString &key, std::optional<QString> &out,
                  QString *error) {
    // A missing key and an explicit null both end as an unset optional, but an empty string ""
    // ends as a set, empty text.
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull()) {
        out.reset();
        return true;
    }
    // `out` is only written after the type check passes, so a failed read leaves it as it was.
    const auto s = json::stringOnly(v);
    if (!s)
        return fail(error, QStringLiteral("\"%1\" is not a text").arg(key));
    out = *s;
    return true;
}

// A missing key fails here as well, so every member read through this is required.
bool requiredInteger(const QJsonObject &o, const QString &key, qint64 &out, QString *error) {
    const auto n = json::exactInteger(o.value(key));
    if (!n)
        return fail(error, QStringLiteral("\"%1\" is not an integer").arg(key));
    out = *n;
    return true;
}

// An unset text becomes JSON null, so toJson writes the key even when it has no value.
QJsonValue orNull(const std::optional<QString> &s) {
    return s ? QJsonValue(*s) : QJsonValue(QJsonValue::Null);
}

} // namespace

// Members are checked in the order type, time, date, days, so `error` names the first wrong one in
// that order.
std::optional<Recurrence> Recurrence::fromJson(const QJsonObject &o, QString *error) {
    Recurrence r;
    if (!optionalText(o, QStringLiteral("type"), r.type, error) ||
        !optionalText(o, QStringLiteral("time"), r.time, error) ||
        !optionalText(o, QStringLiteral("date"), r.date, error))
        return std::nullopt;
    // Only a missing or null "days" leaves `days` unset; an empty list gives a set, empty list.
    const QJsonValue days = o.value(QStringLiteral("days"));
    if (!days.isUndefined() && !days.isNull()) {
        if (!days.isArray()) {
            fail(error, QStringLiteral("\"days\" is not a list"));
            return std::nullopt;
        }
        // Unlike "messageTo", the element types are not checked: each element goes through
        // json::textForm with "null" as the text it is given.
        QStringList list;
        for (const QJsonValue &d : days.toArray())
            list << json::textForm(d, QStringLiteral("null"));
        r.days = list;
    }
    return r;
}

// type, time and date are always written, as null when unset, but "days" only when set, so an
// unset list and an empty one stay distinct.
QJsonObject Recurrence::toJson() const {
    QJsonObject o{{QStringLiteral("type"), orNull(type)},
                  {QStringLiteral("time"), orNull(time)},
                  {QStringLiteral("date"), orNull(date)}};
    if (days)
        o.insert(QStringLiteral("days"), QJsonArray::fromStringList(*days));
    return o;
}

// Checked in the order recurrence, messageTo, then the four texts; the first failure ends the
// read.
std::optional<DataModel> DataModel::fromJson(const QJsonObject &o, QString *error) {
    DataModel m;
    // A recurrence that is present must be an object, and a wrong member inside it fails the whole
    // schedule.
    const QJsonValue recurrence = o.value(QStringLiteral("recurrence"));
    if (!recurrence.isUndefined() && !recurrence.isNull()) {
        if (!recurrence.isObject()) {
            fail(error, QStringLiteral("\"recurrence\" is not an object"));
            return std::nullopt;
        }
        m.recurrence = Recurrence::fromJson(recurrence.toObject(), error);
        if (!m.recurrence)
            return std::nullopt;
    }
    // "messageTo" is required: a missing key fails like a wrong type, while an empty list is
    // accepted.
    const QJsonValue to = o.value(QStringLiteral("messageTo"));
    if (!to.isArray()) {
        fail(error, QStringLiteral("\"messageTo\" is not a list"));
        return std::nullopt;
    }
    // Every recipient must be a text; one number among them rejects the schedule rather than being
    // skipped.
    for (const QJsonValue &v : to.toArray()) {
        if (!v.isString()) {
            fail(error, QStringLiteral("a recipient in \"messageTo\" is not a text"));
            return std::nullopt;
        }
        m.messageTo << v.toString();
    }
    if (!optionalText(o, QStringLiteral("timezone"), m.timezone, error) ||
        !optionalText(o, QStringLiteral("message"), m.message, error) ||
        !optionalText(o, QStringLiteral("createdAt"), m.createdAt, error) ||
        !optionalText(o, QStringLiteral("_id"), m.scheduleId, error))
        return std::nullopt;
    return m;
}

QJsonObject DataModel::toJson() const {
    QJsonObject o;
    if (recurrence)
        o.insert(QStringLiteral("recurrence"), recurrence->toJson());
    o.insert(QStringLiteral("messageTo"), QJsonArray::fromStringList(messageTo));
    // Unlike the recurrence, the four texts are always written, as null when unset.
    o.insert(QStringLiteral("timezone"), orNull(timezone));
    o.insert(QStringLiteral("message"), orNull(message));
    o.insert(QStringLiteral("createdAt"), orNull(createdAt));
    o.insert(QStringLiteral("scheduleId"), orNull(scheduleId));
    return o;
}

std::optional<ScheduleMessageModel> ScheduleMessageModel::fromJson(const QJsonObject &o,
                                                                   QString *error) {
    ScheduleMessageModel page;
    // page, pageSize and result must be integers for the page to be read, but their values are not
    // kept.
    qint64 ignored = 0;
    if (!requiredInteger(o, QStringLiteral("total"), page.total, error) ||
        !requiredInteger(o, QStringLiteral("page"), ignored, error) ||
        !requiredInteger(o, QStringLiteral("pageSize"), ignored, error) ||
        !requiredInteger(o, QStringLiteral("result"), ignored, error))
        return std::nullopt;
    // The total that was read is passed through json::boundedCount before it is stored.
    page.total = *json::boundedCount(page.total);
    // "message" must be a text but is not stored.
    if (!o.value(QStringLiteral("message")).isString()) {
        fail(error, QStringLiteral("\"message\" is not a text"));
        return std::nullopt;
    }
    const QJsonValue data = o.value(QStringLiteral("data"));
    if (!data.isArray()) {
        fail(error, QStringLiteral("\"data\" is not a list"));
        return std::nullopt;
    }
    // One malformed row fails the whole page; no partial list is returned.
    for (const QJsonValue &row : data.toArray()) {
        if (!row.isObject()) {
            fail(error, QStringLiteral("a schedule is not an object"));
            return std::nullopt;
        }
        auto read = DataModel::fromJson(row.toObject(), error);
        if (!read)
            return std::nullopt;
        page.data << *read;
    }
    return page;
}

std::optional<ScheduleMessageModel> ScheduleMessageModel::fromJson(const QByteArray &body,
                                                                   QString *error) {
    // A body that is not valid JSON gives a null document, which fails the object check below.
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    const auto literals = json::memberLiterals(body);
    if (!doc.isObject() || !literals) {
        fail(error, QStringLiteral("the schedule list is not a JSON object"));
        return std::nullopt;
    }
    // A literal such as "12.0" or "1e3" starts with a digit but does not match this, so it fails
    // even where the parsed value would be a whole number.
    static const QRegularExpression wholeNumber(QStringLiteral("^-?[0-9]+$"));
    // The same four members that the object overload requires.
    for (const auto *key : {"total", "page", "pageSize", "result"}) {
        // An empty literal, for a missing key, is skipped here; the object overload then reports
        // it.
        const QByteArray literal = literals->value(QString::fromLatin1(key));
        // A number written with a fraction or an exponent is not an integer here.
        if (!literal.isEmpty() && (literal.at(0) == '-' || std::isdigit(uchar(literal.at(0)))) &&
            !wholeNumber.match(QString::fromLatin1(literal)).hasMatch()) {
            fail(error, QStringLiteral("\"%1\" is not an integer").arg(QLatin1String(key)));
            return std::nullopt;
        }
    }
    return fromJson(doc.object(), error);
}

// Uses the page size the list is requested with.
qint64 pageCount(qint64 total) {
    return json::pageCount(total, kPageSize);
}

} // namespace schedule
