#include "utils/image_decode.h"

#include <QBuffer>
#include <QImageReader>
#include <QRegularExpression>

#include <algorithm>

namespace imagedecode {

namespace {
constexpr qint64 kSmallPixels = 256 * 256;
constexpr qint64 kMaxPixelsPerByte = 4096;
} // namespace

QByteArray sniffFormat(const QByteArray &bytes) {
    if (bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return QByteArrayLiteral("png");
    if (bytes.startsWith("\xff\xd8\xff"))
        return QByteArrayLiteral("jpeg");
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"))
        return QByteArrayLiteral("gif");
    if (bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP")
        return QByteArrayLiteral("webp");
    return {};
}

QImage decode(const QByteArray &bytes, const Limits &limits) {
    if (bytes.isEmpty() || bytes.size() > limits.maxBytes)
        return {};
    const QByteArray format = sniffFormat(bytes);
    if (format.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // Only the handler of the sniffed format may read: no other plugin gets to guess.
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(true);
    // Qt's own ceiling as a second line, should a handler allocate before it knows the size.
    reader.setAllocationLimit(int(std::max<qint64>(1, (limits.maxPixels * 4) >> 20) + 1));
    QSize size = reader.size();
    // A GIF reader gives the first frame's size but allocates the whole screen of the header.
    if (format == "gif" && bytes.size() >= 10) {
        const auto le16 = [&bytes](int at) {
            return int(uchar(bytes.at(at))) | int(uchar(bytes.at(at + 1))) << 8;
        };
        size = size.expandedTo(QSize(le16(6), le16(8)));
    }
    const qint64 pixels = qint64(size.width()) * qint64(size.height());
    if (!size.isValid() || size.isEmpty() || pixels > limits.maxPixels)
        return {};
    // A few bytes that claim megapixels are a bomb, not a picture: no real encoder packs more
    // than a few thousand pixels into a byte, and small pictures pass whatever their bytes.
    if (pixels > kSmallPixels && pixels / bytes.size() > kMaxPixelsPerByte)
        return {};
    if (limits.maxSide > 0 && (size.width() > limits.maxSide || size.height() > limits.maxSide)) {
        QSize scaled = size.scaled(limits.maxSide, limits.maxSide, Qt::KeepAspectRatio);
        reader.setScaledSize(scaled.expandedTo(QSize(1, 1)));
    }
    QImage image = reader.read();
    // A handler that decoded more than its header promised is not trusted either.
    if (image.isNull() || qint64(image.width()) * qint64(image.height()) > limits.maxPixels)
        return {};
    // Not every handler honours the scaled size (a GIF's frame may differ from its screen).
    if (limits.maxSide > 0 && (image.width() > limits.maxSide || image.height() > limits.maxSide))
        image = image.scaled(image.size()
                                 .scaled(limits.maxSide, limits.maxSide, Qt::KeepAspectRatio)
                                 .expandedTo(QSize(1, 1)),
                             Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

std::optional<QByteArray> base64Bytes(const QString &text, qsizetype maxChars) {
    if (text.size() > maxChars)
        return std::nullopt;
    static const QRegularExpression prefix(QStringLiteral("^data:image\\/\\w+;base64,"));
    QString rest = text;
    rest.remove(prefix);
    rest = rest.trimmed();
    if (rest.isEmpty())
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(
        rest.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return std::nullopt;
    return decoded.decoded;
}

} // namespace imagedecode
