/*
 * The conversation screen's widgets are built once in build() and then redrawn from
 * ConversationState: the header with avatar, names, refresh and mode badge, the auto-sent strip,
 * the thread, a slot for the AI suggestion card, and the composer. The back button exists only
 * when the page is not embedded, and the attachment widgets only for WhatsApp. State signals drive
 * everything after that: changed re-renders header and composer, the message signals patch the
 * thread, and suggestionChanged creates, updates or removes the card. Typing feeds the composer
 * text to the state, while text coming from the state is applied with the field's signals blocked
 * so it is not echoed back. The constructor builds before opening the state, and the destructor
 * closes it first.
 */
#include "pages/v2/conversation/conversation_page.h"

#include "pages/ai_suggestion_card.h"
#include "pages/v2/conversation/thread_view.h"
#include "platform/registry.h"
#include "platform/ui_host.h"
#include "provider/inbox_provider.h"
#include "theme/app_typography.h"
#include "utils/task_start.h"
#include "widgets/cc_avatar.h"
#include "widgets/cc_control.h"
#include "widgets/cc_icon_button.h"
#include "widgets/cc_paint.h"
#include "widgets/cc_pull_to_refresh.h"
#include "widgets/cc_text_label.h"
#include "widgets/media/media_attachment_button.h"
#include "widgets/media/media_attachment_preview.h"
#include "widgets/media/media_style.h"
#include "widgets/shell/first_field.h"
#include "widgets/shell/page_stack.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace {

constexpr int kHeaderHeight = 62;
constexpr int kStartMargin = 12;
constexpr int kEmbeddedStartMargin = 24;
constexpr int kSendSize = 44;
constexpr int kStripHeight = 30;

} // namespace

namespace conv {

// The mode badge of the header: the inbox's badge, a little larger; opens the mode sheet.
class ModeBadge final : public CCTapButton {
public:
    explicit ModeBadge(QWidget *parent) : CCTapButton(parent) {
        setObjectName(QStringLiteral("modeBadge"));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    void set(const QString &text, const QColor &color) {
        _text = text;
        _color = color;
        setAccessibleName(QStringLiteral("Conversation mode: ") + text);
        setToolTip(QStringLiteral("Change the conversation mode"));
        updateGeometry();
        update();
    }
    [[nodiscard]] const QString &text() const { return _text; }
    QSize sizeHint() const override {
        // The width is the text's measured width, rounded up, plus padding on both sides and 2 for
        // the border, at a fixed height of 26; e.g. text measuring 40.3 gives 41 + 22 + 2 = 65.
        return {int(std::ceil(ccTextWidth(style(), _text))) + 2 * kPadH + 2, 26};
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset keeps the 1-pixel outline on whole pixels so it is drawn crisply
        // inside the widget.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(AppColors::withOpacity(_color, 0.22), 1));
        // A pressed badge gets a stronger fill, which is the only visual feedback of the tap.
        p.setBrush(AppColors::withOpacity(_color, isDown() ? 0.24 : 0.14));
        p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
        ccDrawText(&p, box.adjusted(kPadH, 0, -kPadH, 0), style(), _text,
                   Qt::AlignCenter | Qt::AlignVCenter);
        if (showFocusRing())
            ccDrawFocusRing(&p, box, box.height() / 2);
    }

private:
    static constexpr int kPadH = 11;
    CCTextStyle style() const {
        return AppType::caption().withSize(11.5).withWeight(800).withLetterSpacing(0.4).withColor(
            _color);
    }
    QString _text;
    QColor _color = AppColors::gold;
};

// The round send button: gold when it can send, a turning ring while sending.
class SendButton final : public CCTapButton {
public:
    explicit SendButton(QWidget *parent) : CCTapButton(parent) {
        setObjectName(QStringLiteral("sendButton"));
        setAccessibleName(QStringLiteral("Send"));
        setToolTip(QStringLiteral("Send (Ctrl+Enter)"));
        setFixedSize(kSendSize, kSendSize);
    }
    // The ring is handed the widget so it can repaint the button while it turns.
    void setBusy(bool busy) { _ring.set(this, busy); }
    [[nodiscard]] bool busy() const { return _ring.busy(); }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        p.setPen(Qt::NoPen);
        // renderComposer disables the button while sending, so the busy case is checked too to
        // keep it gold rather than greyed out during a send.
        p.setBrush(isEnabled() || busy() ? QBrush(ccGoldGradient(box)) : QBrush(AppColors::chip));
        p.drawEllipse(box);
        QRectF icon(0, 0, 18, 18);
        icon.moveCenter(box.center());
        // While busy, the ring takes the icon's place in the same 18-pixel box.
        if (busy()) {
            _ring.paint(&p, icon, AppColors::onGold);
        } else {
            ccDrawIcon(&p, icon, QStringLiteral("send-horizontal"),
                       isEnabled() ? AppColors::onGold : AppColors::faint);
        }
        if (showFocusRing())
            ccDrawFocusRing(&p, box, box.width() / 2);
    }

private:
    media::BusyRing _ring;
};

// "Last reply sent by AI — it only sends when it's confident."
class AutoSentStrip final : public QWidget {
public:
    explicit AutoSentStrip(QWidget *parent) : QWidget(parent) {
        setObjectName(QStringLiteral("autoSentStrip"));
        setFixedHeight(kStripHeight);
        // The accessible name is the same text that is painted, so screen readers hear what is
        // shown.
        setAccessibleName(text());
    }
    static QString text() {
        return QStringLiteral("Last reply sent by AI — it only sends when it's confident.");
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.fillRect(rect(), AppColors::greenWash);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(kStartMargin, 0, -kStartMargin, 0);
        ccDrawIcon(&p, QRectF(r.left(), r.center().y() - 7, 14, 14), QStringLiteral("sparkles"),
                   AppColors::green);
        // The text starts 20 pixels in, leaving room for the 14-pixel icon and a gap.
        ccDrawText(&p, r.adjusted(20, 0, 0, 0),
                   AppType::caption().withWeight(600).withColor(AppColors::green), text());
    }
};

} // namespace conv

using conv::AutoSentStrip;
using conv::ModeBadge;
using conv::SendButton;

// ---------------------------------------------------------------------------------------------

ComposerField::ComposerField(QWidget *parent) : CCGrowingTextEdit(kMinLines, kMaxLines, parent) {
    setObjectName(QStringLiteral("composerField"));
    setAccessibleName(QStringLiteral("Reply"));
    setPlaceholderText(QStringLiteral("Reply…"));
    setTabChangesFocus(true);
}

void ComposerField::keyPressEvent(QKeyEvent *e) {
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    // Ctrl+Enter (either Return or keypad Enter) sends instead of adding a line; everything else,
    // plain Enter included, goes to QPlainTextEdit's own key handling.
    if (enter && (e->modifiers() & Qt::ControlModifier)) {
        Q_EMIT sendRequested();
        e->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

// ---------------------------------------------------------------------------------------------

ConversationPage::ConversationPage(ConversationInputs inputs, QWidget *parent, InboxProvider *store)
    : QWidget(parent), _state(new ConversationState(std::move(inputs), store, this)) {
    // The widgets and their connections have to exist before open(), or signals the state emits
    // while opening would find nothing to update.
    build();
    _state->open();
}

ConversationPage::ConversationPage(const Conversation &conversation, bool embedded, QWidget *parent,
                                   InboxProvider *store)
    : ConversationPage(ConversationInputs::fromConversation(conversation, embedded), parent,
                       store) {}

ConversationPage::~ConversationPage() {
    // Hand the realtime slots back before anything else goes.
    _state->close();
}

AiSuggestionCard *ConversationPage::card() const {
    return _card.data();
}
QWidget *ConversationPage::sendButton() const {
    return _send;
}
QWidget *ConversationPage::modeBadge() const {
    return _badge;
}
QWidget *ConversationPage::attachButton() const {
    return _attach;
}
QWidget *ConversationPage::autoSentStrip() const {
    return _autoSent;
}

void ConversationPage::build() {
    // Embedded, the page sits beside the inbox: the header gets its own surface and bottom border,
    // a wider start margin and no back button.
    const bool embedded = _state->inputs().embedded;
    setObjectName(QStringLiteral("conversationPage"));
    setAccessibleName(QStringLiteral("Conversation with ") + _state->_displayName());
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, AppColors::canvas);
    setPalette(pal);

    _layout = new QVBoxLayout(this);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);

    // Header.
    _header = new QWidget(this);
    _header->setObjectName(QStringLiteral("conversationHeader"));
    _header->setFixedHeight(kHeaderHeight);
    if (embedded) {
        _header->setAttribute(Qt::WA_StyledBackground, true);
        _header->setStyleSheet(QStringLiteral("#conversationHeader { background: %1; "
                                              "border-bottom: 1px solid %2; }")
                                   .arg(AppColors::surface.name(), AppColors::line.name()));
    }
    auto *header = new QHBoxLayout(_header);
    header->setContentsMargins(embedded ? kEmbeddedStartMargin : kStartMargin, 8, 14, 8);
    header->setSpacing(10);
    if (!embedded) {
        CCIconButtonStyle backStyle;
        backStyle.size = 36;
        _back = new CCIconButton(
            QStringLiteral("arrow-left"), QStringLiteral("Back"), [this] { goBack(); }, backStyle,
            _header);
        _back->setObjectName(QStringLiteral("backButton"));
        header->addWidget(_back);
    }
    _avatar =
        new CCAvatar(_state->_displayName(), _state->_accent(), kAvatarSize, QString(), _header);
    header->addWidget(_avatar);
    auto *names = new QVBoxLayout;
    names->setSpacing(0);
    _name = new CCTextLabel(QString(), AppType::titleMd(), _header);
    _name->setObjectName(QStringLiteral("conversationName"));
    _name->setMaxLines(1);
    _subtitle = new CCTextLabel(QString(), AppType::caption(), _header);
    _subtitle->setObjectName(QStringLiteral("conversationSubtitle"));
    _subtitle->setMaxLines(1);
    names->addWidget(_name);
    names->addWidget(_subtitle);
    header->addLayout(names, 1);
    auto *refresh = CCPullToRefresh::makeButton(_header);
    // Told apart from the inbox's own Refresh beside it in the split view.
    refresh->setAccessibleName(QStringLiteral("Refresh conversation"));
    _refresh = refresh;
    header->addWidget(refresh, 0, Qt::AlignVCenter);
    _badge = new ModeBadge(_header);
    // The badge only starts the state's mode sheet task; the new mode comes back through changed
    // and renderHeader.
    _badge->setOnTap([this] { tasks::start(_state->_showModeSheet()); });
    header->addWidget(_badge);
    _layout->addWidget(_header);

    _autoSent = new AutoSentStrip(this);
    _layout->addWidget(_autoSent);

    _thread = new ThreadView(this);
    // The thread is told the channel up front so it can show Instagram threads differently.
    _thread->setInstagram(_state->isInstagram());
    _layout->addWidget(_thread, 1);
    // The thread reloads by a pull past its top, the Refresh button or F5.
    ccAttachPullToRefresh(this, _thread, refresh, [this] { tasks::start(_state->refresh()); });

    _cardSlot = new QWidget(this);
    auto *cardLayout = new QVBoxLayout(_cardSlot);
    cardLayout->setContentsMargins(12, 8, 12, 0);
    // The card slot stays hidden until syncCard puts a card in it.
    _cardSlot->hide();
    _layout->addWidget(_cardSlot);

    // On Instagram neither the attachment preview nor the attach button is created, so those
    // pointers stay unset there.
    if (!_state->isInstagram()) {
        _preview = new MediaAttachmentPreview(_state->attachments(), this);
        _layout->addWidget(_preview);
    }

    // Composer.
    _composerRow = new QWidget(this);
    _composerRow->setObjectName(QStringLiteral("composerRow"));
    auto *row = new QHBoxLayout(_composerRow);
    row->setContentsMargins(12, 8, 12, 10);
    row->setSpacing(8);
    if (!_state->isInstagram()) {
        _attach = new MediaAttachmentButton(_state->attachments(), QStringLiteral("paperclip"),
                                            AppColors::ink, _composerRow);
        row->addWidget(_attach, 0, Qt::AlignBottom);
    }
    _composer = new ComposerField(_composerRow);
    row->addWidget(_composer, 1, Qt::AlignBottom);
    // Opened as a page of its own, the conversation starts in its reply field.
    shell::setFirstField(this, _composer);
    _send = new SendButton(_composerRow);
    _send->setOnTap([this] { send(); });
    row->addWidget(_send, 0, Qt::AlignBottom);
    _layout->addWidget(_composerRow);

    // Every edit copies the whole text to the state, which in turn decides canSend for the send
    // button.
    connect(_composer, &QPlainTextEdit::textChanged, this,
            [this] { _state->setComposerText(_composer->toPlainText()); });
    connect(_composer, &ComposerField::sendRequested, this, &ConversationPage::send);

    // changed is the catch-all: it redraws the header, the send button and the thread's loading
    // indicator together.
    connect(_state, &ConversationState::changed, this, [this] {
        renderHeader();
        renderComposer();
        _thread->setLoading(_state->loading());
    });
    connect(_state, &ConversationState::messagesReset, this, [this] {
        // The direction is set before each message update so new bubbles are laid out in the
        // thread's current direction.
        _thread->setThreadDirection(_state->_threadDir());
        _thread->setMessages(_state->messages());
    });
    connect(_state, &ConversationState::messagesAppended, this, [this](int first) {
        _thread->setThreadDirection(_state->_threadDir());
        _thread->appendMessages(_state->messages(), first);
    });
    connect(_state, &ConversationState::messageRemoved, this, [this](int index) {
        _thread->setThreadDirection(_state->_threadDir());
        _thread->removeMessage(_state->messages(), index);
    });
    connect(_state, &ConversationState::suggestionChanged, this, &ConversationPage::syncCard);
    connect(_state, &ConversationState::scrollToBottomRequested, _thread,
            &ThreadView::scrollToBottom);
    connect(_state, &ConversationState::composerCleared, this, [this] {
        // Blocking textChanged stops the clear from flowing back into setComposerText as if the
        // user had typed it.
        const QSignalBlocker block(_composer);
        _composer->clear();
    });
    connect(_state, &ConversationState::composerReplaced, this, [this](const QString &text) {
        // The cursor moves to the end so the user continues after the replaced text.
        const QSignalBlocker block(_composer);
        _composer->setPlainText(text);
        _composer->moveCursor(QTextCursor::End);
    });
    // Text typed earlier in this conversation and never sent is still there.
    if (!_state->composerText().isEmpty()) {
        // Blocked for the same reason as the state-driven updates: restoring the text is not a
        // user edit.
        const QSignalBlocker block(_composer);
        _composer->setPlainText(_state->composerText());
        _composer->moveCursor(QTextCursor::End);
    }

    // Files dragged onto the window join the attachments of the open WhatsApp conversation.
    if (!_state->isInstagram()) {
        // Platforms without file drop support leave fileDrop empty and the page just skips it; a
        // page that is not visible ignores drops so only the shown conversation takes them.
        if (auto drop = platform::registry().fileDrop) {
            drop->subscribe(this, [this](const QStringList &paths) {
                if (isVisible())
                    _state->addDroppedFiles(paths);
            });
        }
    }

    // The initial render covers what the state already holds, because no changed signal has fired
    // yet.
    _thread->setThreadDirection(_state->_threadDir());
    renderHeader();
    renderComposer();
}

void ConversationPage::goBack() {
    // Without a navigator, Back does nothing.
    if (auto *nav = ui::navigator())
        nav->pop();
}

void ConversationPage::focusInEvent(QFocusEvent *e) {
    // Not a focus proxy: Tab would then jump from before the screen straight to the reply
    // field, past the header and the thread.
    QWidget::focusInEvent(e);
    // The focus reason is passed on so Tab, backtab and mouse focus reach the reply field in the
    // way they arrived.
    _composer->setFocus(e->reason());
}

void ConversationPage::keyPressEvent(QKeyEvent *e) {
    // The platform Back key always counts; Escape counts only unmodified and only while the reply
    // field has focus, so Escape inside other widgets keeps its own meaning.
    const bool leave =
        e->matches(QKeySequence::Back) ||
        (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier && _composer->hasFocus());
    // An embedded page never leaves on these keys and lets the parent handle them instead.
    if (leave && !_state->inputs().embedded) {
        goBack();
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

void ConversationPage::renderHeader() {
    const QString name = _state->_displayName();
    _name->setText(name);
    _subtitle->setText(_state->subtitle());
    _badge->set(_state->modeBadgeText(), _state->modeBadgeColor());
    _avatar->setName(name);
    _avatar->setColor(_state->_accent());
    const QString picture = _state->headerAvatarUrl();
    // The picture address is set only when it changes, so the frequent changed signals do not make
    // the avatar reload its picture.
    if (picture != _shownAvatar) {
        _shownAvatar = picture;
        _avatar->setPictureAddress(picture);
    }
    _autoSent->setVisible(_state->showAutoSentPill());
}

void ConversationPage::renderComposer() {
    _composerRow->setLayoutDirection(_state->_threadDir());
    // Sending disables the button and shows its ring; it comes back once the state reports it is
    // no longer sending.
    _send->setEnabled(_state->canSend() && !_state->sending());
    _send->setBusy(_state->sending());
}

void ConversationPage::send() {
    // The guard is repeated here because Ctrl+Enter reaches send() without passing through the
    // button's enabled state.
    if (!_state->canSend() || _state->sending())
        return;
    tasks::start(_state->_send());
}

void ConversationPage::syncCard() {
    const auto &suggestion = _state->suggestion();
    // No suggestion means any existing card is removed and the slot hidden; with no card there is
    // only the slot to hide.
    if (!suggestion) {
        if (_card) {
            // Later: the draft usually goes from inside a tap on one of the card's buttons.
            _card->hide();
            _card->deleteLater();
            _card = nullptr;
        }
        _cardSlot->hide();
        return;
    }
    const auto restoreEdit = [this] {
        // The edit to restore is taken from the state, so it is resumed at most once.
        if (const auto edit = _state->takeEditToRestore())
            _card->state()->resumeEdit(*edit);
    };
    // An existing card is reused and only given the new suggestion, so the widget and its slot
    // stay as they are.
    if (_card) {
        _card->setSuggestion(*suggestion);
        restoreEdit();
        return;
    }
    ConversationState *st = _state;
    AiSuggestionCardState::Actions actions;
    // The card's actions capture the state pointer and call straight into it; the card itself
    // holds no conversation logic.
    actions.onSend = [st](QString text, bool edited, PendingSuggestion draft) {
        return st->_sendSuggestion(std::move(text), edited, std::move(draft));
    };
    actions.onRegenerate = [st] { return st->_regenerateSuggestion(); };
    actions.onDismiss = [st] { return st->_dismissSuggestion(); };
    actions.onHandoff = [st] { return st->_handoffSuggestion(); };
    _card = new AiSuggestionCard(*suggestion, false, std::move(actions), _cardSlot);
    _cardSlot->layout()->addWidget(_card);
    _cardSlot->show();
    restoreEdit();
}

// ---------------------------------------------------------------------------------------------
