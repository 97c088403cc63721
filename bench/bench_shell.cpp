// The logged-in start: time from process start to the first painted device link screen (a stored
// session), against a bare Qt Widgets window, each in a fresh process; and the resident memory
// once the number is linked and 1,000 conversations are loaded into the inbox.
//   bench_shell [runs]        prints the medians, the ratio and the memory against its budget,
//                             and for information when the linked home is first painted

#include "api/app_config.h"
#include "api/shared_service.h"
#include "main.h"
#include "pages/dashboard_page.h"
#include "platform/default_facilities.h"
#include "platform/registry.h"
#include "process_probe.h"
#include "provider/inbox_provider.h"
#include "sandbox_process.h"

#include <QApplication>
#include <QCoroTask>
#include <QCoroTimer>
#include <QFile>
#include <QMainWindow>
#include <QPointer>
#include <QProcess>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <unistd.h>

namespace {

using probe::FirstPaint;
using probe::median;
using probe::msSinceProcessStart;
using probe::report;
using probe::rssMb;
using probe::runChild;
using probe::Sample;

constexpr double kRatioBudget = 1.5;
constexpr double kRssBudgetMb = 120;
constexpr int kConversations = 1000;
constexpr int kSettleMs = 1500;

// Loads pages until the inbox holds `count` conversations, then reports the settled memory.
QCoro::Task<> fillInbox(int count) {
    InboxProvider &store = InboxProvider::shared();
    while (store.conversations().size() < count && store.conversations().size() < store.total()) {
        const auto before = store.conversations().size();
        co_await store.loadMore();
        if (store.conversations().size() == before) {
            // Something else is loading; give it a moment.
            co_await QCoro::sleepFor(std::chrono::milliseconds(50));
        }
    }
}

int child(int argc, char **argv, const QString &mode) {
    QApplication app(argc, argv);
    if (mode == QLatin1String("bare")) {
        QWidget w;
        FirstPaint fp([&w](QObject *o) { return o == &w; },
                      [] {
                          report(msSinceProcessStart(), rssMb());
                          QCoreApplication::exit(0);
                      });
        app.installEventFilter(&fp);
        w.resize(1280, 820);
        w.show();
        return app.exec();
    }
    const QStringList args = app.arguments();
    const QUrl url(args.value(3));
    auto &r = platform::registry();
    r.credentialStore = std::make_shared<platform::MemoryCredentialStore>();
    AppConfig::setServiceUrl(url);
    QCoro::waitFor(SharedService::setLoginDetails(args.value(4), args.value(5)));

    QMainWindow window;
    window.resize(1280, 820);
    const bool memory = mode == QLatin1String("memory");
    // The screen's first frame: any part of it painted (its background covers the page itself);
    // in "home" mode, the first frame of the linked home inside it.
    const QString target = mode == QLatin1String("home") ? QStringLiteral("norvikHomePage")
                                                         : QStringLiteral("dashboardPage");
    const auto onScreen = [target](QObject *o) { return probe::within(o, target); };
    FirstPaint fp(onScreen, [memory] {
        if (!memory) {
            report(msSinceProcessStart(), rssMb());
            QCoreApplication::exit(0);
        }
    });
    MyApp::start(&window);
    // Installed last, so it sees the paint first and its report is queued ahead of whatever
    // the screen itself starts once it is up: the frame is flushed by then either way.
    app.installEventFilter(&fp);
    window.show();
    if (memory) {
        auto *poll = new QTimer(&app);
        poll->setInterval(50);
        QObject::connect(poll, &QTimer::timeout, &app, [poll, &window] {
            auto *page = window.findChild<DashboardPage *>();
            if (!page || !page->home() || InboxProvider::shared().conversations().isEmpty())
                return;
            poll->stop();
            [](QMainWindow *w) -> QCoro::Task<> {
                co_await fillInbox(kConversations);
                co_await QCoro::sleepFor(std::chrono::milliseconds(kSettleMs));
                Q_UNUSED(w);
                QTextStream(stdout)
                    << "LOADED " << InboxProvider::shared().conversations().size() << '\n';
                report(msSinceProcessStart(), rssMb());
                QCoreApplication::exit(0);
            }(&window);
        });
        poll->start();
    }
    return app.exec();
}

} // namespace

int main(int argc, char **argv) {
    if (argc >= 3 && QByteArray(argv[1]) == "--child")
        return child(argc, argv, QString::fromLatin1(argv[2]));
    QCoreApplication app(argc, argv);
    const int runs = argc >= 2 ? std::max(1, atoi(argv[1])) : 5;

    SandboxProcess sandbox(
        {QStringLiteral("--linked"), QStringLiteral("--data"), QStringLiteral("large")});
    if (!sandbox.start()) {
        QTextStream(stderr) << "sandbox: " << sandbox.errorString() << '\n';
        return 1;
    }
    const QStringList session{sandbox.url().toString(), sandbox.instanceId(), sandbox.token()};
    const QString self = app.applicationFilePath();

    QList<double> bare, link, home, rssBare, rssLink;
    for (int i = 0; i < runs; ++i) {
        const Sample b = runChild(self, {QStringLiteral("--child"), QStringLiteral("bare")});
        const Sample d = runChild(
            self, QStringList{QStringLiteral("--child"), QStringLiteral("dashboard")} + session);
        const Sample h = runChild(
            self, QStringList{QStringLiteral("--child"), QStringLiteral("home")} + session);
        bare << b.ms;
        link << d.ms;
        home << h.ms;
        rssBare << b.rss;
        rssLink << d.rss;
    }
    const Sample m =
        runChild(self, QStringList{QStringLiteral("--child"), QStringLiteral("memory")} + session);

    const double ratio = median(link) / std::max(1e-9, median(bare));
    QTextStream out(stdout);
    out << "runs: " << runs << '\n'
        << "bare window first paint:        " << median(bare) << " ms, RSS " << median(rssBare)
        << " MB\n"
        << "device link screen first paint: " << median(link) << " ms, RSS " << median(rssLink)
        << " MB\n"
        << "linked home first paint:        " << median(home) << " ms (after the QR answer)\n"
        << "ratio (device link / bare): " << ratio << " (budget " << kRatioBudget << ")"
        << (ratio <= kRatioBudget ? " ok" : " OVER") << '\n'
        << "linked, " << m.loaded << " conversations loaded: RSS " << m.rss << " MB (budget "
        << kRssBudgetMb << " MB)" << (m.rss > 0 && m.rss < kRssBudgetMb ? " ok" : " OVER") << '\n';
    return 0;
}
