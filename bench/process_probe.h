#pragma once
// What the start-up benches read about their own process: time since it started, resident
// memory, and the median of repeated runs.

#include <QByteArray>
#include <QEvent>
#include <QFile>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <ctime>
#include <functional>
#include <unistd.h>

namespace probe {

constexpr char kLaunchVar[] = "NORVIK_BENCH_LAUNCH_NS";

inline qint64 realtimeNs() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Starts `self` with `args`, telling it when it was launched (see msSinceProcessStart).
inline void startTimed(QProcess &p, const QString &self, const QStringList &args) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kLaunchVar), QString::number(realtimeNs()));
    p.setProcessEnvironment(env);
    p.start(self, args);
}

// Milliseconds since this process was launched: from the launch time its parent passed (to the
// microsecond, fork and exec included), else from the kernel's record of its start (10 ms ticks).
inline double msSinceProcessStart() {
    bool ok = false;
    const qint64 launched = qEnvironmentVariable(kLaunchVar).toLongLong(&ok);
    if (ok && launched > 0)
        return double(realtimeNs() - launched) / 1e6;

    QFile stat(QStringLiteral("/proc/self/stat"));
    QFile uptime(QStringLiteral("/proc/uptime"));
    if (!stat.open(QIODevice::ReadOnly) || !uptime.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray s = stat.readAll();
    const QList<QByteArray> fields = s.mid(s.lastIndexOf(')') + 2).split(' ');
    const double startTicks = fields.value(19).toDouble(); // field 22 overall
    const double up = uptime.readAll().split(' ').value(0).toDouble();
    return (up - startTicks / double(sysconf(_SC_CLK_TCK))) * 1000.0;
}

// Resident memory of this process, or of the process `pid`.
inline double rssMb(qint64 pid = 0) {
    QFile f(pid > 0 ? QStringLiteral("/proc/%1/status").arg(pid)
                    : QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

// Whether `o` is the object named `name` or lies inside it: a screen's first frame may paint
// only its children when they cover it.
inline bool within(const QObject *o, const QString &name) {
    for (; o; o = o->parent())
        if (o->objectName() == name)
            return true;
    return false;
}

// Calls `then` on the turn of the event loop after the first paint that `isTarget` accepts.
class FirstPaint final : public QObject {
public:
    FirstPaint(std::function<bool(QObject *)> isTarget, std::function<void()> then)
        : _isTarget(std::move(isTarget)), _then(std::move(then)) {}
    bool eventFilter(QObject *o, QEvent *e) override {
        if (e->type() == QEvent::Paint && !_done && _isTarget(o)) {
            _done = true;
            QTimer::singleShot(0, _then);
        }
        return false;
    }

private:
    std::function<bool(QObject *)> _isTarget;
    std::function<void()> _then;
    bool _done = false;
};

// What a child process reported: "RESULT <ms> <rss>" and, from some, "LOADED <count>".
struct Sample {
    double ms = -1;
    double rss = -1;
    int loaded = 0;
};

inline void report(double ms, double rss) {
    QTextStream(stdout) << "RESULT " << ms << ' ' << rss << '\n' << Qt::flush;
}

// Runs `self` with `args` to the end and reads what it reported.
inline Sample runChild(const QString &self, const QStringList &args) {
    QProcess p;
    startTimed(p, self, args);
    p.waitForFinished(120000);
    Sample s;
    for (const QByteArray &line : p.readAllStandardOutput().split('\n')) {
        if (line.startsWith("RESULT ")) {
            const auto parts = line.split(' ');
            s.ms = parts.value(1).toDouble();
            s.rss = parts.value(2).toDouble();
        } else if (line.startsWith("LOADED ")) {
            s.loaded = line.mid(7).toInt();
        }
    }
    return s;
}

inline double median(QList<double> v) {
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

} // namespace probe
