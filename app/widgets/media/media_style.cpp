#include "widgets/media/media_style.h"

#include "theme/motion.h"
#include "widgets/cc_progress_hud.h"

#include <QPainter>
#include <QVariantAnimation>

namespace media {

namespace {
constexpr int kTurnMs = 900;
} // namespace

QString iconForKind(const QString &kind) {
    if (kind == QLatin1String("image"))
        return QStringLiteral("file-image");
    if (kind == QLatin1String("video"))
        return QStringLiteral("file-video");
    if (kind == QLatin1String("audio"))
        return QStringLiteral("file-audio");
    if (kind == QLatin1String("excel"))
        return QStringLiteral("file-spreadsheet");
    if (kind == QLatin1String("pdf") || kind == QLatin1String("word"))
        return QStringLiteral("file-text");
    return QStringLiteral("file");
}

QColor colorForKind(const QString &kind) {
    if (kind == QLatin1String("pdf"))
        return kPdfColor;
    if (kind == QLatin1String("word"))
        return kWordColor;
    if (kind == QLatin1String("excel"))
        return kExcelColor;
    if (kind == QLatin1String("powerpoint"))
        return kPowerPointColor;
    if (kind == QLatin1String("video"))
        return kVideoColor;
    if (kind == QLatin1String("audio"))
        return kAudioColor;
    return kOtherColor;
}

QVariantAnimation *startTurning(QWidget *owner, qreal *angle) {
    if (ccReduceMotion())
        return nullptr;
    auto *turn = new QVariantAnimation(owner);
    turn->setStartValue(0.0);
    turn->setEndValue(360.0);
    turn->setDuration(kTurnMs);
    turn->setLoopCount(-1);
    QObject::connect(turn, &QVariantAnimation::valueChanged, owner,
                     [owner, angle](const QVariant &v) {
                         *angle = v.toReal();
                         owner->update();
                     });
    turn->start();
    return turn;
}

void BusyRing::set(QWidget *owner, bool busy) {
    if (busy == _busy)
        return;
    _busy = busy;
    delete _turn;
    if (busy)
        _turn = startTurning(owner, &_angle);
    owner->update();
}

void BusyRing::paint(QPainter *p, const QRectF &box, const QColor &color) const {
    p->save();
    p->setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap));
    p->setBrush(Qt::NoBrush);
    p->drawArc(box, int((90 - _angle) * 16), int(-270 * 16));
    p->restore();
}

Spinner::Spinner(int size, QWidget *parent) : QWidget(parent), _size(size) {
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(QStringLiteral("Loading"));
}

void Spinner::showEvent(QShowEvent *) {
    if (!_spin)
        _spin = startTurning(this, &_angle);
}

void Spinner::hideEvent(QHideEvent *) {
    delete _spin;
    _spin = nullptr;
}

void Spinner::paintEvent(QPaintEvent *) {
    QPainter p(this);
    ProgressHUD::paintSpinner(&p, QRectF(rect()).adjusted(1, 1, -1, -1), _angle);
}

} // namespace media
