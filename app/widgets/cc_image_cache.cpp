/*
 * Loads pictures by address and keeps them in a cost-limited memory cache, with a per-address
 * state beside it. image() returns a stored picture or starts a load; start() routes by scheme: an
 * address that may not be loaded fails on the next turn, a resource file is read on the next turn,
 * and a web address is fetched with size and time limits. decodeLater() decodes on the thread pool
 * and queues the result back to finish(), which stores it and emits ready, or records Failed and
 * emits failed.
 */
#include "widgets/cc_image_cache.h"

#include "api/app_config.h"
#include "utils/image_decode.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QThreadPool>
#include <QTimer>

namespace {
// Budget in kilobytes, since finish() charges each picture its size in KB: 65536 KB of decoded
// pixels.
constexpr int kCacheKb = 64 * 1024;
// Passed to setTransferTimeout, which aborts a transfer when no data moves for this long.
constexpr int kTransferTimeoutMs = 30000;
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
    // A bare resource path gets the scheme, e.g. ":/pics/a.png" becomes "qrc:/pics/a.png".
    const QUrl url = a.startsWith(u':') ? QUrl(QStringLiteral("qrc") + a) : QUrl(a);
    return isLoadable(url) ? url : QUrl();
}

bool CCImageCache::isLoadable(const QUrl &url) {
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme();
    if (scheme == u"qrc")
        return true;
    if (url.host().isEmpty())
        return false;
    if (scheme == u"https")
        return true;
    // A service run over plain http (on this machine, a test deployment) serves its pictures so.
    return scheme == u"http" && AppConfig::serviceUrl().scheme() == u"http";
}

CCImageCache::State CCImageCache::state(const QUrl &url) const {
    // Presence in memory counts as Ready whatever the recorded state.
    if (_images.contains(url))
        return State::Ready;
    return _states.value(url, State::None);
}

QImage CCImageCache::image(const QUrl &url) {
    if (!url.isValid() || url.isEmpty())
        return {};
    if (const QImage *img = _images.object(url))
        return *img;
    // Loading does not start a second load, and Failed is never retried.
    const State s = _states.value(url, State::None);
    // A Ready entry evicted from memory loads again.
    if (s == State::None || s == State::Ready)
        start(url);
    return {};
}

void CCImageCache::start(const QUrl &url) {
    // Marked first, so repeated image() calls while the load runs start nothing more.
    _states.insert(url, State::Loading);
    if (!isLoadable(url)) {
        // Delivered on the next turn, like every answer, so callers see Loading first.
        QTimer::singleShot(0, this, [this, url] { finish(url, {}); });
        return;
    }
    if (url.scheme() == u"qrc") {
        QTimer::singleShot(0, this, [this, url] {
            // Turns the URL back into a resource path, e.g. "qrc:/pics/a.png" into ":/pics/a.png".
            QFile f(u':' + url.path());
            QByteArray data;
            // An oversize resource is never read; an unreadable one leaves data empty, which
            // fails.
            if (f.size() <= imagedecode::kPictureLimits.maxBytes && f.open(QIODevice::ReadOnly))
                data = f.readAll();
            decodeLater(url, data);
        });
        return;
    }
    // The network manager is made on the first web load.
    if (!_net)
        _net = new QNetworkAccessManager(this);
    QNetworkRequest req(url);
    // Redirects are followed except where they would go from https to http.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                     QNetworkRequest::NoLessSafeRedirectPolicy);
    req.setTransferTimeout(kTransferTimeoutMs);
    QNetworkReply *reply = _net->get(req);
    const auto tooLarge = [](qint64 bytes) { return bytes > imagedecode::kPictureLimits.maxBytes; };
    // Aborts early when the announced length exceeds the limit; a missing header reads as 0 and
    // passes.
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, tooLarge] {
        if (tooLarge(reply->header(QNetworkRequest::ContentLengthHeader).toLongLong()))
            reply->abort();
    });
    // Catches bodies without a length, or longer than announced; an abort ends in finished with an
    // error, hence Failed.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply, tooLarge](qint64 received) {
        if (tooLarge(received))
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, url] {
        // Deleted later because this runs inside the reply's own signal.
        reply->deleteLater();
        decodeLater(url,
                    reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray());
    });
}

void CCImageCache::decodeLater(const QUrl &url, const QByteArray &data) {
    if (data.isEmpty()) {
        finish(url, {});
        return;
    }
    // Decoding a large picture takes longer than a frame; it never holds up the window.
    QThreadPool::globalInstance()->start([this, url, data] {
        QImage img = imagedecode::decode(data, imagedecode::kPictureLimits);
        if (!img.isNull())
            img = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QMetaObject::invokeMethod(
            this, [this, url, img] { finish(url, img); }, Qt::QueuedConnection);
    });
}

void CCImageCache::finish(const QUrl &url, const QImage &img) {
    if (img.isNull()) {
        _states.insert(url, State::Failed);
        Q_EMIT failed(url);
        return;
    }
    // Cost is size in KB, at least 1 so a tiny picture still counts; a 256×256 ARGB32 picture
    // costs 262144 / 1024 = 256.
    _images.insert(url, new QImage(img), std::max<int>(1, int(img.sizeInBytes() / 1024)));
    _states.insert(url, State::Ready);
    Q_EMIT ready(url);
}
