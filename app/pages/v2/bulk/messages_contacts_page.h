#pragma once
// The recipient selection screen, the "Bulk" tab: the title, the Contacts / Groups switch, a
// search field and "Select All" for the page shown, its list (or a spinner or an empty state),
// and the compose action floating over the bottom.

#include <QWidget>

class CCComposeBar;
class CCEmptyState;
class CCFab;
class CCSearchField;
class CCSegmentedControl;
class CCSelectAllRow;
class MessagesContactsState;
class QStackedWidget;
class RecipientListModel;
class RecipientListView;

class MessagesContactsPage final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMargin = 16;
    static constexpr int kSpacing = 12;
    static constexpr int kComposeRoom = 96;

    explicit MessagesContactsPage(QWidget *parent = nullptr);
    ~MessagesContactsPage() override;

    // ---- parts, for tests ----
    [[nodiscard]] MessagesContactsState *state() const { return _state; }
    [[nodiscard]] CCSegmentedControl *segments() const { return _segments; }
    [[nodiscard]] CCSearchField *searchField() const { return _search; }
    // The shown page's "Select All" row.
    [[nodiscard]] CCSelectAllRow *selectAllRow() const;
    [[nodiscard]] RecipientListView *list(int page) const;
    [[nodiscard]] QWidget *progress() const { return _progress; }
    [[nodiscard]] CCEmptyState *emptyState() const { return _empty; }
    [[nodiscard]] CCEmptyState *noResults() const { return _noResults; }
    [[nodiscard]] CCFab *fab() const { return _fab; }
    [[nodiscard]] CCComposeBar *composeBar() const { return _composeBar; }
    // What the body shows now: the progress, an empty state or a list.
    [[nodiscard]] QWidget *currentBody() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void _sync();
    void _placeCompose();

    MessagesContactsState *_state;
    RecipientListModel *_models[2] = {nullptr, nullptr};
    RecipientListView *_lists[2] = {nullptr, nullptr};
    CCSegmentedControl *_segments = nullptr;
    CCSearchField *_search = nullptr;
    CCSelectAllRow *_selectAll[2] = {nullptr, nullptr};
    QStackedWidget *_body = nullptr;
    QWidget *_progress = nullptr;
    CCEmptyState *_empty = nullptr;
    CCEmptyState *_noResults = nullptr;
    CCFab *_fab = nullptr;
    CCComposeBar *_composeBar = nullptr;
};
