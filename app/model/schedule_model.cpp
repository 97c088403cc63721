#include "model/schedule_model.h"

#include "utils/json_read.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QRegularExpression>
#include <QVariant>
#include <cctype>

namespace schedule {

namespace {

// An integer only from a JSON number written without a fraction or exponent: 12 is one, 12.0,
// 1e1 and "12" are not. The parser keeps such a number as an integer; QJsonValue only shows
// that through its variant.
std::optional<qint64> integerLiteral(const QJsonValue &v) {
    if (!v.isDouble())
        return std::nullopt;
    const QVariant var = v.toVariant();
    if (var.typeId() != QMetaType::LongLong)
        return std::nullopt;
    return var.toLongLong();
}

// The literal text of each top-level member of a JSON object, as written: QJsonDocument keeps
// 12.0 and 12 alike, the page rules do not. Empty when the text is not an object.
QHash<QString, QByteArray> topLevelLiterals(const QByteArray &text) {
    QHash<QString, QByteArray> out;
    qsizetype i = 0;
    const qsizetype n = text.size();
    const auto ws = [&] {
        while (i < n && (text.at(i) == ' ' || text.at(i) == '\t' || text.at(i) == '\r' ||
                         text.at(i) == '\n'))
            ++i;
    };
    // Moves past a string starting at i (at its quote); false when it does not end.
    const auto skipString = [&] {
        for (++i; i < n; ++i) {
            if (text.at(i) == '\\')
                ++i;
            else if (text.at(i) == '"')
                return ++i, true;
        }
        return false;
    };
    ws();
    if (i >= n || text.at(i) != '{')
        return {};
    ++i;
    while (true) {
        ws();
        if (i < n && text.at(i) == '}')
            return out;
        if (i >= n || text.at(i) != '"')
            return {};
        const qsizetype keyStart = i;
        if (!skipString())
            return {};
        const auto key = QJsonDocument::fromJson("[" + text.mid(keyStart, i - keyStart) + "]")
                             .array()
                             .at(0)
                             .toString();
        ws();
        if (i >= n || text.at(i) != ':')
            return {};
        ++i;
        ws();
        const qsizetype valueStart = i;
        int depth = 0;
        while (i < n) {
            const char c = text.at(i);
            if (c == '"') {
                if (!skipString())
                    return {};
                continue;
            }
            if (c == '{' || c == '[')
                ++depth;
            else if (c == '}' || c == ']') {
                if (depth == 0)
                    break;
                --depth;
            } else if (c == ',' && depth == 0)
                break;
            ++i;
        }
        out.insert(key, text.mid(valueStart, i - valueStart).trimmed());
        if (i < n && text.at(i) == ',')
            ++i;
    }
}

bool fail(QString *error, const QString &text) {
    if (error)
        *error = text;
    return false;
}

// Missing or null: none; a text: that text; anything else fails.
bool optionalText(const QJsonObject &o, const QString &key, std::optional<QString> &out,
                  QString *error) {
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull()) {
        out.reset();
        return true;
    }
    const auto s = json::stringOnly(v);
    if (!s)
        return fail(error, QStringLiteral("\"%1\" is not a text").arg(key));
    out = *s;
    return true;
}

bool requiredInteger(const QJsonObject &o, const QString &key, qint64 &out, QString *error) {
    const auto n = integerLiteral(o.value(key));
    if (!n)
        return fail(error, QStringLiteral("\"%1\" is not an integer").arg(key));
    out = *n;
    return true;
}

QJsonValue orNull(const std::optional<QString> &s) {
    return s ? QJsonValue(*s) : QJsonValue(QJsonValue::Null);
}

} // namespace

std::optional<Recurrence> Recurrence::fromJson(const QJsonObject &o, QString *error) {
    Recurrence r;
    if (!optionalText(o, QStringLiteral("type"), r.type, error) ||
        !optionalText(o, QStringLiteral("time"), r.time, error) ||
        !optionalText(o, QStringLiteral("date"), r.date, error))
        return std::nullopt;
    const QJsonValue days = o.value(QStringLiteral("days"));
    if (!days.isUndefined() && !days.isNull()) {
        if (!days.isArray()) {
            fail(error, QStringLiteral("\"days\" is not a list"));
            return std::nullopt;
        }
        QStringList list;
        for (const QJsonValue &d : days.toArray())
            list << json::textForm(d, QStringLiteral("null"));
        r.days = list;
    }
    return r;
}

QJsonObject Recurrence::toJson() const {
    QJsonObject o{{QStringLiteral("type"), orNull(type)},
                  {QStringLiteral("time"), orNull(time)},
                  {QStringLiteral("date"), orNull(date)}};
    if (days)
        o.insert(QStringLiteral("days"), QJsonArray::fromStringList(*days));
    return o;
}

std::optional<DataModel> DataModel::fromJson(const QJsonObject &o, QString *error) {
    DataModel m;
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
    const QJsonValue to = o.value(QStringLiteral("messageTo"));
    if (!to.isArray()) {
        fail(error, QStringLiteral("\"messageTo\" is not a list"));
        return std::nullopt;
    }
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
    o.insert(QStringLiteral("timezone"), orNull(timezone));
    o.insert(QStringLiteral("message"), orNull(message));
    o.insert(QStringLiteral("createdAt"), orNull(createdAt));
    o.insert(QStringLiteral("scheduleId"), orNull(scheduleId));
    return o;
}

std::optional<ScheduleMessageModel> ScheduleMessageModel::fromJson(const QJsonObject &o,
                                                                   QString *error) {
    ScheduleMessageModel page;
    qint64 ignored = 0;
    if (!requiredInteger(o, QStringLiteral("total"), page.total, error) ||
        !requiredInteger(o, QStringLiteral("page"), ignored, error) ||
        !requiredInteger(o, QStringLiteral("pageSize"), ignored, error) ||
        !requiredInteger(o, QStringLiteral("result"), ignored, error))
        return std::nullopt;
    if (!o.value(QStringLiteral("message")).isString()) {
        fail(error, QStringLiteral("\"message\" is not a text"));
        return std::nullopt;
    }
    const QJsonValue data = o.value(QStringLiteral("data"));
    if (!data.isArray()) {
        fail(error, QStringLiteral("\"data\" is not a list"));
        return std::nullopt;
    }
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
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (!doc.isObject()) {
        fail(error, QStringLiteral("the schedule list is not a JSON object"));
        return std::nullopt;
    }
    const QHash<QString, QByteArray> literals = topLevelLiterals(body);
    static const QRegularExpression wholeNumber(QStringLiteral("^-?[0-9]+$"));
    for (const auto *key : {"total", "page", "pageSize", "result"}) {
        const QByteArray literal = literals.value(QString::fromLatin1(key));
        // A number written with a fraction or an exponent is not an integer here.
        if (!literal.isEmpty() && (literal.at(0) == '-' || std::isdigit(uchar(literal.at(0)))) &&
            !wholeNumber.match(QString::fromLatin1(literal)).hasMatch()) {
            fail(error, QStringLiteral("\"%1\" is not an integer").arg(QLatin1String(key)));
            return std::nullopt;
        }
    }
    return fromJson(doc.object(), error);
}

qint64 pageCount(qint64 total) {
    if (total <= 0)
        return 0;
    return (total + kPageSize - 1) / kPageSize;
}

} // namespace schedule
