/*
 * Maps a file kind string to a line icon and a colour; unknown kinds get the generic "file" icon
 * and kOtherColor. BusyRing runs a spinner turn object only while busy, and each turn repaints the
 * owning button.
 */
#include "widgets/media/media_style.h"

#include "widgets/cc_spinner.h"

namespace media {

QString iconForKind(const QString &kind) {
    if (kind == QLatin1String("image"))
        return QStringLiteral("file-image");
    if (kind == QLatin1String("video"))
        return QStringLiteral("file-video");
    if (kind == QLatin1String("audio"))
        return QStringLiteral("file-audio");
    if (kind == QLatin1String("excel"))
        return QStringLiteral("file-spreadsheet");
    // PDF and Word share the text icon. PowerPoint has its own colour but falls through to the
    // generic icon here.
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

void BusyRing::set(QWidget *owner, bool busy) {
    // Setting the same state again returns early, so a running spinner is not restarted.
    if (busy == _busy)
        return;
    _busy = busy;
    // The previous turn, if any, is dropped on every state change; a new one is created only when
    // turning on.
    delete _turn;
    if (busy) {
        _turn = new CCSpinnerTurn(owner);
        // Each turn repaints the owner, whose paint then calls paint() with the new angle.
        QObject::connect(_turn, &CCSpinnerTurn::turned, owner, qOverload<>(&QWidget::update));
        _turn->setRunning(true);
    }
    owner->update();
}

void BusyRing::paint(QPainter *p, const QRectF &box, const QColor &color) const {
    // With no turn object, the spinner is drawn at angle 0.
    ccPaintSpinner(p, box, _turn ? _turn->angle() : 0, color);
}

} // namespace media
