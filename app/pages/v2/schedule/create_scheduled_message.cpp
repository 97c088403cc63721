/*
 * Builds the three pages of the scheduling wizard and keeps them in step with a
 * CreateScheduledMessageState. Each widget sends its edits to the state, and the state's changed
 * signal runs _sync, which writes the state back into every widget. _sync skips a write when the
 * widget already shows that value, so typing is not interrupted. ScheduleRecipientModel shows the
 * state's filtered contacts or groups as rows and turns a tick into a toggle on the state. The
 * constructor connects changed before it opens the state, and the destructor disconnects before it
 * closes it, so changes emitted by close never reach _sync.
 */
#include "pages/v2/schedule/create_scheduled_message.h"

#include "model/recipient_row.h"
#include "pages/v2/schedule/create_scheduled_message_state.h"
#include "theme/app_colors.h"
#include "theme/app_typography.h"
#include "utils/task_start.h"
#include "widgets/cc_accessible.h"
#include "widgets/cc_buttons.h"
#include "widgets/cc_overlay_scaffold.h"
#include "widgets/cc_paint.h"
#include "widgets/cc_progress_hud.h"
#include "widgets/cc_recipient_list.h"
#include "widgets/cc_search_field.h"
#include "widgets/cc_segmented_control.h"
#include "widgets/cc_slide_stack.h"
#include "widgets/cc_spinner.h"
#include "widgets/cc_stepper.h"
#include "widgets/cc_text_label.h"
#include "widgets/cc_wrap_layout.h"
#include "widgets/media/media_attachment_button.h"
#include "widgets/media/media_attachment_preview.h"
#include "widgets/shell/shell_controls.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <cmath>

namespace {

using State = CreateScheduledMessageState;
namespace Roles = recipients;

// Chip and field sizes in pixels; every chip reports kChipHeight as its fixed height.
constexpr int kChipRadius = 10;
constexpr int kChipHeight = 34;
constexpr int kChipPadH = 12;
constexpr int kFieldRadius = 12;
constexpr int kBusySize = 28;

// A one-line overline label that screen readers announce by its own text.
CCTextLabel *heading(const QString &text, QWidget *parent) {
    auto *l = new CCTextLabel(text, AppType::overline(), parent);
    l->setMaxLines(1);
    l->setAccessibleName(text);
    return l;
}

// The first arg fills %1 to %4 in one pass and the second fills the remaining %5 with the radius;
// callers may append more rules for the same selector.
QString fieldSheet(const char *widget) {
    return QStringLiteral("%1 { background: %2; color: %3; border: 1px solid %4;"
                          " border-radius: %5px; padding: 6px 8px; }")
        .arg(QString::fromLatin1(widget), AppColors::field.name(), AppColors::ink.name(),
             AppColors::line.name())
        .arg(kFieldRadius);
}

// A recurrence or day chip: filled gold when chosen. What a tap means is the wizard's; the chip
// only shows what the wizard says.
class ScheduleChip final : public CCTapButton {
public:
    ScheduleChip(const QString &label, const QString &accessibleName, QWidget *parent)
        : CCTapButton(parent) {
        setCheckable(true);
        setText(label);
        setAccessibleName(accessibleName);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    // The text width plus kChipPadH on each side plus one pixel, rounded up: 40.3 px of text gives
    // ceil(40.3 + 24 + 1) = 66 wide by 34 high.
    QSize sizeHint() const override {
        return {int(std::ceil(ccTextWidth(style(), text()) + 2 * kChipPadH + 1)), kChipHeight};
    }

protected:
    // A tap does not flip the check; only setChecked from _sync changes it, so the chip always
    // shows the state's answer.
    void nextCheckState() override {}
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset puts the 1 px pen on whole pixels so the border is not clipped at
        // the edges.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const bool on = isChecked();
        p.setPen(QPen(on ? AppColors::gold : AppColors::line, 1));
        // Gold when checked, a gold wash while pressed, the field colour otherwise.
        p.setBrush(on ? AppColors::gold : (isDown() ? AppColors::goldWash : AppColors::field));
        p.drawRoundedRect(box, kChipRadius, kChipRadius);
        ccDrawText(&p, box, style().withColor(on ? AppColors::onGold : AppColors::ink), text(),
                   Qt::AlignCenter);
        if (showFocusRing())
            ccDrawFocusRing(&p, box, kChipRadius);
    }

private:
    static CCTextStyle style() { return AppType::body().withWeight(600); }
};

// Red text that starts hidden; _sync shows it when the state reports that error.
QLabel *errorLabel(const QString &text, QWidget *parent) {
    auto *l = new CCLabel(text, parent);
    l->setAccessibleName(text);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, AppColors::red);
    l->setPalette(pal);
    l->hide();
    return l;
}

// Centred, body-coloured text, used as the empty-list message in the recipient stack.
QLabel *plainText(const QString &text, QWidget *parent) {
    auto *l = new CCLabel(text, parent);
    l->setAccessibleName(text);
    l->setAlignment(Qt::AlignCenter);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, AppType::body().color);
    l->setPalette(pal);
    return l;
}

// The content tracks the viewport's width and never scrolls sideways; the area, its viewport and
// the content are all left unpainted so the overlay behind shows through.
QScrollArea *scrolled(QWidget *content) {
    auto *scroll = new QScrollArea;
    // A container, not a stop: Tab goes to what it holds.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    content->setAttribute(Qt::WA_TranslucentBackground);
    scroll->setWidget(content);
    return scroll;
}

} // namespace

// ---- ScheduleRecipientModel ----

ScheduleRecipientModel::ScheduleRecipientModel(CreateScheduledMessageState *state, bool groups,
                                               QObject *parent)
    : QAbstractListModel(parent), _state(state), _groups(groups) {
    // The lists change wholesale, so an empty reset makes views read rowCount and every row again
    // from the state.
    connect(state, &State::listsReset, this, [this] {
        beginResetModel();
        endResetModel();
    });
}

// Only the check and selected roles are marked changed, across every row; an empty list emits
// nothing, because index(-1) would be invalid.
void ScheduleRecipientModel::refreshTicks() {
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0), index(rowCount() - 1),
                           {Qt::CheckStateRole, Roles::SelectedRole});
}

// Counts the shown (filtered) entries of this model's kind; zero for child indexes and once the
// state object is gone.
int ScheduleRecipientModel::rowCount(const QModelIndex &parent) const {
    if (parent.isValid() || !_state)
        return 0;
    return int(_groups ? _state->shownGroups().size() : _state->shownContacts().size());
}

// A view row maps through the shown list to the full list: with shown groups [4, 7], row 1 reads
// groups().at(7).
QVariant ScheduleRecipientModel::data(const QModelIndex &index, int role) const {
    if (!_state || !index.isValid() || index.row() >= rowCount())
        return {};
    QString title;
    QString subtitle;
    bool selected = false;
    bool sample = false;
    if (_groups) {
        const contacts::Group &g = _state->groups().at(_state->shownGroups().at(index.row()));
        title = g.name;
        sample = g.sample;
        // Sample groups get their own subtitle in place of the usual group one.
        subtitle = QString::fromLatin1(sample ? contacts::kSampleGroupSubtitle
                                              : recipients::kGroupSubtitle);
        selected = g.selected;
    } else {
        const int full = _state->shownContacts().at(index.row());
        const contacts::Contact &c = _state->contacts().at(full);
        title = c.name;
        // A contact with no username gets an empty subtitle, so its accessible text is just the
        // name.
        subtitle = c.username.value_or(QString());
        // The pick is looked up by the full index, not the row.
        selected = _state->contactPicked(full);
    }
    switch (role) {
    case Qt::DisplayRole:
    case Roles::TitleRole:
        return title;
    case Roles::SubtitleRole:
        return subtitle;
    case Qt::AccessibleTextRole:
        // Read as "name, subtitle", or just the name when there is no subtitle.
        return subtitle.isEmpty() ? title : title + QStringLiteral(", ") + subtitle;
    case Qt::CheckStateRole:
        return selected ? Qt::Checked : Qt::Unchecked;
    case Roles::SelectedRole:
        return selected;
    case Roles::GroupRole:
        return _groups;
    case Roles::SampleRole:
        return sample;
    case Roles::AvatarColorRole:
        // Every group avatar is green; a contact's colour comes from its name.
        return QVariant::fromValue(_groups ? AppColors::green : State::avatarColor(title));
    default:
        return {};
    }
}

Qt::ItemFlags ScheduleRecipientModel::flags(const QModelIndex &index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // A sample group is read, never picked.
    if (index.data(Roles::SampleRole).toBool())
        return Qt::NoItemFlags;
    // The other rows can be ticked, and the view ticks them through setData.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
}

// Toggles only when the wanted check differs from the current one, so ticking an already ticked
// row changes nothing but still returns true. No dataChanged is emitted here; rows repaint through
// refreshTicks, which _sync calls.
bool ScheduleRecipientModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (!_state || !index.isValid() || role != Qt::CheckStateRole)
        return false;
    const bool wanted = value.toInt() == Qt::Checked;
    if (wanted != (data(index, Qt::CheckStateRole).toInt() == Qt::Checked)) {
        if (_groups)
            _state->toggleGroup(index.row());
        else
            _state->toggleContact(index.row());
    }
    return true;
}

// ---- CreateScheduledMessage ----

CreateScheduledMessage::CreateScheduledMessage(QWidget *parent)
    : QWidget(parent), _state(new State(this)) {
    setObjectName(QStringLiteral("createScheduledMessage"));
    setAccessibleName(QString::fromLatin1(State::kTitle));

    // The page order must match the state's step numbers 0 to 2, because _sync compares
    // currentIndex with step.
    _pages = new QStackedWidget;
    _pages->addWidget(_buildRecipients());
    _pages->addWidget(_buildMessage());
    _pages->addWidget(_buildSchedule());
    // The stepper starts at 0; _sync then sets it to step + 1.
    _stepper = new CCStepper(
        {QStringLiteral("Recipients"), QStringLiteral("Message"), QStringLiteral("Schedule")}, 0);
    // Each press starts whatever task the state returns for the current step; _sync keeps the
    // label current.
    _primary = new CCPrimaryButton(QString::fromLatin1(State::kContinue),
                                   [this] { tasks::start(_state->primary()); });
    _primary->setAccessibleName(_primary->label());
    _scaffold = new CCOverlayScaffold(QString::fromLatin1(State::kTitle), _pages, _stepper,
                                      _primary, [this] { _state->back(); });
    // A snapshot of the window that is active while the wizard is being built; with no active
    // window there is no backdrop.
    if (QWidget *window = QApplication::activeWindow())
        _scaffold->setBackdrop(window->grab());
    // The HUD wraps the scaffold and is the only item in the root layout, so its busy overlay
    // covers the whole wizard.
    _hud = new ProgressHUD(_scaffold);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(_hud);

    connect(_state, &State::changed, this, &CreateScheduledMessage::_sync);
    _state->open();
    // Fills the widgets once even if open emits no change.
    _sync();
}

CreateScheduledMessage::~CreateScheduledMessage() {
    disconnect(_state, nullptr, this, nullptr);
    _state->close();
}

QWidget *CreateScheduledMessage::_buildRecipients() {
    auto *page = new QWidget;
    auto *col = new QVBoxLayout(page);
    col->setContentsMargins(kPad, kPad, kPad, 0);
    col->setSpacing(kGap);
    // Starts with no segments; _sync fills in titles and counts.
    _segments = new CCSegmentedControl({}, 0, {}, page);
    // Index 1 is Groups, matching the order _sync builds the segments in.
    _segments->setOnChanged([this](int index) { _state->setGroupMode(index == 1); });
    col->addWidget(_segments);
    _search = new CCSearchField(QStringLiteral("Search\u2026"), page);
    _search->lineEdit()->setAccessibleName(QStringLiteral("Search"));
    _search->setOnChanged([this](const QString &text) { _state->setSearchText(text); });
    col->addWidget(_search);
    _recipientsHeading = heading(_state->recipientsHeading(), page);
    col->addWidget(_recipientsHeading);

    // Holds both lists, both empty messages and the loading spinner; _sync shows exactly one of
    // them.
    _recipientBody = new QStackedWidget(page);
    // Both models read the same state, and the flag picks groups or contacts.
    _contactsModel = new ScheduleRecipientModel(_state, false, this);
    _groupsModel = new ScheduleRecipientModel(_state, true, this);
    _contactsList = new RecipientListView(QStringLiteral("Contacts"), 0, _recipientBody);
    _contactsList->setModel(_contactsModel);
    _groupsList = new RecipientListView(QStringLiteral("Groups"), 0, _recipientBody);
    _groupsList->setModel(_groupsModel);
    _noContacts = plainText(QString::fromLatin1(State::kNoContacts), _recipientBody);
    _noGroups = plainText(QString::fromLatin1(State::kNoGroups), _recipientBody);
    // The page shown while groups are still loading.
    _groupsBusy = new QWidget(_recipientBody);
    auto *busyCol = new QVBoxLayout(_groupsBusy);
    auto *busy = new CCSpinner(kBusySize, _groupsBusy);
    busy->setAccessibleName(QStringLiteral("Loading"));
    busyCol->addWidget(busy, 0, Qt::AlignCenter);
    // The casts give the braced list a single element type, QWidget *, so the range-for can deduce
    // it.
    for (QWidget *w :
         {static_cast<QWidget *>(_contactsList), static_cast<QWidget *>(_groupsList),
          static_cast<QWidget *>(_noContacts), static_cast<QWidget *>(_noGroups), _groupsBusy})
        _recipientBody->addWidget(w);
    // A stretch of 1 gives the list stack all the height that is left.
    col->addWidget(_recipientBody, 1);
    return page;
}

QWidget *CreateScheduledMessage::_buildMessage() {
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(kPad, kPad, kPad, kPad);
    col->setSpacing(kGap);
    // Shares the state's attachments; _sync shows it only when there are any.
    _preview = new MediaAttachmentPreview(_state->attachments(), content);
    _preview->setFixedHeight(kPreviewHeight);
    col->addWidget(_preview);
    _numbersHeading = heading(_state->numbersHeading(), content);
    col->addWidget(_numbersHeading);
    _numbers = new QPlainTextEdit(content);
    _numbers->setObjectName(QStringLiteral("numbersField"));
    _numbers->setFixedHeight(kNumbersHeight);
    _numbers->setFont(AppType::mono().font());
    // Tab moves focus on to the next widget instead of inserting a tab character.
    _numbers->setTabChangesFocus(true);
    _numbers->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    _numbers->setStyleSheet(fieldSheet("QPlainTextEdit"));
    // Every edit sends the whole text to the state; _sync writes it back only when it differs, so
    // the loop stops there.
    connect(_numbers, &QPlainTextEdit::textChanged, this,
            [this] { _state->setNumbersText(_numbers->toPlainText()); });
    col->addWidget(_numbers);
    col->addWidget(heading(QStringLiteral("MESSAGE"), content));
    _message = new QPlainTextEdit(content);
    _message->setObjectName(QStringLiteral("messageField"));
    _message->setAccessibleName(QStringLiteral("Message"));
    _message->setPlaceholderText(QStringLiteral("Type your message\u2026"));
    _message->setTabChangesFocus(true);
    _message->setFont(AppType::body().font());
    _message->setStyleSheet(fieldSheet("QPlainTextEdit"));
    // Four body lines plus two gaps and the radius: with a 20 px line height, 20 × 4 + 20 + 12 =
    // 112.
    _message->setMinimumHeight(
        int(AppType::body().lineHeight * kMessageLines + 2 * kGap + kFieldRadius));
    connect(_message, &QPlainTextEdit::textChanged, this,
            [this] { _state->setMessageText(_message->toPlainText()); });
    col->addWidget(_message);
    auto *attachRow = new QHBoxLayout;
    // Adds to the same attachment set that the preview shows.
    auto *attach = new MediaAttachmentButton(_state->attachments(), QStringLiteral("paperclip"),
                                             AppColors::ink, content);
    attach->setToolTip(QStringLiteral("Add attachment"));
    attach->setAccessibleName(QStringLiteral("Add attachment"));
    attachRow->addWidget(attach);
    auto *attachText =
        new CCTextLabel(QStringLiteral("Add an attachment"), AppType::body(), content);
    attachRow->addWidget(attachText, 1);
    col->addLayout(attachRow);
    // Keeps the fields at the top when the page is taller than they need.
    col->addStretch(1);
    return scrolled(content);
}

QWidget *CreateScheduledMessage::_buildSchedule() {
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(kPad, kPad, kPad, kPad);
    col->setSpacing(kGap);
    col->addWidget(heading(QStringLiteral("Recurrence"), content));
    auto *typeRow = new QWidget(content);
    auto *typeWrap = new CCWrapLayout(typeRow);
    // One chip per recurrence option, in kRecurrences order; _sync depends on that order when it
    // ticks them.
    for (const auto &option : State::kRecurrences) {
        const QString label = QString::fromLatin1(option.label);
        auto *b = new ScheduleChip(label, label, typeRow);
        const QString value = QString::fromLatin1(option.value);
        // Syncs straight away, so the chips show the new choice at once.
        connect(b, &CCTapButton::tapped, this, [this, value] {
            _state->setRecurrenceType(value);
            _sync();
        });
        typeWrap->addWidget(b);
        _typeChips << b;
    }
    col->addWidget(typeRow);

    auto *when = new QHBoxLayout;
    // Builds a heading, a button that opens `pick` and a hidden error label in one column, and
    // stores the button and the label in the member pointers passed by reference.
    const auto field = [&](const QString &title, QPushButton *&button, QLabel *&error,
                           const char *errorText, auto pick) {
        auto *box = new QVBoxLayout;
        box->addWidget(heading(title.toUpper(), content));
        button = new QPushButton(content);
        button->setAccessibleName(title);
        button->setStyleSheet(fieldSheet("QPushButton") +
                              QStringLiteral(" QPushButton { text-align: left; }"));
        connect(button, &QPushButton::clicked, this, pick);
        box->addWidget(button);
        error = errorLabel(QString::fromLatin1(errorText), content);
        box->addWidget(error);
        when->addLayout(box, 1);
    };
    // The date is picked through a task the state starts; the time uses the local dialog in
    // _pickTime.
    field(QStringLiteral("Date"), _date, _dateError, State::kPickDate,
          [this] { tasks::start(_state->pickDate()); });
    field(QStringLiteral("Time"), _time, _timeError, State::kPickTime, [this] { _pickTime(); });
    col->addLayout(when);

    col->addWidget(heading(QStringLiteral("Timezone"), content));
    _zone = new QComboBox(content);
    // Typing filters the zones but never adds new entries to the list.
    _zone->setEditable(true);
    _zone->setInsertPolicy(QComboBox::NoInsert);
    _zone->addItems(State::timeZones());
    _zone->setAccessibleName(QStringLiteral("Timezone"));
    _zone->lineEdit()->setPlaceholderText(QStringLiteral("Search a timezone"));
    _zone->lineEdit()->setAccessibleName(QStringLiteral("Search a timezone"));
    // Matches anywhere in the name, ignoring case, and offers the matches in a popup.
    _zone->completer()->setFilterMode(Qt::MatchContains);
    _zone->completer()->setCompletionMode(QCompleter::PopupCompletion);
    _zone->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    _zone->view()->setMaximumHeight(kZoneListHeight);
    _zone->setStyleSheet(fieldSheet("QComboBox"));
    // Fires when a zone is chosen from the list.
    connect(_zone, &QComboBox::textActivated, this,
            [this](const QString &zone) { _state->setTimezone(zone); });
    connect(_zone->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        // A cleared or unknown entry falls back to the default zone.
        _state->setTimezone(_zone->currentText().trimmed());
        // Shows the zone the state settled on, unless the edit still has focus.
        _sync();
    });
    col->addWidget(_zone);

    // The weekday chips; _sync shows this section only when the state asks for days.
    _days = new QWidget(content);
    auto *daysCol = new QVBoxLayout(_days);
    daysCol->setContentsMargins(0, 0, 0, 0);
    daysCol->addWidget(heading(QStringLiteral("Repeat on"), _days));
    auto *dayRow = new QWidget(_days);
    auto *dayWrap = new CCWrapLayout(dayRow);
    for (int i = 0; i < int(State::kWeekdays.size()); ++i) {
        const QString name = QString::fromLatin1(State::kWeekdays.at(size_t(i)));
        // The chip shows the first three letters and announces the full name; the index i is the
        // same one daySelected(i) answers for.
        auto *b = new ScheduleChip(name.left(3), name, dayRow);
        connect(b, &CCTapButton::tapped, this, [this, i] { _state->toggleDay(i); });
        dayWrap->addWidget(b);
        _dayChips << b;
    }
    daysCol->addWidget(dayRow);
    col->addWidget(_days);
    col->addStretch(1);
    return scrolled(content);
}

namespace {

// A small window-modal picker that answers through `accepted`, without a nested event loop: the
// wizard may close while it is up, and the picker goes with it.
QDialog *pickerDialog(QWidget *parent, const QString &title, QWidget *field) {
    auto *dialog = new QDialog(parent);
    // Closing deletes the dialog together with the field inside it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(title);
    auto *col = new QVBoxLayout(dialog);
    // Reparented, so the field lives and dies with the dialog.
    field->setParent(dialog);
    field->setAccessibleName(title);
    col->addWidget(field);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    col->addWidget(buttons);
    return dialog;
}

} // namespace

void CreateScheduledMessage::_pickTime() {
    // Starts at the state's time, or at the current time when none is set.
    auto *edit = new QTimeEdit(_state->time().value_or(QTime::currentTime()));
    edit->setDisplayFormat(QStringLiteral("HH:mm"));
    QDialog *dialog = pickerDialog(this, QStringLiteral("Time"), edit);
    // The edit still exists when accepted fires, because it belongs to the dialog, which is
    // deleted only on close.
    connect(dialog, &QDialog::accepted, this, [this, edit] { _state->setTime(edit->time()); });
    // Shows the dialog window-modal and returns at once.
    dialog->open();
}

void CreateScheduledMessage::_sync() {
    const int step = _state->step();
    // Slides only when the step has changed, so a sync on the same step does not animate.
    if (_pages->currentIndex() != step)
        ccSlideStackTo(_pages, step);
    // The stepper counts from 1.
    _stepper->setCurrent(step + 1);
    _primary->setLabel(_state->primaryLabel());
    _primary->setAccessibleName(_state->primaryLabel());
    _hud->setBusy(_state->busy());

    // step 1
    const auto count = [](int n) { return n > 0 ? std::optional<int>(n) : std::nullopt; };
    const QList<CCSegment> segments{
        CCSegment{QStringLiteral("Contacts"), count(_state->pickedCount()),
                  QStringLiteral("contact")},
        CCSegment{QStringLiteral("Groups"), count(_state->selectedGroupCount()),
                  QStringLiteral("users")}};
    // Only the counts are compared, since the titles are fixed. The first sync finds 0 segments
    // against 2 and sets them; later syncs reset them only when a count changes.
    const bool sameSegments =
        _segments->segments().size() == segments.size() &&
        std::equal(segments.cbegin(), segments.cend(), _segments->segments().cbegin(),
                   [](const CCSegment &a, const CCSegment &b) { return a.count == b.count; });
    if (!sameSegments)
        _segments->setSegments(segments);
    const int mode = _state->groupMode() ? 1 : 0;
    if (_segments->selectedIndex() != mode)
        _segments->setSelectedIndex(mode);
    if (_search->text() != _state->searchText())
        _search->setText(_state->searchText());
    // The clear action exists only while there is search text, and clearing goes through the
    // state.
    if (_state->searchText().isEmpty())
        _search->setOnClear({});
    else
        _search->setOnClear([this] { _state->setSearchText(QString()); });
    _recipientsHeading->setText(_state->recipientsHeading());
    _recipientsHeading->setAccessibleName(_state->recipientsHeading());
    QWidget *body = nullptr;
    // In group mode: the spinner while loading, the empty message when nothing is shown, otherwise
    // the list. Contacts show their empty message only once loading has finished.
    if (_state->groupMode()) {
        body = _state->groupsLoading()           ? _groupsBusy
               : _state->shownGroups().isEmpty() ? static_cast<QWidget *>(_noGroups)
                                                 : _groupsList;
    } else {
        body = _state->shownContacts().isEmpty() && !_state->contactsLoading()
                   ? static_cast<QWidget *>(_noContacts)
                   : _contactsList;
    }
    if (_recipientBody->currentWidget() != body)
        _recipientBody->setCurrentWidget(body);
    // Both models are refreshed on every sync, then both lists reread their ticks.
    _contactsModel->refreshTicks();
    _groupsModel->refreshTicks();
    _contactsList->ticks()->syncFromTicks();
    _groupsList->ticks()->syncFromTicks();

    // step 2
    _preview->setVisible(_state->attachments()->hasAttachments());
    _numbersHeading->setText(_state->numbersHeading());
    _numbersHeading->setAccessibleName(_state->numbersHeading());
    // setPlainText would move the cursor and fire textChanged back into the state, so it runs only
    // on a real difference.
    if (_numbers->toPlainText() != _state->numbersText())
        _numbers->setPlainText(_state->numbersText());
    _numbers->setReadOnly(_state->numbersReadOnly());
    _numbers->setPlaceholderText(_state->numbersHint());
    _numbers->setAccessibleName(_state->numbersHeading());
    if (_message->toPlainText() != _state->messageText())
        _message->setPlainText(_state->messageText());

    // step 3
    for (int i = 0; i < _typeChips.size(); ++i)
        _typeChips.at(i)->setChecked(_state->recurrenceType() ==
                                     QLatin1String(State::kRecurrences.at(size_t(i)).value));
    // A field is announced with what it holds, as it is read on the screen.
    const auto showValue = [](QPushButton *field, const QString &title, const QString &value,
                              const QString &none) {
        // With no value the button reads "Select date", is named "Date" and is described as
        // "Select date"; with a value v it reads v and is named "Date: v".
        field->setText(value.isEmpty() ? none : value);
        field->setAccessibleName(value.isEmpty() ? title : title + QStringLiteral(": ") + value);
        field->setAccessibleDescription(value.isEmpty() ? none : QString());
    };
    showValue(_date, QStringLiteral("Date"), _state->dateText(), QStringLiteral("Select date"));
    showValue(_time, QStringLiteral("Time"), _state->timeText(), QStringLiteral("Select time"));
    _dateError->setVisible(_state->dateError());
    _timeError->setVisible(_state->timeError());
    // The box is left alone while the user is typing in it.
    if (_zone->currentText() != _state->timezone() && !_zone->lineEdit()->hasFocus())
        _zone->setCurrentText(_state->timezone());
    _days->setVisible(_state->showsDays());
    for (int i = 0; i < _dayChips.size(); ++i)
        _dayChips.at(i)->setChecked(_state->daySelected(i));
}
