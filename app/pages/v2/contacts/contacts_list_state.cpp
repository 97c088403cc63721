/*
 * The contacts screen's state reads the service's contact pages into a PagedList, rebuilding the
 * page request from the current search text and sort each time it loads. Opening the screen, a new
 * search text or a new known sort reloads from the start; scrolling near the end asks for the next
 * page. The list's replaced and appended callbacks become signals that ContactListModel follows,
 * while the model reads its rows straight from contacts(). Export runs separately through
 * csvexport: it collects unsorted pages under the search, builds CSV text, and flips _exporting so
 * a second export is ignored while one runs.
 */
#include "pages/v2/contacts/contacts_list_state.h"

#include "api/api_service.h"
#include "api/contacts_pages.h"
#include "api/result_map.h"
#include "pages/csv_export_actions.h"
#include "theme/app_colors.h"
#include "utils/csv.h"
#include "utils/json_read.h"

#include <QRandomGenerator>

namespace {

// The contacts screen's eight avatar colours.
const QList<QColor> kPalette{AppColors::gold,  AppColors::slate,   AppColors::red,
                             AppColors::amber, AppColors::violet,  AppColors::teal,
                             AppColors::pink,  AppColors::goldDeep};

using contactpages::requestPage;

using ContactPages = PagedList<contacts::DataModel>;

// Adapts the shared contact page reader to the PagedList's Read shape, moving the rows and error
// text rather than copying them.
ContactPages::Read readPage(const APIService::RawResponse &raw) {
    contactpages::PageRead read = contactpages::readPage(raw);
    return {std::move(read.rows), read.total, std::move(read.error)};
}

} // namespace

// Built once on first call; the first entry doubles as the default sort taken by the constructor.
const QList<ContactsListState::SortChoice> &ContactsListState::sortChoices() {
    static const QList<SortChoice> choices{
        {"Name (A-Z)", "Name \u2191", "name", "asc"},
        {"Name (Z-A)", "Name \u2193", "name", "desc"},
        {"Username (A-Z)", "User \u2191", "username", "asc"},
        {"Username (Z-A)", "User \u2193", "username", "desc"},
    };
    return choices;
}

// _sort must be set before _list exists so the first request already carries a valid sort value.
ContactsListState::ContactsListState(QObject *parent)
    : ScreenState(parent), _sort(QString::fromLatin1(sortChoices().first().value)),
      _list(this, readPage, QString::fromLatin1(kLoadFailed), QString::fromLatin1(kErrorPrefix)) {
    // The callbacks only forward to signals; a view that connects to rowsReplaced and rowsAppended
    // follows each reload and each added page.
    _list.replaced = [this] { Q_EMIT rowsReplaced(); };
    _list.appended = [this](int first, int count) { Q_EMIT rowsAppended(first, count); };
}

void ContactsListState::onOpen() {
    start(_fetchData());
}

QList<std::pair<QString, QString>>
ContactsListState::searchQuery(const QString &search, const QString &sortValue, bool forExport) {
    // An empty search sends no strSearch at all, and a sort value that matches no choice adds no
    // sort or order; e.g. search "ann" with the fourth choice's value gives strSearch=ann,
    // sort=username, order=desc.
    QList<std::pair<QString, QString>> q;
    if (!search.isEmpty())
        q.append({QStringLiteral("strSearch"), search});
    if (forExport)
        return q;
    for (const SortChoice &c : sortChoices()) {
        if (sortValue == QLatin1String(c.value)) {
            q.append({QStringLiteral("sort"), QString::fromLatin1(c.sort)});
            q.append({QStringLiteral("order"), QString::fromLatin1(c.order)});
        }
    }
    return q;
}

ContactPages::Request ContactsListState::_pageRequest() const {
    // The query is computed now and copied into the closure, so every page fetched through this
    // request keeps the search and sort that were in force when it was made.
    return [query = searchQuery(_searchText, _sort, false)](int page) {
        return requestPage(page, kPageSize, query);
    };
}

QCoro::Task<> ContactsListState::_fetchData() {
    return _list.reload(_pageRequest());
}

QCoro::Task<> ContactsListState::_loadMore() {
    return _list.loadMore(_pageRequest());
}

void ContactsListState::_onSearchChanged(const QString &text) {
    // The field and its clear button may both report one change: it reloads once.
    if (text == _searchText)
        return;
    _searchText = text;
    start(_fetchData());
}

// Values outside sortChoices() are dropped without touching _sort or reloading, so _sort always
// holds one of the listed values.
void ContactsListState::_onSortChanged(const QString &value) {
    bool known = false;
    for (const SortChoice &c : sortChoices())
        known = known || value == QLatin1String(c.value);
    if (!known)
        return;
    _sort = value;
    start(_fetchData());
}

void ContactsListState::onScrolled(int offset, int maximum) {
    if (_list.wantsMore(offset, maximum))
        start(_loadMore());
}

void ContactsListState::userScrolled(int offset, int maximum) {
    // Resuming comes first so that the check that follows can ask for the page a failure had
    // stopped.
    _list.userMoved();
    onScrolled(offset, maximum);
}

QColor ContactsListState::_getAvatarColor(const QString &username) {
    const auto found = _avatarColors.constFind(username);
    if (found != _avatarColors.cend())
        return *found;
    // The generator is seeded from the username's hash with a fixed seed, so within a run a
    // username always lands on the same palette entry; the hash map only spares recomputing it.
    QRandomGenerator pick(quint32(qHash(username, 0)));
    const QColor colour = kPalette.at(int(pick.bounded(quint32(kPalette.size()))));
    _avatarColors.insert(username, colour);
    return colour;
}

QCoro::Task<csvexport::Collected> ContactsListState::_fetchAllContactsForExport(QString search) {
    // The empty sort value and forExport=true mean export pages carry only the search, never sort
    // or order.
    const auto query = searchQuery(search, {}, true);
    csvexport::PageRequest request = [query](int page) {
        return requestPage(page, kExportPageSize, query);
    };
    return csvexport::collect(this, std::move(request), exportLimits());
}

csvexport::Limits ContactsListState::exportLimits() {
    return {kMaxExportPages, kExportPageSize};
}

// The Phone column is filled from each contact's "username" field; the header row comes first even
// when the list is empty.
QString ContactsListState::exportText(const QList<QJsonObject> &contacts) {
    QString text =
        csv::row({QStringLiteral("Name"), QStringLiteral("Short Name"), QStringLiteral("Phone")});
    for (const QJsonObject &c : contacts) {
        text += csv::row({json::textForm(c.value(QStringLiteral("name"))),
                          json::textForm(c.value(QStringLiteral("shortName"))),
                          json::textForm(c.value(QStringLiteral("username")))});
    }
    return text;
}

QString ContactsListState::exportFileName(const QDateTime &at) {
    return csvexport::fileName(QStringLiteral("Contacts_"), at);
}

QCoro::Task<> ContactsListState::exportExcel() {
    // While an export is running, a repeat call gets an already finished task and starts nothing.
    if (_exporting)
        return []() -> QCoro::Task<> { co_return; }();
    csvexport::Export job;
    // The search text is captured when the export starts, so typing during the export does not
    // change what is collected.
    job.collect = [this, search = _searchText] { return _fetchAllContactsForExport(search); };
    job.build = [](const csvexport::Collected &collected) { return exportText(collected.objects); };
    job.fileName = &ContactsListState::exportFileName;
    job.noun = QStringLiteral("contacts");
    job.limits = exportLimits();
    job.nothingText = QString::fromLatin1(kNothingToExport);
    job.failedText = QString::fromLatin1(kExportFailed);
    // Each busy change is announced through changed() so the screen can redraw its export control.
    job.setBusy = [this](bool busy) {
        _exporting = busy;
        Q_EMIT changed();
    };
    job.what = QStringLiteral("contacts");
    return csvexport::run(this, std::move(job));
}

// ---- ContactListModel ----

ContactListModel::ContactListModel(ContactsListState *state, QObject *parent)
    : PagedRowsModel(
          state, [state] { return int(state->contacts().size()); }, parent),
      _state(state) {}

// Any row past the loaded contacts is the progress row that PagedRowsModel adds while a further
// page loads.
QVariant ContactListModel::rowData(int row, int role) const {
    if (row >= _state->contacts().size())
        return moreData(role);
    const contacts::DataModel &c = _state->contacts().at(row);
    switch (role) {
    case KindRole:
        return int(Kind::Contact);
    case NameRole:
        return c.name;
    case UsernameRole:
        return c.username;
    case ColorRole:
        return _state->_getAvatarColor(c.username);
    case Qt::DisplayRole:
    // Empty parts are removed before joining, so a contact with name "Ann" and no username reads
    // "Ann" rather than "Ann, ".
    case Qt::AccessibleTextRole: {
        QStringList parts{c.name, c.username};
        parts.removeAll(QString());
        return parts.join(QStringLiteral(", "));
    }
    default:
        return {};
    }
}

QVariant ContactListModel::moreData(int role) const {
    // The progress row answers only its kind; every other role is empty.
    return role == KindRole ? QVariant(int(Kind::More)) : QVariant();
}
