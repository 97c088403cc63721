#pragma once
// Rows of a list that a screen reader can act on: each row of the view is a list item named by
// its Qt::AccessibleTextRole (else its display text), and its default action ("press") opens
// it, as Enter or a click does; "show menu" opens its context menu when the screen has one.

#include <QModelIndex>
#include <functional>

class QListView;

struct CCRowActions {
    std::function<void(const QModelIndex &)> press;
    std::function<void(const QModelIndex &)> showMenu; // optional
};

// Call once, when the list is built.
void ccSetRowActions(QListView *view, CCRowActions actions);
