#pragma once
// Moving a stacked widget to another page with a horizontal slide: the old page leaves on one
// side while the new one comes in from the other (forward from the right, back from the left).
// The new page is current at once, so focus and screen readers move straight to it; only a
// picture of the two pages slides over it. No slide under reduced motion or while hidden.

class QStackedWidget;

inline constexpr int kSlideMs = 300;

void ccSlideStackTo(QStackedWidget *stack, int index);
