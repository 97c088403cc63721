// libFuzzer target: the link QR code as the service sends it, Base64 text with or without its
// data-address prefix, through the text cap, the Base64 reader and the picture decoding.

#include "fuzz_support.h"
#include "utils/image_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString text = fuzz::text(data, size);
    const auto bytes = imagedecode::base64Bytes(text, imagedecode::kQrTextMaxChars);
    if (!bytes)
        return 0;
    FUZZ_CHECK(text.size() <= imagedecode::kQrTextMaxChars);
    FUZZ_CHECK(!bytes->isEmpty() && bytes->size() <= text.size());
    const QImage image = imagedecode::decode(*bytes, imagedecode::kQrLimits);
    if (!image.isNull())
        FUZZ_CHECK(qint64(image.width()) * image.height() <= imagedecode::kQrLimits.maxPixels);
    return 0;
}
