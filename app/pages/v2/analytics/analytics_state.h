#pragma once
// The analytics screen's logic: the date range with its presets and pickers, one summary per
// range from the service, and the figures the screen draws from it (KPIs, the ring, the volume
// line, the hourly bars).

#include "model/analytics_model.h"
#include "pages/screen_state.h"

#include <QColor>
#include <QCoroTask>
#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

// One bar of the peak-hours strip.
struct HourBar {
    qint64 hour = 0;
    qreal height = 0; // 0: no bar
    bool peak = false;
    QString label; // under every third hour, else empty
};

class AnalyticsState final : public ScreenState {
    Q_OBJECT
public:
    static constexpr auto kTitle = "Analytics";
    static constexpr auto kSubtitle = "Message volume, delivery rate and peak hours";
    static constexpr auto kFrom = "From";
    static constexpr auto kTo = "To";
    static constexpr auto kLoadFailed = "Failed to load analytics";
    static constexpr auto kEmptyTitle = "No data in this range";
    static constexpr auto kEmptyText = "No messages were sent for this instance in the selected "
                                       "dates. Try a wider range.";
    static constexpr auto kTotal = "Total";
    static constexpr auto kSent = "Sent";
    static constexpr auto kFailed = "Failed";
    static constexpr auto kPeakHour = "Peak Hour";
    static constexpr auto kSuccessCard = "Success vs Fail";
    static constexpr auto kRingCaption = "success";
    static constexpr auto kVolumeCard = "Message Volume Over Time";
    static constexpr auto kNotEnough = "Not enough data to chart";
    static constexpr auto kHoursCard = "Peak Sending Hours";
    static constexpr auto kNoHour = "\u2014";

    static constexpr int kDefaultDays = 30;
    static constexpr qreal kBarMax = 130;
    static constexpr qreal kBarFloor = 0.02;
    static constexpr int kHourLabelEvery = 3;

    explicit AnalyticsState(QObject *parent = nullptr);

    // Today's date, for the range and the presets (tests fix it).
    void setToday(std::function<QDate()> today);
    [[nodiscard]] QDate today() const { return _today(); }

    [[nodiscard]] bool loading() const { return _loading; }
    [[nodiscard]] bool hasSummary() const { return _summary.has_value(); }
    // The summary shown: the last one read, or the empty one.
    [[nodiscard]] const AnalyticsSummary &shown() const;
    [[nodiscard]] QDate from() const { return _from; }
    [[nodiscard]] QDate to() const { return _to; }
    // What the date fields show.
    [[nodiscard]] QString fromText() const { return _shortDate(_ymd(_from)); }
    [[nodiscard]] QString toText() const { return _shortDate(_ymd(_to)); }

    // ---- actions ----
    QCoro::Task<> _fetch();
    void _applyPreset(int days);
    // The "From" (true) or "To" date picker.
    QCoro::Task<> _pickDate(bool from);
    void pullToRefresh();

    // ---- what the screen draws ----
    static const QList<int> &presets();
    [[nodiscard]] static QString presetLabel(int days);
    [[nodiscard]] bool isPresetSelected(int days) const;
    [[nodiscard]] bool showsEmpty() const { return shown().totals.total == 0; }
    // The success rate limited to 0..100.
    [[nodiscard]] qreal ringValue() const;
    [[nodiscard]] bool showsPending() const { return shown().totals.pending > 0; }
    [[nodiscard]] bool chartable() const { return shown().daily.size() >= 2; }
    [[nodiscard]] QList<qreal> volume() const;
    // The short dates of the first and last day; empty without days.
    [[nodiscard]] QString firstDay() const;
    [[nodiscard]] QString lastDay() const;
    [[nodiscard]] QString hoursSubtitle() const;
    [[nodiscard]] QString peakText() const { return _formatHour(shown().peakHour); }
    [[nodiscard]] QList<HourBar> hourBars() const;
    [[nodiscard]] static QList<HourBar> hourBars(const AnalyticsSummary &summary);
    [[nodiscard]] static QColor barColor(bool peak);
    // Counts in the en_US decimal pattern: 12,345.
    [[nodiscard]] static QString formatCount(qint64 n);

    [[nodiscard]] static QString _ymd(const QDate &date);
    [[nodiscard]] static QString _shortDate(const QString &text);
    [[nodiscard]] static QString _formatHour(std::optional<qint64> hour);

protected:
    void onOpen() override;

private:
    std::function<QDate()> _today;
    bool _loading = false;
    std::optional<AnalyticsSummary> _summary;
    QDate _from;
    QDate _to;
    Ticket _loads;
};
