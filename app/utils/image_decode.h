#pragma once
// Pictures that come from outside the program (avatars, the link QR code) decoded under limits:
// a short list of formats recognised by their first bytes, a cap on the bytes, and a cap on the
// decoded size checked from the header before any pixel is allocated.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>

namespace imagedecode {

struct Limits {
    qint64 maxBytes = 0;
    // Width × height as stored; larger pictures are refused before they are decoded.
    qint64 maxPixels = 0;
    // Larger pictures are decoded scaled down to fit a square of this side; 0 keeps the size.
    int maxSide = 0;
};

// Avatars: a 12-megapixel photo still passes (JPEG decodes it scaled), a bomb does not. They are
// kept at the largest size an avatar is shown (72 px at up to 3× scale), not as sent.
inline constexpr int kAvatarSide = 256;
inline constexpr Limits kPictureLimits{16 * 1024 * 1024, 4096LL * 4096, kAvatarSide};

// The link QR code arrives as Base64 text of a small PNG.
inline constexpr qsizetype kQrTextMaxChars = 64 * 1024;
inline constexpr Limits kQrLimits{kQrTextMaxChars, 1024LL * 1024, 0};

// "png", "jpeg", "gif" or "webp" when the bytes start like one; empty otherwise.
[[nodiscard]] QByteArray sniffFormat(const QByteArray &bytes);

// The picture, or a null image when the bytes are not one of the formats above or break a limit.
[[nodiscard]] QImage decode(const QByteArray &bytes, const Limits &limits);

// The bytes of a picture sent as text: Base64, with or without a leading
// "data:image/<type>;base64,". Nothing when the text is longer than `maxChars`, empty after the
// prefix, or not Base64.
[[nodiscard]] std::optional<QByteArray> base64Bytes(const QString &text, qsizetype maxChars);

} // namespace imagedecode
