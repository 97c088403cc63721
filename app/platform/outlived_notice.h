#pragma once
// The notice about work that went on after its screen had closed (a send that failed once the
// user had left): nothing left on screen explains it, so it stays up longer than a screen's own.

#include <QString>

namespace ui {

inline constexpr int kOutlivedNoticeMs = 8000;

// An error notice through the UI host, when there is one.
void showOutlivedNotice(const QString &text);

} // namespace ui
