#pragma once
// The bulk compose screen in its full-window overlay: the attachment strip, the recipients
// (typed numbers or chips), the insert tokens, and the bottom bar with the attachment button,
// the message field and the send button; the "Message sent" confirmation in place of the
// composer for three seconds after a send; a progress cover while a send runs.

#include "routes/send_message_route.h"

#include <QWidget>

class CCGrowingTextEdit;
class CCOverlayScaffold;
class CCTapButton;
class ProgressHUD;
class QPlainTextEdit;
class QStackedWidget;
class SendMessageState;

class SendMessageScreen final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kNumbersHeight = 110;
    static constexpr int kMessageMinLines = 1;
    static constexpr int kMessageMaxLines = 5;

    explicit SendMessageScreen(SendMessageInputs inputs, QWidget *parent = nullptr);
    ~SendMessageScreen() override;

    // ---- parts, for tests ----
    [[nodiscard]] SendMessageState *state() const { return _state; }
    [[nodiscard]] CCOverlayScaffold *scaffold() const { return _scaffold; }
    [[nodiscard]] ProgressHUD *hud() const { return _hud; }
    // Null outside manual-number mode.
    [[nodiscard]] QPlainTextEdit *numbersField() const { return _numbers; }
    [[nodiscard]] CCGrowingTextEdit *messageField() const { return _message; }
    [[nodiscard]] CCTapButton *sendButton() const { return _send; }
    [[nodiscard]] QWidget *attachButton() const { return _attach; }
    [[nodiscard]] QWidget *chipsArea() const { return _chips; }
    [[nodiscard]] QList<CCTapButton *> tokenButtons() const { return _tokens; }
    [[nodiscard]] QWidget *confirmation() const { return _confirmation; }
    [[nodiscard]] QWidget *bottomBar() const { return _bottomBar; }
    // Puts a token into the message at its cursor (what a token button does).
    void insertToken(const QString &token);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildComposer();
    QWidget *buildConfirmation();
    QWidget *buildBottomBar();
    void _sync();

    SendMessageState *_state;
    CCOverlayScaffold *_scaffold = nullptr;
    ProgressHUD *_hud = nullptr;
    QStackedWidget *_pages = nullptr;
    QWidget *_composer = nullptr;
    QWidget *_confirmation = nullptr;
    QWidget *_bottomBar = nullptr;
    QWidget *_chips = nullptr;
    QPlainTextEdit *_numbers = nullptr;
    CCGrowingTextEdit *_message = nullptr;
    CCTapButton *_send = nullptr;
    QWidget *_attach = nullptr;
    QList<CCTapButton *> _tokens;
    // The message field has had a cursor placed in it (before that a token goes at the end).
    bool _cursorPlaced = false;
};
