#pragma once
// The one focus-ring policy. A ring shows where the focus is for someone moving it from the
// keyboard: after a key press, or once the focus moved by Tab, Backtab or a shortcut. A click
// or a touch hides rings until the next key, so pointing at a control never leaves it ringed.

#include <QtGlobal>

class QWidget;

// Whether rings show now (true until the first click). Starts following input on first use.
bool ccFocusRingsShown();
// `w` has the focus and rings show.
bool ccShowsFocusRing(const QWidget *w);
// Starts following input now; idempotent. Controls call it when they are created.
void ccTrackFocusRingInput();

// How far a ring reaches outside the box it surrounds: controls keep this much room.
constexpr qreal kCCFocusRingReach = 3;
