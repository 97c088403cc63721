#pragma once
// Watching a list that loads its next page near its end: every change of its scroll position or
// range is reported, and whether the user made it (wheel, scroll bar, keys) or rows coming and
// going did.

#include <functional>

class QAbstractItemView;

// Call after the view has its model.
void ccWatchScrollEnd(QAbstractItemView *view,
                      std::function<void(int offset, int maximum, bool byUser)> check);
