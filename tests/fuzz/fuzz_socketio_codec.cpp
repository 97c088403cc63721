// libFuzzer target: the realtime channel's wire format. The input is one text frame as it
// would arrive; it goes through the Engine.IO frame reader, the open packet's reader, the
// Socket.IO packet reader and the JSON reader, and what they accept is written back and read
// again. The last eight bytes also pick a reconnection attempt and a random number.

#include "api/socketio/codec.h"
#include "fuzz_support.h"

#include <cstring>

using namespace socketio;

namespace {

void checkSocketPacket(const QString &text) {
    const Decoded decoded = decode(text);
    if (!decoded.ok())
        return;
    const Packet &p = decoded.packet;
    FUZZ_CHECK(p.data.isUndefined() || isValidPayload(p.type, p.data));
    FUZZ_CHECK(p.nsp.startsWith(QLatin1Char('/')));
    const bool binary = p.type == PacketType::BinaryEvent || p.type == PacketType::BinaryAck;
    FUZZ_CHECK(binary ? p.attachments >= 1 && p.attachments <= kMaxAttachments
                      : p.attachments == 0);
    // What the writer gives is read back as the same packet, and written the same again.
    const QString once = encode(p);
    const Decoded again = decode(once);
    FUZZ_CHECK(again.ok());
    FUZZ_CHECK(again.packet.type == p.type);
    FUZZ_CHECK(again.packet.nsp == p.nsp);
    FUZZ_CHECK(again.packet.id == p.id);
    FUZZ_CHECK(again.packet.attachments == p.attachments);
    FUZZ_CHECK(encode(again.packet) == once);

    // An event's name and payload sent back out must read as that event.
    if (p.type == PacketType::Event && p.data.isArray()) {
        const QJsonArray args = p.data.toArray();
        if (args.at(0).isString()) {
            const QJsonValue payload = args.size() > 1 ? args.at(1) : QJsonValue::Undefined;
            const Decoded event = decode(encodeEvent(p.nsp, args.at(0).toString(), payload));
            FUZZ_CHECK(event.ok() && event.packet.type == PacketType::Event);
            FUZZ_CHECK(event.packet.data.toArray().size() == (payload.isUndefined() ? 1 : 2));
        }
    }
}

void checkJson(QStringView text) {
    const auto value = parseJson(text);
    if (!value)
        return;
    FUZZ_CHECK(!value->isUndefined());
    const QString once = jsonText(*value);
    const auto again = parseJson(once);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(jsonText(*again) == once);
}

void checkBackoff(const uint8_t *data, size_t size) {
    if (size < 8)
        return;
    quint64 bits = 0;
    std::memcpy(&bits, data + size - 8, 8);
    const int attempt = int(bits & 0xffff);
    // A uniform number in [0, 1), as the generator gives.
    const double random = double(bits >> 11) / double(1ULL << 53);
    for (const BackoffPolicy &policy :
         {BackoffPolicy{}, BackoffPolicy{0, 0, 1.0, 0.0}, BackoffPolicy{500, 60000, 1.5, 1.0}}) {
        const int delay = backoffDelay(policy, attempt, random);
        FUZZ_CHECK(delay >= 0 && delay <= policy.maxMs);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString frame = fuzz::text(data, size);

    if (const auto packet = engine::decode(frame)) {
        if (packet->isBinary) {
            FUZZ_CHECK(packet->type == engine::Type::Message);
        } else {
            FUZZ_CHECK(engine::encode(packet->type, packet->data) == frame);
            if (packet->type == engine::Type::Open) {
                if (const auto h = engine::parseHandshake(packet->data))
                    FUZZ_CHECK(h->pingInterval >= 0 && h->pingTimeout >= 0);
            }
            if (packet->type == engine::Type::Message)
                checkSocketPacket(packet->data);
        }
    } else {
        FUZZ_CHECK(frame.isEmpty() || frame.at(0) < QLatin1Char('0') ||
                   frame.at(0) > QLatin1Char('6'));
    }
    // The whole text as a packet and as JSON too, so that neither needs the frame's digit.
    checkSocketPacket(frame);
    checkJson(frame);
    checkBackoff(data, size);
    return 0;
}
