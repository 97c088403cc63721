// Realtime channel: our Socket.IO client against the reference Node client (socket.io-client)
// on the same sandbox, one after the other in alternating rounds.
//
//   bench_socket [--burst N] [--paced N] [--interval MS] [--rounds R]
//
// burst: the server emits N "message"-shaped events back to back; reported as events per second
//        of wall time (burst start to the last event handled) and per second of the client's
//        own CPU time.
// paced: N events one every MS; reported as one-way delivery latency (server emit to handler)
//        on the machine's monotonic clock, which both processes share.

#include "api/socketio/client.h"
#include "sandbox_process.h"

#include <QCoreApplication>
#include <QCoroProcess>
#include <QCoroSignal>
#include <QCoroTask>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTextStream>
#include <algorithm>
#include <chrono>
#include <ctime>

#ifndef NORVIK_SOURCE_DIR
// Used when the build does not define the source directory, so the reference script path is then
// taken relative to the directory the bench runs in.
#define NORVIK_SOURCE_DIR "."
#endif

namespace {

using namespace std::chrono_literals;

// Steady-clock microseconds, compared directly with the "t" and "t0" stamps the server puts in
// each event, so both sides must read the same monotonic clock.
qint64 nowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// CPU time used by this whole process so far; for example 1 s and 250,000 ns give 1,000,250 µs.
// runOurs only ever takes differences of it.
qint64 cpuUs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1'000'000 + ts.tv_nsec / 1000;
}

// The environment variable wins over the compiled-in path, so the reference script can be pointed
// elsewhere without a rebuild.
QString sourceDir() {
    const QString fromEnv = qEnvironmentVariable("NORVIK_SOURCE_DIR");
    return fromEnv.isEmpty() ? QStringLiteral(NORVIK_SOURCE_DIR) : fromEnv;
}

// One client's result for one run, filled either by our own handlers or from the JSON the
// reference script prints, so both clients are compared through the same fields.
struct Run {
    qint64 received = 0;
    qint64 elapsedUs = 0;
    qint64 cpuUs = 0;
    QList<qint64> latenciesUs;
    QString error;

    // For example, 20,000 events over 400,000 µs give 50,000 events per second; a zero window
    // gives 0 instead of dividing by zero.
    [[nodiscard]] double eventsPerSecond() const {
        return elapsedUs > 0 ? received * 1e6 / double(elapsedUs) : 0;
    }
    [[nodiscard]] double eventsPerCpuSecond() const {
        return cpuUs > 0 ? received * 1e6 / double(cpuUs) : 0;
    }
};

// Gives runOurs a signal it can await with a timeout; emitted once the expected number of events
// has arrived.
class Done final : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void finished();
};

// The "bench-start" payload: the driver is asked for `count` events in `mode`, `intervalMs` apart
// (0 for a burst).
QJsonObject benchRequest(const QString &mode, int count, int intervalMs) {
    QJsonObject o;
    o.insert(QStringLiteral("mode"), mode);
    o.insert(QStringLiteral("count"), count);
    o.insert(QStringLiteral("intervalMs"), intervalMs);
    return o;
}

// The client, the run and the clocks all live in the coroutine frame, so the lambdas that capture
// them by reference stay valid until the await returns and the client is closed.
QCoro::Task<Run> runOurs(QUrl url, QString mode, int count, int intervalMs) {
    socketio::Options options;
    options.url = url;
    options.extraHeaders = {{QByteArrayLiteral("foo"), QByteArrayLiteral("bar")}};
    options.reconnection = false;
    socketio::Client client(options);
    Done done;
    Run run;
    qint64 cpuStart = 0;
    qint64 t0 = 0;
    qint64 last = 0;
    // Each "bench" event adds one latency, receipt time minus the payload's "t"; the event
    // carrying "t0" sets the start of the burst window and the latest event sets its end.
    QObject::connect(&client, &socketio::Client::event, &done,
                     [&](const QString &name, const QJsonArray &args) {
                         if (name != QLatin1String("bench"))
                             return;
                         const qint64 now = nowUs();
                         const QJsonObject p = args.at(0).toObject();
                         run.latenciesUs.append(now - p.value(QLatin1String("t")).toInteger());
                         const QJsonValue start = p.value(QLatin1String("t0"));
                         if (!start.isUndefined())
                             t0 = start.toInteger();
                         last = now;
                         // Equality, not "at least", so finished is emitted exactly once, on the
                         // count-th event.
                         if (run.latenciesUs.size() == count)
                             Q_EMIT done.finished();
                     });
    // The CPU clock starts at connection and the request is only sent from here, so setup before
    // the connection is not counted and the server never emits to a client that is not yet
    // connected.
    QObject::connect(&client, &socketio::Client::connected, &done, [&] {
        cpuStart = cpuUs();
        client.emitEvent(QStringLiteral("bench-start"), benchRequest(mode, count, intervalMs));
    });
    client.open();
    // Waits at most 120 s; on timeout the result is empty and the run is marked with how many
    // events did arrive.
    const auto finished = co_await qCoro(&done, &Done::finished, 120s);
    run.cpuUs = cpuUs() - cpuStart;
    run.received = run.latenciesUs.size();
    // The wall window runs from the server's "t0" to the last handler call, both on the shared
    // monotonic clock.
    run.elapsedUs = last - t0;
    if (!finished)
        run.error = QStringLiteral("timed out after %1 events").arg(run.received);
    client.close();
    co_return run;
}

// Runs the Node client as a child with the URL stripped of its path, the mode, the count and the
// interval, then reads one JSON object from its standard output; its standard error goes straight
// to ours.
QCoro::Task<Run> runReference(QUrl url, QString mode, int count, int intervalMs) {
    QProcess node;
    node.setProgram(QStringLiteral("node"));
    node.setArguments({sourceDir() + QStringLiteral("/bench/bench_socket_ref.mjs"),
                       url.toString(QUrl::RemovePath), mode, QString::number(count),
                       QString::number(intervalMs)});
    node.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    node.start();
    // Allowed 150 s, longer than our own client's 120 s; the outcome is not checked here, so a
    // child that never finishes shows up as missing output below.
    co_await qCoro(node).waitForFinished(std::chrono::milliseconds(150s));
    Run run;
    const QByteArray out = node.readAllStandardOutput();
    const QJsonObject o = QJsonDocument::fromJson(out.trimmed()).object();
    // Both unparsable and absent output end up as an empty object; the raw text goes into the
    // error for diagnosis.
    if (o.isEmpty()) {
        run.error =
            QStringLiteral("no result from the reference client: ") + QString::fromUtf8(out);
        co_return run;
    }
    run.received = o.value(QLatin1String("received")).toInteger();
    run.elapsedUs = o.value(QLatin1String("elapsedUs")).toInteger();
    run.cpuUs = o.value(QLatin1String("cpuUs")).toInteger();
    for (const QJsonValue &v : o.value(QLatin1String("latenciesUs")).toArray())
        run.latenciesUs.append(v.toInteger());
    // A missing "error" key gives an empty string, which the caller treats as success.
    run.error = o.value(QLatin1String("error")).toString();
    co_return run;
}

// Takes its own copy to sort. For an even count it returns the upper middle value: {1, 3, 5, 7}
// gives 5.
double median(QList<double> values) {
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// Nearest rank with rounding: for 1,500 samples and p = 0.95, index = 0.95 × 1,499 + 0.5 =
// 1,424.55, truncated to 1,424. The clamp keeps any p inside the list.
qint64 percentile(QList<qint64> values, double p) {
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto index = qsizetype(p * double(values.size() - 1) + 0.5);
    return values.at(std::clamp<qsizetype>(index, 0, values.size() - 1));
}

// The value after the flag; a missing flag, or a flag given last, yields the fallback, while a
// non-numeric value becomes 0 through toInt.
int argValue(const QStringList &args, const QString &name, int fallback) {
    const qsizetype i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1).toInt() : fallback;
}

// Runs `rounds` rounds, each a burst pair then a paced pair with both clients, and prints medians;
// the first failed run ends the bench with exit code 1 and nothing printed.
QCoro::Task<int> bench(QStringList args) {
    QTextStream out(stdout);
    const int burstCount = argValue(args, QStringLiteral("--burst"), 20000);
    const int pacedCount = argValue(args, QStringLiteral("--paced"), 500);
    const int intervalMs = argValue(args, QStringLiteral("--interval"), 2);
    const int rounds = std::max(1, argValue(args, QStringLiteral("--rounds"), 3));

    SandboxProcess sandbox;
    // The sandbox runs the driver script, which answers "bench-start" by emitting the requested
    // events.
    sandbox.setScript(QStringLiteral("bench/bench_socket_driver.mjs"));
    if (!sandbox.start()) {
        out << "cannot start the sandbox: " << sandbox.errorString() << Qt::endl;
        co_return 1;
    }
    const QUrl url = sandbox.url();

    QList<double> oursRate, refRate, oursCpuRate, refCpuRate;
    QList<qint64> oursLatency, refLatency;
    for (int round = 0; round < rounds; ++round) {
        // Alternate who goes first so that a slow spell of the machine hits both alike.
        for (int turn = 0; turn < 2; ++turn) {
            // Round 0 runs ours first, round 1 the reference first, and so on.
            const bool oursNow = (round + turn) % 2 == 0;
            const QString mode = QStringLiteral("burst");
            // Separate statements: GCC 12 destroys a co_await result twice inside ?:.
            Run r;
            if (oursNow)
                r = co_await runOurs(url, mode, burstCount, 0);
            else
                r = co_await runReference(url, mode, burstCount, 0);
            // A run that received fewer events than asked counts as failed even when it reported
            // no error.
            if (!r.error.isEmpty() || r.received != burstCount) {
                out << (oursNow ? "ours" : "reference") << " burst failed: " << r.error << Qt::endl;
                co_return 1;
            }
            (oursNow ? oursRate : refRate).append(r.eventsPerSecond());
            (oursNow ? oursCpuRate : refCpuRate).append(r.eventsPerCpuSecond());
        }
        // The paced pair alternates in the same order as the burst pair of that round.
        for (int turn = 0; turn < 2; ++turn) {
            const bool oursNow = (round + turn) % 2 == 0;
            const QString mode = QStringLiteral("paced");
            Run r;
            if (oursNow)
                r = co_await runOurs(url, mode, pacedCount, intervalMs);
            else
                r = co_await runReference(url, mode, pacedCount, intervalMs);
            if (!r.error.isEmpty() || r.received != pacedCount) {
                out << (oursNow ? "ours" : "reference") << " paced run failed: " << r.error
                    << Qt::endl;
                co_return 1;
            }
            (oursNow ? oursLatency : refLatency).append(r.latenciesUs);
        }
    }
    sandbox.stop();

    // The label is left-aligned in 22 columns (negative width); both values are right-aligned in
    // 12 with no decimals and the ratio in 10 with two decimals.
    auto row = [&out](const char *label, double ours, double ref, double ratio) {
        out << QStringLiteral("  %1 %2 %3 %4")
                   .arg(QString::fromLatin1(label), -22)
                   .arg(ours, 12, 'f', 0)
                   .arg(ref, 12, 'f', 0)
                   .arg(ratio, 10, 'f', 2)
            << Qt::endl;
    };
    out << "Realtime channel: our client vs socket.io-client on the same sandbox (" << rounds
        << " rounds, medians)" << Qt::endl;
    out << QStringLiteral("  %1 %2 %3 %4")
               .arg(QString(), -22)
               .arg(QStringLiteral("ours"), 12)
               .arg(QStringLiteral("reference"), 12)
               .arg(QStringLiteral("ours/ref"), 10)
        << Qt::endl;
    out << "burst of " << burstCount << " events:" << Qt::endl;
    const double or_ = median(oursRate), rr = median(refRate);
    const double oc = median(oursCpuRate), rc = median(refCpuRate);
    // A ratio above 1 here means ours handled more events per second; 0 when the reference median
    // is 0.
    row("events/s (wall)", or_, rr, rr > 0 ? or_ / rr : 0);
    row("events/s of client CPU", oc, rc, rc > 0 ? oc / rc : 0);
    out << pacedCount << " events every " << intervalMs
        << " ms, delivery latency in microseconds (ratio below 1: ours faster):" << Qt::endl;
    // Percentiles of the pooled latencies, so a ratio below 1 means ours delivered sooner.
    for (const auto &[label, p] :
         {std::pair{"p50", 0.5}, std::pair{"p95", 0.95}, std::pair{"p99", 0.99}}) {
        const double o = double(percentile(oursLatency, p));
        const double r = double(percentile(refLatency, p));
        row(label, o, r, r > 0 ? o / r : 0);
    }
    co_return 0;
}

} // namespace

// waitFor runs the event loop until bench completes and returns its exit code.
int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    return QCoro::waitFor(bench(app.arguments()));
}

#include "bench_socket.moc"
