#pragma once
// The compose screen of a bulk send: the recipients picked (or typed numbers), a message and
// attachments, an optional risk check by the service, then one send per attachment and one for
// the text. Nothing the service refused is shown as sent: the text and the files that did not go
// out stay, and a retry sends only those.

#include "model/campaign_preview.h"
#include "model/contacts_model.h"
#include "model/media_attachment.h"
#include "pages/screen_state.h"
#include "routes/send_message_route.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <Qt>

class QTimer;

class SendMessageState final : public ScreenState {
    Q_OBJECT
public:
    static constexpr auto kTitle = "Compose";
    static constexpr auto kRecipients = "Recipients";
    static constexpr auto kInsert = "Insert";
    static constexpr auto kNumbersHint = "Enter phone numbers, one per line\u2026";
    static constexpr auto kMessageHint = "Message\u2026 use {name} to personalize";
    static constexpr auto kNoRecipients = "No recipients selected";
    static constexpr auto kEnterNumbers = "Please enter mobile no.";
    static constexpr auto kNoticeTitle = "Norvik";
    static constexpr auto kSentTitle = "Message sent";
    static constexpr auto kSentText = "Delivery continues in the background \u2014\ntrack it in "
                                      "Activity.";
    static constexpr auto kAddAttachment = "Add attachment";
    static constexpr auto kSampleGroups = contacts::kSampleGroupsRefused;
    // Why a send taken away with its screen before it was confirmed did not go out.
    static constexpr auto kClosedBeforeSend =
        "the compose screen closed before the send was confirmed";
    static constexpr int kConfirmationMs = 3000;
    static constexpr int kGroupChipChars = 16;

    using Mode = SendMessageInputs::Mode;

    // A recipient chip: a contact's first name (gold) or a group's name (green, people icon).
    struct Chip {
        QString text;
        bool group = false;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        friend bool operator==(const Chip &, const Chip &) = default;
    };

    // The token text and where the cursor goes once a token is put into the message.
    struct Insertion {
        QString text;
        int cursor = 0;
    };

    explicit SendMessageState(SendMessageInputs inputs, QObject *parent = nullptr);
    ~SendMessageState() override;

    // ---- inputs ----
    [[nodiscard]] const SendMessageInputs &inputs() const { return _in; }
    [[nodiscard]] Mode mode() const { return _in.mode(); }
    [[nodiscard]] QList<Chip> chips() const;
    [[nodiscard]] static QStringList insertTokens();
    // How the risk dialog is shown; the UI host's plain dialog until the view sets its own.
    void setRiskPresenter(risk::Presenter presenter);

    // ---- composer ----
    [[nodiscard]] const QString &messageText() const { return _message; }
    void setMessageText(const QString &text);
    [[nodiscard]] const QString &numbersText() const { return _numbers; }
    void setNumbersText(const QString &text);
    [[nodiscard]] MediaAttachmentController *attachments() const { return _attach; }
    // `start`/`end` is the field's selection, -1 when the field has no cursor: the token
    // replaces the selection, after one blank when the text before it does not end in a blank
    // or a line break.
    [[nodiscard]] static Insertion insertToken(const QString &text, int start, int end,
                                               const QString &token);

    // ---- what the view shows ----
    [[nodiscard]] bool sendEnabled() const { return _sendEnabled; }
    // A send is under way, from its first activation to its end (notices included): nothing
    // starts another.
    [[nodiscard]] bool busy() const { return _busy; }
    // The cover is up: from the risk check to the end of the send, the screen cannot be left.
    [[nodiscard]] bool sending() const { return _sending; }
    [[nodiscard]] bool sent() const { return _sent; }

    // ---- sending ----
    // The recipients of the send as the mode gives them: blanks and "+" removed, group ids
    // without "@g.us", empty entries dropped, each once, in order. Typed numbers are split where
    // the service splits them: at line breaks, commas and semicolons.
    [[nodiscard]] QStringList recipientList() const;
    // Single-flight: a second activation while one runs does nothing.
    QCoro::Task<> _send();
    // The service's risk preview and, when it asks for one, the warning: whether the send may go
    // ahead, or nothing when the screen went meanwhile.
    QCoro::Task<std::optional<bool>> _riskCheck(QStringList recipients);
    // The end of the 3-second confirmation: the composer comes back.
    void confirmationElapsed();

protected:
    void onClose() override;

private:
    void _recomputeSendEnabled();
    QCoro::Task<> _notice(QString text);
    // The steps of a send once it is under way; _send keeps it single-flight around them.
    QCoro::Task<> _sendOnce();
    void _setBusy(bool busy, bool sending);

    SendMessageInputs _in;
    QString _message;
    QString _numbers;
    MediaAttachmentController *_attach = nullptr;
    risk::Presenter _riskPresenter;
    QTimer *_confirmation = nullptr;
    bool _sendEnabled = false;
    bool _busy = false;
    bool _sending = false;
    bool _sent = false;
};
