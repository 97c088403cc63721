/*
 * Reads the inbox and thread payloads into Conversation, ThreadConversation and
 * ConversationThread, with their nested suggestion, safety and knowledge records, and applies
 * local edits through copyWith. Scalars fall back to fixed defaults. A nested record that fails to
 * read makes its container fail, and nested() carries that failure outward, so a bad "safety"
 * block rejects the suggestion and then the conversation. Enumeration-like texts go through
 * shared() so that loaded rows reuse one string per value. effectiveSafety derives a verdict when
 * the service sent none, and displayName and secondaryLine choose what each channel shows.
 */
#include "model/conversation_model.h"

#include "utils/json_read.h"

#include <QDateTime>
#include <QJsonArray>

namespace {

// The key and the fallback are Latin-1 literals; an absent member yields the fallback.
QString textOr(const QJsonObject &json, const char *key, const char *fallback) {
    return json::text(json.value(QLatin1String(key)), QString::fromLatin1(fallback));
}

// The handful of values that every row repeats (modes, directions, actions, channels, verdicts,
// languages) share one string each, instead of costing every loaded row an allocation per field.
QString shared(QString value) {
    using namespace conversation;
    // Built once; returning one of these copies lets equal values share the implicitly shared
    // QString data.
    static const QString known[] = {
        QStringLiteral("inbound"),
        QStringLiteral("outbound"),
        QStringLiteral("open"),
        QStringLiteral("en"),
        QStringLiteral("ar"),
        QString::fromLatin1(kModeOff),
        QString::fromLatin1(kModeSuggest),
        QString::fromLatin1(kModeAuto),
        QString::fromLatin1(kModeHuman),
        QString::fromLatin1(kChannelWhatsApp),
        QString::fromLatin1(kChannelInstagram),
        QString::fromLatin1(kActionNone),
        QString::fromLatin1(kActionSuggested),
        QString::fromLatin1(kActionAutoSent),
        QString::fromLatin1(kActionSent),
        QString::fromLatin1(kActionEdited),
        QString::fromLatin1(kActionDismissed),
        QString::fromLatin1(kActionEscalated),
        QString::fromLatin1(SuggestionSafety::kStrong),
        QString::fromLatin1(SuggestionSafety::kWeak),
        QString::fromLatin1(SuggestionSafety::kHandoff),
    };
    // This is a linear scan over 21 entries; a value not in the list is returned unchanged and
    // keeps its own storage.
    for (const QString &k : known) {
        if (k == value)
            return k;
    }
    return value;
}

QString sharedTextOr(const QJsonObject &json, const char *key, const char *fallback) {
    return shared(textOr(json, key, fallback));
}

// A nested record is read only from an object; the outer optional reports a failed parse.
template <typename Record>
std::optional<std::optional<Record>> nested(const QJsonObject &json, const char *key) {
    const QJsonValue v = json.value(QLatin1String(key));
    if (!v.isObject())
        return std::optional<Record>{};
    auto parsed = Record::fromJson(v.toObject());
    if (!parsed)
        return std::nullopt;
    return std::optional<Record>{std::move(*parsed)};
}

} // namespace

QString conversation::nowIsoUtc() {
    // The current time is in UTC, in ISO 8601 form with milliseconds.
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

KnowledgeRef KnowledgeRef::fromJson(const QJsonObject &json) {
    KnowledgeRef r;
    r.title = textOr(json, "title", "");
    r.score = json::numberOnly(json.value(QLatin1String("score")));
    return r;
}

std::optional<SuggestionSafety> SuggestionSafety::fromJson(const QJsonObject &json) {
    // A bad "reasons" rejects the whole safety block, and through nested() its suggestion too.
    if (json::presentButNotArray(json, QStringLiteral("reasons")))
        return std::nullopt;
    SuggestionSafety s;
    // A missing verdict reads as strong.
    s.verdict = sharedTextOr(json, "verdict", kStrong);
    s.reasons = json::textList(json.value(QLatin1String("reasons")));
    return s;
}

std::optional<PendingSuggestion> PendingSuggestion::fromJson(const QJsonObject &json) {
    if (json::presentButNotArray(json, QStringLiteral("knowledgeItemsUsed")))
        return std::nullopt;
    PendingSuggestion p;
    p.text = textOr(json, "text", "");
    p.language = sharedTextOr(json, "language", "en");
    // This stays optional: effectiveSafety treats only an explicit false as ungrounded, not an
    // absent value.
    p.grounded = json::optBool(json.value(QLatin1String("grounded")));
    const QJsonArray refs = json::array(json.value(QLatin1String("knowledgeItemsUsed")));
    // Elements that are not objects are skipped instead of failing the suggestion.
    for (const QJsonValue &e : refs) {
        if (e.isObject())
            p.knowledgeItemsUsed.append(KnowledgeRef::fromJson(e.toObject()));
    }
    p.topScore = json::numberOnly(json.value(QLatin1String("topScore")));
    p.strongMatch = json::setOnlyByTrue(json.value(QLatin1String("strongMatch")), false);
    // A missing "safety" leaves it empty so effectiveSafety can derive one; a present one that
    // fails rejects the suggestion.
    auto safety = nested<SuggestionSafety>(json, "safety");
    if (!safety)
        return std::nullopt;
    p.safety = std::move(*safety);
    p.aiRequestId = textOr(json, "aiRequestId", "");
    return p;
}

SuggestionSafety PendingSuggestion::effectiveSafety() const {
    // The service's own safety always wins over the derived one.
    if (safety)
        return *safety;
    SuggestionSafety s;
    // For example, strongMatch false with grounded absent gives one reason, kLowRetrievalScore,
    // and the verdict weak. strongMatch true with grounded true gives no reasons and the verdict
    // strong.
    if (!strongMatch)
        s.reasons << QString::fromLatin1(SuggestionSafety::kLowRetrievalScore);
    if (grounded.has_value() && !*grounded)
        s.reasons << QString::fromLatin1(SuggestionSafety::kUngrounded);
    s.verdict = QString::fromLatin1(s.reasons.isEmpty() ? SuggestionSafety::kStrong
                                                        : SuggestionSafety::kWeak);
    return s;
}

InstanceAiState InstanceAiState::fromJson(const QJsonObject &json) {
    InstanceAiState a;
    // "enabled" is read with true as its fallback; the two auto-reply flags use false.
    a.enabled = json::clearedOnlyByFalse(json.value(QLatin1String("enabled")), true);
    a.autoReplyEnabled = json::setOnlyByTrue(json.value(QLatin1String("autoReplyEnabled")), false);
    a.autoReplyAvailable =
        json::setOnlyByTrue(json.value(QLatin1String("autoReplyAvailable")), false);
    return a;
}

std::optional<Conversation> Conversation::fromJson(const QJsonObject &json) {
    const auto value = [&json](const char *key) { return json.value(QLatin1String(key)); };
    Conversation c;
    c.customerPhone = textOr(json, "customerPhone", "");
    c.customerName = json::nonEmptyText(value("customerName"));
    c.lastMessage = textOr(json, "lastMessage", "");
    c.lastMessageAt = json::optText(value("lastMessageAt"));
    c.lastMessageDirection = sharedTextOr(json, "lastMessageDirection", "inbound");
    c.mode = sharedTextOr(json, "mode", conversation::kModeSuggest);
    c.status = sharedTextOr(json, "status", "open");
    // The count is narrowed to int for the row's unread counter.
    c.unreadCount = int(json::countFromNumber(value("unreadCount")));
    c.lastAiAction = sharedTextOr(json, "lastAiAction", conversation::kActionNone);
    // Only a failing pending suggestion rejects a conversation; every other member falls back to a
    // default.
    auto suggestion = nested<PendingSuggestion>(json, "pendingSuggestion");
    if (!suggestion)
        return std::nullopt;
    c.pendingSuggestion = std::move(*suggestion);
    c.channel = sharedTextOr(json, "channel", conversation::kChannelWhatsApp);
    c.conversationId = json::optText(value("conversationId"));
    c.participantId = json::optText(value("participantId"));
    c.participantHandle = json::nonEmptyText(value("participantHandle"));
    c.rawDisplayName = json::nonEmptyText(value("displayName"));
    c.avatarRef = json::optText(value("avatarRef"));
    c.channelAccountId = json::optText(value("channelAccountId"));
    c.threadId = json::optText(value("threadId"));
    return c;
}

Conversation Conversation::copyWith(const ConversationChanges &changes) const {
    // customerPhone, channel and conversationId are never changed here, so keyOf gives the same
    // key before and after an edit.
    Conversation c = *this;
    if (changes.lastMessage)
        c.lastMessage = *changes.lastMessage;
    if (changes.lastMessageAt)
        c.lastMessageAt = *changes.lastMessageAt;
    if (changes.lastMessageDirection)
        c.lastMessageDirection = *changes.lastMessageDirection;
    if (changes.mode)
        c.mode = *changes.mode;
    if (changes.unreadCount)
        c.unreadCount = *changes.unreadCount;
    if (changes.lastAiAction)
        c.lastAiAction = *changes.lastAiAction;
    // A clear outranks a new suggestion when both are given.
    if (changes.clearPendingSuggestion)
        c.pendingSuggestion.reset();
    else if (changes.pendingSuggestion)
        c.pendingSuggestion = changes.pendingSuggestion;
    return c;
}

bool Conversation::isInstagram() const {
    return channel == QLatin1String(conversation::kChannelInstagram);
}

QString Conversation::displayName() const {
    if (isInstagram()) {
        // When rawDisplayName is set, customerName is not consulted, even if the display name
        // trims to empty; the code then falls through to the handle.
        const QString name =
            (rawDisplayName ? *rawDisplayName : customerName.value_or(QString())).trimmed();
        if (!name.isEmpty())
            return name;
        const QString handle = participantHandle.value_or(QString()).trimmed();
        if (!handle.isEmpty())
            return QLatin1Char('@') + handle;
        // This last fallback can be empty when the participant id is missing.
        return participantId.value_or(QString()).trimmed();
    }
    const QString name = customerName.value_or(QString()).trimmed();
    // A WhatsApp contact without a usable name shows its phone exactly as stored.
    return name.isEmpty() ? customerPhone : name;
}

QString Conversation::secondaryLine() const {
    if (!isInstagram())
        return customerPhone;
    const QString handle = participantHandle.value_or(QString()).trimmed();
    if (!handle.isEmpty())
        return QLatin1Char('@') + handle;
    // Unlike the handle, the participant id is returned untrimmed.
    return participantId.value_or(QString());
}

std::optional<ThreadConversation> ThreadConversation::fromJson(const QJsonObject &json) {
    ThreadConversation t;
    t.mode = textOr(json, "mode", conversation::kModeSuggest);
    t.lastAiAction = textOr(json, "lastAiAction", conversation::kActionNone);
    // As with a conversation, a failing suggestion rejects the thread's conversation record.
    auto suggestion = nested<PendingSuggestion>(json, "pendingSuggestion");
    if (!suggestion)
        return std::nullopt;
    t.pendingSuggestion = std::move(*suggestion);
    return t;
}

ThreadMessage ThreadMessage::fromJson(const QJsonObject &json) {
    ThreadMessage m;
    m.direction = textOr(json, "direction", "inbound");
    m.text = textOr(json, "text", "");
    m.messageType = textOr(json, "messageType", "unknown");
    m.hasMedia = json::setOnlyByTrue(json.value(QLatin1String("hasMedia")), false);
    m.status = textOr(json, "status", "");
    m.at = json::optText(json.value(QLatin1String("at")));
    return m;
}

std::optional<ConversationThread> ConversationThread::fromJson(const QJsonObject &json) {
    // A bad "data" rejects the whole thread; elements that are not objects are only skipped.
    if (json::presentButNotArray(json, QStringLiteral("data")))
        return std::nullopt;
    ConversationThread t;
    const QJsonArray data = json::array(json.value(QLatin1String("data")));
    t.messages.reserve(data.size());
    for (const QJsonValue &e : data) {
        if (e.isObject())
            t.messages.append(ThreadMessage::fromJson(e.toObject()));
    }
    // A missing "conversation" leaves it empty; a present one that fails rejects the thread.
    auto conv = nested<ThreadConversation>(json, "conversation");
    if (!conv)
        return std::nullopt;
    t.conversation = std::move(*conv);
    const QJsonValue ai = json.value(QLatin1String("ai"));
    // When "ai" is not an object, t.ai stays default-constructed.
    if (ai.isObject())
        t.ai = InstanceAiState::fromJson(ai.toObject());
    return t;
}
