#include "utils/text_direction.h"

namespace {
constexpr char16_t kRtlRanges[][2] = {
    {0x0590, 0x05FF}, // Hebrew
    {0x0600, 0x06FF}, // Arabic
    {0x0750, 0x077F}, // Arabic Supplement
    {0x08A0, 0x08FF}, // Arabic Extended-A
    {0xFB50, 0xFDFF}, // Arabic Presentation Forms-A
    {0xFE70, 0xFEFF}, // Arabic Presentation Forms-B
};
} // namespace

bool ccIsRtl(QStringView text) {
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        for (const auto &r : kRtlRanges) {
            if (u >= r[0] && u <= r[1])
                return true;
        }
    }
    return false;
}

Qt::LayoutDirection ccDirOf(QStringView text) {
    return ccIsRtl(text) ? Qt::RightToLeft : Qt::LeftToRight;
}
