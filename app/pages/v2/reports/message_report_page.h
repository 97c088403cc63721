#pragma once
// The message reports screen ("Activity"): the header with export and filter buttons, the
// filter panel, and the reports as a table (desktop) or as cards (mobile dashboard).

#include <QPointer>
#include <QWidget>

class CCEmptyState;
class CCSpinner;
class CCSpinnerTurn;
class DateFieldButton;
class MessageReportState;
class QAbstractButton;
class QComboBox;
class QListView;
class QStackedWidget;
class QTimer;
class ReportListModel;
class ReportRowDelegate;
class RoundHeaderButton;

class MessageReportPageList final : public QWidget {
    Q_OBJECT
public:
    // `mobile`: the cards of the mobile dashboard instead of the desktop table.
    explicit MessageReportPageList(bool mobile = false, QWidget *parent = nullptr);
    ~MessageReportPageList() override;

    [[nodiscard]] MessageReportState *state() const { return _state; }
    [[nodiscard]] ReportListModel *listModel() const { return _model; }
    [[nodiscard]] QListView *listView() const { return _list; }
    [[nodiscard]] RoundHeaderButton *exportButton() const { return _export; }
    [[nodiscard]] RoundHeaderButton *filterButton() const { return _filter; }
    [[nodiscard]] QWidget *filterPanel() const { return _panel; }
    [[nodiscard]] DateFieldButton *startField() const { return _start; }
    [[nodiscard]] DateFieldButton *endField() const { return _end; }
    [[nodiscard]] QComboBox *statusBox() const { return _status; }
    [[nodiscard]] QComboBox *typeBox() const { return _type; }
    [[nodiscard]] QAbstractButton *applyButton() const { return _apply; }
    [[nodiscard]] QAbstractButton *resetButton() const { return _reset; }
    [[nodiscard]] CCEmptyState *emptyState() const { return _empty; }
    // What fills the screen now: the spinner while loading, else the content.
    [[nodiscard]] QWidget *currentScreen() const;
    // What the content area shows: the empty state or the list.
    [[nodiscard]] QWidget *currentBody() const;

private:
    QWidget *buildHeader(QWidget *parent);
    QWidget *buildPanel(QWidget *parent);
    QWidget *buildTable(QWidget *parent);
    void _sync();

    MessageReportState *_state;
    ReportListModel *_model;
    QStackedWidget *_screen = nullptr;
    CCSpinner *_progress = nullptr;
    QWidget *_content = nullptr;
    RoundHeaderButton *_export = nullptr;
    RoundHeaderButton *_filter = nullptr;
    QAbstractButton *_refresh = nullptr;
    QWidget *_panel = nullptr;
    DateFieldButton *_start = nullptr;
    DateFieldButton *_end = nullptr;
    QComboBox *_status = nullptr;
    QComboBox *_type = nullptr;
    QAbstractButton *_reset = nullptr;
    QAbstractButton *_apply = nullptr;
    QStackedWidget *_body = nullptr;
    CCEmptyState *_empty = nullptr;
    QWidget *_tableArea = nullptr;
    QListView *_list = nullptr;
    ReportRowDelegate *_delegate = nullptr;
    CCSpinnerTurn *_moreTurn = nullptr;
    QTimer *_entranceTick = nullptr;
    // The control that had the keyboard when a load hid the content.
    QPointer<QWidget> _refocus;
};
