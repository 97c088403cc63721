/*
 * Parses the payloads of live events into message, suggestion and auto-sent records. A payload
 * that is not a JSON object yields nothing. Phone fields are reduced to their digits. The
 * Instagram flag comes from the "channel" member, and any other or missing channel leaves it
 * false.
 */
#include "model/live_events.h"

#include "utils/json_read.h"
#include "utils/phone.h"

#include <QJsonObject>

namespace live {

namespace {

bool isInstagram(const QJsonObject &o) {
    // This is an exact text comparison, so an absent channel counts as not Instagram.
    return json::text(o.value(QLatin1String("channel"))) ==
           QLatin1String(conversation::kChannelInstagram);
}

} // namespace

std::optional<MessageEvent> MessageEvent::fromJson(const QJsonValue &payload) {
    if (!payload.isObject())
        return std::nullopt;
    const QJsonObject o = payload.toObject();
    MessageEvent e;
    e.instagram = isInstagram(o);
    // "fromPhone" is preferred; "from" is used only when "fromPhone" yields no digits at all.
    e.senderDigits = phone::digitsOnly(json::text(o.value(QLatin1String("fromPhone"))));
    if (e.senderDigits.isEmpty())
        e.senderDigits = phone::digitsOnly(json::text(o.value(QLatin1String("from"))));
    e.body = json::text(o.value(QLatin1String("body")));
    e.pushName = json::text(o.value(QLatin1String("pushName")));
    e.participantId = json::text(o.value(QLatin1String("participantId")));
    e.participantHandle = json::text(o.value(QLatin1String("participantHandle")));
    return e;
}

std::optional<SuggestionEvent> SuggestionEvent::fromJson(const QJsonValue &payload) {
    if (!payload.isObject())
        return std::nullopt;
    const QJsonObject o = payload.toObject();
    SuggestionEvent e;
    e.instagram = isInstagram(o);
    e.customerDigits = phone::digitsOnly(json::text(o.value(QLatin1String("customerPhone"))));
    e.participantId = json::text(o.value(QLatin1String("participantId")));
    // A mode that is empty, or not a string, ends up unset, so only a real mode value is carried.
    e.mode = json::stringOnly(o.value(QLatin1String("mode")));
    if (e.mode && e.mode->isEmpty())
        e.mode.reset();
    // The draft is read from the same top-level object. A malformed list there leaves draft empty,
    // but the event itself is still returned.
    e.draft = PendingSuggestion::fromJson(o);
    return e;
}

std::optional<AutoSentEvent> AutoSentEvent::fromJson(const QJsonValue &payload) {
    if (!payload.isObject())
        return std::nullopt;
    const QJsonObject o = payload.toObject();
    AutoSentEvent e;
    // Auto-sent events carry no channel flag; missing text or time read as empty.
    e.customerDigits = phone::digitsOnly(json::text(o.value(QLatin1String("customerPhone"))));
    e.text = json::text(o.value(QLatin1String("text")));
    e.sentAt = json::text(o.value(QLatin1String("sentAt")));
    return e;
}

} // namespace live
