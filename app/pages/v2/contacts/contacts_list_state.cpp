#include "pages/v2/contacts/contacts_list_state.h"

#include "api/api_service.h"
#include "api/contacts_pages.h"
#include "api/result_map.h"
#include "pages/csv_export_actions.h"
#include "theme/app_colors.h"
#include "utils/csv.h"
#include "utils/json_read.h"

#include <QLoggingCategory>
#include <QRandomGenerator>

Q_LOGGING_CATEGORY(lcContactsExport, "norvik.contacts.export")

namespace {

// The contacts screen's eight avatar colours.
const QList<QColor> kPalette{AppColors::gold,  AppColors::slate,   AppColors::red,
                             AppColors::amber, AppColors::violet,  AppColors::teal,
                             AppColors::pink,  AppColors::goldDeep};

using contactpages::PageRead;
using contactpages::readPage;
using contactpages::requestPage;

} // namespace

const QList<ContactsListState::SortChoice> &ContactsListState::sortChoices() {
    static const QList<SortChoice> choices{
        {"Name (A-Z)", "Name \u2191", "name", "asc"},
        {"Name (Z-A)", "Name \u2193", "name", "desc"},
        {"Username (A-Z)", "User \u2191", "username", "asc"},
        {"Username (Z-A)", "User \u2193", "username", "desc"},
    };
    return choices;
}

ContactsListState::ContactsListState(QObject *parent)
    : ScreenState(parent), _sort(QString::fromLatin1(sortChoices().first().value)) {}

void ContactsListState::onOpen() {
    _fetchData();
}

QList<std::pair<QString, QString>>
ContactsListState::searchQuery(const QString &search, const QString &sortValue, bool forExport) {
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

QCoro::Task<> ContactsListState::_fetchData() {
    _loading = true;
    _currentPage = 1;
    _pages.invalidate();
    _paging.restart();
    Q_EMIT changed();
    const quint64 ticket = _reloads.take();
    auto query = searchQuery(_searchText, _sort, false);
    const auto raw = co_await guarded([&] { return requestPage(1, kPageSize, query); });
    if (!raw || !_reloads.isLatest(ticket))
        co_return;
    _loading = false;
    if (raw->answered() && raw->status != 200) {
        toast(QString::fromLatin1(kLoadFailed));
    } else if (PageRead read = readPage(*raw); !read.error.isEmpty()) {
        toast(QString::fromLatin1(kErrorPrefix) + read.error);
    } else {
        _contacts = std::move(read.rows);
        _total = read.total;
        Q_EMIT rowsReplaced();
    }
    Q_EMIT changed();
}

QCoro::Task<> ContactsListState::_loadMore() {
    if (_loading || _loadingMore || _paging.ended() || _contacts.size() >= _total)
        co_return;
    _loadingMore = true;
    Q_EMIT changed();
    const quint64 ticket = _pages.take();
    const int page = _currentPage + 1;
    auto query = searchQuery(_searchText, _sort, false);
    const auto raw = co_await guarded([&] { return requestPage(page, kPageSize, query); });
    if (!raw)
        co_return;
    _loadingMore = false;
    if (_pages.isLatest(ticket)) {
        PageRead read;
        if (raw->status == 200)
            read = readPage(*raw);
        if (raw->status != 200 || !read.error.isEmpty()) {
            _paging.pageFailed();
        } else {
            const int first = int(_contacts.size());
            _contacts += read.rows;
            _total = read.total;
            _currentPage = page;
            _paging.pageRead(read.rows.size());
            Q_EMIT rowsAppended(first, int(read.rows.size()));
        }
    }
    Q_EMIT changed();
}

void ContactsListState::_onSearchChanged(const QString &text) {
    // The field and its clear button may both report one change: it reloads once.
    if (text == _searchText)
        return;
    _searchText = text;
    _currentPage = 1;
    _fetchData();
}

void ContactsListState::_onSortChanged(const QString &value) {
    bool known = false;
    for (const SortChoice &c : sortChoices())
        known = known || value == QLatin1String(c.value);
    if (!known)
        return;
    _sort = value;
    _currentPage = 1;
    _fetchData();
}

void ContactsListState::onScrolled(int offset, int maximum) {
    if (_paging.wants(offset, maximum))
        _loadMore();
}

void ContactsListState::userScrolled(int offset, int maximum) {
    _paging.userMoved();
    onScrolled(offset, maximum);
}

QColor ContactsListState::_getAvatarColor(const QString &username) {
    const auto found = _avatarColors.constFind(username);
    if (found != _avatarColors.cend())
        return *found;
    QRandomGenerator pick(quint32(qHash(username, 0)));
    const QColor colour = kPalette.at(int(pick.bounded(quint32(kPalette.size()))));
    _avatarColors.insert(username, colour);
    return colour;
}

QCoro::Task<csvexport::Collected> ContactsListState::_fetchAllContactsForExport(QString search) {
    const auto query = searchQuery(search, {}, true);
    csvexport::PageRequest request = [query](int page) {
        return requestPage(page, kExportPageSize, query);
    };
    return csvexport::collect(this, std::move(request), exportLimits());
}

csvexport::Limits ContactsListState::exportLimits() {
    return {kMaxExportPages, kExportPageSize};
}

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
    if (_exporting)
        co_return;
    _exporting = true;
    Q_EMIT changed();
    auto collecting = _fetchAllContactsForExport(_searchText);
    const auto collected = co_await guarded(std::move(collecting));
    if (!collected || collected->closed)
        co_return;
    if (!collected->error.isEmpty()) {
        co_await _exportFailed(collected->error);
        co_return;
    }
    if (collected->objects.isEmpty()) {
        _exporting = false;
        Q_EMIT changed();
        toast(QString::fromLatin1(kNothingToExport), ui::Tone::Success);
        co_return;
    }
    const qsizetype count = collected->objects.size();
    const csvexport::Cut cut = collected->cut;
    auto saving = csvexport::save(this, exportFileName(QDateTime::currentDateTime()),
                                  exportText(collected->objects));
    const auto saved = co_await guarded(std::move(saving));
    if (!saved || saved->kind == csvexport::Saved::Kind::Closed)
        co_return;
    _exporting = false;
    Q_EMIT changed();
    if (saved->kind == csvexport::Saved::Kind::Failed) {
        co_await _exportFailed(saved->error);
        co_return;
    }
    if (saved->kind == csvexport::Saved::Kind::Written)
        toast(csvexport::exportedText(count, QStringLiteral("contacts"), cut, exportLimits()),
              cut == csvexport::Cut::None ? ui::Tone::Success : ui::Tone::Warning);
}

QCoro::Task<> ContactsListState::_exportFailed(QString error) {
    _exporting = false;
    Q_EMIT changed();
    qCDebug(lcContactsExport).noquote() << "[export] contacts export failed:" << error;
    auto asking = csvexport::failedNotice(this, QString::fromLatin1(kExportFailed));
    const auto retry = co_await guarded(std::move(asking));
    if (retry && *retry)
        exportExcel();
}

// ---- ContactListModel ----

ContactListModel::ContactListModel(ContactsListState *state, QObject *parent)
    : QAbstractListModel(parent), _state(state) {
    _count = int(state->contacts().size());
    connect(state, &ContactsListState::rowsReplaced, this, [this] {
        beginResetModel();
        _count = _state ? int(_state->contacts().size()) : 0;
        _more = _state && _state->loadingMore();
        endResetModel();
    });
    connect(state, &ContactsListState::rowsAppended, this, [this](int first, int count) {
        if (count <= 0 || first != _count)
            return;
        const bool more = _more;
        if (more) {
            beginRemoveRows({}, _count, _count);
            _more = false;
            endRemoveRows();
        }
        beginInsertRows({}, first, first + count - 1);
        _count += count;
        endInsertRows();
        _syncMoreRow();
    });
    connect(state, &ContactsListState::changed, this, &ContactListModel::_syncMoreRow);
}

int ContactListModel::rowCount(const QModelIndex &parent) const {
    if (parent.isValid())
        return 0;
    return _count + (_more ? 1 : 0);
}

QVariant ContactListModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || !_state)
        return {};
    const int row = index.row();
    if (row >= _count || row >= _state->contacts().size()) {
        if (role == KindRole)
            return int(Kind::More);
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return QStringLiteral("Loading more");
        return {};
    }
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
    case Qt::AccessibleTextRole: {
        QStringList parts{c.name, c.username};
        parts.removeAll(QString());
        return parts.join(QStringLiteral(", "));
    }
    default:
        return {};
    }
}

Qt::ItemFlags ContactListModel::flags(const QModelIndex &index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled;
}

void ContactListModel::_syncMoreRow() {
    const bool more = _state && _state->loadingMore();
    if (more == _more)
        return;
    if (more) {
        beginInsertRows({}, _count, _count);
        _more = true;
        endInsertRows();
    } else {
        beginRemoveRows({}, _count, _count);
        _more = false;
        endRemoveRows();
    }
}
