/*
 * Gives a QListView an accessibility tree whose rows a screen reader can press or open a menu on.
 * ccSetRowActions stores the actions in a named child object of the view and installs, once, a
 * factory that builds ListAccessible only for views carrying such a child. ListAccessible makes
 * one RowAccessible per row position on demand, registers it with QAccessible, keeps its id and
 * deletes it when it goes. Each RowAccessible turns its row number into a model index on every
 * query, so its name, state and actions follow the model as it changes.
 */
#include "widgets/cc_list_accessible.h"

#include "widgets/cc_item_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QItemSelectionModel>
#include <QListView>
#include <QPointer>
#include <QWindow>

namespace {

// This object name is used both to tag the holder and to find it again.
constexpr const char *kActionsName = "ccRowActions";

// Holds a list's actions as a child of the view, so that they live and die with it.
class RowActionsHolder final : public QObject {
public:
    // Parented to the view, so Qt deletes the holder with it.
    RowActionsHolder(QListView *view, CCRowActions a) : QObject(view), actions(std::move(a)) {
        setObjectName(QString::fromLatin1(kActionsName));
    }
    CCRowActions actions;
};

const RowActionsHolder *holderOf(const QListView *view) {
    // Direct children only, so a holder belonging to a list nested inside is not found; a null
    // view gives null.
    return view ? view->findChild<RowActionsHolder *>(QString::fromLatin1(kActionsName),
                                                      Qt::FindDirectChildrenOnly)
                : nullptr;
}

// One row. It reads the view each time it is asked, so it never goes stale.
class RowAccessible final : public CCViewItemAccessible<QListView>,
                            public QAccessibleActionInterface {
public:
    // Keeps a row number, not an index; once the model shrinks below it the row reads as invalid.
    RowAccessible(QListView *view, int row) : CCViewItemAccessible(view), _row(row) {}

    bool isValid() const override { return index().isValid(); }
    QString text(QAccessible::Text t) const override {
        const QModelIndex i = index();
        if (!i.isValid())
            return {};
        if (t == QAccessible::Name) {
            // The accessible text is preferred and the display text is the fallback.
            const QString spoken = i.data(Qt::AccessibleTextRole).toString();
            return spoken.isEmpty() ? i.data(Qt::DisplayRole).toString() : spoken;
        }
        if (t == QAccessible::Description)
            return i.data(Qt::AccessibleDescriptionRole).toString();
        return {};
    }
    // Names come from the model, so setting text does nothing.
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override {
        const QModelIndex i = index();
        if (!i.isValid())
            return {};
        // visualRect is in viewport coordinates; accessibility wants screen coordinates.
        const QRect r = _view->visualRect(i);
        return QRect(_view->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override {
        QAccessible::State st;
        const QModelIndex i = index();
        if (!i.isValid())
            return st;
        const bool enabled = i.flags().testFlag(Qt::ItemIsEnabled);
        st.disabled = !enabled;
        // Rows that show nothing (spacing at the end) are not read at all.
        st.invisible = !_view->isVisible() || text(QAccessible::Name).isEmpty();
        // Offscreen when the row is scrolled out of the viewport.
        st.offscreen = !_view->viewport()->rect().intersects(_view->visualRect(i));
        st.focusable = enabled;
        // Focused only while the view has focus and this row is current.
        st.focused = enabled && _view->hasFocus() && _view->currentIndex() == i;
        st.selectable = i.flags().testFlag(Qt::ItemIsSelectable);
        // The view may have no selection model.
        st.selected = _view->selectionModel() && _view->selectionModel()->isSelected(i);
        return st;
    }
    // Only the action interface is offered.
    void *interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface *>(this);
        return nullptr;
    }

    QStringList actionNames() const override {
        const QModelIndex i = index();
        const RowActionsHolder *h = holderOf(_view);
        // A disabled row, or a view without a holder, offers no actions.
        if (!i.isValid() || !h || !i.flags().testFlag(Qt::ItemIsEnabled))
            return {};
        QStringList names;
        // Press comes first, so it is the default action; show menu is listed only when set.
        if (h->actions.press)
            names << pressAction();
        if (h->actions.showMenu)
            names << showMenuAction();
        return names;
    }
    void doAction(const QString &name) override {
        // Going through actionNames() ensures the index is valid, the holder exists and the chosen
        // function is set.
        if (!actionNames().contains(name))
            return;
        const QModelIndex i = index();
        const RowActionsHolder *h = holderOf(_view);
        // Made current before the action runs, so the view's current row is the one acted on.
        _view->setCurrentIndex(i);
        if (name == pressAction())
            h->actions.press(i);
        else if (name == showMenuAction())
            h->actions.showMenu(i);
    }
    QStringList keyBindingsForAction(const QString &name) const override {
        if (name == pressAction())
            return {QStringLiteral("Return")};
        if (name == showMenuAction())
            return {QStringLiteral("Menu")};
        return {};
    }

private:
    QModelIndex index() const {
        // A row past the end gives an invalid index, e.g. row 5 after the model drops to 3 rows.
        if (!_view || !_view->model() || _row >= _view->model()->rowCount(_view->rootIndex()))
            return {};
        // Uses the view's column and root, the same cell the view shows.
        return _view->model()->index(_row, _view->modelColumn(), _view->rootIndex());
    }

    int _row;
};

// The list, with one item per row. Row interfaces are made once per position.
class ListAccessible final : public QAccessibleWidget {
public:
    explicit ListAccessible(QListView *view) : QAccessibleWidget(view, QAccessible::List) {}
    // Slots holding 0 were never made; every other id is one this list registered.
    ~ListAccessible() override {
        for (const QAccessible::Id id : std::as_const(_rows)) {
            if (id)
                QAccessible::deleteAccessibleInterface(id);
        }
    }

    int childCount() const override {
        const QListView *v = view();
        // Without a model the list has no children.
        return v->model() ? v->model()->rowCount(v->rootIndex()) : 0;
    }
    QAccessibleInterface *child(int index) const override {
        if (index < 0 || index >= childCount())
            return nullptr;
        // Grows lazily with 0 meaning "not made"; child(4) on an empty list makes 5 slots and
        // fills only the last.
        if (_rows.size() <= index)
            _rows.resize(index + 1, 0);
        if (!_rows.at(index))
            _rows[index] =
                QAccessible::registerAccessibleInterface(new RowAccessible(view(), index));
        return QAccessible::accessibleInterface(_rows.at(index));
    }
    int indexOfChild(const QAccessibleInterface *child) const override {
        // Only rows already made are searched; any other interface is not a child.
        for (int i = 0; i < _rows.size(); ++i) {
            if (_rows.at(i) && QAccessible::accessibleInterface(_rows.at(i)) == child)
                return i;
        }
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override {
        // Screen coordinates are mapped into the viewport, where indexAt works.
        const QModelIndex i = view()->indexAt(view()->viewport()->mapFromGlobal(QPoint(x, y)));
        return i.isValid() ? child(i.row()) : nullptr;
    }
    QAccessibleInterface *focusChild() const override {
        const QModelIndex i = view()->currentIndex();
        // No focus child unless the view itself has focus.
        return view()->hasFocus() && i.isValid() ? child(i.row()) : nullptr;
    }

private:
    // The widget given to the constructor, always a QListView.
    QListView *view() const { return static_cast<QListView *>(widget()); }

    // Mutable because child(), a const method, fills it.
    mutable QList<QAccessible::Id> _rows;
};

QAccessibleInterface *listFactory(const QString &, QObject *object) {
    auto *view = qobject_cast<QListView *>(object);
    // A view without a holder gets null, so Qt falls back to its own interface.
    return holderOf(view) ? new ListAccessible(view) : nullptr;
}

} // namespace

void ccSetRowActions(QListView *view, CCRowActions actions) {
    // The static's initialiser runs once, so the factory is installed once per process.
    static const bool installed = [] {
        QAccessible::installFactory(listFactory);
        return true;
    }();
    Q_UNUSED(installed);
    // A second call replaces the earlier actions; deleting null does nothing.
    delete const_cast<RowActionsHolder *>(holderOf(view));
    // The new holder is owned by the view through its parent.
    new RowActionsHolder(view, std::move(actions));
    // While a screen reader listens, any change announced before this call (an accessible name,
    // a model) made and kept Qt's own interface for the view, whose rows only "Toggle": it
    // goes, so that the next one asked for is this one.
    if (QAccessibleInterface *made = QAccessible::queryAccessibleInterface(view);
        made && !dynamic_cast<ListAccessible *>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}
