#pragma once
// The keys of the homes (desktop and narrow): the command palette, the shortcut sheet, the
// sections by number and, on the desktop, moving between the rail, the list and the
// conversation. Every shortcut is made from the one table in pages/shortcuts.h.

#include "pages/command_palette_state.h"

#include <QTreeWidget>
#include <functional>

class InboxProvider;
class QShortcut;

namespace shell {
class ShellOverlay;
}

// The property a shortcut made from the table carries its id under.
inline constexpr auto kShortcutIdProperty = "norvikShortcutId";

// A shortcut of the table, active while `owner` is shown and the keyboard is inside it or
// nowhere; null for an unknown id or a key the screens handle themselves.
QShortcut *bindShortcut(const QString &id, QWidget *owner, std::function<void()> handler);

struct HomeKeys {
    // Whether the device is linked now.
    std::function<bool()> linked;
    // How the palette opens a tab or a conversation (see CommandPaletteState::Openers).
    CommandPaletteState::Openers openers;
    // F6; left empty where the home has no such regions.
    std::function<void()> cycleFocus;
    InboxProvider *store = nullptr;
};

// Binds the palette, the sheet, Ctrl+1…6 (through openers.openTab, when given) and F6 (when
// given) to `home`. Returns what opens the palette, for the home's own search button.
std::function<void()> installHomeKeys(QWidget *home, HomeKeys keys);

// Moves the keyboard to the region after the one it is in (wrapping), skipping regions that are
// missing or hidden. A region takes focus itself when it can, else its first control that can.
void focusNextRegion(const QList<QWidget *> &regions);

// The sheet of every shortcut, grouped by screen.
class ShortcutSheet final : public QTreeWidget {
    Q_OBJECT
public:
    static constexpr auto kTitle = "Keyboard shortcuts";
    explicit ShortcutSheet(QWidget *parent = nullptr);
};

// Opens the shortcut sheet over the window `from` is in.
shell::ShellOverlay *openShortcutSheet(QWidget *from);
