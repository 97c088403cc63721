#pragma once
// Accessibility for painted controls whose Qt class says too little: a widget can name its own
// role, and a tappable widget can be pressed by assistive technology (through ccPress()). Every
// CC tap control is announced through the same interface, so its accessible actions do exactly
// what a click does, checkable or not.

#include <QAccessible>

class QWidget;

// Gives `w` the accessible role `role`. Call it before anything that raises an accessibility
// event for `w` (setText, setAccessibleName, setChecked): Qt caches the interface then. When `w` is
// a QAbstractButton, its checked state is reported and the press action clicks it; other widgets
// are pressed through an invokable `ccPress()` when they have one.
void ccSetAccessibleRole(QWidget *w, QAccessible::Role role);

// Makes the CC controls' interface the one Qt builds for them. Idempotent; the tap control calls
// it when it is created.
void ccInstallAccessibleFactory();
