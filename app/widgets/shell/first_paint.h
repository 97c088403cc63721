#pragma once
// Work that can wait until a screen has put its first frame up: connecting, fetching, warming
// caches. Running it after the first paint shows the window sooner; the work starts a moment
// later either way.

#include <QWidget>
#include <chrono>
#include <functional>

namespace shell {

// Runs `fn` once, on the turn of the event loop after `w` is first painted, or after `fallback`
// when `w` is not painted by then (never shown, or covered). Never runs once `w` is gone.
void afterFirstPaint(QWidget *w, std::function<void()> fn,
                     std::chrono::milliseconds fallback = std::chrono::milliseconds(300));

} // namespace shell
