#include "theme/motion.h"

#include <QDir>
#include <QEasingCurve>
#include <QGraphicsEffect>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QVariantAnimation>
#include <QWidget>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

std::optional<bool> g_override;

std::optional<bool> readCommand(const QString &program, const QStringList &args,
                                const QString &offValue, const QString &onValue) {
    if (QStandardPaths::findExecutable(program).isEmpty())
        return std::nullopt;
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(800) || p.exitCode() != 0)
        return std::nullopt;
    const QString out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    if (out == offValue)
        return false;
    if (out == onValue)
        return true;
    return std::nullopt;
}

bool desktopReducesMotion() {
#if defined(Q_OS_WIN)
    BOOL animations = TRUE;
    if (SystemParametersInfoW(SPI_GETCLIENTAREAANIMATION, 0, &animations, 0))
        return !animations;
    return false;
#elif defined(Q_OS_MACOS)
    return readCommand(QStringLiteral("defaults"),
                       {QStringLiteral("read"), QStringLiteral("com.apple.universalaccess"),
                        QStringLiteral("reduceMotion")},
                       QStringLiteral("0"), QStringLiteral("1"))
        .value_or(false);
#else
    const QString desktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP").toUpper();
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (desktop.contains(u"KDE")) {
        QSettings kde(config + QStringLiteral("/kdeglobals"), QSettings::IniFormat);
        const QVariant factor = kde.value(QStringLiteral("KDE/AnimationDurationFactor"));
        if (factor.isValid())
            return factor.toDouble() == 0;
    }
    if (!desktop.isEmpty() && !desktop.contains(u"KDE")) {
        // gsettings answers "false" when animations are switched off.
        const auto enabled =
            readCommand(QStringLiteral("gsettings"),
                        {QStringLiteral("get"), QStringLiteral("org.gnome.desktop.interface"),
                         QStringLiteral("enable-animations")},
                        QStringLiteral("false"), QStringLiteral("true"));
        if (enabled)
            return !*enabled;
    }
    QSettings gtk(config + QStringLiteral("/gtk-3.0/settings.ini"), QSettings::IniFormat);
    const QVariant gtkAnim = gtk.value(QStringLiteral("Settings/gtk-enable-animations"));
    if (gtkAnim.isValid()) {
        const QString v = gtkAnim.toString().trimmed().toLower();
        return v == u"false" || v == u"0";
    }
    return false;
#endif
}

bool computeReduceMotion() {
    const QByteArray forced = qgetenv("NORVIK_REDUCE_MOTION");
    if (forced == "1")
        return true;
    if (forced == "0")
        return false;
    return desktopReducesMotion();
}

} // namespace

CCFadeSlideEffect::CCFadeSlideEffect(qreal maxSlide, QObject *parent)
    : QGraphicsEffect(parent), _maxSlide(maxSlide) {}

void CCFadeSlideEffect::setFrame(const CCEntranceFrame &f) {
    _frame = f;
    update();
}

QRectF CCFadeSlideEffect::boundingRectFor(const QRectF &r) const {
    return r.adjusted(0, 0, 0, _maxSlide);
}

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
    painter->setOpacity(painter->opacity() * _frame.opacity);
    painter->drawPixmap(QPointF(offset) + QPointF(0, _frame.dy), pm);
    painter->restore();
}

bool ccReduceMotion() {
    if (g_override)
        return *g_override;
    static const bool value = computeReduceMotion();
    return value;
}

void ccSetReduceMotionOverride(std::optional<bool> reduce) {
    g_override = reduce;
}

int ccDuration(int ms) {
    return ccReduceMotion() ? 0 : ms;
}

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
    effect->setFrame(ccEntranceAt(0, index, false));
    child->setGraphicsEffect(effect);
    auto *anim = new QVariantAnimation(child);
    const int total = ccEntranceDelayMs(index) + kEntranceDurationMs;
    anim->setStartValue(0);
    anim->setEndValue(total);
    anim->setDuration(total);
    QPointer<QWidget> target(child);
    QPointer<QGraphicsEffect> ours(effect);
    QObject::connect(anim, &QVariantAnimation::valueChanged, effect,
                     [effect, index](const QVariant &v) {
                         effect->setFrame(ccEntranceAt(v.toInt(), index, false));
                     });
    QObject::connect(anim, &QVariantAnimation::finished, child, [target, ours] {
        // A later entrance may have replaced our effect; leave that one alone.
        if (target && ours && target->graphicsEffect() == ours)
            target->setGraphicsEffect(nullptr); // deletes the effect
    });
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}
