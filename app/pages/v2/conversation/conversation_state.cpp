#include "pages/v2/conversation/conversation_state.h"

#include "api/api_service.h"
#include "api/socket_service.h"
#include "pages/v2/inbox/inbox_state.h"
#include "platform/ui_host.h"
#include "provider/inbox_provider.h"
#include "utils/json_read.h"
#include "utils/text_direction.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QTimeZone>

namespace {

constexpr int kNoticeMs = 4000;
constexpr int kAttachmentInterval = 2;

// The failure values of the two direct sends: no answer came at all.
const QString kSendFailed = QStringLiteral("Error Sending");
const QString kAttachmentFailed = QStringLiteral("Error Sending Message");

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

// "error", else "message", else the fallback.
QString errorThenMessage(const ResultMap &r, const QString &fallback) {
    for (const auto &key : {QStringLiteral("error"), QStringLiteral("message")}) {
        const QString t = json::text(r.value(key));
        if (!t.isEmpty())
            return t;
    }
    return fallback;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Inputs and derived values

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
    const auto text = [&args](const char *key) -> std::optional<QString> {
        const QVariant v = args.value(QString::fromLatin1(key));
        if (!v.isValid() || v.isNull())
            return std::nullopt;
        return v.toString();
    };
    ConversationInputs in;
    in.customerPhone = text("customerPhone").value_or(QString());
    in.name = text("name");
    in.mode = text("mode").value_or(QString::fromLatin1(conversation::kModeSuggest));
    in.channel = text("channel").value_or(QString::fromLatin1(conversation::kChannelWhatsApp));
    in.conversationId = text("conversationId");
    in.participantId = text("participantId");
    in.participantHandle = text("participantHandle");
    in.avatarRef = text("avatarRef");
    in.embedded = args.value(QStringLiteral("embedded")).toBool();
    return in;
}

ConversationState::ConversationState(ConversationInputs inputs, InboxProvider *store,
                                     QObject *parent)
    : QObject(parent), _in(std::move(inputs)), _store(store ? store : &InboxProvider::shared()),
      _mode(_in.mode) {
    QPointer self(this);
    _attach = new MediaAttachmentController(
        [self](const QList<MediaAttachment> &) {
            if (!self)
                return;
            self->_recomputeCanSend();
            Q_EMIT self->changed();
        },
        this);
    connect(_store, &InboxProvider::changed, this, [this] {
        if (isOpen())
            Q_EMIT changed();
    });
}

ConversationState::~ConversationState() {
    _unhookLive();
}

void ConversationState::open() {
    if (_opened)
        return;
    _opened = true;
    _hookLive();
    (void)_load(false);
    if (isInstagram())
        (void)APIService::primeIgCredentials();
    else
        (void)_store->fetchAvatars(QStringList{_in.customerPhone});
}

void ConversationState::close() {
    if (_closed)
        return;
    _closed = true;
    _unhookLive();
}

QString ConversationState::_displayName() const {
    const QString name = _in.name.value_or(QString()).trimmed();
    if (!name.isEmpty())
        return name;
    if (!isInstagram())
        return _in.customerPhone;
    const QString handle = _in.participantHandle.value_or(QString()).trimmed();
    return handle.isEmpty() ? QString() : QStringLiteral("@") + handle;
}

QString ConversationState::_accentSeed() const {
    if (!isInstagram())
        return _in.customerPhone;
    if (_in.conversationId)
        return *_in.conversationId;
    return _in.participantHandle.value_or(QString());
}

QColor ConversationState::_accent() const {
    // The inbox rows' palette rule, over this screen's own seed.
    return InboxState::_avatarColor(_accentSeed());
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
    return InboxState::_modeBadge(_mode, _store->ai()).text;
}

QColor ConversationState::modeBadgeColor() const {
    return InboxState::_modeBadge(_mode, _store->ai()).color;
}

bool ConversationState::showAutoSentPill() const {
    return _lastAiAction == QLatin1String(conversation::kActionAutoSent);
}

QString ConversationState::_conversationIdOrEmpty() const {
    return _in.conversationId.value_or(QString());
}

// ---------------------------------------------------------------------------------------------
// Small state changes

void ConversationState::setComposerText(const QString &text) {
    if (text == _composerText)
        return;
    _composerText = text;
    const bool before = _canSend;
    _recomputeCanSend();
    if (before != _canSend)
        Q_EMIT changed();
}

void ConversationState::addDroppedFiles(const QStringList &paths) {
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
    _canSend = !_composerText.trimmed().isEmpty() || _attach->hasAttachments();
}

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
    const qsizetype i = _messages.lastIndexOf(m);
    if (i < 0)
        return;
    _messages.removeAt(i);
    Q_EMIT messageRemoved(int(i));
    Q_EMIT changed();
}

void ConversationState::_setSuggestion(std::optional<PendingSuggestion> s) {
    if (s == _suggestion)
        return;
    _suggestion = std::move(s);
    Q_EMIT suggestionChanged();
}

void ConversationState::_toast(const QString &text, bool error) {
    auto *host = ui::uiHost();
    if (!host || !isOpen())
        return;
    ui::Notice n;
    n.text = text;
    n.tone = error ? ui::Tone::Error : ui::Tone::Success;
    n.durationMs = kNoticeMs;
    (void)host->showNotice(n);
}

// ---------------------------------------------------------------------------------------------
// Loading

QCoro::Task<> ConversationState::_load(bool silent) {
    QPointer self(this);
    const quint64 seq = ++_loadSeq;
    if (!silent && !_loading) {
        _loading = true;
        Q_EMIT changed();
    }
    const auto applyThread = [this](const ConversationThread &thread) {
        _messages = thread.messages;
        if (thread.conversation) {
            _mode = thread.conversation->mode;
            _setSuggestion(thread.conversation->pendingSuggestion);
            _lastAiAction = thread.conversation->lastAiAction;
        }
        Q_EMIT messagesReset();
    };

    if (!isInstagram()) {
        const QString phone = _in.customerPhone;
        const ResultMap result = co_await APIService::getConversationThread(phone);
        if (!self || !isOpen())
            co_return;
        if (seq == _loadSeq) {
            if (result::ok(result)) {
                if (const auto thread = ConversationThread::fromJson(result)) {
                    applyThread(*thread);
                    if (thread->ai)
                        _store->setInstanceAiLocally(*thread->ai);
                }
            }
            _loading = false;
            Q_EMIT changed();
            Q_EMIT scrollToBottomRequested();
        }
        (void)co_await APIService::markConversationRead(phone);
        if (!self || !isOpen())
            co_return;
        _store->markReadLocally(phone);
        co_return;
    }

    const QString id = _conversationIdOrEmpty();
    if (id.isEmpty()) {
        if (seq == _loadSeq) {
            _loading = false;
            Q_EMIT changed();
        }
        co_return;
    }
    const ResultMap result = co_await APIService::igGetConversationThread(id);
    if (!self || !isOpen())
        co_return;
    if (seq == _loadSeq) {
        std::optional<ConversationThread> thread;
        if (result::ok(result))
            thread = ConversationThread::fromJson(result);
        if (thread)
            applyThread(*thread);
        else if (!silent)
            _toast(QStringLiteral("Couldn't load this conversation. Pull to refresh."));
        _loading = false;
        Q_EMIT changed();
        Q_EMIT scrollToBottomRequested();
    }
    (void)co_await APIService::igMarkConversationRead(id);
    if (!self || !isOpen())
        co_return;
    _store->markReadLocallyById(id);
}

// ---------------------------------------------------------------------------------------------
// Live events

void ConversationState::_hookLive() {
    if (_hooked)
        return;
    auto &socket = SocketService::instance();
    _savedMessage = socket.onMessage;
    _savedSuggestion = socket.onAiSuggestionReady;
    _savedAutoSent = socket.onAiAutoSent;
    _hooked = true;

    QPointer self(this);
    const auto chain = [self](SocketService::Handler previous,
                              void (ConversationState::*handle)(const QJsonValue &)) {
        return [self, previous = std::move(previous), handle](const QJsonValue &payload) {
            // The handler found on opening (the home shell's, which feeds the store) runs
            // first, whatever this screen then does.
            if (previous)
                previous(payload);
            if (self && self->isOpen())
                (self.data()->*handle)(payload);
        };
    };
    socket.onMessage = chain(_savedMessage, &ConversationState::_handleLive);
    socket.onAiSuggestionReady = chain(_savedSuggestion, &ConversationState::_handleSuggestionLive);
    socket.onAiAutoSent = chain(_savedAutoSent, &ConversationState::_handleAutoSentLive);
}

void ConversationState::_unhookLive() {
    if (!_hooked)
        return;
    _hooked = false;
    auto &socket = SocketService::instance();
    // Reverse order of hooking.
    socket.onAiAutoSent = std::move(_savedAutoSent);
    socket.onAiSuggestionReady = std::move(_savedSuggestion);
    socket.onMessage = std::move(_savedMessage);
    _savedAutoSent = nullptr;
    _savedSuggestion = nullptr;
    _savedMessage = nullptr;
}

bool ConversationState::_isThisParticipant(const QJsonObject &p) const {
    if (json::text(p.value(QStringLiteral("channel"))) !=
        QLatin1String(conversation::kChannelInstagram))
        return false;
    const QString participant = json::text(p.value(QStringLiteral("participantId")));
    return !participant.isEmpty() && participant == _in.participantId.value_or(QString());
}

bool ConversationState::_isThisPhone(const QJsonValue &phone) const {
    const QString digits = InboxProvider::_digitsOnly(json::text(phone));
    return !digits.isEmpty() && digits == InboxProvider::_digitsOnly(_in.customerPhone);
}

void ConversationState::_handleLive(const QJsonValue &payload) {
    if (!isOpen() || !payload.isObject())
        return;
    const QJsonObject p = payload.toObject();
    if (isInstagram()) {
        if (!_isThisParticipant(p))
            return;
        (void)_load(true);
        if (!_conversationIdOrEmpty().isEmpty())
            _store->markReadLocallyById(_conversationIdOrEmpty());
        return;
    }
    QString sender = InboxProvider::_digitsOnly(json::text(p.value(QStringLiteral("fromPhone"))));
    if (sender.isEmpty())
        sender = InboxProvider::_digitsOnly(json::text(p.value(QStringLiteral("from"))));
    if (sender.isEmpty() || sender != InboxProvider::_digitsOnly(_in.customerPhone))
        return;
    _appendMessage(localMessage(
        QStringLiteral("inbound"), json::text(p.value(QStringLiteral("body"))),
        QStringLiteral("conversation"), QStringLiteral("received"), conversation::nowIsoUtc()));
    Q_EMIT scrollToBottomRequested();
    (void)APIService::markConversationRead(_in.customerPhone);
    _store->markReadLocally(_in.customerPhone);
}

void ConversationState::_handleSuggestionLive(const QJsonValue &payload) {
    if (!isOpen() || !payload.isObject())
        return;
    const QJsonObject p = payload.toObject();
    const bool mine = isInstagram() ? _isThisParticipant(p)
                                    : _isThisPhone(p.value(QStringLiteral("customerPhone")));
    if (!mine)
        return;
    auto draft = PendingSuggestion::fromJson(p);
    if (!draft)
        return;
    _lastAiAction = QString::fromLatin1(conversation::kActionSuggested);
    const QJsonValue mode = p.value(QStringLiteral("mode"));
    if (mode.isString() && !mode.toString().isEmpty())
        _mode = mode.toString();
    _setSuggestion(std::move(draft));
    Q_EMIT changed();
}

void ConversationState::_handleAutoSentLive(const QJsonValue &payload) {
    if (!isOpen() || !payload.isObject())
        return;
    const QJsonObject p = payload.toObject();
    if (!_isThisPhone(p.value(QStringLiteral("customerPhone"))))
        return;
    _setSuggestion(std::nullopt);
    _lastAiAction = QString::fromLatin1(conversation::kActionAutoSent);
    ThreadMessage m =
        localMessage(QStringLiteral("outbound"), json::text(p.value(QStringLiteral("text"))),
                     QStringLiteral("TEXT"), QStringLiteral("SENT"), conversation::nowIsoUtc());
    m.autoSent = true;
    _appendMessage(std::move(m));
    Q_EMIT scrollToBottomRequested();
}

// ---------------------------------------------------------------------------------------------
// Composer

QCoro::Task<> ConversationState::_send() {
    if (_sending || !isOpen())
        co_return;
    const QString text = _composerText.trimmed();
    if (text.isEmpty() && !_attach->hasAttachments())
        co_return;
    if (isInstagram()) {
        co_await _sendIg(text);
        co_return;
    }

    QPointer self(this);
    _sending = true;
    Q_EMIT changed();
    const QString at = conversation::nowIsoUtc();
    const QString phone = _in.customerPhone;
    const QList<MediaAttachment> files = _attach->attachments();
    QPointer<MediaAttachmentController> attach = _attach;

    bool failed = false;
    int sent = 0;
    for (const MediaAttachment &file : files) {
        const QString answer = co_await APIService::sendMessageAttachment(
            phone, file.caption(), file.path(), kAttachmentInterval);
        if (!self || !isOpen())
            co_return;
        if (answer == kAttachmentFailed) {
            failed = true;
            _toast(answer);
            break;
        }
        ++sent;
        ThreadMessage m = localMessage(QStringLiteral("outbound"),
                                       file.caption().isEmpty()
                                           ? QStringLiteral("[") + file.kind() + QStringLiteral("]")
                                           : file.caption(),
                                       QStringLiteral("DOCUMENT"), QStringLiteral("SENT"), at);
        m.hasMedia = true;
        _appendMessage(std::move(m));
    }
    if (sent > 0 && sent == files.size() && attach->attachments() == files) {
        attach->clearAttachments();
    } else {
        // Only what went out leaves the strip, so a retry never sends a file twice.
        for (int i = 0; i < sent; ++i) {
            const qsizetype index = attach->attachments().indexOf(files.at(i));
            if (index >= 0)
                attach->removeAttachment(int(index));
        }
    }

    if (!failed && !text.isEmpty()) {
        const QString answer = co_await APIService::sendMessage(phone, text);
        if (!self || !isOpen())
            co_return;
        if (answer == kSendFailed) {
            _toast(answer);
        } else {
            _appendMessage(outbound(text, QStringLiteral("SENT"), at));
            _clearComposerIf(text);
        }
    }
    _sending = false;
    _recomputeCanSend();
    Q_EMIT changed();
    Q_EMIT scrollToBottomRequested();
}

QCoro::Task<> ConversationState::_sendIg(QString text) {
    if (text.isEmpty() || !isOpen())
        co_return;
    const QString id = _conversationIdOrEmpty();
    if (id.isEmpty()) {
        _toast(QStringLiteral("Can't reply — this conversation isn't addressable."));
        co_return;
    }
    QPointer self(this);
    _sending = true;
    const ThreadMessage local = outbound(text, QStringLiteral("queued"), conversation::nowIsoUtc());
    _appendMessage(local);
    _clearComposerIf(text);
    Q_EMIT scrollToBottomRequested();

    const ResultMap result = co_await APIService::igReply(id, text);
    if (!self || !isOpen())
        co_return;
    const QJsonValue success = result.value(QStringLiteral("success"));
    _sending = false;
    if (result::ok(result) && !(success.isBool() && !success.toBool())) {
        _recomputeCanSend();
        Q_EMIT changed();
        co_await _load(true);
        co_return;
    }
    _removeMessage(local);
    _recomputeCanSend();
    Q_EMIT changed();
    _toast(errorThenMessage(result, QStringLiteral("Couldn't send — try again.")));
}

// ---------------------------------------------------------------------------------------------
// Mode

QList<ConversationState::ModeChoice> ConversationState::modeChoices(const InstanceAiState &ai) {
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

QCoro::Task<> ConversationState::_showModeSheet() {
    auto *host = ui::uiHost();
    if (!host || !isOpen())
        co_return;
    QPointer self(this);
    ui::SheetSpec sheet;
    sheet.title = QStringLiteral("Conversation mode");
    sheet.selectedValue = _mode;
    for (const auto &c : modeChoices(_store->ai())) {
        ui::SheetOption option{c.value, c.label, c.description, c.enabled, {}};
        option.accent = InboxState::modeColor(c.value);
        sheet.options.append(option);
    }
    const std::optional<QString> choice = co_await host->showSheet(sheet);
    if (!self || !isOpen() || !choice)
        co_return;
    // A disabled row cannot be chosen, whatever the sheet reports.
    for (const auto &option : sheet.options) {
        if (option.value == *choice && !option.enabled)
            co_return;
    }
    co_await _chooseMode(*choice);
}

QCoro::Task<> ConversationState::_chooseMode(QString value) {
    if (!isOpen() || value == _mode)
        co_return;
    QPointer self(this);
    if (value == QLatin1String(conversation::kModeAuto)) {
        const bool confirmed = co_await _confirmAuto();
        if (!self || !confirmed)
            co_return;
    }
    const QString id = _conversationIdOrEmpty();
    const QString phone = _in.customerPhone;
    ResultMap result;
    if (isInstagram())
        result = co_await APIService::setIgConversationMode(id, value);
    else
        result = co_await APIService::setConversationMode(phone, value);
    if (!self || !isOpen())
        co_return;
    if (!result::ok(result)) {
        _toast(result::messageOr(result, QStringLiteral("Couldn't change the mode.")));
        co_return;
    }
    _mode = value;
    Q_EMIT changed();
    if (isInstagram())
        _store->setModeLocallyById(id, value);
    else
        _store->setModeLocally(phone, value);
}

QCoro::Task<bool> ConversationState::_confirmAuto() {
    auto *host = ui::uiHost();
    if (!host || !isOpen())
        co_return false;
    QPointer self(this);
    ui::DialogSpec ask;
    ask.title = QStringLiteral("Turn on Auto-reply?");
    ask.text = QStringLiteral(
        "AI automatically sends replies it's confident about. Everything else still waits for "
        "you, and your handoff rules switch the thread to a human.");
    ask.confirmLabel = QStringLiteral("Turn on");
    ask.cancelLabel = QStringLiteral("Cancel");
    const bool pressed = co_await host->showDialog(ask);
    const bool turnOn = pressed && self && isOpen();
    co_return turnOn;
}

// ---------------------------------------------------------------------------------------------
// Draft actions

void ConversationState::_adoptNewerFromResolve(const ResultMap &result) {
    if (!result::ok(result))
        return;
    const QJsonValue cleared = result.value(QStringLiteral("cleared"));
    if (!cleared.isBool() || cleared.toBool())
        return;
    const QJsonValue conv = result.value(QStringLiteral("conversation"));
    if (!conv.isObject())
        return;
    const QJsonValue pending = conv.toObject().value(QStringLiteral("pendingSuggestion"));
    if (!pending.isObject())
        return;
    if (auto draft = PendingSuggestion::fromJson(pending.toObject())) {
        _setSuggestion(std::move(draft));
        Q_EMIT changed();
    }
}

QCoro::Task<> ConversationState::_sendSuggestion(QString text, bool edited) {
    if (!_suggestion || text.trimmed().isEmpty() || !isOpen())
        co_return;
    QPointer self(this);
    const PendingSuggestion aside = *_suggestion;
    const QString action =
        QString::fromLatin1(edited ? conversation::kActionEdited : conversation::kActionSent);
    const std::optional<QString> finalText = edited ? std::optional<QString>(text) : std::nullopt;
    // A draft that arrived while this one was on its way is not overwritten by a restore.
    const auto restore = [this, &aside] {
        if (!_suggestion)
            _setSuggestion(aside);
    };

    if (!isInstagram()) {
        const QString phone = _in.customerPhone;
        _setSuggestion(std::nullopt);
        const ThreadMessage local =
            outbound(text, QStringLiteral("SENT"), conversation::nowIsoUtc());
        _appendMessage(local);
        Q_EMIT scrollToBottomRequested();

        const QString answer = co_await APIService::sendMessage(phone, text);
        const QString lower = answer.toLower();
        const bool success =
            lower.contains(QLatin1String("success")) || lower.contains(QLatin1String("background"));
        if (success) {
            const ResultMap resolved =
                co_await APIService::resolveSuggestion(phone, action, aside.aiRequestId, finalText);
            if (!self || !isOpen())
                co_return;
            _store->clearSuggestionLocally(phone, action);
            _adoptNewerFromResolve(resolved);
            co_return;
        }
        if (!self || !isOpen())
            co_return;
        restore();
        _removeMessage(local);
        Q_EMIT changed();
        _toast(answer);
        co_return;
    }

    const QString id = _conversationIdOrEmpty();
    if (id.isEmpty()) {
        _toast(QStringLiteral("Can't send — this conversation isn't addressable."));
        co_return;
    }
    _setSuggestion(std::nullopt);
    const ThreadMessage local = outbound(text, QStringLiteral("queued"), conversation::nowIsoUtc());
    _appendMessage(local);
    Q_EMIT scrollToBottomRequested();

    const ResultMap result = co_await APIService::igReply(id, text);
    if (!self || !isOpen())
        co_return;
    const QJsonValue success = result.value(QStringLiteral("success"));
    if (result::ok(result) && !(success.isBool() && !success.toBool())) {
        (void)co_await APIService::igResolveSuggestion(id, action, aside.aiRequestId, finalText);
        if (!self || !isOpen())
            co_return;
        _store->clearSuggestionLocallyById(id, action);
        co_await _load(true);
        co_return;
    }
    restore();
    _removeMessage(local);
    Q_EMIT changed();
    _toast(errorThenMessage(result, QStringLiteral("Couldn't send — try again.")));
}

QCoro::Task<> ConversationState::_regenerateSuggestion() {
    if (!isOpen())
        co_return;
    if (isInstagram()) {
        _toast(QStringLiteral("Redraft isn't available for Instagram yet — the AI will draft "
                              "again on the next message."));
        co_return;
    }
    QPointer self(this);
    const ResultMap result = co_await APIService::regenerateSuggestion(_in.customerPhone);
    if (!self || !isOpen())
        co_return;
    const QJsonValue draft = result.value(QStringLiteral("suggestion"));
    if (result::ok(result) && draft.isObject()) {
        if (auto parsed = PendingSuggestion::fromJson(draft.toObject())) {
            _setSuggestion(std::move(parsed));
            Q_EMIT changed();
            co_return;
        }
    }
    const QString skipped = json::text(result.value(QStringLiteral("skipped")));
    if (skipped == QLatin1String("no_knowledge"))
        _toast(QStringLiteral("Couldn't draft — nothing in your knowledge matched."));
    else if (skipped == QLatin1String("budget"))
        _toast(QStringLiteral("Daily AI limit reached. Try again tomorrow."));
    else if (skipped == QLatin1String("opted_out"))
        _toast(QStringLiteral("This customer has opted out of messages."));
    else
        _toast(json::text(result.value(QStringLiteral("message"))).isEmpty()
                   ? QStringLiteral("Couldn't regenerate — try again.")
                   : json::text(result.value(QStringLiteral("message"))));
}

QCoro::Task<> ConversationState::_dismissSuggestion() {
    if (!_suggestion || !isOpen())
        co_return;
    QPointer self(this);
    const PendingSuggestion aside = *_suggestion;
    _setSuggestion(std::nullopt);
    Q_EMIT changed();
    const QString dismissed = QString::fromLatin1(conversation::kActionDismissed);
    const QString id = _conversationIdOrEmpty();
    const QString phone = _in.customerPhone;
    ResultMap result;
    if (isInstagram())
        result = co_await APIService::igResolveSuggestion(id, dismissed, aside.aiRequestId);
    else
        result = co_await APIService::resolveSuggestion(phone, dismissed, aside.aiRequestId);
    if (!self || !isOpen())
        co_return;
    if (isInstagram())
        _store->clearSuggestionLocallyById(id, dismissed);
    else
        _store->clearSuggestionLocally(phone, dismissed);
    _adoptNewerFromResolve(result);
}

QCoro::Task<> ConversationState::_handoffSuggestion() {
    auto *host = ui::uiHost();
    if (!_suggestion || !host || !isOpen())
        co_return;
    QPointer self(this);
    const PendingSuggestion asked = *_suggestion;
    ui::DialogSpec ask;
    ask.title = QStringLiteral("Hand off to a human?");
    ask.text = QStringLiteral(
        "AI suggestions pause for this conversation until you switch the mode back.");
    ask.confirmLabel = QStringLiteral("Hand off");
    ask.cancelLabel = QStringLiteral("Cancel");
    const bool confirmed = co_await host->showDialog(ask);
    if (!confirmed || !self || !isOpen())
        co_return;

    const QString handoff = QStringLiteral("handoff");
    const QString id = _conversationIdOrEmpty();
    const QString phone = _in.customerPhone;
    ResultMap result;
    if (isInstagram())
        result = co_await APIService::igResolveSuggestion(id, handoff, asked.aiRequestId);
    else
        result = co_await APIService::resolveSuggestion(phone, handoff, asked.aiRequestId);
    if (!self || !isOpen())
        co_return;
    if (!result::ok(result)) {
        _toast(result::messageOr(result, QStringLiteral("Couldn't hand off — try again.")));
        co_return;
    }
    const QString human = QString::fromLatin1(conversation::kModeHuman);
    const QString escalated = QString::fromLatin1(conversation::kActionEscalated);
    _mode = human;
    _setSuggestion(std::nullopt);
    Q_EMIT changed();
    if (isInstagram()) {
        _store->clearSuggestionLocallyById(id, escalated);
        _store->setModeLocallyById(id, human);
    } else {
        _store->clearSuggestionLocally(phone, escalated);
        _store->setModeLocally(phone, human);
    }
}

// ---------------------------------------------------------------------------------------------
// Formatting

QString ConversationState::_bubbleTime(const std::optional<QString> &at) {
    if (!at || at->isEmpty())
        return {};
    const auto when = json::dateTime(QJsonValue(*at));
    if (!when || !when->isValid())
        return {};
    static const QLocale us(QLocale::English, QLocale::UnitedStates);
    return us.toString(when->toLocalTime(), QStringLiteral("h:mm AP"));
}

IgDelivery ConversationState::_igStatusIndicator(const QString &status) {
    const QString s = status.toLower();
    if (s == QLatin1String("sent"))
        return IgDelivery::Sent;
    if (s == QLatin1String("failed") || s == QLatin1String("parked"))
        return IgDelivery::Failed;
    if (s == QLatin1String("queued") || s == QLatin1String("sending"))
        return IgDelivery::Sending;
    return IgDelivery::None;
}
