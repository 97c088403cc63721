// The campaigns screen's logic against a scripted service: the bodies it shows, polling only
// while something runs or waits (the timer is driven, never waited for) and backing off while it
// fails, a refresh during the first load, the "not enabled" answer that stays, and the actions
// with their confirmation and notices, each sent once.

#include "api/app_config.h"
#include "fake_service.h"
#include "fake_ui_host.h"
#include "pages/v2/campaigns/campaigns_state.h"

#include <QJsonArray>
#include <QtTest>

namespace {

// The list endpoint for instance "inst-1". Actions are posted to this path plus "/<id>/<action>".
const QString kPath = QStringLiteral("/api/inst-1/campaigns");

// The tests pass the status as the id as well, so each row in a data set gets a distinct id.
QJsonObject campaign(const QString &id, const QString &status) {
    return {{"id", id}, {"status", status}, {"recipientsTotal", 10}, {"sentCount", 4}};
}

// Wraps campaigns in the success envelope that the list load expects.
FakeAnswer list(const QJsonArray &campaigns) {
    return FakeAnswer::json(QJsonObject{{"success", true}, {"campaigns", campaigns}});
}

// Counts every recorded request to exactly this path, whatever the method. GET list loads and POST
// actions use different paths, so they are counted apart.
int countPath(const FakeService &s, const QString &path) {
    int n = 0;
    for (const auto &r : s.requests())
        n += r.path == path ? 1 : 0;
    return n;
}

} // namespace

class TestCampaignsState : public QObject {
    Q_OBJECT
    FakeService *_service = nullptr;
    ScopedFakeUi *_ui = nullptr;

private Q_SLOTS:
    // Gives each test a fresh session, fake service and UI host, so request counts and notices
    // start at zero.
    void init() {
        testsession::installStores();
        testsession::set(QStringLiteral("inst-1"), QStringLiteral("tok-1"));
        _service = new FakeService(this);
        AppConfig::setServiceUrl(_service->url());
        _ui = new ScopedFakeUi;
    }

    void cleanup() {
        delete _ui;
        delete _service;
    }

    // Polling is wanted when at least one campaign is running or queued; paused, finished and
    // unknown statuses leave no poll scheduled.
    void pollsOnlyWhileActive_data() {
        QTest::addColumn<QStringList>("statuses");
        QTest::addColumn<bool>("polls");
        QTest::newRow("running") << QStringList{"completed", "running"} << true;
        QTest::newRow("queued") << QStringList{"queued"} << true;
        QTest::newRow("paused") << QStringList{"paused"} << false;
        QTest::newRow("finished only") << QStringList{"completed", "failed", "cancelled"} << false;
        QTest::newRow("unknown") << QStringList{"archived"} << false;
    }
    void pollsOnlyWhileActive() {
        QFETCH(QStringList, statuses);
        QFETCH(bool, polls);
        QJsonArray items;
        for (const QString &s : statuses)
            items.append(campaign(s, s));
        _service->on("GET", kPath, list(items));
        CampaignsState state;
        // Before open, the body is Loading.
        QCOMPARE(state.body(), CampaignsState::Body::Loading);
        state.open();
        QTRY_COMPARE(state.body(), CampaignsState::Body::List);
        QCOMPARE(state.campaigns().size(), statuses.size());
        QCOMPARE(state.pollScheduled(), polls);
        if (!polls)
            return;
        // The timer's run loads again; once nothing is active, polling stops.
        _service->on("GET", kPath, list({campaign("a", "completed")}));
        // Created just before the timer run, so its count covers only the answers from that run
        // on.
        ClientAnswers answers;
        // Calls the timer's slot directly instead of waiting out the poll interval.
        state._onPollTimer();
        QTRY_COMPARE(answers.count(kPath), 1);
        QCOMPARE(state.campaigns().size(), 1);
        QCOMPARE(state.campaigns().first().status, QStringLiteral("completed"));
        QVERIFY(!state.pollScheduled());
        // The open plus one poll make two list requests in total.
        QCOMPARE(countPath(*_service, kPath), 2);
    }

    void closingStopsThePoll() {
        _service->on("GET", kPath, list({campaign("a", "running")}));
        CampaignsState state;
        state.open();
        QTRY_VERIFY(state.pollScheduled());
        state.close();
        QVERIFY(!state.pollScheduled());
    }

    void failuresAndNotEnabled() {
        // First load fails: offline; later failures keep the list, marked as not current, and
        // keep polling less and less often while something runs.
        _service->on("GET", kPath, FakeAnswer::json(QJsonObject{{"message", "down"}}, 500));
        CampaignsState state;
        state.open();
        QTRY_COMPARE(state.body(), CampaignsState::Body::Offline);
        // A failed first load leaves no list to keep, so the screen goes offline and schedules no
        // poll.
        QCOMPARE(state.errorText(), QStringLiteral("Could not load campaigns. Pull to retry."));
        QVERIFY(!state.pollScheduled());

        _service->on("GET", kPath, list({campaign("a", "running")}));
        state.pullToRefresh();
        QTRY_COMPARE(state.body(), CampaignsState::Body::List);
        QVERIFY(state.pollScheduled());

        QVERIFY(!state.stale());
        // After a good load, the list is current and the wait is back at the base interval.
        QCOMPARE(state.pollInterval(), CampaignsState::kPollMs);

        _service->on("GET", kPath, FakeAnswer::json(QJsonObject{}, 503));
        ClientAnswers answers;
        // Each failed poll keeps the old list but marks it stale, and it doubles the wait from
        // 8000 up to a ceiling of 60000, where it stays.
        for (const int interval : {8000, 16000, 32000, 60000, 60000}) {
            state._onPollTimer();
            QTRY_VERIFY(state.stale());
            QTRY_COMPARE(state.pollInterval(), interval);
            QCOMPARE(state.body(), CampaignsState::Body::List);
            QVERIFY(state.pollScheduled());
        }
        QTRY_COMPARE(answers.count(kPath), 5);
        _service->on("GET", kPath, list({campaign("a", "running")}));
        // One good answer clears stale and puts the wait back to the base interval.
        state._onPollTimer();
        QTRY_VERIFY(!state.stale());
        QCOMPARE(state.pollInterval(), CampaignsState::kPollMs);
        QVERIFY(state.pollScheduled());

        // 404: not enabled, and it stays whatever later loads say.
        _service->on("GET", kPath, FakeAnswer::json(QJsonObject{{"message", "Not found"}}, 404));
        // A 404 means the feature is not enabled; the list is cleared.
        state.pullToRefresh();
        QTRY_COMPARE(state.body(), CampaignsState::Body::NotEnabled);
        QVERIFY(state.campaigns().isEmpty());
        _service->on("GET", kPath, list({campaign("a", "running")}));
        state.pullToRefresh();
        // Eight answers since the counter was made: five failed polls, one good poll, the 404
        // refresh and this refresh. The body stays NotEnabled despite a running campaign, with no
        // poll.
        QTRY_COMPARE(answers.count(kPath), 8);
        QCOMPARE(state.body(), CampaignsState::Body::NotEnabled);
        QVERIFY(!state.pollScheduled());
    }

    void aRefreshDuringTheFirstLoadKeepsItsAnswer() {
        // The first load answers late; the refresh started meanwhile fails first.
        FakeAnswer late = list({campaign("a", "paused")});
        late.delayMs = 100;
        _service->enqueue("GET", kPath, late);
        _service->enqueue("GET", kPath, FakeAnswer::json(QJsonObject{}, 503));
        CampaignsState state;
        state.open();
        // Waits until the first request has reached the service, so the refresh is the second
        // request and gets the 503.
        QVERIFY(_service->waitForRequests(1));
        state.pullToRefresh();
        QTRY_COMPARE(state.body(), CampaignsState::Body::Offline);
        QCOMPARE(state.errorText(), QStringLiteral("Could not load campaigns. Pull to retry."));
        // The late first answer is still applied after the refresh failed, replacing Offline with
        // its list.
        QTRY_COMPARE(state.body(), CampaignsState::Body::List);
        QCOMPARE(state.campaigns().first().id, QStringLiteral("a"));
    }

    void emptyList() {
        // A successful answer with no campaigns key counts as an empty list.
        _service->on("GET", kPath, FakeAnswer::json(QJsonObject{{"success", true}}));
        CampaignsState state;
        state.open();
        QTRY_COMPARE(state.body(), CampaignsState::Body::Empty);
    }

    void actionsAskBeforeCancelAndReportRefusals() {
        const QString pausePath = kPath + QStringLiteral("/c1/pause");
        const QString cancelPath = kPath + QStringLiteral("/c1/cancel");
        _service->on("GET", kPath, list({campaign("c1", "running")}));
        _service->on(
            "POST", pausePath,
            FakeAnswer::json(QJsonObject{{"message", "A paused campaign cannot be paused"}}, 409));
        _service->on("POST", cancelPath, FakeAnswer::json(QJsonObject{{"success", true}}));
        CampaignsState state;
        state.open();
        QTRY_COMPARE(state.body(), CampaignsState::Body::List);

        // Pause goes at once; a refusal shows the service's text and the list reloads.
        QCoro::waitFor(state.act("c1", "pause"));
        QVERIFY(_ui->host.dialogs.isEmpty());
        QCOMPARE(countPath(*_service, pausePath), 1);
        QCOMPARE(_ui->host.lastNoticeText(), QStringLiteral("A paused campaign cannot be paused"));
        QTRY_COMPARE(countPath(*_service, kPath), 2);

        // Cancel asks; "Keep sending" sends nothing.
        _ui->host.dialogAnswers.enqueue(false);
        // With "Keep sending" answered, the dialog is shown once and no cancel request is sent.
        QCoro::waitFor(state.act("c1", "cancel"));
        QCOMPARE(_ui->host.dialogs.size(), 1);
        const ui::DialogSpec wanted = _ui->host.dialogs.first();
        QCOMPARE(wanted.title, QStringLiteral("Cancel campaign?"));
        QCOMPARE(wanted.text,
                 QStringLiteral("Recipients not yet sent will be stopped. This cannot be undone."));
        QCOMPARE(wanted.confirmLabel, QStringLiteral("Cancel campaign"));
        QCOMPARE(wanted.cancelLabel, QStringLiteral("Keep sending"));
        QVERIFY(wanted.destructive);
        QCOMPARE(countPath(*_service, cancelPath), 0);

        _ui->host.dialogAnswers.enqueue(true);
        // The notice count is kept to show that an accepted cancel adds no notice.
        const int notices = int(_ui->host.notices.size());
        QCoro::waitFor(state.act("c1", "cancel"));
        QCOMPARE(countPath(*_service, cancelPath), 1);
        QCOMPARE(int(_ui->host.notices.size()), notices);
        // The cancel is followed by a third list load.
        QTRY_COMPARE(countPath(*_service, kPath), 3);

        // A refusal without a message.
        _service->on("POST", pausePath, FakeAnswer::html(500));
        QCoro::waitFor(state.act("c1", "pause"));
        // An answer with no readable message falls back to the generic text.
        QCOMPARE(_ui->host.lastNoticeText(), QStringLiteral("Action failed"));
    }

    void anActionGoesOnceHoweverOftenItIsActivated_data() {
        QTest::addColumn<QString>("action");
        QTest::newRow("pause") << "pause";
        QTest::newRow("resume") << "resume";
        QTest::newRow("cancel") << "cancel";
    }
    // The same action is started twice while the first is still waiting on its 50 ms answer.
    void anActionGoesOnceHoweverOftenItIsActivated() {
        QFETCH(QString, action);
        const QString path = kPath + QStringLiteral("/c1/") + action;
        _service->on("GET", kPath, list({campaign("c1", "running")}));
        FakeAnswer slow = FakeAnswer::json(QJsonObject{{"success", true}});
        slow.delayMs = 50;
        _service->on("POST", path, slow);
        CampaignsState state;
        state.open();
        QTRY_COMPARE(state.body(), CampaignsState::Body::List);
        // Two confirmations are queued so that a second dialog, if one were shown, would not
        // block. Only cancel shows one, and only once.
        _ui->host.dialogAnswers.enqueue(true);
        _ui->host.dialogAnswers.enqueue(true);
        // Not awaited, so the first act is still in flight when the second call arrives.
        state.act("c1", action);
        QVERIFY(state.acting("c1"));
        state.act("c1", action);
        QTRY_VERIFY(!state.acting("c1"));
        // Exactly one request reaches the action path, and acting clears once its answer lands.
        QCOMPARE(countPath(*_service, path), 1);
        QCOMPARE(_ui->host.dialogs.size(), action == QLatin1String("cancel") ? 1 : 0);
    }
};

QTEST_MAIN(TestCampaignsState)
#include "tst_campaigns_state.moc"
