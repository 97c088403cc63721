#pragma once
// Deeper tones of the palette's hues, for words. The palette's state and accent colours stay
// the fills, washes, icons and strokes; text set small in them over paper or over their own
// wash falls below a 4.5:1 contrast, so it is drawn in the same hue's tone here instead.

#include "theme/app_colors.h"

struct AppInk {
    static constexpr QColor gold = AppColorsDetail::argb(0xFF785A1C);
    static constexpr QColor overline = AppColorsDetail::argb(0xFF6A5A33);
    static constexpr QColor muted = AppColorsDetail::argb(0xFF635A4A);
    static constexpr QColor green = AppColorsDetail::argb(0xFF1A6644);
    static constexpr QColor red = AppColorsDetail::argb(0xFF9D334B);
    static constexpr QColor amber = AppColorsDetail::argb(0xFF7A5415);
    static constexpr QColor slate = AppColorsDetail::argb(0xFF3E5D74);

    // The colour to set words in when a control is coloured c: the tone of c's hue for the
    // palette's gold, state and caption colours (keeping c's opacity), c itself otherwise
    // (ink, onGold, white, ...).
    static QColor of(const QColor &c) {
        QColor deep = toneOf(c.rgb());
        deep.setAlpha(c.alpha());
        return deep;
    }

private:
    static QColor toneOf(QRgb rgb) {
        if (rgb == AppColors::gold.rgb() || rgb == AppColors::goldLight.rgb() ||
            rgb == AppColors::goldDeep.rgb())
            return gold;
        if (rgb == AppColors::overlineGold.rgb())
            return overline;
        if (rgb == AppColors::muted.rgb())
            return muted;
        if (rgb == AppColors::green.rgb())
            return green;
        if (rgb == AppColors::red.rgb())
            return red;
        if (rgb == AppColors::amber.rgb())
            return amber;
        if (rgb == AppColors::slate.rgb())
            return slate;
        return QColor::fromRgb(rgb);
    }
};
