/*
 * Runs the modal layer: a ShellOverlay covers the whole window, paints a scrim and places one
 * OverlayCard on it, either centred or rising from the bottom edge. open() records the focused
 * widget, lays out and shows the layer, optionally animates the card, and moves focus into it.
 * finish() hides the layer, announces the end to accessibility, gives focus back, schedules
 * deletion and hands the ending value to the Completion and the finished signal. An event filter
 * on the window relays out the card on resize, and the click, key and Tab handlers keep input
 * inside the layer so none of it reaches the page underneath.
 */
#include "widgets/shell/shell_overlay.h"

#include "theme/app_colors.h"
#include "widgets/shell/shell_style.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QEasingCurve>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QVBoxLayout>

namespace shell {

namespace {

// Screen readers should meet the card as a dialog, not as a plain frame.
QAccessibleInterface *cardAccessible(const QString &className, QObject *object) {
    // Installed once as an accessibility factory; returning null for every other class leaves
    // those objects to the other factories and the default interfaces.
    if (className == QLatin1String("shell::OverlayCard") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Dialog);
    return nullptr;
}

// A widget counts as a tab stop only when it lies inside `within`, takes Tab focus, is enabled and
// would show whenever `within` shows; the ancestor test lets the focus-chain walks below skip
// widgets that come after the card in the chain but belong elsewhere.
bool isFocusable(QWidget *w, QWidget *within) {
    return within->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
           w->isVisibleTo(within);
}

} // namespace

void returnFocus(QWidget *to) {
    // Drawn as keyboard focus, so whoever closed the layer sees where they are: the stock
    // styles ask the window whether focus last moved by keyboard, the CC controls the reason.
    to->window()->setAttribute(Qt::WA_KeyboardFocusChange);
    to->setFocus(Qt::ShortcutFocusReason);
    // The repaint lets the ring appear with the changed window attribute even when the widget
    // already had focus and so gets no new focus event.
    to->update();
}

QWidget *firstTabStop(QWidget *within) {
    // Starts after `within` itself and stops on wrapping back to it or on reaching the end of the
    // chain, so a card with no tab stops yields null.
    for (QWidget *w = within->nextInFocusChain(); w && w != within; w = w->nextInFocusChain()) {
        if (isFocusable(w, within))
            return w;
    }
    return nullptr;
}

OverlayCard::OverlayCard(QWidget *parent) : QFrame(parent) {
    // The function-local static runs the lambda once per process, so only the first card installs
    // the factory, however many cards are built.
    static const bool installed = [] {
        QAccessible::installFactory(cardAccessible);
        return true;
    }();
    Q_UNUSED(installed);
    setObjectName(QStringLiteral("shellCard"));
    setAttribute(Qt::WA_StyledBackground, true);
    // The #shellCard selector matches only this frame by its object name, so the card's child
    // widgets do not pick up the border or the rounded corners.
    setStyleSheet(QStringLiteral("#shellCard { background: %1; border: 1px solid %2;"
                                 " border-radius: %3px; }")
                      .arg(AppColors::surface.name(), AppColors::line.name())
                      .arg(style::kCardRadius));
}

// The layer is a child of the window, watches it for resizes and starts hidden; nothing shows
// until open() is called.
ShellOverlay::ShellOverlay(QWidget *window, Placement placement, bool dismissible)
    : QWidget(window), _window(window), _card(new OverlayCard(this)),
      _cardLayout(new QVBoxLayout(_card)), _placement(placement), _dismissible(dismissible) {
    setObjectName(QStringLiteral("shellOverlay"));
    setAttribute(Qt::WA_NoMousePropagation);
    // NoFocus keeps the layer itself out of the focus chain, so Tab stops fall only on controls in
    // the card.
    setFocusPolicy(Qt::NoFocus);
    _cardLayout->setContentsMargins(24, 22, 24, 20);
    _cardLayout->setSpacing(12);
    if (window)
        window->installEventFilter(this);
    hide();
}

ShellOverlay::~ShellOverlay() {
    // Whoever awaits this layer must always be released, even when the window goes first.
    _done.set(QVariant());
}

// Example on a 1000x700 overlay: a centred card is min(420, 952) = 420 wide at x 290, and its
// height is capped at 700 - 48 = 652. A bottom sheet is 560 wide at x 220, capped at 700 - 24 =
// 676 high, and reaches kCardRadius below the bottom edge.
QRect ShellOverlay::cardRect() const {
    const QRect area =
        rect().adjusted(style::kOverlayMargin, style::kOverlayMargin, -style::kOverlayMargin, 0);
    if (_placement == Placement::Centre) {
        const int w = qMin(style::kDialogWidth, area.width());
        // The card's height for the chosen width is used when its layout reports one; otherwise a
        // value of zero or less falls back to the size hint's height.
        const int h = qMin(_card->heightForWidth(w) > 0 ? _card->heightForWidth(w)
                                                        : _card->sizeHint().height(),
                           height() - 2 * style::kOverlayMargin);
        return QRect((width() - w) / 2, (height() - h) / 2, w, h);
    }
    const int w = qMin(style::kSheetMaxWidth, width());
    const int hint =
        _card->heightForWidth(w) > 0 ? _card->heightForWidth(w) : _card->sizeHint().height();
    // A sheet keeps only a top margin free, so it may grow taller than a centred card.
    const int h = qMin(hint, height() - style::kOverlayMargin);
    // The bottom corners hang below the window edge, so the sheet reads as rising from it.
    return QRect((width() - w) / 2, height() - h, w, h + style::kCardRadius);
}

void ShellOverlay::relayout() {
    if (_window)
        setGeometry(_window->rect());
    // While the rise runs, the animation owns the card's position; the animation's finished signal
    // calls relayout again to set the final geometry.
    if (!_rise || _rise->state() != QAbstractAnimation::Running)
        _card->setGeometry(cardRect());
}

void ShellOverlay::open(QWidget *initialFocus) {
    // Taken before anything in the card gets focus, so finish() can give focus back to this
    // widget.
    _previousFocus = QApplication::focusWidget();
    // Activating the layout first lets the card's height for its width include the widgets just
    // added to it.
    _cardLayout->activate();
    relayout();
    show();
    raise();
    const QRect target = cardRect();
    if (_placement == Placement::Bottom && !style::reduceMotion()) {
        _rise = new QPropertyAnimation(_card, "pos", this);
        _rise->setDuration(style::kSheetRiseMs);
        _rise->setEasingCurve(QEasingCurve::OutCubic);
        // The card starts with its top at the overlay's bottom edge, fully out of sight, and
        // slides up to its place; the setGeometry below puts it there before the first frame.
        _rise->setStartValue(QPoint(target.x(), height()));
        _rise->setEndValue(target.topLeft());
        _card->setGeometry(target.translated(0, height() - target.y()));
        connect(_rise, &QPropertyAnimation::finished, this, &ShellOverlay::relayout);
        _rise->start();
    } else {
        _card->setGeometry(target);
    }
    // Focus goes to the caller's choice, else to the first tab stop, else to the card, so
    // unhandled keys still pass up to the layer's key handler.
    QWidget *focus = initialFocus ? initialFocus : firstTabStop(_card);
    if (focus)
        focus->setFocus(Qt::PopupFocusReason);
    else
        _card->setFocus(Qt::PopupFocusReason);
    // Tells accessibility clients a dialog began; finish() sends the matching DialogEnd.
    QAccessibleEvent ev(_card, QAccessible::DialogStart);
    QAccessible::updateAccessibility(&ev);
}

void ShellOverlay::finish(const QVariant &value) {
    // The flag ends the layer once: a later click, dismiss or hideProgress on a finished layer
    // changes nothing and the first value stands.
    if (_finished)
        return;
    _finished = true;
    hide();
    QAccessibleEvent ev(_card, QAccessible::DialogEnd);
    QAccessible::updateAccessibility(&ev);
    // The QPointer turns null if that widget was deleted meanwhile; a hidden widget is also
    // skipped.
    if (_previousFocus && _previousFocus->isVisible())
        shell::returnFocus(_previousFocus);
    // Deletion is deferred, so the layer still exists for the rest of this call, the completion
    // and the signal; its destructor later sets _done again with an empty value.
    deleteLater();
    _done.set(value);
    Q_EMIT finished(value);
}

bool ShellOverlay::dismiss() {
    // Returns whether the layer closed; a layer that may not be dismissed stays open, and the
    // caller gets false.
    if (!_dismissible)
        return false;
    finish(QVariant());
    return true;
}

bool ShellOverlay::eventFilter(QObject *watched, QEvent *event) {
    // Only resizes of the watched window matter; the base call returns false, so the window still
    // receives the event.
    if (watched == _window && event->type() == QEvent::Resize)
        relayout();
    return QWidget::eventFilter(watched, event);
}

void ShellOverlay::paintEvent(QPaintEvent *) {
    QPainter p(this);
    // With kScrimOpacity at 0.32, the ink colour is laid over the page at about a third of its
    // strength.
    p.fillRect(rect(), AppColors::withOpacity(AppColors::ink, style::kScrimOpacity));
}

void ShellOverlay::mousePressEvent(QMouseEvent *event) {
    // Every click lands somewhere on the layer; only one outside the card may dismiss it.
    event->accept();
    // The card is a child of the layer, so its geometry and the press position are both in the
    // layer's coordinates.
    if (!_card->geometry().contains(event->position().toPoint()))
        dismiss();
}

void ShellOverlay::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape)
        dismiss();
    // Keys never fall through to the page under the layer.
    event->accept();
}

// The chain is rebuilt on each Tab, so rows disabled or hidden since opening are skipped. Example
// with three stops: Tab from the last gives (2+1+3)%3 = 0, the first, and Shift+Tab from the first
// gives (0-1+3)%3 = 2, the last. With focus outside the chain, Tab goes to the first stop.
// Returning true even for an empty chain keeps Qt from moving focus out of the card.
bool ShellOverlay::focusNextPrevChild(bool next) {
    // Tab cycles inside the card only.
    QList<QWidget *> chain;
    for (QWidget *w = _card->nextInFocusChain(); w && w != _card; w = w->nextInFocusChain()) {
        if (isFocusable(w, _card))
            chain << w;
    }
    if (chain.isEmpty())
        return true;
    const int at = int(chain.indexOf(QApplication::focusWidget()));
    const int n = int(chain.size());
    const int to = at < 0 ? 0 : (at + (next ? 1 : -1) + n) % n;
    chain[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

} // namespace shell
