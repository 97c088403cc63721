#pragma once
// The schedule list, ten to a page: its own two requests with `tokenId`, the pager, deleting
// one schedule, and opening the wizard (the page is loaded again whenever the wizard is left).

#include "api/api_service.h"
#include "model/schedule_model.h"
#include "pages/screen_state.h"

#include <QCoroTask>
#include <QList>
#include <QString>

namespace schedule {

// What a row shows; the same on the table and on the cards except where named.
[[nodiscard]] QString messageText(const DataModel &row);
// The table's message: at most 40 characters, then "...".
[[nodiscard]] QString tableMessage(const DataModel &row);
[[nodiscard]] QString recurrenceLabel(const DataModel &row);
[[nodiscard]] QString scheduleLine(const DataModel &row);
[[nodiscard]] QString recipientsText(const DataModel &row);
[[nodiscard]] QString recipientCount(const DataModel &row);
[[nodiscard]] QString createdText(const DataModel &row);
// "1" → "Monday" … "7" → "Sunday"; anything else is the empty text.
[[nodiscard]] QString weekdayName(const QString &number);

inline constexpr int kTableMessageChars = 40;

} // namespace schedule

class ScheduleListState final : public ScreenState {
    Q_OBJECT
public:
    static constexpr auto kTitle = "Scheduled";
    static constexpr auto kEmptyTitle = "No scheduled messages";
    static constexpr auto kEmptyText = "Schedule a message to send it automatically later";
    static constexpr auto kSchedule = "Schedule message";
    static constexpr auto kLoadFailed = "Failed to load schedule data";
    static constexpr auto kDeleteFailed = "Failed to delete schedule";
    static constexpr auto kDeleted = "Schedule deleted successfully";
    static constexpr auto kErrorPrefix = "Error: ";
    static constexpr auto kDelete = "Delete";
    static constexpr auto kDeleteTitle = "Delete Schedule";
    static constexpr auto kDeleteText = "Are you sure you want to delete this scheduled message?";

    // `mobile`: rows are cards rather than a table.
    explicit ScheduleListState(bool mobile = false, QObject *parent = nullptr);

    [[nodiscard]] bool mobile() const { return _mobile; }
    [[nodiscard]] const QList<schedule::DataModel> &rows() const { return _rows; }
    [[nodiscard]] int page() const { return _page; }
    [[nodiscard]] qint64 pageCount() const { return _pageCount; }
    [[nodiscard]] bool loading() const { return _loading; }
    [[nodiscard]] bool canPrevious() const { return _page >= 2; }
    [[nodiscard]] bool canNext() const { return _page < _pageCount; }
    // "Page 2 of 3".
    [[nodiscard]] QString pagerText() const;

    // The pager: the page number moves only once the new page has come, so a failed change
    // never shows the new number over the old rows.
    void previousPage();
    void nextPage();
    // Loads the current page; the newest load wins. A page past the last one (its rows deleted)
    // gives way to the last page that has rows.
    QCoro::Task<> load();
    // The row's sheet ("Delete"), the confirmation, then the delete request.
    QCoro::Task<> openRowMenu(int row);
    // The confirmation, then the delete request (the Delete key on a row).
    QCoro::Task<> deleteRow(int row);
    // A row's menu or delete runs: nothing starts another until it ends.
    [[nodiscard]] bool deleting() const { return _deleting; }
    // Pushes the wizard and loads the page again however it ends.
    QCoro::Task<> openWizard();

Q_SIGNALS:
    // A load replaced the rows (before changed()).
    void rowsReplaced();

protected:
    void onOpen() override;

private:
    QCoro::Task<> _loadPage(int page);
    // Runs `steps` for one row as the only delete under way.
    QCoro::Task<> _deleteFlow(int row, bool askFirst);
    QCoro::Task<> _deleteSteps(QString scheduleId, bool askFirst);
    QCoro::Task<> _delete(QString scheduleId);
    void _setLoading(bool on);
    // Not answered, or answered with another status than 200: loading ends with a notice.
    [[nodiscard]] bool _refused(const APIService::RawResponse &raw, const char *refusedText);

    bool _mobile;
    QList<schedule::DataModel> _rows;
    int _page = 1;
    qint64 _pageCount = 1;
    bool _loading = false;
    bool _deleting = false;
    Ticket _loads;
};
