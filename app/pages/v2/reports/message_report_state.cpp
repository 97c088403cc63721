/*
 * Loads the message reports page by page, keeps the filter panel's draft and applied filters,
 * exports matching rows to CSV and formats values for display. Every reload (opening,
 * pull-to-refresh, Apply, Reset) and every further page goes through the PagedList `_list`. Each
 * request is built from `_applied`, and each response is parsed by readPage. The list's replaced
 * and appended callbacks come back out as this object's signals. The panel edits only `_draft`,
 * and nothing reaches a request until apply() or _resetFilters() copies it into `_applied`.
 * ReportListModel reads the state's rows and turns each into spoken text with the same formatters
 * the delegate uses.
 */
#include "pages/v2/reports/message_report_state.h"

#include "api/result_map.h"
#include "pages/csv_export_actions.h"
#include "platform/date_picker.h"
#include "platform/registry.h"
#include "platform/ui_host.h"
#include "utils/csv.h"
#include "utils/json_read.h"
#include "utils/json_strict.h"

#include <QLocale>

namespace {

// The one path segment of every request, for both the list and the export.
const QString kResource = QStringLiteral("message-reports");
// The member of a report page that holds the row objects; exportHeader reads the first object's
// keys from here.
const QString kDataKey = QStringLiteral("data");
// The date picker's range; both ends are passed unchanged to the platform picker.
const QDate kFirstPickable(2020, 1, 1);
const QDate kLastPickable(2101, 1, 1);

// Dates and times are written in US English whatever the system locale, so 5 March 2024 reads "Mar
// 5, 2024" on every machine.
QLocale usLocale() {
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

// One page of `message-reports` with the filters. Not a coroutine: the request takes its owner
// while it starts, inside the caller's guard.
QCoro::Task<APIService::RawResponse> requestReports(int page, int pageSize,
                                                    const report::Filters &filters) {
    QByteArray method("GET");
    QStringList segments{kResource};
    report::Query leading = report::pageQuery(page, pageSize);
    // The filters are the copy the caller captured, not the live state, so later edits never reach
    // a request already made.
    report::Query trailing = filters.query();
    return APIService::rawTokenIdRequest(std::move(method), std::move(segments), std::move(leading),
                                         std::move(trailing));
}

using ReportPages = PagedList<report::DataModel>;

// A list page as the list reads it: a report page's rows and total, or the text of why it could
// not be read.
ReportPages::Read readPage(const APIService::RawResponse &raw) {
    // Each failure returns with only `error` filled, leaving rows empty, which is how the list
    // tells a failed page from an empty one.
    ReportPages::Read out;
    // A request that got no answer at all gives the shared network error text rather than a parse
    // error.
    if (!raw.answered()) {
        out.error = QString::fromLatin1(result::kNetworkErrorText);
        return out;
    }
    const auto body = json::parse(raw.body);
    if (!body || !body->isObject()) {
        out.error = QStringLiteral("the answer is not a JSON object");
        return out;
    }
    // A JSON object that is not a report page leaves rows empty; fromJson is handed `out.error` so
    // it can say why.
    if (auto page = report::ReportModel::fromJson(body->toObject(), &out.error)) {
        out.rows = std::move(page->data);
        out.total = page->total;
    }
    return out;
}

} // namespace

// ---- MessageReportState ----

MessageReportState::MessageReportState(bool mobile, QObject *parent)
    : ScreenState(parent), _mobile(mobile),
      _list(this, readPage, QString::fromLatin1(kLoadFailed), QString::fromLatin1(kErrorPrefix)) {
    // The list's callbacks are turned into signals, so code outside the state can react to a
    // reload or an append without reaching into the list.
    _list.replaced = [this] { Q_EMIT rowsReplaced(); };
    _list.appended = [this](int first, int count) { Q_EMIT rowsAppended(first, count); };
}

void MessageReportState::onOpen() {
    start(_fetchData());
}

ReportPages::Request MessageReportState::_pageRequest() const {
    // The applied filters are copied into the request at each call, so editing the draft can't
    // reach any page; only apply() and _resetFilters() change what is sent.
    return [filters = _applied](int page) { return requestReports(page, kPageSize, filters); };
}

QCoro::Task<> MessageReportState::_fetchData() {
    return _list.reload(_pageRequest());
}

QCoro::Task<> MessageReportState::_loadMore() {
    return _list.loadMore(_pageRequest());
}

void MessageReportState::onScrolled(int offset, int maximum) {
    if (_list.wantsMore(offset, maximum))
        start(_loadMore());
}

void MessageReportState::userScrolled(int offset, int maximum) {
    // Must run before onScrolled: it lifts a stop left by a failed page, so the same scroll can
    // already ask for the next page.
    _list.userMoved();
    onScrolled(offset, maximum);
}

void MessageReportState::pullToRefresh() {
    start(_fetchData());
}

void MessageReportState::toggleFilters() {
    // Only the flag changes; the draft keeps its values while the panel is closed.
    _filtersOpen = !_filtersOpen;
    Q_EMIT changed();
}

void MessageReportState::setStatusFilter(const QString &status) {
    // Unknown values are ignored, and the current value again emits nothing, so a combo box
    // reporting its own selection back causes no extra change.
    if (!report::statusValues().contains(status) || status == _draft.status)
        return;
    _draft.status = status;
    Q_EMIT changed();
}

void MessageReportState::setTypeFilter(const QString &type) {
    if (!report::typeValues().contains(type) || type == _draft.messageType)
        return;
    _draft.messageType = type;
    Q_EMIT changed();
}

QCoro::Task<> MessageReportState::_selectDate(bool start) {
    auto *picker = ui::datePicker();
    // With no picker on this platform, or the screen already closed, no date is asked for.
    if (!picker || !isOpen())
        co_return;
    const std::optional<QDate> current = start ? _draft.startDate : _draft.endDate;
    ui::DatePickSpec wanted;
    wanted.title = QString::fromLatin1(start ? kStartDate : kEndDate);
    // An unset date opens the picker on today.
    wanted.initial = current.value_or(QDate::currentDate());
    wanted.first = kFirstPickable;
    wanted.last = kLastPickable;
    auto picking = picker->pickDate(std::move(wanted));
    const auto picked = co_await guarded(std::move(picking));
    // If the guarded wait gives nothing or the picker is dismissed without a day, the draft stays
    // as it was.
    if (!picked || !*picked)
        co_return;
    const QDate day = **picked;
    // For example, 5 March 2024 becomes "Mar 5, 2024", the text the date field shows.
    const QString text = usLocale().toString(day, QStringLiteral("MMM d, yyyy"));
    if (start) {
        _draft.startDate = day;
        _startText = text;
    } else {
        _draft.endDate = day;
        _endText = text;
    }
    // Only the draft changes; the list keeps its rows until Apply.
    Q_EMIT changed();
}

void MessageReportState::apply() {
    // The copy must come first: the reload below builds its request from `_applied`.
    _applied = _draft;
    _filtersOpen = false;
    start(_fetchData());
}

void MessageReportState::_resetFilters() {
    // Reset clears both sets of filters and reloads at once; unlike apply(), it leaves the panel
    // open or closed as it was.
    _draft = report::Filters{};
    _applied = _draft;
    _startText.clear();
    _endText.clear();
    start(_fetchData());
}

QCoro::Task<csvexport::Collected> MessageReportState::_collect(report::Filters filters) {
    // The export asks for pages of 100 instead of the list's 25, using the filters exportExcel
    // took from `_applied` when export was pressed.
    csvexport::PageRequest request = [filters](int page) {
        return requestReports(page, kExportPageSize, filters);
    };
    return csvexport::collect(this, std::move(request), exportLimits());
}

csvexport::Limits MessageReportState::exportLimits() {
    return {kMaxExportPages, kExportPageSize};
}

QStringList MessageReportState::exportHeader(const csvexport::Collected &collected) {
    // No exported rows means no header.
    if (collected.objects.isEmpty())
        return {};
    // The key order comes from the first object under "data" in the raw first body, because
    // QJsonObject::keys() returns its keys sorted; that sorted list is only the fallback.
    return json::firstObjectKeys(collected.firstBody, kDataKey)
        .value_or(collected.objects.first().keys());
}

QCoro::Task<> MessageReportState::exportExcel() {
    // A second press while an export runs gets an already finished task and starts nothing.
    if (_exporting)
        return []() -> QCoro::Task<> { co_return; }();
    csvexport::Export job;
    // The applied filters are copied now, so changing filters during a long export doesn't alter
    // which rows it gathers.
    job.collect = [this, filters = _applied] { return _collect(filters); };
    job.build = [](const csvexport::Collected &collected) {
        return csv::text(report::exportRows(exportHeader(collected), collected.objects));
    };
    job.fileName = &MessageReportState::exportFileName;
    job.noun = QStringLiteral("rows");
    job.limits = exportLimits();
    job.nothingText = QString::fromLatin1(kNothingToExport);
    job.failedText = QString::fromLatin1(kExportFailed);
    // The busy flag and the change signal go together, so anything showing the export button sees
    // each switch.
    job.setBusy = [this](bool busy) {
        _exporting = busy;
        Q_EMIT changed();
    };
    job.what = QStringLiteral("activity");
    return csvexport::run(this, std::move(job));
}

QString MessageReportState::_format(const QString &timestamp, const QString &pattern) {
    // The zone the text states is kept: a time stamp in UTC is shown in UTC.
    const auto when = json::dateTime(QJsonValue(timestamp));
    // Text that does not parse as a date and time is shown as it came.
    if (!when)
        return timestamp;
    return usLocale().toString(*when, pattern);
}

QString MessageReportState::_formatRecipient(const QString &recipient) {
    // Up to 10 characters are shown whole; longer ones keep the first five and last three, so
    // "abcdefghijkl" becomes "abcde...jkl".
    if (recipient.size() <= kRecipientWhole)
        return recipient;
    return recipient.left(5) + QStringLiteral("...") + recipient.right(3);
}

QString MessageReportState::_formatDate(const QString &timestamp) {
    return _format(timestamp, QStringLiteral("MMM d, yyyy"));
}

QString MessageReportState::_formatTime(const QString &timestamp) {
    return _format(timestamp, QStringLiteral("h:mm AP"));
}

QString MessageReportState::_formatTimestamp(const QString &timestamp) {
    // For example "Mar 5, 2024 · 2:07 PM"; AP gives the upper-case AM/PM marker.
    return _format(timestamp, QStringLiteral("MMM d, yyyy \u00B7 h:mm AP"));
}

QString MessageReportState::choiceLabel(const QString &caption, const QString &value) {
    if (value == QLatin1String(report::kAll))
        return caption + QStringLiteral(" \u00B7 ") + value;
    return value;
}

QString MessageReportState::exportFileName(const QDateTime &at) {
    return csvexport::fileName(QStringLiteral("MessageReport_"), at);
}

// ---- ReportListModel ----

ReportListModel::ReportListModel(MessageReportState *state, QObject *parent)
    : PagedRowsModel(
          state, [state] { return int(state->rows().size()); }, parent),
      _state(state) {}

ReportListModel::Kind ReportListModel::kindOf(int row) const {
    // The row the base class counts as the progress row is More; every other row is a report.
    return isMoreRow(row) ? Kind::More : Kind::Report;
}

const report::DataModel *ReportListModel::reportAt(int row) const {
    // Null when the model is no longer live, for the progress row and for any index outside the
    // state's rows, so callers need no bounds checks of their own.
    if (!live() || row < 0 || isMoreRow(row) || row >= _state->rows().size())
        return nullptr;
    return &_state->rows().at(row);
}

QVariant ReportListModel::rowData(int row, int role) const {
    // The kind is answered for every row, so a view can tell a report from the progress row
    // without reading its text.
    if (role == KindRole)
        return int(kindOf(row));
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return {};
    if (const report::DataModel *r = reportAt(row))
        return spokenText(*r, _state->isMobile());
    return {};
}

QVariant ReportListModel::moreData(int role) const {
    return role == KindRole ? QVariant(int(Kind::More)) : QVariant();
}

Qt::ItemFlags ReportListModel::rowFlags() const {
    // Rows can be selected and focused but never edited.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

QString ReportListModel::spokenText(const report::DataModel &r, bool mobile) {
    QStringList parts;
    // Each order follows its layout: cards show the shortened recipient, status, message, type and
    // one combined timestamp, while table rows follow the column order.
    if (mobile) {
        parts << MessageReportState::_formatRecipient(r.recipient) << r.status << r.message
              << r.messageType << MessageReportState::_formatTimestamp(r.timestamp);
    } else {
        parts << r.recipient << r.message << r.messageType
              << MessageReportState::_formatDate(r.timestamp) + QStringLiteral(" ") +
                     MessageReportState::_formatTime(r.timestamp)
              << r.status;
    }
    // Empty fields are dropped so the join never gives ", ,"; QString() compares equal to an empty
    // string.
    parts.removeAll(QString());
    return parts.join(QStringLiteral(", "));
}
