// The analytics screen's logic against a scripted service: the range it asks for, presets and
// pickers, what it accepts, and the figures it draws.

#include "api/app_config.h"
#include "fake_date_picker.h"
#include "fake_service.h"
#include "fake_ui_host.h"
#include "pages/v2/analytics/analytics_state.h"

#include <QJsonArray>
#include <QtTest>

namespace {

// The summary endpoint for the instance "inst-1" that init puts in the session; every scripted
// answer in this file is registered against this path.
const QString kPath = QStringLiteral("/api/inst-1/analytics/summary");
// A fixed "today" given to each state through setToday, so the range does not depend on the clock:
// the 30-day preset from Mar 8 starts on Feb 6, and the 7-day preset starts on Mar 1.
const QDate kToday(2025, 3, 8);

// Builds a well-formed answer with one daily and one hourly bucket, both carrying the given total,
// a peak at hour 9 and the Dubai zone, so one call feeds the totals, the subtitle and the peak
// text.
QJsonObject summary(qint64 total) {
    return {{"success", true},
            {"range", QJsonObject{{"from", "a"}, {"to", "b"}, {"tz", "Asia/Dubai"}}},
            {"totals", QJsonObject{{"total", total},
                                   {"sent", total},
                                   {"failed", 0},
                                   {"pending", 0},
                                   {"successRate", 100}}},
            {"daily", QJsonArray{QJsonObject{{"date", "2025-03-07"}, {"total", total}}}},
            {"hourly", QJsonArray{QJsonObject{{"hour", 9}, {"total", total}}}},
            {"peakHour", 9}};
}

} // namespace

class TestAnalyticsState : public QObject {
    Q_OBJECT
    FakeService *_service = nullptr;
    ScopedFakeUi *_ui = nullptr;
    FakeDatePicker *_dates = nullptr;

private Q_SLOTS:
    // Runs before every test. It installs the session stores with instance and token, then starts
    // a new fake service and points AppConfig at it, so each test begins with no routes and no
    // recorded requests.
    void init() {
        testsession::installStores();
        testsession::set(QStringLiteral("inst-1"), QStringLiteral("tok-1"));
        _service = new FakeService(this);
        AppConfig::setServiceUrl(_service->url());
        _ui = new ScopedFakeUi;
        _dates = new FakeDatePicker;
    }

    // Frees everything in reverse order of creation before the next init replaces the pointers;
    // the service is deleted here rather than left to its QObject parent.
    void cleanup() {
        delete _dates;
        delete _ui;
        delete _service;
    }

    void opensOnThirtyDaysAndAsksForWholeDays() {
        _service->on("GET", kPath, FakeAnswer::json(summary(12)));
        AnalyticsState state;
        state.setToday([] { return kToday; });
        // The load is asynchronous: loading is already true right after open and only drops once
        // the scripted answer arrives.
        state.open();
        QVERIFY(state.loading());
        QTRY_VERIFY(!state.loading());
        QCOMPARE(state.from(), QDate(2025, 2, 6));
        QVERIFY(state.isPresetSelected(30));
        QVERIFY(!state.isPresetSelected(7));
        const FakeRequest r = _service->last();
        // The range is sent as whole days, from the start of the first day through 23:59:59 of
        // today.
        QCOMPARE(r.queryValue("from"), QStringLiteral("2025-02-06T00:00:00"));
        QCOMPARE(r.queryValue("to"), QStringLiteral("2025-03-08T23:59:59"));
        QCOMPARE(state.shown().totals.total, 12);
        QCOMPARE(state.hoursSubtitle(), QStringLiteral("(Asia/Dubai)"));
        QCOMPARE(state.peakText(), QStringLiteral("9 AM"));
        // One day: no chart, the same short date at both ends.
        QVERIFY(!state.chartable());
        QCOMPARE(state.firstDay(), QStringLiteral("Mar 7"));
        QCOMPARE(state.lastDay(), QStringLiteral("Mar 7"));

        // Choosing a preset reloads at once; only from moves, to stays at today.
        state._applyPreset(7);
        QTRY_VERIFY(!state.loading());
        QCOMPARE(state.from(), QDate(2025, 3, 1));
        QVERIFY(state.isPresetSelected(7));
        QCOMPARE(_service->last().queryValue("from"), QStringLiteral("2025-03-01T00:00:00"));
    }

    void pickersKeepTheRangeInOrder() {
        _service->on("GET", kPath, FakeAnswer::json(summary(1)));
        AnalyticsState state;
        state.setToday([] { return kToday; });
        state.open();
        QTRY_VERIFY(!state.loading());

        // An earlier "To" alone moves nothing else.
        _dates->answers.enqueue(QDate(2025, 3, 1));
        // Picks the "To" date. Mar 1 is still after from (Feb 6), so only to changes.
        QCoro::waitFor(state._pickDate(false));
        QCOMPARE(state.from(), QDate(2025, 2, 6));
        QCOMPARE(state.to(), QDate(2025, 3, 1));
        // The picker is bounded from 2020-01-01 to today and opens on the field's current value,
        // which for "To" is still today.
        const ui::DatePickSpec wanted = _dates->picks.first();
        QCOMPARE(wanted.first, QDate(2020, 1, 1));
        QCOMPARE(wanted.last, kToday);
        QCOMPARE(wanted.initial, kToday);
        // A hand-picked range drops the preset highlight even though from still lies 30 days back.
        QVERIFY(!state.isPresetSelected(30));
        // A "From" after "To" moves both.
        _dates->answers.enqueue(QDate(2025, 3, 5));
        // The "From" picker opens on the current from (Feb 6); picking Mar 5, after to (Mar 1),
        // pulls to along to Mar 5.
        QCoro::waitFor(state._pickDate(true));
        QCOMPARE(_dates->picks.last().initial, QDate(2025, 2, 6));
        QCOMPARE(state.from(), QDate(2025, 3, 5));
        QCOMPARE(state.to(), QDate(2025, 3, 5));
        // A "To" before "From" moves both.
        _dates->answers.enqueue(QDate(2025, 1, 2));
        // Picking Jan 2 for "To", before from (Mar 5), pulls from back to Jan 2 as well.
        QCoro::waitFor(state._pickDate(false));
        QCOMPARE(state.from(), QDate(2025, 1, 2));
        QCOMPARE(state.to(), QDate(2025, 1, 2));
        QCOMPARE(state.fromText(), QStringLiteral("Jan 2"));
        QTRY_VERIFY(!state.loading());
        // The three reloads travel on parallel connections: the newest range was asked, in
        // whatever order the server logged them.
        const auto askedFor = [this](const QString &from, const QString &to) {
            for (const auto &r : _service->requests()) {
                if (r.queryValue("from") == from && r.queryValue("to") == to)
                    return true;
            }
            return false;
        };
        QTRY_VERIFY(
            askedFor(QStringLiteral("2025-01-02T00:00:00"), QStringLiteral("2025-01-02T23:59:59")));
        // Cancelled: nothing changes and nothing is asked.
        const int asked = int(_service->requests().size());
        // The answer queue is empty here; a cancelled pick must neither move the range nor send a
        // request.
        QCoro::waitFor(state._pickDate(true));
        QCOMPARE(state.from(), QDate(2025, 1, 2));
        QCOMPARE(int(_service->requests().size()), asked);
    }

    // Each row is an answer the screen must refuse: an explicit failure, a non-boolean success, an
    // HTTP error, and a daily entry that is not an object. Only the first has its message shown.
    void refusedAnswersShowTheEmptySummary_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("notice");
        QTest::newRow("success false")
            << 200 << QByteArray(R"({"success":false,"message":"Range too long"})")
            << "Range too long";
        QTest::newRow("success as text")
            << 200 << QByteArray(R"({"success":"true","totals":{"total":5}})")
            << "Failed to load analytics";
        QTest::newRow("server error") << 500 << QByteArray("{}") << "Failed to load analytics";
        QTest::newRow("day not an object")
            << 200 << QByteArray(R"({"success":true,"totals":{"total":5},"daily":[3]})")
            << "Failed to load analytics";
    }
    void refusedAnswersShowTheEmptySummary() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, notice);
        // The queued good answer serves the load from open; the standing route then serves the
        // refused answer to the later _fetch.
        _service->enqueue("GET", kPath, FakeAnswer::json(summary(12)));
        _service->on("GET", kPath, FakeAnswer::raw(body, status));
        AnalyticsState state;
        state.open();
        QTRY_VERIFY(!state.loading());
        QCOMPARE(state.shown().totals.total, 12);
        // _fetch is awaited directly, so loading is already false without polling for it.
        QCoro::waitFor(state._fetch());
        QVERIFY(!state.loading());
        // A refusal does not keep the earlier 12; the state falls back to an empty summary in UTC
        // with no peak.
        QCOMPARE(state.shown().totals.total, 0);
        QVERIFY(state.showsEmpty());
        QVERIFY(state.shown().daily.isEmpty());
        QCOMPARE(state.shown().tz, QStringLiteral("UTC"));
        QCOMPARE(state.peakText(), QStringLiteral("\u2014"));
        QCOMPARE(_ui->host.lastNoticeText(), notice);
        QCOMPARE(_ui->host.notices.last().notice.tone, ui::Tone::Error);
    }

    void drawnFigures() {
        AnalyticsSummary s;
        // The largest hourly total (1000) maps to 130.0 and the others scale with it: 500 gives
        // 65.0, and 0 stays 0.0. The nonzero total of 1 is drawn at 2.6, not 0.13.
        s.hourly = {{0, 1}, {3, 1000}, {4, 0}, {14, 500}};
        s.peakHour = 3;
        const QList<HourBar> bars = AnalyticsState::hourBars(s);
        QCOMPARE(bars.size(), 4);
        QCOMPARE(bars.at(0).height, 2.6);
        QCOMPARE(bars.at(1).height, 130.0);
        QCOMPARE(bars.at(2).height, 0.0);
        QCOMPARE(bars.at(3).height, 65.0);
        // Only the bar whose hour equals peakHour (3) is marked as the peak. Hours 0 and 3 get
        // labels; hours 4 and 14 do not.
        QVERIFY(bars.at(1).peak && !bars.at(0).peak);
        QCOMPARE(bars.at(0).label, QStringLiteral("12 AM"));
        QCOMPARE(bars.at(1).label, QStringLiteral("3 AM"));
        QCOMPARE(bars.at(2).label, QString());
        QCOMPARE(bars.at(3).label, QString());
        QVERIFY(AnalyticsState::barColor(true) != AnalyticsState::barColor(false));
        // No hourly totals at all: no bars, no division by zero.
        s.hourly = {{1, 0}};
        // All totals are zero, so the largest is zero; the bar comes out at 0.0 instead of
        // dividing by it.
        QCOMPARE(AnalyticsState::hourBars(s).first().height, 0.0);

        QCOMPARE(AnalyticsState::formatCount(1234567), QStringLiteral("1,234,567"));
    }

    void ringIsClamped_data() {
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("ring");
        QTest::newRow("above") << 130.0 << 100.0;
        QTest::newRow("below") << -5.0 << 0.0;
        QTest::newRow("inside") << 87.5 << 87.5;
    }
    void ringIsClamped() {
        QFETCH(double, rate);
        QFETCH(double, ring);
        QJsonObject body = summary(3);
        // The totals are replaced with only total and successRate, so the ring is read even when
        // the other counts are missing.
        body["totals"] = QJsonObject{{"total", 3}, {"successRate", rate}};
        _service->on("GET", kPath, FakeAnswer::json(body));
        AnalyticsState state;
        state.open();
        QTRY_VERIFY(!state.loading());
        QCOMPARE(state.ringValue(), ring);
    }

    void texts_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("shortDate");
        QTest::newRow("plain") << "2025-03-04"
                               << "Mar 4";
        // A month outside 1 to 12 stays as its number and no name is used; the day text is passed
        // through as given.
        QTest::newRow("month out of range") << "2025-13-04"
                                            << "13 4";
        QTest::newRow("month not a number") << "2025-xx-04"
                                            << "Jan 4";
        QTest::newRow("day not a number") << "2025-12-yy"
                                          << "Dec yy";
        // A string without three parts is returned unchanged.
        QTest::newRow("not three parts") << "2025-03"
                                         << "2025-03";
    }
    void texts() {
        QFETCH(QString, input);
        QFETCH(QString, shortDate);
        QCOMPARE(AnalyticsState::_shortDate(input), shortDate);
    }

    void hours() {
        // With no peak hour, a dash is shown. Midnight is 12 AM, noon is 12 PM, and hours after 12
        // wrap, so 15 becomes 3 PM.
        QCOMPARE(AnalyticsState::_formatHour(std::nullopt), QStringLiteral("\u2014"));
        QCOMPARE(AnalyticsState::_formatHour(0), QStringLiteral("12 AM"));
        QCOMPARE(AnalyticsState::_formatHour(12), QStringLiteral("12 PM"));
        QCOMPARE(AnalyticsState::_formatHour(15), QStringLiteral("3 PM"));
        QCOMPARE(AnalyticsState::_formatHour(11), QStringLiteral("11 AM"));
    }
};

QTEST_MAIN(TestAnalyticsState)
#include "tst_analytics_state.moc"
