/*
 * A page for writing to a contact group: a header with back, rename, delete and a fold toggle for
 * the recipients, a recipient panel of removable chips, the sent bubbles in a scroll area stacked
 * behind a spinner, and an input row with an attachment preview. All data lives in
 * SendComposerState; user actions call into it, and the slow ones run through tasks::start. Each
 * `changed` signal makes `_sync` pull everything from the state and update the widgets. Bubbles
 * and chips are rebuilt only when their lists change. The state is opened when the page is built
 * and closed when it is destroyed.
 */
#include "pages/v2/group_composer/send_composer_page.h"

#include "pages/v2/group_composer/send_composer_state.h"
#include "theme/app_colors.h"
#include "theme/app_typography.h"
#include "utils/task_start.h"
#include "utils/text_direction.h"
#include "widgets/cc_accessible.h"
#include "widgets/cc_avatar.h"
#include "widgets/cc_buttons.h"
#include "widgets/cc_contact_rows.h"
#include "widgets/cc_growing_text_edit.h"
#include "widgets/cc_icon_button.h"
#include "widgets/cc_report_controls.h"
#include "widgets/cc_spinner.h"
#include "widgets/cc_wrap_layout.h"
#include "widgets/media/safe_image_view.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kMargin = 16;
constexpr int kAvatar = 40;
constexpr int kChipsMaxHeight = 168;
// The largest share of the page width a bubble may take; on a 500 px page a bubble is capped at
// int(500 * 0.78) = 390 px.
constexpr qreal kBubbleShare = 0.78;
constexpr QSize kImageSize(220, 150);
constexpr int kDocumentWidth = 210;
constexpr int kThumb = 34;
constexpr int kPendingNameWidth = 180;
constexpr int kMaxLines = 5;
// The name of a dynamic property on each member chip. It holds that chip's member string, so
// `_syncMembers` can match existing chips to members without rebuilding them.
constexpr auto kMemberProperty = "composerMember";

// Failed gets a warning sign; Sending and Sent share the double tick and differ only by the colour
// from `statusColor`.
QString statusMark(SendComposerState::Status s) {
    return s == SendComposerState::Status::Failed ? QStringLiteral("\u26A0")
                                                  : QStringLiteral("\u2713\u2713");
}

// Failed leaves the switch and reaches the red return, as would any value outside the three cases.
QColor statusColor(SendComposerState::Status s) {
    switch (s) {
    case SendComposerState::Status::Sending:
        return AppColors::grey;
    case SendComposerState::Status::Sent:
        return AppColors::green;
    case SendComposerState::Status::Failed:
        break;
    }
    return AppColors::red;
}

// The word that ends a bubble's accessible name, so screen readers hear the status that the mark
// only shows.
QString statusWord(SendComposerState::Status s) {
    switch (s) {
    case SendComposerState::Status::Sending:
        return QStringLiteral("sending");
    case SendComposerState::Status::Sent:
        return QStringLiteral("sent");
    case SendComposerState::Status::Failed:
        break;
    }
    return QStringLiteral("failed");
}

// One sent message: the file on top, the text, the time and the status mark.
class Bubble final : public QWidget {
public:
    // The style sheet is scoped to the object name so child labels don't inherit the rounded
    // background. A plain QWidget paints style sheet backgrounds only with WA_StyledBackground. An
    // image attachment is cover-cropped into a fixed 220x150 box; any other file becomes a
    // fixed-width tile with a page glyph. `_mark` and `_text` must be set before the closing
    // `setStatus`, which uses both.
    explicit Bubble(const SendComposerState::Bubble &b, QWidget *parent) : QWidget(parent) {
        setObjectName(QStringLiteral("composerBubble"));
        setAttribute(Qt::WA_StyledBackground);
        setStyleSheet(QStringLiteral("#composerBubble { background: %1; border-radius: 14px; }")
                          .arg(AppColors::goldWash.name(QColor::HexArgb)));
        auto *col = new QVBoxLayout(this);
        col->setContentsMargins(10, 8, 10, 6);
        col->setSpacing(4);
        if (b.attachment) {
            if (b.attachment->isImage) {
                auto *image = new SafeImageView(b.attachment->path, kImageSize,
                                                SafeImageView::Fit::Cover, this);
                image->setAccessibleName(b.attachment->name);
                col->addWidget(image);
            } else {
                auto *tile = reportui::label(QStringLiteral("\U0001F4C4 ") + b.attachment->name,
                                             AppType::body(), this);
                tile->setFixedWidth(kDocumentWidth);
                col->addWidget(tile);
            }
        }
        if (!b.text.isEmpty()) {
            auto *text = reportui::label(b.text, AppType::body().withColor(AppColors::ink), this);
            text->setWordWrap(true);
            text->setLayoutDirection(ccDirOf(b.text));
            text->setTextInteractionFlags(Qt::TextSelectableByMouse);
            col->addWidget(text);
        }
        auto *foot = new QHBoxLayout;
        foot->addStretch(1);
        foot->addWidget(reportui::label(b.time, AppType::caption(), this));
        _mark = reportui::label(QString(), AppType::caption(), this);
        foot->addWidget(_mark);
        col->addLayout(foot);
        _text = b.text;
        setStatus(b.status);
    }
    // Called again by `_syncBubbles` whenever the state reports a new status. A bubble with text
    // "Hi" that is sent reads "Hi, sent"; a file-only bubble reads just "sent".
    void setStatus(SendComposerState::Status s) {
        _mark->setText(statusMark(s));
        reportui::setColor(_mark, statusColor(s));
        setAccessibleName(_text.isEmpty() ? statusWord(s)
                                          : _text + QStringLiteral(", ") + statusWord(s));
    }

private:
    QLabel *_mark = nullptr;
    QString _text;
};

} // namespace

// `_sync` shows stack index 0 while loading and 1 otherwise, so the spinner page is added before
// the scroll area. The hint and the trailing stretch share the spare height, so with few or no
// bubbles the hint sits in the middle of the empty space.
SendComposerPage::SendComposerPage(SendComposerInputs inputs, QWidget *parent)
    : QWidget(parent), _state(new SendComposerState(std::move(inputs), this)) {
    setObjectName(QStringLiteral("sendComposerPage"));
    // Back answers the changed flag: the page closes itself.
    setProperty("norvikMayClose", false);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(buildHeader());
    root->addWidget(buildMembers());

    _area = new QStackedWidget(this);
    ccAddSpinnerPage(_area);
    _scroll = reportui::scrollArea(QStringLiteral("composerConversation"), _area);
    auto *conversation = new QWidget;
    auto *col = new QVBoxLayout(conversation);
    col->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    _banner =
        reportui::label(QString(), AppType::caption().withColor(AppColors::green), conversation);
    _banner->setAlignment(Qt::AlignCenter);
    col->addWidget(_banner);
    _bubbleColumn = new QVBoxLayout;
    _bubbleColumn->setSpacing(8);
    col->addLayout(_bubbleColumn);
    _hint = reportui::label(QString(), AppType::body().withColor(AppColors::muted), conversation);
    _hint->setWordWrap(true);
    _hint->setAlignment(Qt::AlignCenter);
    col->addWidget(_hint, 1);
    col->addStretch(1);
    _scroll->setWidget(conversation);
    _scroll->setWidgetResizable(true);
    _area->addWidget(_scroll);
    root->addWidget(_area, 1);
    root->addWidget(buildInput());

    // Connected before `open()` so that any change it emits reaches `_sync`. The explicit `_sync`
    // afterwards fills the widgets even if `open()` emits nothing.
    connect(_state, &SendComposerState::changed, this, &SendComposerPage::_sync);
    connect(_state, &SendComposerState::bubbleAdded, this, [this] {
        // After the frame, once the bubble has its size.
        QTimer::singleShot(0, this, [this] {
            // The timer's context is the page, so the queued scroll is dropped if the page is
            // destroyed first.
            _scroll->verticalScrollBar()->setValue(_scroll->verticalScrollBar()->maximum());
        });
    });
    _state->open();
    _sync();
}

// Disconnecting first keeps signals emitted during `close()` from reaching `_sync` on a page that
// is being torn down. `_state` is a child of the page, so Qt deletes it afterwards.
SendComposerPage::~SendComposerPage() {
    disconnect(_state, nullptr, this, nullptr);
    _state->close();
}

void SendComposerPage::mousePressEvent(QMouseEvent *event) {
    // The mouse's back button is a back request like the arrow.
    if (event->button() == Qt::BackButton) {
        _state->leave();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

// Escape, the Back key and the platform's Back shortcut all go to `leave()`. Accepting the event
// stops parent widgets from handling it as well.
void SendComposerPage::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back ||
        event->matches(QKeySequence::Back)) {
        _state->leave();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The fold, rename and delete buttons are kept as members so that `_sync` can hide them until the
// group has loaded and can swap the fold's chevron.
QWidget *SendComposerPage::buildHeader() {
    auto *header = new QWidget(this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(kMargin, 10, kMargin, 10);
    row->setSpacing(10);
    auto *back = new CCIconButton(
        QStringLiteral("arrow-left"), QStringLiteral("Back"), [this] { _state->leave(); }, {},
        header);
    back->setObjectName(QStringLiteral("composerBack"));
    row->addWidget(back);
    row->addWidget(new CCGroupAvatar(kAvatar, header));
    auto *names = new QVBoxLayout;
    names->setSpacing(0);
    _name = reportui::label(QString(), AppType::titleMd().withColor(AppColors::ink), header);
    _subtitle = reportui::label(QString(), AppType::caption().withColor(AppColors::green), header);
    names->addWidget(_name);
    names->addWidget(_subtitle);
    row->addLayout(names, 1);
    _fold = new CCIconButton(
        QStringLiteral("chevron-up"), QStringLiteral("Recipients"),
        [this] { _state->toggleMembers(); }, {}, header);
    _fold->setObjectName(QStringLiteral("composerFold"));
    row->addWidget(_fold);
    _rename = new CCIconButton(
        QStringLiteral("pencil"), QString::fromLatin1(SendComposerState::kRename),
        [this] { tasks::start(_state->rename()); }, {}, header);
    _delete = new CCIconButton(
        QStringLiteral("trash"), QString::fromLatin1(SendComposerState::kDelete),
        [this] { tasks::start(_state->deleteGroup()); }, {}, header);
    row->addWidget(_rename);
    row->addWidget(_delete);
    return header;
}

// Returns `_members`, which `_sync` hides as a whole while the group is not loaded or the
// recipients are folded. The chip area is capped at 168 px, so a long member list scrolls inside
// it instead of pushing the conversation down.
QWidget *SendComposerPage::buildMembers() {
    _members = new QWidget(this);
    auto *col = new QVBoxLayout(_members);
    col->setContentsMargins(kMargin, 0, kMargin, 8);
    col->setSpacing(6);
    _description = reportui::label(QString(), AppType::body(), _members);
    _description->setWordWrap(true);
    col->addWidget(_description);
    auto *row = new QHBoxLayout;
    _heading = reportui::label(QString(), AppType::overline(), _members);
    row->addWidget(_heading, 1);
    auto *add = new CCPrimaryButton(
        QString::fromLatin1(SendComposerState::kAdd),
        [this] { tasks::start(_state->addMembers()); }, _members);
    add->setObjectName(QStringLiteral("composerAdd"));
    add->setLeadingIcon(QStringLiteral("plus"));
    row->addWidget(add);
    col->addLayout(row);
    _noMembers = reportui::label(QString::fromUtf8(SendComposerState::kNoMembersYet),
                                 AppType::caption(), _members);
    col->addWidget(_noMembers);
    _chipScroll = reportui::scrollArea(QStringLiteral("composerMembers"), _members);
    _chipScroll->setWidgetResizable(true);
    _chipScroll->setMaximumHeight(kChipsMaxHeight);
    _chips = new QWidget;
    _chipLayout = new CCWrapLayout(_chips);
    _chipScroll->setWidget(_chips);
    col->addWidget(_chipScroll);
    return _members;
}

// The pending row previews the one attachment the state holds, and its close button clears it. The
// field grows from one line to at most five. Tab moves focus rather than inserting a tab
// character.
QWidget *SendComposerPage::buildInput() {
    auto *bottom = new QWidget(this);
    auto *col = new QVBoxLayout(bottom);
    col->setContentsMargins(kMargin, 6, kMargin, 10);
    _pending = new QWidget(bottom);
    auto *pendingRow = new QHBoxLayout(_pending);
    pendingRow->setContentsMargins(0, 0, 0, 0);
    _thumb =
        new SafeImageView(QString(), QSize(kThumb, kThumb), SafeImageView::Fit::Cover, _pending);
    _pendingName = reportui::label(QString(), AppType::caption(), _pending);
    _pendingName->setMaximumWidth(kPendingNameWidth);
    auto *drop = new CCIconButton(
        QStringLiteral("x"), QStringLiteral("Remove attachment"),
        [this] { _state->clearAttachment(); }, {}, _pending);
    pendingRow->addWidget(_thumb);
    pendingRow->addWidget(_pendingName);
    pendingRow->addWidget(drop);
    pendingRow->addStretch(1);
    col->addWidget(_pending);

    auto *row = new QHBoxLayout;
    auto *media = new CCIconButton(
        QStringLiteral("paperclip"), QString::fromLatin1(SendComposerState::kAddMedia),
        [this] {
            if (QWidget *f = focusWidget())
                f->clearFocus();
            tasks::start(_state->chooseMedia());
        },
        {}, bottom);
    media->setObjectName(QStringLiteral("composerMedia"));
    _field = new CCGrowingTextEdit(1, kMaxLines, bottom);
    _field->setObjectName(QStringLiteral("composerField"));
    _field->setPlaceholderText(QString::fromLatin1(SendComposerState::kMessageHint));
    _field->setAccessibleName(QString::fromLatin1(SendComposerState::kMessageHint));
    _field->setTabChangesFocus(true);
    // Every edit goes into the state, so `canSend` reflects the current text and `_sync` can
    // enable or disable the send button.
    connect(_field, &QPlainTextEdit::textChanged, this,
            [this] { _state->setText(_field->toPlainText()); });
    _sendButton = new CCIconButton(
        QStringLiteral("send"), QString::fromLatin1(SendComposerState::kSendLabel),
        [this] { _send(); }, {}, bottom);
    _sendButton->setObjectName(QStringLiteral("composerSend"));
    row->addWidget(media, 0, Qt::AlignBottom);
    row->addWidget(_field, 1);
    row->addWidget(_sendButton, 0, Qt::AlignBottom);
    col->addLayout(row);
    return bottom;
}

// The field is cleared only when the state accepts the send, so refused text stays for another
// try. Clearing fires `textChanged`, which also sets the state's text to empty.
void SendComposerPage::_send() {
    if (_state->send(_field->toPlainText()))
        _field->clear();
}

// Rebuilds the whole view from the state on every `changed`. It can run any number of times
// because the bubble and chip helpers skip work when nothing new has arrived.
void SendComposerPage::_sync() {
    const bool loaded = _state->group().has_value();
    reportui::setText(_name, _state->name());
    _name->setLayoutDirection(ccDirOf(_state->name()));
    reportui::setText(_subtitle, _state->headerSubtitle());
    _fold->setVisible(loaded);
    _fold->setIcon(_state->membersShown() ? QStringLiteral("chevron-up")
                                          : QStringLiteral("chevron-down"));
    _rename->setVisible(loaded);
    _delete->setVisible(loaded);
    _members->setVisible(loaded && _state->membersShown());
    _syncMembers();
    _area->setCurrentIndex(_state->loading() ? 0 : 1);
    reportui::setText(_banner, _state->bannerText());
    _syncBubbles();
    // The hint shows only while there are no bubbles.
    _hint->setVisible(_state->bubbles().isEmpty());
    reportui::setText(_hint, _state->hintText());
    const auto &pending = _state->attachment();
    _pending->setVisible(pending.has_value());
    if (pending) {
        // A non-image attachment gets an empty thumbnail path.
        _thumb->setPath(pending->isImage ? pending->path : QString());
        // The visible name is elided to 180 px, but the accessible name below keeps the full file
        // name.
        reportui::setText(_pendingName, _pendingName->fontMetrics().elidedText(
                                            pending->name, Qt::ElideRight, kPendingNameWidth));
        _pendingName->setAccessibleName(pending->name);
    }
    _sendButton->setEnabled(_state->canSend());
}

// Does nothing until the group has loaded. When the member list equals the one last built, only
// each chip's enabled flag is refreshed, so a member being removed is disabled. Otherwise all
// chips are destroyed and rebuilt.
void SendComposerPage::_syncMembers() {
    if (!_state->group())
        return;
    const contacts::ContactGroup &g = *_state->group();
    _description->setVisible(!g.description.isEmpty());
    reportui::setText(_description, g.description);
    _description->setLayoutDirection(ccDirOf(g.description));
    reportui::setText(_heading, _state->recipientsHeading());
    _noMembers->setVisible(g.members.isEmpty());
    _chipScroll->setVisible(!g.members.isEmpty());
    if (g.members == _shownMembers) {
        // `qobject_cast` skips any layout item that is not a chip button.
        for (int i = 0; i < _chipLayout->count(); ++i) {
            if (auto *chip = qobject_cast<CCPrimaryButton *>(_chipLayout->itemAt(i)->widget()))
                chip->setEnabledFlag(!_state->removing(chip->property(kMemberProperty).toString()));
        }
        return;
    }
    _shownMembers = g.members;
    // Old chips are hidden at once and deleted later from the event loop.
    while (QLayoutItem *item = _chipLayout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    for (const QString &member : g.members) {
        auto *chip = new CCPrimaryButton(member, {}, _chips);
        chip->setLeadingIcon(QStringLiteral("x"));
        // Chips stay left-to-right whatever the text direction of the member string.
        chip->setLayoutDirection(Qt::LeftToRight);
        chip->setAccessibleName(QStringLiteral("Remove ") + member);
        chip->setProperty(kMemberProperty, member);
        chip->setTapAction([this, member] { tasks::start(_state->removeMember(member)); });
        chip->setEnabledFlag(!_state->removing(member));
        _chipLayout->addWidget(chip);
    }
}

// Only bubbles past `_shownBubbles` are built; with 3 shown and 5 in the state, indices 3 and 4
// are added and the count becomes 5. Each bubble's maximum width is taken from the page width when
// it is made.
void SendComposerPage::_syncBubbles() {
    const auto &bubbles = _state->bubbles();
    for (int i = _shownBubbles; i < bubbles.size(); ++i) {
        auto *bubble = new Bubble(bubbles.at(i), _scroll->widget());
        bubble->setMaximumWidth(int(width() * kBubbleShare));
        _bubbleColumn->addWidget(bubble, 0, Qt::AlignRight);
    }
    _shownBubbles = int(bubbles.size());
    // Layout index i is matched to state bubble i, since bubbles are only ever appended to the
    // column, in state order. Every bubble's status is refreshed because a send can succeed or
    // fail after its bubble was shown.
    for (int i = 0; i < _bubbleColumn->count() && i < bubbles.size(); ++i) {
        if (auto *b = static_cast<Bubble *>(_bubbleColumn->itemAt(i)->widget()))
            b->setStatus(bubbles.at(i).status);
    }
}
