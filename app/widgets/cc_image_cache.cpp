#include "widgets/cc_image_cache.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

namespace {
constexpr int kCacheKb = 64 * 1024;
constexpr qint64 kMaxBytes = 16 * 1024 * 1024;
constexpr int kMaxSide = 1024; // avatars and thumbnails never need more
} // namespace

CCImageCache &CCImageCache::instance() {
    static CCImageCache *cache = new CCImageCache; // lives as long as the program
    return *cache;
}

CCImageCache::CCImageCache() : _images(kCacheKb) {}

QUrl CCImageCache::normalize(const QString &address) {
    const QString a = address.trimmed();
    if (a.isEmpty())
        return {};
    if (a.startsWith(u':'))
        return QUrl(QStringLiteral("qrc") + a);
    const QUrl url(a);
    if (url.scheme().size() > 1)
        return url;
    return QUrl::fromLocalFile(a);
}

CCImageCache::State CCImageCache::state(const QUrl &url) const {
    if (_images.contains(url))
        return State::Ready;
    return _states.value(url, State::None);
}

QImage CCImageCache::image(const QUrl &url) {
    if (!url.isValid() || url.isEmpty())
        return {};
    if (const QImage *img = _images.object(url))
        return *img;
    const State s = _states.value(url, State::None);
    // A Ready entry evicted from memory loads again.
    if (s == State::None || s == State::Ready)
        start(url);
    return {};
}

void CCImageCache::start(const QUrl &url) {
    _states.insert(url, State::Loading);
    const QString scheme = url.scheme();
    if (scheme == u"file" || scheme == u"qrc") {
        const QString path = scheme == u"qrc" ? u':' + url.path() : url.toLocalFile();
        // Deliver on the next turn so callers always see the Loading state first.
        QTimer::singleShot(0, this, [this, url, path] {
            QFile f(path);
            QByteArray data;
            if (f.size() <= kMaxBytes && f.open(QIODevice::ReadOnly))
                data = f.readAll();
            finish(url, data);
        });
        return;
    }
    if (scheme != u"http" && scheme != u"https") {
        QTimer::singleShot(0, this, [this, url] { finish(url, {}); });
        return;
    }
    if (!_net)
        _net = new QNetworkAccessManager(this);
    QNetworkRequest req(url);
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                     QNetworkRequest::NoLessSafeRedirectPolicy);
    req.setTransferTimeout(30000);
    QNetworkReply *reply = _net->get(req);
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > kMaxBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, url] {
        reply->deleteLater();
        finish(url, reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray());
    });
}

void CCImageCache::finish(const QUrl &url, const QByteArray &data) {
    QImage img;
    if (!data.isEmpty()) {
        QBuffer buf;
        buf.setData(data);
        buf.open(QIODevice::ReadOnly);
        QImageReader reader(&buf);
        reader.setAutoTransform(true);
        const QSize size = reader.size();
        if (size.isValid() && (size.width() > kMaxSide || size.height() > kMaxSide))
            reader.setScaledSize(size.scaled(kMaxSide, kMaxSide, Qt::KeepAspectRatio));
        img = reader.read();
    }
    if (img.isNull()) {
        _states.insert(url, State::Failed);
        Q_EMIT failed(url);
        return;
    }
    img = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    _images.insert(url, new QImage(img), std::max<int>(1, int(img.sizeInBytes() / 1024)));
    _states.insert(url, State::Ready);
    Q_EMIT ready(url);
}
