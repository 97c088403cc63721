/*
 * Formats schedule rows for display and runs the paged schedule list, which loads pages, moves
 * between them, deletes rows and opens the creation wizard. The functions in namespace schedule
 * turn one DataModel into strings, with fixed texts for fields that are missing. ScheduleListState
 * loads through _loadPage, which takes a ticket from _loads so that only the latest load writes
 * _rows, _page and _pageCount. A delete invalidates running loads and then starts a fresh one.
 * _deleting allows one delete flow at a time, and _refused turns a missing or non-200 answer into
 * a toast and a cleared loading flag.
 */
#include "pages/v2/schedule/schedule_list_state.h"

#include "api/api_service.h"
#include "api/socket_service.h"
#include "routes/schedule_route.h"
#include "theme/app_colors.h"
#include "utils/json_read.h"

#include <QJsonDocument>
#include <QLocale>

namespace schedule {

namespace {
const QString kBullet = QStringLiteral(" \u2022 ");
} // namespace

QString messageText(const DataModel &row) {
    if (!row.message || row.message->isEmpty())
        return QStringLiteral("No message");
    return *row.message;
}

QString tableMessage(const DataModel &row) {
    const QString text = messageText(row);
    // Texts up to kTableMessageChars are shown whole; longer ones are cut by json::truncated and
    // marked with "...".
    if (text.size() <= kTableMessageChars)
        return text;
    return json::truncated(text, kTableMessageChars) + QStringLiteral("...");
}

QString recurrenceLabel(const DataModel &row) {
    if (!row.recurrence)
        return {};
    // A missing type reads "One-time". Only the first letter is raised, so "weekly" becomes
    // "Weekly" and "specific_days" becomes "Specific_days"; an empty type stays empty.
    QString type = row.recurrence->type.value_or(QStringLiteral("One-time"));
    if (!type.isEmpty())
        type[0] = type.at(0).toUpper();
    return type;
}

QString weekdayName(const QString &number) {
    static const QStringList names{QStringLiteral("Monday"),    QStringLiteral("Tuesday"),
                                   QStringLiteral("Wednesday"), QStringLiteral("Thursday"),
                                   QStringLiteral("Friday"),    QStringLiteral("Saturday"),
                                   QStringLiteral("Sunday")};
    bool ok = false;
    const int n = number.toInt(&ok);
    // Only the plain digits "1" … "7": " 1" or "01" are not weekday numbers.
    if (!ok || n < 1 || n > 7 || number != QString::number(n))
        return {};
    // "3" gives names[2], which is "Wednesday".
    return names.at(n - 1);
}

QString scheduleLine(const DataModel &row) {
    if (!row.recurrence)
        return {};
    const Recurrence &r = *row.recurrence;
    const QString time = r.time.value_or(QString());
    const QString type = r.type.value_or(QString());
    if (type == QLatin1String("weekly")) {
        QStringList names;
        // Days ["1","5"] with time "09:30" give "Monday, Friday • 09:30"; a day that is not a
        // plain 1 to 7 adds an empty name to the join.
        for (const QString &d : r.days.value_or(QStringList{}))
            names << weekdayName(d);
        return names.join(QStringLiteral(", ")) + kBullet + time;
    }
    // Monthly rows always read "1st"; every other type shows the stored date text, or an empty one
    // if there is none.
    if (type == QLatin1String("monthly"))
        return QStringLiteral("1st") + kBullet + time;
    return r.date.value_or(QString()) + kBullet + time;
}

QString recipientsText(const DataModel &row) {
    if (row.messageTo.isEmpty())
        return QStringLiteral("No recipients");
    // A single recipient is shown as is; two or more are shown as "Clients".
    if (row.messageTo.size() == 1)
        return row.messageTo.first();
    return QStringLiteral("Clients");
}

QString recipientCount(const DataModel &row) {
    const qsizetype n = row.messageTo.size();
    // One gives "1 recipient", 0 and 2 to 5 give "N members", and 6 or more give "N contacts".
    if (n == 1)
        return QStringLiteral("1 recipient");
    if (n > 5)
        return QStringLiteral("%1 contacts").arg(n);
    return QStringLiteral("%1 members").arg(n);
}

QString createdText(const DataModel &row) {
    if (!row.createdAt)
        return QStringLiteral("N/A");
    // The stored text is wrapped as a JSON value so that json::dateTime can parse it; a stamp it
    // cannot parse shows "Invalid date".
    const auto at = json::dateTime(QJsonValue(*row.createdAt));
    if (!at)
        return QStringLiteral("Invalid date");
    // Shown in the zone it was written in: a UTC time stamp reads as UTC.
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(*at, QStringLiteral("MMM d, yyyy \u2022 h:mm AP"));
}

} // namespace schedule

ScheduleListState::ScheduleListState(bool mobile, QObject *parent)
    : ScreenState(parent), _mobile(mobile) {}

void ScheduleListState::onOpen() {
    start(load());
}

QString ScheduleListState::pagerText() const {
    return QStringLiteral("Page %1 of %2").arg(_page).arg(_pageCount);
}

void ScheduleListState::previousPage() {
    if (canPrevious())
        start(_loadPage(_page - 1));
}

void ScheduleListState::nextPage() {
    if (canNext())
        start(_loadPage(_page + 1));
}

bool ScheduleListState::_refused(const APIService::RawResponse &raw, const char *refusedText) {
    // Only an answered 200 counts as success; on true, callers simply return because loading is
    // already cleared and a toast has been shown.
    if (raw.answered() && raw.status == 200)
        return false;
    _setLoading(false);
    if (!raw.answered())
        toast(QString::fromLatin1(kErrorPrefix) + QString::fromLatin1(result::kNetworkErrorText));
    else
        toast(QString::fromLatin1(refusedText));
    return true;
}

void ScheduleListState::_setLoading(bool on) {
    _loading = on;
    Q_EMIT changed();
}

QCoro::Task<> ScheduleListState::load() {
    return _loadPage(_page);
}

QCoro::Task<> ScheduleListState::_loadPage(int page) {
    // Each call takes a new ticket; an older load that finishes later fails isLatest and drops its
    // answer, leaving the loading flag to the newer load.
    const quint64 ticket = _loads.take();
    _setLoading(true);
    // Built before the await: a string literal inside the awaited expression trips GCC.
    QStringList path{QStringLiteral("schedule-messages")};
    QList<std::pair<QString, QString>> query{{QStringLiteral("page"), QString::number(page)}};
    const auto raw =
        co_await guarded(APIService::rawTokenIdRequest, QByteArray("GET"), std::move(path),
                         std::move(query), QList<std::pair<QString, QString>>{});
    if (!raw || !_loads.isLatest(ticket))
        co_return;
    if (_refused(*raw, kLoadFailed))
        co_return;
    QString error;
    const auto answer = schedule::ScheduleMessageModel::fromJson(raw->body, &error);
    if (!answer) {
        _setLoading(false);
        toast(QString::fromLatin1(kErrorPrefix) + error);
        co_return;
    }
    const qint64 pages = schedule::pageCount(answer->total);
    // Deleting the only row of the last page leaves that page empty: the last page that still
    // has rows is shown instead of an empty state with no pager.
    if (answer->data.isEmpty() && page > 1 && pages >= 1 && page > pages) {
        co_await _loadPage(int(std::min<qint64>(pages, page - 1)));
        co_return;
    }
    // State is replaced only after a successful parse, so a failed load keeps the previous rows
    // and page.
    _page = page;
    _rows = answer->data;
    _pageCount = pages;
    Q_EMIT rowsReplaced();
    _setLoading(false);
}

QCoro::Task<> ScheduleListState::openRowMenu(int row) {
    return _deleteFlow(row, true);
}

QCoro::Task<> ScheduleListState::deleteRow(int row) {
    return _deleteFlow(row, false);
}

QCoro::Task<> ScheduleListState::_deleteFlow(int row, bool askFirst) {
    // Single-flight from the first activation: a second menu, Delete key or click while one is
    // asking or deleting does nothing.
    if (_deleting || row < 0 || row >= _rows.size())
        co_return;
    _deleting = true;
    Q_EMIT changed();
    // The id is read before any await, so a reload that replaces _rows during the questions cannot
    // change which schedule is deleted; a row with no id yields an empty string.
    auto steps = _deleteSteps(_rows.at(row).scheduleId.value_or(QString()), askFirst);
    if (!co_await guarded(std::move(steps)))
        co_return;
    _deleting = false;
    Q_EMIT changed();
}

QCoro::Task<> ScheduleListState::_deleteSteps(QString scheduleId, bool askFirst) {
    // From the row menu, a sheet offers Delete first; any other answer or a dismissal ends the
    // flow.
    if (askFirst) {
        ui::SheetSpec sheet;
        sheet.options << ui::SheetOption{QStringLiteral("delete"),
                                         QString::fromLatin1(kDelete),
                                         {},
                                         true,
                                         QStringLiteral("trash"),
                                         AppColors::red};
        const auto chosen = co_await choose(sheet);
        if (!chosen || *chosen != QLatin1String("delete"))
            co_return;
    }
    // The question starts on its safe answer, so Enter pressed on through the sheet keeps the
    // schedule.
    ui::DialogSpec dialog;
    dialog.title = QString::fromLatin1(kDeleteTitle);
    dialog.text = QString::fromLatin1(kDeleteText);
    dialog.cancelLabel = QStringLiteral("CANCEL");
    dialog.confirmLabel = QStringLiteral("DELETE");
    dialog.destructive = true;
    // A refused dialog ends the flow; an empty id is dropped only after the confirm, and no
    // request is sent.
    if (!co_await confirm(dialog) || scheduleId.isEmpty())
        co_return;
    co_await _delete(scheduleId);
}

QCoro::Task<> ScheduleListState::_delete(QString scheduleId) {
    // A delete ends any load still running: its rows may hold the deleted schedule.
    _loads.invalidate();
    _setLoading(true);
    QStringList path{QStringLiteral("schedule-messages"), scheduleId};
    const auto raw = co_await guarded(APIService::rawTokenIdRequest, QByteArray("DELETE"),
                                      std::move(path), QList<std::pair<QString, QString>>{},
                                      QList<std::pair<QString, QString>>{});
    if (!raw)
        co_return;
    if (_refused(*raw, kDeleteFailed))
        co_return;
    // The reload runs as its own task and may step back a page if this delete emptied the last
    // one; the realtime channel is told, as after a store.
    start(load());
    SocketService::instance().scheduleMessage();
    toast(QString::fromLatin1(kDeleted), ui::Tone::Success);
}

QCoro::Task<> ScheduleListState::openWizard() {
    auto *nav = ui::navigator();
    if (!nav)
        co_return;
    // The push is wrapped in a task of its own so that guarded can wait on it; only a true result
    // reloads the current page.
    auto wizard = [](ui::Navigator *n) -> QCoro::Task<> {
        co_await n->push(QString::fromLatin1(routes::kScheduleMessages));
    }(nav);
    const bool stillHere = co_await guarded(std::move(wizard));
    if (stillHere)
        start(load());
}
