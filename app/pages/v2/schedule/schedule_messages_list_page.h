#pragma once
// The schedule list, the "Schedule" tab: the title, the rows of the current page as a table on
// the desktop or as cards on the mobile dashboard (a spinner while loading, an empty state when
// there are none), the pager, and the floating "Schedule message" button.

#include <QAbstractTableModel>
#include <QPointer>
#include <QWidget>
#include <functional>

class CCEmptyState;
class CCFab;
class CCIconButton;
class CCPanel;
class CCTextLabel;
class QAbstractScrollArea;
class QScrollArea;
class QStackedWidget;
class QTableView;
class QVBoxLayout;
class ScheduleListState;
namespace schedule {
struct DataModel;
}

// One schedule on the mobile dashboard: the message and its menu, the pills of its recurrence
// and schedule line, its recipients, and when it was created.
class ScheduleCard final : public QWidget {
    Q_OBJECT
public:
    // `remove` is the Delete key on the card: the confirmation without the menu.
    ScheduleCard(const schedule::DataModel &row, std::function<void()> openMenu,
                 std::function<void()> remove, QWidget *parent = nullptr);
    [[nodiscard]] CCIconButton *menuButton() const { return _menu; }

    // What assistive technology's default action does: opens the menu, as a click does.
    Q_INVOKABLE void ccPress();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    void showRing(bool on);

    CCPanel *_panel;
    CCIconButton *_menu;
    std::function<void()> _openMenu;
    std::function<void()> _remove;
};

// The rows of the current page: message, schedule, recipients and the row's menu.
class ScheduleTableModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { MessageColumn, ScheduleColumn, RecipientsColumn, ActionColumn, ColumnCount };
    enum Role { LabelRole = Qt::UserRole + 1, LineRole, CountRole };

    explicit ScheduleTableModel(ScheduleListState *state, QObject *parent = nullptr);
    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role) const override;
    void reset();

private:
    QPointer<ScheduleListState> _state;
};

class ScheduleMessagesListScreenPage final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMargin = 16;
    static constexpr int kSpacing = 12;
    static constexpr int kRowHeight = 64;
    static constexpr int kHeaderHeight = 36;
    static constexpr int kActionWidth = 48;
    static constexpr int kBusySize = 32;

    // `mobile`: the host is the mobile dashboard; the desktop shell passes false.
    explicit ScheduleMessagesListScreenPage(bool mobile = false, QWidget *parent = nullptr);
    ~ScheduleMessagesListScreenPage() override;

    // ---- parts, for tests ----
    [[nodiscard]] ScheduleListState *state() const { return _state; }
    [[nodiscard]] QTableView *table() const { return _table; }
    // The cards shown on the mobile dashboard, in row order; none on the desktop.
    [[nodiscard]] QList<ScheduleCard *> cards() const;
    // What scrolls the rows: the table, or the cards' area.
    [[nodiscard]] QAbstractScrollArea *rowsArea() const;
    [[nodiscard]] CCIconButton *refreshButton() const { return _refresh; }
    [[nodiscard]] QWidget *progress() const { return _progress; }
    [[nodiscard]] CCEmptyState *emptyState() const { return _empty; }
    [[nodiscard]] QWidget *currentBody() const;
    [[nodiscard]] CCIconButton *previousButton() const { return _previous; }
    [[nodiscard]] CCIconButton *nextButton() const { return _next; }
    // Each row's menu button, in row order (the table's or the cards').
    [[nodiscard]] QList<CCIconButton *> rowMenuButtons() const;
    [[nodiscard]] CCTextLabel *pagerLabel() const { return _pagerLabel; }
    [[nodiscard]] QWidget *pager() const { return _pager; }
    [[nodiscard]] CCFab *fab() const { return _fab; }

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void _sync();
    void _rowsReplaced();
    void _buildTable();
    void _buildCards();
    void _fillCards();
    void _fillMenuButtons();
    void _layoutColumns();
    void _placeFab();

    ScheduleListState *_state;
    ScheduleTableModel *_model;
    QStackedWidget *_body;
    QWidget *_progress;
    CCEmptyState *_empty;
    QWidget *_list;
    QVBoxLayout *_listCol;
    QTableView *_table = nullptr;
    QScrollArea *_cardArea = nullptr;
    QVBoxLayout *_cardCol = nullptr;
    QList<ScheduleCard *> _cards;
    QList<CCIconButton *> _menuButtons;
    CCIconButton *_refresh;
    QWidget *_pager;
    CCIconButton *_previous;
    CCIconButton *_next;
    CCTextLabel *_pagerLabel;
    CCFab *_fab;
};
