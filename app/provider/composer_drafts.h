#pragma once
// What the user typed in a conversation's reply field and has not sent, kept per conversation
// for the whole run, so that switching conversations or leaving mid-send never loses it.

#include <QHash>
#include <QString>

class ComposerDrafts final {
public:
    static ComposerDrafts &shared();

    [[nodiscard]] QString text(const QString &conversationKey) const;
    // An empty text forgets the conversation's draft.
    void setText(const QString &conversationKey, const QString &text);
    // Forgets the draft only while it still reads `sent` (trimmed), so that text typed after a
    // send started is kept.
    void clearIfSent(const QString &conversationKey, const QString &sent);
    // A reply that did not go out goes back in front of whatever was typed since.
    void restoreUnsent(const QString &conversationKey, const QString &unsent);
    // Forgets every draft (another account may log in next).
    void clear() { _texts.clear(); }

private:
    QHash<QString, QString> _texts;
};
