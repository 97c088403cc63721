/*
 * Paints avatars as a tinted rounded square with a gradient fill and a thin border, holding either
 * a cover-cropped picture clipped to the square or initials in the avatar's colour. The widget
 * keeps its state in a CCAvatarData and draws it through the static paint, which a delegate can
 * call with its own data. Pictures come from the shared CCImageCache: the widget looks up its
 * normalized address at once, then listens to the cache's ready and failed signals and ignores
 * every URL but its current one. The group avatar reuses the same square in green with a people
 * icon.
 */
#include "widgets/cc_avatar.h"

#include "theme/app_typography.h"
#include "utils/text_direction.h"
#include "widgets/cc_image_cache.h"
#include "widgets/cc_paint.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>

namespace {

// Initials are drawn at 0.32 of the side, e.g. 14.08 px on a 44 px avatar; the group icon box is
// 0.45 of it, 19.8 px at 44.
constexpr qreal kInitialsScale = 0.32;
constexpr qreal kGroupIconScale = 0.45;

// Shadow first so the fill covers it; the fill runs from 15% to 7% of the colour, top-left to
// bottom-right, under a 33% border.
void paintSquare(QPainter *p, const QRectF &box, const QColor &c, bool glow) {
    const qreal radius = CCAvatar::cornerRadius(box.width());
    if (glow)
        ccDrawShadow(p, box, radius, AppColors::avatarGlow(c));
    QLinearGradient fill(box.topLeft(), box.bottomRight());
    fill.setColorAt(0, AppColors::withOpacity(c, 0.15));
    fill.setColorAt(1, AppColors::withOpacity(c, 0.07));
    p->setPen(Qt::NoPen);
    p->setBrush(fill);
    p->drawRoundedRect(box, radius, radius);
    p->setBrush(Qt::NoBrush);
    p->setPen(QPen(AppColors::withOpacity(c, 0.33), 1));
    // Inset by half a pixel so the 1 px pen lies inside the box; the radius shrinks by the same
    // half pixel so the border follows the fill's curve.
    const QRectF border = box.adjusted(0.5, 0.5, -0.5, -0.5);
    p->drawRoundedRect(border, radius - 0.5, radius - 0.5);
}

} // namespace

CCAvatar::CCAvatar(const QString &name, const QColor &color, qreal size,
                   const QString &pictureAddress, QWidget *parent)
    : QWidget(parent) {
    _data.name = name;
    _data.color = color;
    _data.size = size;
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Both cache signals are connected before the first address is set, so answers for it reach
    // onPictureReady and onPictureFailed.
    auto &cache = CCImageCache::instance();
    connect(&cache, &CCImageCache::ready, this, &CCAvatar::onPictureReady);
    connect(&cache, &CCImageCache::failed, this, &CCAvatar::onPictureFailed);
    setPictureAddress(pictureAddress);
    updateAccessibleName();
}

void CCAvatar::setName(const QString &name) {
    _data.name = name;
    updateAccessibleName();
    update();
}

void CCAvatar::setColor(const QColor &color) {
    _data.color = color;
    update();
}

void CCAvatar::setPictureAddress(const QString &address) {
    // An empty normalized URL clears the picture at once, so the initials show.
    _url = CCImageCache::normalize(address);
    if (_url.isEmpty()) {
        _data.picture = {};
        update();
        return;
    }
    // A cached image shows at once and a recorded failure clears the picture; otherwise the
    // previous picture stays until ready or failed arrives.
    const QImage img = CCImageCache::instance().image(_url);
    if (!img.isNull())
        _data.picture = img;
    else if (CCImageCache::instance().state(_url) == CCImageCache::State::Failed)
        _data.picture = {};
    update();
}

void CCAvatar::onPictureReady(const QUrl &url) {
    // The cache signals for every URL it handles, so each avatar keeps only answers for its own.
    if (url != _url)
        return;
    _data.picture = CCImageCache::instance().image(url);
    update();
}

void CCAvatar::onPictureFailed(const QUrl &url) {
    if (url != _url)
        return;
    _data.picture = {};
    update();
}

void CCAvatar::updateAccessibleName() {
    // A blank or whitespace-only name is announced as "Avatar".
    setAccessibleName(_data.name.trimmed().isEmpty() ? tr("Avatar") : _data.name.trimmed());
}

qreal CCAvatar::glowMargin(qreal size) {
    // The margin does not depend on size or on the avatar's colour: it comes from the glow
    // computed for gold.
    Q_UNUSED(size);
    return ccShadowMargins(AppColors::avatarGlow(AppColors::gold)).left();
}

QSize CCAvatar::sizeHint() const {
    // A 44 px avatar with glow margin m hints a square of ceil(44 + 2m).
    const int s = int(std::ceil(_data.size + 2 * glowMargin(_data.size)));
    return {s, s};
}

QString CCAvatar::initials(const QString &name) {
    static const QRegularExpression ws(QStringLiteral("\\s+"));
    // Splitting on whitespace runs with empty parts skipped, so "  ada   lovelace " gives two
    // words.
    const QStringList parts = name.trimmed().split(ws, Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return QStringLiteral("?");
    auto firstChar = [](const QString &s) {
        // Keep a surrogate pair whole.
        return s.size() > 1 && s.at(0).isHighSurrogate() ? s.left(2) : s.left(1);
    };
    // A right-to-left name gets a single character from its first word, not upper-cased.
    if (ccIsRtl(name))
        return firstChar(parts.first());
    QString out = firstChar(parts.first());
    if (parts.size() > 1)
        out += firstChar(parts.at(1));
    // "ada lovelace" gives "AL"; a single word such as "ada" gives "A".
    return out.toUpper();
}

void CCAvatar::paint(QPainter *p, const QPointF &topLeft, const CCAvatarData &d) {
    const QRectF box(topLeft, QSizeF(d.size, d.size));
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setRenderHint(QPainter::SmoothPixmapTransform);
    paintSquare(p, box, d.color, d.glow);
    if (!d.picture.isNull()) {
        // The picture sits inside the 1 px border, clipped to a radius one pixel smaller and never
        // below zero.
        const QRectF inner = box.adjusted(1, 1, -1, -1);
        const qreal r = std::max<qreal>(0, cornerRadius(d.size) - 1);
        QPainterPath clip;
        clip.addRoundedRect(inner, r, r);
        p->setClipPath(clip, Qt::IntersectClip);
        // Cover: scale to fill, crop the overflow centred.
        const QSizeF src = d.picture.size();
        // Worked example: a 200×100 image in a 42×42 inner box scales to 84×42, placed 42 px left
        // of centre, so 21 px are cut from each side.
        const QSizeF scaled = src.scaled(inner.size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target(inner.center().x() - scaled.width() / 2,
                            inner.center().y() - scaled.height() / 2, scaled.width(),
                            scaled.height());
        p->drawImage(target, d.picture);
    } else {
        // Font size and line height are both 0.32 of the side, at weight 500, and the text
        // direction is taken from the initials themselves.
        CCTextStyle style = AppType::_serif(d.size * kInitialsScale, d.size * kInitialsScale, 500);
        style.color = d.color;
        const QString text = initials(d.name);
        ccDrawText(p, box, style, text, Qt::AlignCenter, ccDirOf(text));
    }
    p->restore();
}

void CCAvatar::paintEvent(QPaintEvent *) {
    QPainter p(this);
    // The square is centred in the widget, leaving equal room on each side for the glow.
    const qreal m = (width() - _data.size) / 2;
    const qreal mv = (height() - _data.size) / 2;
    paint(&p, QPointF(m, mv), _data);
}

CCGroupAvatar::CCGroupAvatar(qreal size, QWidget *parent) : QWidget(parent), _size(size) {
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(tr("Group"));
}

QSize CCGroupAvatar::sizeHint() const {
    const int s = int(std::ceil(_size + 2 * CCAvatar::glowMargin(_size)));
    return {s, s};
}

void CCGroupAvatar::paint(QPainter *p, const QPointF &topLeft, qreal size, bool glow) {
    const QRectF box(topLeft, QSizeF(size, size));
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    paintSquare(p, box, AppColors::green, glow);
    const qreal icon = size * kGroupIconScale;
    ccDrawIcon(p, QRectF(box.center().x() - icon / 2, box.center().y() - icon / 2, icon, icon),
               QString::fromLatin1(CCIcons::people), AppColors::green);
    p->restore();
}

void CCGroupAvatar::paintEvent(QPaintEvent *) {
    QPainter p(this);
    paint(&p, QPointF((width() - _size) / 2, (height() - _size) / 2), _size);
}
