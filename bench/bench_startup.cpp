// Start-up cost: time from process start to the first painted login window, against a bare Qt
// Widgets window, each in a fresh process; and the resident memory at that point. Where the
// program itself is built beside the bench, it is measured the same way as users start it.
//   bench_startup [runs]        prints the medians and the ratios

#include "main.h"
#include "platform/default_facilities.h"
#include "platform/registry.h"
#include "process_probe.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <unistd.h>

namespace {

using probe::FirstPaint;
using probe::median;
using probe::msSinceProcessStart;
using probe::rssMb;
using probe::runChild;
using probe::Sample;

// Reports this process's figures once the first paint `isTarget` accepts is done.
FirstPaint reportAfterPaint(std::function<bool(QObject *)> isTarget) {
    return FirstPaint(std::move(isTarget), [] {
        probe::report(msSinceProcessStart(), rssMb());
        QCoreApplication::exit(0);
    });
}

int child(int argc, char **argv, const QString &mode) {
    QApplication app(argc, argv);
    if (mode == QLatin1String("bare")) {
        QWidget w;
        FirstPaint fp = reportAfterPaint([&w](QObject *o) { return o == &w; });
        app.installEventFilter(&fp);
        w.resize(1280, 820);
        w.show();
        return app.exec();
    }
    auto &r = platform::registry();
    r.credentialStore = std::make_shared<platform::MemoryCredentialStore>();
    QMainWindow window;
    window.resize(1280, 820);
    FirstPaint fp =
        reportAfterPaint([](QObject *o) { return probe::within(o, QStringLiteral("LoginPage")); });
    MyApp::start(&window);
    // Installed last, so it sees the paint first and its report is queued ahead of whatever
    // the screen itself starts once it is up.
    app.installEventFilter(&fp);
    window.show();
    return app.exec();
}

// The program itself, as users start it (a fresh profile, so the login window): launch to the
// line it prints once its first screen is painted, and its memory then.
Sample runProgram(const QString &binary) {
    QTemporaryDir home;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("NORVIK_REPORT_FIRST_SCREEN"), QStringLiteral("1"));
    // Its own instance: a Norvik the user has open must not take the launch over.
    env.insert(QStringLiteral("NORVIK_INSTANCE_KEY"), QStringLiteral("bench-startup"));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    p.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    p.start(binary, {});
    Sample s;
    QByteArray seen;
    while (s.ms < 0 && p.waitForReadyRead(30000)) {
        seen += p.readAllStandardOutput();
        if (seen.contains("FIRST_SCREEN")) {
            s.ms = double(clock.nsecsElapsed()) / 1e6;
            s.rss = rssMb(p.processId());
        }
    }
    p.kill();
    p.waitForFinished(5000);
    return s;
}

} // namespace

int main(int argc, char **argv) {
    if (argc >= 3 && QByteArray(argv[1]) == "--child")
        return child(argc, argv, QString::fromLatin1(argv[2]));
    QCoreApplication app(argc, argv);
    const int runs = argc >= 2 ? std::max(1, atoi(argv[1])) : 7;
    const QString program = QStringLiteral(NORVIK_BINARY_DIR "/norvik");
    const bool hasProgram = QFileInfo(program).isExecutable();
    QList<double> bare, login, prog, rssBare, rssLogin, rssProg;
    for (int i = 0; i < runs; ++i) {
        const Sample b = runChild(app.applicationFilePath(),
                                  {QStringLiteral("--child"), QStringLiteral("bare")});
        const Sample l = runChild(app.applicationFilePath(),
                                  {QStringLiteral("--child"), QStringLiteral("login")});
        bare << b.ms;
        login << l.ms;
        rssBare << b.rss;
        rssLogin << l.rss;
        if (hasProgram) {
            const Sample n = runProgram(program);
            prog << n.ms;
            rssProg << n.rss;
        }
    }
    QTextStream out(stdout);
    out << "runs: " << runs << '\n'
        << "bare window first paint:  " << median(bare) << " ms, RSS " << median(rssBare) << " MB\n"
        << "login window first paint: " << median(login) << " ms, RSS " << median(rssLogin)
        << " MB\n"
        << "ratio (login / bare): " << median(login) / std::max(1e-9, median(bare)) << '\n';
    if (hasProgram)
        out << "the program (" << program << "), login window first paint: " << median(prog)
            << " ms, RSS " << median(rssProg) << " MB, ratio to bare "
            << median(prog) / std::max(1e-9, median(bare)) << '\n';
    else
        out << "the program is not built here (NORVIK_BUILD_HOST=OFF): not measured\n";
    return 0;
}
