#pragma once
// What the start-up benches read about their own process: time since it started, resident
// memory, and the median of repeated runs.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <ctime>
#include <unistd.h>

namespace probe {

constexpr char kLaunchVar[] = "NORVIK_BENCH_LAUNCH_NS";

inline qint64 realtimeNs()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Starts `self` with `args`, telling it when it was launched (see msSinceProcessStart).
inline void startTimed(QProcess &p, const QString &self, const QStringList &args)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kLaunchVar), QString::number(realtimeNs()));
    p.setProcessEnvironment(env);
    p.start(self, args);
}

// Milliseconds since this process was launched: from the launch time its parent passed (to the
// microsecond, fork and exec included), else from the kernel's record of its start (10 ms ticks).
inline double msSinceProcessStart()
{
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
    const double startTicks = fields.value(19).toDouble();  // field 22 overall
    const double up = uptime.readAll().split(' ').value(0).toDouble();
    return (up - startTicks / double(sysconf(_SC_CLK_TCK))) * 1000.0;
}

inline double rssMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

// Whether `o` is the object named `name` or lies inside it: a screen's first frame may paint
// only its children when they cover it.
inline bool within(const QObject *o, const QString &name)
{
    for (; o; o = o->parent())
        if (o->objectName() == name)
            return true;
    return false;
}

inline double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

} // namespace probe
