// libFuzzer target: the link QR code as the service sends it, Base64 text with or without its
// data-address prefix, through the text cap, the Base64 reader and the picture decoding.

#include "fuzz_support.h"
#include "utils/image_decode.h"

namespace {

void check(const QString &text) {
    const auto bytes = imagedecode::base64Bytes(text, imagedecode::kQrTextMaxChars);
    if (!bytes)
        return;
    FUZZ_CHECK(text.size() <= imagedecode::kQrTextMaxChars);
    FUZZ_CHECK(!bytes->isEmpty() && bytes->size() <= text.size());
    const QImage image = imagedecode::decode(*bytes, imagedecode::kQrLimits);
    if (!image.isNull())
        FUZZ_CHECK(qint64(image.width()) * image.height() <= imagedecode::kQrLimits.maxPixels);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    check(fuzz::text(data, size));
    // The input as the picture itself too, so that the decoding is reached without the fuzzer
    // having to write Base64.
    const QString wrapped = QStringLiteral("data:image/png;base64,") +
                            QString::fromLatin1(fuzz::bytes(data, size).toBase64());
    check(wrapped);
    if (size > 0)
        FUZZ_CHECK(imagedecode::base64Bytes(wrapped, imagedecode::kQrTextMaxChars).has_value() ==
                   (wrapped.size() <= imagedecode::kQrTextMaxChars));
    return 0;
}
