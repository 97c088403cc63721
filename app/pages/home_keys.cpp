/*
 * Binds keyboard shortcuts from the shortcuts table to a home, moves focus between regions, and
 * builds the shortcut sheet overlay. bindShortcut creates a window-wide QShortcut but runs its
 * handler only when the keyboard is inside the owner or nowhere. Its first successful call
 * installs one application-wide filter that lets single-chord table shortcuts win over text
 * fields. installHomeKeys shares one overlay pointer between the palette and the sheet, so only
 * one of them is open at a time.
 */
#include "pages/home_keys.h"

#include "pages/command_palette.h"
#include "pages/desktop_v2/desk_dashboard_state.h"
#include "pages/shortcuts.h"
#include "theme/app_typography.h"
#include "widgets/cc_text_label.h"
#include "widgets/shell/shell_overlay.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// Fixed height of the sheet's tree, in pixels.
constexpr int kSheetHeight = 420;

// Text fields claim some of these keys for editing (Ctrl+K deletes to the end of the line on
// this platform), which would make the palette unreachable while typing. The table's shortcuts
// go first; where none of them is active, the key still reaches the field as typed.
class TableKeysFirst final : public QObject {
public:
    explicit TableKeysFirst(QObject *parent) : QObject(parent) {
        // Only single-chord sequences of Shortcut bindings are collected; multi-chord sequences
        // are left to the widgets.
        for (const shortcuts::Entry &e : shortcuts::table())
            if (e.binding == shortcuts::Binding::Shortcut)
                for (const QKeySequence &k : e.keys)
                    if (k.count() == 1)
                        _keys.insert(k[0].toCombined());
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        // Swallowing ShortcutOverride for any watched object stops the focused widget from
        // accepting the override, so the key goes to the shortcut instead.
        if (event->type() == QEvent::ShortcutOverride &&
            _keys.contains(static_cast<QKeyEvent *>(event)->keyCombination().toCombined()))
            return true;
        return QObject::eventFilter(watched, event);
    }

private:
    QSet<int> _keys;
};

void putTableKeysFirst() {
    // A static QPointer gives one filter per application; if the filter is destroyed, a later call
    // creates a new one, and nothing is installed before qApp exists.
    static QPointer<TableKeysFirst> filter;
    if (!filter && qApp) {
        filter = new TableKeysFirst(qApp);
        qApp->installEventFilter(filter);
    }
}

bool takesFocus(QWidget *w) {
    // A widget can take focus here only with Tab in its policy, while enabled and visible.
    return (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisible();
}

} // namespace

QShortcut *bindShortcut(const QString &id, QWidget *owner, std::function<void()> handler) {
    const shortcuts::Entry *entry = shortcuts::find(id);
    // An unknown id, a non-Shortcut binding or a null owner returns null before the filter is
    // installed.
    if (!entry || entry->binding != shortcuts::Binding::Shortcut || !owner)
        return nullptr;
    putTableKeysFirst();
    auto *shortcut = new QShortcut(owner);
    shortcut->setKeys(entry->keys);
    // The whole window, so the keys work before anything has the keyboard; the owner must be on
    // screen, and a dialog or another page that has the keyboard keeps them.
    shortcut->setContext(Qt::WindowShortcut);
    shortcut->setProperty(kShortcutIdProperty, id);
    // The owner is the connection's context, so the handler is released along with the owner.
    QObject::connect(shortcut, &QShortcut::activated, owner, [owner, handler = std::move(handler)] {
        QWidget *focus = QApplication::focusWidget();
        // If the focus is in a widget outside the owner, the handler is skipped; when nothing has
        // focus, it runs.
        if (focus && focus != owner && !owner->isAncestorOf(focus))
            return;
        handler();
    });
    return shortcut;
}

std::function<void()> installHomeKeys(QWidget *home, HomeKeys keys) {
    // One palette or sheet at a time per home.
    auto layer = std::make_shared<QPointer<shell::ShellOverlay>>();
    const std::function<void()> openPalette = [home, keys, layer] {
        if (*layer)
            return;
        *layer =
            openCommandPalette(home, keys.linked ? keys.linked() : true, keys.openers, keys.store);
    };
    bindShortcut(QString::fromLatin1(shortcuts::kPalette), home, openPalette);
    bindShortcut(QString::fromLatin1(shortcuts::kSheet), home, [home, layer] {
        if (!*layer)
            *layer = openShortcutSheet(home);
    });
    if (keys.openers.openTab) {
        for (int i = 0; i < DeskDashboardState::kTabCount; ++i)
            bindShortcut(shortcuts::sectionId(i), home, [keys, i] {
                if (!keys.linked || keys.linked())
                    keys.openers.openTab(i);
            });
    }
    if (keys.cycleFocus)
        bindShortcut(QString::fromLatin1(shortcuts::kCycleFocus), home, keys.cycleFocus);
    // The returned opener has the same one-overlay guard as the key.
    return openPalette;
}

void focusNextRegion(const QList<QWidget *> &regions) {
    QList<QWidget *> shown;
    for (QWidget *r : regions)
        if (r && r->isVisible())
            shown << r;
    if (shown.isEmpty())
        return;
    QWidget *focus = QApplication::focusWidget();
    int at = -1;
    for (int i = 0; i < shown.size(); ++i)
        if (focus && (focus == shown[i] || shown[i]->isAncestorOf(focus)))
            at = i;
    for (int step = 1; step <= shown.size(); ++step) {
        // Example with 3 shown regions and focus in region 2: the steps try regions 0, 1 and then
        // 2 again; with at = -1 they try 0, 1, 2.
        QWidget *region = shown[(at + step) % shown.size()];
        QWidget *target = takesFocus(region) ? region : nullptr;
        // Follows the focus chain from the region until it comes back around, taking the first
        // descendant that can take focus; a region with none is skipped.
        for (QWidget *w = region->nextInFocusChain(); !target && w && w != region;
             w = w->nextInFocusChain()) {
            if (!region->isAncestorOf(w))
                continue;
            if (takesFocus(w))
                target = w;
        }
        if (target) {
            target->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

ShortcutSheet::ShortcutSheet(QWidget *parent) : QTreeWidget(parent) {
    setObjectName(QStringLiteral("shortcutSheet"));
    setAccessibleName(QString::fromLatin1(kTitle));
    setColumnCount(2);
    setHeaderLabels({QStringLiteral("Action"), QStringLiteral("Keys")});
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFrameShape(QFrame::NoFrame);
    setFixedHeight(kSheetHeight);
    header()->setSectionResizeMode(0, QHeaderView::Stretch);
    header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
    for (const shortcuts::Group &group : shortcuts::groups()) {
        auto *heading = new QTreeWidgetItem(this, {group.screen});
        heading->setFirstColumnSpanned(true);
        QFont bold = font();
        bold.setBold(true);
        heading->setFont(0, bold);
        // Headings are enabled but cannot be selected.
        heading->setFlags(Qt::ItemIsEnabled);
        for (const shortcuts::Entry &e : group.entries) {
            auto *row = new QTreeWidgetItem(heading, {e.action, shortcuts::keysText(e)});
            // The shortcut's id is stored under Qt::UserRole on column 0 of each row.
            row->setData(0, Qt::UserRole, e.id);
        }
    }
    expandAll();
    // Expanding first and then locking expansion keeps every group open.
    setItemsExpandable(false);
    // The current item starts on the first entry rather than on a heading.
    if (topLevelItemCount() > 0 && topLevelItem(0)->childCount() > 0)
        setCurrentItem(topLevelItem(0)->child(0));
}

shell::ShellOverlay *openShortcutSheet(QWidget *from) {
    QWidget *window = from ? from->window() : nullptr;
    // Without a widget or its window, there is nowhere to show the sheet, so null is returned.
    if (!window)
        return nullptr;
    auto *overlay = new shell::ShellOverlay(window, shell::ShellOverlay::Placement::Centre, true);
    overlay->setObjectName(QStringLiteral("shortcutSheetLayer"));
    overlay->card()->setAccessibleName(QString::fromLatin1(ShortcutSheet::kTitle));
    auto *title = new CCTextLabel(QString::fromLatin1(ShortcutSheet::kTitle), AppType::displayMd(),
                                  overlay->card());
    auto *sheet = new ShortcutSheet(overlay->card());
    auto *close = new QPushButton(QStringLiteral("Close"), overlay->card());
    close->setObjectName(QStringLiteral("shortcutSheetClose"));
    overlay->cardLayout()->addWidget(title);
    overlay->cardLayout()->addWidget(sheet);
    overlay->cardLayout()->addWidget(close, 0, Qt::AlignRight);
    QObject::connect(close, &QPushButton::clicked, overlay, [overlay] { overlay->finish({}); });
    overlay->open(sheet);
    return overlay;
}
