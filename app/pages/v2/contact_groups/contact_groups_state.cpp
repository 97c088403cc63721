/*
 * Loads the broadcast lists one page at a time and backs the form that creates or edits a list.
 * ContactGroupsState keeps the shown page, its rows, the total and a search filter, and reloads
 * through _loadPage when the page is turned, a list is created or a list's detail reports a
 * change. GroupFormState holds the form fields, pushes the contact picker, and submits a create or
 * update. It then pops with true on success, and the groups screen reads that result to reload
 * page 1. Every change that the page must redraw is announced through changed().
 */
#include "pages/v2/contact_groups/contact_groups_state.h"

#include "api/api_service.h"
#include "api/result_map.h"
#include "platform/ui_host.h"
#include "utils/json_read.h"

namespace {

const QString kAdded = QStringLiteral("added");

// Appends ", <value><word>" when the answer carries the member and it is not the number 0.
void appendCount(QString &text, const QJsonObject &answer, const QString &key, const char *word) {
    // A missing member and a numeric zero are skipped, but any other value is written through
    // textForm. For example, {"invalid":0,"duplicates":2} appends only ", 2 duplicate".
    const QJsonValue v = answer.value(key);
    if (v.isUndefined() || (v.isDouble() && v.toDouble() == 0))
        return;
    text += QStringLiteral(", ") + json::textForm(v) + QLatin1String(word);
}

} // namespace

// ---- ContactGroupsState ----

ContactGroupsState::ContactGroupsState(QObject *parent) : ScreenState(parent) {}

void ContactGroupsState::onOpen() {
    start(_fetchGroups());
}

QCoro::Task<> ContactGroupsState::_fetchGroups() {
    // Reloads the page already shown, for example after a list's detail reports a change.
    return _loadPage(_page);
}

QCoro::Task<> ContactGroupsState::_loadPage(int page) {
    _loading = true;
    Q_EMIT changed();
    // Each load takes a ticket, and only an answer whose ticket is still the latest is applied, so
    // a slower earlier reply cannot replace the rows of a later request.
    const quint64 ticket = _loads.take();
    const auto answer = co_await guarded(APIService::listContactGroups, page);
    // When guarded yields nothing, the coroutine ends without touching state; _loading is left as
    // it was.
    if (!answer || !_loads.isLatest(ticket))
        co_return;
    if (!result::ok(*answer)) {
        // The page shown stays with its number.
        _loading = false;
        toast(result::messageOr(*answer, QString::fromLatin1(kLoadFailed)));
        Q_EMIT changed();
        co_return;
    }
    QList<contacts::ContactGroup> groups;
    for (const QJsonValue &v : json::array(answer->value(QStringLiteral("data"))))
        groups.append(contacts::ContactGroup::fromJson(json::object(v)));
    const QJsonValue totalValue = answer->value(QStringLiteral("total"));
    // A missing or null total counts as 0. If the number cannot be read or bounded, the count of
    // rows received stands in.
    const qint64 total = totalValue.isUndefined() || totalValue.isNull()
                             ? 0
                             : json::boundedCount(json::optInt(totalValue)).value_or(groups.size());
    // A total of 0 still gives one page, so the pager never reads "of 0".
    const int pages = int(qMax<qint64>(1, json::pageCount(total, kPageSize)));
    // Only an empty answer for a page beyond the new last page retries. _loading stays true across
    // the retry, and _page keeps its old value until that load succeeds.
    if (groups.isEmpty() && page > pages) {
        // Past the last page (its last list was deleted): the last page there is.
        start(_loadPage(pages));
        co_return;
    }
    _loading = false;
    _groups = std::move(groups);
    _total = total;
    _pages = pages;
    _page = page;
    Q_EMIT changed();
}

// Matches case-insensitively as a substring of the name or description, and only among the rows of
// the loaded page, not the whole server list.
QList<contacts::ContactGroup> ContactGroupsState::filtered() const {
    if (_searchText.isEmpty())
        return _groups;
    const QString q = _searchText.toLower();
    QList<contacts::ContactGroup> out;
    for (const contacts::ContactGroup &g : _groups) {
        if (g.name.toLower().contains(q) || g.description.toLower().contains(q))
            out.append(g);
    }
    return out;
}

QString ContactGroupsState::pagerText() const {
    // For example, page 2 of 3 with 120 lists reads "Page 2 of 3 · 120 total".
    return QStringLiteral("Page %1 of %2 \u00B7 %3 total").arg(_page).arg(_pages).arg(_total);
}

QString ContactGroupsState::membersText(qint64 count) {
    // Only exactly 1 drops the "s", so 0 gives "0 members".
    return QStringLiteral("%1 member%2").arg(count).arg(count == 1 ? "" : "s");
}

void ContactGroupsState::setSearchText(const QString &text) {
    if (text == _searchText)
        return;
    _searchText = text;
    Q_EMIT changed();
}

void ContactGroupsState::previousPage() {
    if (!canGoBack())
        return;
    start(_loadPage(_page - 1));
}

void ContactGroupsState::nextPage() {
    if (!canGoOn())
        return;
    start(_loadPage(_page + 1));
}

QCoro::Task<> ContactGroupsState::_openCreateDialog() {
    auto *nav = ui::navigator();
    // One form at a time: a second activation would open a second form over the first.
    if (!nav || _creating)
        co_return;
    _creating = true;
    // The form opens in create mode because the inputs carry no group.
    QString route = QString::fromLatin1(GroupFormInputs::kRoute);
    QVariantMap args = GroupFormInputs{}.toArgs();
    auto opening = nav->push(std::move(route), std::move(args));
    const auto saved = co_await guarded(std::move(opening));
    if (!saved)
        co_return;
    _creating = false;
    // The form pops with true only after a successful save, and a new list is shown from page 1.
    if (!saved->toBool())
        co_return;
    start(_loadPage(1));
}

QCoro::Task<> ContactGroupsState::_openDetail(const contacts::ContactGroup &group) {
    auto *nav = ui::navigator();
    if (!nav)
        co_return;
    QString route = QString::fromLatin1(SendComposerInputs::kRoute);
    QVariantMap args = SendComposerInputs{group.id, group.name}.toArgs();
    auto opening = nav->push(std::move(route), std::move(args));
    const auto changedGroup = co_await guarded(std::move(opening));
    if (changedGroup && changedGroup->toBool())
        start(_fetchGroups());
}

// ---- GroupFormState ----

GroupFormState::GroupFormState(GroupFormInputs inputs, QObject *parent)
    : ScreenState(parent), _group(std::move(inputs.group)) {
    // Edit mode starts from the group's current name and description; create mode starts blank.
    if (_group) {
        _name = _group->name;
        _description = _group->description;
    }
}

QString GroupFormState::title() const {
    return QString::fromLatin1(isEdit() ? kEditTitle : kCreateTitle);
}

QString GroupFormState::primaryLabel() const {
    if (_saving)
        return QString::fromUtf8(kSaving);
    return QString::fromLatin1(isEdit() ? kSave : kCreate);
}

QString GroupFormState::pickRowText() const {
    if (_picked.isEmpty())
        return QString::fromLatin1(kPickFromContacts);
    return QStringLiteral("%1 selected \u00B7 tap to edit").arg(_picked.size());
}

QString GroupFormState::numbersText() const {
    QStringList phones;
    for (const contacts::PickedContact &c : _picked)
        phones.append(c.phone);
    // Either part may be empty. Removing empty strings keeps the join from adding a blank line, so
    // no picks and pasted " 555 " give "555".
    QStringList parts{phones.join(QLatin1Char('\n')), _pasted.trimmed()};
    parts.removeAll(QString());
    return parts.join(QLatin1Char('\n'));
}

QString GroupFormState::createdText(const QJsonObject &answer) {
    if (!answer.contains(kAdded))
        return QString::fromLatin1(kCreated);
    // For example, {"added":5,"invalid":1,"duplicates":0} gives "Broadcast list created • 5 added,
    // 1 invalid" when textForm prints the numbers as 5 and 1.
    QString text = QString::fromLatin1(kCreated) + QStringLiteral(" \u2022 ") +
                   json::textForm(answer.value(kAdded)) + QStringLiteral(" added");
    appendCount(text, answer, QStringLiteral("invalid"), " invalid");
    appendCount(text, answer, QStringLiteral("duplicates"), " duplicate");
    return text;
}

void GroupFormState::setName(const QString &text) {
    // Text setters store the value without emitting changed(), so typing does not trigger a resync
    // of the page.
    _name = text;
}

void GroupFormState::setDescription(const QString &text) {
    _description = text;
}

void GroupFormState::setRecipientsMode(int mode) {
    // Only the two segments, 0 and 1, are accepted; any other value is ignored without a signal.
    if (mode != 0 && mode != 1)
        return;
    _mode = mode;
    Q_EMIT changed();
}

void GroupFormState::setPasted(const QString &text) {
    _pasted = text;
}

QCoro::Task<> GroupFormState::pickContacts() {
    auto *nav = ui::navigator();
    if (!nav)
        co_return;
    ContactPickerInputs in;
    in.groupName = _name;
    for (const contacts::PickedContact &c : _picked)
        in.preselected.append(c.phone);
    QString route = QString::fromLatin1(ContactPickerInputs::kRoute);
    QVariantMap args = in.toArgs();
    auto opening = nav->push(std::move(route), std::move(args));
    const auto answer = co_await guarded(std::move(opening));
    if (!answer)
        co_return;
    // The picks are replaced as a whole, and only when the picker returns a readable result; a
    // dismissed picker keeps the old picks.
    if (auto picked = ContactPickerInputs::fromResult(*answer)) {
        _picked = std::move(*picked);
        Q_EMIT changed();
    }
}

void GroupFormState::removePicked(const QString &phone) {
    // Removes every pick with that phone, and signals only when at least one was removed.
    if (_picked.removeIf([&](const auto &c) { return c.phone == phone; }) > 0)
        Q_EMIT changed();
}

QCoro::Task<> GroupFormState::_submit() {
    if (_saving)
        co_return;
    const QString name = _name.trimmed();
    // A name that is blank after trimming stops the submit before _saving is set, so the form
    // stays editable.
    if (name.isEmpty()) {
        toast(QString::fromLatin1(kNameRequired));
        co_return;
    }
    _saving = true;
    Q_EMIT changed();
    const QString description = _description.trimmed();
    std::optional<QString> numbers;
    // Numbers are sent only when creating and only when there are some; an edit sends just the
    // name and description.
    if (const QString text = numbersText(); !_group && !text.isEmpty())
        numbers = text;
    // A save is a task of its own: it reaches the service even if the form closes meanwhile.
    auto saving = _group ? APIService::updateContactGroup(_group->id, description, name)
                         : APIService::createContactGroup(description, name, numbers);
    const auto answer = co_await guarded(std::move(saving));
    if (!answer)
        co_return;
    _saving = false;
    Q_EMIT changed();
    // A failed save shows the service's message, or the default, and leaves the form open for
    // another try.
    if (!result::ok(*answer)) {
        toast(result::messageOr(*answer, QString::fromLatin1(kSaveFailed)));
        co_return;
    }
    toast(_group ? QString::fromLatin1(kUpdated) : createdText(*answer), ui::Tone::Success);
    if (auto *nav = ui::navigator())
        nav->pop(true);
}

void GroupFormState::cancel() {
    // Closing is refused during a save; otherwise the form pops with false, so the groups screen
    // does not reload.
    if (_saving)
        return;
    if (auto *nav = ui::navigator())
        nav->pop(false);
}
