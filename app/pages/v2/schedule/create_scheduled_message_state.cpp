/*
 * Runs a three-step scheduling wizard. Step 0 picks contacts or groups from a RecipientPool. Step
 * 1 takes the recipients field, the message and the attachments, and step 2 takes the recurrence,
 * date, time and zone. primary() checks the current step with _checkStep() and then either
 * advances _step or, on the last step, runs _submit(), which hands recipients() and
 * recurrenceText() to store(). Contact picks are kept as positions in the pool's contacts, so the
 * pool's contactsReplaced callback clears them. Group picks live as the selected flag on the
 * pool's own groups.
 */
#include "pages/v2/schedule/create_scheduled_message_state.h"

#include "api/api_service.h"
#include "api/socket_service.h"
#include "platform/date_picker.h"
#include "platform/ui_host.h"
#include "routes/mobile_routes.h"
#include "theme/app_colors.h"

#include <QFile>
#include <QRegularExpression>
#include <QTimeZone>
#include <algorithm>

namespace {

// Splits the numbers field: the trimmed text's lines, each trimmed, empty ones dropped.
QStringList fieldLines(const QString &text) {
    QStringList out;
    // The whole text is trimmed first and then each line, so "\n +1 23 \n\n" yields only "+1 23";
    // blank lines never become recipients.
    for (const QString &line : text.trimmed().split(QLatin1Char('\n'))) {
        const QString t = line.trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

// Stores the schedule and tells the service over the realtime channel, whatever the answer:
// a task of its own, so that both happen even if the wizard is gone by then.
QCoro::Task<bool> store(QString recurrence, QString zone, QStringList recipients, QString message,
                        QList<FileAttachment> files, bool groups) {
    const bool stored = co_await APIService::addScheduleMessage(
        std::move(recurrence), std::move(zone), std::move(recipients), std::move(message),
        std::move(files), groups);
    SocketService::instance().scheduleMessage();
    co_return stored;
}

} // namespace

// The attachment controller reports a change to its list only as changed(); views read the list
// back through attachments().
CreateScheduledMessageState::CreateScheduledMessageState(QObject *parent)
    : ScreenState(parent), _pool(this, contacts::GroupForm::Wizard),
      _attachments(new MediaAttachmentController(
          [this](const QList<MediaAttachment> &) { Q_EMIT changed(); }, this)) {
    // Picks are positions in the contacts: new contacts make them meaningless.
    _pool.contactsReplaced = [this] { _picked.clear(); };
    // A load or search rebuilds the shown lists whose row numbers toggleContact and toggleGroup
    // take, so views must reset their rows.
    _pool.refiltered = [this] { Q_EMIT listsReset(); };
}

CreateScheduledMessageState::~CreateScheduledMessageState() {
    close();
}

// Both loads start side by side; busy() stays true while either pool flag reports loading.
void CreateScheduledMessageState::onOpen() {
    start(_loadContacts());
    start(_loadGroups());
}

QCoro::Task<> CreateScheduledMessageState::_loadContacts() {
    return _pool.loadContacts();
}

QCoro::Task<> CreateScheduledMessageState::_loadGroups() {
    return _pool.loadGroups();
}

// ---- step 1 ----

void CreateScheduledMessageState::setGroupMode(bool on) {
    if (on == _groupMode)
        return;
    _groupMode = on;
    Q_EMIT changed();
}

void CreateScheduledMessageState::setSearchText(const QString &text) {
    _pool.setSearch(text);
}

void CreateScheduledMessageState::toggleContact(int shownRow) {
    if (shownRow < 0 || shownRow >= _pool.shownContacts().size())
        return;
    // The shown row is mapped to its full position before toggling, so a pick outlasts later
    // searches; removeOne fails only when the position was not picked, which then appends it.
    const int full = _pool.shownContacts().at(shownRow);
    if (!_picked.removeOne(full))
        _picked << full;
    Q_EMIT changed();
}

void CreateScheduledMessageState::toggleGroup(int shownRow) {
    if (shownRow < 0 || shownRow >= _pool.shownGroups().size())
        return;
    // The selection is written into the pool's group itself through the non-const groups(), where
    // selectedGroupCount() and recipients() read it.
    contacts::Group &group = _pool.groups()[_pool.shownGroups().at(shownRow)];
    if (group.sample)
        return;
    group.selected = !group.selected;
    Q_EMIT changed();
}

int CreateScheduledMessageState::selectedGroupCount() const {
    return int(std::count_if(_pool.groups().cbegin(), _pool.groups().cend(),
                             [](const contacts::Group &g) { return g.selected; }));
}

QString CreateScheduledMessageState::recipientsHeading() const {
    return _groupMode ? QStringLiteral("SELECT GROUPS") : QStringLiteral("SELECT RECIPIENTS");
}

QColor CreateScheduledMessageState::avatarColor(const QString &name) {
    static constexpr QColor kColors[] = {AppColors::gold, AppColors::slate, AppColors::amber,
                                         AppColors::red, AppColors::goldDeep};
    if (name.isEmpty())
        return kColors[0];
    // The first UTF-16 code unit modulo 5 picks the colour: "A" is 65, and 65 % 5 = 0 gives gold;
    // "B" is 66, which gives slate.
    return kColors[name.at(0).unicode() % 5];
}

// ---- step 2 ----

void CreateScheduledMessageState::setNumbersText(const QString &text) {
    // While anything is picked, the field shows what _fillNumbers wrote and edits are ignored.
    if (text == _numbers || numbersReadOnly())
        return;
    _numbers = text;
    Q_EMIT changed();
}

bool CreateScheduledMessageState::numbersReadOnly() const {
    // A contact pick or a selected group makes the field read-only in either mode.
    return !_picked.isEmpty() || selectedGroupCount() > 0;
}

QString CreateScheduledMessageState::numbersHeading() const {
    if (numbersReadOnly())
        return _groupMode ? QStringLiteral("SELECTED GROUPS") : QStringLiteral("SELECTED CONTACTS");
    return _groupMode ? QStringLiteral("ENTER GROUP IDS") : QStringLiteral("ENTER PHONE NUMBERS");
}

QString CreateScheduledMessageState::numbersHint() const {
    return _groupMode ? QStringLiteral("Enter group IDs here\u2026")
                      : QStringLiteral("Enter phone numbers here\u2026");
}

void CreateScheduledMessageState::setMessageText(const QString &text) {
    if (text == _message)
        return;
    _message = text;
    Q_EMIT changed();
}

// This runs each time the first step passes and clears the field first, so its text always
// reflects the current picks and replaces anything typed before.
void CreateScheduledMessageState::_fillNumbers() {
    _numbers.clear();
    if (!_picked.isEmpty() && !_groupMode) {
        QStringList lines;
        for (const int full : std::as_const(_picked)) {
            const contacts::Contact &c = _pool.contacts().at(full);
            const QString line =
                c.name + QStringLiteral(" (") + c.username.value_or(QString()) + QLatin1Char(')');
            // A contact with no username gives "Name ()" and is left out; a name that itself
            // contains "()" is left out too.
            if (!line.contains(QStringLiteral("()")))
                lines << line;
        }
        _numbers = lines.join(QLatin1Char('\n'));
    }
    // The selected groups' names are written only if the search lets some group through; otherwise
    // the field stays cleared.
    if (_groupMode && !_pool.shownGroups().isEmpty()) {
        QStringList names;
        for (const contacts::Group &g : std::as_const(_pool.groups())) {
            if (g.selected)
                names << g.name;
        }
        _numbers = names.join(QLatin1Char('\n'));
    }
}

// ---- step 3 ----

void CreateScheduledMessageState::setRecurrenceType(const QString &type) {
    // Only the five kRecurrences values are accepted; anything else keeps the current type, which
    // starts as "weekly".
    const bool known = std::any_of(kRecurrences.cbegin(), kRecurrences.cend(),
                                   [&](const Option &o) { return type == QLatin1String(o.value); });
    if (!known || type == _type)
        return;
    _type = type;
    Q_EMIT changed();
}

void CreateScheduledMessageState::setDate(const QDate &date) {
    // A date outside firstDate() to lastDate() is ignored, so the picker's result is checked again
    // here.
    if (!date.isValid() || date < firstDate() || date > lastDate())
        return;
    _date = date;
    Q_EMIT changed();
}

// Seconds are dropped: 09:30:45 is stored as 09:30, which is the form timeText() sends.
void CreateScheduledMessageState::setTime(const QTime &time) {
    if (!time.isValid())
        return;
    // Minutes are all the rule carries.
    _time = QTime(time.hour(), time.minute());
    Q_EMIT changed();
}

QCoro::Task<> CreateScheduledMessageState::pickDate() {
    auto *picker = ui::datePicker();
    // With no platform picker, or once the wizard is closed, no picker is shown.
    if (!picker || !isOpen())
        co_return;
    ui::DatePickSpec wanted;
    wanted.title = QStringLiteral("Date");
    wanted.initial = _date.value_or(QDate::currentDate());
    wanted.first = firstDate();
    wanted.last = lastDate();
    auto picking = picker->pickDate(std::move(wanted));
    const auto picked = co_await guarded(std::move(picking));
    // The outer optional comes from guarded and the inner one from the picker; if either is empty,
    // the date stays as it was.
    if (!picked || !*picked)
        co_return;
    setDate(**picked);
}

QString CreateScheduledMessageState::dateText() const {
    return _date ? _date->toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QString CreateScheduledMessageState::timeText() const {
    return _time ? _time->toString(QStringLiteral("HH:mm")) : QString();
}

void CreateScheduledMessageState::setTimezone(const QString &zone) {
    // An unlisted name falls back to kDefaultZone, so "Mars/Base" stores "America/New_York"; the
    // equality check runs after the fallback.
    const QString chosen = timeZones().contains(zone) ? zone : QString::fromLatin1(kDefaultZone);
    if (chosen == _zone)
        return;
    _zone = chosen;
    Q_EMIT changed();
}

bool CreateScheduledMessageState::daySelected(int index) const {
    // Index 0 is Monday, as in kWeekdays; an index out of range reads as unselected.
    return index >= 0 && index < int(_days.size()) && _days.at(size_t(index));
}

void CreateScheduledMessageState::toggleDay(int index) {
    if (index < 0 || index >= int(_days.size()))
        return;
    _days[size_t(index)] = !_days[size_t(index)];
    Q_EMIT changed();
}

bool CreateScheduledMessageState::showsDays() const {
    // Only these two types use the weekday toggles, and _checkStep demands a day only for them.
    return _type == QLatin1String("weekly") || _type == QLatin1String("specific_days");
}

// ---- navigation ----

QString CreateScheduledMessageState::primaryLabel() const {
    // With kSteps = 3, the last step is index 2, whose button reads kSchedule.
    return QString::fromLatin1(_step == kSteps - 1 ? kSchedule : kContinue);
}

bool CreateScheduledMessageState::_checkStep() {
    switch (_step) {
    case 0:
        // Contact mode passes with nothing picked; an empty recipient list is caught later by
        // _submit.
        if (_groupMode && selectedGroupCount() == 0) {
            toast(QString::fromLatin1(kPickGroup));
            return false;
        }
        // The second step's field is filled from the picks just before that step is shown.
        _fillNumbers();
        return true;
    case 1:
        // An attachment alone is enough; a message of only whitespace counts as empty.
        if (_message.trimmed().isEmpty() && !_attachments->hasAttachments()) {
            toast(QString::fromLatin1(kEnterMessage));
            return false;
        }
        return true;
    default:
        // The fields show their own errors from now on.
        _dateError = true;
        _timeError = true;
        if (!_date) {
            toast(QString::fromLatin1(kPickDate));
            return false;
        }
        if (!_time) {
            toast(QString::fromLatin1(kPickTime));
            return false;
        }
        // A weekly or specific-days rule with no day toggled is refused.
        if (showsDays() && std::none_of(_days.cbegin(), _days.cend(), [](bool d) { return d; })) {
            toast(QString::fromLatin1(kPickDay));
            return false;
        }
        return true;
    }
}

QCoro::Task<> CreateScheduledMessageState::primary() {
    // The overlay blocks the button while anything runs; a second call is dropped the same way.
    if (busy())
        co_return;
    // The failed check has already shown a toast; changed() lets the date and time error flags
    // appear.
    if (!_checkStep()) {
        Q_EMIT changed();
        co_return;
    }
    if (_step < kSteps - 1) {
        ++_step;
        Q_EMIT changed();
        co_return;
    }
    co_await _submit();
}

void CreateScheduledMessageState::back() {
    // While storing, this control does nothing, so the wizard cannot be left mid-request through
    // it.
    if (_submitting)
        return;
    if (_step > 0) {
        --_step;
        Q_EMIT changed();
        return;
    }
    // On the first step, the wizard leaves through the navigator, if one exists.
    if (auto *nav = ui::navigator())
        nav->pop();
}

// ---- submit ----

QStringList CreateScheduledMessageState::recipients() const {
    if (_groupMode) {
        // Typed IDs are used only when no group is selected; otherwise the selected groups' ids
        // are sent, not the names shown in the field.
        if (selectedGroupCount() == 0 && !_numbers.trimmed().isEmpty())
            return fieldLines(_numbers);
        QStringList ids;
        for (const contacts::Group &g : _pool.groups()) {
            if (g.selected)
                ids << g.id;
        }
        return ids;
    }
    QStringList raw;
    // Picked contacts win over typed numbers, and their usernames are sent; with no picks and an
    // empty field the result is empty.
    if (!_picked.isEmpty() || _numbers.trimmed().isEmpty()) {
        for (const int full : _picked)
            raw << _pool.contacts().at(full).username.value_or(QString());
    } else {
        raw = fieldLines(_numbers);
    }
    static const QRegularExpression blanksAndPlus(QStringLiteral("[\\s+]"));
    QStringList out;
    for (QString entry : std::as_const(raw)) {
        // Spaces and plus signs are stripped, so "+1 234 567" becomes "1234567"; duplicates after
        // stripping are kept once, in first-seen order.
        entry.remove(blanksAndPlus);
        // A line of a lone "+" leaves nothing to send to.
        if (!entry.isEmpty() && !out.contains(entry))
            out << entry;
    }
    return out;
}

QString CreateScheduledMessageState::recurrenceJson(const QString &type, const QString &time,
                                                    const QList<int> &days, const QString &date) {
    QStringList d;
    for (const int day : days)
        d << QString::number(day);
    // ("weekly", "09:30", {1, 5}, "d") gives { "type": "weekly", "time": "09:30", "days": [ 1, 5
    // ], "date": "d" }.
    return QStringLiteral(
               "{ \"type\": \"%1\", \"time\": \"%2\", \"days\": [ %3 ], \"date\": \"%4\" }")
        .arg(type, time, d.join(QStringLiteral(", ")), date);
}

QString CreateScheduledMessageState::recurrenceText() const {
    QList<int> days;
    for (int i = 0; i < int(_days.size()); ++i) {
        // Positions 0 to 6 are sent as 1 to 7, with Monday as 1; toggled days are sent even for
        // types that hide the toggles.
        if (_days.at(size_t(i)))
            days << i + 1;
    }
    return recurrenceJson(_type, timeText(), days, dateText());
}

QCoro::Task<> CreateScheduledMessageState::_submit() {
    // Both flags are raised here too, so the empty fields show their errors.
    if (!_date || !_time) {
        _dateError = true;
        _timeError = true;
        Q_EMIT changed();
        co_return;
    }
    // _submitting is set before recipients() so that busy() covers the whole submission; each
    // early return below clears it again.
    _submitting = true;
    Q_EMIT changed();
    const QStringList to = recipients();
    if (to.isEmpty()) {
        _submitting = false;
        Q_EMIT changed();
        toast(QString::fromLatin1(_groupMode ? kNoGroupRecipients : kNoPhoneRecipients));
        co_return;
    }
    // Ids that mark sample groups are refused before anything is sent.
    if (_groupMode && std::any_of(to.cbegin(), to.cend(), contacts::isPlaceholderGroupId)) {
        _submitting = false;
        Q_EMIT changed();
        toast(QString::fromLatin1(kSampleGroups));
        co_return;
    }
    QList<FileAttachment> files;
    // Each attachment is sent as its path and caption.
    for (const MediaAttachment &a : _attachments->attachments())
        files << FileAttachment{a.path(), a.caption()};
    const auto stored =
        co_await guarded(store(recurrenceText(), _zone, to, _message, files, _groupMode));
    // An empty result from guarded ends here, with no dialog and no reset of _submitting.
    if (!stored)
        co_return;
    ui::DialogSpec dialog;
    dialog.title = QString::fromLatin1(kDialogTitle);
    dialog.text = QString::fromLatin1(*stored ? kStored : kNotStored);
    dialog.confirmLabel = QStringLiteral("OK");
    co_await confirm(dialog);
    // If the wizard was closed while the dialog was up, nothing more is touched.
    if (isClosed())
        co_return;
    _submitting = false;
    Q_EMIT changed();
    // On a narrow window the mobile dashboard takes the wizard's place; otherwise the wizard
    // goes back to the schedule list, which loads its page again.
    if (*stored) {
        if (auto *nav = ui::navigator()) {
            if (routes::windowIsNarrow())
                nav->replace(QString::fromLatin1(routes::kMobileDashboard));
            else
                nav->pop();
        }
    }
}

// The list is built once, on first call, and kept after that; setTimezone accepts only its
// entries.
const QStringList &CreateScheduledMessageState::timeZones() {
    static const QStringList zones = [] {
        static const QStringList regions{QStringLiteral("Africa/"),    QStringLiteral("America/"),
                                         QStringLiteral("Asia/"),      QStringLiteral("Atlantic/"),
                                         QStringLiteral("Australia/"), QStringLiteral("Europe/"),
                                         QStringLiteral("Indian/"),    QStringLiteral("Pacific/")};
        const auto inRegion = [](const QString &id) {
            return std::any_of(regions.cbegin(), regions.cend(),
                               [&](const QString &r) { return id.startsWith(r); });
        };
        QStringList out;
        // The zone lines of tzdata name the canonical zones; links (old names) are left out.
        QFile zi(QStringLiteral("/usr/share/zoneinfo/tzdata.zi"));
        if (zi.open(QIODevice::ReadOnly | QIODevice::Text)) {
            while (!zi.atEnd()) {
                const QByteArray line = zi.readLine();
                if (!line.startsWith("Z "))
                    continue;
                // A zone line reads "Z <name> …", so "Z Europe/Paris …" gives "Europe/Paris"; the
                // region filter then drops names such as "Etc/UTC".
                const QString id = QString::fromLatin1(line.split(' ').value(1)).trimmed();
                if (inRegion(id))
                    out << id;
            }
        }
        // If the file is missing or gives no names, the runtime's own zone ids are filtered the
        // same way.
        if (out.isEmpty()) {
            for (const QByteArray &id : QTimeZone::availableTimeZoneIds()) {
                const QString name = QString::fromLatin1(id);
                if (inRegion(name))
                    out << name;
            }
        }
        // The default zone is always listed, so the fallback in setTimezone is a listed choice.
        if (!out.contains(QString::fromLatin1(kDefaultZone)))
            out << QString::fromLatin1(kDefaultZone);
        std::sort(out.begin(), out.end());
        out.removeDuplicates();
        // "UTC" is appended after sorting, so it comes last and bypasses the region filter.
        out << QStringLiteral("UTC");
        return out;
    }();
    return zones;
}
