#pragma once
// What every accessible item painted inside a view shares: it has no object of its own and no
// children, and its parent and window are the view's. The view is watched, so an item asked
// after its view has gone answers nothing.

#include <QAccessible>
#include <QPointer>
#include <QWidget>
#include <QWindow>

template <typename View> class CCViewItemAccessible : public QAccessibleInterface {
public:
    explicit CCViewItemAccessible(View *view) : _view(view) {}

    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return _view ? _view->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override {
        return _view ? QAccessible::queryAccessibleInterface(_view.data()) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

protected:
    QPointer<View> _view;
};
