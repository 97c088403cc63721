#pragma once
// What the conversation screen is opened with, fixed for its lifetime.

#include "model/conversation_model.h"
#include "routes/routes.h"

#include <QString>
#include <QVariantMap>
#include <optional>

struct ConversationInputs {
    static constexpr auto kRoute = routes::kConversation;

    QString customerPhone;
    std::optional<QString> name;
    QString mode = QString::fromLatin1(conversation::kModeSuggest);
    QString channel = QString::fromLatin1(conversation::kChannelWhatsApp);
    std::optional<QString> conversationId;
    std::optional<QString> participantId;
    std::optional<QString> participantHandle;
    std::optional<QString> avatarRef;
    bool embedded = false;

    // As the inbox opens a row: the display name for Instagram, the customer's name otherwise.
    [[nodiscard]] static ConversationInputs fromConversation(const Conversation &c, bool embedded);
    // customerPhone, name, mode, channel, conversationId, participantId, participantHandle,
    // avatarRef (texts; absent ones stay absent) and embedded (a flag).
    [[nodiscard]] static ConversationInputs fromArgs(const QVariantMap &args);
    [[nodiscard]] QVariantMap toArgs() const;

    // The conversation's key, as the inbox keys its rows.
    [[nodiscard]] QString key() const;
    [[nodiscard]] bool isInstagram() const {
        return channel == QLatin1String(conversation::kChannelInstagram);
    }
};
