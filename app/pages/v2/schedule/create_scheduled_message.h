/*
 * Declares ScheduleRecipientModel, which reads the wizard state through a QPointer so it answers
 * with no rows once the state is gone, and CreateScheduledMessage, which owns that state and keeps
 * a plain pointer to every widget _sync updates. The widget builds one page per step, and _sync
 * alone brings them up to date after each state change. The accessors under "parts" give tests the
 * same widgets.
 */
#pragma once
// The scheduling wizard's view: a full-window overlay with the three-step header, the page of
// the current step and the primary button; the progress overlay covers it while the lists load
// and while the schedule is stored.

#include <QAbstractListModel>
#include <QPointer>
#include <QWidget>

class CCOverlayScaffold;
class CCPrimaryButton;
class CCSearchField;
class CCSegmentedControl;
class CCStepper;
class CCTapButton;
class CCTextLabel;
class CreateScheduledMessageState;
class ProgressHUD;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class RecipientListView;

// The shown contacts or groups of step 1, with the roles the recipient rows paint.
class ScheduleRecipientModel final : public QAbstractListModel {
    Q_OBJECT
public:
    // With groups true the model lists the shown groups, otherwise the shown contacts; it resets
    // whenever the state resets its lists.
    ScheduleRecipientModel(CreateScheduledMessageState *state, bool groups,
                           QObject *parent = nullptr);
    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Accepts only the check role, and turns a changed tick into a toggle on the state.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    // The ticks may have changed on any row.
    void refreshTicks();

private:
    // Becomes null when the state is destroyed, and every method then answers empty or false.
    QPointer<CreateScheduledMessageState> _state;
    bool _groups;
};

class CreateScheduledMessage final : public QWidget {
    Q_OBJECT
public:
    // kPad is the margin of every page and kGap the spacing between its items.
    static constexpr int kPad = 16;
    static constexpr int kGap = 10;
    // The fixed height of the numbers field.
    static constexpr int kNumbersHeight = 100;
    // The message field is at least this many body lines tall, plus padding.
    static constexpr int kMessageLines = 4;
    // The longest the timezone popup may grow.
    static constexpr int kZoneListHeight = 350;
    static constexpr int kPreviewHeight = 120;

    explicit CreateScheduledMessage(QWidget *parent = nullptr);
    ~CreateScheduledMessage() override;

    // ---- parts, for tests ----
    [[nodiscard]] CreateScheduledMessageState *state() const { return _state; }
    [[nodiscard]] CCOverlayScaffold *scaffold() const { return _scaffold; }
    [[nodiscard]] ProgressHUD *hud() const { return _hud; }
    [[nodiscard]] CCPrimaryButton *primaryButton() const { return _primary; }
    [[nodiscard]] QStackedWidget *pages() const { return _pages; }
    [[nodiscard]] CCSearchField *searchField() const { return _search; }
    [[nodiscard]] RecipientListView *contactsList() const { return _contactsList; }
    [[nodiscard]] RecipientListView *groupsList() const { return _groupsList; }
    [[nodiscard]] QPlainTextEdit *numbersField() const { return _numbers; }
    [[nodiscard]] QPlainTextEdit *messageField() const { return _message; }
    [[nodiscard]] QComboBox *zoneBox() const { return _zone; }
    [[nodiscard]] QList<CCTapButton *> recurrenceChips() const { return _typeChips; }
    [[nodiscard]] QList<CCTapButton *> dayChips() const { return _dayChips; }
    [[nodiscard]] QPushButton *dateField() const { return _date; }
    [[nodiscard]] QPushButton *timeField() const { return _time; }

private:
    QWidget *_buildRecipients();
    QWidget *_buildMessage();
    QWidget *_buildSchedule();
    void _pickTime();
    void _sync();

    // Created with this widget as parent, so it is owned and deleted with it.
    CreateScheduledMessageState *_state;
    ProgressHUD *_hud = nullptr;
    CCOverlayScaffold *_scaffold = nullptr;
    CCStepper *_stepper = nullptr;
    QStackedWidget *_pages = nullptr;
    CCPrimaryButton *_primary = nullptr;
    // step 1
    CCSegmentedControl *_segments = nullptr;
    CCSearchField *_search = nullptr;
    CCTextLabel *_recipientsHeading = nullptr;
    // Shows one of the lists, the empty messages or the spinner, as _sync picks.
    QStackedWidget *_recipientBody = nullptr;
    ScheduleRecipientModel *_contactsModel = nullptr;
    ScheduleRecipientModel *_groupsModel = nullptr;
    RecipientListView *_contactsList = nullptr;
    RecipientListView *_groupsList = nullptr;
    QWidget *_groupsBusy = nullptr;
    QLabel *_noContacts = nullptr;
    QLabel *_noGroups = nullptr;
    // step 2
    QWidget *_preview = nullptr;
    CCTextLabel *_numbersHeading = nullptr;
    QPlainTextEdit *_numbers = nullptr;
    QPlainTextEdit *_message = nullptr;
    // step 3
    QList<CCTapButton *> _typeChips;
    QPushButton *_date = nullptr;
    QPushButton *_time = nullptr;
    QLabel *_dateError = nullptr;
    QLabel *_timeError = nullptr;
    QComboBox *_zone = nullptr;
    QWidget *_days = nullptr;
    // In kWeekdays order, so position i is day i.
    QList<CCTapButton *> _dayChips;
};
