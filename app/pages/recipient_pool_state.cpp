/*
 * Loads contacts and groups through the screen's guarded requests and rebuilds the two filtered
 * index lists after each load and each change of search text. Each load sets its loading flag and
 * announces the change before it waits. If the screen closed meanwhile, the load returns without
 * touching any member and the flag stays set. Every rebuild ends by calling refiltered and
 * emitting the screen's changed signal.
 */
#include "pages/recipient_pool_state.h"

#include "api/api_service.h"

bool RecipientPool::setSearch(const QString &text) {
    if (text == _search)
        return false;
    _search = text;
    _refilter();
    return true;
}

QCoro::Task<> RecipientPool::loadContacts() {
    _contactsLoading = true;
    Q_EMIT _screen->changed();
    const auto result = co_await _screen->guarded(APIService::getContacts);
    if (!result)
        co_return;
    // A reply that is not a list, or whose items cannot be read, leaves the contacts empty rather
    // than keeping the previous ones.
    const auto read = result->isList() ? contacts::recipientContacts(result->items) : std::nullopt;
    _contacts = read.value_or(QList<contacts::Contact>{});
    _contactsLoading = false;
    if (contactsReplaced)
        contactsReplaced();
    _refilter();
}

QCoro::Task<> RecipientPool::loadGroups() {
    _groupsLoading = true;
    Q_EMIT _screen->changed();
    const auto result = co_await _screen->guarded(APIService::getGroups);
    if (!result)
        co_return;
    _groupsLoading = false;
    const contacts::GroupsShown shown = contacts::groupsOrSamples(
        result->isList() ? std::optional(result->items) : std::nullopt, _form);
    _groups = shown.groups;
    if (!shown.notice.isEmpty())
        _screen->toast(shown.notice, ui::Tone::Error, kLoadNoticeMs);
    _refilter();
}

// Stores positions into the full lists, not copies, so picks kept in contacts() and groups() stay
// in step while a search narrows what is shown.
void RecipientPool::_refilter() {
    const QString query = _search.toLower();
    _shownContacts.clear();
    for (int i = 0; i < _contacts.size(); ++i) {
        const contacts::Contact &c = _contacts.at(i);
        // The number is matched as stored: a query is lower-cased, digits are not.
        if (query.isEmpty() || c.name.toLower().contains(query) ||
            c.username.value_or(QString()).contains(query))
            _shownContacts << i;
    }
    _shownGroups.clear();
    for (int i = 0; i < _groups.size(); ++i) {
        if (query.isEmpty() || _groups.at(i).name.toLower().contains(query))
            _shownGroups << i;
    }
    if (refiltered)
        refiltered();
    Q_EMIT _screen->changed();
}
