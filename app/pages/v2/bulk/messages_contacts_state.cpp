/*
 * Keeps the recipient picks for a bulk send. A RecipientPool holds the full contact and group
 * lists, the search, and for each page a shown list of positions into the full list.
 * MessagesContactsState turns a page and shown row into a full item and keeps its selected flag.
 * Each change goes out twice: shownReset or shownRowsChanged for the one-page RecipientListModel,
 * which turns them into a model reset or dataChanged, and changed for the rest of the screen.
 * compose() sends the current page's picks to the compose route, and the pool keeps them after it
 * returns.
 */
#include "pages/v2/bulk/messages_contacts_state.h"

#include "api/api_service.h"
#include "platform/ui_host.h"
#include "theme/app_colors.h"

#include <algorithm>

// ---- MessagesContactsState ----

MessagesContactsState::MessagesContactsState(QObject *parent)
    : ScreenState(parent), _pool(this, contacts::GroupForm::RecipientSelection) {
    // The callback names no page, so both models are reset on every refilter, even when only one
    // page's list was rebuilt.
    _pool.refiltered = [this] {
        Q_EMIT shownReset(kContactsPage);
        Q_EMIT shownReset(kGroupsPage);
    };
}

void MessagesContactsState::onOpen() {
    // The two loads run side by side; neither waits for the other.
    start(_loadContacts());
    start(_loadGroups());
}

QCoro::Task<> MessagesContactsState::_loadContacts() {
    return _pool.loadContacts();
}

QCoro::Task<> MessagesContactsState::_loadGroups() {
    return _pool.loadGroups();
}

// Any page other than kGroupsPage, even an out-of-range one, reads the contacts side; loading()
// does the same.
const QList<int> &MessagesContactsState::shown(int page) const {
    return page == kGroupsPage ? _pool.shownGroups() : _pool.shownContacts();
}

bool MessagesContactsState::loading(int page) const {
    return page == kGroupsPage ? _pool.groupsLoading() : _pool.contactsLoading();
}

// Only a real move with a search active clears the search. That path returns without its own
// changed(), and the reset reaches the models through the pool's refilter.
void MessagesContactsState::setPage(int page) {
    if (page != kContactsPage && page != kGroupsPage)
        return;
    const bool moved = page != _page;
    _page = page;
    if (moved && !_pool.search().isEmpty()) {
        setSearchText(QString());
        return;
    }
    Q_EMIT changed();
}

void MessagesContactsState::setSearchText(const QString &text) {
    _pool.setSearch(text);
}

// For shown = {0, 4, 7}, row 1 gives 4 and row 3 gives -1. Callers check for -1 before they index
// the full list.
int MessagesContactsState::fullIndex(int page, int shownRow) const {
    const QList<int> &list = shown(page);
    return shownRow >= 0 && shownRow < list.size() ? list.at(shownRow) : -1;
}

bool MessagesContactsState::isSelected(int page, int shownRow) const {
    const int full = fullIndex(page, shownRow);
    if (full < 0)
        return false;
    return page == kGroupsPage ? _pool.groups().at(full).selected
                               : _pool.contacts().at(full).selected;
}

// Takes a full index, not a shown row, and checks no bounds. Callers pass values from fullIndex()
// or shown().
bool MessagesContactsState::_setSelected(int page, int full, bool selected) {
    bool &flag =
        page == kGroupsPage ? _pool.groups()[full].selected : _pool.contacts()[full].selected;
    if (flag == selected)
        return false;
    flag = selected;
    return true;
}

bool MessagesContactsState::isSample(int page, int shownRow) const {
    const int full = fullIndex(page, shownRow);
    return page == kGroupsPage && full >= 0 && _pool.groups().at(full).sample;
}

// Rows the search has already dropped (-1) and sample groups do nothing and emit nothing.
void MessagesContactsState::toggle(int page, int shownRow) {
    const int full = fullIndex(page, shownRow);
    if (full < 0 || isSample(page, shownRow))
        return;
    _setSelected(page, full, !isSelected(page, shownRow));
    Q_EMIT shownRowsChanged(page, shownRow, shownRow);
    Q_EMIT changed();
}

// The shown list is copied, and `select` is fixed once. With 3 pickable rows and 2 picked, all 3
// get picked; with all 3 picked, all 3 are cleared. `any` sits after the call in the ||, so every
// row is set even after one has changed.
void MessagesContactsState::selectAll() {
    const QList<int> rows = shown(_page);
    if (rows.isEmpty())
        return;
    const bool select = !fullySelected(_page);
    bool any = false;
    for (int row = 0; row < rows.size(); ++row) {
        if (!isSample(_page, row))
            any = _setSelected(_page, rows.at(row), select) || any;
    }
    // One notice for the whole page: a row-by-row one costs a pass over the list per row.
    if (any)
        Q_EMIT shownRowsChanged(_page, 0, int(rows.size()) - 1);
    Q_EMIT changed();
}

// Both counters call shown() on each pass and look only at shown rows, not hidden ones.
int MessagesContactsState::shownSelectedCount(int page) const {
    int n = 0;
    for (int row = 0; row < shown(page).size(); ++row)
        n += isSelected(page, row) ? 1 : 0;
    return n;
}

int MessagesContactsState::shownSelectableCount(int page) const {
    int n = 0;
    for (int row = 0; row < shown(page).size(); ++row)
        n += isSample(page, row) ? 0 : 1;
    return n;
}

bool MessagesContactsState::fullySelected(int page) const {
    const int total = shownSelectableCount(page);
    // A page with no pickable rows (empty, or only samples) is never fully selected, so
    // selectAll() then tries to select and changes nothing.
    return total >= 1 && shownSelectedCount(page) >= total;
}

// Counts the full list, so picks the search hides still count.
int MessagesContactsState::selectedContactCount() const {
    return int(std::count_if(_pool.contacts().cbegin(), _pool.contacts().cend(),
                             [](const contacts::Contact &c) { return c.selected; }));
}

int MessagesContactsState::selectedGroupCount() const {
    return int(std::count_if(_pool.groups().cbegin(), _pool.groups().cend(),
                             [](const contacts::Group &g) { return g.selected; }));
}

MessagesContactsState::Body MessagesContactsState::body(int page) const {
    // Loading wins, even while the shown list still has rows.
    if (loading(page))
        return Body::Loading;
    return shown(page).isEmpty() ? Body::Empty : Body::List;
}

QString MessagesContactsState::emptyTitle(int page) const {
    // Any active search gives the no-results wording on both pages.
    if (!_pool.search().isEmpty())
        return QString::fromLatin1(kNoResults);
    return QString::fromLatin1(page == kGroupsPage ? kNoGroups : kNoContacts);
}

QString MessagesContactsState::emptyText(int page) const {
    if (!_pool.search().isEmpty())
        return QString::fromLatin1(kNoResultsText);
    return QString::fromLatin1(page == kGroupsPage ? kNoGroupsText : kNoContactsText);
}

QString MessagesContactsState::searchHint() const {
    return QString::fromLatin1(_page == kGroupsPage ? kSearchGroups : kSearchContacts);
}

QColor MessagesContactsState::accent(int page) {
    return page == kGroupsPage ? AppColors::green : AppColors::gold;
}

// The other page's picks stay in the pool but are not sent. groups or contacts is set only when
// something was picked, and a contact with no username sends an empty string.
SendMessageInputs MessagesContactsState::composeInputs() const {
    SendMessageInputs in;
    in.groupMode = _page == kGroupsPage;
    if (in.groupMode) {
        QList<SendMessageInputs::SelectedGroup> picked;
        for (const contacts::Group &g : _pool.groups()) {
            if (g.selected)
                picked << SendMessageInputs::SelectedGroup{g.name, g.id};
        }
        if (!picked.isEmpty())
            in.groups = picked;
        return in;
    }
    QList<SendMessageInputs::SelectedContact> picked;
    for (const contacts::Contact &c : _pool.contacts()) {
        if (c.selected)
            picked << SendMessageInputs::SelectedContact{c.name, c.username.value_or(QString())};
    }
    if (!picked.isEmpty())
        in.contacts = picked;
    return in;
}

// Without a navigator nothing opens. The coroutine lambda takes nav and args as parameters, not
// captures: parameters are copied into the coroutine frame, but captures would die with the
// temporary lambda. The args are a snapshot taken when compose() runs.
void MessagesContactsState::compose() {
    auto *nav = ui::navigator();
    if (!nav)
        return;
    // The compose screen returns nothing; its close comes back here with the picks kept.
    start([](ui::Navigator *n, QVariantMap args) -> QCoro::Task<> {
        co_await n->push(QString::fromLatin1(SendMessageInputs::kRoute), args);
    }(nav, composeInputs().toArgs()));
}

// ---- RecipientListModel ----

RecipientListModel::RecipientListModel(MessagesContactsState *state, int page, QObject *parent)
    : QAbstractListModel(parent), _state(state), _page(page) {
    // Each model listens to both pages and acts only on its own.
    connect(state, &MessagesContactsState::shownReset, this, [this](int which) {
        if (which != _page)
            return;
        beginResetModel();
        endResetModel();
    });
    connect(state, &MessagesContactsState::shownRowsChanged, this,
            [this](int which, int first, int last) {
                if (which != _page)
                    return;
                // Rows are shown rows, so they match the model's rows. Only the roles that
                // selection changes are named.
                Q_EMIT dataChanged(index(first), index(last),
                                   {Qt::CheckStateRole, SelectedRole, Qt::AccessibleTextRole});
            });
}

int RecipientListModel::rowCount(const QModelIndex &parent) const {
    // The QPointer goes null once the state is destroyed, so the model then reports no rows.
    if (parent.isValid() || !_state)
        return 0;
    return int(_state->shown(_page).size());
}

QVariant RecipientListModel::data(const QModelIndex &index, int role) const {
    if (!_state || !index.isValid() || index.row() >= rowCount())
        return {};
    // Maps the shown row to the full item. Every role below reads that item.
    const int full = _state->shown(_page).at(index.row());
    const bool group = _page == MessagesContactsState::kGroupsPage;
    const QString title = group ? _state->groups().at(full).name : _state->contacts().at(full).name;
    const QString subtitle = group ? QString::fromLatin1(MessagesContactsState::kGroupSubtitle)
                                   : _state->contacts().at(full).username.value_or(QString());
    const bool selected = _state->isSelected(_page, index.row());
    const bool sample = _state->isSample(_page, index.row());
    const QString shownSubtitle =
        sample ? QString::fromLatin1(contacts::kSampleGroupSubtitle) : subtitle;
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return title;
    case SubtitleRole:
        return shownSubtitle;
    case Qt::AccessibleTextRole:
        return shownSubtitle.isEmpty() ? title : title + QStringLiteral(", ") + shownSubtitle;
    case SampleRole:
        return sample;
    case Qt::CheckStateRole:
        return selected ? Qt::Checked : Qt::Unchecked;
    case SelectedRole:
        return selected;
    case GroupRole:
        return group;
    case AvatarColorRole:
        // All groups share one avatar colour; a contact's colour comes from its name.
        return QVariant::fromValue(group ? AppColors::green : contacts::avatarColor(title));
    default:
        return {};
    }
}

Qt::ItemFlags RecipientListModel::flags(const QModelIndex &index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // A sample is read (and announced as unavailable), never picked.
    if (_state && _state->isSample(_page, index.row()))
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
}

bool RecipientListModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (!_state || !index.isValid() || role != Qt::CheckStateRole ||
        _state->isSample(_page, index.row()))
        return false;
    // Any value other than Qt::Checked counts as unchecked. The call returns true even when
    // nothing had to change.
    const bool wanted = value.toInt() == Qt::Checked;
    if (wanted != _state->isSelected(_page, index.row()))
        _state->toggle(_page, index.row());
    return true;
}
