#pragma once
// Every keyboard shortcut the program has, in one table. The homes register their shortcuts from
// it by id and the shortcut sheet is drawn from it, so what the sheet lists is what the keys do.

#include <QKeySequence>
#include <QList>
#include <QString>

namespace shortcuts {

inline constexpr auto kPalette = "palette";
inline constexpr auto kSheet = "sheet";
inline constexpr auto kFindInbox = "find-inbox";
inline constexpr auto kCycleFocus = "cycle-focus";
// "section-1" … "section-6": the rail's tabs in order.
[[nodiscard]] QString sectionId(int tab);

// How a shortcut reaches the program: a shortcut object made from this table by its id, or the
// key handling of the screen it is listed under (lists, fields and dialogs that own their keys).
enum class Binding { Shortcut, Screen };

struct Entry {
    QString id;
    QString screen; // the sheet's heading it is listed under
    QString action; // what it does, as the sheet says it
    QList<QKeySequence> keys;
    Binding binding = Binding::Shortcut;
};

// The whole table, grouped by screen in sheet order.
[[nodiscard]] const QList<Entry> &table();
// The entry of an id, or null.
[[nodiscard]] const Entry *find(const QString &id);
// The keys as the sheet shows them: "Ctrl+/ or F1".
[[nodiscard]] QString keysText(const Entry &entry);

struct Group {
    QString screen;
    QList<Entry> entries;
};
// The table under its headings, in table order.
[[nodiscard]] QList<Group> groups();

} // namespace shortcuts
