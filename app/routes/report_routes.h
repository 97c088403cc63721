#pragma once
// The reporting screens the settings screen opens as full screens. They take no inputs.

namespace routes::reports {

inline constexpr auto kAnalytics = "/analytics";
inline constexpr auto kCampaigns = "/campaigns";

} // namespace routes::reports
