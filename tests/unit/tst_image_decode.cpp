// Pictures from outside decoded under limits: only the listed formats, nothing larger than the
// caps (checked from the header, so a bomb is refused before its pixels exist), large ones
// scaled, and the Base64 text of the QR code capped before it is decoded.

#include "utils/image_decode.h"

#include <QBuffer>
#include <QImageReader>
#include <QtTest>

using imagedecode::Limits;
Q_DECLARE_METATYPE(Limits)

namespace {

QByteArray encoded(const QImage &image, const char *format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage filled(int width, int height, QImage::Format format = QImage::Format_RGB32) {
    QImage image(width, height, format);
    image.fill(Qt::darkCyan);
    return image;
}

// The smallest GIF: one white pixel.
const QByteArray kGif = QByteArray::fromHex("474946383961010001008000"
                                            "00ffffff000000"
                                            "21f90401000000002c00000000010001000002024401003b");

// The same pixel with the header's screen set to another size.
QByteArray gifWithScreen(int width, int height) {
    QByteArray gif = kGif;
    gif[6] = char(width & 0xff);
    gif[7] = char(width >> 8);
    gif[8] = char(height & 0xff);
    gif[9] = char(height >> 8);
    return gif;
}

} // namespace

class TestImageDecode : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void listedFormatsDecode_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("size");
        QTest::newRow("png") << encoded(filled(24, 16), "png") << QSize(24, 16);
        QTest::newRow("jpeg") << encoded(filled(24, 16), "jpeg") << QSize(24, 16);
        QTest::newRow("gif") << kGif << QSize(1, 1);
        QTest::newRow("webp") << encoded(filled(24, 16), "webp") << QSize(24, 16);
    }
    void listedFormatsDecode() {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, size);
        QVERIFY(!bytes.isEmpty());
        QCOMPARE(imagedecode::decode(bytes, imagedecode::kPictureLimits).size(), size);
    }

    // Qt reads each of these, but a picture from the service may only be one of the list.
    void otherFormatsAreRefused_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("bmp") << encoded(filled(4, 4), "bmp");
        QTest::newRow("ppm") << encoded(filled(4, 4), "ppm");
        QTest::newRow("xpm") << encoded(filled(4, 4), "xpm");
        QTest::newRow("tiff") << encoded(filled(4, 4), "tiff");
        QTest::newRow("svg") << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" "
                                           "height=\"4\"><rect width=\"4\" height=\"4\"/></svg>");
    }
    void otherFormatsAreRefused() {
        QFETCH(QByteArray, bytes);
        QVERIFY(!QImage::fromData(bytes).isNull());
        QVERIFY(imagedecode::decode(bytes, imagedecode::kPictureLimits).isNull());
    }

    void limits_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Limits>("limits");
        QTest::addColumn<QSize>("size"); // empty: refused

        const QByteArray png = encoded(filled(24, 16), "png");
        const qint64 n = png.size();
        QTest::newRow("bytes at the cap") << png << Limits{n, 1000, 0} << QSize(24, 16);
        QTest::newRow("bytes over the cap") << png << Limits{n - 1, 1000, 0} << QSize();
        QTest::newRow("pixels at the cap") << png << Limits{n, 24 * 16, 0} << QSize(24, 16);
        QTest::newRow("pixels over the cap") << png << Limits{n, 24 * 16 - 1, 0} << QSize();
        QTest::newRow("scaled to the side") << png << Limits{n, 1000, 12} << QSize(12, 8);
        const QByteArray wide = encoded(filled(3000, 1), "png");
        QTest::newRow("never scaled to nothing")
            << wide << imagedecode::kPictureLimits << QSize(imagedecode::kAvatarSide, 1);
        // The GIF reader gives the frame's size but allocates the screen.
        QTest::newRow("gif screen past the pixel cap")
            << gifWithScreen(257, 65535) << imagedecode::kPictureLimits << QSize();
        QTest::newRow("megapixels claimed by a few bytes")
            << gifWithScreen(4000, 4000) << imagedecode::kPictureLimits << QSize();
        QTest::newRow("gif screen past the side")
            << gifWithScreen(1, 2049) << imagedecode::kPictureLimits
            << QSize(1, imagedecode::kAvatarSide);
        QTest::newRow("empty") << QByteArray() << imagedecode::kPictureLimits << QSize();
        QTest::newRow("header only") << png.left(33) << imagedecode::kPictureLimits << QSize();
    }
    void limits() {
        QFETCH(QByteArray, bytes);
        QFETCH(Limits, limits);
        QFETCH(QSize, size);
        const QImage image = imagedecode::decode(bytes, limits);
        QCOMPARE(image.isNull(), size.isEmpty());
        if (!size.isEmpty())
            QCOMPARE(image.size(), size);
    }

    // A picture Qt itself would decode (its own limit is far higher) but that is larger than
    // any avatar: refused from its header, before its 17 million pixels are allocated.
    void bombIsRefusedFromItsHeader() {
        const QByteArray png = encoded(filled(4100, 4100, QImage::Format_Grayscale8), "png");
        QVERIFY(png.size() < 100 * 1024);
        QBuffer buffer;
        buffer.setData(png);
        QCOMPARE(QImageReader(&buffer).size(), QSize(4100, 4100));
        QVERIFY(imagedecode::decode(png, imagedecode::kPictureLimits).isNull());
    }

    void qrTextIsCappedBeforeDecoding() {
        const QByteArray png = encoded(filled(41, 41), "png");
        const QString prefix = QStringLiteral("data:image/png;base64,");
        const QString text = prefix + QString::fromLatin1(png.toBase64());
        QCOMPARE(imagedecode::base64Bytes(text, text.size()), png);
        QVERIFY(!imagedecode::base64Bytes(text, text.size() - 1));
        // Padding a real code past the cap with white space is refused too.
        const QString padded = text + QString(imagedecode::kQrTextMaxChars, QLatin1Char(' '));
        QVERIFY(!imagedecode::base64Bytes(padded, imagedecode::kQrTextMaxChars));
    }
};

QTEST_MAIN(TestImageDecode)
#include "tst_image_decode.moc"
