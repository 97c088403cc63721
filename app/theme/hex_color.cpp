#include "theme/hex_color.h"

QColor HexColor::fromHex(const QString &text) {
    QString digits = text;
    if (const qsizetype hash = digits.indexOf(u'#'); hash >= 0)
        digits.remove(hash, 1);
    const QString argb = QStringLiteral("ff") + digits;
    // More than eight digits would not fit an ARGB value; a short one reads as it stands.
    if (digits.isEmpty() || argb.size() > 8)
        return {};
    bool ok = false;
    const uint value = argb.toUInt(&ok, 16);
    return ok ? QColor::fromRgba(value) : QColor();
}
