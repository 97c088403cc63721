#pragma once
// Pictures by address (avatars, thumbnails): loaded once, kept in memory, shared by widgets and
// list delegates. A delegate asks for image(url) on every paint and repaints on ready().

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

    // The image when loaded; otherwise a null image, and the load starts if it has not.
    QImage image(const QUrl &url);
    State state(const QUrl &url) const;
    // "http(s)://…", "file://…", "qrc:/…", ":/…" or a plain local path.
    static QUrl normalize(const QString &address);

Q_SIGNALS:
    void ready(const QUrl &url);
    void failed(const QUrl &url);

private:
    CCImageCache();
    void start(const QUrl &url);
    void finish(const QUrl &url, const QByteArray &data);

    QNetworkAccessManager *_net = nullptr;
    QCache<QUrl, QImage> _images;
    QHash<QUrl, State> _states;
};
