/*
 * Keeps one global flag for whether focus rings show, driven by an application-wide filter
 * installed once. Key presses and focus moved by Tab, Backtab or a shortcut turn the flag on.
 * Pointer presses and mouse-caused focus turn it off. Each change repaints the focused widget so
 * its ring appears or disappears at once.
 */
#include "widgets/cc_focus_ring.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFocusEvent>
#include <QPointer>
#include <QWidget>

namespace {

// Starts true, so rings show before any input arrives.
bool gKeyboard = true;

void repaintFocus() {
    QWidget *w = QApplication::focusWidget();
    if (!w)
        return;
    w->update();
    // A list draws its current row's ring on its viewport.
    if (auto *area = qobject_cast<QAbstractScrollArea *>(w))
        area->viewport()->update();
}

void setKeyboard(bool keyboard) {
    // An unchanged flag triggers no repaint.
    if (gKeyboard == keyboard)
        return;
    gKeyboard = keyboard;
    repaintFocus();
}

class InputFollower final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
            setKeyboard(true);
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
            setKeyboard(false);
            break;
        case QEvent::FocusIn:
            switch (static_cast<QFocusEvent *>(event)->reason()) {
            case Qt::TabFocusReason:
            case Qt::BacktabFocusReason:
            case Qt::ShortcutFocusReason:
                setKeyboard(true);
                break;
            case Qt::MouseFocusReason:
                setKeyboard(false);
                break;
            // Other focus reasons leave the flag as it is.
            default:
                break;
            }
            break;
        default:
            break;
        }
        // Always false: the filter only watches events and never consumes them.
        return false;
    }
};

} // namespace

void ccTrackFocusRingInput() {
    // The QPointer lets the filter be installed again if it has been destroyed; while it is alive,
    // later calls do nothing.
    static QPointer<QObject> follower;
    if (follower || !qApp)
        return;
    follower = new InputFollower(qApp);
    qApp->installEventFilter(follower);
}

bool ccFocusRingsShown() {
    ccTrackFocusRingInput();
    return gKeyboard;
}

bool ccShowsFocusRing(const QWidget *w) {
    return w && w->hasFocus() && ccFocusRingsShown();
}
