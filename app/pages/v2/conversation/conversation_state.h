#pragma once
// One conversation of the shared inbox, WhatsApp or Instagram: its thread, its AI mode, the
// draft waiting for approval with the actions on it, the composer, and the live events while it
// is open. The view (ConversationPage) renders from this and forwards input to it.

#include "api/result_map.h"
#include "model/conversation_model.h"
#include "model/media_attachment.h"

#include <QColor>
#include <QCoroTask>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

class InboxProvider;

// What the screen is opened with; fixed for its lifetime.
struct ConversationInputs {
    QString customerPhone;
    std::optional<QString> name;
    QString mode = QString::fromLatin1(conversation::kModeSuggest);
    QString channel = QString::fromLatin1(conversation::kChannelWhatsApp);
    std::optional<QString> conversationId;
    std::optional<QString> participantId;
    std::optional<QString> participantHandle;
    std::optional<QString> avatarRef;
    bool embedded = false;

    // As the inbox opens a row: the display name for Instagram, the customer's name otherwise.
    [[nodiscard]] static ConversationInputs fromConversation(const Conversation &c, bool embedded);
    // From route arguments: customerPhone, name, mode, channel, conversationId, participantId,
    // participantHandle, avatarRef (texts; absent ones stay absent) and embedded (a flag).
    [[nodiscard]] static ConversationInputs fromArgs(const QVariantMap &args);
    [[nodiscard]] bool isInstagram() const {
        return channel == QLatin1String(conversation::kChannelInstagram);
    }
};

// The delivery mark of an outbound Instagram message.
enum class IgDelivery { None, Sent, Failed, Sending };

class ConversationState final : public QObject {
    Q_OBJECT
public:
    // `store` defaults to the application's shared inbox store.
    explicit ConversationState(ConversationInputs inputs, InboxProvider *store = nullptr,
                               QObject *parent = nullptr);
    // Puts the live-event handlers back if close() was not called.
    ~ConversationState() override;

    // The opening sequence: live events, the first load, pictures. Call once.
    void open();
    // Puts back the live-event handlers found on opening; nothing on screen changes afterwards.
    void close();
    [[nodiscard]] bool isOpen() const { return _opened && !_closed; }

    // ---- inputs and derived values ----
    [[nodiscard]] const ConversationInputs &inputs() const { return _in; }
    [[nodiscard]] bool isInstagram() const { return _in.isInstagram(); }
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

    // The composer's text as typed.
    void setComposerText(const QString &text);
    // Files dragged onto the screen join the attachments (WhatsApp only).
    void addDroppedFiles(const QStringList &paths);

    // ---- algorithms ----
    QCoro::Task<> _load(bool silent = false);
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

    // ---- draft actions ----
    QCoro::Task<> _sendSuggestion(QString text, bool edited);
    QCoro::Task<> _regenerateSuggestion();
    QCoro::Task<> _dismissSuggestion();
    QCoro::Task<> _handoffSuggestion();
    void _adoptNewerFromResolve(const ResultMap &result);

    void _toast(const QString &text, bool error = true);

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
    // Anything the view shows changed.
    void changed();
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

private:
    void _hookLive();
    void _unhookLive();
    void _appendMessage(ThreadMessage m);
    void _removeMessage(const ThreadMessage &m);
    void _setSuggestion(std::optional<PendingSuggestion> s);
    void _recomputeCanSend();
    void _clearComposerIf(const QString &sentTrimmed);
    [[nodiscard]] QString _conversationIdOrEmpty() const;
    [[nodiscard]] bool _isThisParticipant(const QJsonObject &payload) const;
    [[nodiscard]] bool _isThisPhone(const QJsonValue &phone) const;
    // The newest load wins: an older answer arriving later is not applied.
    quint64 _loadSeq = 0;

    ConversationInputs _in;
    InboxProvider *_store = nullptr;
    QList<ThreadMessage> _messages;
    bool _loading = true;
    bool _sending = false;
    QString _mode;
    std::optional<PendingSuggestion> _suggestion;
    QString _lastAiAction = QString::fromLatin1(conversation::kActionNone);
    bool _canSend = false;
    MediaAttachmentController *_attach = nullptr;
    QString _composerText;

    bool _opened = false;
    bool _closed = false;
    bool _hooked = false;
    std::function<void(const QJsonValue &)> _savedMessage;
    std::function<void(const QJsonValue &)> _savedSuggestion;
    std::function<void(const QJsonValue &)> _savedAutoSent;
};
