#include "widgets/cc_control.h"

#include "theme/motion.h"
#include "widgets/cc_accessible.h"
#include "widgets/cc_focus_ring.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {

// Presses the focused button on Enter or Return. Claims the key before any shortcut, so a page's
// own Return shortcut never takes it from a button that has the focus.
class EnterPressesButtons final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (!enter || (key->modifiers() & ~Qt::KeypadModifier))
            return false;
        // Keys go to the focused widget first: the button asked here is the one with the focus.
        auto *button = qobject_cast<QAbstractButton *>(watched);
        if (!button || !button->isEnabled())
            return false;
        if (type == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        // Held down, the key presses once, as Space does.
        event->accept();
        if (!key->isAutoRepeat())
            button->click();
        return true;
    }
};

} // namespace

void ccInstallEnterPressesButtons() {
    static QPointer<QObject> filter;
    if (filter || !qApp)
        return;
    filter = new EnterPressesButtons(qApp);
    qApp->installEventFilter(filter);
}

CCTapButton::CCTapButton(QWidget *parent) : QAbstractButton(parent) {
    ccInstallAccessibleFactory();
    ccInstallEnterPressesButtons();
    ccTrackFocusRingInput();
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // The action may delete this control (a row removing itself): it runs from a copy, and
        // nothing of the control is touched once it has gone.
        const QPointer<CCTapButton> alive(this);
        if (const std::function<void()> action = _onTap)
            action();
        if (alive)
            Q_EMIT tapped();
    });
}

void CCTapButton::setOnTap(std::function<void()> action) {
    _onTap = std::move(action);
}

void CCTapButton::focusInEvent(QFocusEvent *e) {
    _keyboardFocus = e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason ||
                     e->reason() == Qt::ShortcutFocusReason;
    QAbstractButton::focusInEvent(e);
    update();
}

void CCTapButton::focusOutEvent(QFocusEvent *e) {
    _keyboardFocus = false;
    QAbstractButton::focusOutEvent(e);
    update();
}

CCAnimatedValue::CCAnimatedValue(QWidget *owner, int durationMs, QEasingCurve curve, qreal initial)
    : QObject(owner), _owner(owner), _durationMs(durationMs), _value(initial), _target(initial) {
    _anim.setEasingCurve(curve);
    connect(&_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        _value = v.toReal();
        if (_owner)
            _owner->update();
        Q_EMIT valueChanged(_value);
    });
}

void CCAnimatedValue::animateTo(qreal target) {
    if (qFuzzyCompare(target + 1, _target + 1) && !_anim.state())
        return;
    _target = target;
    const int duration = ccDuration(_durationMs);
    _anim.stop();
    if (duration <= 0) {
        jumpTo(target);
        return;
    }
    _anim.setStartValue(_value);
    _anim.setEndValue(target);
    _anim.setDuration(duration);
    _anim.start();
}

void CCAnimatedValue::jumpTo(qreal target) {
    _anim.stop();
    _target = target;
    _value = target;
    if (_owner)
        _owner->update();
    Q_EMIT valueChanged(_value);
}

bool CCAnimatedValue::isRunning() const {
    return _anim.state() == QAbstractAnimation::Running;
}
