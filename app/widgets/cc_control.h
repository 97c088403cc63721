#pragma once
// Building blocks of the CC controls: a tappable base (a button to accessibility, reachable by
// Tab, pressed with Space or Enter) and an animated value that honours reduced motion.

#include <QAbstractButton>
#include <QEasingCurve>
#include <QPointer>
#include <QVariantAnimation>
#include <functional>

class CCTapButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit CCTapButton(QWidget *parent = nullptr);

    // The owner's tap action; also reported through clicked()/tapped().
    void setOnTap(std::function<void()> action);
    bool hasTapAction() const { return bool(_onTap); }

Q_SIGNALS:
    void tapped();

protected:
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    // Keyboard focus (not a click) shows the focus ring.
    bool showFocusRing() const { return _keyboardFocus && hasFocus(); }
    bool isHovered() const { return underMouse(); }

private:
    std::function<void()> _onTap;
    bool _keyboardFocus = false;
};

// Enter and Return press the focused button of any kind, as Space does, everywhere in the
// application (a stock push button outside a dialog ignores them otherwise). Idempotent; the tap
// control calls it when it is created.
void ccInstallEnterPressesButtons();

// A number that eases to a target over a duration (zero under reduced motion) and repaints
// its widget on every frame.
class CCAnimatedValue final : public QObject {
    Q_OBJECT
public:
    CCAnimatedValue(QWidget *owner, int durationMs, QEasingCurve curve, qreal initial = 0);
    qreal value() const { return _value; }
    qreal target() const { return _target; }
    void animateTo(qreal target);
    void jumpTo(qreal target);
    bool isRunning() const;

Q_SIGNALS:
    void valueChanged(qreal value);

private:
    QPointer<QWidget> _owner;
    QVariantAnimation _anim;
    int _durationMs;
    qreal _value;
    qreal _target;
};
