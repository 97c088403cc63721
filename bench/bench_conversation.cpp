// How fast a conversation opens and takes a live message.
//  1. A thread of 50 messages: parse the answer, lay out the bubbles and paint the first frame,
//     against one 16 ms frame.
//  2. A live inbound message on that thread, scrolled to its end: the state's handling, the
//     layout and the repaint, and the area repainted against the new bubble's.
// Run: QT_QPA_PLATFORM=offscreen NORVIK_REDUCE_MOTION=1 ./bench_conversation

#include "api/app_config.h"
#include "api/socket_service.h"
#include "fixtures/fake_service.h"
#include "fixtures/fake_ui_host.h"
#include "model/conversation_model.h"
#include "pages/v2/conversation/conversation_page.h"
#include "pages/v2/conversation/thread_view.h"
#include "provider/inbox_provider.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QPaintEvent>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int kRuns = 30;
constexpr double kFrameMs = 16.0;

QJsonObject fiftyMessages() {
    QJsonArray data;
    const QStringList texts{
        QStringLiteral("Hello, do you deliver to Hamra on Saturdays?"),
        QStringLiteral("مرحبا، هل يوجد توصيل إلى الحمرا يوم السبت؟"),
        QStringLiteral("Yes — orders placed before 6 pm go out the next morning. The fee is 3 "
                       "USD inside Beirut and free above 40 USD."),
        QStringLiteral("Great, thanks!")};
    for (int i = 0; i < 50; ++i) {
        data.append(QJsonObject{
            {"direction", (i / 2) % 2 ? "outbound" : "inbound"},
            {"text", texts.at(i % texts.size())},
            {"messageType", "conversation"},
            {"status", "SENT"},
            {"hasMedia", i % 11 == 0},
            {"at", QDateTime::currentDateTimeUtc().addSecs(i * 60).toString(Qt::ISODate)}});
    }
    return QJsonObject{{"data", data}, {"_ok", true}, {"_status", 200}};
}

// Records the area of every paint of a widget.
class PaintProbe final : public QObject {
public:
    QRegion painted;
    int paints = 0;
    bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() == QEvent::Paint) {
            painted += static_cast<QPaintEvent *>(e)->region();
            ++paints;
        }
        return false;
    }
};

double median(QList<double> v) {
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

} // namespace

int main(int argc, char **argv) {
    qputenv("NORVIK_REDUCE_MOTION", "1");
    QApplication app(argc, argv);
    ScopedFakeUi ui;
    InboxProvider store;
    FakeService service;
    AppConfig::setServiceUrl(service.url());
    testsession::set(QStringLiteral("bench"), QStringLiteral("token"));

    ConversationInputs in;
    in.customerPhone = QStringLiteral("96170123456");
    in.name = QStringLiteral("Rami");

    // 1. Opening: the answer arrives → parsed → laid out → first paint.
    const QJsonObject answer = fiftyMessages();
    service.setHandler([&answer](const FakeRequest &r) -> std::optional<FakeAnswer> {
        if (r.path.endsWith(QLatin1String("/thread")))
            return FakeAnswer::json(answer);
        return FakeAnswer::json(QJsonObject{});
    });
    QList<double> parse, layout, paint, total;
    for (int run = 0; run < kRuns; ++run) {
        ConversationPage page(in, nullptr, &store);
        page.resize(760, 720);
        page.show();
        QCoreApplication::processEvents();
        ThreadView *thread = page.thread();

        QElapsedTimer t;
        t.start();
        const auto parsed = ConversationThread::fromJson(answer);
        const qint64 t1 = t.nsecsElapsed();
        thread->setThreadDirection(Qt::LeftToRight);
        thread->setLoading(false);
        thread->setMessages(parsed->messages);
        const qint64 t2 = t.nsecsElapsed();
        thread->viewport()->repaint();
        const qint64 t3 = t.nsecsElapsed();
        if (thread->bubbleCount() != 50)
            return 1;
        parse << t1 / 1e6;
        layout << (t2 - t1) / 1e6;
        paint << (t3 - t2) / 1e6;
        total << t3 / 1e6;
    }
    std::printf("open 50 messages (median of %d): parse %.2f ms, layout %.2f ms, first paint "
                "%.2f ms, total %.2f ms (budget %.0f ms) %s\n",
                kRuns, median(parse), median(layout), median(paint), median(total), kFrameMs,
                median(total) <= kFrameMs ? "OK" : "OVER");

    // 2. A live message on an open thread scrolled to its end.
    QList<double> appendMs;
    QList<double> areaRatio;
    QList<double> outsideArea; // painted pixels outside the new bubble's band
    for (int run = 0; run < kRuns; ++run) {
        ConversationPage page(in, nullptr, &store);
        page.resize(760, 720);
        page.show();
        ThreadView *thread = page.thread();
        // Loaded the way the screen loads it: through the service.
        QElapsedTimer wait;
        wait.start();
        while (page.state()->loading() && wait.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (thread->bubbleCount() != 50)
            return 2;
        QCoreApplication::processEvents();
        thread->verticalScrollBar()->setValue(thread->verticalScrollBar()->maximum());
        thread->viewport()->repaint();
        QCoreApplication::processEvents();

        PaintProbe probe;
        thread->viewport()->installEventFilter(&probe);
        QElapsedTimer t;
        t.start();
        SocketService::instance().onMessage(
            QJsonObject{{"fromPhone", "96170123456"},
                        {"body", QStringLiteral("Is it open on Sunday? %1").arg(run)}});
        // The scroll to the end is queued after the frame; run it and the repaint.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        const qint64 ns = t.nsecsElapsed();
        thread->viewport()->removeEventFilter(&probe);

        const QRect bubble = thread->bubbleRect(thread->bubbleCount() - 1);
        const QRect before = thread->bubbleRect(thread->bubbleCount() - 2);
        qint64 paintedArea = 0;
        for (const QRect &r : probe.painted)
            paintedArea += qint64(r.width()) * r.height();
        // The new bubble's band across the view (the gap above it and the margin under it, which
        // scroll in with it) and the bubble before it, whose footer moves when the group grows;
        // one pixel more above for the antialiased edge of that bubble.
        const int top = before.top() - 1;
        const QRect band(0, top, thread->viewport()->width(),
                         std::max(bubble.bottom(), thread->viewport()->height() - 1) - top + 1);
        const double ratio = double(paintedArea) / double(qint64(band.width()) * band.height());
        qint64 outside = 0;
        for (const QRect &r : probe.painted.subtracted(band))
            outside += qint64(r.width()) * r.height();
        appendMs << ns / 1e6;
        areaRatio << ratio;
        outsideArea << double(outside);
        if (run == 0) {
            std::printf("append: new bubble %dx%d at y=%d, painted %lld px² in %d paint(s), "
                        "view %dx%d\n",
                        bubble.width(), bubble.height(), bubble.top(),
                        static_cast<long long>(paintedArea), probe.paints,
                        thread->viewport()->width(), thread->viewport()->height());
        }
    }
    std::printf("append live message (median of %d): %.2f ms (budget %.0f ms) %s; painted area / "
                "new bubble band = %.2f, painted outside the band %.0f px² %s\n",
                kRuns, median(appendMs), kFrameMs, median(appendMs) <= kFrameMs ? "OK" : "OVER",
                median(areaRatio), median(outsideArea), median(outsideArea) == 0 ? "OK" : "OVER");
    SocketService::instance().resetForTests();
    return 0;
}
