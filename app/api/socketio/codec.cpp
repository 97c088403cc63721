/*
 * Encodes and decodes the two wire layers: an Engine.IO frame is one type digit followed by data,
 * or 'b' and base64 for binary, and a Socket.IO packet is a type digit, an optional attachment
 * count, namespace and ack id, then JSON. JSON helpers read and write any value, bare scalars
 * included, which QJsonDocument only handles inside an array or object. backoffDelay turns a
 * policy and an attempt count into a reconnection delay.
 */
#include "api/socketio/codec.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <algorithm>
#include <cmath>

namespace socketio {

namespace {

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// isValidPayload refuses these as event names.
bool isReservedEventName(const QString &name) {
    static const QStringList kReserved = {
        QStringLiteral("connect"),     QStringLiteral("connect_error"),
        QStringLiteral("disconnect"),  QStringLiteral("disconnecting"),
        QStringLiteral("newListener"), QStringLiteral("removeListener"),
    };
    return kReserved.contains(name);
}

// Only the four whitespace characters the JSON grammar allows.
bool isJsonSpace(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
           c == QLatin1Char('\r');
}

} // namespace

// ---- Engine.IO ----------------------------------------------------------------------------

namespace engine {

// Empty frames are refused; for a digit from 0 to 6 the rest becomes the data, e.g. "2probe" gives
// type 2 with data "probe".
std::optional<Packet> decode(const QString &frame) {
    if (frame.isEmpty())
        return std::nullopt;
    const QChar head = frame.at(0);
    Packet p;
    // Binary data sent as text by servers that cannot send binary frames.
    if (head == QLatin1Char('b')) {
        p.type = Type::Message;
        p.isBinary = true;
        p.binary = QByteArray::fromBase64(QStringView(frame).mid(1).toLatin1());
        return p;
    }
    if (head < QLatin1Char('0') || head > QLatin1Char('6'))
        return std::nullopt;
    p.type = static_cast<Type>(head.unicode() - '0');
    p.data = frame.mid(1);
    return p;
}

QString encode(Type type, QStringView data) {
    QString out;
    out.reserve(1 + data.size());
    out += QChar(QLatin1Char(char('0' + static_cast<int>(type))));
    out += data;
    return out;
}

// Needs a string sid and non-negative numeric pingInterval and pingTimeout; a missing maxPayload
// gives 0 and non-string upgrades are skipped.
std::optional<Handshake> parseHandshake(QStringView json) {
    const auto value = parseJson(json);
    if (!value || !value->isObject())
        return std::nullopt;
    const QJsonObject o = value->toObject();
    const QJsonValue sid = o.value(QLatin1String("sid"));
    const QJsonValue interval = o.value(QLatin1String("pingInterval"));
    const QJsonValue timeout = o.value(QLatin1String("pingTimeout"));
    if (!sid.isString() || !interval.isDouble() || !timeout.isDouble())
        return std::nullopt;
    if (interval.toDouble() < 0 || timeout.toDouble() < 0)
        return std::nullopt;
    Handshake h;
    h.sid = sid.toString();
    h.pingInterval = interval.toInteger();
    h.pingTimeout = timeout.toInteger();
    h.maxPayload = o.value(QLatin1String("maxPayload")).toInteger();
    for (const QJsonValue &u : o.value(QLatin1String("upgrades")).toArray())
        if (u.isString())
            h.upgrades << u.toString();
    return h;
}

} // namespace engine

// ---- JSON of any value --------------------------------------------------------------------

QString jsonText(const QJsonValue &value) {
    // Undefined gives an empty string, so encode writes no payload for it.
    if (value.isUndefined())
        return {};
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    // Scalars have no document form of their own: write them inside an array and unwrap.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // Strips the brackets: the string "hi" is written as ["hi"], leaving "hi" with its quotes.
    return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
}

std::optional<QJsonValue> parseJson(QStringView text) {
    qsizetype first = 0;
    while (first < text.size() && isJsonSpace(text.at(first)))
        ++first;
    // Empty or all-whitespace text is refused.
    if (first == text.size())
        return std::nullopt;
    QJsonParseError error{};
    const QChar lead = text.at(first);
    if (lead == QLatin1Char('[') || lead == QLatin1Char('{')) {
        const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
        if (error.error != QJsonParseError::NoError)
            return std::nullopt;
        if (doc.isArray())
            return QJsonValue(doc.array());
        return QJsonValue(doc.object());
    }
    // A bare scalar: parse it as the only element of an array. A text such as `1,2` yields two
    // elements and is refused, so the wrapping cannot accept anything JSON would not.
    QByteArray wrapped;
    // Example: "42" becomes "[42]", one element, so 42 is returned.
    wrapped.reserve(text.size() + 2);
    wrapped += '[';
    wrapped += text.toUtf8();
    wrapped += ']';
    const QJsonDocument doc = QJsonDocument::fromJson(wrapped, &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
        return std::nullopt;
    return doc.array().at(0);
}

// ---- Socket.IO ----------------------------------------------------------------------------

bool isValidPayload(PacketType type, const QJsonValue &data) {
    // Connect needs an object, Disconnect no payload, ConnectError a string or object, events a
    // non-empty array whose name is a number or an unreserved string, and acks any array.
    switch (type) {
    case PacketType::Connect:
        return data.isObject();
    case PacketType::Disconnect:
        return data.isUndefined();
    case PacketType::ConnectError:
        return data.isString() || data.isObject();
    case PacketType::Event:
    case PacketType::BinaryEvent: {
        if (!data.isArray())
            return false;
        const QJsonArray a = data.toArray();
        if (a.isEmpty())
            return false;
        const QJsonValue name = a.at(0);
        return name.isDouble() || (name.isString() && !isReservedEventName(name.toString()));
    }
    case PacketType::Ack:
    case PacketType::BinaryAck:
        return data.isArray();
    }
    return false;
}

// Reads left to right with one index, taking each optional part only if its first character is
// present. Example: "2/chat,17[\"a\"]" yields namespace "/chat" and id 17 before the JSON starts.
Decoded decode(QStringView text) {
    Decoded out;
    Packet &p = out.packet;
    if (text.isEmpty() || text.at(0) < QLatin1Char('0') || text.at(0) > QLatin1Char('6')) {
        out.error = QStringLiteral("unknown packet type");
        return out;
    }
    p.type = static_cast<PacketType>(text.at(0).unicode() - '0');
    qsizetype i = 1;
    const qsizetype n = text.size();

    if (p.type == PacketType::BinaryEvent || p.type == PacketType::BinaryAck) {
        const qsizetype start = i;
        while (i < n && isDigit(text.at(i)))
            ++i;
        // The count needs one to six digits followed by '-'; six digits keep toInt in range.
        // Example: "51-" gives one attachment.
        if (i == start || i >= n || text.at(i) != QLatin1Char('-') || i - start > 6) {
            out.error = QStringLiteral("illegal attachments");
            return out;
        }
        const int count = text.mid(start, i - start).toInt();
        if (count < 1 || count > kMaxAttachments) {
            out.error = QStringLiteral("illegal attachments");
            return out;
        }
        p.attachments = count;
        ++i; // the '-'
    }

    // The namespace runs to the first comma or to the end of the text.
    if (i < n && text.at(i) == QLatin1Char('/')) {
        const qsizetype start = i;
        while (i < n && text.at(i) != QLatin1Char(','))
            ++i;
        p.nsp = text.mid(start, i - start).toString();
        if (i < n)
            ++i; // the ','
    }

    // Any digits here are the ack id; more than qint64 holds fails toLongLong and is refused.
    if (i < n && isDigit(text.at(i))) {
        const qsizetype start = i;
        while (i < n && isDigit(text.at(i)))
            ++i;
        bool ok = false;
        const qint64 id = text.mid(start, i - start).toLongLong(&ok);
        if (!ok) {
            out.error = QStringLiteral("illegal id");
            return out;
        }
        p.id = id;
    }

    // Text left over must be JSON valid for the type; with none left the payload check is skipped.
    if (i < n) {
        const auto data = parseJson(text.mid(i));
        if (!data || !isValidPayload(p.type, *data)) {
            out.error = QStringLiteral("invalid payload");
            return out;
        }
        p.data = *data;
    }
    return out;
}

// Inverse of decode: an empty or "/" namespace and null or undefined data are omitted. Example:
// namespace "/chat", id 3 and data ["a"] append "/chat,3[\"a\"]" after the type digit.
QString encode(const Packet &packet) {
    QString out = QString::number(static_cast<int>(packet.type));
    if (packet.type == PacketType::BinaryEvent || packet.type == PacketType::BinaryAck)
        out += QString::number(packet.attachments) + QLatin1Char('-');
    if (!packet.nsp.isEmpty() && packet.nsp != QLatin1String("/"))
        out += packet.nsp + QLatin1Char(',');
    if (packet.id)
        out += QString::number(*packet.id);
    if (!packet.data.isUndefined() && !packet.data.isNull())
        out += jsonText(packet.data);
    return out;
}

QString encodeEvent(const QString &nsp, const QString &name, const QJsonValue &payload) {
    QJsonArray args{name};
    // With no payload the arguments are just ["name"]; a null payload still gives ["name",null].
    if (!payload.isUndefined())
        args.append(payload);
    Packet p;
    p.type = PacketType::Event;
    p.nsp = nsp;
    p.data = args;
    return encode(p);
}

// ---- Reconnection -------------------------------------------------------------------------

int backoffDelay(const BackoffPolicy &policy, int attempt, double random) {
    // Past this exponent every delay is far above any sensible cap; clamping keeps the
    // arithmetic finite however many attempts have failed.
    constexpr int kMaxExponent = 30;
    // Example: minMs 1000, factor 2, attempt 3 gives 8000; jitter 0.5 and random 0.25 give a
    // deviation of 1000, and floor(2.5) = 2 is even, so 7000. Jitter outside (0, 1] disables the
    // randomisation.
    const int exponent = std::clamp(attempt, 0, kMaxExponent);
    double ms = policy.minMs * std::pow(policy.factor, exponent);
    if (policy.jitter > 0 && policy.jitter <= 1) {
        const double r = std::clamp(random, 0.0, std::nextafter(1.0, 0.0));
        const double deviation = std::floor(r * policy.jitter * ms);
        // The first decimal digit of r picks the sign: even subtracts the deviation, odd adds it.
        ms = (static_cast<int>(std::floor(r * 10)) & 1) == 0 ? ms - deviation : ms + deviation;
    }
    // Capped at maxMs, then truncated to int.
    return static_cast<int>(std::min(ms, static_cast<double>(policy.maxMs)));
}

} // namespace socketio
