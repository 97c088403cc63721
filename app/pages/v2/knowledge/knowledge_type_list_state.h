#pragma once
// The items of one knowledge type, fifty to a page: adding, editing, switching an item between
// active and disabled, and deleting it. While a status change or a deletion runs, nothing on
// the screen reacts.

#include "model/knowledge_item_model.h"
#include "pages/screen_state.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <optional>

class KnowledgeTypeListState final : public ScreenState {
    Q_OBJECT
public:
    static constexpr auto kEmptyText =
        "Add your first item \u2014 your AI assistant will answer from it in a later update.";
    static constexpr auto kLoadMore = "Load more";
    static constexpr auto kActive = "Active";
    static constexpr auto kDisabled = "Disabled";
    static constexpr auto kMenuEdit = "edit";
    static constexpr auto kMenuToggle = "toggle";
    static constexpr auto kMenuDelete = "delete";
    static constexpr auto kUpdateFailed = "Could not update item";
    static constexpr auto kDeleteFailed = "Could not delete item";
    static constexpr auto kDeleted = "Item deleted";

    explicit KnowledgeTypeListState(KnowledgeTypeMeta meta, QObject *parent = nullptr);

    [[nodiscard]] const KnowledgeTypeMeta &meta() const { return _meta; }
    [[nodiscard]] const QList<KnowledgeItem> &items() const { return _items; }
    [[nodiscard]] bool loading() const { return _loading; }
    [[nodiscard]] bool loadingMore() const { return _loadingMore; }
    [[nodiscard]] bool busy() const { return _busy; }
    [[nodiscard]] int page() const { return _page; }
    [[nodiscard]] int total() const { return _total; }

    // ---- what the screen shows ----
    [[nodiscard]] QString title() const { return _meta.name; }
    [[nodiscard]] static QString _singular(const QString &type);
    // "Add product / service".
    [[nodiscard]] QString addLabel() const;
    // "No products & services yet".
    [[nodiscard]] QString emptyTitle() const;
    [[nodiscard]] bool showsEmpty() const { return !_loading && _items.isEmpty(); }
    [[nodiscard]] bool showsLoadMore() const { return _items.size() < _total; }
    [[nodiscard]] static QString statusLabel(const KnowledgeItem &item);
    // "Disable" for an active item, "Enable" for any other.
    [[nodiscard]] static QString toggleLabel(const KnowledgeItem &item);
    // "1 photo", "3 photos"; empty for an item that is not a product or has none.
    [[nodiscard]] static QString photoLine(const KnowledgeItem &item);
    // Everything a row shows, for screen readers.
    [[nodiscard]] static QString accessibleText(const KnowledgeItem &item);

    // ---- actions ----
    QCoro::Task<> _load(bool reset);
    // "Load more": the next page, unless one is loading, a reload runs, or everything is held.
    QCoro::Task<> _loadMore();
    // Pull-to-refresh.
    void reload();
    // The add button (no item) or a row (its item); does nothing while busy.
    QCoro::Task<> _openForm(std::optional<KnowledgeItem> item);
    // A row's menu entry: "edit", "toggle" or "delete".
    QCoro::Task<> menuChosen(KnowledgeItem item, QString value);
    QCoro::Task<> _toggleStatus(KnowledgeItem item);
    QCoro::Task<> _confirmDelete(KnowledgeItem item);

protected:
    void onOpen() override;

private:
    KnowledgeTypeMeta _meta;
    QList<KnowledgeItem> _items;
    bool _loading = true;
    bool _loadingMore = false;
    bool _reloading = false; // a first page (the first load or a reload) is on its way
    bool _busy = false;
    int _page = 1;
    int _total = 0;
    Ticket _loads;
};
