/*
 * Carries what the conversation screen opens with between a Conversation row, an argument map and
 * the inbox's row key. fromConversation takes a loaded row, toArgs writes it for navigation and
 * fromArgs reads it back with the same defaults the struct declares, so a round trip keeps every
 * field. key() lets the screen find its own row among those the inbox has loaded.
 */
#include "routes/conversation_route.h"

#include "model/conversation_display.h"

namespace {

const QString kCustomerPhone = QStringLiteral("customerPhone");
const QString kName = QStringLiteral("name");
const QString kMode = QStringLiteral("mode");
const QString kChannel = QStringLiteral("channel");
const QString kConversationId = QStringLiteral("conversationId");
const QString kParticipantId = QStringLiteral("participantId");
const QString kParticipantHandle = QStringLiteral("participantHandle");
const QString kAvatarRef = QStringLiteral("avatarRef");
const QString kEmbedded = QStringLiteral("embedded");

} // namespace

ConversationInputs ConversationInputs::fromConversation(const Conversation &c, bool embedded) {
    ConversationInputs in;
    in.customerPhone = c.customerPhone;
    if (c.isInstagram())
        in.name = c.displayName();
    else
        in.name = c.customerName;
    in.mode = c.mode;
    in.channel = c.channel;
    in.conversationId = c.conversationId;
    in.participantId = c.participantId;
    in.participantHandle = c.participantHandle;
    in.avatarRef = c.avatarRef;
    in.embedded = embedded;
    return in;
}

ConversationInputs ConversationInputs::fromArgs(const QVariantMap &args) {
    // Absent and null both read as "not given"; an empty text, by contrast, stays present as an
    // empty text.
    const auto text = [&args](const QString &key) -> std::optional<QString> {
        const QVariant v = args.value(key);
        if (!v.isValid() || v.isNull())
            return std::nullopt;
        return v.toString();
    };
    ConversationInputs in;
    in.customerPhone = text(kCustomerPhone).value_or(QString());
    in.name = text(kName);
    // The defaults match the struct's member initialisers, so an argument map without mode or
    // channel opens a WhatsApp conversation in suggest mode.
    in.mode = text(kMode).value_or(QString::fromLatin1(conversation::kModeSuggest));
    in.channel = text(kChannel).value_or(QString::fromLatin1(conversation::kChannelWhatsApp));
    in.conversationId = text(kConversationId);
    in.participantId = text(kParticipantId);
    in.participantHandle = text(kParticipantHandle);
    in.avatarRef = text(kAvatarRef);
    in.embedded = args.value(kEmbedded).toBool();
    return in;
}

QVariantMap ConversationInputs::toArgs() const {
    QVariantMap args;
    args.insert(kCustomerPhone, customerPhone);
    // Absent optional fields are left out of the map rather than written as empty texts, so
    // fromArgs gets them back as absent.
    const auto optional = [&args](const QString &key, const std::optional<QString> &v) {
        if (v)
            args.insert(key, *v);
    };
    optional(kName, name);
    args.insert(kMode, mode);
    args.insert(kChannel, channel);
    optional(kConversationId, conversationId);
    optional(kParticipantId, participantId);
    optional(kParticipantHandle, participantHandle);
    optional(kAvatarRef, avatarRef);
    args.insert(kEmbedded, embedded);
    return args;
}

QString ConversationInputs::key() const {
    // An Instagram conversation without a conversationId passes an empty id to keyOf.
    return conversation::keyOf(isInstagram(), conversationId.value_or(QString()), customerPhone);
}
