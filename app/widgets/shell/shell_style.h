#pragma once
// Sizes, timings and fonts shared by the shell's own widgets (navigation, notices, dialogs,
// sheets). Colours come from AppColors.

#include <QFont>
#include <QString>

namespace shell::style {

// Overlays and notices.
inline constexpr int kCardRadius = 20;
inline constexpr int kNoticeRadius = 13;
inline constexpr int kDialogWidth = 420;
inline constexpr int kSheetMaxWidth = 560;
inline constexpr int kNoticeMaxWidth = 560;
inline constexpr int kNoticeMargin = 24;
inline constexpr int kOverlayMargin = 24;
inline constexpr int kSheetRiseMs = 240;
inline constexpr qreal kScrimOpacity = 0.32;
inline constexpr qreal kDisabledOpacity = 0.45;

// True when animations should have zero length (the platform asks for less motion).
[[nodiscard]] bool reduceMotion();

// The type faces, with the Arabic fallbacks, for the few texts the shell draws itself.
[[nodiscard]] QFont serif(qreal pixelSize, int weight = 600);
[[nodiscard]] QFont sans(qreal pixelSize, int weight = 500);

} // namespace shell::style
