/*
 * Keeps one unsent-text string per conversation key in a single shared instance, which is emptied
 * when the session notifier reports a log-out. Callers store typed text, drop it once a send
 * matches it, and put a failed send back ahead of newer typing.
 */
#include "provider/composer_drafts.h"

#include "api/shared_service.h"

ComposerDrafts &ComposerDrafts::shared() {
    static ComposerDrafts drafts;
    // Unsent replies name the account's customers: a log-out forgets them.
    static const auto forgetOnLogout =
        QObject::connect(SessionStoreNotifier::instance(), &SessionStoreNotifier::loggingOut,
                         [] { drafts.clear(); });
    Q_UNUSED(forgetOnLogout);
    return drafts;
}

QString ComposerDrafts::text(const QString &conversationKey) const {
    return _texts.value(conversationKey);
}

void ComposerDrafts::setText(const QString &conversationKey, const QString &text) {
    if (text.isEmpty())
        _texts.remove(conversationKey);
    else
        _texts.insert(conversationKey, text);
}

void ComposerDrafts::clearIfSent(const QString &conversationKey, const QString &sent) {
    const auto it = _texts.constFind(conversationKey);
    if (it != _texts.constEnd() && it->trimmed() == sent)
        _texts.remove(conversationKey);
}

void ComposerDrafts::restoreUnsent(const QString &conversationKey, const QString &unsent) {
    const QString typed = _texts.value(conversationKey);
    // When the held text already equals the unsent one, nothing is doubled.
    if (typed.trimmed() == unsent.trimmed())
        return;
    // Example: unsent "hi" with "more" typed since gives "hi\nmore"; with nothing typed, just
    // "hi".
    setText(conversationKey, typed.isEmpty() ? unsent : unsent + QLatin1Char('\n') + typed);
}
