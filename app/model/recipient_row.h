#pragma once
// What a recipient row holds, shared by the models that list contacts and groups for a send and
// the list that paints and ticks them.

#include <Qt>

namespace recipients {

enum Role {
    TitleRole = Qt::UserRole + 1,
    SubtitleRole,
    AvatarColorRole,
    SelectedRole,
    GroupRole,
    SampleRole,
};

// The subtitle of a WhatsApp group row.
inline constexpr auto kGroupSubtitle = "WhatsApp Group";

} // namespace recipients
