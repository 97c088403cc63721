// The activity, analytics and campaigns screens as the user meets them: reached from the rail
// and by their routes, their accessible tree, the controls wired to their state, and a picture
// of each state for the screenshot tour.

#include "api/app_config.h"
#include "fake_service.h"
#include "fake_ui_host.h"
#include "pages/desktop_v2/desk_dashboard.h"
#include "pages/desktop_v2/desk_rail.h"
#include "pages/v2/analytics/analytics_page.h"
#include "pages/v2/analytics/analytics_state.h"
#include "pages/v2/campaigns/campaigns_page.h"
#include "pages/v2/campaigns/campaigns_state.h"
#include "pages/v2/reports/message_report_page.h"
#include "pages/v2/reports/message_report_state.h"
#include "provider/inbox_provider.h"
#include "routes/report_routes.h"
#include "routes/routes.h"
#include "screenshot_tour.h"
#include "widgets/cc_charts.h"
#include "widgets/cc_empty.h"
#include "widgets/cc_pill.h"
#include "widgets/cc_report_controls.h"
#include "widgets/shell/page_stack.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QListView>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtTest>

// Lets FakeAnswer be a QTest data column and be read back with QFETCH in campaignsMessages.
Q_DECLARE_METATYPE(FakeAnswer)

namespace {

// The reports path carries no instance id, while the analytics and campaigns paths hold the
// "inst-1" session set in init().
const QString kReports = QStringLiteral("/api/message-reports");
const QString kAnalytics = QStringLiteral("/api/inst-1/analytics/summary");
// A glow this faint at a box's edge leaves no visible step where it stops.
constexpr int kGlowEdgeAlpha = 12;
const QString kCampaigns = QStringLiteral("/api/inst-1/campaigns");

// Row i gets recipient "97150123" followed by 4000+i, so row 0 is "971501234000". Its status and
// type cycle with i%3, so row 0 is SENT/TEXT and row 1 is ERROR/MEDIA. The body goes under
// "messageContent" when i%4==0 and under "message" otherwise, so both keys are exercised. It is
// Arabic when i%5==1 (rows 1, 6, 11, 16) and English otherwise.
QJsonObject reportPage(int count) {
    static const char *statuses[] = {"SENT", "ERROR", "PENDING"};
    static const char *types[] = {"TEXT", "MEDIA", "DOCUMENT"};
    QJsonArray data;
    for (int i = 0; i < count; ++i) {
        QJsonObject row{{"recipient", QStringLiteral("97150123%1").arg(4000 + i)},
                        {"status", statuses[i % 3]},
                        {"messageType", types[i % 3]},
                        {"createdAt", "2025-03-04T09:05:00Z"}};
        row.insert(i % 4 == 0 ? "messageContent" : "message",
                   i % 5 == 1 ? QStringLiteral("مرحبا، موعدك غداً الساعة 10")
                              : QStringLiteral("Your appointment is confirmed for tomorrow"));
        data.append(row);
    }
    // "total" equals the row count, so a single page holds every row unless a caller overrides it.
    return {{"total", count}, {"data", data}};
}

// Thirty daily points cover dates 2025-03-01 to 2025-03-30, zero-padded, each with total
// (d*37)%23+2; d=1 gives 37%23+2 = 16, and every value falls in 2..24. Hours 0–5 are zero, and
// later hours get (h*13)%17+1, so h=6 gives 78%17+1 = 11. The totals add up: 1100+90+50 = 1240.
QJsonObject summary() {
    QJsonArray daily;
    for (int d = 1; d <= 30; ++d)
        daily.append(QJsonObject{{"date", QStringLiteral("2025-03-%1").arg(d, 2, 10, QChar('0'))},
                                 {"total", (d * 37) % 23 + 2}});
    QJsonArray hourly;
    for (int h = 0; h < 24; ++h)
        hourly.append(QJsonObject{{"hour", h}, {"total", h < 6 ? 0 : (h * 13) % 17 + 1}});
    return {{"success", true},
            {"range", QJsonObject{{"tz", "UTC"}}},
            {"totals", QJsonObject{{"total", 1240},
                                   {"sent", 1100},
                                   {"failed", 90},
                                   {"pending", 50},
                                   {"successRate", 88.7}}},
            {"daily", daily},
            {"hourly", hourly},
            {"peakHour", 14}};
}

// There is one campaign per status the page handles: running with full counts, paused with a
// reason and a document type, and completed with only totals. For c1, sent, failed, skipped and
// excluded add to 40+2+3+5 = 50 of 100, which matches the 0.5 bar the campaigns test expects,
// while sent alone would give 0.4.
QJsonArray campaignList() {
    return {
        QJsonObject{{"id", "c1"},
                    {"status", "running"},
                    {"recipientsTotal", 100},
                    {"sentCount", 40},
                    {"failedCount", 2},
                    {"skippedCount", 3},
                    {"excludedCount", 5},
                    {"coldCount", 20},
                    {"dripProjectedDays", 3}},
        QJsonObject{{"id", "c2"},
                    {"status", "paused"},
                    {"pauseReason", "breaker_spam"},
                    {"messageType", "DOCUMENT"},
                    {"recipientsTotal", 12},
                    {"sentCount", 5}},
        QJsonObject{
            {"id", "c3"}, {"status", "completed"}, {"recipientsTotal", 8}, {"sentCount", 8}},
    };
}

// Counts recorded requests of any method whose path equals the given one exactly.
int countPath(const FakeService &s, const QString &path) {
    int n = 0;
    for (const auto &r : s.requests())
        n += r.path == path ? 1 : 0;
    return n;
}

// Returns Qt's accessibility interface for the object, the same view that assistive tools get.
QAccessibleInterface *accessible(QObject *o) {
    return QAccessible::queryAccessibleInterface(o);
}

} // namespace

class TestReportPages : public QObject {
    Q_OBJECT
    FakeService *_service = nullptr;

private Q_SLOTS:
    void initTestCase() { tour::useProductLook(); }

    // Runs before each test, so every test starts with fresh stores, the "inst-1" session and its
    // own fake service. Conversations are answered with an empty list, so the home page's inbox
    // can load without an error.
    void init() {
        testsession::installStores();
        testsession::set(QStringLiteral("inst-1"), QStringLiteral("tok"));
        _service = new FakeService(this);
        AppConfig::setServiceUrl(_service->url());
        _service->on("GET", QStringLiteral("/api/inst-1/conversations"),
                     FakeAnswer::json(QJsonObject{{"data", QJsonArray{}}, {"total", 0}}));
    }

    // Deletes each test's service, so routes and recorded requests never carry over into the next
    // test.
    void cleanup() { delete _service; }

    void activityTabOpensTheReportTable() {
        ScopedFakeUi fake;
        _service->on("GET", kReports, FakeAnswer::json(reportPage(18)));
        InboxProvider store;
        NorvikHomePage home(nullptr, &store);
        home.resize(1300, 800);
        home.show();
        // The rail's fifth item is the activity tab, and the screen for index 4 must be the report
        // list.
        QVERIFY(home.rail()->items().at(4)->isEnabled());
        QTest::mouseClick(home.rail()->items().at(4), Qt::LeftButton);
        auto *page = qobject_cast<MessageReportPageList *>(home.tabScreen(4));
        QVERIFY(page);
        QTRY_COMPARE(page->listModel()->rowCount(), 18);
        // The shown body is the list's parent, meaning the table is shown rather than an empty or
        // loading state.
        QCOMPARE(page->currentBody(), page->listView()->parentWidget());
        tour::shoot(&home, QStringLiteral("activity_table"));

        // The list exposes its rows with what they show.
        QAccessibleInterface *list = accessible(page->listView());
        QVERIFY(list);
        // The list exposes one accessible child per row, 18 in all.
        QCOMPARE(list->childCount(), 18);
        QAccessibleInterface *first = list->child(0);
        QVERIFY(first);
        // Row 0's name begins with its full recipient, "971501234000", and ends with its status,
        // SENT.
        QVERIFY2(first->text(QAccessible::Name).startsWith("971501234000"),
                 qPrintable(first->text(QAccessible::Name)));
        QVERIFY(first->text(QAccessible::Name).endsWith(", SENT"));
        // A report row opens nothing, so it offers no action (not a "Toggle" that does nothing).
        QVERIFY(!first->actionInterface() || first->actionInterface()->actionNames().isEmpty());

        QCOMPARE(accessible(page->exportButton())->text(QAccessible::Name),
                 QStringLiteral("Export report"));
        QCOMPARE(accessible(page->exportButton())->role(), QAccessible::Button);
        QCOMPARE(accessible(page->filterButton())->text(QAccessible::Name),
                 QStringLiteral("Filter messages"));

        // The filter panel: opened from the header, its captions, Apply sends the status.
        QVERIFY(!page->filterPanel()->isVisible());
        QTest::mouseClick(page->filterButton(), Qt::LeftButton);
        QVERIFY(page->filterPanel()->isVisible());
        QVERIFY(page->filterButton()->isHighlighted());
        QCOMPARE(page->statusBox()->currentText(), QStringLiteral("Status · All"));
        QCOMPARE(page->typeBox()->currentText(), QStringLiteral("Type · All"));
        QCOMPARE(accessible(page->startField())->text(QAccessible::Name),
                 QStringLiteral("Start Date"));
        tour::shoot(&home, QStringLiteral("activity_filters"));
        // setCurrentIndex() does not emit activated(), so the signal is emitted by hand to act as
        // the user's pick; index 2 must leave "ERROR" in the draft.
        page->statusBox()->setCurrentIndex(2);
        Q_EMIT page->statusBox()->activated(2);
        QCOMPARE(page->state()->draft().status, QStringLiteral("ERROR"));
        // Clearing the log makes the next recorded request the one Apply sends.
        _service->clearRequests();
        // Apply from the keyboard: once the panel has gone, the keyboard is on the filter button.
        home.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&home));
        page->applyButton()->setFocus();
        QTest::keyClick(page->applyButton(), Qt::Key_Space);
        QTRY_VERIFY(!_service->requests().isEmpty());
        // The reload asks for exactly the status chosen in the draft.
        QCOMPARE(_service->last().queryValue("status"), QStringLiteral("ERROR"));
        QTRY_VERIFY(!page->state()->loading());
        QVERIFY(!page->filterPanel()->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(page->filterButton()));
    }

    void aFailingPageIsNotAskedForAgainByTheListAlone() {
        ScopedFakeUi fake;
        // The first page has 25 rows but a total of 100, so the list expects more pages; the
        // handler serves page 1 and answers 503 to every other page.
        QJsonObject first = reportPage(25);
        first.insert("total", 100);
        _service->setHandler([first](const FakeRequest &r) -> std::optional<FakeAnswer> {
            if (r.path != kReports)
                return std::nullopt;
            if (r.queryValue("page") == QLatin1String("1"))
                return FakeAnswer::json(first);
            return FakeAnswer::json(QJsonObject{}, 503);
        });
        MessageReportPageList page;
        page.resize(900, 700);
        page.show();
        QTRY_COMPARE(page.listModel()->rowCount(), 25);
        QScrollBar *bar = page.listView()->verticalScrollBar();
        // A scroll range exists only once the rows are laid out, so the test waits for it before
        // scrolling to the end.
        QTRY_VERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        const auto pageTwos = [&] {
            int n = 0;
            for (const FakeRequest &r : _service->requests())
                n += r.path == kReports && r.queryValue("page") == QLatin1String("2") ? 1 : 0;
            return n;
        };
        // Reaching the end asks for page 2 exactly once, and that request fails.
        QTRY_COMPARE(pageTwos(), 1);
        QTRY_VERIFY(!page.state()->loadingMore());
        // The list moving by itself (its progress row gone, its range changed) asks for nothing.
        QTRY_VERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        // The 100 ms pause gives any unwanted page-2 request time to appear before the count is
        // checked.
        QTest::qWait(100);
        QCOMPARE(pageTwos(), 1);
        // The user's wheel at the end asks again.
        QWidget *viewport = page.listView()->viewport();
        const QPointF at(10, 10);
        // An angle delta of -120 is one wheel notch downward, past the end of the list.
        QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
        QTRY_COMPARE(pageTwos(), 2);
        QTRY_VERIFY(!page.state()->loadingMore());
        // The second failure adds no rows either.
        QCOMPARE(page.listModel()->rowCount(), 25);
    }

    void reportEmptyAndCards() {
        ScopedFakeUi fake;
        // A total of 0 must bring up the empty state as the body, and that state must have a
        // non-empty accessible name.
        _service->on("GET", kReports, FakeAnswer::json(reportPage(0)));
        MessageReportPageList empty;
        empty.resize(900, 700);
        empty.show();
        QTRY_COMPARE(empty.currentBody(), static_cast<QWidget *>(empty.emptyState()));
        QCOMPARE(empty.emptyState()->accessibleName().isEmpty(), false);
        tour::shoot(&empty, QStringLiteral("activity_empty"));

        _service->on("GET", kReports, FakeAnswer::json(reportPage(6)));
        // This is the card layout at a narrow width. Row 0's accessible text shortens the
        // recipient "971501234000" to its first five and last three digits, "97150...000", then
        // adds the status, the English body, the type and the date from createdAt.
        MessageReportPageList cards(true);
        cards.resize(420, 800);
        cards.show();
        QTRY_COMPARE(cards.listModel()->rowCount(), 6);
        QCOMPARE(cards.listModel()->index(0).data(Qt::AccessibleTextRole).toString(),
                 QStringLiteral("97150...000, SENT, Your appointment is confirmed for tomorrow, "
                                "TEXT, Mar 4, 2025 · 9:05 AM"));
        tour::shoot(&cards, QStringLiteral("activity_cards"));
    }

    void analyticsByItsRoute() {
        ScopedFakeUi fake;
        _service->on("GET", kAnalytics, FakeAnswer::json(summary()));
        // The route must map to a factory; it is called with no arguments, and the analytics page
        // is found among the built screen's children.
        const PageFactory build = routeFactory(QString::fromLatin1(routes::reports::kAnalytics));
        QVERIFY(build);
        std::unique_ptr<QWidget> screen(build({}));
        auto *page = screen->findChild<AnalyticsPage *>();
        QVERIFY(page);
        screen->resize(1000, 1100);
        screen->show();
        QTRY_VERIFY(!page->state()->loading());
        QCOMPARE(page->currentContent(), page->charts());
        // There are three preset chips, and the second is selected before the user picks any.
        QCOMPARE(page->presetChips().size(), 3);
        QVERIFY(page->presetChips().at(1)->isSelected());
        QCOMPARE(accessible(page->presetChips().at(0))->text(QAccessible::Name),
                 QStringLiteral("7 days"));
        QCOMPARE(accessible(page->fromField())->text(QAccessible::Name), QStringLiteral("From"));
        tour::shoot(screen.get(), QStringLiteral("analytics_charts"));
        // Each count's glow fades out inside its own box: none of it is cut at the box's edge.
        const QList<CCAnimatedNumber *> numbers = page->findChildren<CCAnimatedNumber *>();
        QCOMPARE(numbers.size(), 3);
        for (CCAnimatedNumber *number : numbers) {
            const QImage picture = number->grab().toImage();
            int edge = 0;
            for (int x = 0; x < picture.width(); ++x)
                edge = std::max({edge, qAlpha(picture.pixel(x, 0)),
                                 qAlpha(picture.pixel(x, picture.height() - 1))});
            for (int y = 0; y < picture.height(); ++y)
                edge = std::max({edge, qAlpha(picture.pixel(0, y)),
                                 qAlpha(picture.pixel(picture.width() - 1, y))});
            QVERIFY2(edge <= kGlowEdgeAlpha,
                     qPrintable(number->accessibleName() + QStringLiteral(": %1").arg(edge)));
        }
        // With its date set, each field still shows which end of the range it holds.
        QVERIFY(!page->fromField()->dateText().isEmpty());
        // These two fields differ only in caption, with the same size and the same date text; if
        // the date hid the caption, their pictures would be equal and the check would fail.
        DateFieldButton from(QStringLiteral("From")), to(QStringLiteral("To"));
        for (DateFieldButton *field : {&from, &to}) {
            field->resize(page->fromField()->size());
            field->setDateText(page->fromField()->dateText());
        }
        QVERIFY(from.grab().toImage() != to.grab().toImage());

        // A preset chip reloads with its range.
        _service->on("GET", kAnalytics,
                     FakeAnswer::json(
                         QJsonObject{{"success", true}, {"totals", QJsonObject{{"total", 0}}}}));
        QTest::mouseClick(page->presetChips().at(0), Qt::LeftButton);
        QTRY_VERIFY(page->presetChips().at(0)->isSelected());
        // A longer timeout of 15 s is allowed for the reload to finish and the empty state to
        // show.
        QTRY_VERIFY_WITH_TIMEOUT(page->state()->showsEmpty() && !page->state()->loading(), 15000);
        QCOMPARE(page->currentContent(), static_cast<QWidget *>(page->emptyState()));
        tour::shoot(screen.get(), QStringLiteral("analytics_empty"));
    }

    void campaignsByItsRoute() {
        ScopedFakeUi fake;
        _service->on(
            "GET", kCampaigns,
            FakeAnswer::json(QJsonObject{{"success", true}, {"campaigns", campaignList()}}));
        _service->on("POST", kCampaigns + QStringLiteral("/c1/pause"),
                     FakeAnswer::json(QJsonObject{{"success", true}}));
        const PageFactory build = routeFactory(QString::fromLatin1(routes::reports::kCampaigns));
        QVERIFY(build);
        std::unique_ptr<QWidget> screen(build({}));
        // This route's factory returns the campaigns page itself, not a wrapper around it.
        auto *page = qobject_cast<CampaignsPage *>(screen.get());
        QVERIFY(page);
        page->resize(480, 900);
        page->show();
        QTRY_COMPARE(page->cards().size(), 3);
        CampaignCard *running = page->cards().at(0);
        QCOMPARE(running->progressText(),
                 QStringLiteral("40 of 100 sent · 20 cold · 5 excluded · 2 failed"));
        QCOMPARE(running->progressBar()->fraction(), 0.5);
        // The ~3 days come from c1's dripProjectedDays; c2's text comes from its pause reason.
        QCOMPARE(running->detailText(),
                 QStringLiteral("Spreading cold contacts over ~3 days to stay safe."));
        QCOMPARE(page->cards().at(1)->detailText(),
                 QStringLiteral("Auto-paused to protect your number — review before resuming."));
        // The completed campaign offers no actions, while the running one offers Pause and Cancel.
        QVERIFY(page->cards().at(2)->actionButtons().isEmpty());
        const auto buttons = running->actionButtons();
        QCOMPARE(buttons.size(), 2);
        QCOMPARE(accessible(buttons.at(0))->text(QAccessible::Name), QStringLiteral("Pause"));
        QCOMPARE(accessible(buttons.at(0))->role(), QAccessible::Button);
        QCOMPARE(accessible(buttons.at(1))->text(QAccessible::Name), QStringLiteral("Cancel"));
        tour::shoot(page, QStringLiteral("campaigns_list"));

        // Keyboard: the focused "Pause" button acts on Space, once.
        buttons.at(0)->setFocus();
        QTest::keyClick(buttons.at(0), Qt::Key_Space);
        // Both buttons are disabled as soon as Pause acts, so the second Space press does nothing
        // and only one pause request is recorded; the buttons come back once the reply arrives.
        QVERIFY(!buttons.at(0)->isEnabled() && !buttons.at(1)->isEnabled());
        QTest::keyClick(buttons.at(0), Qt::Key_Space);
        QTRY_COMPARE(countPath(*_service, kCampaigns + QStringLiteral("/c1/pause")), 1);
        QTRY_VERIFY(running->actionButtons().at(0)->isEnabled());

        // A poll that fails while a campaign runs: the figures shown are marked as old.
        QVERIFY(!page->staleNote()->isVisible());
        _service->on("GET", kCampaigns, FakeAnswer::json(QJsonObject{}, 503));
        // The poll slot is called directly, so the test does not wait for the timer; the cards
        // shown before stay in place beside the note.
        page->state()->_onPollTimer();
        QTRY_VERIFY(page->staleNote()->isVisible());
        QCOMPARE(page->cards().size(), 3);
    }

    void campaignsMessages_data() {
        QTest::addColumn<FakeAnswer>("answer");
        QTest::addColumn<QString>("title");
        // Each row pairs an answer with the title expected: a 404 means campaigns are not enabled,
        // a 503 means offline, and an empty list means no campaigns yet.
        QTest::newRow("not_enabled") << FakeAnswer::json(QJsonObject{{"message", "Not found"}}, 404)
                                     << "Campaigns not enabled";
        QTest::newRow("offline") << FakeAnswer::json(QJsonObject{}, 503) << "Offline";
        QTest::newRow("empty") << FakeAnswer::json(
                                      QJsonObject{{"success", true}, {"campaigns", QJsonArray{}}})
                               << "No campaigns yet";
    }
    void campaignsMessages() {
        QFETCH(FakeAnswer, answer);
        QFETCH(QString, title);
        ScopedFakeUi fake;
        _service->on("GET", kCampaigns, answer);
        CampaignsPage page;
        page.resize(480, 700);
        page.show();
        QTRY_COMPARE(page.currentBody(), static_cast<QWidget *>(page.message()));
        // The message body's accessible name is its title.
        QCOMPARE(page.message()->accessibleName(), title);
        // The picture name takes the row's tag, for example "campaigns_offline".
        tour::shoot(&page,
                    QStringLiteral("campaigns_") + QString::fromLatin1(QTest::currentDataTag()));
    }
};

QTEST_MAIN(TestReportPages)
#include "tst_report_pages.moc"
