#pragma once
// Rows of the contacts, picker and broadcast list screens that open (or tick) with a click,
// with Enter or Space, and with their accessible default action, all through one action.

#include <QModelIndex>
#include <functional>

class QListView;

void ccOpenRowsWith(QListView *view, std::function<void(const QModelIndex &)> open);
