#pragma once
// The scheduling wizard: recipients (contacts or WhatsApp groups), the message with its
// attachments, and when it repeats; then the schedule is stored, the service is told over the
// realtime channel that the schedules changed, and the outcome is reported.

#include "model/contacts_model.h"
#include "model/media_attachment.h"
#include "pages/recipient_pool_state.h"
#include "pages/screen_state.h"

#include <QColor>
#include <QCoroTask>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <array>
#include <optional>

class CreateScheduledMessageState final : public ScreenState {
    Q_OBJECT
public:
    static constexpr auto kTitle = "New schedule";
    static constexpr auto kContinue = "Continue";
    static constexpr auto kSchedule = "Schedule message";
    static constexpr auto kNoContacts = "No contacts found";
    static constexpr auto kNoGroups = "No groups found";
    static constexpr auto kGroupsFailed = contacts::kGroupsFailed;
    static constexpr auto kGroupsError = contacts::kGroupsError;
    static constexpr auto kPickGroup = "Please select at least one group";
    static constexpr auto kEnterMessage = "Please enter a message";
    static constexpr auto kPickDate = "Please select a date";
    static constexpr auto kPickTime = "Please select a time";
    static constexpr auto kPickDay = "Please select at least one day";
    static constexpr auto kNoGroupRecipients = "Please select or enter at least one group";
    static constexpr auto kNoPhoneRecipients = "Please select or enter at least one phone number";
    static constexpr auto kSampleGroups = contacts::kSampleGroupsRefused;
    static constexpr auto kDialogTitle = "Norvik";
    static constexpr auto kStored = "Message scheduled successfully!";
    static constexpr auto kNotStored = "Failed to schedule message";
    static constexpr auto kDefaultZone = "America/New_York";
    static constexpr int kLoadNoticeMs = RecipientPool::kLoadNoticeMs;
    static constexpr int kSteps = 3;

    struct Option {
        const char *label;
        const char *value;
    };
    static constexpr std::array<Option, 5> kRecurrences{{{"Daily", "daily"},
                                                         {"Weekly", "weekly"},
                                                         {"Monthly", "monthly"},
                                                         {"Specific Days", "specific_days"},
                                                         {"Specific Date", "specific_date"}}};
    static constexpr std::array<const char *, 7> kWeekdays{
        "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

    explicit CreateScheduledMessageState(QObject *parent = nullptr);
    ~CreateScheduledMessageState() override;

    // ---- loading and progress ----
    [[nodiscard]] bool contactsLoading() const { return _pool.contactsLoading(); }
    [[nodiscard]] bool groupsLoading() const { return _pool.groupsLoading(); }
    [[nodiscard]] bool submitting() const { return _submitting; }
    // The progress overlay covers the wizard.
    [[nodiscard]] bool busy() const { return contactsLoading() || groupsLoading() || _submitting; }

    // ---- step 1 ----
    [[nodiscard]] int step() const { return _step; }
    [[nodiscard]] bool groupMode() const { return _groupMode; }
    void setGroupMode(bool on);
    [[nodiscard]] const QString &searchText() const { return _pool.search(); }
    void setSearchText(const QString &text);
    [[nodiscard]] const QList<contacts::Contact> &contacts() const { return _pool.contacts(); }
    [[nodiscard]] const QList<contacts::Group> &groups() const { return _pool.groups(); }
    // Positions in the full lists of what the search lets through.
    [[nodiscard]] const QList<int> &shownContacts() const { return _pool.shownContacts(); }
    [[nodiscard]] const QList<int> &shownGroups() const { return _pool.shownGroups(); }
    void toggleContact(int shownRow);
    // Sample groups cannot be picked.
    void toggleGroup(int shownRow);
    [[nodiscard]] bool contactPicked(int full) const { return _picked.contains(full); }
    [[nodiscard]] int pickedCount() const { return int(_picked.size()); }
    [[nodiscard]] int selectedGroupCount() const;
    [[nodiscard]] QString recipientsHeading() const;
    // A contact row's avatar colour: the name's first code unit picks one of five accents.
    [[nodiscard]] static QColor avatarColor(const QString &name);

    // ---- step 2 ----
    [[nodiscard]] const QString &numbersText() const { return _numbers; }
    void setNumbersText(const QString &text);
    [[nodiscard]] bool numbersReadOnly() const;
    [[nodiscard]] QString numbersHeading() const;
    [[nodiscard]] QString numbersHint() const;
    [[nodiscard]] const QString &messageText() const { return _message; }
    void setMessageText(const QString &text);
    [[nodiscard]] MediaAttachmentController *attachments() const { return _attachments; }

    // ---- step 3 ----
    [[nodiscard]] const QString &recurrenceType() const { return _type; }
    void setRecurrenceType(const QString &type);
    [[nodiscard]] std::optional<QDate> date() const { return _date; }
    void setDate(const QDate &date);
    // The date picker, from the chosen date or today, within the allowed range.
    QCoro::Task<> pickDate();
    [[nodiscard]] std::optional<QTime> time() const { return _time; }
    void setTime(const QTime &time);
    [[nodiscard]] QString dateText() const;
    [[nodiscard]] QString timeText() const;
    // Set once the fields were validated empty.
    [[nodiscard]] bool dateError() const { return _dateError && !_date; }
    [[nodiscard]] bool timeError() const { return _timeError && !_time; }
    [[nodiscard]] const QString &timezone() const { return _zone; }
    // An empty or unknown choice falls back to the default zone.
    void setTimezone(const QString &zone);
    [[nodiscard]] bool daySelected(int index) const;
    void toggleDay(int index);
    [[nodiscard]] bool showsDays() const;
    // The date picker's range; past dates are allowed.
    [[nodiscard]] static QDate firstDate() { return {2000, 1, 1}; }
    [[nodiscard]] static QDate lastDate() { return {2030, 1, 1}; }

    // ---- navigation ----
    [[nodiscard]] QString primaryLabel() const;
    // The step check, then the next step or the submission.
    QCoro::Task<> primary();
    // The overlay's close control: the previous step, or leaving the wizard on the first.
    void back();

    // ---- what is sent ----
    [[nodiscard]] QStringList recipients() const;
    [[nodiscard]] QString recurrenceText() const;
    // The canonical zone names of the eight regions from the system's tzdata, sorted, "UTC" last.
    [[nodiscard]] static const QStringList &timeZones();
    // `{ "type": "T", "time": "H", "days": [ D ], "date": "Y" }` on one line, unescaped.
    [[nodiscard]] static QString recurrenceJson(const QString &type, const QString &time,
                                                const QList<int> &days, const QString &date);

    QCoro::Task<> _loadContacts();
    QCoro::Task<> _loadGroups();

Q_SIGNALS:
    // The shown lists were rebuilt (a load or a search).
    void listsReset();

protected:
    void onOpen() override;

private:
    [[nodiscard]] bool _checkStep();
    void _fillNumbers();
    QCoro::Task<> _submit();

    int _step = 0;
    bool _groupMode = false;
    RecipientPool _pool;
    QList<int> _picked; // positions in the pool's contacts, in picking order
    bool _submitting = false;
    QString _type = QStringLiteral("weekly");
    QString _zone = QString::fromLatin1(kDefaultZone);
    QString _message;
    QString _numbers;
    std::optional<QDate> _date;
    std::optional<QTime> _time;
    bool _dateError = false;
    bool _timeError = false;
    std::array<bool, 7> _days{};
    MediaAttachmentController *_attachments;
};
