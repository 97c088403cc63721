#pragma once

#include <QColor>
#include <QString>

struct HexColor {
    // "#RRGGBB" → opaque colour: "ff" is put before the digits after the first "#" and the
    // result read as base-16 ARGB. Text that does not parse gives an invalid QColor.
    static QColor fromHex(const QString &text);
};
