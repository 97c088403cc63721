/*
 * Implements the shared painting helpers: a Gaussian-like blur built from three box passes per
 * axis, shadows and glows drawn off-screen and passed through that blur, single-line and wrapped
 * text in a type style, and SVG icons tinted to a colour. Shadows and icon pixmaps live in two
 * process-wide QCache instances keyed by every input that changes their pixels, so repeated rows
 * reuse one image. SVG renderers are kept per name, failures included. Most helpers take logical
 * units and convert to device pixels through ccPainterDpr, scaling the blur sigma by that ratio.
 * ccDrawTextWrapped and ccWrappedTextHeight share wrapLines, so the measured height and the drawn
 * height come from one wrapping.
 */
#include "widgets/cc_paint.h"

#include "widgets/cc_focus_ring.h"

#include <QCache>
#include <QFile>
#include <QFontMetricsF>
#include <QHash>
#include <QLoggingCategory>
#include <QPaintDevice>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextLayout>
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

Q_LOGGING_CATEGORY(lcPaint, "norvik.paint")

namespace {

// Stroke width of the focus ring in logical pixels; ccDrawFocusRing insets the ring path by half
// of it.
constexpr qreal kRingWidth = 2;

// Shadows and icons are small; a few thousand entries cover every distinct one on screen.
constexpr int kShadowCacheKb = 48 * 1024;
// QCache costs here are in kilobytes (see costKb), so the shadow cache holds about 48 MB of images
// and the icon cache about 16 MB before it evicts the least recently used entries.
constexpr int kIconCacheKb = 16 * 1024;
// Above this sigma the blur runs on a copy scaled down so that the sigma becomes this.
constexpr qreal kMaxDirectSigma = 6.0;
// Glows are drawn on a copy scaled so that their blur is at most this sigma, but not below a
// quarter of their size.
constexpr qreal kGlowDirectSigma = 2.0;
constexpr qreal kGlowMinScale = 0.25;
// Points per run of a stroked polyline.
constexpr qsizetype kRunPoints = 12;

// The points of a path that is one open run of straight lines, else nothing.
std::optional<QPolygonF> polylineOf(const QPainterPath &path) {
    const int n = path.elementCount();
    // Only a path made of one moveTo followed by lineTos qualifies; a curve element or a second
    // moveTo (another subpath) gives nullopt, and the caller then strokes the whole path instead.
    if (n < 2 || !path.elementAt(0).isMoveTo())
        return std::nullopt;
    QPolygonF points;
    points.reserve(n);
    points << QPointF(path.elementAt(0));
    for (int i = 1; i < n; ++i) {
        if (!path.elementAt(i).isLineTo())
            return std::nullopt;
        points << QPointF(path.elementAt(i));
    }
    return points;
}

// The radii of three box blurs that together blur like a Gaussian of `sigma`: each pass costs
// the same whatever the sigma, where a direct kernel grows with it.
std::array<int, 3> boxRadii(qreal sigma) {
    constexpr int n = 3;
    const double variance = 12.0 * sigma * sigma;
    // The ideal box width is sqrt(12·sigma²/3 + 1). It is rounded down to an odd width `lower`;
    // `lowerCount` of the three passes use it and the rest use lower + 2, chosen so that the
    // summed variance comes closest to sigma².
    int lower = int(std::floor(std::sqrt(variance / n + 1)));
    if (lower % 2 == 0)
        --lower;
    // Widths stay at least 1, so tiny sigmas give radius-0 passes, which boxLine treats as a copy.
    lower = std::max(1, lower);
    const int upper = lower + 2;
    // E.g. sigma 2: variance 48, sqrt(17) ≈ 4.12 floors to 4 and is made odd to 3, upper 5;
    // wantLower = (48 − 27 − 36 − 9) / −16 = 1.5, rounded to 2, so the radii are {1, 1, 2}.
    const double wantLower =
        (variance - n * lower * lower - 4.0 * n * lower - 3.0 * n) / (-4.0 * lower - 4);
    const int lowerCount = std::clamp(int(std::lround(wantLower)), 0, n);
    std::array<int, 3> radii{};
    for (int i = 0; i < n; ++i)
        radii[size_t(i)] = ((i < lowerCount ? lower : upper) - 1) / 2;
    return radii;
}

// One box blur along a line of `count` pixels, `step` pixels apart; edges read as transparent.
// Premultiplied channels average independently.
void boxLine(const QRgb *in, QRgb *out, int count, qsizetype step, int radius) {
    // A zero radius is a plain copy; it must still write `out`, because boxBlur alternates between
    // two buffers.
    if (radius <= 0) {
        for (int x = 0; x < count; ++x)
            out[x * step] = in[x * step];
        return;
    }
    const quint64 width = quint64(radius) * 2 + 1;
    // Dividing by the width as a 32.32 fixed-point multiply, rounded.
    const quint64 scale = ((quint64(1) << 32) + width / 2) / width;
    const auto average = [scale](quint64 sum) { return int((sum * scale + (1u << 31)) >> 32); };
    // Running channel sums of the window. A subtracted pixel has always been added before, so the
    // unsigned sums never go below zero.
    quint64 a = 0, r = 0, g = 0, b = 0;
    const auto add = [&](QRgb px, bool in) {
        if (in) {
            a += qAlpha(px), r += qRed(px), g += qGreen(px), b += qBlue(px);
        } else {
            a -= qAlpha(px), r -= qRed(px), g -= qGreen(px), b -= qBlue(px);
        }
    };
    // Primes the window for x = 0 with pixels 0..radius. The radius pixels left of the edge count
    // as zero while the average still divides by the full width, so edges fade toward transparent.
    for (int x = 0; x <= radius && x < count; ++x)
        add(in[x * step], true);
    for (int x = 0; x < count; ++x) {
        // Each channel is clamped so that a rounded average never exceeds 255.
        out[x * step] = qRgba(std::min(average(r), 255), std::min(average(g), 255),
                              std::min(average(b), 255), std::min(average(a), 255));
        // Slides the window by one pixel: the pixel entering on the right is added and the one
        // leaving on the left is removed, each only while it lies inside the line.
        if (x + radius + 1 < count)
            add(in[(x + radius + 1) * step], true);
        if (x - radius >= 0)
            add(in[(x - radius) * step], false);
    }
}

// Three box passes along rows, then three along columns, between two images of one size.
void boxBlur(QImage &image, QImage &spare, const std::array<int, 3> &radii) {
    const int w = image.width();
    const int h = image.height();
    // Line stride in pixels. `spare` must have the same size and format as `image` so that this
    // stride fits both.
    const qsizetype stride = image.bytesPerLine() / qsizetype(sizeof(QRgb));
    QImage *from = &image;
    QImage *to = &spare;
    for (const bool rows : {true, false}) {
        for (const int radius : radii) {
            // Reading through a const image keeps bits() from detaching, which would copy the
            // pixels if they were shared.
            const auto *in = reinterpret_cast<const QRgb *>(std::as_const(*from).bits());
            auto *out = reinterpret_cast<QRgb *>(to->bits());
            if (rows) {
                for (int y = 0; y < h; ++y)
                    boxLine(in + y * stride, out + y * stride, w, 1, radius);
            } else {
                for (int x = 0; x < w; ++x)
                    boxLine(in + x, out + x, h, stride, radius);
            }
            // Each pass reads the previous pass's output, so the two buffers alternate.
            std::swap(from, to);
        }
    }
    // Six passes leave the result back in `image`; the swap moves it there if an odd number of
    // passes had left it in `spare`.
    if (from != &image)
        std::swap(image, spare);
}

QCache<QString, QImage> &shadowCache() {
    // One cache for the whole process, created on first use. It owns the inserted images and
    // deletes them on eviction.
    static QCache<QString, QImage> cache(kShadowCacheKb);
    return cache;
}

QCache<QString, QPixmap> &iconCache() {
    static QCache<QString, QPixmap> cache(kIconCacheKb);
    return cache;
}

int costKb(const QImage &img) {
    // Rounds the cost down to whole kilobytes but never to 0, so even a tiny image counts against
    // the cache's limit.
    return std::max<int>(1, int(img.sizeInBytes() / 1024));
}

// The SVG text with its strokes and fills in black; the colour is applied by tinting.
QSvgRenderer *iconRenderer(const QString &name) {
    // Renderers stay here for the life of the process, null ones included, so the returned pointer
    // stays valid and a missing file is read and reported only once. shared_ptr is used because
    // QSvgRenderer, being a QObject, cannot be copied into the hash.
    static QHash<QString, std::shared_ptr<QSvgRenderer>> renderers;
    auto it = renderers.constFind(name);
    if (it != renderers.constEnd())
        return it->get();
    std::shared_ptr<QSvgRenderer> renderer;
    QFile f(QStringLiteral(":/norvik/icons/") + name + QStringLiteral(".svg"));
    if (f.open(QIODevice::ReadOnly)) {
        QByteArray svg = f.readAll();
        // With currentColor set to black, every painted part is opaque, so the SourceIn fill in
        // ccIconPixmap can recolour it while keeping its coverage.
        svg.replace("currentColor", "#000000");
        renderer = std::make_shared<QSvgRenderer>(svg);
        if (!renderer->isValid())
            renderer.reset();
    }
    // Asked once per name, so this says it once: the icon would draw nothing.
    if (!renderer && !name.isEmpty())
        qCWarning(lcPaint) << "icon" << name << "is not bundled (cmake/resources.cmake)";
    renderers.insert(name, renderer);
    return renderer.get();
}

} // namespace

qreal ccBlurSigma(qreal blurRadius) {
    // E.g. a blur radius of 12 gives 12 × 0.57735 + 0.5 ≈ 7.43. Zero or negative blur gives 0,
    // which ccGaussianBlur treats as no blur.
    return blurRadius > 0 ? blurRadius * 0.57735 + 0.5 : 0;
}

QLinearGradient ccGoldGradient(const QRectF &r) {
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, AppColors::goldLight);
    g.setColorAt(1, AppColors::gold);
    return g;
}

QImage ccGaussianBlur(const QImage &input, qreal sigma) {
    // Sigmas up to 0.01 return the input unchanged, in its own format rather than premultiplied
    // ARGB.
    if (input.isNull() || sigma <= 0.01)
        return input;
    // The box passes read and write QRgb words, so the image must first be 32-bit premultiplied.
    QImage src = input.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const qreal dpr = src.devicePixelRatio();
    const QSize full = src.size();
    qreal scale = 1;
    // E.g. sigma 12 on a 100 × 40 image: scale 0.5, so a 50 × 20 copy is blurred with sigma 6 and
    // then scaled back to 100 × 40. Sizes round up and keep at least one pixel.
    if (sigma > kMaxDirectSigma) {
        scale = kMaxDirectSigma / sigma;
        const QSize small(std::max(1, int(std::ceil(full.width() * scale))),
                          std::max(1, int(std::ceil(full.height() * scale))));
        src = src.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        sigma = kMaxDirectSigma;
    }
    QImage out = src.copy();
    // `spare` needs no fill, because every pass writes each of its pixels before the next pass
    // reads them.
    QImage spare(src.size(), QImage::Format_ARGB32_Premultiplied);
    boxBlur(out, spare, boxRadii(sigma));
    if (scale != 1)
        out = out.scaled(full, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The ratio is set again so that the result draws at the input's logical size.
    out.setDevicePixelRatio(dpr);
    return out;
}

void ccDrawShadow(QPainter *p, const QRectF &r, qreal radius, const CCShadow &shadow) {
    // Fully transparent shadows and empty rects draw nothing. The same holds below for a negative
    // spread that shrinks the shape to nothing.
    if (shadow.color.alpha() == 0 || r.isEmpty())
        return;
    const qreal dpr = ccPainterDpr(p);
    const qreal sigma = ccBlurSigma(shadow.blur);
    const QRectF shape = r.adjusted(-shadow.spread, -shadow.spread, shadow.spread, shadow.spread);
    if (shape.width() <= 0 || shape.height() <= 0)
        return;
    // Room for the blur's tail is three sigmas plus a pixel on each side; e.g. sigma 7.43 gives
    // ceil(22.29) + 1 = 24 logical pixels.
    const qreal pad = std::ceil(sigma * 3) + 1;
    // The key holds everything that changes the pixels (size, corner radius, colour, sigma, ratio)
    // but not the position or offset, so equal rows share one image. At two decimals, sizes within
    // 0.005 of each other share an entry.
    const QString key = QStringLiteral("s|%1|%2|%3|%4|%5|%6")
                            .arg(shape.width(), 0, 'f', 2)
                            .arg(shape.height(), 0, 'f', 2)
                            .arg(std::max<qreal>(0, radius + shadow.spread), 0, 'f', 2)
                            .arg(shadow.color.rgba(), 0, 16)
                            .arg(sigma, 0, 'f', 2)
                            .arg(dpr, 0, 'f', 2);
    QImage *cached = shadowCache().object(key);
    if (!cached) {
        // The image is sized in device pixels, while the painter below draws in logical units
        // through scale(dpr).
        const QSizeF logical(shape.width() + pad * 2, shape.height() + pad * 2);
        QImage img(
            QSize(int(std::ceil(logical.width() * dpr)), int(std::ceil(logical.height() * dpr))),
            QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        {
            QPainter ip(&img);
            ip.setRenderHint(QPainter::Antialiasing);
            ip.scale(dpr, dpr);
            ip.setPen(Qt::NoPen);
            ip.setBrush(shadow.color);
            const qreal rr = std::max<qreal>(0, radius + shadow.spread);
            ip.drawRoundedRect(QRectF(pad, pad, shape.width(), shape.height()), rr, rr);
        }
        // Sigma is scaled by the ratio because the blur works in device pixels; e.g. sigma 7.43 at
        // ratio 2 becomes 14.86, which ccGaussianBlur then blurs on a downscaled copy.
        img = ccGaussianBlur(img, sigma * dpr);
        img.setDevicePixelRatio(dpr);
        cached = new QImage(img);
        // The cache takes ownership of the new copy.
        shadowCache().insert(key, cached, costKb(img));
    }
    // The image's top-left is the shape's top-left moved by the offset and back by the padding, so
    // the blurred shape lands on the spread rect.
    p->drawImage(shape.topLeft() + shadow.offset - QPointF(pad, pad), *cached);
}

void ccDrawShadows(QPainter *p, const QRectF &r, qreal radius, const QList<CCShadow> &shadows) {
    // Shadows are drawn in list order, so later ones paint over earlier ones.
    for (const CCShadow &s : shadows)
        ccDrawShadow(p, r, radius, s);
}

// E.g. sigma 4 with a 2 px pen reaches ceil(12 + 1) = 13.
qreal ccGlowReach(qreal sigma, qreal penWidth) {
    // Three sigmas hold all but a hundredth of the blur.
    return std::ceil(sigma * 3 + penWidth / 2);
}

void ccStrokePolyline(QPainter *p, const QPolygonF &points) {
    if (points.size() < 2)
        return;
    // Each run starts at the previous run's last point (step kRunPoints − 1 = 11), so runs join
    // without a gap. E.g. 30 points draw as 0–11, 11–22 and 22–29; the loop stops once fewer than
    // two points remain.
    for (qsizetype from = 0; from + 1 < points.size(); from += kRunPoints - 1)
        p->drawPolyline(points.constData() + from, int(std::min(kRunPoints, points.size() - from)));
}

QImage ccGlowImage(const QPainterPath &path, const QColor &color, qreal penWidth, qreal sigma,
                   qreal dpr, QPointF *topLeft, bool roundCaps) {
    // The padding covers three sigmas of blur plus the whole pen width and a pixel, so that
    // neither the stroke nor its tail is clipped.
    const qreal pad = std::ceil(sigma * 3) + penWidth + 1;
    const QRectF bounds = path.boundingRect().adjusted(-pad, -pad, pad, pad);
    const QSize full(int(std::ceil(bounds.width() * dpr)), int(std::ceil(bounds.height() * dpr)));
    // A glow is all soft edges: drawn and blurred at a fraction of the size it looks the same,
    // and costs a fraction of the time.
    const qreal scale = std::clamp(kGlowDirectSigma / (sigma * dpr), kGlowMinScale, qreal(1));
    QImage img(QSize(std::max(1, int(std::ceil(full.width() * scale))),
                     std::max(1, int(std::ceil(full.height() * scale)))),
               QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        QPainter ip(&img);
        ip.setRenderHint(QPainter::Antialiasing);
        // Maps logical units to the reduced device pixels and moves the padded bounds to the
        // image's origin.
        ip.scale(dpr * scale, dpr * scale);
        ip.translate(-bounds.topLeft());
        // Runs are used only with round caps, where their overlapping ends look the same as one
        // continuous stroke.
        const std::optional<QPolygonF> line = roundCaps ? polylineOf(path) : std::nullopt;
        if (penWidth > 0 && line) {
            // Runs overlap at their ends: drawn opaque, then the whole glow takes the colour's
            // opacity.
            ip.setPen(QPen(AppColors::withOpacity(color, 1), penWidth, Qt::SolidLine, Qt::RoundCap,
                           Qt::RoundJoin));
            ccStrokePolyline(&ip, *line);
            // DestinationIn with a fill of the colour's alpha multiplies every pixel's alpha by
            // that value, so overlaps keep the look of single coverage. resetTransform makes
            // img.rect() cover the whole image in its own pixels.
            if (color.alpha() < 255) {
                ip.resetTransform();
                ip.setCompositionMode(QPainter::CompositionMode_DestinationIn);
                ip.fillRect(img.rect(), QColor(0, 0, 0, color.alpha()));
            }
        } else if (penWidth > 0) {
            QPen pen(color, penWidth);
            pen.setCapStyle(roundCaps ? Qt::RoundCap : Qt::FlatCap);
            pen.setJoinStyle(Qt::RoundJoin);
            ip.strokePath(path, pen);
        } else {
            ip.fillPath(path, color);
        }
    }
    // The sigma is in the reduced image's pixels. The image is then scaled back to the full device
    // size, so callers get the same size whatever the scale.
    img = ccGaussianBlur(img, sigma * dpr * scale);
    if (img.size() != full)
        img = img.scaled(full, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    img.setDevicePixelRatio(dpr);
    // `topLeft` may be null. When given, it receives the logical point where the image must be
    // drawn.
    if (topLeft)
        *topLeft = bounds.topLeft();
    return img;
}

void ccDrawText(QPainter *p, const QRectF &r, const CCTextStyle &style, const QString &text,
                Qt::Alignment align, Qt::LayoutDirection dir) {
    // Empty text or a rect with no width draws nothing.
    if (text.isEmpty() || r.width() <= 0)
        return;
    const QFontMetricsF fm = style.metrics();
    qreal width = fm.horizontalAdvance(text);
    QString shown = text;
    // Half a pixel of slack keeps text that exceeds the rect only through rounding from being
    // elided.
    if (width > r.width() + 0.5) {
        shown = fm.elidedText(text, Qt::ElideRight, r.width());
        width = fm.horizontalAdvance(shown);
    }
    // By default the line box is centred; e.g. a 20 px line in a 32 px rect starts 6 px down.
    qreal top = r.top() + (r.height() - style.lineHeight) / 2;
    if (align & Qt::AlignTop)
        top = r.top();
    else if (align & Qt::AlignBottom)
        top = r.bottom() - style.lineHeight;
    // The glyphs sit centred in the line box, as a line height does in a text layout.
    const qreal baseline =
        top + (style.lineHeight - (fm.ascent() + fm.descent())) / 2 + fm.ascent();
    Qt::Alignment h = align & Qt::AlignHorizontal_Mask;
    // Under right-to-left, a left or unset alignment becomes right and a right alignment becomes
    // left; centred and AlignAbsolute alignments are kept as given.
    if (dir == Qt::RightToLeft && !(h & (Qt::AlignHCenter | Qt::AlignAbsolute))) {
        // Leading alignment follows the text's direction.
        h = (h & Qt::AlignRight) ? Qt::AlignLeft : Qt::AlignRight;
    }
    qreal x = r.left();
    if (h & Qt::AlignHCenter)
        x = r.left() + (r.width() - width) / 2;
    else if (h & Qt::AlignRight)
        x = r.right() - width;
    // Font, pen and direction are set inside save/restore, so the caller's painter state is
    // unchanged.
    p->save();
    p->setFont(style.font());
    p->setPen(style.color);
    // The painter's direction is the paragraph direction of the run.
    p->setLayoutDirection(dir);
    p->drawText(QPointF(x, baseline), shown);
    p->restore();
}

QRectF ccTakeLeadingMark(QRectF &box, qreal markSize, qreal gap, Qt::LayoutDirection dir) {
    const bool rtl = dir == Qt::RightToLeft;
    // E.g. a box from x 0 to 100, mark 11, gap 5: left to right, the mark covers 0–11 and the box
    // then starts at 16; right to left, the mark covers 89–100 and the box then ends at 84.
    const QRectF mark(rtl ? box.right() - markSize : box.left(), box.center().y() - markSize / 2,
                      markSize, markSize);
    if (rtl)
        box.setRight(box.right() - markSize - gap);
    else
        box.setLeft(box.left() + markSize + gap);
    return mark;
}

qreal ccTextWidth(const CCTextStyle &style, const QString &text) {
    return style.metrics().horizontalAdvance(text);
}

qreal ccPainterDpr(const QPainter *p) {
    // A null painter, or one without a device, counts as ratio 1.
    qreal dpr = 1;
    if (p && p->device())
        dpr = p->device()->devicePixelRatioF();
    if (p) {
        const QTransform t = p->worldTransform();
        // The square root of the determinant turns the transform's area scale into a length scale;
        // e.g. a 2× scale on a 1.5 device gives 3. A near-zero determinant leaves the device ratio
        // alone.
        const qreal scale = std::sqrt(std::abs(t.determinant()));
        if (scale > 0.01)
            dpr *= scale;
    }
    return dpr;
}

bool ccHasIcon(const QString &name) {
    return iconRenderer(name) != nullptr;
}

QPixmap ccIconPixmap(const QString &name, qreal logicalSize, const QColor &color, qreal dpr) {
    if (logicalSize <= 0)
        return {};
    // The key holds every input that changes the pixels, so one icon used in two colours or two
    // sizes is cached twice.
    const QString key = QStringLiteral("%1|%2|%3|%4")
                            .arg(name)
                            .arg(logicalSize, 0, 'f', 2)
                            .arg(color.rgba(), 0, 16)
                            .arg(dpr, 0, 'f', 2);
    if (const QPixmap *pm = iconCache().object(key))
        return *pm;
    // Unknown names come back null from iconRenderer's own table, so a miss here does not read the
    // file again.
    QSvgRenderer *renderer = iconRenderer(name);
    if (!renderer)
        return {};
    // The image is square in device pixels; e.g. 11 logical at ratio 2 is 22 × 22. ceil and max
    // keep it at least one pixel.
    const int px = std::max(1, int(std::ceil(logicalSize * dpr)));
    QImage img(px, px, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        QPainter ip(&img);
        ip.setRenderHint(QPainter::Antialiasing);
        renderer->render(&ip, QRectF(0, 0, px, px));
        // SourceIn keeps the rendered alpha and replaces the colour with `color`, which tints the
        // black artwork.
        ip.setCompositionMode(QPainter::CompositionMode_SourceIn);
        ip.fillRect(img.rect(), color);
    }
    QPixmap pm = QPixmap::fromImage(img);
    // The pixmap is marked with the ratio so it draws at its logical size.
    pm.setDevicePixelRatio(dpr);
    // The cost is in kilobytes, as for shadows, and never below 1.
    iconCache().insert(key, new QPixmap(pm), std::max<int>(1, int(img.sizeInBytes() / 1024)));
    return pm;
}

void ccDrawIcon(QPainter *p, const QRectF &r, const QString &name, const QColor &color) {
    // The icon is a square of the rect's shorter side, centred in it.
    const qreal size = std::min(r.width(), r.height());
    const QPixmap pm = ccIconPixmap(name, size, color, ccPainterDpr(p));
    if (pm.isNull())
        return;
    const QRectF target(r.center().x() - size / 2, r.center().y() - size / 2, size, size);
    // Giving the whole pixmap as the source rect maps its device pixels onto the logical target.
    p->drawPixmap(target, pm, QRectF(pm.rect()));
}

namespace {

// Lays the text out in lines of `width`; the last allowed line is elided when text remains.
QList<QPair<QString, qreal>> wrapLines(const CCTextStyle &style, const QString &text, qreal width,
                                       int maxLines, const QPaintDevice *device) {
    QList<QPair<QString, qreal>> lines;
    if (text.isEmpty() || width <= 0)
        return lines;
    const QFont font = style.font();
    // Laying out against the paint device uses that device's font metrics; with a null device,
    // QTextLayout uses its default metrics.
    QTextLayout layout(text, font, const_cast<QPaintDevice *>(device));
    QTextOption opt;
    // Words wider than the line are broken anywhere rather than overflowing it.
    opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(opt);
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        QString part = text.mid(line.textStart(), line.textLength());
        if (maxLines > 0 && lines.size() == maxLines - 1 &&
            line.textStart() + line.textLength() < text.size()) {
            const QFontMetricsF fm(font);
            part = fm.elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight, width);
            lines.append({part, fm.horizontalAdvance(part)});
            break;
        }
        // Trailing spaces and newlines are dropped from the shown text; the width stored is the
        // line's naturalTextWidth.
        while (part.endsWith(u' ') || part.endsWith(u'\n'))
            part.chop(1);
        lines.append({part, line.naturalTextWidth()});
    }
    layout.endLayout();
    return lines;
}

} // namespace

qreal ccDrawTextWrapped(QPainter *p, const QRectF &r, const CCTextStyle &style, const QString &text,
                        Qt::Alignment align, Qt::LayoutDirection dir, int maxLines) {
    // Lines are wrapped against the painter's device so that their widths match what is drawn.
    const auto lines = wrapLines(style, text, r.width(), maxLines, p->device());
    qreal y = r.top();
    for (const auto &line : lines) {
        // Each line gets its own top-aligned box of one line height; ccDrawText still elides any
        // line wider than the rect.
        ccDrawText(p, QRectF(r.left(), y, r.width(), style.lineHeight), style, line.first,
                   (align & Qt::AlignHorizontal_Mask) | Qt::AlignTop, dir);
        y += style.lineHeight;
    }
    // E.g. three lines at line height 18 use 54; empty text or a zero width uses 0.
    return lines.size() * style.lineHeight;
}

qreal ccWrappedTextHeight(const CCTextStyle &style, const QString &text, qreal width,
                          int maxLines) {
    // Uses the same wrapping without a device, so a layout can reserve the height that
    // ccDrawTextWrapped will use.
    return wrapLines(style, text, width, maxLines, nullptr).size() * style.lineHeight;
}

void ccDrawFocusRing(QPainter *p, const QRectF &r, qreal radius) {
    // Nothing is drawn while ccFocusRingsShown() returns false.
    if (!ccFocusRingsShown())
        return;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setBrush(Qt::NoBrush);
    p->setPen(QPen(AppColors::gold, kRingWidth));
    // A 1 px gap, then the stroke, following the box's corners at their distance.
    const qreal out = kCCFocusRingReach - kRingWidth / 2;
    const QRectF ring = r.adjusted(-out, -out, out, out);
    p->drawRoundedRect(ring, radius + out, radius + out);
    p->restore();
}

QMarginsF ccShadowMargins(const CCShadow &shadow) {
    // 1.5 sigma holds all but the faintest tail of the blur.
    const qreal reach = ccBlurSigma(shadow.blur) * 1.5 + shadow.spread;
    // Sides are rounded up and never negative, so a large offset leaves no margin on the side the
    // shadow moves away from.
    auto side = [](qreal v) { return std::max<qreal>(0, std::ceil(v)); };
    return QMarginsF(side(reach - shadow.offset.x()), side(reach - shadow.offset.y()),
                     side(reach + shadow.offset.x()), side(reach + shadow.offset.y()));
}

QColor ccMix(const QColor &a, const QColor &b, qreal t) {
    // Channels are mixed linearly in floating point and unpremultiplied; e.g. halfway from opaque
    // black to transparent white is grey at half alpha.
    t = std::clamp<qreal>(t, 0, 1);
    return QColor::fromRgbF(
        a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
        a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}
