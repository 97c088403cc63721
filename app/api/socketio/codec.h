#pragma once
// Wire format of the realtime channel: Engine.IO v4 frames carrying Socket.IO v5 packets.
// Pure functions only; the connection state lives in socketio::Client.

#include <QJsonArray>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

namespace socketio {

// ---- Engine.IO ----------------------------------------------------------------------------

namespace engine {

inline constexpr int kProtocol = 4;

enum class Type { Open = 0, Close = 1, Ping = 2, Pong = 3, Message = 4, Upgrade = 5, Noop = 6 };

struct Packet {
    Type type = Type::Noop;
    // The text after the type digit. For a text frame "b<base64>" the type is Message and
    // `binary` holds the decoded bytes.
    QString data;
    bool isBinary = false;
    QByteArray binary;
};

// Decodes one text frame; nothing for an empty frame or an unknown type.
[[nodiscard]] std::optional<Packet> decode(const QString &frame);
[[nodiscard]] QString encode(Type type, QStringView data = {});

// The open packet's body.
struct Handshake {
    QString sid;
    QStringList upgrades;
    qint64 pingInterval = 0;
    qint64 pingTimeout = 0;
    qint64 maxPayload = 0;
};

// Nothing unless the body is an object with a text "sid" and numeric ping times.
[[nodiscard]] std::optional<Handshake> parseHandshake(QStringView json);

} // namespace engine

// ---- Socket.IO ----------------------------------------------------------------------------

enum class PacketType {
    Connect = 0,
    Disconnect = 1,
    Event = 2,
    Ack = 3,
    ConnectError = 4,
    BinaryEvent = 5,
    BinaryAck = 6,
};

// The most binary attachments one packet may announce.
inline constexpr int kMaxAttachments = 10;

struct Packet {
    PacketType type = PacketType::Event;
    QString nsp = QStringLiteral("/");
    std::optional<qint64> id;
    int attachments = 0;
    // Undefined when the packet carries no data.
    QJsonValue data = QJsonValue(QJsonValue::Undefined);
};

struct Decoded {
    Packet packet;
    // Empty when the text was a valid packet.
    QString error;
    [[nodiscard]] bool ok() const { return error.isEmpty(); }
};

// Decodes the text of one Engine.IO message. A malformed packet, or data that does not fit the
// packet type (an event that is not an array starting with a name, ...), gives an error.
[[nodiscard]] Decoded decode(QStringView text);
[[nodiscard]] QString encode(const Packet &packet);

// Whether `data` may travel in a packet of `type` (undefined means no data).
[[nodiscard]] bool isValidPayload(PacketType type, const QJsonValue &data);

// The text of an event packet ["name", payload] (payload left out when undefined).
[[nodiscard]] QString encodeEvent(const QString &nsp, const QString &name,
                                  const QJsonValue &payload);

// JSON text of any value, compact; empty for undefined.
[[nodiscard]] QString jsonText(const QJsonValue &value);
// Any JSON value (not only objects and arrays); nothing when the text is not exactly one value.
[[nodiscard]] std::optional<QJsonValue> parseJson(QStringView text);

// ---- Reconnection -------------------------------------------------------------------------

struct BackoffPolicy {
    int minMs = 1000;
    int maxMs = 5000;
    double factor = 2.0;
    double jitter = 0.5;
};

// The delay before reconnection attempt number `attempt` (0 for the first after a loss), given
// a uniform random number in [0, 1): min·factorⁿ moved up or down by up to jitter of itself,
// then capped at max.
[[nodiscard]] int backoffDelay(const BackoffPolicy &policy, int attempt, double random);

} // namespace socketio
