#pragma once
// Motion: the reduced-motion switch, durations that honour it, and the staggered entrance of
// list rows and cards.

#include <QGraphicsEffect>
#include <QObject>
#include <QtGlobal>
#include <optional>

class QWidget;

// True when the desktop asks to disable animations; false when it does not or cannot say.
// NORVIK_REDUCE_MOTION=1 forces it on (0 forces it off). The first call answers at once from
// what can be read without waiting (settings files); a desktop setting that needs another
// program is asked in the background and applies from the moment it answers.
bool ccReduceMotion();
// Asks the desktop again (the quick reading at once, the rest in the background).
void ccAskReduceMotionAgain();
// Overrides the answer for this run (tests, the gallery); nullopt goes back to the desktop's.
void ccSetReduceMotionOverride(std::optional<bool> reduce);

// Says when the desktop's answer is in, each time it is asked.
class CCReduceMotionWatch final : public QObject {
    Q_OBJECT
public:
    static CCReduceMotionWatch *instance();
Q_SIGNALS:
    // From now on ccReduceMotion() answers `reduce` (unless overridden).
    void answered(bool reduce);
};

// `ms`, or 0 under reduced motion.
int ccDuration(int ms);

inline constexpr int kEntranceDurationMs = 400;
inline constexpr int kEntranceStaggerMs = 40;
inline constexpr qreal kEntranceSlidePx = 10;

constexpr int ccEntranceDelayMs(int index) {
    return index > 0 ? index * kEntranceStaggerMs : 0;
}

// How a row looks `elapsedMs` after its list appeared: opacity 0..1 and the downward offset.
// Delegates draw their rows with this; ccEntrance animates a widget with it.
struct CCEntranceFrame {
    qreal opacity = 1;
    qreal dy = 0;
    bool finished = true;
};
CCEntranceFrame ccEntranceAt(qint64 elapsedMs, int index, bool reduceMotion);

// Draws its widget faded and shifted down by a frame's offset (used for entrances).
class CCFadeSlideEffect final : public QGraphicsEffect {
    Q_OBJECT
public:
    explicit CCFadeSlideEffect(qreal maxSlide, QObject *parent = nullptr);
    void setFrame(const CCEntranceFrame &f);

protected:
    QRectF boundingRectFor(const QRectF &r) const override;
    void draw(QPainter *painter) override;

private:
    qreal _maxSlide;
    CCEntranceFrame _frame;
};

// Fades `child` in from transparent while it slides up 10 px into place, both over 400 ms,
// after 40 ms × index. Under reduced motion the child is shown at once.
void ccEntrance(QWidget *child, int index);
