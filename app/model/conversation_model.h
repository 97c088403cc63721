#pragma once
// The inbox records as the service delivers them: conversations, the AI draft waiting for a
// decision with its safety verdict and grounding, the instance's AI switches, and one thread.
// Readers are lenient; a list member that is present but not an array fails the whole parse,
// which is why the records that can hold one answer with std::optional.

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMetaType>
#include <QSharedData>
#include <QSharedDataPointer>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace conversation {
// Conversation modes and the AI actions the client writes itself.
inline constexpr auto kModeOff = "off";
inline constexpr auto kModeSuggest = "suggest";
inline constexpr auto kModeAuto = "auto";
inline constexpr auto kModeHuman = "human";
inline constexpr auto kChannelWhatsApp = "whatsapp";
inline constexpr auto kChannelInstagram = "instagram";
inline constexpr auto kActionNone = "none";
inline constexpr auto kActionSuggested = "suggested";
inline constexpr auto kActionAutoSent = "auto_sent";
inline constexpr auto kActionSent = "sent";
inline constexpr auto kActionEdited = "edited";
inline constexpr auto kActionDismissed = "dismissed";
inline constexpr auto kActionEscalated = "escalated";

// The current time in UTC as the ISO-8601 text the records carry.
[[nodiscard]] QString nowIsoUtc();
} // namespace conversation

struct KnowledgeRef {
    QString title;
    std::optional<double> score;

    [[nodiscard]] static KnowledgeRef fromJson(const QJsonObject &json);
    bool operator==(const KnowledgeRef &) const = default;
};

struct SuggestionSafety {
    static constexpr auto kStrong = "strong";
    static constexpr auto kWeak = "weak";
    static constexpr auto kHandoff = "handoff";
    static constexpr auto kLowRetrievalScore = "low_retrieval_score";
    static constexpr auto kUngrounded = "ungrounded";
    static constexpr auto kUnverifiedNumber = "unverified_number";
    static constexpr auto kHandoffRulePrefix = "handoff_rule:";

    QString verdict = QString::fromLatin1(kStrong);
    QStringList reasons;

    // Nothing when "reasons" is present but not an array.
    [[nodiscard]] static std::optional<SuggestionSafety> fromJson(const QJsonObject &json);
    bool operator==(const SuggestionSafety &) const = default;
};

struct PendingSuggestion {
    QString text;
    QString language = QStringLiteral("en");
    std::optional<bool> grounded;
    QList<KnowledgeRef> knowledgeItemsUsed;
    std::optional<double> topScore;
    bool strongMatch = false;
    std::optional<SuggestionSafety> safety;
    QString aiRequestId;

    // Nothing when "knowledgeItemsUsed" (or the reasons of "safety") is present but not an array.
    [[nodiscard]] static std::optional<PendingSuggestion> fromJson(const QJsonObject &json);
    // The service's verdict when it sent one, else one worked out from the grounding flags.
    [[nodiscard]] SuggestionSafety effectiveSafety() const;
    // The same draft of the service: the same request id, or the same content when it has none.
    [[nodiscard]] bool isSameDraft(const PendingSuggestion &other) const {
        if (aiRequestId != other.aiRequestId)
            return false;
        return !aiRequestId.isEmpty() || *this == other;
    }
    bool operator==(const PendingSuggestion &) const = default;
};

struct InstanceAiState {
    bool enabled = true;
    bool autoReplyEnabled = false;
    bool autoReplyAvailable = false;

    [[nodiscard]] static InstanceAiState fromJson(const QJsonObject &json);
    // Auto mode runs only when the assistant is on and auto-reply is both offered and switched on.
    [[nodiscard]] bool autoEffective() const {
        return enabled && autoReplyEnabled && autoReplyAvailable;
    }
    bool operator==(const InstanceAiState &) const = default;
};

// Reads and writes like std::optional<T>, but keeps the value out of line, shared by copies
// until one of them changes it. A record that is loaded thousands of times and rarely holds the
// value pays one pointer instead of the value's whole size, and copying the record does not
// copy the value.
template <typename T> class SharedOptional {
public:
    SharedOptional() = default;
    SharedOptional(std::nullopt_t) {}
    SharedOptional(T value) : _d(new Box(std::move(value))) {}
    SharedOptional(const std::optional<T> &value) {
        if (value)
            _d = new Box(*value);
    }
    SharedOptional(std::optional<T> &&value) {
        if (value)
            _d = new Box(std::move(*value));
    }

    [[nodiscard]] bool has_value() const { return _d.constData() != nullptr; }
    explicit operator bool() const { return has_value(); }
    // Like std::optional, these expect a value.
    const T &operator*() const { return _d->value; }
    T &operator*() { return _d->value; }
    const T *operator->() const { return &_d->value; }
    T *operator->() { return &_d->value; }
    [[nodiscard]] const T &value() const {
        if (!_d)
            throw std::bad_optional_access();
        return _d->value;
    }
    template <typename U> [[nodiscard]] T value_or(U &&fallback) const {
        return _d ? _d->value : T(std::forward<U>(fallback));
    }
    void reset() { _d.reset(); }
    operator std::optional<T>() const { return _d ? std::optional<T>(_d->value) : std::nullopt; }

    friend bool operator==(const SharedOptional &a, const SharedOptional &b) {
        if (a._d == b._d)
            return true;
        return a && b && *a == *b;
    }
    friend bool operator==(const SharedOptional &a, std::nullopt_t) { return !a; }

private:
    struct Box : QSharedData {
        explicit Box(T v) : value(std::move(v)) {}
        T value;
    };
    QSharedDataPointer<Box> _d;
};

// Replacements for Conversation::copyWith; an unset member keeps the old value.
struct ConversationChanges {
    std::optional<QString> lastMessage = std::nullopt;
    std::optional<QString> lastMessageAt = std::nullopt;
    std::optional<QString> lastMessageDirection = std::nullopt;
    std::optional<QString> mode = std::nullopt;
    std::optional<int> unreadCount = std::nullopt;
    std::optional<QString> lastAiAction = std::nullopt;
    std::optional<PendingSuggestion> pendingSuggestion = std::nullopt;
    // Wins over `pendingSuggestion`.
    bool clearPendingSuggestion = false;
};

struct Conversation {
    QString customerPhone;
    std::optional<QString> customerName;
    QString lastMessage;
    std::optional<QString> lastMessageAt;
    QString lastMessageDirection = QStringLiteral("inbound");
    QString mode = QString::fromLatin1(conversation::kModeSuggest);
    QString status = QStringLiteral("open");
    int unreadCount = 0;
    QString lastAiAction = QString::fromLatin1(conversation::kActionNone);
    // Most rows have no draft waiting, and the row list holds every loaded conversation.
    SharedOptional<PendingSuggestion> pendingSuggestion;
    QString channel = QString::fromLatin1(conversation::kChannelWhatsApp);
    std::optional<QString> conversationId;
    std::optional<QString> participantId;
    std::optional<QString> participantHandle;
    std::optional<QString> rawDisplayName;
    std::optional<QString> avatarRef;
    std::optional<QString> channelAccountId;
    std::optional<QString> threadId;

    // Nothing when a list inside "pendingSuggestion" is present but not an array.
    [[nodiscard]] static std::optional<Conversation> fromJson(const QJsonObject &json);

    [[nodiscard]] Conversation copyWith(const ConversationChanges &changes) const;
    [[nodiscard]] bool isInstagram() const;
    // The name shown everywhere (not the stored "displayName").
    [[nodiscard]] QString displayName() const;
    // The phone number, or the Instagram @-handle / participant id.
    [[nodiscard]] QString secondaryLine() const;

    bool operator==(const Conversation &) const = default;
};
Q_DECLARE_METATYPE(Conversation)
// Every member is relocatable, so lists move rows with memmove instead of element-wise swaps
// (a live message moves its row to the front of up to thousands of rows).
Q_DECLARE_TYPEINFO(Conversation, Q_RELOCATABLE_TYPE);

struct ThreadConversation {
    QString mode = QString::fromLatin1(conversation::kModeSuggest);
    QString lastAiAction = QString::fromLatin1(conversation::kActionNone);
    std::optional<PendingSuggestion> pendingSuggestion;

    [[nodiscard]] static std::optional<ThreadConversation> fromJson(const QJsonObject &json);
    bool operator==(const ThreadConversation &) const = default;
};

struct ThreadMessage {
    QString direction = QStringLiteral("inbound");
    QString text;
    QString messageType = QStringLiteral("unknown");
    bool hasMedia = false;
    QString status;
    std::optional<QString> at;
    // A reply the AI sent, added locally from a live event; never set by parsing.
    bool autoSent = false;

    [[nodiscard]] static ThreadMessage fromJson(const QJsonObject &json);
    [[nodiscard]] bool isInbound() const { return direction == QLatin1String("inbound"); }
    bool operator==(const ThreadMessage &) const = default;
};

struct ConversationThread {
    QList<ThreadMessage> messages;
    std::optional<ThreadConversation> conversation;
    std::optional<InstanceAiState> ai;

    // Built from the whole result map of a thread request. Nothing when "data" (or a list
    // inside "conversation") is present but not an array.
    [[nodiscard]] static std::optional<ConversationThread> fromJson(const QJsonObject &json);
};
