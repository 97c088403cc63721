#pragma once
// The payloads of the live events a conversation is told about: a new message, an AI draft
// ready for approval, and a reply the AI sent by itself. Each is read once, leniently, by
// whoever receives it (the inbox store, the open conversation, the desktop alert).

#include "model/conversation_model.h"

#include <QJsonValue>
#include <QString>
#include <optional>

namespace live {

// "message"
struct MessageEvent {
    bool instagram = false;
    // WhatsApp: the digits of "fromPhone", else of "from".
    QString senderDigits;
    QString body;
    QString pushName;
    QString participantId;
    QString participantHandle;

    // Nothing when the payload is not an object.
    [[nodiscard]] static std::optional<MessageEvent> fromJson(const QJsonValue &payload);
};

// "aiSuggestionReady"
struct SuggestionEvent {
    bool instagram = false;
    QString customerDigits;
    QString participantId;
    // Set only when the payload carries a non-empty "mode" text.
    std::optional<QString> mode;
    // The draft, read from the whole payload; nothing when it cannot be read.
    std::optional<PendingSuggestion> draft;

    [[nodiscard]] static std::optional<SuggestionEvent> fromJson(const QJsonValue &payload);
};

// "aiAutoSent"
struct AutoSentEvent {
    QString customerDigits;
    QString text;
    QString sentAt;

    [[nodiscard]] static std::optional<AutoSentEvent> fromJson(const QJsonValue &payload);
};

} // namespace live
