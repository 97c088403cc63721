#pragma once
// The contacts screen's logic: the list of the linked number's contacts read page by page from
// `all-contacts` (search and sort sent to the service, the next page near the end of the list),
// the count of all contacts, and the export of every contact under the search to a CSV file.
// ContactListModel is what the list shows.

#include "model/contacts_model.h"
#include "pages/csv_export_actions.h"
#include "pages/paged_list_state.h"
#include "pages/screen_state.h"

#include <QAbstractListModel>
#include <QColor>
#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>

class ContactsListState final : public ScreenState {
    Q_OBJECT
public:
    static constexpr auto kTitle = "Contacts";
    static constexpr auto kExportLabel = "Export contacts";
    static constexpr auto kCaption = "All Contacts";
    static constexpr auto kSearchHint = "Search contacts";
    static constexpr auto kEmptyTitle = "No contacts found";
    static constexpr auto kEmptyText = "Your WhatsApp contacts will appear here";
    static constexpr auto kNoResultsTitle = "No results";
    static constexpr auto kNoResultsText = "Try a different search term";
    static constexpr auto kClearSearch = "Clear search";
    static constexpr auto kLoadFailed = "Failed to load contacts data";
    static constexpr auto kErrorPrefix = "Error: ";
    static constexpr auto kNothingToExport = "No contacts available to export";
    static constexpr auto kExportFailed = "Failed to export contacts";

    static constexpr int kPageSize = 25;
    static constexpr int kExportPageSize = 100;
    static constexpr int kMaxExportPages = 500;

    // One sort choice: its value, its chip's label and what the list request sends.
    struct SortChoice {
        const char *value;
        const char *label;
        const char *sort;
        const char *order;
    };
    [[nodiscard]] static const QList<SortChoice> &sortChoices();

    explicit ContactsListState(QObject *parent = nullptr);

    [[nodiscard]] bool loading() const { return _list.loading(); }
    [[nodiscard]] bool loadingMore() const { return _list.loadingMore(); }
    [[nodiscard]] bool exporting() const { return _exporting; }
    [[nodiscard]] const QList<contacts::DataModel> &contacts() const { return _list.rows(); }
    [[nodiscard]] int currentPage() const { return _list.currentPage(); }
    [[nodiscard]] qint64 total() const { return _list.total(); }
    [[nodiscard]] const QString &searchText() const { return _searchText; }
    [[nodiscard]] const QString &sort() const { return _sort; }
    [[nodiscard]] bool showsEmpty() const { return !loading() && contacts().isEmpty(); }

    // ---- actions ----
    QCoro::Task<> _fetchData();
    QCoro::Task<> _loadMore();
    void _onSearchChanged(const QString &text);
    void _onSortChanged(const QString &value);
    // Every scroll change: near the end, the next page, unless paging stopped after a failed
    // or empty page.
    void onScrolled(int offset, int maximum);
    // The user moved the list: paging stopped by a failed page goes on.
    void userScrolled(int offset, int maximum);
    [[nodiscard]] const ScrollPaging &paging() const { return _list.paging(); }
    QCoro::Task<> exportExcel();

    // One colour per username for as long as the screen lives.
    [[nodiscard]] QColor _getAvatarColor(const QString &username);

    // ---- the service's pages, for the screen and its tests ----
    // The query of a list page (sort and order included) or an export page (without them).
    [[nodiscard]] static QList<std::pair<QString, QString>>
    searchQuery(const QString &search, const QString &sortValue, bool forExport);
    // The export file's text: the header, then one row per contact, CR LF after each.
    [[nodiscard]] static QString exportText(const QList<QJsonObject> &contacts);
    // "Contacts_yyyyMMdd_HHmmss.csv" for the local time `at`.
    [[nodiscard]] static QString exportFileName(const QDateTime &at);
    [[nodiscard]] static csvexport::Limits exportLimits();

Q_SIGNALS:
    void rowsReplaced();
    void rowsAppended(int first, int count);

protected:
    void onOpen() override;

private:
    [[nodiscard]] PagedList<contacts::DataModel>::Request _pageRequest() const;
    QCoro::Task<csvexport::Collected> _fetchAllContactsForExport(QString search);

    bool _exporting = false;
    QString _searchText;
    QString _sort;
    QHash<QString, QColor> _avatarColors;
    PagedList<contacts::DataModel> _list;
};

// The rows of the list: the contacts, then a progress row while a further page loads.
class ContactListModel final : public PagedRowsModel {
    Q_OBJECT
public:
    enum Role { KindRole = Qt::UserRole + 300, NameRole, UsernameRole, ColorRole };
    enum class Kind { Contact, More };

    explicit ContactListModel(ContactsListState *state, QObject *parent = nullptr);

protected:
    [[nodiscard]] QVariant rowData(int row, int role) const override;
    [[nodiscard]] QVariant moreData(int role) const override;

private:
    ContactsListState *_state;
};
