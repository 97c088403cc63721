/*
 * Decides whether animation should be reduced, and runs the staggered fade-and-slide entrance of
 * child widgets. ccReduceMotion answers from a test override if set, or else from a cached Answer
 * that ask() fills. ask() checks an environment variable, then takes a quick synchronous desktop
 * reading. That reading may later be replaced by a background probe process, and every settled
 * answer is emitted through CCReduceMotionWatch::answered. ccEntranceAt maps elapsed time and
 * index to a frame, and ccEntrance drives a CCFadeSlideEffect with it through a QVariantAnimation,
 * removing the effect at the end.
 */
#include "theme/motion.h"

#include <QDir>
#include <QEasingCurve>
#include <QGraphicsEffect>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

// A probe still running after 5 s is killed; it then counts as a crash, and the quick reading
// stands.
constexpr int kProbeLimitMs = 5000;

// While this holds a value, ccReduceMotion returns it without reading the desktop.
std::optional<bool> g_override;

// A desktop setting read from another program, which may take its time.
struct Probe {
    QString program;
    QStringList args;
    QString reduceAnswer; // the output that means "reduce motion"
    QString keepAnswer;   // the output that means "animate"
};

// What is known before asking any other program, and which program to ask then.
struct Reading {
    bool reduce = false;
    std::optional<Probe> probe;
};

// known turns true on the first ask and stays true, so later calls reuse reduce until
// ccAskReduceMotionAgain asks again.
struct Answer {
    bool known = false;
    bool reduce = false;
    // The newest probe; an older one that answers late is ignored.
    QPointer<QProcess> probe;
};

Answer &answer() {
    static Answer a;
    return a;
}

// Only exactly "1" or "0" counts; any other value, or none, falls through to the desktop.
std::optional<bool> forcedByEnvironment() {
    const QByteArray forced = qgetenv("NORVIK_REDUCE_MOTION");
    if (forced == "1")
        return true;
    if (forced == "0")
        return false;
    return std::nullopt;
}

// On Windows a failed read gives the default Reading: animate, no probe. On macOS there is no
// quick reading, so motion is on until the defaults tool answers.
Reading readDesktop() {
#if defined(Q_OS_WIN)
    BOOL animations = TRUE;
    if (SystemParametersInfoW(SPI_GETCLIENTAREAANIMATION, 0, &animations, 0))
        return {!animations, std::nullopt};
    return {};
#elif defined(Q_OS_MACOS)
    return {false, Probe{QStringLiteral("defaults"),
                         {QStringLiteral("read"), QStringLiteral("com.apple.universalaccess"),
                          QStringLiteral("reduceMotion")},
                         QStringLiteral("1"),
                         QStringLiteral("0")}};
#else
    const QString desktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP").toUpper();
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (desktop.contains(u"KDE")) {
        QSettings kde(config + QStringLiteral("/kdeglobals"), QSettings::IniFormat);
        const QVariant factor = kde.value(QStringLiteral("KDE/AnimationDurationFactor"));
        // Only a present factor decides here; KDE without one falls back to the GTK file, and gets
        // no gsettings probe.
        if (factor.isValid())
            return {factor.toDouble() == 0, std::nullopt};
    }
    Reading reading;
    QSettings gtk(config + QStringLiteral("/gtk-3.0/settings.ini"), QSettings::IniFormat);
    const QVariant gtkAnim = gtk.value(QStringLiteral("Settings/gtk-enable-animations"));
    if (gtkAnim.isValid()) {
        const QString v = gtkAnim.toString().trimmed().toLower();
        // Trimmed and lower-cased, only "false" or "0" reduces motion; any other value animates.
        reading.reduce = v == u"false" || v == u"0";
    }
    // GNOME-like desktops keep the switch in their settings store, which outranks the file.
    if (!desktop.isEmpty() && !desktop.contains(u"KDE"))
        reading.probe = Probe{QStringLiteral("gsettings"),
                              {QStringLiteral("get"), QStringLiteral("org.gnome.desktop.interface"),
                               QStringLiteral("enable-animations")},
                              QStringLiteral("false"),
                              QStringLiteral("true")};
    return reading;
#endif
}

// The signal fires on every settle, even when the value has not changed.
void settle(bool reduce) {
    answer().reduce = reduce;
    Q_EMIT CCReduceMotionWatch::instance()->answered(reduce);
}

// Runs the probe in the background; the answer applies when it comes, and until then (or when
// none comes) the quick reading stands.
void startProbe(const Probe &probe, bool fallback) {
    auto *app = QCoreApplication::instance();
    // With no application object to own the process, or no such program on the path, the quick
    // reading settles at once.
    if (!app || QStandardPaths::findExecutable(probe.program).isEmpty()) {
        settle(fallback);
        return;
    }
    auto *process = new QProcess(app);
    // ask() clears this pointer before starting again, so a process from an earlier ask that
    // finishes late fails the check below and changes nothing.
    answer().probe = process;
    QObject::connect(process, &QProcess::finished, process,
                     [process, probe, fallback](int code, QProcess::ExitStatus status) {
                         process->deleteLater();
                         if (answer().probe != process)
                             return;
                         const QString out =
                             QString::fromUtf8(process->readAllStandardOutput()).trimmed();
                         // A crash, a non-zero exit or any other output falls back to the quick
                         // reading; for example, gsettings printing "false" settles to reduce.
                         const bool ok = status == QProcess::NormalExit && code == 0;
                         if (ok && out == probe.reduceAnswer)
                             settle(true);
                         else if (ok && out == probe.keepAnswer)
                             settle(false);
                         else
                             settle(fallback);
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, fallback](QProcess::ProcessError error) {
                         // Only a failure to start is handled here, because finished is not
                         // emitted then; a crash or a kill is followed by finished, which handles
                         // it.
                         if (error != QProcess::FailedToStart)
                             return;
                         process->deleteLater();
                         if (answer().probe == process)
                             settle(fallback);
                     });
    // A setting that hangs must not keep a process around.
    QTimer::singleShot(kProbeLimitMs, process, [process] { process->kill(); });
    process->start(probe.program, probe.args);
}

// a.reduce takes the quick reading at once, so ccReduceMotion returns it while a probe is still
// running.
void ask() {
    Answer &a = answer();
    a.known = true;
    a.probe = nullptr;
    if (const auto forced = forcedByEnvironment()) {
        settle(*forced);
        return;
    }
    const Reading reading = readDesktop();
    a.reduce = reading.reduce;
    if (reading.probe)
        startProbe(*reading.probe, reading.reduce);
    else
        settle(reading.reduce);
}

} // namespace

CCReduceMotionWatch *CCReduceMotionWatch::instance() {
    static CCReduceMotionWatch watch;
    return &watch;
}

CCFadeSlideEffect::CCFadeSlideEffect(qreal maxSlide, QObject *parent)
    : QGraphicsEffect(parent), _maxSlide(maxSlide) {}

void CCFadeSlideEffect::setFrame(const CCEntranceFrame &f) {
    _frame = f;
    update();
}

// The bounds grow downwards by the largest slide, so the shifted pixmap is not clipped at the
// bottom.
QRectF CCFadeSlideEffect::boundingRectFor(const QRectF &r) const {
    return r.adjusted(0, 0, 0, _maxSlide);
}

// A fully transparent frame draws nothing, and a settled one draws the source directly, with no
// offscreen pixmap.
void CCFadeSlideEffect::draw(QPainter *painter) {
    if (_frame.opacity <= 0)
        return;
    if (_frame.opacity >= 1 && _frame.dy == 0) {
        drawSource(painter);
        return;
    }
    QPoint offset;
    const QPixmap pm = sourcePixmap(Qt::LogicalCoordinates, &offset);
    painter->save();
    // The frame's opacity is multiplied into the painter's, so any opacity already set on the
    // painter still applies.
    painter->setOpacity(painter->opacity() * _frame.opacity);
    painter->drawPixmap(QPointF(offset) + QPointF(0, _frame.dy), pm);
    painter->restore();
}

bool ccReduceMotion() {
    if (g_override)
        return *g_override;
    if (!answer().known)
        ask();
    return answer().reduce;
}

void ccAskReduceMotionAgain() {
    ask();
}

void ccSetReduceMotionOverride(std::optional<bool> reduce) {
    g_override = reduce;
}

// Example: ccDuration(200) gives 0 when motion is reduced, and 200 otherwise.
int ccDuration(int ms) {
    return ccReduceMotion() ? 0 : ms;
}

// Before its index's delay the child is invisible and fully shifted down. After the duration, and
// always under reduced motion, the frame is default-constructed. In between, OutCubic eases both
// opacity and slide: at half progress t = 1 − 0.5³ = 0.875, so the remaining offset is 0.125 ×
// kEntranceSlidePx.
CCEntranceFrame ccEntranceAt(qint64 elapsedMs, int index, bool reduceMotion) {
    if (reduceMotion)
        return {};
    const qint64 local = elapsedMs - ccEntranceDelayMs(index);
    if (local <= 0)
        return {0, kEntranceSlidePx, false};
    if (local >= kEntranceDurationMs)
        return {};
    static const QEasingCurve curve(QEasingCurve::OutCubic);
    const qreal t = curve.valueForProgress(qreal(local) / kEntranceDurationMs);
    return {t, (1 - t) * kEntranceSlidePx, false};
}

void ccEntrance(QWidget *child, int index) {
    if (!child || ccReduceMotion())
        return;
    auto *effect = new CCFadeSlideEffect(kEntranceSlidePx, child);
    // The frame for 0 ms is set before the first tick, so the child does not flash fully drawn.
    effect->setFrame(ccEntranceAt(0, index, false));
    child->setGraphicsEffect(effect);
    auto *anim = new QVariantAnimation(child);
    // The value runs from 0 to total over total ms, so each value equals the milliseconds elapsed
    // since the start.
    const int total = ccEntranceDelayMs(index) + kEntranceDurationMs;
    anim->setStartValue(0);
    anim->setEndValue(total);
    anim->setDuration(total);
    QPointer<QWidget> target(child);
    QPointer<QGraphicsEffect> ours(effect);
    // The effect is the connection's context, so frames stop arriving if another effect replaces
    // it and it is deleted.
    QObject::connect(anim, &QVariantAnimation::valueChanged, effect,
                     [effect, index](const QVariant &v) {
                         effect->setFrame(ccEntranceAt(v.toInt(), index, false));
                     });
    QObject::connect(anim, &QVariantAnimation::finished, child, [target, ours] {
        // A later entrance may have replaced our effect; leave that one alone.
        if (target && ours && target->graphicsEffect() == ours)
            target->setGraphicsEffect(nullptr); // deletes the effect
    });
    // The animation is parented to the child and deletes itself when it stops, so neither outlives
    // the child.
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}
