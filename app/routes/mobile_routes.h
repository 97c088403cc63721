#pragma once
// The narrow-window home (its route, kMobileDashboard, is named beside the scheduling wizard's,
// which makes way for it) and when it is chosen instead of the desktop one.

#include "routes/schedule_route.h"

namespace routes {

// Below this window width the desktop home's rail and lists no longer fit: the home is the
// mobile dashboard with its bottom navigation.
inline constexpr int kNarrowWindowWidth = 800;

[[nodiscard]] inline bool isNarrowWidth(int width) {
    return width > 0 && width < kNarrowWindowWidth;
}

// The program's window is narrower than the desktop home needs (false without a window).
[[nodiscard]] bool windowIsNarrow();

} // namespace routes
