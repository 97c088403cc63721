// libFuzzer target: the payloads of the live events ("message", "aiSuggestionReady",
// "aiAutoSent") as the realtime channel hands them over. The input is the JSON of a payload;
// the payload itself and, when it is an array, each of its elements are read as every event.

#include "fuzz_support.h"
#include "model/live_events.h"
#include "utils/json_read.h"

#include <QJsonArray>

namespace {

bool digitsOnly(const QString &s) {
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

void readPayload(const QJsonValue &payload) {
    const auto message = live::MessageEvent::fromJson(payload);
    const auto suggestion = live::SuggestionEvent::fromJson(payload);
    const auto autoSent = live::AutoSentEvent::fromJson(payload);
    // Only an object is a payload, and then every event reads it.
    FUZZ_CHECK(message.has_value() == payload.isObject());
    FUZZ_CHECK(suggestion.has_value() == payload.isObject());
    FUZZ_CHECK(autoSent.has_value() == payload.isObject());
    if (!payload.isObject())
        return;
    FUZZ_CHECK(digitsOnly(message->senderDigits));
    FUZZ_CHECK(digitsOnly(suggestion->customerDigits));
    FUZZ_CHECK(digitsOnly(autoSent->customerDigits));
    FUZZ_CHECK(!suggestion->mode || !suggestion->mode->isEmpty());
    if (suggestion->draft)
        (void)suggestion->draft->effectiveSafety();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const auto parsed = json::parse(fuzz::bytes(data, size));
    if (!parsed)
        return 0;
    readPayload(*parsed);
    if (parsed->isArray()) {
        for (const QJsonValue &e : parsed->toArray())
            readPayload(e);
    }
    return 0;
}
