#pragma once
// The screens reached from the settings screen's rows that this part of the program builds.

namespace routes {

inline constexpr auto kMessageInterval = "/message-interval";
inline constexpr auto kWebhookSettings = "/webhook-settings";

} // namespace routes
