/*
 * Declares the analytics page widget and the accessors through which its state and main widgets
 * can be reached from outside. The page builds every child in its constructor and stores each one
 * it must change later in a pointer field; _sync writes the state's values into them whenever the
 * state reports a change. Only the state is created in the constructor's initialiser; every other
 * pointer starts as null and is set while the build helpers run, so they must not be read before
 * construction ends.
 */
#pragma once
// The analytics screen: the range (date fields and presets) over KPI cards, the success ring,
// the daily volume line and the peak-hours bars.

#include <QWidget>

class AnalyticsState;
class CCAnimatedNumber;
class CCEmptyState;
class CCRing;
class CCSparkline;
class CCSpinner;
class ChoiceChip;
class DateFieldButton;
class HourBarsView;
class LegendEntry;
class QLabel;
class QScrollArea;
class QStackedWidget;

class AnalyticsPage final : public QWidget {
    Q_OBJECT
public:
    // Builds the whole screen, opens the state, which starts the first fetch, and syncs once.
    explicit AnalyticsPage(QWidget *parent = nullptr);
    ~AnalyticsPage() override;

    // The state is owned by the page; callers can drive it directly, for example to fix today's
    // date.
    [[nodiscard]] AnalyticsState *state() const { return _state; }
    [[nodiscard]] DateFieldButton *fromField() const { return _fromField; }
    [[nodiscard]] DateFieldButton *toField() const { return _toField; }
    // In the same order as AnalyticsState::presets().
    [[nodiscard]] const QList<ChoiceChip *> &presetChips() const { return _chips; }
    [[nodiscard]] CCSpinner *headerSpinner() const { return _headerSpinner; }
    // What the content shows: the first-load spinner, the empty state or the charts.
    [[nodiscard]] QWidget *currentContent() const;
    [[nodiscard]] QWidget *charts() const { return _charts; }
    [[nodiscard]] CCEmptyState *emptyState() const { return _empty; }
    [[nodiscard]] CCRing *ring() const { return _ring; }
    [[nodiscard]] CCSparkline *sparkline() const { return _spark; }
    [[nodiscard]] HourBarsView *hourBars() const { return _bars; }

private:
    QWidget *buildHeader();
    QWidget *buildKpis(QWidget *parent);
    QWidget *buildCharts(QWidget *parent);
    void _sync();

    // Created in the constructor as a child of the page and never replaced.
    AnalyticsState *_state;
    QLabel *_title = nullptr;
    CCSpinner *_headerSpinner = nullptr;
    DateFieldButton *_fromField = nullptr;
    DateFieldButton *_toField = nullptr;
    QList<ChoiceChip *> _chips;
    QScrollArea *_scroll = nullptr;
    // Holds the first-load spinner page and the data page; _sync picks between them.
    QStackedWidget *_stack = nullptr;
    CCSpinner *_progress = nullptr;
    QWidget *_progressPage = nullptr;
    QWidget *_dataPage = nullptr;
    CCAnimatedNumber *_total = nullptr;
    CCAnimatedNumber *_sent = nullptr;
    CCAnimatedNumber *_failed = nullptr;
    QLabel *_peak = nullptr;
    CCEmptyState *_empty = nullptr;
    QWidget *_charts = nullptr;
    CCRing *_ring = nullptr;
    LegendEntry *_ringSent = nullptr;
    LegendEntry *_ringFailed = nullptr;
    LegendEntry *_ringPending = nullptr;
    CCSparkline *_spark = nullptr;
    QLabel *_notEnough = nullptr;
    QWidget *_dayRow = nullptr;
    QLabel *_firstDay = nullptr;
    QLabel *_lastDay = nullptr;
    LegendEntry *_volumeSent = nullptr;
    LegendEntry *_volumeFailed = nullptr;
    QLabel *_tz = nullptr;
    HourBarsView *_bars = nullptr;
    LegendEntry *_peakLegend = nullptr;
};
