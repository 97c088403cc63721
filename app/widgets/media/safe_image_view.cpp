/*
 * Shows a picture from a path at a fixed size. setPath clears the old image, enters Checking and
 * schedules check() on a zero-delay timer. check() sets the state to Missing when the path is
 * empty or not an existing file, to Broken when decoding fails, and to Ready otherwise. A
 * generation counter makes stale scheduled checks return early. setState shows the centred spinner
 * while Checking, and for a missing file only when asked to, and signals real changes. paintEvent
 * fills a rounded chip background, then draws the clipped centred picture or a placeholder icon.
 */
#include "widgets/media/safe_image_view.h"

#include "widgets/cc_paint.h"
#include "widgets/cc_spinner.h"
#include "widgets/media/media_style.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace {
constexpr qreal kRadius = 10;
constexpr int kSpinnerSize = 22;
} // namespace

SafeImageView::SafeImageView(const QString &path, const QSize &size, Fit fit, QWidget *parent)
    : QWidget(parent), _box(size), _fit(fit), _spinner(new CCSpinner(kSpinnerSize, this)) {
    setFixedSize(size);
    // Clicks pass through to the widget underneath, such as a tile.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Centres the spinner; in an 80 px box its left edge is (80 - 22) / 2 = 29.
    _spinner->move((size.width() - kSpinnerSize) / 2, (size.height() - kSpinnerSize) / 2);
    setPath(path);
}

void SafeImageView::setSpinnerWhenMissing(bool on) {
    _spinnerWhenMissing = on;
    // Re-applies the current state so spinner visibility follows the new flag; the signal is not
    // re-emitted.
    setState(_state);
}

void SafeImageView::setPath(const QString &path) {
    _path = path;
    _image = QImage();
    setAccessibleName(QFileInfo(path).fileName());
    setState(State::Checking);
    // Checked after this frame, so the spinner shows and a burst of paths costs one check.
    const quint64 generation = ++_generation;
    QTimer::singleShot(0, this, [this, generation] { check(generation); });
}

void SafeImageView::check(quint64 generation) {
    // If setPath ran twice before the timer fired, the first call's generation 1 no longer matches
    // 2, so only the latest path is checked.
    if (generation != _generation)
        return;
    const QFileInfo info(_path);
    if (_path.isEmpty() || !info.exists() || !info.isFile()) {
        setState(State::Missing);
        return;
    }
    _image = decode(_path, _box, _fit, devicePixelRatioF());
    setState(_image.isNull() ? State::Broken : State::Ready);
}

QImage SafeImageView::decode(const QString &path, const QSize &box, Fit fit, qreal dpr) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    // When the reader cannot report the image size, the image is decoded at full size.
    if (full.isValid() && !full.isEmpty() && !box.isEmpty()) {
        // Decoding at the shown size keeps large photos cheap and small ones sharp enough.
        const QSize target = (QSizeF(box) * dpr).toSize();
        // For example, a 4000 by 3000 photo in an 80 px box at ratio 2 targets 160 by 160; Cover
        // gives 213 by 160. In a 250 by 180 box with Contain at ratio 1, the result is 240 by 180.
        const QSize scaled = full.scaled(target, fit == Fit::Cover ? Qt::KeepAspectRatioByExpanding
                                                                   : Qt::KeepAspectRatio);
        if (scaled != full)
            reader.setScaledSize(scaled);
    }
    QImage image = reader.read();
    if (!image.isNull())
        image.setDevicePixelRatio(dpr);
    return image;
}

void SafeImageView::setState(State s) {
    const bool changed = s != _state;
    _state = s;
    const bool spin = s == State::Checking || (s == State::Missing && _spinnerWhenMissing);
    _spinner->setVisible(spin);
    update();
    // Repaints on every call but signals only an actual change.
    if (changed)
        Q_EMIT stateChanged(s);
}

void SafeImageView::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF r = rect();
    QPainterPath clip;
    clip.addRoundedRect(r, kRadius, kRadius);
    p.fillPath(clip, AppColors::chip);
    if (_state == State::Ready) {
        p.setClipPath(clip);
        // The image is centred in the box; a Cover image overflows the box and the rounded clip
        // crops it. For example, 213 by 160 at ratio 2 is 106.5 by 80, cropping 13.25 px on each
        // side.
        const QSizeF shown = _image.deviceIndependentSize();
        QRectF target(QPointF(), shown);
        target.moveCenter(r.center());
        p.drawImage(target, _image);
        return;
    }
    // A Broken image shows image-off; a Missing file shows the plain image icon unless the spinner
    // is kept. While Checking, only the background is drawn here, because the spinner child covers
    // the centre.
    const bool placeholder =
        _state == State::Broken || (_state == State::Missing && !_spinnerWhenMissing);
    if (placeholder) {
        QRectF icon(0, 0, media::kPlaceholderIconSize, media::kPlaceholderIconSize);
        icon.moveCenter(r.center());
        ccDrawIcon(&p, icon,
                   _state == State::Broken ? QStringLiteral("image-off") : QStringLiteral("image"),
                   media::kPlaceholderIcon);
    }
}
