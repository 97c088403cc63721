#pragma once
// One conversation, standalone (a page with a back control) or embedded beside the inbox:
// header with the mode badge, the thread, the AI draft card and the composer. The logic is in
// ConversationState; this view renders it and forwards input.

#include "pages/v2/conversation/conversation_state.h"
#include "widgets/cc_growing_text_edit.h"

#include <QPointer>
#include <QWidget>

class AiSuggestionCard;
class CCAvatar;
class CCTextLabel;
class InboxProvider;
class MediaAttachmentButton;
class MediaAttachmentPreview;
class ThreadView;
class QHBoxLayout;
class QVBoxLayout;

namespace conv {
class ModeBadge;
class SendButton;
class AutoSentStrip;
} // namespace conv

// The reply field: one to five lines, growing with its text. Return inserts a line;
// Ctrl+Return sends.
class ComposerField final : public CCGrowingTextEdit {
    Q_OBJECT
public:
    static constexpr int kMinLines = 1;
    static constexpr int kMaxLines = 5;
    explicit ComposerField(QWidget *parent = nullptr);

Q_SIGNALS:
    void sendRequested();

protected:
    void keyPressEvent(QKeyEvent *e) override;
};

class ConversationPage final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAvatarSize = 38;

    explicit ConversationPage(ConversationInputs inputs, QWidget *parent = nullptr,
                              InboxProvider *store = nullptr);
    // As the inbox opens a row.
    ConversationPage(const Conversation &conversation, bool embedded, QWidget *parent = nullptr,
                     InboxProvider *store = nullptr);
    ~ConversationPage() override;

    [[nodiscard]] ConversationState *state() const { return _state; }
    [[nodiscard]] ThreadView *thread() const { return _thread; }
    [[nodiscard]] ComposerField *composer() const { return _composer; }
    [[nodiscard]] AiSuggestionCard *card() const;
    [[nodiscard]] QWidget *sendButton() const;
    [[nodiscard]] QWidget *modeBadge() const;
    [[nodiscard]] QWidget *backButton() const { return _back; }
    [[nodiscard]] QWidget *refreshButton() const { return _refresh; }
    [[nodiscard]] QWidget *attachButton() const;
    [[nodiscard]] MediaAttachmentPreview *attachmentPreview() const { return _preview; }
    [[nodiscard]] QWidget *autoSentStrip() const;

protected:
    // The keyboard given to the screen goes to the reply field.
    void focusInEvent(QFocusEvent *e) override;
    // Alt+Left, and Escape in the reply field, go back as the Back control does. Embedded,
    // they are left to the view around the screen.
    void keyPressEvent(QKeyEvent *e) override;

private:
    void build();
    void goBack();
    void renderHeader();
    void renderComposer();
    void syncCard();
    void send();

    ConversationState *_state;
    QVBoxLayout *_layout = nullptr;
    QWidget *_header = nullptr;
    QWidget *_back = nullptr;
    QWidget *_refresh = nullptr;
    CCAvatar *_avatar = nullptr;
    CCTextLabel *_name = nullptr;
    CCTextLabel *_subtitle = nullptr;
    conv::ModeBadge *_badge = nullptr;
    conv::AutoSentStrip *_autoSent = nullptr;
    ThreadView *_thread = nullptr;
    QWidget *_cardSlot = nullptr;
    QPointer<AiSuggestionCard> _card;
    MediaAttachmentPreview *_preview = nullptr;
    QWidget *_composerRow = nullptr;
    MediaAttachmentButton *_attach = nullptr;
    ComposerField *_composer = nullptr;
    conv::SendButton *_send = nullptr;
    QString _shownAvatar;
};
