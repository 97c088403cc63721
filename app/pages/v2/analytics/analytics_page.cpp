/*
 * Builds the analytics screen's widget tree once and keeps it in step with an AnalyticsState it
 * owns. The constructor lays out a fixed header (title, loading spinner, date fields and preset
 * chips that call into the state) above a scroll area holding a stack: a spinner page for the
 * first load, and a data page with the KPI cards, an empty state and the chart cards. Each changed
 * signal from the state runs _sync, which reads the state and pushes values and visibility into
 * the stored widgets. The state is connected before it is opened, so changes made while opening
 * reach _sync, and _sync also runs once directly for the starting values.
 */
#include "pages/v2/analytics/analytics_page.h"

#include "pages/v2/analytics/analytics_charts.h"
#include "pages/v2/analytics/analytics_state.h"
#include "theme/app_colors.h"
#include "theme/app_ink.h"
#include "theme/app_typography.h"
#include "utils/task_start.h"
#include "widgets/cc_charts.h"
#include "widgets/cc_empty.h"
#include "widgets/cc_panel.h"
#include "widgets/cc_pull_to_refresh.h"
#include "widgets/cc_report_controls.h"
#include "widgets/cc_spinner.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int kMargin = 20;
constexpr int kSpacing = 12;
constexpr int kCardSpacing = 14;
constexpr int kHeaderSpinner = 18;
constexpr int kProgressSpinner = 28;
constexpr qreal kRingSize = 150;
constexpr qreal kRingStroke = 16;
constexpr int kLegendSpacing = 14;
constexpr int kSparkWidth = 260;
constexpr int kProgressHeight = 160;

using reportui::label;
using reportui::setText;

// A card of the screen: a panel holding a column that starts with the card's title.
QVBoxLayout *card(const QString &title, QWidget *parent, QLayout *into,
                  QLabel *subtitle = nullptr) {
    auto *inner = new QWidget;
    auto *col = new QVBoxLayout(inner);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(kSpacing);
    auto *head = new QHBoxLayout;
    head->setSpacing(6);
    head->addWidget(label(title, AppType::titleMd(), inner));
    if (subtitle) {
        // The subtitle may be created without a parent, as the hours card's time-zone label is, so
        // it is given the card's inner widget as parent here.
        subtitle->setParent(inner);
        head->addWidget(subtitle);
    }
    head->addStretch(1);
    col->addLayout(head);
    auto *panel = new CCPanel(inner, {}, parent);
    panel->setAccessibleName(title);
    into->addWidget(panel);
    return col;
}

struct Kpi {
    QWidget *panel;
    CCAnimatedNumber *number;
};

// The KPI cards' number keeps room on every side for its glow, which would otherwise be cut
// into a tinted box at the number's edges. The card's padding gives way to that room, and the
// caption steps in by as much, so that caption and number still start on one line.
CCAnimatedNumber *kpiNumber(const QColor &color) {
    return new CCAnimatedNumber(0, AppType::statValue().withColor(AppInk::of(color)), color);
}

// Horizontal padding is dropped to zero and the bottom padding shrinks by the glow's bottom, never
// below zero. For example, a usual bottom of 16 with a glow of 10 leaves 6; a glow of 20 leaves 0.
// The top keeps its usual value.
CCPanelStyle kpiPanelStyle(const QMarginsF &glow) {
    CCPanelStyle style;
    const QMarginsF usual = style.padding;
    style.padding = {0, usual.top(), 0, std::max<qreal>(0, usual.bottom() - glow.bottom())};
    return style;
}

QWidget *kpiPanel(const QString &caption, QWidget *value, const QMarginsF &glow, QWidget *parent) {
    auto *inner = new QWidget;
    auto *col = new QVBoxLayout(inner);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    QLabel *title = label(caption, AppType::caption(), inner);
    // The caption is indented by the glow's left and right so that its text starts where the
    // number's text starts, inside the number's glow room.
    title->setContentsMargins(int(glow.left()), 0, int(glow.right()), 0);
    col->addWidget(title);
    // The value may arrive without a parent, as the peak label does, and is moved into the panel's
    // column here.
    value->setParent(inner);
    col->addWidget(value);
    auto *panel = new CCPanel(inner, kpiPanelStyle(glow), parent);
    panel->setAccessibleName(caption);
    return panel;
}

// Returns the panel for the grid and the number for _sync to update; the number's accessible name
// is the caption.
Kpi kpiCard(const QString &caption, const QColor &color, QWidget *parent) {
    CCAnimatedNumber *number = kpiNumber(color);
    number->setAccessibleName(caption);
    return {kpiPanel(caption, number, number->glowMargins(), parent), number};
}

} // namespace

// The state is a Qt child of the page, so it lives as long as the page does.
AnalyticsPage::AnalyticsPage(QWidget *parent) : QWidget(parent), _state(new AnalyticsState(this)) {
    setObjectName(QStringLiteral("analyticsPage"));
    setAccessibleName(QString::fromLatin1(AnalyticsState::kTitle));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(kSpacing);
    root->addWidget(buildHeader());

    _scroll = reportui::scrollArea(QStringLiteral("analyticsScroll"), this);
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *col = new QVBoxLayout(content);
    // No top margin, because the header above already ends with the root layout's spacing.
    col->setContentsMargins(kMargin, 0, kMargin, kMargin);
    col->setSpacing(kCardSpacing);

    _stack = new QStackedWidget(content);
    _progressPage = new QWidget(_stack);
    // A floor on the height of the first-load page, so the spinner has room while the data page is
    // not built up yet.
    _progressPage->setMinimumHeight(kProgressHeight);
    auto *progressLayout = new QVBoxLayout(_progressPage);
    _progress = new CCSpinner(kProgressSpinner, _progressPage);
    _progress->setAccessibleName(QStringLiteral("Loading"));
    progressLayout->addWidget(_progress, 0, Qt::AlignCenter);
    _stack->addWidget(_progressPage);

    _dataPage = new QWidget(_stack);
    auto *data = new QVBoxLayout(_dataPage);
    data->setContentsMargins(0, 0, 0, 0);
    data->setSpacing(kCardSpacing);
    data->addWidget(buildKpis(_dataPage));
    // The empty state sits between the KPI cards and the charts; _sync shows either it or the
    // charts, never both, while the KPI cards stay visible either way.
    _empty = new CCEmptyState({QStringLiteral("chart-column"),
                               QString::fromLatin1(AnalyticsState::kEmptyTitle),
                               QString::fromLatin1(AnalyticsState::kEmptyText), AppColors::gold},
                              nullptr, _dataPage);
    data->addWidget(_empty);
    data->addWidget(buildCharts(_dataPage));
    _stack->addWidget(_dataPage);
    col->addWidget(_stack);
    col->addStretch(1);
    _scroll->setWidget(content);
    root->addWidget(_scroll, 1);

    ccAttachPullToRefresh(this, _scroll, nullptr, [this] { _state->pullToRefresh(); });
    connect(_state, &AnalyticsState::changed, this, &AnalyticsPage::_sync);
    _state->open();
    _sync();
}

// Stops changed from reaching _sync once destruction begins; the state is a child and lives on
// until the base destructor deletes the children, by which time the widgets _sync touches may be
// gone.
AnalyticsPage::~AnalyticsPage() {
    disconnect(_state, nullptr, this, nullptr);
}

QWidget *AnalyticsPage::buildHeader() {
    auto *header = new QWidget(this);
    auto *col = new QVBoxLayout(header);
    col->setContentsMargins(kMargin, 0, kMargin, 0);
    col->setSpacing(8);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    _title = label(QString::fromLatin1(AnalyticsState::kTitle), AppType::displayLg(), header);
    _headerSpinner = new CCSpinner(kHeaderSpinner, header);
    _headerSpinner->setAccessibleName(QStringLiteral("Loading"));
    titleRow->addWidget(_title);
    titleRow->addWidget(_headerSpinner, 0, Qt::AlignVCenter);
    titleRow->addStretch(1);
    col->addLayout(titleRow);
    col->addWidget(label(QString::fromLatin1(AnalyticsState::kSubtitle), AppType::body(), header));

    auto *dates = new QHBoxLayout;
    dates->setSpacing(10);
    _fromField = new DateFieldButton(QString::fromLatin1(AnalyticsState::kFrom), header);
    // Picking a date is asynchronous, so the tap starts the state's task and returns at once; the
    // state itself fetches again once a date is chosen.
    _fromField->setOnTap([this] { tasks::start(_state->_pickDate(true)); });
    _toField = new DateFieldButton(QString::fromLatin1(AnalyticsState::kTo), header);
    _toField->setOnTap([this] { tasks::start(_state->_pickDate(false)); });
    dates->addWidget(_fromField);
    dates->addWidget(_toField);
    col->addLayout(dates);

    auto *chips = new QHBoxLayout;
    chips->setSpacing(8);
    // _chips is filled in the order of presets(), and _sync depends on this, pairing chip i with
    // presets().at(i).
    for (const int days : AnalyticsState::presets()) {
        auto *chip = new ChoiceChip(AnalyticsState::presetLabel(days), header);
        // Each chip captures its own day count, so tapping the 30-day chip applies 30 whatever the
        // chip's label says.
        chip->setOnTap([this, days] { _state->_applyPreset(days); });
        chips->addWidget(chip);
        _chips << chip;
    }
    chips->addStretch(1);
    col->addLayout(chips);
    return header;
}

QWidget *AnalyticsPage::buildKpis(QWidget *parent) {
    auto *box = new QWidget(parent);
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(kSpacing);
    const Kpi total = kpiCard(QString::fromLatin1(AnalyticsState::kTotal), AppColors::gold, box);
    const Kpi sent = kpiCard(QString::fromLatin1(AnalyticsState::kSent), AppColors::green, box);
    const Kpi failed = kpiCard(QString::fromLatin1(AnalyticsState::kFailed), AppColors::red, box);
    _total = total.number;
    _sent = sent.number;
    _failed = failed.number;
    // A two-by-two grid: total and sent on the first row, failed and the peak hour on the second.
    grid->addWidget(total.panel, 0, 0);
    grid->addWidget(sent.panel, 0, 1);
    grid->addWidget(failed.panel, 1, 0);

    // The peak hour has no glow but sits in the same frame as the counts beside it.
    const QMarginsF frame = _total->glowMargins();
    _peak = label(QString(), AppType::statValue().withColor(AppColors::slate), nullptr);
    // The label is padded by all four of the total number's glow margins, so that its text lines
    // up with the numbers in the neighbouring cards.
    _peak->setContentsMargins(int(frame.left()), int(frame.top()), int(frame.right()),
                              int(frame.bottom()));
    grid->addWidget(kpiPanel(QString::fromLatin1(AnalyticsState::kPeakHour), _peak, frame, box), 1,
                    1);
    return box;
}

QWidget *AnalyticsPage::buildCharts(QWidget *parent) {
    _charts = new QWidget(parent);
    auto *cards = new QVBoxLayout(_charts);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(kCardSpacing);

    QVBoxLayout *ring = card(QString::fromLatin1(AnalyticsState::kSuccessCard), _charts, cards);
    // The ring, legends, sparkline and bars are created without a parent and become children of
    // their card's inner widget when added to its layout.
    _ring = new CCRing(0, kRingSize, kRingStroke, AppColors::green,
                       QString::fromLatin1(AnalyticsState::kRingCaption));
    ring->addWidget(_ring, 0, Qt::AlignHCenter);
    auto *ringLegend = new QHBoxLayout;
    ringLegend->setSpacing(kLegendSpacing);
    ringLegend->addStretch(1);
    _ringSent = new LegendEntry(QString(), AppColors::green);
    _ringFailed = new LegendEntry(QString(), AppColors::red);
    _ringPending = new LegendEntry(QString(), AppColors::amber);
    ringLegend->addWidget(_ringSent);
    ringLegend->addWidget(_ringFailed);
    ringLegend->addWidget(_ringPending);
    ringLegend->addStretch(1);
    ring->addLayout(ringLegend);

    QVBoxLayout *volume = card(QString::fromLatin1(AnalyticsState::kVolumeCard), _charts, cards);
    _spark = new CCSparkline({}, kSparkWidth);
    // Stretches across the card but keeps its own height.
    _spark->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _spark->setAccessibleName(QString::fromLatin1(AnalyticsState::kVolumeCard));
    volume->addWidget(_spark);
    _notEnough =
        label(QString::fromLatin1(AnalyticsState::kNotEnough), AppType::caption(), nullptr);
    _notEnough->setAlignment(Qt::AlignCenter);
    volume->addWidget(_notEnough);
    _dayRow = new QWidget;
    auto *days = new QHBoxLayout(_dayRow);
    days->setContentsMargins(0, 0, 0, 0);
    _firstDay = label(QString(), AppType::mono(), _dayRow);
    _lastDay = label(QString(), AppType::mono(), _dayRow);
    days->addWidget(_firstDay);
    days->addStretch(1);
    days->addWidget(_lastDay);
    volume->addWidget(_dayRow);
    auto *volumeLegend = new QHBoxLayout;
    volumeLegend->setSpacing(kLegendSpacing);
    _volumeSent = new LegendEntry(QString(), AppColors::green);
    _volumeFailed = new LegendEntry(QString(), AppColors::red);
    volumeLegend->addWidget(_volumeSent);
    volumeLegend->addWidget(_volumeFailed);
    volumeLegend->addStretch(1);
    volume->addLayout(volumeLegend);

    // Created before its card, because card() takes it as the subtitle beside the hours title.
    _tz = label(QString(), AppType::caption(), nullptr);
    QVBoxLayout *hours = card(QString::fromLatin1(AnalyticsState::kHoursCard), _charts, cards, _tz);
    _bars = new HourBarsView;
    hours->addWidget(_bars);
    _peakLegend = new LegendEntry(QString(), AppColors::amber);
    hours->addWidget(_peakLegend);
    return _charts;
}

// isVisibleTo checks the empty state's visibility relative to the data page only, so the answer
// does not depend on whether the page itself is on screen.
QWidget *AnalyticsPage::currentContent() const {
    if (_stack->currentWidget() == _progressPage)
        return _progress;
    return _empty->isVisibleTo(_dataPage) ? static_cast<QWidget *>(_empty) : _charts;
}

void AnalyticsPage::_sync() {
    const AnalyticsState &s = *_state;
    const AnalyticsSummary &shown = s.shown();
    _headerSpinner->setVisible(s.loading());
    _fromField->setDateText(s.fromText());
    _toField->setDateText(s.toText());
    // Each chip's selection is recomputed, so a range picked by hand that matches no preset clears
    // every chip.
    for (int i = 0; i < _chips.size(); ++i)
        _chips.at(i)->setSelected(s.isPresetSelected(AnalyticsState::presets().at(i)));

    // The spinner page appears only for a load with no summary yet; later reloads keep the
    // previous figures visible and show only the header spinner.
    _stack->setCurrentWidget(s.loading() && !s.hasSummary() ? _progressPage : _dataPage);
    _total->setValue(shown.totals.total);
    _sent->setValue(shown.totals.sent);
    _failed->setValue(shown.totals.failed);
    setText(_peak, s.peakText());

    // The KPI numbers and the peak text above are updated before this point, so they stay current
    // while the charts are hidden.
    const bool empty = s.showsEmpty();
    _empty->setVisible(empty);
    _charts->setVisible(!empty);
    // The chart widgets keep their old values while hidden and are refreshed on the next _sync
    // that is not empty.
    if (empty)
        return;

    _ring->setValue(s.ringValue());
    const auto count = [](const char *caption, qint64 n) -> QString {
        return QString::fromLatin1(caption) + u' ' + AnalyticsState::formatCount(n);
    };
    _ringSent->setText(count(AnalyticsState::kSent, shown.totals.sent));
    _ringFailed->setText(count(AnalyticsState::kFailed, shown.totals.failed));
    _ringPending->setText(QStringLiteral("Pending ") +
                          AnalyticsState::formatCount(shown.totals.pending));
    _ringPending->setVisible(s.showsPending());

    // Fewer than two days cannot make a line, so the sparkline gives way to the not-enough note;
    // the day row still shows with a single day, whose first and last labels are then the same.
    _spark->setVisible(s.chartable());
    _spark->setValues(s.volume());
    _notEnough->setVisible(!s.chartable());
    _dayRow->setVisible(!shown.daily.isEmpty());
    setText(_firstDay, s.firstDay());
    setText(_lastDay, s.lastDay());
    _volumeSent->setText(count(AnalyticsState::kSent, shown.totals.sent));
    _volumeFailed->setText(count(AnalyticsState::kFailed, shown.totals.failed));

    setText(_tz, s.hoursSubtitle());
    _bars->setBars(s.hourBars());
    // With no peak hour the legend is hidden; its text is still set, using the no-hour mark from
    // peakText.
    _peakLegend->setVisible(shown.peakHour.has_value());
    _peakLegend->setText(QStringLiteral("Peak: ") + s.peakText());
}
