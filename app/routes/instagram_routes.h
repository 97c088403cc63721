#pragma once
// The Instagram screens: the connect page (a settings row) and the web login it opens.

namespace routes {

inline constexpr auto kInstagramConnect = "/instagram-connect";
// A full-screen dialog page that closes with the harvested login, or with nothing.
inline constexpr auto kInstagramWebview = "InstagramWebview";

} // namespace routes
