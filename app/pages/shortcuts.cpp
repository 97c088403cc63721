/*
 * Builds one fixed table of keyboard shortcuts, each entry holding an id, the heading it is listed
 * under, a description and one or more key sequences. The table is built once, on the first call
 * to table(), and every other function reads that same list. find() looks up an entry by id,
 * keysText() turns its keys into display text, and groups() splits the table into consecutive runs
 * under one heading for a shortcut sheet.
 */
#include "pages/shortcuts.h"

#include "pages/desktop_v2/desk_dashboard_state.h"

namespace shortcuts {

namespace {

// The order of the entries here is the order of the sheet, and groups() depends on entries with
// the same heading being next to each other.
QList<Entry> build() {
    const QString anywhere = QStringLiteral("Anywhere");
    const QString home = QStringLiteral("Home");
    const QString messages = QStringLiteral("Messages");
    const QString conversation = QStringLiteral("Conversation");
    const QString palette = QStringLiteral("Command palette");
    const QString lists = QStringLiteral("Lists");
    const QString dialogs = QStringLiteral("Dialogs");

    QList<Entry> t{
        {QString::fromLatin1(kPalette),
         anywhere,
         QStringLiteral("Search screens, actions, conversations and contacts"),
         {QKeySequence(Qt::CTRL | Qt::Key_K)}},
        {QString::fromLatin1(kSheet),
         anywhere,
         QStringLiteral("Show keyboard shortcuts"),
         {QKeySequence(Qt::CTRL | Qt::Key_Slash), QKeySequence(Qt::Key_F1)}},
    };
    // One entry per dashboard tab, in tab order. For example, tab 0 gets the id "section-1" and
    // Ctrl+1, and tab 2 gets "section-3" and Ctrl+3.
    const auto &tabs = DeskDashboardState::tabs();
    for (int i = 0; i < tabs.size(); ++i)
        t.append({sectionId(i),
                  home,
                  QStringLiteral("Go to ") + tabs[i].label,
                  {QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + i))}});
    t.append({QString::fromLatin1(kCycleFocus),
              home,
              QStringLiteral("Move between the menu, the list and the conversation"),
              {QKeySequence(Qt::Key_F6)}});
    t.append({QString::fromLatin1(kFindInbox),
              messages,
              QStringLiteral("Search the inbox"),
              {QKeySequence(QKeySequence::Find)}});
    // Entries marked Binding::Screen reuse keys such as Up, Down, Escape and Ctrl+Return under
    // different headings; nothing in this table checks for such overlaps.
    t.append({QStringLiteral("next-conversation"),
              messages,
              QStringLiteral("Open the next or the previous conversation"),
              {QKeySequence(Qt::Key_Down), QKeySequence(Qt::Key_Up)},
              Binding::Screen});
    t.append({QStringLiteral("send-reply"),
              conversation,
              QStringLiteral("Send the reply"),
              {QKeySequence(Qt::CTRL | Qt::Key_Return)},
              Binding::Screen});
    t.append({QStringLiteral("palette-move"),
              palette,
              QStringLiteral("Move through the results"),
              {QKeySequence(Qt::Key_Down), QKeySequence(Qt::Key_Up)},
              Binding::Screen});
    t.append({QStringLiteral("palette-open"),
              palette,
              QStringLiteral("Open the chosen result"),
              {QKeySequence(Qt::Key_Return)},
              Binding::Screen});
    t.append({QStringLiteral("palette-close"),
              palette,
              QStringLiteral("Close and go back to where you were"),
              {QKeySequence(Qt::Key_Escape)},
              Binding::Screen});
    t.append({QStringLiteral("row-menu"),
              lists,
              QStringLiteral("Open the menu of the chosen row"),
              {QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)},
              Binding::Screen});
    t.append({QStringLiteral("row-delete"),
              lists,
              QStringLiteral("Delete the chosen row"),
              {QKeySequence(Qt::Key_Delete)},
              Binding::Screen});
    t.append({QStringLiteral("back"),
              dialogs,
              QStringLiteral("Close the dialog or go back"),
              {QKeySequence(Qt::Key_Escape), QKeySequence(QKeySequence::Back)},
              Binding::Screen});
    t.append({QStringLiteral("save-text"),
              dialogs,
              QStringLiteral("Save the text being edited"),
              {QKeySequence(Qt::CTRL | Qt::Key_Return)},
              Binding::Screen});
    return t;
}

} // namespace

// Tab indexes start at 0 but ids start at 1, matching the digit key used for that tab.
QString sectionId(int tab) {
    return QStringLiteral("section-%1").arg(tab + 1);
}

// A function-local static, so the first call builds the table and later calls return that same
// list. It therefore holds the tabs that existed at the first call.
const QList<Entry> &table() {
    static const QList<Entry> t = build();
    return t;
}

// A linear scan that returns the first entry with a matching id, or null. The pointer stays valid
// because it points into the static table.
const Entry *find(const QString &id) {
    for (const Entry &e : table())
        if (e.id == id)
            return &e;
    return nullptr;
}

// For example, the sheet entry yields "Ctrl+/ or F1" on most platforms. An entry with no keys
// yields an empty string.
QString keysText(const Entry &entry) {
    QStringList parts;
    for (const QKeySequence &k : entry.keys)
        parts << k.toString(QKeySequence::NativeText);
    return parts.join(QStringLiteral(" or "));
}

QList<Group> groups() {
    QList<Group> out;
    for (const Entry &e : table()) {
        // Only consecutive entries are merged, so a heading that appeared again later in the table
        // would start a second group.
        if (out.isEmpty() || out.last().screen != e.screen)
            out.append({e.screen, {}});
        out.last().entries.append(e);
    }
    return out;
}

} // namespace shortcuts
