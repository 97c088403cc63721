/*
 * Two private ConversationChannel subclasses decide which key every service call and inbox store
 * update uses: the customer's phone for WhatsApp, the conversation id for Instagram. make() picks
 * the subclass from the inputs, and the base constructor copies the phone and turns missing
 * optional ids into empty strings. The channel holds the InboxProvider by reference, so the store
 * must outlive it. Live message and suggestion events are matched by phone digits on WhatsApp and
 * by participant id on Instagram, while auto-sent events always go by phone.
 */
#include "pages/v2/conversation/conversation_channel.h"

#include "provider/inbox_provider.h"
#include "utils/json_read.h"
#include "utils/phone.h"

namespace {

// "error", else "message", else the fallback.
QString errorThenMessage(const ResultMap &r, const QString &fallback) {
    // "error" is tried before "message"; the first non-empty one wins, and the fallback shows only
    // when both are missing or empty.
    for (const auto &key : {QStringLiteral("error"), QStringLiteral("message")}) {
        const QString t = json::text(r.value(key));
        if (!t.isEmpty())
            return t;
    }
    return fallback;
}

class WhatsAppChannel final : public ConversationChannel {
public:
    WhatsAppChannel(const ConversationInputs &in, InboxProvider &store)
        : ConversationChannel(in, store) {}

    bool isInstagram() const override { return false; }
    bool isAddressable() const override { return true; }

    QCoro::Task<ResultMap> loadThread() const override {
        return APIService::getConversationThread(_phone);
    }
    QCoro::Task<ResultMap> markRead() const override {
        return APIService::markConversationRead(_phone);
    }
    QCoro::Task<ResultMap> setMode(QString mode) const override {
        return APIService::setConversationMode(_phone, mode);
    }
    QCoro::Task<ResultMap> resolve(QString action, QString aiRequestId,
                                   std::optional<QString> finalText) const override {
        return APIService::resolveSuggestion(_phone, action, aiRequestId, finalText);
    }
    QCoro::Task<ReplyOutcome> reply(QString text, bool draft) const override {
        // The result starts from the transport's ok(); the answer's text is passed back whether or
        // not the reply was accepted.
        const SendResult sent = co_await APIService::sendMessage(_phone, text);
        bool accepted = sent.ok();
        if (draft) {
            // A draft counts as sent only when the service says it went out or was queued.
            const QString lower = sent.text.toLower();
            // The match ignores case, so an ok answer such as "Queued in background" counts as
            // sent, while an ok answer naming neither word is treated as not sent.
            accepted = accepted && (lower.contains(QLatin1String("success")) ||
                                    lower.contains(QLatin1String("background")));
        }
        co_return ReplyOutcome{accepted, sent.text};
    }

    void markReadLocally() const override { _store.markReadLocally(_phone); }
    void setModeLocally(const QString &mode) const override { _store.setModeLocally(_phone, mode); }
    void clearSuggestionLocally(const QString &action, const QString &aiRequestId) const override {
        _store.clearSuggestionLocally(_phone, action, aiRequestId);
    }

    bool owns(const live::MessageEvent &e) const override { return isThisPhone(e.senderDigits); }
    bool owns(const live::SuggestionEvent &e) const override {
        return isThisPhone(e.customerDigits);
    }
};

class InstagramChannel final : public ConversationChannel {
public:
    InstagramChannel(const ConversationInputs &in, InboxProvider &store)
        : ConversationChannel(in, store) {}

    bool isInstagram() const override { return true; }
    // Without a conversation id every Instagram request would carry an empty key, so such a
    // channel reports itself unaddressable.
    bool isAddressable() const override { return !_conversationId.isEmpty(); }

    QCoro::Task<ResultMap> loadThread() const override {
        return APIService::igGetConversationThread(_conversationId);
    }
    QCoro::Task<ResultMap> markRead() const override {
        return APIService::igMarkConversationRead(_conversationId);
    }
    QCoro::Task<ResultMap> setMode(QString mode) const override {
        return APIService::setIgConversationMode(_conversationId, mode);
    }
    QCoro::Task<ResultMap> resolve(QString action, QString aiRequestId,
                                   std::optional<QString> finalText) const override {
        return APIService::igResolveSuggestion(_conversationId, action, aiRequestId, finalText);
    }
    // Drafts get no special check here; the answer's own success flag decides for every reply.
    QCoro::Task<ReplyOutcome> reply(QString text, bool) const override {
        const ResultMap result = co_await APIService::igReply(_conversationId, text);
        // A 2xx answer can still say it failed.
        const QJsonValue success = result.value(QStringLiteral("success"));
        // A missing or non-boolean "success" counts as accepted as long as the result is ok; only
        // an explicit false rejects it.
        const bool accepted = result::ok(result) && !(success.isBool() && !success.toBool());
        co_return ReplyOutcome{
            accepted, errorThenMessage(result, QStringLiteral("Couldn't send \u2014 try again."))};
    }

    void markReadLocally() const override { _store.markReadLocallyById(_conversationId); }
    void setModeLocally(const QString &mode) const override {
        _store.setModeLocallyById(_conversationId, mode);
    }
    void clearSuggestionLocally(const QString &action, const QString &aiRequestId) const override {
        _store.clearSuggestionLocallyById(_conversationId, action, aiRequestId);
    }

    bool owns(const live::MessageEvent &e) const override { return ownsParticipant(e); }
    bool owns(const live::SuggestionEvent &e) const override { return ownsParticipant(e); }

private:
    template <typename Event> bool ownsParticipant(const Event &e) const {
        // Events not from Instagram, and events with an empty participant id, never match, so two
        // empty ids never count as the same participant.
        return e.instagram && !e.participantId.isEmpty() && e.participantId == _participantId;
    }
};

} // namespace

// An absent conversation or participant id becomes an empty string, which isAddressable() and
// ownsParticipant() then treat as unknown.
ConversationChannel::ConversationChannel(const ConversationInputs &in, InboxProvider &store)
    : _phone(in.customerPhone), _conversationId(in.conversationId.value_or(QString())),
      _participantId(in.participantId.value_or(QString())), _store(store) {}

std::unique_ptr<ConversationChannel> ConversationChannel::make(const ConversationInputs &in,
                                                               InboxProvider &store) {
    // The choice is made once from the inputs; the returned object owns no store, only a reference
    // to it.
    if (in.isInstagram())
        return std::make_unique<InstagramChannel>(in, store);
    return std::make_unique<WhatsAppChannel>(in, store);
}

bool ConversationChannel::owns(const live::AutoSentEvent &e) const {
    return isThisPhone(e.customerDigits);
}

bool ConversationChannel::isThisPhone(const QString &digits) const {
    // The stored phone is passed through phone::digitsOnly before the comparison, so event digits
    // must already be digits only; an empty value never matches.
    return !digits.isEmpty() && digits == phone::digitsOnly(_phone);
}
