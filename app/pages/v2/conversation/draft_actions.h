#pragma once
// What the user decides about an AI draft on the open conversation: send it (as drafted or
// edited), ask for another, dismiss it, or hand the conversation to a person. Each action keeps
// the thread, the card and the inbox store in step, and puts the draft back when it fails.

#include "api/result_map.h"
#include "model/conversation_model.h"

#include <QCoroTask>
#include <QString>
#include <optional>

class ConversationState;

class DraftActions final {
public:
    explicit DraftActions(ConversationState &screen) : _s(screen) {}

    // `draft`: the draft the text was taken from; the screen's current one when not given.
    QCoro::Task<> send(QString text, bool edited, std::optional<PendingSuggestion> draft);
    QCoro::Task<> regenerate();
    QCoro::Task<> dismiss();
    QCoro::Task<> handoff();
    // A resolve answer may carry a newer draft that arrived meanwhile; it replaces the card.
    void adoptNewerFromResolve(const ResultMap &result);

private:
    ConversationState &_s;
};
