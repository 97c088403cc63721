/*
 * Builds the compose overlay of a bulk send around a SendMessageState. A page stack holds the
 * composer and a sent confirmation, and a scaffold puts the bottom bar with the attach button, the
 * growing message field and the send button under it. The composer shows the attachments preview,
 * then the recipients (chips, or a phone numbers field in manual mode), then the insert tokens.
 * Text edits go into the state through textChanged. Each changed signal from the state comes back
 * through _sync, which enables send, shows the busy HUD and swaps to the confirmation after a
 * send. Sending starts the state's _send task, from the button or from Ctrl+Enter in the message
 * field.
 */
#include "pages/v2/bulk/send_message_screen.h"

#include "pages/v2/bulk/send_message_state.h"
#include "theme/app_typography.h"
#include "utils/task_start.h"
#include "widgets/cc_accessible.h"
#include "widgets/cc_control.h"
#include "widgets/cc_growing_text_edit.h"
#include "widgets/cc_overlay_scaffold.h"
#include "widgets/cc_paint.h"
#include "widgets/cc_panel.h"
#include "widgets/cc_progress_hud.h"
#include "widgets/cc_text_label.h"
#include "widgets/cc_wrap_layout.h"
#include "widgets/dialogs/risk_assessment_dialog.h"
#include "widgets/media/media_attachment_button.h"
#include "widgets/media/media_attachment_preview.h"
#include "widgets/shell/first_field.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextCursor>
#include <QVBoxLayout>
#include <cmath>

namespace {

constexpr int kPad = 16;
constexpr int kSectionGap = 18;
constexpr int kHeadingGap = 8;
constexpr int kChipGap = 8;
// Shared by RecipientChip and TokenButton, so both kinds of chip line up in the wrap layouts.
constexpr qreal kChipHeight = 30;
constexpr qreal kChipRadius = 10;
constexpr qreal kChipPadH = 12;
constexpr qreal kChipIcon = 14;
constexpr qreal kChipIconGap = 6;
constexpr int kSendSize = 44;
constexpr qreal kSendIcon = 18;
constexpr int kBarGap = 10;
constexpr qreal kFieldRadius = 13;
constexpr qreal kCheckCircle = 72;
constexpr qreal kCheckIcon = 34;

using State = SendMessageState;

// Used both to measure in sizeHint and to draw, so the measured width matches the painted text.
CCTextStyle chipStyle(const QColor &color) {
    return AppType::body().withWeight(600).withColor(color);
}

CCTextLabel *heading(const char *text, QWidget *parent) {
    auto *l = new CCTextLabel(QString::fromLatin1(text).toUpper(), AppType::overline(), parent);
    l->setMaxLines(1);
    l->setAccessibleName(l->text());
    return l;
}

// A recipient: a filled chip, gold for a contact, green with a people icon for a group.
class RecipientChip final : public QWidget {
public:
    RecipientChip(const State::Chip &chip, QWidget *parent) : QWidget(parent), _chip(chip) {
        setObjectName(QStringLiteral("recipientChip"));
        ccSetAccessibleRole(this, QAccessible::StaticText);
        setAccessibleName(chip.text);
        setAccessibleDescription(chip.group ? QStringLiteral("WhatsApp group")
                                            : QStringLiteral("Contact"));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override {
        // Padding on both sides, plus the text, plus 1px of slack, then rounded up. Text 40.3 wide
        // gives 24 + 40.3 + 1 = 65.3, so 66; a group adds 20 more.
        qreal w = kChipPadH * 2 + ccTextWidth(chipStyle(ink()), _chip.text) + 1;
        if (_chip.group)
            w += kChipIcon + kChipIconGap;
        return {int(std::ceil(w)), int(kChipHeight)};
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Half-pixel inset keeps the antialiased edge inside the widget.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(Qt::NoPen);
        p.setBrush(_chip.group ? AppColors::green : AppColors::gold);
        p.drawRoundedRect(box, kChipRadius, kChipRadius);
        QRectF text = box.adjusted(kChipPadH, 0, -kChipPadH, 0);
        const bool rtl = _chip.direction == Qt::RightToLeft;
        // In right-to-left the icon sits at the right end, and the text rect loses 20 px (icon
        // plus gap) on that side instead of the left.
        if (_chip.group) {
            const qreal x = rtl ? text.right() - kChipIcon : text.left();
            ccDrawIcon(&p, QRectF(x, box.center().y() - kChipIcon / 2, kChipIcon, kChipIcon),
                       QString::fromLatin1(CCIcons::people), ink());
            text.adjust(rtl ? 0 : kChipIcon + kChipIconGap, 0, rtl ? -kChipIcon - kChipIconGap : 0,
                        0);
        }
        ccDrawText(&p, text, chipStyle(ink()), _chip.text, Qt::AlignLeft | Qt::AlignVCenter,
                   _chip.direction);
    }

private:
    QColor ink() const { return _chip.group ? AppColors::white : AppColors::onGold; }
    State::Chip _chip;
};

// An insert token: an outlined chip on the overlay's paper.
class TokenButton final : public CCTapButton {
public:
    TokenButton(const QString &token, QWidget *parent) : CCTapButton(parent) {
        setText(token);
        setAccessibleName(token);
        setAccessibleDescription(QStringLiteral("Insert into the message"));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override {
        const qreal w = kChipPadH * 2 + ccTextWidth(chipStyle(AppColors::ink), text()) + 1;
        return {int(std::ceil(w)), int(kChipHeight)};
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(AppColors::line, 1));
        // Shows the press while the button is held down.
        p.setBrush(isDown() ? AppColors::goldWash : AppColors::field);
        p.drawRoundedRect(box, kChipRadius, kChipRadius);
        ccDrawText(&p, box, chipStyle(AppColors::ink), text(), Qt::AlignHCenter | Qt::AlignVCenter);
        if (showFocusRing())
            ccDrawFocusRing(&p, box, kChipRadius);
    }
};

// The round send button: the gold gradient with a white icon when it can send, flat and grey
// when it cannot.
class SendButton final : public CCTapButton {
public:
    explicit SendButton(QWidget *parent) : CCTapButton(parent) {
        setObjectName(QStringLiteral("sendButton"));
        setAccessibleName(QStringLiteral("Send"));
        setToolTip(QStringLiteral("Send (Ctrl+Enter)"));
        setFixedSize(kSendSize, kSendSize);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        p.setPen(Qt::NoPen);
        // When disabled it is drawn flat, with a faint icon, instead of the gradient.
        p.setBrush(isEnabled() ? QBrush(ccGoldGradient(box)) : QBrush(AppColors::chip));
        p.drawEllipse(box);
        QRectF icon(0, 0, kSendIcon, kSendIcon);
        icon.moveCenter(box.center());
        ccDrawIcon(&p, icon, QString::fromLatin1(CCIcons::send),
                   isEnabled() ? AppColors::white : AppColors::faint);
        if (showFocusRing())
            ccDrawFocusRing(&p, box, box.width() / 2);
    }
};

// The check mark of the confirmation: a green circle with a white tick.
class SentMark final : public QWidget {
public:
    explicit SentMark(QWidget *parent) : QWidget(parent) {
        setFixedSize(int(kCheckCircle), int(kCheckCircle));
        ccSetAccessibleRole(this, QAccessible::Graphic);
        setAccessibleName(QString::fromLatin1(State::kSentTitle));
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::green);
        p.drawEllipse(QRectF(rect()));
        QRectF icon(0, 0, kCheckIcon, kCheckIcon);
        icon.moveCenter(QRectF(rect()).center());
        ccDrawIcon(&p, icon, QString::fromLatin1(CCIcons::check), AppColors::white);
    }
};

} // namespace

// Order matters here. The composer sets _numbers and the bottom bar sets _message before
// setFirstField picks between them. _sync uses _send, _hud, _pages and _bottomBar, so it runs only
// after all are built.
SendMessageScreen::SendMessageScreen(SendMessageInputs inputs, QWidget *parent)
    : QWidget(parent), _state(new State(std::move(inputs), this)) {
    setObjectName(QStringLiteral("sendMessageScreen"));
    setAccessibleName(QString::fromLatin1(State::kTitle));
    // Given to the state before open(), so a send that needs a risk check can show the dialog over
    // this screen.
    _state->setRiskPresenter(riskDialogPresenter(this));

    _pages = new QStackedWidget;
    _composer = buildComposer();
    _confirmation = buildConfirmation();
    _pages->addWidget(_composer);
    _pages->addWidget(_confirmation);
    _bottomBar = buildBottomBar();
    _scaffold =
        new CCOverlayScaffold(QString::fromLatin1(State::kTitle), _pages, nullptr, _bottomBar);
    // What the window showed when the compose screen was asked for, blurred behind it.
    if (QWidget *window = QApplication::activeWindow())
        _scaffold->setBackdrop(window->grab());
    // The HUD wraps the whole scaffold, and the root layout holds only the HUD.
    _hud = new ProgressHUD(_scaffold);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(_hud);

    // The numbers field when manual mode made one, otherwise the message field.
    shell::setFirstField(this, _numbers ? static_cast<QWidget *>(_numbers) : _message);
    connect(_state, &State::changed, this, &SendMessageScreen::_sync);
    _state->open();
    _sync();
}

SendMessageScreen::~SendMessageScreen() {
    // The state is a QObject child of this screen. It is closed here, before QObject deletes it.
    _state->close();
}

// The mode is read once, so only one of _numbers and _chips ever exists. The chips are a snapshot
// taken at build time and are not rebuilt later.
QWidget *SendMessageScreen::buildComposer() {
    auto *scroll = new QScrollArea;
    // A container, not a stop: Tab goes to what it holds.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setObjectName(QStringLiteral("composerScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    auto *content = new QWidget;
    content->setAttribute(Qt::WA_TranslucentBackground);
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(kPad, kPad, kPad, kPad);
    col->setSpacing(kHeadingGap);

    col->addWidget(new MediaAttachmentPreview(_state->attachments(), content));
    col->addWidget(heading(State::kRecipients, content));
    if (_state->mode() == State::Mode::ManualNumbers) {
        _numbers = new QPlainTextEdit;
        _numbers->setObjectName(QStringLiteral("numbersField"));
        _numbers->setAccessibleName(QStringLiteral("Phone numbers"));
        _numbers->setPlaceholderText(QString::fromUtf8(State::kNumbersHint));
        _numbers->setFixedHeight(kNumbersHeight);
        _numbers->setFont(AppType::mono().withColor(AppColors::ink).font());
        // Dialable characters only, over many lines: one number per line is what the field expects
        // to hold.
        _numbers->setInputMethodHints(Qt::ImhDialableCharactersOnly | Qt::ImhMultiLine);
        // Without this, Tab would type a tab into the field instead of leaving it.
        _numbers->setTabChangesFocus(true);
        _numbers->setFrameShape(QFrame::NoFrame);
        // The application's style sheet names a font for every text field: the numbers keep
        // their monospace face only when this sheet names it too.
        _numbers->setStyleSheet(
            QStringLiteral("QPlainTextEdit { background: transparent; color: %1;"
                           " font-family: \"%2\"; }")
                .arg(AppColors::ink.name(), _numbers->font().family()));
        // Every keystroke hands the whole text to the state. The state alone decides whether the
        // numbers allow a send.
        connect(_numbers, &QPlainTextEdit::textChanged, this,
                [this] { _state->setNumbersText(_numbers->toPlainText()); });
        CCPanelStyle panel;
        panel.padding = {12, 10, 12, 10};
        panel.radius = kFieldRadius;
        col->addWidget(new CCPanel(_numbers, panel, content));
    } else {
        _chips = new QWidget(content);
        _chips->setObjectName(QStringLiteral("recipientChips"));
        _chips->setAccessibleName(QString::fromLatin1(State::kRecipients));
        const QList<State::Chip> chips = _state->chips();
        // With no picks, a plain label stands in for the chip row.
        if (chips.isEmpty()) {
            auto *none =
                new CCTextLabel(QString::fromLatin1(State::kNoRecipients), AppType::body(), _chips);
            none->setAccessibleName(none->text());
            auto *one = new QVBoxLayout(_chips);
            one->setContentsMargins(0, 0, 0, 0);
            one->addWidget(none);
        } else {
            auto *wrap = new CCWrapLayout(_chips, kChipGap, kChipGap);
            for (const State::Chip &chip : chips)
                wrap->addWidget(new RecipientChip(chip, _chips));
        }
        col->addWidget(_chips);
    }
    col->addSpacing(kSectionGap - kHeadingGap);
    col->addWidget(heading(State::kInsert, content));
    auto *tokens = new QWidget(content);
    auto *wrap = new CCWrapLayout(tokens, kChipGap, kChipGap);
    for (const QString &token : State::insertTokens()) {
        auto *button = new TokenButton(token, tokens);
        // The token is captured by value, so each button keeps its own string after the loop ends.
        connect(button, &CCTapButton::tapped, this, [this, token] { insertToken(token); });
        wrap->addWidget(button);
        _tokens << button;
    }
    col->addWidget(tokens);
    col->addStretch(1);
    scroll->setWidget(content);
    return scroll;
}

QWidget *SendMessageScreen::buildConfirmation() {
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("sentConfirmation"));
    box->setAccessibleName(QString::fromLatin1(State::kSentTitle));
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(kPad, kPad, kPad, kPad);
    col->setSpacing(kHeadingGap);
    col->addStretch(1);
    col->addWidget(new SentMark(box), 0, Qt::AlignHCenter);
    col->addSpacing(kHeadingGap);
    auto *title =
        new CCTextLabel(QString::fromLatin1(State::kSentTitle), AppType::displayMd(), box);
    title->setAlignment(Qt::AlignHCenter);
    title->setAccessibleName(title->text());
    col->addWidget(title);
    auto *text = new CCTextLabel(QString::fromUtf8(State::kSentText), AppType::body(), box);
    text->setAlignment(Qt::AlignHCenter);
    text->setAccessibleName(text->text());
    col->addWidget(text);
    col->addStretch(1);
    return box;
}

QWidget *SendMessageScreen::buildBottomBar() {
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("composeBottomBar"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kBarGap);
    // The attach button and the preview above are given the same attachments() object of the
    // state.
    auto *attach = new MediaAttachmentButton(_state->attachments(), QStringLiteral("paperclip"),
                                             AppColors::ink, bar);
    attach->setToolTip(QString::fromLatin1(State::kAddAttachment));
    attach->setAccessibleName(QString::fromLatin1(State::kAddAttachment));
    _attach = attach;
    // The field grows from the minimum to the maximum line count as text is added, then scrolls.
    _message = new CCGrowingTextEdit(kMessageMinLines, kMessageMaxLines, bar);
    _message->setObjectName(QStringLiteral("messageField"));
    _message->setAccessibleName(QStringLiteral("Message"));
    _message->setPlaceholderText(QString::fromUtf8(State::kMessageHint));
    _message->setTabChangesFocus(true);
    _message->setFont(AppType::body().font());
    _message->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background: %1; color: %2;"
                       " border: 1px solid %3; border-radius: %4px;"
                       " padding: 6px 8px; }")
            .arg(AppColors::field.name(), AppColors::ink.name(), AppColors::line.name())
            .arg(kFieldRadius));
    // The filter tracks focus for token insertion and catches Ctrl+Enter.
    _message->installEventFilter(this);
    connect(_message, &QPlainTextEdit::textChanged, this,
            [this] { _state->setMessageText(_message->toPlainText()); });
    _send = new SendButton(bar);
    // Starts the send without waiting. _sync disables the button once the state reports busy.
    _send->setOnTap([this] { tasks::start(_state->_send()); });
    row->addWidget(attach, 0, Qt::AlignBottom);
    row->addWidget(_message, 1);
    row->addWidget(_send, 0, Qt::AlignBottom);
    return bar;
}

void SendMessageScreen::insertToken(const QString &token) {
    QTextCursor cursor = _message->textCursor();
    const QString text = _message->toPlainText();
    // Until the field has had focus or a token, its cursor is not trusted. -1 asks the state to
    // append at the end.
    const int start = _cursorPlaced ? cursor.selectionStart() : -1;
    const int end = _cursorPlaced ? cursor.selectionEnd() : -1;
    const State::Insertion result = State::insertToken(text, start, end, token);
    // Applied as one edit of the field, so that undo takes the whole token back.
    const int from = start < 0 ? int(text.size()) : start;
    const int to = end < 0 ? int(text.size()) : end;
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    cursor.insertText(result.text.mid(from, result.cursor - from));
    cursor.setPosition(result.cursor);
    _message->setTextCursor(cursor);
    // Later tokens go where this one ended, not at the end of the text.
    _cursorPlaced = true;
    _message->setFocus(Qt::OtherFocusReason);
}

bool SendMessageScreen::eventFilter(QObject *watched, QEvent *event) {
    if (watched == _message) {
        if (event->type() == QEvent::FocusIn)
            _cursorPlaced = true;
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            // Ctrl+Enter is swallowed even while send is off, so it never types a newline; plain
            // Enter still does.
            if (enter && (key->modifiers() & Qt::ControlModifier)) {
                if (_send->isEnabled())
                    tasks::start(_state->_send());
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SendMessageScreen::_sync() {
    // Off from the first activation, so a second click or Ctrl+Enter never reaches the state.
    _send->setEnabled(_state->sendEnabled() && !_state->busy());
    // The HUD covers the screen only while sending, not for other busy work.
    _hud->setBusy(_state->sending());
    // The page stack's own back keys stay off while the cover is up, as the covered close is.
    setProperty("norvikMayClose", !_state->sending());
    const bool sent = _state->sent();
    // After a send, the confirmation replaces the composer and the bottom bar is hidden, so
    // nothing more can be typed or sent.
    _pages->setCurrentWidget(sent ? _confirmation : _composer);
    _bottomBar->setVisible(!sent);
}
