// libFuzzer target: pictures from the service (avatars, the QR code) through the limited
// decoding: format by the first bytes, byte and pixel caps before decoding, scaling.

#include "fuzz_support.h"
#include "utils/image_decode.h"

namespace {

void check(const QByteArray &bytes, const imagedecode::Limits &limits) {
    const QImage image = imagedecode::decode(bytes, limits);
    if (image.isNull())
        return;
    FUZZ_CHECK(!imagedecode::sniffFormat(bytes).isEmpty());
    FUZZ_CHECK(bytes.size() <= limits.maxBytes);
    FUZZ_CHECK(qint64(image.width()) * image.height() <= limits.maxPixels);
    if (limits.maxSide > 0)
        FUZZ_CHECK(image.width() <= limits.maxSide && image.height() <= limits.maxSide);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes = fuzz::bytes(data, size);
    check(bytes, imagedecode::kPictureLimits);
    // Small caps, so that the refusals and the scaling are reached by small inputs too.
    check(bytes, imagedecode::Limits{4096, 64 * 64, 16});
    return 0;
}
