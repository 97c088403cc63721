#pragma once
// The first screen of a bulk send, the "Bulk" tab: the instance's contacts and WhatsApp groups
// on two pages, searched together, picked, and handed to the compose screen. A pick made while
// searching is a pick in the full list: the shown lists are positions in the full ones.

#include "model/contacts_model.h"
#include "model/recipient_row.h"
#include "pages/recipient_pool_state.h"
#include "pages/screen_state.h"
#include "routes/send_message_route.h"

#include <QAbstractListModel>
#include <QColor>
#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>

class MessagesContactsState final : public ScreenState {
    Q_OBJECT
public:
    static constexpr auto kTitle = "Bulk Messages";
    static constexpr auto kContacts = "Contacts";
    static constexpr auto kGroups = "Groups";
    static constexpr auto kSearchContacts = "Search contacts";
    static constexpr auto kSearchGroups = "Search groups";
    static constexpr auto kSelectAll = "Select All";
    static constexpr auto kGroupSubtitle = recipients::kGroupSubtitle;
    static constexpr auto kCompose = "Compose message";
    static constexpr auto kNoResults = "No results";
    static constexpr auto kNoResultsText = "Try a different search term";
    static constexpr auto kClearSearch = "Clear search";
    static constexpr auto kNoContacts = "No contacts found";
    static constexpr auto kNoContactsText = "Your contacts will appear here";
    static constexpr auto kNoGroups = "No groups found";
    static constexpr auto kNoGroupsText = "Your WhatsApp groups will appear here";
    static constexpr auto kGroupsFailed = contacts::kGroupsFailed;
    static constexpr auto kGroupsError = contacts::kGroupsError;
    static constexpr int kLoadNoticeMs = RecipientPool::kLoadNoticeMs;

    enum Page { kContactsPage = 0, kGroupsPage = 1 };
    // What a page's body shows.
    enum class Body { Loading, Empty, List };

    explicit MessagesContactsState(QObject *parent = nullptr);

    // ---- the lists ----
    [[nodiscard]] const QList<contacts::Contact> &contacts() const { return _pool.contacts(); }
    [[nodiscard]] const QList<contacts::Group> &groups() const { return _pool.groups(); }
    // Positions in the full list of the items the search lets through, in list order.
    [[nodiscard]] const QList<int> &shown(int page) const;
    [[nodiscard]] bool loading(int page) const;

    // ---- page and search ----
    [[nodiscard]] int page() const { return _page; }
    // Moves to a page; a search in progress is cleared.
    void setPage(int page);
    [[nodiscard]] const QString &searchText() const { return _pool.search(); }
    // Filters both pages at once.
    void setSearchText(const QString &text);

    // ---- selection ----
    // Toggles one shown item of a page. Sample groups cannot be picked.
    void toggle(int page, int shownRow);
    [[nodiscard]] bool isSelected(int page, int shownRow) const;
    // A placeholder group, shown while the real ones could not be loaded.
    [[nodiscard]] bool isSample(int page, int shownRow) const;
    // "Select All" on the current page: selects every shown item that can be picked, or clears
    // them when all are selected already. Items the search hides keep their state.
    void selectAll();
    [[nodiscard]] int shownSelectedCount(int page) const;
    // The shown items that can be picked (all but the samples).
    [[nodiscard]] int shownSelectableCount(int page) const;
    [[nodiscard]] bool fullySelected(int page) const;
    [[nodiscard]] int selectedContactCount() const;
    [[nodiscard]] int selectedGroupCount() const;

    // ---- what the view shows ----
    [[nodiscard]] Body body(int page) const;
    [[nodiscard]] QString emptyTitle(int page) const;
    [[nodiscard]] QString emptyText(int page) const;
    // The empty state offers "Clear search" while a search hides everything.
    [[nodiscard]] bool emptyOffersClear() const { return !searchText().isEmpty(); }
    [[nodiscard]] QString searchHint() const;
    [[nodiscard]] static QColor accent(int page);

    // ---- compose ----
    // Only the shown page's selection goes, in list order.
    [[nodiscard]] SendMessageInputs composeInputs() const;
    // Opens the compose screen with composeInputs(); the picks stay when it comes back.
    void compose();

    // ---- loading ----
    QCoro::Task<> _loadContacts();
    QCoro::Task<> _loadGroups();

Q_SIGNALS:
    // A page's shown list was rebuilt (a load or a search).
    void shownReset(int page);
    // Shown items `first` to `last` of a page may have changed their selection.
    void shownRowsChanged(int page, int first, int last);

protected:
    void onOpen() override;

private:
    [[nodiscard]] int fullIndex(int page, int shownRow) const;
    // Sets one item's flag; true when it changed.
    bool _setSelected(int page, int full, bool selected);

    RecipientPool _pool;
    int _page = kContactsPage;
};

// The rows of one page, as the shown list has them. A row's check state is its selection.
class RecipientListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    using Role = recipients::Role;
    using enum recipients::Role;

    RecipientListModel(MessagesContactsState *state, int page, QObject *parent = nullptr);

    [[nodiscard]] int page() const { return _page; }
    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Setting the check state toggles the item (for assistive technology and tests).
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

private:
    QPointer<MessagesContactsState> _state;
    int _page;
};
