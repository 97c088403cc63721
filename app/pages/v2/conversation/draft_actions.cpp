#include "pages/v2/conversation/draft_actions.h"

#include "api/api_service.h"
#include "pages/v2/conversation/conversation_state.h"
#include "provider/inbox_provider.h"
#include "utils/json_read.h"

namespace {

ThreadMessage outbound(const QString &text, const QString &status) {
    ThreadMessage m;
    m.direction = QStringLiteral("outbound");
    m.text = text;
    m.messageType = QStringLiteral("TEXT");
    m.status = status;
    m.at = conversation::nowIsoUtc();
    return m;
}

struct DraftSent {
    ReplyOutcome reply;
    ResultMap resolved;
};

// Sends the draft and, once it is out, tells the service how it was resolved and clears it from
// the store. Runs to the end even if the screen closes meanwhile.
QCoro::Task<DraftSent> sendDraft(std::shared_ptr<const ConversationChannel> channel, QString text,
                                 QString action, QString aiRequestId,
                                 std::optional<QString> finalText) {
    DraftSent done;
    done.reply = co_await channel->reply(text, true);
    if (!done.reply.accepted)
        co_return done;
    done.resolved = co_await channel->resolve(action, aiRequestId, finalText);
    channel->clearSuggestionLocally(action, aiRequestId);
    co_return done;
}

} // namespace

void DraftActions::adoptNewerFromResolve(const ResultMap &result) {
    if (!result::ok(result))
        return;
    const QJsonValue cleared = result.value(QStringLiteral("cleared"));
    if (!cleared.isBool() || cleared.toBool())
        return;
    const QJsonValue pending = json::object(result.value(QStringLiteral("conversation")))
                                   .value(QStringLiteral("pendingSuggestion"));
    if (!pending.isObject())
        return;
    if (auto draft = PendingSuggestion::fromJson(pending.toObject())) {
        _s._setSuggestion(std::move(draft));
        Q_EMIT _s.changed();
    }
}

QCoro::Task<> DraftActions::send(QString text, bool edited,
                                 std::optional<PendingSuggestion> draft) {
    ConversationState &s = _s;
    if (!draft)
        draft = s._suggestion;
    if (!draft || text.trimmed().isEmpty() || !s.isOpen())
        co_return;
    const auto channel = s._channel;
    if (!channel->isAddressable()) {
        s.toast(QStringLiteral("Can't send \u2014 this conversation isn't addressable."));
        co_return;
    }
    // The decision is recorded for the draft the text came from. A newer draft the card held
    // back while the user edited is shown again once this one is out.
    const PendingSuggestion aside = *draft;
    std::optional<PendingSuggestion> newer;
    if (s._suggestion && !s._suggestion->isSameDraft(aside))
        newer = s._suggestion;
    const QString action =
        QString::fromLatin1(edited ? conversation::kActionEdited : conversation::kActionSent);
    const std::optional<QString> finalText = edited ? std::optional<QString>(text) : std::nullopt;

    // The reply shows at once: WhatsApp as sent, Instagram as on its way until the service's
    // thread replaces it.
    s._setSuggestion(std::nullopt);
    const ThreadMessage local =
        outbound(text, channel->isInstagram() ? QStringLiteral("queued") : QStringLiteral("SENT"));
    s._appendMessage(local);
    Q_EMIT s.scrollToBottomRequested();

    // Built outside the co_await: non-trivial temporaries inside one are not safe with every
    // compiler.
    auto sending = sendDraft(channel, text, action, aside.aiRequestId, finalText);
    const auto done = co_await s.guarded(std::move(sending));
    if (!done)
        co_return;
    // The newest draft known: one that arrived while this one was on its way, else the one
    // held back.
    const std::optional<PendingSuggestion> latest = s._suggestion ? s._suggestion : newer;
    if (done->reply.accepted) {
        if (latest)
            s._setSuggestion(latest);
        if (channel->isInstagram())
            co_await s._load(true);
        else
            adoptNewerFromResolve(done->resolved);
        co_return;
    }
    // The user's edit comes back, still being edited, on the draft it was made to, with any
    // newer draft offered beside it rather than in its place.
    if (edited || !latest) {
        if (edited)
            s._editToRestore = text;
        s._setSuggestion(aside);
    }
    if (latest)
        s._setSuggestion(latest);
    s._removeMessage(local);
    Q_EMIT s.changed();
    s.toast(done->reply.error);
}

QCoro::Task<> DraftActions::regenerate() {
    ConversationState &s = _s;
    if (!s.isOpen())
        co_return;
    if (s._channel->isInstagram()) {
        s.toast(QStringLiteral("Redraft isn't available for Instagram yet \u2014 the AI will draft "
                               "again on the next message."));
        co_return;
    }
    const auto reply = co_await s.guarded(APIService::regenerateSuggestion, s._in.customerPhone);
    if (!reply)
        co_return;
    const ResultMap &result = *reply;
    const QJsonValue draft = result.value(QStringLiteral("suggestion"));
    if (result::ok(result) && draft.isObject()) {
        if (auto parsed = PendingSuggestion::fromJson(draft.toObject())) {
            s._setSuggestion(std::move(parsed));
            Q_EMIT s.changed();
            co_return;
        }
    }
    const QString skipped = json::text(result.value(QStringLiteral("skipped")));
    if (skipped == QLatin1String("no_knowledge"))
        s.toast(QStringLiteral("Couldn't draft \u2014 nothing in your knowledge matched."));
    else if (skipped == QLatin1String("budget"))
        s.toast(QStringLiteral("Daily AI limit reached. Try again tomorrow."));
    else if (skipped == QLatin1String("opted_out"))
        s.toast(QStringLiteral("This customer has opted out of messages."));
    else
        s.toast(json::nonEmptyText(result.value(QStringLiteral("message")))
                    .value_or(QStringLiteral("Couldn't regenerate \u2014 try again.")));
}

QCoro::Task<> DraftActions::dismiss() {
    ConversationState &s = _s;
    if (!s._suggestion || !s.isOpen())
        co_return;
    const PendingSuggestion aside = *s._suggestion;
    s._setSuggestion(std::nullopt);
    Q_EMIT s.changed();
    const QString dismissed = QString::fromLatin1(conversation::kActionDismissed);
    const ConversationChannel &channel = *s._channel;
    const auto result =
        co_await s.guarded([&] { return channel.resolve(dismissed, aside.aiRequestId); });
    if (!result)
        co_return;
    channel.clearSuggestionLocally(dismissed, aside.aiRequestId);
    adoptNewerFromResolve(*result);
}

QCoro::Task<> DraftActions::handoff() {
    ConversationState &s = _s;
    if (!s._suggestion || !s.isOpen())
        co_return;
    const PendingSuggestion asked = *s._suggestion;
    const bool handOff = co_await s.ask(
        QStringLiteral("Hand off to a human?"),
        QStringLiteral(
            "AI suggestions pause for this conversation until you switch the mode back."),
        QStringLiteral("Hand off"));
    if (!handOff)
        co_return;

    const ConversationChannel &channel = *s._channel;
    const auto result = co_await s.guarded(
        [&] { return channel.resolve(QStringLiteral("handoff"), asked.aiRequestId); });
    if (!result)
        co_return;
    if (!result::ok(*result)) {
        s.toast(result::messageOr(*result, QStringLiteral("Couldn't hand off \u2014 try again.")));
        co_return;
    }
    const QString human = QString::fromLatin1(conversation::kModeHuman);
    s._setSuggestion(std::nullopt);
    s._setMode(human);
    channel.clearSuggestionLocally(QString::fromLatin1(conversation::kActionEscalated),
                                   asked.aiRequestId);
    channel.setModeLocally(human);
}
