/*
 * Implements ConversationState, the model behind one conversation screen: it holds the thread, the
 * AI mode, the pending draft and the composer text, and reports every change through signals the
 * view renders from. Opening chains the socket's live handlers and starts a load through the
 * shared ConversationChannel; closing puts the handlers back. Each load takes a ticket, so only
 * the newest one applies its result. WhatsApp sends go through sendComposed (files first, then
 * text), which keeps running after the screen closes; Instagram sends show a queued bubble at once
 * and take it back on failure. Draft-card actions are handed to DraftActions.
 */
#include "pages/v2/conversation/conversation_state.h"

#include "api/api_service.h"
#include "model/conversation_display.h"
#include "pages/v2/conversation/draft_actions.h"
#include "platform/ui_host.h"
#include "provider/composer_drafts.h"
#include "provider/inbox_provider.h"
#include "utils/json_read.h"
#include "utils/task_start.h"
#include "utils/text_direction.h"

#include <QFileInfo>
#include <QLocale>

namespace {

// Passed unchanged as the last argument of every attachment upload in sendComposed.
constexpr int kAttachmentInterval = 2;

// Builds a bubble on the client, without waiting for the server's copy; ThreadMessage fields not
// set here keep their defaults.
ThreadMessage localMessage(const QString &direction, const QString &text, const QString &type,
                           const QString &status, const QString &at) {
    ThreadMessage m;
    m.direction = direction;
    m.text = text;
    m.messageType = type;
    m.status = status;
    m.at = at;
    return m;
}

ThreadMessage outbound(const QString &text, const QString &status, const QString &at) {
    return localMessage(QStringLiteral("outbound"), text, QStringLiteral("TEXT"), status, at);
}

// A file bubble is only built after its upload succeeded, hence SENT. With no caption the text is
// the kind in brackets, so kind "image" gives "[image]".
ThreadMessage fileMessage(const MediaAttachment &file, const QString &at) {
    ThreadMessage m = localMessage(QStringLiteral("outbound"),
                                   file.caption().isEmpty()
                                       ? QStringLiteral("[") + file.kind() + QStringLiteral("]")
                                       : file.caption(),
                                   QStringLiteral("DOCUMENT"), QStringLiteral("SENT"), at);
    m.hasMedia = true;
    return m;
}

// What a reply sent from the composer did. A failed step ends the sequence.
struct ComposedSend {
    // Counts files uploaded so far; the index passed to onFileSent is the value before the
    // increment, so the first file is 0.
    int filesSent = 0;
    bool textSent = false;
    // Set by the first step that fails; when it is set, textSent stays false.
    std::optional<QString> failure;
};

// The files in order, then the text. The sequence runs to its end even when the user leaves the
// conversation meanwhile: what they asked to send goes out, and the typed text is forgotten only
// once it has. `onFileSent` hears of each file while someone still listens.
QCoro::Task<ComposedSend> sendComposed(QString phone, QList<MediaAttachment> files, QString text,
                                       std::shared_ptr<const ConversationChannel> channel,
                                       QString draftKey, std::function<void(int)> onFileSent) {
    ComposedSend done;
    // Files go one after another. If file 2 of 3 fails, file 3 and the text are never sent.
    for (const MediaAttachment &file : files) {
        const SendResult answer = co_await APIService::sendMessageAttachment(
            phone, file.caption(), file.path(), kAttachmentInterval);
        if (!answer.ok()) {
            done.failure = answer.text;
            co_return done;
        }
        // Called for every success; the callback itself decides whether anyone still listens.
        onFileSent(done.filesSent++);
    }
    // An attachments-only send ends here with textSent false.
    if (text.isEmpty())
        co_return done;
    // The channel is held by shared_ptr, so this call works even if the ConversationState is
    // destroyed meanwhile.
    const ReplyOutcome outcome = co_await channel->reply(text, false);
    if (!outcome.accepted) {
        done.failure = outcome.error;
        co_return done;
    }
    done.textSent = true;
    // The stored draft is cleared here rather than in the state, so it also happens when the
    // screen has already closed.
    ComposerDrafts::shared().clearIfSent(draftKey, text);
    co_return done;
}

// A reply that failed after its screen had closed is still told about.
void noticeUnsent(const QString &name, const QString &error) {
    // Without a UI host the failure goes unreported. The notice stays up twice the normal notice
    // time.
    if (auto *host = ui::uiHost()) {
        ui::Notice n;
        n.text = QStringLiteral("Your reply to %1 wasn't sent: %2").arg(name, error);
        n.tone = ui::Tone::Error;
        n.durationMs = ScreenState::kNoticeMs * 2;
        tasks::start(host->showNotice(std::move(n)));
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Inputs and derived values

ConversationState::ConversationState(ConversationInputs inputs, InboxProvider *store,
                                     QObject *parent)
    : ScreenState(parent), _in(std::move(inputs)), _store(store ? store : &InboxProvider::shared()),
      _channel(ConversationChannel::make(_in, *_store)),
      _drafts(std::make_unique<DraftActions>(*this)), _mode(_in.mode),
      _composerText(ComposerDrafts::shared().text(_in.key())) {
    // The attachment callback recomputes canSend and emits changed on every attachment change; the
    // QPointer turns it into a no-op once the state is gone.
    QPointer self(this);
    _attach = new MediaAttachmentController(
        [self](const QList<MediaAttachment> &) {
            if (!self)
                return;
            self->_recomputeCanSend();
            Q_EMIT self->changed();
        },
        this);
    // Needs _attach to exist, since _recomputeCanSend reads it. A restored draft such as "hi"
    // makes Send enabled from the start.
    _recomputeCanSend();
    // Store changes (AI switches, avatars) re-render only while the screen is open.
    connect(_store, &InboxProvider::changed, this, [this] {
        if (isOpen())
            Q_EMIT changed();
    });
}

ConversationState::~ConversationState() {
    // Closing here restores the live handlers even when the owner never closed the state.
    close();
}

// Each handler is wrapped with whileOpen, so events arriving after close are dropped until
// restore() runs.
void ConversationState::onOpen() {
    // The handlers found here (the home shell's, which feed the store) keep running first.
    _live.chain(&SocketService::onMessage, whileOpen(&ConversationState::_handleLive));
    _live.chain(&SocketService::onAiSuggestionReady,
                whileOpen(&ConversationState::_handleSuggestionLive));
    _live.chain(&SocketService::onAiAutoSent, whileOpen(&ConversationState::_handleAutoSentLive));
    connect(&SocketService::instance(), &SocketService::liveChanged, this,
            whileOpen(&ConversationState::_onLiveChanged));

    // A visible load: the spinner shows. Instagram primes its credentials instead of fetching a
    // WhatsApp avatar.
    start(_load(false));
    if (isInstagram())
        tasks::start(APIService::primeIgCredentials());
    else
        tasks::start(_store->fetchAvatars(QStringList{_in.customerPhone}));
}

void ConversationState::onClose() {
    _live.restore();
}

// Trimmed name first; otherwise the phone for WhatsApp, "@handle" for Instagram, or empty. A name
// of "  " with handle "jo" gives "@jo".
QString ConversationState::_displayName() const {
    const QString name = _in.name.value_or(QString()).trimmed();
    if (!name.isEmpty())
        return name;
    if (!isInstagram())
        return _in.customerPhone;
    const QString handle = _in.participantHandle.value_or(QString()).trimmed();
    return handle.isEmpty() ? QString() : QStringLiteral("@") + handle;
}

// Uses the most stable identifier rather than the name, so the avatar colour does not change when
// a contact is renamed.
QString ConversationState::_accentSeed() const {
    if (!isInstagram())
        return _in.customerPhone;
    if (_in.conversationId)
        return *_in.conversationId;
    return _in.participantHandle.value_or(QString());
}

QColor ConversationState::_accent() const {
    return conversation::avatarColor(_accentSeed());
}

QString ConversationState::_igHeaderAvatar() const {
    if (!isInstagram() || _in.avatarRef.value_or(QString()).isEmpty())
        return {};
    return APIService::igAvatarUrl(*_in.avatarRef);
}

QString ConversationState::headerAvatarUrl() const {
    if (isInstagram())
        return _igHeaderAvatar();
    return _store->avatarFor(_in.customerPhone).value_or(QString());
}

// Majority vote over messages with text; a tie goes right-to-left, so 2 RTL and 2 LTR give
// RightToLeft. A thread with no text follows the display name's direction.
Qt::LayoutDirection ConversationState::_threadDir() const {
    int rtl = 0;
    int ltr = 0;
    for (const auto &m : _messages) {
        if (m.text.isEmpty())
            continue;
        if (ccIsRtl(m.text))
            ++rtl;
        else
            ++ltr;
    }
    if (rtl == 0 && ltr == 0)
        return ccDirOf(_displayName());
    return rtl >= ltr ? Qt::RightToLeft : Qt::LeftToRight;
}

QString ConversationState::subtitle() const {
    return (isInstagram() ? QStringLiteral("Instagram · ") : QStringLiteral("1:1 · ")) + _mode;
}

QString ConversationState::modeBadgeText() const {
    return conversation::modeBadge(_mode, _store->ai()).text;
}

QColor ConversationState::modeBadgeColor() const {
    return conversation::modeBadge(_mode, _store->ai()).color;
}

bool ConversationState::showAutoSentPill() const {
    return _lastAiAction == QLatin1String(conversation::kActionAutoSent);
}

// ---------------------------------------------------------------------------------------------
// Small state changes

void ConversationState::setComposerText(const QString &text) {
    // Identical text is ignored, so the draft store is not rewritten.
    if (text == _composerText)
        return;
    _composerText = text;
    ComposerDrafts::shared().setText(_in.key(), text);
    // changed fires only when canSend flips, e.g. from "" to "a", not on every keystroke.
    const bool before = _canSend;
    _recomputeCanSend();
    if (before != _canSend)
        Q_EMIT changed();
}

void ConversationState::addDroppedFiles(const QStringList &paths) {
    // Drops on Instagram or on a closed screen are ignored.
    if (isInstagram() || !isOpen())
        return;
    QList<MediaAttachment> dropped;
    for (const QString &p : paths) {
        // Folders and vanished files could never be uploaded.
        if (QFileInfo(MediaAttachment::localPath(p)).isFile())
            dropped.append(MediaAttachment::fromDocument(p));
    }
    if (!dropped.isEmpty())
        _attach->addAttachments(dropped);
}

void ConversationState::_recomputeCanSend() {
    // Whitespace-only text with no attachments cannot be sent.
    _canSend = !_composerText.trimmed().isEmpty() || _attach->hasAttachments();
}

// Compared trimmed: after sending "hi", a field now reading "hi there" is kept. The draft store is
// not touched here.
void ConversationState::_clearComposerIf(const QString &sentTrimmed) {
    // Whatever was typed while the send was on its way is kept.
    if (_composerText.trimmed() != sentTrimmed)
        return;
    _composerText.clear();
    _recomputeCanSend();
    Q_EMIT composerCleared();
}

void ConversationState::_appendMessage(ThreadMessage m) {
    _messages.append(std::move(m));
    Q_EMIT messagesAppended(int(_messages.size()) - 1);
    Q_EMIT changed();
}

void ConversationState::_removeMessage(const ThreadMessage &m) {
    // With duplicates, the last equal message is the one removed, which is the newest local
    // bubble.
    const qsizetype i = _messages.lastIndexOf(m);
    if (i < 0)
        return;
    _messages.removeAt(i);
    Q_EMIT messageRemoved(int(i));
    Q_EMIT changed();
}

// Equal drafts emit nothing, so the card is not rebuilt needlessly.
void ConversationState::_setSuggestion(std::optional<PendingSuggestion> s) {
    if (s == _suggestion)
        return;
    _suggestion = std::move(s);
    Q_EMIT suggestionChanged();
}

void ConversationState::_setMode(const QString &mode) {
    _mode = mode;
    Q_EMIT changed();
}

// ---------------------------------------------------------------------------------------------
// Loading

void ConversationState::_applyThread(const ConversationThread &thread) {
    // Replaces the whole list. Mode, draft and last action change only when the reply carries
    // conversation data; changed is left to the caller (_load emits it).
    _messages = thread.messages;
    if (thread.conversation) {
        _mode = thread.conversation->mode;
        _setSuggestion(thread.conversation->pendingSuggestion);
        _lastAiAction = thread.conversation->lastAiAction;
    }
    Q_EMIT messagesReset();
}

QCoro::Task<> ConversationState::_load(bool silent) {
    // Every load takes a new ticket. If load A is overtaken by load B, A's thread is discarded but
    // A still marks the conversation read.
    const quint64 ticket = _loadTicket.take();
    // Silent loads (live events, after a send) never turn the spinner on.
    if (!silent && !_loading) {
        _loading = true;
        Q_EMIT changed();
    }
    if (!_channel->isAddressable()) {
        // An Instagram conversation without an id shows its empty thread and asks for nothing.
        if (_loadTicket.isLatest(ticket)) {
            _loading = false;
            Q_EMIT changed();
        }
        co_return;
    }
    const auto reply = co_await guarded([this] { return _channel->loadThread(); });
    // An empty result from guarded ends the load without touching any state.
    if (!reply)
        co_return;
    // Only the newest load clears loading and asks for a scroll.
    if (_loadTicket.isLatest(ticket)) {
        std::optional<ConversationThread> thread;
        if (result::ok(*reply))
            thread = ConversationThread::fromJson(*reply);
        if (thread) {
            _applyThread(*thread);
            // Instagram threads carry no AI switches of their own.
            if (thread->ai && !isInstagram())
                _store->setInstanceAiLocally(*thread->ai);
        } else if (isInstagram() && !silent) {
            // A WhatsApp thread that fails to load keeps what it showed, without a word.
            toast(QStringLiteral("Couldn't load this conversation. Pull to refresh."));
        }
        _loading = false;
        Q_EMIT changed();
        Q_EMIT scrollToBottomRequested();
    }
    // The server is marked read before the local unread count is cleared, and only if the screen
    // can still take the result.
    if (!co_await guarded([this] { return _channel->markRead(); }))
        co_return;
    _channel->markReadLocally();
}

QCoro::Task<> ConversationState::refresh() {
    // A closed screen does not reload.
    if (isOpen())
        co_await _load(false);
}

// ---------------------------------------------------------------------------------------------
// Live events

void ConversationState::_handleLive(const QJsonValue &payload) {
    // Events for other conversations are dropped via the channel's owns() check.
    const auto event = live::MessageEvent::fromJson(payload);
    if (!event || !_channel->owns(*event))
        return;
    // Instagram reloads the thread silently instead of building a bubble from the payload.
    if (isInstagram()) {
        start(_load(true));
        if (_channel->isAddressable())
            _channel->markReadLocally();
        return;
    }
    // The bubble is stamped with the current time, not with a time from the event.
    _appendMessage(localMessage(QStringLiteral("inbound"), event->body,
                                QStringLiteral("conversation"), QStringLiteral("received"),
                                conversation::nowIsoUtc()));
    Q_EMIT scrollToBottomRequested();
    tasks::start(APIService::markConversationRead(_in.customerPhone));
    _channel->markReadLocally();
}

void ConversationState::_onLiveChanged(bool live) {
    // Whatever the service sent while live events were off never reached this thread.
    if (live)
        start(_load(true));
}

void ConversationState::_handleSuggestionLive(const QJsonValue &payload) {
    auto event = live::SuggestionEvent::fromJson(payload);
    // Suggestion events without a draft change nothing.
    if (!event || !_channel->owns(*event) || !event->draft)
        return;
    // Switching the last action to suggested also hides the auto-sent pill.
    _lastAiAction = QString::fromLatin1(conversation::kActionSuggested);
    if (event->mode)
        _mode = *event->mode;
    _setSuggestion(std::move(event->draft));
    Q_EMIT changed();
}

// Clears the card, shows the auto-sent pill and appends the sent text, marked autoSent, as an
// outbound bubble.
void ConversationState::_handleAutoSentLive(const QJsonValue &payload) {
    const auto event = live::AutoSentEvent::fromJson(payload);
    if (!event || !_channel->owns(*event))
        return;
    _setSuggestion(std::nullopt);
    _lastAiAction = QString::fromLatin1(conversation::kActionAutoSent);
    ThreadMessage m = outbound(event->text, QStringLiteral("SENT"), conversation::nowIsoUtc());
    m.autoSent = true;
    _appendMessage(std::move(m));
    Q_EMIT scrollToBottomRequested();
}

// ---------------------------------------------------------------------------------------------
// Composer

QCoro::Task<> ConversationState::_send() {
    // _sending blocks a second send while one is in flight.
    if (_sending || !isOpen())
        co_return;
    const QString text = _composerText.trimmed();
    if (text.isEmpty() && !_attach->hasAttachments())
        co_return;
    // The Instagram path gets only the text; attachments are not passed to it.
    if (isInstagram()) {
        co_await _sendIg(text);
        co_return;
    }

    _sending = true;
    Q_EMIT changed();
    const QString at = conversation::nowIsoUtc();
    // A snapshot: onFileSent indexes into it, and finds each sent file in the live strip by
    // equality, so strip edits during the send do not shift the indexes.
    const QList<MediaAttachment> files = _attach->attachments();
    QPointer self(this);
    // Each file that went out shows at once and leaves the strip, so a retry never sends it
    // twice.
    const auto onFileSent = [self, files, at](int index) {
        if (!self || !self->isOpen())
            return;
        const MediaAttachment &file = files.at(index);
        self->_appendMessage(fileMessage(file, at));
        const qsizetype shown = self->_attach->attachments().indexOf(file);
        if (shown >= 0)
            self->_attach->removeAttachment(int(shown));
    };
    const QString name = _displayName();
    // Per noticeUnsent, a failure reported after the screen has closed still reaches the user
    // through this handler.
    const std::function<void(const ComposedSend &)> whenGone = [name](const ComposedSend &sent) {
        if (sent.failure)
            noticeUnsent(name, *sent.failure);
    };
    // Built outside the co_await: non-trivial temporaries inside one are not safe with every
    // compiler.
    auto sending = sendComposed(_in.customerPhone, files, text, _channel, _in.key(), onFileSent);
    const auto done = co_await guarded(std::move(sending), whenGone);
    if (!done)
        co_return;
    // Partial success: if file 2 of 3 fails, file 1 is already shown, the toast explains, files 2
    // and 3 stay in the strip and the text stays in the field.
    if (done->failure)
        toast(*done->failure);
    // Unlike Instagram, the text bubble appears only after the server accepted it.
    if (done->textSent) {
        _appendMessage(outbound(text, QStringLiteral("SENT"), at));
        _clearComposerIf(text);
    }
    // Reached only when guarded delivered a result, so a closed screen is left as it was.
    _sending = false;
    _recomputeCanSend();
    Q_EMIT changed();
    Q_EMIT scrollToBottomRequested();
}

QCoro::Task<> ConversationState::_sendIg(QString text) {
    // A text-only reply; an empty one is ignored.
    if (text.isEmpty() || !isOpen())
        co_return;
    if (!_channel->isAddressable()) {
        toast(QStringLiteral("Can't reply — this conversation isn't addressable."));
        co_return;
    }
    _sending = true;
    // Shown at once as queued; the field and the stored draft are emptied before the reply is even
    // sent.
    const ThreadMessage local = outbound(text, QStringLiteral("queued"), conversation::nowIsoUtc());
    _appendMessage(local);
    _clearComposerIf(text);
    ComposerDrafts::shared().clearIfSent(_in.key(), text);
    Q_EMIT scrollToBottomRequested();

    // A reply that does not go out goes back to the field, in front of anything typed since.
    const QString key = _in.key();
    const QString name = _displayName();
    // If the screen is gone when the reply fails, the text goes back into the stored draft, so
    // reopening the conversation shows it.
    const std::function<void(const ReplyOutcome &)> whenGone = [key, text,
                                                                name](const ReplyOutcome &sent) {
        if (sent.accepted)
            return;
        ComposerDrafts::shared().restoreUnsent(key, text);
        noticeUnsent(name, sent.error);
    };
    auto replying = _channel->reply(text, false);
    const auto outcome = co_await guarded(std::move(replying), whenGone);
    if (!outcome)
        co_return;
    _sending = false;
    // On success a silent reload replaces the queued bubble with the server's thread.
    if (outcome->accepted) {
        _recomputeCanSend();
        Q_EMIT changed();
        co_await _load(true);
        co_return;
    }
    // On failure the queued bubble is taken out, the text is put back in front of anything typed
    // since, and the view is told the field's new content.
    _removeMessage(local);
    ComposerDrafts::shared().restoreUnsent(key, text);
    _composerText = ComposerDrafts::shared().text(key);
    Q_EMIT composerReplaced(_composerText);
    _recomputeCanSend();
    Q_EMIT changed();
    toast(outcome->error);
}

// ---------------------------------------------------------------------------------------------
// Mode

QList<ConversationState::ModeChoice> ConversationState::modeChoices(const InstanceAiState &ai) {
    // The Auto row explains why it is off; it is enabled only when autoEffective() says so.
    QString autoDescription;
    if (!ai.autoReplyAvailable)
        autoDescription = QStringLiteral("Auto-reply isn't available yet.");
    else if (ai.enabled && ai.autoReplyEnabled)
        autoDescription = QStringLiteral("AI automatically sends replies it's confident about.");
    else
        autoDescription = QStringLiteral("Turn on Auto-reply in Settings first.");
    return {
        {QStringLiteral("off"), QStringLiteral("Off"), QStringLiteral("No AI involvement."), true},
        {QStringLiteral("suggest"), QStringLiteral("Suggest"),
         QStringLiteral("AI drafts a reply for you to approve."), true},
        {QStringLiteral("auto"), QStringLiteral("Auto"), autoDescription, ai.autoEffective()},
        {QStringLiteral("human"), QStringLiteral("Human"),
         QStringLiteral("Handled by a person — AI pauses."), true},
    };
}

// The sheet opens on the current mode, with each row tinted in its mode's colour.
QCoro::Task<> ConversationState::_showModeSheet() {
    if (!isOpen())
        co_return;
    ui::SheetSpec sheet;
    sheet.title = QStringLiteral("Conversation mode");
    sheet.selectedValue = _mode;
    for (const auto &c : modeChoices(_store->ai())) {
        ui::SheetOption option{c.value, c.label, c.description, c.enabled, {}};
        option.accent = conversation::modeColor(c.value);
        sheet.options.append(option);
    }
    const std::optional<QString> choice = co_await choose(sheet);
    if (!choice)
        co_return;
    // A disabled row cannot be chosen, whatever the sheet reports.
    for (const auto &option : sheet.options) {
        if (option.value == *choice && !option.enabled)
            co_return;
    }
    co_await _chooseMode(*choice);
}

QCoro::Task<> ConversationState::_chooseMode(QString value) {
    // Choosing the current mode does nothing; Auto needs the user's confirmation first.
    if (!isOpen() || value == _mode)
        co_return;
    if (value == QLatin1String(conversation::kModeAuto) && !co_await _confirmAuto())
        co_return;
    const auto result = co_await guarded([this, &value] { return _channel->setMode(value); });
    if (!result)
        co_return;
    // A server refusal shows its message, or a fallback; the mode changes locally only after the
    // server accepted it.
    if (!result::ok(*result)) {
        toast(result::messageOr(*result, QStringLiteral("Couldn't change the mode.")));
        co_return;
    }
    _setMode(value);
    // Also passes the new mode to the channel's local copy.
    _channel->setModeLocally(value);
}

QCoro::Task<bool> ConversationState::_confirmAuto() {
    co_return co_await ask(
        QStringLiteral("Turn on Auto-reply?"),
        QStringLiteral("AI automatically sends replies it's confident about. Everything else still "
                       "waits for you, and your handoff rules switch the thread to a human."),
        QStringLiteral("Turn on"));
}

// ---------------------------------------------------------------------------------------------
// Draft actions

QCoro::Task<> ConversationState::_sendSuggestion(QString text, bool edited,
                                                 std::optional<PendingSuggestion> draft) {
    // The task comes straight from DraftActions, so no separate coroutine frame is made here.
    return _drafts->send(std::move(text), edited, std::move(draft));
}

QCoro::Task<> ConversationState::_regenerateSuggestion() {
    return _drafts->regenerate();
}

QCoro::Task<> ConversationState::_dismissSuggestion() {
    return _drafts->dismiss();
}

QCoro::Task<> ConversationState::_handoffSuggestion() {
    return _drafts->handoff();
}

void ConversationState::_adoptNewerFromResolve(const ResultMap &result) {
    _drafts->adoptNewerFromResolve(result);
}

// ---------------------------------------------------------------------------------------------
// Formatting

QString ConversationState::_bubbleTime(const std::optional<QString> &at) {
    // Missing, empty or unparsable times give an empty label.
    if (!at || at->isEmpty())
        return {};
    const auto when = json::dateTime(QJsonValue(*at));
    if (!when || !when->isValid())
        return {};
    // Built once; the US English locale fixes the AM/PM wording whatever the system locale is, so
    // 14:05 local shows as "2:05 PM".
    static const QLocale us(QLocale::English, QLocale::UnitedStates);
    return us.toString(when->toLocalTime(), QStringLiteral("h:mm AP"));
}

IgDelivery ConversationState::_igStatusIndicator(const QString &status) {
    // Case-insensitive: "SENT" gives Sent, "parked" counts as Failed, and any other value gives
    // None.
    const QString s = status.toLower();
    if (s == QLatin1String("sent"))
        return IgDelivery::Sent;
    if (s == QLatin1String("failed") || s == QLatin1String("parked"))
        return IgDelivery::Failed;
    if (s == QLatin1String("queued") || s == QLatin1String("sending"))
        return IgDelivery::Sending;
    return IgDelivery::None;
}
