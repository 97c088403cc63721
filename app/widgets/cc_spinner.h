#pragma once
// The one spinner of the program: a faint ring with a turning arc, at one speed. CCSpinner is
// the widget; list delegates and busy buttons draw the same spinner with ccPaintSpinner and
// take its angle from a CCSpinnerTurn. Under reduced motion every spinner stands still.

#include "theme/app_colors.h"

#include <QObject>
#include <QWidget>

class QPainter;
class QVariantAnimation;

inline constexpr int kCCSpinnerTurnMs = 900;
inline constexpr qreal kCCSpinnerArcDegrees = 100;
inline constexpr qreal kCCSpinnerTrackOpacity = 0.2;

// The stroke of a spinner `diameter` wide: a tenth of it, never thinner than 2 px.
[[nodiscard]] qreal ccSpinnerStroke(qreal diameter);

// Draws the spinner inside `box` (a square), its arc turned `angle` degrees clockwise from the
// top. The track is `color` at 20 %; gold unless the spinner sits on gold (a busy button).
void ccPaintSpinner(QPainter *p, const QRectF &box, qreal angle,
                    const QColor &color = AppColors::gold);

// The spinner's angle, turning once every 900 ms while running. It never runs under reduced
// motion, so whatever it drives shows the still spinner.
class CCSpinnerTurn final : public QObject {
    Q_OBJECT
public:
    explicit CCSpinnerTurn(QObject *parent = nullptr);

    void setRunning(bool running);
    [[nodiscard]] bool isRunning() const;
    [[nodiscard]] qreal angle() const { return _angle; }

Q_SIGNALS:
    // A new angle: repaint whatever shows it.
    void turned();

private:
    QVariantAnimation *_turn;
    qreal _angle = 0;
};

// The spinner widget: turns while shown, announced as a busy progress indicator.
class CCSpinner final : public QWidget {
    Q_OBJECT
public:
    explicit CCSpinner(int diameter = 28, QWidget *parent = nullptr);

    QSize sizeHint() const override { return {_diameter, _diameter}; }
    [[nodiscard]] int diameter() const { return _diameter; }
    [[nodiscard]] bool isTurning() const { return _turn->isRunning(); }
    [[nodiscard]] qreal angle() const { return _turn->angle(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int _diameter;
    CCSpinnerTurn *_turn;
};
