#pragma once
// Pictures by address (avatars, thumbnails): loaded once, kept in memory, shared by widgets and
// list delegates. A delegate asks for image(url) on every paint and repaints on ready().
// Addresses come from the service, so only web addresses are fetched; the program's own
// pictures come from its resources. Local files are never read.

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QUrl>

class QNetworkAccessManager;

class CCImageCache final : public QObject {
    Q_OBJECT
public:
    enum class State { None, Loading, Ready, Failed };

    static CCImageCache &instance();

    // The image when loaded; otherwise a null image, and the load starts if it has not. An
    // address that may not be loaded fails at once.
    QImage image(const QUrl &url);
    State state(const QUrl &url) const;
    // "https://…" ("http://…" only while the service itself is reached over http), or the
    // program's own ":/…" / "qrc:/…"; anything else (a local path, "file:", another scheme)
    // gives an empty address.
    static QUrl normalize(const QString &address);
    // Whether an address is one that normalize() gives.
    static bool isLoadable(const QUrl &url);

Q_SIGNALS:
    void ready(const QUrl &url);
    void failed(const QUrl &url);

private:
    CCImageCache();
    void start(const QUrl &url);
    void decodeLater(const QUrl &url, const QByteArray &data);
    void finish(const QUrl &url, const QImage &image);

    QNetworkAccessManager *_net = nullptr;
    QCache<QUrl, QImage> _images;
    QHash<QUrl, State> _states;
};
