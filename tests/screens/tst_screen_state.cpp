/*
 * Checks the screen base class against a fake service, using a small subclass that makes one
 * guarded read and one guarded write and counts its open and close hooks. Open and close each take
 * effect once, and a closed screen cannot be opened again. A read in flight is aborted on close or
 * on destruction, and its coroutine ends without the answer. A write still runs to the end on the
 * wire, but its answer is dropped. Events wrapped by whileOpen arrive only while the screen is
 * open, and a Ticket accepts only its newest number. init gives each test a fresh session and
 * service and resets the static finish flags.
 */
#include "api/api_service.h"
#include "api/app_config.h"
#include "fake_service.h"
#include "pages/screen_state.h"

#include <QCoroTask>
#include <QtTest>

namespace {

// The smallest screen: one read, one write, and counts of what the base called.
class ProbeState final : public ScreenState {
public:
    using ScreenState::ScreenState;
    // Closing in the destructor is what aborts an in-flight read when the screen is deleted, as
    // the "destroyed" row below shows.
    ~ProbeState() override { close(); }

    int opened = 0;
    int closed = 0;
    bool readDone = false;
    std::optional<ResultMap> readAnswer;
    bool writeDone = false;
    std::optional<ResultMap> writeAnswer;

    // guarded() yields an empty optional when the screen closes or is gone before the answer, and
    // the coroutine must then touch no member.
    QCoro::Task<> read() {
        const auto answer = co_await guarded(APIService::getWebhookUrl);
        // Only a static flag may be touched once the screen may be gone.
        sReadFinished = true;
        // Empty answer: the screen stopped listening, so nothing is stored.
        if (!answer)
            co_return;
        readDone = true;
        readAnswer = *answer;
    }
    QCoro::Task<> write() {
        const auto answer =
            co_await guarded(APIService::markConversationRead, QStringLiteral("961"));
        // Set before the check, so a write whose answer was dropped still reports that it
        // finished.
        sWriteFinished = true;
        if (!answer)
            co_return;
        writeDone = true;
        writeAnswer = *answer;
    }

    QStringList heard;
    void hear(const QString &event) { heard.append(event); }

    // Static and inline so a finish can be seen after the screen is deleted; init resets both for
    // each test.
    static inline bool sReadFinished = false;
    static inline bool sWriteFinished = false;

protected:
    void onOpen() override { ++opened; }
    void onClose() override { ++closed; }
};

} // namespace

class TestScreenState : public QObject {
    Q_OBJECT
    FakeService *_service = nullptr;

private Q_SLOTS:
    void init() {
        testsession::set(QStringLiteral("inst"), QStringLiteral("tok"));
        _service = new FakeService(this);
        AppConfig::setServiceUrl(_service->url());
        ProbeState::sReadFinished = false;
        ProbeState::sWriteFinished = false;
    }
    void cleanup() { delete _service; }

    void opensAndClosesOnce() {
        ProbeState s;
        QVERIFY(!s.isOpen());
        // The second open and the second close are ignored, and opening after close is refused, so
        // each hook counts exactly 1.
        s.open();
        s.open();
        QVERIFY(s.isOpen());
        s.close();
        s.close();
        s.open();
        QVERIFY(!s.isOpen());
        QVERIFY(s.isClosed());
        QCOMPARE(s.opened, 1);
        QCOMPARE(s.closed, 1);
    }

    void answerReachesAnOpenScreen() {
        _service->on("GET", "/api/inst/webhook",
                     FakeAnswer::json(QJsonObject{{"webhookUrl", "https://x.test/h"}}));
        ProbeState s;
        s.open();
        QCoro::waitFor(s.read());
        QVERIFY(s.readDone);
        QCOMPARE(s.readAnswer->value("webhookUrl").toString(), QStringLiteral("https://x.test/h"));
    }

    // The read in flight is aborted on the wire and its coroutine ends without the answer,
    // whether the screen is closed or destroyed.
    void closingAbortsTheReadAndDropsItsAnswer_data() {
        QTest::addColumn<bool>("destroy");
        QTest::newRow("closed") << false;
        QTest::newRow("destroyed") << true;
    }
    void closingAbortsTheReadAndDropsItsAnswer() {
        QFETCH(bool, destroy);
        // The silent answer never replies, which keeps the read in flight while the screen is
        // closed or deleted.
        _service->on("GET", "/api/inst/webhook", FakeAnswer::silent());
        auto *s = new ProbeState;
        s->open();
        // The task is held so the coroutine keeps running after the screen is deleted.
        auto task = s->read();
        QVERIFY(_service->waitForRequests(1));
        if (destroy) {
            delete s;
            s = nullptr;
        } else {
            s->close();
        }
        QTRY_VERIFY(ProbeState::sReadFinished);
        // Request 0 was cut off by the client, not answered.
        QTRY_VERIFY(_service->wasAbandoned(0));
        if (s) {
            QVERIFY(!s->readDone);
            delete s;
        }
    }

    void closedScreenStartsNoRead() {
        ProbeState s;
        s.open();
        s.close();
        // A closed screen sends no request at all: guarded ends the coroutine at once.
        QCoro::waitFor(s.read());
        QVERIFY(ProbeState::sReadFinished);
        QVERIFY(!s.readDone);
        QVERIFY(_service->requests().isEmpty());
    }

    // A write may already be acting on the service: it is answered in full, and only the screen
    // stops listening.
    void writeRunsToTheEndAfterClose() {
        FakeAnswer slow = FakeAnswer::json(QJsonObject{{"ok", true}});
        // The 150 ms delay keeps the write pending while close() runs.
        slow.delayMs = 150;
        _service->on("POST", "/api/inst/conversations/961/read", slow);
        ProbeState s;
        s.open();
        auto task = s.write();
        QVERIFY(_service->waitForRequests(1));
        s.close();
        QTRY_VERIFY(ProbeState::sWriteFinished);
        QVERIFY(!s.writeDone);
        // Unlike the read, the write is not aborted: it is answered in full on the wire.
        QVERIFY(!_service->wasAbandoned(0));
    }

    // An outside event reaches the screen only between open and close, and never once it is gone.
    void outsideEventsReachOnlyAnOpenScreen() {
        auto *s = new ProbeState;
        // The returned function stays callable after the screen is deleted, and then it does
        // nothing.
        const std::function<void(const QString &)> deliver = s->whileOpen(&ProbeState::hear);
        deliver(QStringLiteral("before open"));
        s->open();
        deliver(QStringLiteral("while open"));
        s->close();
        deliver(QStringLiteral("after close"));
        QCOMPARE(s->heard, QStringList{QStringLiteral("while open")});
        delete s;
        deliver(QStringLiteral("after delete")); // must not touch the deleted screen
    }

    void newestTicketWins() {
        Ticket t;
        // take() hands out a new number each time, and only the most recent one passes isLatest.
        const quint64 first = t.take();
        QVERIFY(t.isLatest(first));
        const quint64 second = t.take();
        QVERIFY(!t.isLatest(first));
        QVERIFY(t.isLatest(second));
        // invalidate() makes even the newest number stale, so no earlier ticket's answer is
        // accepted.
        t.invalidate();
        QVERIFY(!t.isLatest(second));
    }
};

QTEST_GUILESS_MAIN(TestScreenState)
#include "tst_screen_state.moc"
