#pragma once
// The message reports screen's logic ("Activity"): the first page and paging while scrolling,
// the filter panel (dates, status, type; applied by "Apply" and "Reset"), and the export of
// every matching row to a CSV file. ReportListModel is what the table and the cards show.

#include "api/api_service.h"
#include "model/report_model.h"
#include "pages/csv_export_actions.h"
#include "pages/paged_list_state.h"
#include "pages/screen_state.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>

class MessageReportState final : public ScreenState {
    Q_OBJECT
public:
    static constexpr auto kTitle = "Activity";
    static constexpr auto kDateRange = "Date Range";
    static constexpr auto kStartDate = "Start Date";
    static constexpr auto kEndDate = "End Date";
    static constexpr auto kStatus = "Status";
    static constexpr auto kType = "Type";
    static constexpr auto kReset = "Reset";
    static constexpr auto kApply = "Apply";
    static constexpr auto kExportLabel = "Export report";
    static constexpr auto kFilterLabel = "Filter messages";
    static constexpr auto kEmptyTitle = "No messages found";
    static constexpr auto kEmptyText = "Sent messages and their delivery status will appear here";
    static constexpr auto kLoadFailed = "Failed to load report data";
    static constexpr auto kErrorPrefix = "Error: ";
    static constexpr auto kNothingToExport = "No activity available to export";
    static constexpr auto kExportFailed = "Failed to export activity";
    static constexpr auto kRetry = "Retry";

    static constexpr int kPageSize = 25;
    static constexpr int kExportPageSize = 100;
    static constexpr int kMaxExportPages = 2000;
    static constexpr int kRecipientWhole = 10;

    // `mobile` is the host's layout flag: cards on the mobile dashboard, a table on the desktop.
    explicit MessageReportState(bool mobile = false, QObject *parent = nullptr);

    [[nodiscard]] bool isMobile() const { return _mobile; }
    [[nodiscard]] bool loading() const { return _list.loading(); }
    [[nodiscard]] bool loadingMore() const { return _list.loadingMore(); }
    [[nodiscard]] bool filtersOpen() const { return _filtersOpen; }
    [[nodiscard]] bool exporting() const { return _exporting; }
    [[nodiscard]] const QList<report::DataModel> &rows() const { return _list.rows(); }
    [[nodiscard]] int currentPage() const { return _list.currentPage(); }
    [[nodiscard]] qint64 total() const { return _list.total(); }
    // What the panel shows; it reaches the requests on "Apply" or "Reset".
    [[nodiscard]] const report::Filters &draft() const { return _draft; }
    // What the list, paging, pull-to-refresh and the export send.
    [[nodiscard]] const report::Filters &applied() const { return _applied; }
    [[nodiscard]] QString startText() const { return _startText; }
    [[nodiscard]] QString endText() const { return _endText; }
    [[nodiscard]] bool showsEmpty() const { return !loading() && rows().isEmpty(); }

    // ---- actions ----
    // Reloads from page 1 (at start, pull-to-refresh, "Apply", "Reset").
    QCoro::Task<> _fetchData();
    QCoro::Task<> _loadMore();
    // Every scroll change: near the end, the next page, unless paging stopped after a failed
    // or empty page.
    void onScrolled(int offset, int maximum);
    // The user moved the list: paging stopped by a failed page goes on.
    void userScrolled(int offset, int maximum);
    [[nodiscard]] const ScrollPaging &paging() const { return _list.paging(); }
    void pullToRefresh();
    void toggleFilters();
    void setStatusFilter(const QString &status);
    void setTypeFilter(const QString &type);
    // Opens the date picker for the start (true) or the end date.
    QCoro::Task<> _selectDate(bool start);
    void apply();
    void _resetFilters();
    QCoro::Task<> exportExcel();

    // ---- formatting ----
    [[nodiscard]] static QString _formatRecipient(const QString &recipient);
    [[nodiscard]] static QString _formatDate(const QString &timestamp);
    [[nodiscard]] static QString _formatTime(const QString &timestamp);
    [[nodiscard]] static QString _formatTimestamp(const QString &timestamp);
    // A drop-down's entry: "All" as "<caption> · All", the others as they are.
    [[nodiscard]] static QString choiceLabel(const QString &caption, const QString &value);
    // "MessageReport_yyyyMMdd_HHmmss.csv" for the local time `at`.
    [[nodiscard]] static QString exportFileName(const QDateTime &at);
    [[nodiscard]] static csvexport::Limits exportLimits();
    // The file's header: the members of the first exported object, in the order the service
    // wrote them.
    [[nodiscard]] static QStringList exportHeader(const csvexport::Collected &collected);

Q_SIGNALS:
    // The rows were replaced by a reload.
    void rowsReplaced();
    // `count` rows were appended from `first` on.
    void rowsAppended(int first, int count);

protected:
    void onOpen() override;

private:
    [[nodiscard]] PagedList<report::DataModel>::Request _pageRequest() const;
    QCoro::Task<csvexport::Collected> _collect(report::Filters filters);
    [[nodiscard]] static QString _format(const QString &timestamp, const QString &pattern);

    bool _mobile;
    bool _filtersOpen = false;
    bool _exporting = false;
    report::Filters _draft;
    report::Filters _applied;
    QString _startText;
    QString _endText;
    PagedList<report::DataModel> _list;
};

// The rows the list shows: the reports, then a progress row while a further page loads.
class ReportListModel final : public PagedRowsModel {
    Q_OBJECT
public:
    enum class Kind { Report, More };
    enum Role { KindRole = Qt::UserRole + 200 };

    explicit ReportListModel(MessageReportState *state, QObject *parent = nullptr);

    [[nodiscard]] Kind kindOf(int row) const;
    // The report behind a row; nothing for the progress row.
    [[nodiscard]] const report::DataModel *reportAt(int row) const;
    // What a screen reader says for a row: everything the row shows.
    [[nodiscard]] static QString spokenText(const report::DataModel &r, bool mobile);

protected:
    [[nodiscard]] QVariant rowData(int row, int role) const override;
    [[nodiscard]] QVariant moreData(int role) const override;
    [[nodiscard]] Qt::ItemFlags rowFlags() const override;

private:
    MessageReportState *_state;
};
