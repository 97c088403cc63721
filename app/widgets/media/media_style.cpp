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

Spinner::Spinner(int size, QWidget *parent) : QWidget(parent), _size(size) {
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(QStringLiteral("Loading"));
}

void Spinner::showEvent(QShowEvent *) {
    if (ccReduceMotion() || _spin)
        return;
    _spin = new QVariantAnimation(this);
    _spin->setStartValue(0.0);
    _spin->setEndValue(360.0);
    _spin->setDuration(kTurnMs);
    _spin->setLoopCount(-1);
    connect(_spin, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        _angle = v.toReal();
        update();
    });
    _spin->start();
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
