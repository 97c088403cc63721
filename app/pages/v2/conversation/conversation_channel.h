#pragma once
// Where a conversation lives: WhatsApp conversations are addressed by the customer's phone,
// Instagram ones by their conversation id, and each keeps the inbox store in step by that key.
// The conversation screen chooses its channel once, when it is created.

#include "api/api_service.h"
#include "model/live_events.h"
#include "routes/conversation_route.h"

#include <QCoroTask>
#include <QString>
#include <memory>
#include <optional>

class InboxProvider;

// A reply handed to the service: whether it was taken, and the words to show when not.
struct ReplyOutcome {
    bool accepted = false;
    QString error;
};

class ConversationChannel {
public:
    virtual ~ConversationChannel() = default;
    [[nodiscard]] static std::unique_ptr<ConversationChannel> make(const ConversationInputs &in,
                                                                   InboxProvider &store);

    [[nodiscard]] virtual bool isInstagram() const = 0;
    // Instagram needs a conversation id for every request; WhatsApp always has its phone.
    [[nodiscard]] virtual bool isAddressable() const = 0;

    // ---- service operations; the screen starts each through its guard ----
    [[nodiscard]] virtual QCoro::Task<ResultMap> loadThread() const = 0;
    [[nodiscard]] virtual QCoro::Task<ResultMap> markRead() const = 0;
    [[nodiscard]] virtual QCoro::Task<ResultMap> setMode(QString mode) const = 0;
    [[nodiscard]] virtual QCoro::Task<ResultMap>
    resolve(QString action, QString aiRequestId,
            std::optional<QString> finalText = std::nullopt) const = 0;
    // A text reply. `draft`: the text came from an AI draft, whose send the service confirms in
    // its answer's words.
    [[nodiscard]] virtual QCoro::Task<ReplyOutcome> reply(QString text, bool draft) const = 0;

    // ---- the inbox store follows each change at once ----
    virtual void markReadLocally() const = 0;
    virtual void setModeLocally(const QString &mode) const = 0;
    // Clears the row's draft when it is the one decided on (`aiRequestId`); a newer draft the
    // row has meanwhile stays.
    virtual void clearSuggestionLocally(const QString &action,
                                        const QString &aiRequestId) const = 0;

    // ---- whether a live event is about this conversation ----
    [[nodiscard]] virtual bool owns(const live::MessageEvent &e) const = 0;
    [[nodiscard]] virtual bool owns(const live::SuggestionEvent &e) const = 0;
    // Automatic replies name the customer's phone on every channel.
    [[nodiscard]] bool owns(const live::AutoSentEvent &e) const;

protected:
    ConversationChannel(const ConversationInputs &in, InboxProvider &store);

    [[nodiscard]] bool isThisPhone(const QString &digits) const;

    const QString _phone;
    const QString _conversationId;
    const QString _participantId;
    InboxProvider &_store;
};
