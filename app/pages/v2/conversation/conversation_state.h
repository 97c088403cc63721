#pragma once
// One conversation of the shared inbox, WhatsApp or Instagram: its thread, its AI mode, the
// draft waiting for approval with the actions on it, the composer, and the live events while it
// is open. The view (ConversationPage) renders from this and forwards input to it.

#include "api/result_map.h"
#include "api/socket_service.h"
#include "model/conversation_model.h"
#include "model/live_events.h"
#include "model/media_attachment.h"
#include "pages/screen_state.h"
#include "pages/v2/conversation/conversation_channel.h"
#include "routes/conversation_route.h"

#include <QColor>
#include <QCoroTask>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

class InboxProvider;
class DraftActions;

// The delivery mark of an outbound Instagram message.
enum class IgDelivery { None, Sent, Failed, Sending };

class ConversationState final : public ScreenState {
    Q_OBJECT
public:
    // `store` defaults to the application's shared inbox store.
    explicit ConversationState(ConversationInputs inputs, InboxProvider *store = nullptr,
                               QObject *parent = nullptr);
    // Puts the live-event handlers back if close() was not called.
    ~ConversationState() override;

    // ---- inputs and derived values ----
    [[nodiscard]] const ConversationInputs &inputs() const { return _in; }
    [[nodiscard]] bool isInstagram() const { return _channel->isInstagram(); }
    [[nodiscard]] QString _displayName() const;
    [[nodiscard]] QString _accentSeed() const;
    [[nodiscard]] QColor _accent() const;
    // Instagram picture address; empty for WhatsApp or when there is none.
    [[nodiscard]] QString _igHeaderAvatar() const;
    // The header picture: Instagram's, or the store's cached WhatsApp picture.
    [[nodiscard]] QString headerAvatarUrl() const;
    [[nodiscard]] Qt::LayoutDirection _threadDir() const;
    // "Instagram · suggest" / "1:1 · suggest".
    [[nodiscard]] QString subtitle() const;
    // The mode badge, following the store's AI switches.
    [[nodiscard]] QString modeBadgeText() const;
    [[nodiscard]] QColor modeBadgeColor() const;
    [[nodiscard]] bool showAutoSentPill() const;
    [[nodiscard]] InboxProvider &store() const { return *_store; }
    [[nodiscard]] const ConversationChannel &channel() const { return *_channel; }

    // ---- screen state ----
    [[nodiscard]] const QList<ThreadMessage> &messages() const { return _messages; }
    [[nodiscard]] bool loading() const { return _loading; }
    [[nodiscard]] bool sending() const { return _sending; }
    [[nodiscard]] const QString &mode() const { return _mode; }
    [[nodiscard]] const std::optional<PendingSuggestion> &suggestion() const { return _suggestion; }
    [[nodiscard]] const QString &lastAiAction() const { return _lastAiAction; }
    [[nodiscard]] bool canSend() const { return _canSend; }
    [[nodiscard]] MediaAttachmentController *attachments() const { return _attach; }
    [[nodiscard]] const QString &composerText() const { return _composerText; }

    // The composer's text as typed; kept for the conversation until it is sent, also when the
    // screen closes.
    void setComposerText(const QString &text);
    // An edit of the AI draft whose send failed: the card shows it again, still being edited.
    [[nodiscard]] std::optional<QString> takeEditToRestore() {
        return std::exchange(_editToRestore, std::nullopt);
    }
    // Files dragged onto the screen join the attachments (WhatsApp only).
    void addDroppedFiles(const QStringList &paths);

    // ---- algorithms ----
    QCoro::Task<> _load(bool silent = false);
    // The user asks for the thread again (pull, Refresh, F5): a load that says when it fails.
    QCoro::Task<> refresh();
    QCoro::Task<> _send();
    QCoro::Task<> _sendIg(QString text);
    QCoro::Task<> _showModeSheet();
    // What choosing `value` in the mode sheet does.
    QCoro::Task<> _chooseMode(QString value);
    QCoro::Task<bool> _confirmAuto();

    // Live events; each also works when called directly.
    void _handleLive(const QJsonValue &payload);
    void _handleSuggestionLive(const QJsonValue &payload);
    void _handleAutoSentLive(const QJsonValue &payload);
    // Live events start or stop arriving; when they come back the thread is loaded again.
    void _onLiveChanged(bool live);

    // ---- draft actions (the suggestion card runs them) ----
    // `draft`: the draft the text was taken from; the one in the card when not given.
    QCoro::Task<> _sendSuggestion(QString text, bool edited,
                                  std::optional<PendingSuggestion> draft = std::nullopt);
    QCoro::Task<> _regenerateSuggestion();
    QCoro::Task<> _dismissSuggestion();
    QCoro::Task<> _handoffSuggestion();
    void _adoptNewerFromResolve(const ResultMap &result);

    // ---- formatting ----
    // "h:mm a" in local time, en_US; empty when missing or unparsable.
    [[nodiscard]] static QString _bubbleTime(const std::optional<QString> &at);
    [[nodiscard]] static IgDelivery _igStatusIndicator(const QString &status);

    // The mode sheet's rows, as shown for the given AI switches.
    struct ModeChoice {
        QString value;
        QString label;
        QString description;
        bool enabled = true;
    };
    [[nodiscard]] static QList<ModeChoice> modeChoices(const InstanceAiState &ai);

Q_SIGNALS:
    // The thread was replaced as a whole (a load).
    void messagesReset();
    // Messages were appended at the end, from `first` on.
    void messagesAppended(int first);
    // One message left the thread.
    void messageRemoved(int index);
    // The suggestion card's draft changed (appeared, replaced or went away).
    void suggestionChanged();
    // The view should scroll the thread to its end after the next frame.
    void scrollToBottomRequested();
    // The view should empty the composer's field.
    void composerCleared();
    // The view should show this text in the composer's field (a reply that did not go out).
    void composerReplaced(const QString &text);

protected:
    // The opening sequence: live events, the first load, pictures.
    void onOpen() override;
    // Puts back the live-event handlers found on opening.
    void onClose() override;

private:
    friend class DraftActions;

    void _appendMessage(ThreadMessage m);
    void _removeMessage(const ThreadMessage &m);
    void _setSuggestion(std::optional<PendingSuggestion> s);
    void _setMode(const QString &mode);
    void _applyThread(const ConversationThread &thread);
    void _recomputeCanSend();
    void _clearComposerIf(const QString &sentTrimmed);

    ConversationInputs _in;
    InboxProvider *_store = nullptr;
    // Shared with sends that finish after the screen has closed.
    std::shared_ptr<const ConversationChannel> _channel;
    std::unique_ptr<DraftActions> _drafts;
    LiveEventChain _live;
    Ticket _loadTicket;

    QList<ThreadMessage> _messages;
    bool _loading = true;
    bool _sending = false;
    QString _mode;
    std::optional<PendingSuggestion> _suggestion;
    QString _lastAiAction = QString::fromLatin1(conversation::kActionNone);
    bool _canSend = false;
    MediaAttachmentController *_attach = nullptr;
    QString _composerText;
    std::optional<QString> _editToRestore;
};
