#pragma once
// Pieces the contacts, picker and broadcast list screens share: rows that open (or tick) with a
// click, with Enter or Space and with their accessible default action, all through one action;
// and the loading page of their content.

#include <QModelIndex>
#include <functional>

class QListView;
class QStackedWidget;

void ccOpenRowsWith(QListView *view, std::function<void(const QModelIndex &)> open);

// Adds to `stack` a page holding a centred spinner named "Loading" (the loading state).
void ccAddSpinnerPage(QStackedWidget *stack);
