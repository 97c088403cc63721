// Command palette figures with 10,000 conversations in the inbox store: from the shortcut to the
// first painted palette, and from a keystroke to the filtered, repainted list. CPU time of the
// GUI thread, so that other work on a shared machine does not count.
// Run: QT_QPA_PLATFORM=offscreen ./bench_palette

#include "api/app_config.h"
#include "fixtures/fake_service.h"
#include "pages/command_palette.h"
#include "provider/inbox_provider.h"
#include "widgets/shell/shell_overlay.h"

#include <QApplication>
#include <QCoroTask>
#include <QJsonArray>
#include <QLineEdit>
#include <QListView>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

// Each conversation is served with a phone, a name and a last message, so a query can match any of
// the three fields.
constexpr int kConversations = 10000;
// Thirty samples per loop: percentile() then takes the median at index size_t(0.5*30)=15 and the
// p95 at index size_t(0.95*30)=28 of the sorted runs.
constexpr int kRuns = 30;
constexpr double kOpenBudgetMs = 16.0;
// The keystroke figure is judged on its p95, while the open figure is judged on its median.
constexpr double kKeystrokeBudgetMs = 8.0;

// Converts the thread's CPU clock to milliseconds: 2 s and 500,000 ns give 2000.5. Only
// differences between two calls are used.
double cpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Takes the vector by value, so sorting leaves the caller's samples alone. The index is floor(p*n)
// capped at n-1: for the 105 keystroke samples, p95 gives size_t(99.75)=99. An empty vector gives
// 0.
double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

// Names repeat every six rows and mix accented and Arabic text. The phone pads i to seven digits,
// so i=42 gives "+96170000042" and row 1 is named "Layla 1".
QJsonArray conversations() {
    const QStringList names{"Omar", "Layla", "José Álvarez", "أحمد الخطيب", "Nadia", "Sami"};
    QJsonArray rows;
    for (int i = 0; i < kConversations; ++i)
        rows.append(QJsonObject{
            {"customerPhone", QStringLiteral("+9617%1").arg(i, 7, 10, QLatin1Char('0'))},
            {"customerName", QStringLiteral("%1 %2").arg(names[i % names.size()]).arg(i)},
            {"lastMessage", QStringLiteral("Hello, is order #%1 on its way?").arg(i)}});
    return rows;
}

// Sending the posted DeferredDelete events at once destroys objects closed with deleteLater, such
// as the palette from the previous run, before the next timed open.
void drain() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    testsession::installStores();
    testsession::set(QStringLiteral("bench"), QStringLiteral("tok"));
    FakeService server;
    AppConfig::setServiceUrl(server.url());
    const QJsonArray rows = conversations();
    server.on("GET", QStringLiteral("/api/bench/conversations"),
              FakeAnswer::json(QJsonObject{{"data", rows}, {"total", rows.size()}}));
    server.setDefault(FakeAnswer::json(QJsonObject{{"data", QJsonArray()}}));
    InboxProvider store;
    // waitFor blocks until the refresh finishes, so the store holds every row before anything is
    // timed.
    QCoro::waitFor(store.refresh());
    std::printf("conversations loaded: %lld\n", qlonglong(store.conversations().size()));

    QWidget window;
    window.resize(1300, 800);
    window.show();
    // Without an exposed window the paint timings would not mean anything, so the run stops with
    // 1.
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    window.repaint();

    // The logic alone: the empty field's results, then the index built after the first frame.
    std::vector<double> logic;
    // Times the processEvents call after open(), which is the work that open() leaves for the
    // event loop.
    std::vector<double> index;
    for (int run = 0; run < kRuns; ++run) {
        double t0 = cpuMs();
        // A fresh state is made each run. Its destruction at the end of the loop body falls
        // outside both timings.
        CommandPaletteState state(&store);
        state.open();
        logic.push_back(cpuMs() - t0);
        t0 = cpuMs();
        QCoreApplication::processEvents();
        index.push_back(cpuMs() - t0);
    }

    std::vector<double> open;
    for (int run = 0; run < kRuns; ++run) {
        const double t0 = cpuMs();
        // The timed span covers building the overlay and one synchronous repaint of the window.
        shell::ShellOverlay *layer = openCommandPalette(&window, true, {}, &store);
        window.repaint();
        open.push_back(cpuMs() - t0);
        // Closing and draining stay outside the timing, so they do not count toward the next
        // sample.
        layer->finish({});
        drain();
    }

    shell::ShellOverlay *layer = openCommandPalette(&window, true, {}, &store);
    auto *view = window.findChild<CommandPaletteView *>();
    window.repaint();
    // The frame is up; the index is built before the first key, as between keystrokes.
    QCoreApplication::processEvents();
    // 21 queries run five times give 105 samples. They cover growing prefixes, digits of the
    // phones, Arabic, and words from the last message.
    const QStringList typed{"o",  "om",  "oma",  "omar", "omar 1", "omar 12", "j",
                            "jo", "jos", "jose", "9",    "96",     "961",     "9617000",
                            "a",  "an",  "ana",  "anal", "احمد",   "hello",   "order 5"};
    std::vector<double> keys;
    for (int run = 0; run < 5; ++run) {
        for (const QString &text : typed) {
            const double t0 = cpuMs();
            // The whole text is replaced in one call. The sample covers whatever setText sets off
            // plus the synchronous repaints of the list viewport and the field.
            view->field()->setText(text);
            view->list()->viewport()->repaint();
            view->field()->repaint();
            keys.push_back(cpuMs() - t0);
        }
        // Clearing between runs is not timed, so each run's first query starts from an empty
        // field.
        view->field()->clear();
    }
    layer->finish({});
    drain();

    const double openMedian = percentile(open, 0.5);
    const double keyMedian = percentile(keys, 0.5);
    const double keyP95 = percentile(keys, 0.95);
    std::printf("palette state opened (empty field): median %.2f ms\n", percentile(logic, 0.5));
    std::printf("conversations indexed after the first frame: median %.2f ms\n",
                percentile(index, 0.5));
    std::printf("palette open to first paint: median %.2f ms, p95 %.2f ms (budget %.0f ms) %s\n",
                openMedian, percentile(open, 0.95), kOpenBudgetMs,
                openMedian <= kOpenBudgetMs ? "OK" : "OVER");
    std::printf("keystroke filtered and painted: median %.2f ms, p95 %.2f ms (budget %.0f ms) %s\n",
                keyMedian, keyP95, kKeystrokeBudgetMs,
                keyP95 <= kKeystrokeBudgetMs ? "OK" : "OVER");
    return 0;
}
