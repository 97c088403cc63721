#pragma once
// The dialog that takes pasted phone numbers, asked by the broadcast list form and the broadcast
// composer alike.

#include "pages/screen_state.h"

#include <QCoroTask>
#include <QString>
#include <optional>

namespace groupdialogs {

inline constexpr auto kPasteHint = "Paste numbers \u2014 separated by commas, spaces or new lines";

// The trimmed text of its field, or nothing on "Cancel" or when the screen closed.
[[nodiscard]] QCoro::Task<std::optional<QString>> pasteNumbers(ScreenState *screen, QString title,
                                                               QString actionLabel);

} // namespace groupdialogs
