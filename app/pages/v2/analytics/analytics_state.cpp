/*
 * Holds the analytics screen's range and summary and turns the summary into the texts and figures
 * the page draws. The range starts as the last kDefaultDays days before today; presets, date
 * pickers and pull-to-refresh change or keep it and then start _fetch, which marks loading, asks
 * the service for the range, and stores the summary read from the reply. Every change is announced
 * with changed, which the page answers by reading the getters. The derived getters all read
 * shown(), so before any reply they work on the empty summary.
 */
#include "pages/v2/analytics/analytics_state.h"

#include "api/api_service.h"
#include "api/result_map.h"
#include "platform/date_picker.h"
#include "platform/ui_host.h"
#include "theme/app_colors.h"

#include <QLocale>
#include <algorithm>

namespace {

const QDate kFirstPickable(2020, 1, 1);
constexpr qreal kOffPeakOpacity = 0.55;

// Not a coroutine: the request takes its owner while it starts, inside the caller's guard.
QCoro::Task<ResultMap> requestSummary(const QDate &from, const QDate &to) {
    // The range is sent as whole days: the first day from midnight and the last day up to its
    // final second, so both end days are included.
    QString fromText = AnalyticsState::_ymd(from) + QStringLiteral("T00:00:00");
    QString toText = AnalyticsState::_ymd(to) + QStringLiteral("T23:59:59");
    return APIService::getAnalyticsSummary(std::move(fromText), std::move(toText));
}

} // namespace

AnalyticsState::AnalyticsState(QObject *parent)
    : ScreenState(parent), _today([] { return QDate::currentDate(); }) {
    _to = _today();
    _from = _to.addDays(-kDefaultDays);
}

// Resets the range to the default span ending on the new today and announces it, but fetches
// nothing.
void AnalyticsState::setToday(std::function<QDate()> today) {
    _today = std::move(today);
    _to = _today();
    _from = _to.addDays(-kDefaultDays);
    Q_EMIT changed();
}

void AnalyticsState::onOpen() {
    start(_fetch());
}

// A single static empty summary stands in until a reply has been read.
const AnalyticsSummary &AnalyticsState::shown() const {
    static const AnalyticsSummary none = AnalyticsSummary::empty();
    return _summary ? *_summary : none;
}

QCoro::Task<> AnalyticsState::_fetch() {
    _loading = true;
    Q_EMIT changed();
    // The range is copied before the wait, so a date picked while the request runs does not change
    // this request; the ticket taken here is checked with isLatest once the reply arrives.
    const quint64 ticket = _loads.take();
    const QDate from = _from;
    const QDate to = _to;
    const auto result = co_await guarded([&] { return requestSummary(from, to); });
    // When the wait yields nothing or the ticket is not the latest, the method returns before
    // clearing _loading or storing anything.
    if (!result || !_loads.isLatest(ticket))
        co_return;
    _loading = false;
    // A reply counts only when result::ok passes and its success field is exactly the JSON value
    // true.
    const bool accepted =
        result::ok(*result) && result->value(QStringLiteral("success")) == QJsonValue(true);
    std::optional<AnalyticsSummary> read;
    if (accepted)
        read = AnalyticsSummary::fromJson(*result);
    // A rejected or unreadable reply still stores the empty summary, so hasSummary turns true and
    // the page leaves the first-load spinner.
    _summary = read.value_or(AnalyticsSummary::empty());
    Q_EMIT changed();
    if (!read) {
        // A summary that cannot be read fails with the screen's own text.
        toast(accepted ? QString::fromLatin1(kLoadFailed)
                       : result::messageOr(*result, QString::fromLatin1(kLoadFailed)));
    }
}

// The range always ends today; with 7 it runs from seven days before today to today.
void AnalyticsState::_applyPreset(int days) {
    _to = _today();
    _from = _to.addDays(-days);
    start(_fetch());
}

QCoro::Task<> AnalyticsState::_pickDate(bool from) {
    auto *picker = ui::datePicker();
    // Without a date picker, or once the screen is closed, no picker is shown.
    if (!picker || !isOpen())
        co_return;
    ui::DatePickSpec wanted;
    wanted.title = QString::fromLatin1(from ? kFrom : kTo);
    wanted.initial = from ? _from : _to;
    wanted.first = kFirstPickable;
    wanted.last = _today();
    auto picking = picker->pickDate(std::move(wanted));
    const auto picked = co_await guarded(std::move(picking));
    // An empty result or an empty chosen date leaves the range and the summary unchanged.
    if (!picked || !*picked)
        co_return;
    const QDate day = **picked;
    // A picked end never crosses the other: choosing a From after To moves To to the same day, and
    // a To before From moves From, so From never ends after To.
    if (from) {
        _from = day;
        if (_from > _to)
            _to = day;
    } else {
        _to = day;
        if (_to < _from)
            _from = day;
    }
    start(_fetch());
}

void AnalyticsState::pullToRefresh() {
    start(_fetch());
}

const QList<int> &AnalyticsState::presets() {
    static const QList<int> days{7, 30, 90};
    return days;
}

QString AnalyticsState::presetLabel(int days) {
    return QStringLiteral("%1 days").arg(days);
}

bool AnalyticsState::isPresetSelected(int days) const {
    // A chip lights only when the range ends today and spans exactly its days; a 7-day range
    // ending yesterday lights none.
    return _to == _today() && _from.daysTo(_to) == days;
}

qreal AnalyticsState::ringValue() const {
    // For example 104.2 gives 100 and -3 gives 0.
    return std::clamp(qreal(shown().totals.successRate), qreal(0), qreal(100));
}

QList<qreal> AnalyticsState::volume() const {
    QList<qreal> values;
    values.reserve(shown().daily.size());
    for (const AnalyticsDaily &d : shown().daily)
        values << qreal(d.total);
    return values;
}

QString AnalyticsState::firstDay() const {
    return shown().daily.isEmpty() ? QString() : _shortDate(shown().daily.first().date);
}

QString AnalyticsState::lastDay() const {
    return shown().daily.isEmpty() ? QString() : _shortDate(shown().daily.last().date);
}

QString AnalyticsState::hoursSubtitle() const {
    return QStringLiteral("(") + shown().tz + QStringLiteral(")");
}

QList<HourBar> AnalyticsState::hourBars() const {
    return hourBars(shown());
}

QList<HourBar> AnalyticsState::hourBars(const AnalyticsSummary &summary) {
    // max starts at 1, so hours that are all zero never divide by zero.
    qint64 max = 1;
    for (const AnalyticsHourly &h : summary.hourly)
        max = std::max(max, h.total);
    QList<HourBar> bars;
    bars.reserve(summary.hourly.size());
    for (const AnalyticsHourly &h : summary.hourly) {
        HourBar bar;
        bar.hour = h.hour;
        // Heights scale against the busiest hour, with 2% of kBarMax as the least: totals of 40
        // and 10 give 130 and 32.5, a total of 1 against 200 gives 2.6, and 0 keeps height 0, so
        // no bar.
        if (h.total >= 1)
            bar.height = std::max(kBarMax * (qreal(h.total) / qreal(max)), kBarMax * kBarFloor);
        bar.peak = summary.peakHour && *summary.peakHour == h.hour;
        // Hours 0, 3, 6 and so on get a label; the others keep an empty one.
        if (h.hour % kHourLabelEvery == 0)
            bar.label = _formatHour(h.hour);
        bars << bar;
    }
    return bars;
}

QColor AnalyticsState::barColor(bool peak) {
    return peak ? AppColors::amber : AppColors::withOpacity(AppColors::gold, kOffPeakOpacity);
}

QString AnalyticsState::formatCount(qint64 n) {
    // Fixed to en_US, so grouping is the same on every system locale.
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(n);
}

QString AnalyticsState::_ymd(const QDate &date) {
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QString AnalyticsState::_shortDate(const QString &text) {
    static const QStringList months{
        QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"), QStringLiteral("Apr"),
        QStringLiteral("May"), QStringLiteral("Jun"), QStringLiteral("Jul"), QStringLiteral("Aug"),
        QStringLiteral("Sep"), QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec")};
    const QStringList parts = text.split(u'-');
    if (parts.size() != 3)
        return text;
    bool ok = false;
    int month = parts.at(1).trimmed().toInt(&ok);
    if (!ok)
        month = 1;
    // A month outside 1 to 12 keeps its original text; a text not split into three parts by '-' is
    // returned unchanged. Parts 03 and 05 give "Mar 5".
    const QString monthText = month >= 1 && month <= 12 ? months.at(month - 1) : parts.at(1);
    const int day = parts.at(2).trimmed().toInt(&ok);
    return monthText + u' ' + (ok ? QString::number(day) : parts.at(2));
}

QString AnalyticsState::_formatHour(std::optional<qint64> hour) {
    if (!hour)
        return QString::fromUtf8(kNoHour);
    // Negative hours wrap as on a clock face: -1 gives 11.
    qint64 h12 = ((*hour % 12) + 12) % 12;
    // Zero maps to 12, so hour 0 gives 12 AM and hour 12 gives 12 PM; 13 gives 1 PM.
    if (h12 == 0)
        h12 = 12;
    return QString::number(h12) + (*hour > 11 ? QStringLiteral(" PM") : QStringLiteral(" AM"));
}
