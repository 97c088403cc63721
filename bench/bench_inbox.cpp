// Inbox figures: parsing a page of 25 and a thread of 50; memory with 1,000 conversations on
// screen and with 10,000 loaded; and the time from a live "message" event to the repainted list
// with 10,000 loaded. The list is loaded as the screen loads it: its own first page, then one
// page of 25 at a time, each with its pictures.
// Run: QT_QPA_PLATFORM=offscreen ./bench_inbox
// To see where the memory of the 10,000 goes, `--exit-loaded` ends the process on the spot once
// the figures are printed, so a heap profiler reports everything held then as not freed:
//   QT_QPA_PLATFORM=offscreen heaptrack ./bench_inbox --exit-loaded

#include "api/app_config.h"
#include "fixtures/fake_service.h"
#include "model/conversation_model.h"
#include "pages/v2/inbox/inbox_page.h"
#include "pages/v2/inbox/inbox_state.h"
#include "provider/inbox_provider.h"

#include <QApplication>
#include <QCoroTask>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QListView>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <malloc.h>
#include <unistd.h>

namespace {

constexpr double kFrameMs = 16.0;
constexpr long kRssBudgetKb = 120L * 1024;

QJsonObject conversationJson(int i) {
    QJsonObject o{{"customerPhone", QStringLiteral("+9617%1").arg(i, 7, 10, QLatin1Char('0'))},
                  {"customerName", QStringLiteral("Customer %1").arg(i)},
                  {"lastMessage", QStringLiteral("Hello, is order #%1 on its way?").arg(i)},
                  {"lastMessageAt",
                   QDateTime::currentDateTimeUtc().addSecs(-i * 37).toString(Qt::ISODateWithMs)},
                  {"lastMessageDirection", "inbound"},
                  {"mode", i % 3 == 0 ? "auto" : "suggest"},
                  {"status", "open"},
                  {"unreadCount", i % 4},
                  {"lastAiAction", "suggested"},
                  {"channel", "whatsapp"}};
    if (i % 2 == 0) {
        o.insert(
            "pendingSuggestion",
            QJsonObject{
                {"text", "Yes, it ships today and arrives tomorrow."},
                {"language", "en"},
                {"grounded", true},
                {"knowledgeItemsUsed",
                 QJsonArray{QJsonObject{{"id", "k1"}, {"title", "Shipping"}, {"score", 0.82}}}},
                {"topScore", 0.82},
                {"strongMatch", true},
                {"safety", QJsonObject{{"verdict", "strong"}, {"reasons", QJsonArray{}}}},
                {"aiRequestId", QStringLiteral("req-%1").arg(i)}});
    }
    return o;
}

QJsonArray rows(int first, int end) {
    QJsonArray a;
    for (int i = first; i < end; ++i)
        a.append(conversationJson(i));
    return a;
}

QJsonArray rows(int n) {
    return rows(0, n);
}

// Answers the list page by page as the service does, each page built when asked for, so the
// in-process server keeps no copy of the whole inbox; and every number's picture as "none".
void serveInbox(FakeService &server, int total) {
    server.setHandler([total](const FakeRequest &r) -> std::optional<FakeAnswer> {
        if (r.path.endsWith(QLatin1String("/conversations"))) {
            const int size = std::max(1, r.queryValue(QStringLiteral("pageSize")).toInt());
            const int page = std::max(1, r.queryValue(QStringLiteral("page")).toInt());
            const int first = std::min(total, (page - 1) * size);
            return FakeAnswer::json(QJsonObject{
                {"data", rows(first, std::min(total, first + size))}, {"total", total}});
        }
        if (r.path.endsWith(QLatin1String("/avatars"))) {
            QJsonObject avatars;
            for (const QString &phone : r.queryValue(QStringLiteral("phones")).split(u','))
                avatars.insert(phone, QJsonValue::Null);
            return FakeAnswer::json(QJsonObject{{"avatars", avatars}});
        }
        return std::nullopt;
    });
}

long rssKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// What the allocator holds for live blocks: resident memory above it is freed memory not yet
// handed back to the system.
long heapInUseKb() {
    const struct mallinfo2 m = mallinfo2();
    return long((m.uordblks + m.hblkhd) / 1024);
}

// CPU time of this thread in ms: the machine is shared, so wall time also counts other work.
double cpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

void waitUntil(const std::function<bool()> &done) {
    QDeadlineTimer deadline(120000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// Shows the inbox and waits for its own first page, then loads further pages until `n`
// conversations are loaded, as scrolling to the end does, and waits for every page's pictures,
// so that nothing else is running while the figures are taken. The server's record of the
// requests is dropped: it is not the client's memory.
void showAndLoad(FakeService &server, InboxPage &page, InboxProvider &store, int n) {
    serveInbox(server, n);
    page.setOnOpen([](const Conversation &) {});
    page.resize(340, 900);
    page.show();
    if (!QTest::qWaitForWindowExposed(&page))
        std::printf("window not exposed\n");
    waitUntil([&store] { return !store.loading() && !store.conversations().isEmpty(); });
    while (store.conversations().size() < n) {
        const qsizetype before = store.conversations().size();
        QCoro::waitFor(store.loadMore());
        if (store.conversations().size() == before) {
            std::printf("paging stopped at %lld\n", qlonglong(before));
            break;
        }
    }
    waitUntil([&store, n] { return store.avatars().size() >= n; });
    server.clearRequests();
}

// Delivers what the event queued, then repaints the whole viewport: an upper bound on the
// repaint of the one row that changed.
void settle(QListView *list) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    list->viewport()->repaint();
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    const bool exitLoaded = app.arguments().contains(QStringLiteral("--exit-loaded"));
    qputenv("QT_LOGGING_RULES", "norvik.*=false");
    testsession::set(QStringLiteral("demo-instance"), QStringLiteral("demo-token"));
    FakeService server;
    AppConfig::setServiceUrl(server.url());

    // ---- parsing ----
    {
        const QByteArray pageBytes =
            QJsonDocument(QJsonObject{{"data", rows(25)}, {"total", 25}}).toJson();
        QJsonArray thread;
        for (int i = 0; i < 50; ++i) {
            thread.append(
                QJsonObject{{"messageId", QStringLiteral("m%1").arg(i)},
                            {"direction", i % 2 ? "outbound" : "inbound"},
                            {"text", QStringLiteral("Message number %1 in this thread").arg(i)},
                            {"messageType", "conversation"},
                            {"hasMedia", false},
                            {"status", "READ"},
                            {"at", "2024-03-04T10:00:00.000Z"}});
        }
        const QByteArray threadBytes =
            QJsonDocument(QJsonObject{{"data", thread},
                                      {"conversation", conversationJson(2)},
                                      {"ai", QJsonObject{{"enabled", true}}}})
                .toJson();
        constexpr int kRounds = 2000;
        QElapsedTimer t;
        t.start();
        int sink = 0;
        for (int r = 0; r < kRounds; ++r) {
            const QJsonObject page = QJsonDocument::fromJson(pageBytes).object();
            for (const QJsonValue &v : page.value("data").toArray())
                sink += Conversation::fromJson(v.toObject())->unreadCount;
        }
        const double pageUs = double(t.nsecsElapsed()) / 1000.0 / kRounds;
        t.restart();
        for (int r = 0; r < kRounds; ++r) {
            const QJsonObject o = QJsonDocument::fromJson(threadBytes).object();
            sink += int(ConversationThread::fromJson(o)->messages.size());
        }
        const double threadUs = double(t.nsecsElapsed()) / 1000.0 / kRounds;
        std::printf("parse page of 25 (decode + records): %.1f us\n", pageUs);
        std::printf("parse thread of 50 (decode + records): %.1f us   [sink %d]\n", threadUs, sink);
    }

    const long baseline = rssKb();

    // ---- memory with 1,000 shown ----
    {
        InboxProvider store;
        InboxPage page(nullptr, &store);
        showAndLoad(server, page, store, 1000);
        settle(page.listView());
        // Scroll through once so every row has been laid out and painted at least once.
        auto *bar = page.listView()->verticalScrollBar();
        for (int v = 0; v <= bar->maximum(); v += 900) {
            bar->setValue(v);
            settle(page.listView());
        }
        const long shown = rssKb();
        std::printf("RSS before the inbox: %ld kB; with 1,000 conversations shown: %ld kB "
                    "(+%ld kB); budget %ld kB: %s\n",
                    baseline, shown, shown - baseline, kRssBudgetKb,
                    shown < kRssBudgetKb ? "within" : "OVER");
    }

    // ---- live event with 10,000 loaded ----
    {
        InboxProvider store;
        InboxPage page(nullptr, &store);
        showAndLoad(server, page, store, 10000);
        QListView *list = page.listView();
        settle(list);

        auto *rng = QRandomGenerator::global();
        // A few events first, so that one-time costs (font fallbacks, glyph caches) are paid.
        for (int i = 0; i < 5; ++i) {
            const QString phone = store.conversations().at(5000 + i).customerPhone;
            store.applyInboundEvent(QJsonObject{{"from", phone}, {"body", "warm up"}});
            settle(list);
        }
        std::vector<double> moved, movedCpu, inPlace, inPlaceCpu;
        for (int i = 0; i < 200; ++i) {
            const int row = int(rng->bounded(1, 10000));
            const QString phone = store.conversations().at(row).customerPhone;
            QElapsedTimer t;
            t.start();
            double c0 = cpuMs();
            store.applyInboundEvent(QJsonObject{{"from", phone}, {"body", "Any update?"}});
            settle(list);
            moved.push_back(double(t.nsecsElapsed()) / 1e6);
            movedCpu.push_back(cpuMs() - c0);

            t.restart();
            c0 = cpuMs();
            store.applySuggestionEvent(QJsonObject{
                {"customerPhone", phone}, {"text", "It ships today."}, {"strongMatch", true}});
            settle(list);
            inPlace.push_back(double(t.nsecsElapsed()) / 1e6);
            inPlaceCpu.push_back(cpuMs() - c0);
        }
        const auto report = [](const char *what, const std::vector<double> &wall,
                               const std::vector<double> &cpu) {
            const double p95 = percentile(cpu, 0.95);
            std::printf("%s\n  wall: median %.2f ms, p95 %.2f ms, max %.2f ms\n"
                        "  cpu:  median %.2f ms, p95 %.2f ms, max %.2f ms\n"
                        "  one %.0f ms frame: p95 cpu %s\n",
                        what, median(wall), percentile(wall, 0.95),
                        *std::max_element(wall.begin(), wall.end()), median(cpu), p95,
                        *std::max_element(cpu.begin(), cpu.end()), kFrameMs,
                        p95 < kFrameMs ? "within" : "OVER");
        };
        report("10,000 loaded: inbound \"message\" (row moves to the front) to the repainted list",
               moved, movedCpu);
        report("10,000 loaded: \"aiSuggestionReady\" (row changes in place) to the repainted list",
               inPlace, inPlaceCpu);
        std::printf("RSS with 10,000 loaded: %ld kB (allocator's live blocks: %ld kB)\n", rssKb(),
                    heapInUseKb());
        if (exitLoaded) {
            std::fflush(stdout);
            _exit(0);
        }
    }
    return 0;
}
