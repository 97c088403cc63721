// Picture addresses come from the service: only web addresses are fetched (plain http only when
// the service itself is plain http), the program's own pictures come from its resources, and
// no address makes the client read a local file (a device would never end, a FIFO never
// answer). What is fetched is decoded under the picture limits.

#include "api/app_config.h"
#include "fake_service.h"
#include "widgets/cc_image_cache.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

namespace {

QByteArray png(int width, int height) {
    QImage image(width, height, QImage::Format_Grayscale8);
    image.fill(90);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes;
}

} // namespace

class TestImageCache : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        QVERIFY(_dir.isValid());
        _picture = _dir.filePath(QStringLiteral("face.png"));
        QFile file(_picture);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(png(8, 8)) > 0);
        file.close();
        _fifo = _dir.filePath(QStringLiteral("fifo"));
        QCOMPARE(::mkfifo(QFile::encodeName(_fifo).constData(), 0600), 0);
        AppConfig::setServiceUrl(_service.url());
        _service.on("GET", QStringLiteral("/face.png"),
                    FakeAnswer::raw(png(8, 8), 200, "image/png"));
    }

    void localAddressesAreNeverRead_data() {
        QTest::addColumn<QString>("address");
        // A real picture on disk, so that reading it would show it.
        QTest::newRow("bare path") << _picture;
        QTest::newRow("file address") << QUrl::fromLocalFile(_picture).toString();
        QTest::newRow("relative path") << QStringLiteral("face.png");
        QTest::newRow("device") << QStringLiteral("/dev/zero");
        QTest::newRow("device file address") << QStringLiteral("file:///dev/zero");
        QTest::newRow("system file") << QStringLiteral("file:///etc/passwd");
        QTest::newRow("fifo") << _fifo;
        QTest::newRow("fifo file address") << QUrl::fromLocalFile(_fifo).toString();
        QTest::newRow("other scheme") << QStringLiteral("ftp://127.0.0.1/face.png");
        QTest::newRow("web scheme without host") << QStringLiteral("https:face.png");
    }
    void localAddressesAreNeverRead() {
        QFETCH(QString, address);
        QVERIFY(CCImageCache::normalize(address).isEmpty());
        // Handed over as an address all the same, it fails without being opened.
        auto &cache = CCImageCache::instance();
        const QUrl url = address.startsWith(u'/') ? QUrl::fromLocalFile(address) : QUrl(address);
        QVERIFY(cache.image(url).isNull());
        QTRY_COMPARE(cache.state(url), CCImageCache::State::Failed);
        QVERIFY(_service.requests().isEmpty());
    }

    void webAddressesFollowTheService() {
        auto &cache = CCImageCache::instance();
        const QString address =
            _service.url().resolved(QUrl(QStringLiteral("face.png"))).toString();
        const QUrl url = CCImageCache::normalize(address);
        QCOMPARE(url, QUrl(address));
        QVERIFY(cache.image(url).isNull());
        QCOMPARE(cache.state(url), CCImageCache::State::Loading);
        QTRY_COMPARE(cache.state(url), CCImageCache::State::Ready);
        QCOMPARE(cache.image(url).size(), QSize(8, 8));

        // Once the service is reached over https, plain http pictures are not fetched.
        AppConfig::setServiceUrl(QUrl(QStringLiteral("https://service.test")));
        QVERIFY(CCImageCache::normalize(address).isEmpty());
        QVERIFY(!CCImageCache::normalize(QStringLiteral("https://cdn.test/a.jpg")).isEmpty());
        AppConfig::setServiceUrl(_service.url());
    }

    void programPicturesComeFromResources() {
        auto &cache = CCImageCache::instance();
        for (const QString &address : {QStringLiteral(":/asset/images/norvik_msg.png"),
                                       QStringLiteral("qrc:/asset/images/norvik_msg.png")}) {
            const QUrl url = CCImageCache::normalize(address);
            QVERIFY2(!url.isEmpty(), qPrintable(address));
            (void)cache.image(url);
            QTRY_COMPARE(cache.state(url), CCImageCache::State::Ready);
        }
    }

    void oversizedPicturesFail_data() {
        QTest::addColumn<QByteArray>("body");
        // Its header asks for 17 million pixels; a few kilobytes on the wire.
        QTest::newRow("bomb") << png(4100, 4100);
        QTest::newRow("more bytes than any picture") << QByteArray(17 * 1024 * 1024, '\0');
        QTest::newRow("not a listed format") << QByteArray("BM not a picture for us");
    }
    void oversizedPicturesFail() {
        QFETCH(QByteArray, body);
        const QString path = QStringLiteral("/big-") +
                             QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-');
        _service.on("GET", path, FakeAnswer::raw(body, 200, "image/png"));
        const QUrl url = CCImageCache::normalize(_service.url().resolved(QUrl(path)).toString());
        auto &cache = CCImageCache::instance();
        (void)cache.image(url);
        QTRY_COMPARE(cache.state(url), CCImageCache::State::Failed);
    }

private:
    FakeService _service;
    QTemporaryDir _dir;
    QString _picture;
    QString _fifo;
};

QTEST_MAIN(TestImageCache)
#include "tst_image_cache.moc"
