// libFuzzer target: the inbox records read from the service's answers (conversations, drafts
// with their safety and grounding, the AI switches, a thread) and everything shown from them.
// The input is JSON; every object in it, at any depth, is read as every record.

#include "fuzz_support.h"
#include "model/conversation_display.h"
#include "model/conversation_model.h"
#include "utils/json_read.h"

#include <QTimeZone>

namespace {

// The depth handed to fuzz::forEachValue: it bounds how far into nested arrays and objects the
// walk reaches, so deeply nested input stays cheap per run.
constexpr int kMaxDepth = 8;

// One fixed instant for every run, built once on first call, so relativeTime and accessibleText
// give the same text for the same input and a failing input repeats its failure.
const QDateTime &fixedNow() {
    static const QDateTime now(QDate(2024, 6, 1), QTime(12, 0), QTimeZone::utc());
    return now;
}

// A draft's own safety, when present, is returned unchanged; otherwise the derived verdict is the
// strong one exactly when no reason is listed, so a derived safety with one reason must not be
// kStrong.
void checkSuggestion(const PendingSuggestion &p) {
    const SuggestionSafety safety = p.effectiveSafety();
    if (p.safety)
        FUZZ_CHECK(safety == *p.safety);
    else
        FUZZ_CHECK((safety.verdict == QLatin1String(SuggestionSafety::kStrong)) ==
                   safety.reasons.isEmpty());
}

void checkConversation(const Conversation &c, const InstanceAiState &ai) {
    // An empty set of changes gives back an equal conversation.
    FUZZ_CHECK(c.copyWith({}) == c);
    // Both fields are set on purpose: the clear flag must win over a suggestion given in the same
    // changes.
    ConversationChanges clear;
    clear.clearPendingSuggestion = true;
    clear.pendingSuggestion = PendingSuggestion{};
    FUZZ_CHECK(!c.copyWith(clear).pendingSuggestion);
    if (c.pendingSuggestion)
        checkSuggestion(*c.pendingSuggestion);

    const QString key = conversation::keyOf(c);
    // Whatever the input, the key starts with one of the two channel prefixes.
    FUZZ_CHECK(key.startsWith(QLatin1String("ig:")) || key.startsWith(QLatin1String("wa:")));
    // An empty query matches every conversation, and so does the conversation's own lowercased
    // name.
    FUZZ_CHECK(conversation::matches(c, QString()));
    FUZZ_CHECK(conversation::matches(c, c.displayName().toLower()));
    (void)conversation::avatarColor(conversation::avatarSeed(c));
    (void)conversation::relativeTime(c.lastMessageAt, fixedNow());
    (void)conversation::modeBadge(c.mode, ai);
    (void)conversation::showsSecondLine(c);
    // The last line shown is never empty, for any conversation the reader accepts.
    FUZZ_CHECK(!conversation::lastLineText(c).isEmpty());
    const QString spoken = conversation::accessibleText(c, ai, fixedNow());
    // Spoken text leads with the display name.
    FUZZ_CHECK(spoken.startsWith(c.displayName()));
}

void readObject(const QJsonObject &o) {
    // The AI state read from the same object is what the badge and the spoken text are checked
    // against.
    const InstanceAiState ai = InstanceAiState::fromJson(o);
    if (const auto c = Conversation::fromJson(o))
        checkConversation(*c, ai);
    if (const auto p = PendingSuggestion::fromJson(o))
        checkSuggestion(*p);
    (void)SuggestionSafety::fromJson(o);
    (void)KnowledgeRef::fromJson(o);
    (void)ThreadConversation::fromJson(o);
    (void)ThreadMessage::fromJson(o);
    // A thread never holds more messages than its "data" array has items: items may be dropped,
    // never added.
    if (const auto thread = ConversationThread::fromJson(o))
        FUZZ_CHECK(thread->messages.size() <= json::array(o.value(QLatin1String("data"))).size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (const auto parsed = json::parse(fuzz::bytes(data, size))) {
        // Each object at any depth is read on its own.
        fuzz::forEachValue(*parsed, kMaxDepth, [](const QJsonValue &v) {
            if (v.isObject())
                readObject(v.toObject());
        });
    }
    return 0;
}
