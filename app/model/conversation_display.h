#pragma once
// How a conversation is told apart and shown wherever it appears (inbox rows, the open
// conversation's header, the desktop split): its key, its avatar colour, its mode badge, its
// relative time and the texts of its row.

#include "model/conversation_model.h"

#include <QColor>
#include <QDateTime>
#include <QString>

namespace conversation {

inline constexpr auto kPausedBadge = "AUTO \u00b7 PAUSED";
inline constexpr auto kNoMessage = "\u2014";
inline constexpr auto kAutoSentPrefix = "\u2728 ";

// "ig:<conversationId>" or "wa:<customerPhone>".
[[nodiscard]] QString keyOf(const Conversation &c);
[[nodiscard]] QString keyOf(bool instagram, const QString &conversationId,
                            const QString &customerPhone);
// The local search: `query` is already trimmed and lower-cased; empty matches everything.
[[nodiscard]] bool matches(const Conversation &c, const QString &query);
// The conversation id for Instagram, the phone for WhatsApp.
[[nodiscard]] QString avatarSeed(const Conversation &c);
// The palette colour of a seed: its UTF-16 code-unit sum picks one of five; empty is gold.
[[nodiscard]] QColor avatarColor(const QString &seed);
// "now", "5m", "3h", "6d" or the local date as "Mar 4"; empty for a missing or bad time.
[[nodiscard]] QString relativeTime(const std::optional<QString> &text,
                                   const QDateTime &now = QDateTime::currentDateTime());

struct ModeBadge {
    QString text;
    QColor color;
};
// "AUTO · PAUSED" in amber while auto-reply cannot run; else the mode in capitals, its colour.
[[nodiscard]] ModeBadge modeBadge(const QString &mode, const InstanceAiState &ai);
// A conversation mode's own colour.
[[nodiscard]] QColor modeColor(const QString &mode);

// Instagram rows show their handle (or participant id) under the name unless it is the name.
[[nodiscard]] bool showsSecondLine(const Conversation &c);
// Whether the last line carries the "✨ " mark of a message the AI sent.
[[nodiscard]] bool showsAutoSentMark(const Conversation &c);
// The last message, or "—" when there is none (the line without its mark).
[[nodiscard]] QString lastMessageOrDash(const Conversation &c);
// The last line's text with its mark.
[[nodiscard]] QString lastLineText(const Conversation &c);
// What a screen reader says for a row: the name, the line under it for Instagram, the last
// line, the time, and the chips and badges painted after it.
[[nodiscard]] QString accessibleText(const Conversation &c, const InstanceAiState &ai,
                                     const QDateTime &now = QDateTime::currentDateTime());

} // namespace conversation
