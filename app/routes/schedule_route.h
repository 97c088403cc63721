#pragma once
// The scheduling routes: the wizard, and the mobile dashboard that takes its place after a
// schedule has been stored. Neither takes arguments.

namespace routes {

inline constexpr auto kScheduleMessages = "ScheduleMessages";
inline constexpr auto kMobileDashboard = "MobileDashboard";

} // namespace routes
