/*
 * Draws a looping four-step phone illustration entirely with QPainter. While the widget is shown,
 * a timer repaints every 33 ms (about 30 frames a second). Each paint reads the elapsed clock,
 * maps it through frameAt to a step and a 0..1 progress, and draws the phone body, the header bar,
 * the screen for that step, and then the step dots and caption. showEvent starts the clock and
 * timer only when reduced motion is off. currentFrame falls back to the still step at mid-progress
 * whenever the clock is not running. heightForWidth uses the same proportions as paintEvent, so
 * the layout gives the phone room for its full height.
 */
#include "pages/dashboard/link_guide_animation.h"

#include "theme/app_colors.h"
#include "theme/app_typography.h"
#include "theme/motion.h"
#include "widgets/cc_paint.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <cmath>

namespace {

constexpr int kFrameMs = 33;
constexpr qreal kPhoneAspect = 2.05; // height / width of the phone body
// The phone body takes at most 62% of the widget's width; paintEvent shrinks it further if the
// height is short.
constexpr qreal kPhoneWidthShare = 0.62;
constexpr qreal kCaptionHeight = 34;
constexpr qreal kPi = 3.14159265358979;

// A soft ring that grows and fades, marking where to tap.
void drawPulse(QPainter &p, const QPointF &c, qreal radius, qreal t) {
    // As t goes from 0 to 1, the ring grows from 0.6 to 1.5 times the radius and its alpha falls
    // from 0.55 to 0, so it fades while it expands.
    const qreal grow = radius * (0.6 + 0.9 * t);
    QColor ring = AppColors::gold;
    ring.setAlphaF(0.55 * (1 - t));
    p.setPen(QPen(ring, 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, grow, grow);
    p.setPen(Qt::NoPen);
    p.setBrush(AppColors::withOpacity(AppColors::gold, 0.35));
    p.drawEllipse(c, radius * 0.45, radius * 0.45);
}

void drawRows(QPainter &p, const QRectF &area, int rows, qreal rowH) {
    for (int i = 0; i < rows; ++i) {
        // Each row uses rowH of height: its content starts 20% down and is 60% tall.
        const qreal y = area.top() + i * rowH + rowH * 0.2;
        // Rows stop at the first one that would pass the bottom of the area, so a short area draws
        // fewer rows than asked.
        if (y + rowH * 0.6 > area.bottom())
            break;
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::chip);
        p.drawEllipse(QRectF(area.left(), y, rowH * 0.6, rowH * 0.6));
        p.setBrush(AppColors::lineSoft);
        p.drawRoundedRect(
            QRectF(area.left() + rowH * 0.8, y + rowH * 0.06, area.width() * 0.55, rowH * 0.18), 3,
            3);
        p.drawRoundedRect(
            QRectF(area.left() + rowH * 0.8, y + rowH * 0.34, area.width() * 0.38, rowH * 0.14), 3,
            3);
    }
}

// A small square code: a fixed pattern, so the picture never changes between runs.
void drawMiniCode(QPainter &p, const QRectF &box) {
    static const char *kPattern[] = {"1110101", "1010011", "1110110", "0001010",
                                     "1101110", "0110101", "1011011"};
    // A 7 × 7 grid: each cell is a seventh of the box width, and each '1' is filled.
    const qreal cell = box.width() / 7.0;
    p.setPen(Qt::NoPen);
    p.setBrush(AppColors::ink);
    for (int r = 0; r < 7; ++r) {
        for (int c = 0; c < 7; ++c) {
            if (kPattern[r][c] == '1')
                p.drawRect(QRectF(box.left() + c * cell, box.top() + r * cell, cell, cell));
        }
    }
}

} // namespace

LinkGuideAnimation::LinkGuideAnimation(QWidget *parent)
    : QWidget(parent), _timer(new QTimer(this)) {
    setObjectName(QStringLiteral("linkGuide"));
    setAccessibleName(QStringLiteral("How to find Linked Devices in WhatsApp"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    _timer->setInterval(kFrameMs);
    // qOverload picks QWidget::update() with no arguments out of its overloads, so every timeout
    // repaints the whole widget.
    connect(_timer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

LinkGuideAnimation::Frame LinkGuideAnimation::frameAt(qint64 elapsedMs) {
    // A negative time is clamped to zero so the modulo below never gives a negative step.
    if (elapsedMs < 0)
        elapsedMs = 0;
    Frame f;
    // For example, 4000 ms gives step 4000 / 1800 = 2 and t = 400 / 1800 ≈ 0.22; 7200 ms gives 4 %
    // 4 = 0, so the guide starts over.
    f.step = int((elapsedMs / kStepMs) % kSteps);
    f.t = qreal(elapsedMs % kStepMs) / kStepMs;
    return f;
}

QString LinkGuideAnimation::caption(int step) {
    switch (step) {
    case 0:
        return QStringLiteral("Open the menu ⋮");
    case 1:
        return QStringLiteral("Choose Linked devices");
    case 2:
        return QStringLiteral("Tap Link a device");
    default:
        // Step 3 and any value outside 0..2 show the scanning caption.
        return QStringLiteral("Scan the code on this screen");
    }
}

LinkGuideAnimation::Frame LinkGuideAnimation::currentFrame() const {
    // The clock is invalid until the first show, and it is never started under reduced motion, so
    // both cases show the still frame.
    if (ccReduceMotion() || !_clock.isValid())
        return {kStillStep, 0.5};
    return frameAt(_clock.elapsed());
}

QSize LinkGuideAnimation::sizeHint() const {
    // For width 240 this is 240 × 0.62 × 2.05 = 305.04, plus 34 and 8, which is 347.04 and rounds
    // up to 348.
    return {240, heightForWidth(240)};
}

int LinkGuideAnimation::heightForWidth(int width) const {
    return int(std::ceil(width * kPhoneWidthShare * kPhoneAspect + kCaptionHeight + 8));
}

void LinkGuideAnimation::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (!ccReduceMotion()) {
        // start() resets the clock to zero, so every time the widget is shown again the guide
        // begins at step 0.
        _clock.start();
        _timer->start();
    }
}

void LinkGuideAnimation::hideEvent(QHideEvent *event) {
    // Stopping the timer ends repaints while hidden; the clock is not stopped, but the next show
    // restarts it.
    _timer->stop();
    QWidget::hideEvent(event);
}

void LinkGuideAnimation::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Frame f = currentFrame();
    // A slow breathing pulse, the same speed whatever the step.
    const qreal pulse = 0.5 - 0.5 * std::cos(2 * kPi * f.t * 2);

    // The phone is limited by both width and height. For example, a 300 × 348 widget gives
    // min(186, (348 − 42) / 2.05 ≈ 149.3), so it is 149.3 wide.
    const qreal phoneW =
        qMin(width() * kPhoneWidthShare, (height() - kCaptionHeight - 8) / kPhoneAspect);
    const qreal phoneH = phoneW * kPhoneAspect;
    // Centred horizontally, 4 px below the top edge.
    const QRectF phone((width() - phoneW) / 2, 4, phoneW, phoneH);
    const qreal r = phoneW * 0.14;

    // Body and screen.
    ccDrawShadow(&p, phone, r, AppColors::goldLift());
    p.setPen(QPen(AppColors::ink, 2.5));
    p.setBrush(AppColors::surface);
    p.drawRoundedRect(phone, r, r);
    // The screen is inset 6% of the phone width at the sides and 10% at the top and bottom.
    const QRectF screen =
        phone.adjusted(phoneW * 0.06, phoneW * 0.1, -phoneW * 0.06, -phoneW * 0.1);
    p.setPen(Qt::NoPen);
    p.setBrush(AppColors::white);
    p.drawRoundedRect(screen, r * 0.4, r * 0.4);
    p.setBrush(AppColors::ink);
    p.drawRoundedRect(QRectF(phone.center().x() - phoneW * 0.12, phone.top() + phoneW * 0.04,
                             phoneW * 0.24, phoneW * 0.03),
                      2, 2);

    // The app's header bar.
    const qreal barH = screen.height() * 0.11;
    const QRectF bar(screen.left(), screen.top(), screen.width(), barH);
    QPainterPath barPath;
    barPath.addRoundedRect(bar, r * 0.4, r * 0.4);
    p.setBrush(AppColors::green);
    p.drawPath(barPath);
    // Filling the bar's lower half squares off its bottom corners, so only the top corners stay
    // rounded against the screen.
    p.fillRect(QRectF(bar.left(), bar.center().y(), bar.width(), barH / 2), AppColors::green);
    // Three vertical dots form the menu mark at the bar's right end; step 0 pulses on this same
    // point.
    const QPointF dots(bar.right() - barH * 0.45, bar.center().y());
    p.setBrush(AppColors::white);
    for (int i = -1; i <= 1; ++i)
        p.drawEllipse(QPointF(dots.x(), dots.y() + i * barH * 0.2), barH * 0.06, barH * 0.06);

    const QRectF body = screen.adjusted(screen.width() * 0.07, barH + screen.height() * 0.04,
                                        -screen.width() * 0.07, -screen.height() * 0.04);
    const qreal rowH = screen.height() * 0.11;
    // The menu font scales with the phone but never goes below 8; a 149-wide phone gives about
    // 9.2.
    const CCTextStyle menuText =
        AppType::caption().withSize(qMax(8.0, phoneW * 0.062)).withColor(AppColors::ink);

    switch (f.step) {
    case 0:
        drawRows(p, body, 7, rowH);
        drawPulse(p, dots, barH * 0.5, pulse);
        break;
    case 1: {
        drawRows(p, body, 7, rowH);
        // The open menu with "Linked devices" marked.
        const QRectF menu(screen.right() - screen.width() * 0.86, screen.top() + barH * 0.3,
                          screen.width() * 0.82, rowH * 3.2);
        ccDrawShadow(&p, menu, 8, AppColors::goldLift());
        p.setPen(QPen(AppColors::line, 1));
        p.setBrush(AppColors::surface);
        p.drawRoundedRect(menu, 8, 8);
        const QStringList entries{QStringLiteral("New group"), QStringLiteral("Linked devices"),
                                  QStringLiteral("Settings")};
        for (int i = 0; i < entries.size(); ++i) {
            // Rows are stacked rowH apart inside the menu, inset 6 px at the sides and 4 px from
            // its top.
            const QRectF row(menu.left() + 6, menu.top() + 4 + i * rowH, menu.width() - 12, rowH);
            if (i == 1) {
                p.setPen(Qt::NoPen);
                // The highlight's alpha swings between 0.18 and 0.38 with the pulse.
                p.setBrush(AppColors::withOpacity(AppColors::gold, 0.18 + 0.2 * pulse));
                p.drawRoundedRect(row, 6, 6);
            }
            ccDrawText(&p, row.adjusted(6, 0, -4, 0), i == 1 ? menuText.withWeight(700) : menuText,
                       entries[i]);
        }
        break;
    }
    case 2: {
        // The linked devices screen with its button.
        ccDrawText(&p, QRectF(body.left(), body.top(), body.width(), rowH * 0.8),
                   menuText.withWeight(700), QStringLiteral("Linked devices"));
        const QRectF art(body.center().x() - body.width() * 0.28, body.top() + rowH,
                         body.width() * 0.56, body.width() * 0.4);
        p.setPen(QPen(AppColors::green, 2));
        p.setBrush(AppColors::greenWash);
        p.drawRoundedRect(art, 6, 6);
        const QRectF button(body.left() + body.width() * 0.1, art.bottom() + rowH * 0.6,
                            body.width() * 0.8, rowH * 0.8);
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::green);
        p.drawRoundedRect(button, button.height() / 2, button.height() / 2);
        ccDrawText(&p, button, menuText.withColor(AppColors::white).withWeight(700),
                   QStringLiteral("Link a device"), Qt::AlignCenter);
        drawPulse(p, button.center(), button.height() * 0.8, pulse);
        // The area is moved down so these two rows start 0.4 rows under the button; drawRows still
        // stops at the body's bottom.
        drawRows(p, body.adjusted(0, button.bottom() - body.top() + rowH * 0.4, 0, 0), 2, rowH);
        break;
    }
    default: {
        // The camera view scanning a code.
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::ink);
        // The camera view is dark from under the header bar to the bottom of the screen.
        p.drawRect(screen.adjusted(0, barH, 0, 0));
        const qreal side = body.width() * 0.72;
        // The code is a square 72% of the body width, centred in the body.
        const QRectF code(body.center().x() - side / 2, body.center().y() - side / 2, side, side);
        p.setBrush(AppColors::white);
        p.drawRect(code.adjusted(-6, -6, 6, 6));
        drawMiniCode(p, code);
        // The scan line moves from the top of the code to its bottom as t goes from 0 to 1 within
        // the step.
        const qreal scanY = code.top() + code.height() * f.t;
        p.setPen(QPen(AppColors::gold, 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(code.left() - 8, scanY), QPointF(code.right() + 8, scanY));
        // Corner brackets of the viewfinder.
        const qreal arm = side * 0.18;
        const QRectF vf = code.adjusted(-14, -14, 14, 14);
        p.setPen(QPen(AppColors::white, 3, Qt::SolidLine, Qt::RoundCap));
        for (const QPointF &c : {vf.topLeft(), vf.topRight(), vf.bottomLeft(), vf.bottomRight()}) {
            // Each corner's arms point inward, toward the centre of the viewfinder.
            const qreal dx = c.x() < vf.center().x() ? arm : -arm;
            const qreal dy = c.y() < vf.center().y() ? arm : -arm;
            p.drawLine(c, QPointF(c.x() + dx, c.y()));
            p.drawLine(c, QPointF(c.x(), c.y() + dy));
        }
        break;
    }
    }

    // Step dots and caption under the phone.
    const qreal dotsY = phone.bottom() + 12;
    for (int i = 0; i < kSteps; ++i) {
        p.setPen(Qt::NoPen);
        p.setBrush(i == f.step ? AppColors::gold : AppColors::line);
        // The offsets (i − 1.5) × 12 give −18, −6, 6 and 18 px for four steps, centring the dots
        // under the phone.
        p.drawEllipse(QPointF(width() / 2.0 + (i - 1.5) * 12, dotsY), 3, 3);
    }
    ccDrawText(&p, QRectF(0, dotsY + 6, width(), kCaptionHeight - 10),
               AppType::caption().withColor(AppColors::inkSoft), caption(f.step),
               Qt::AlignHCenter | Qt::AlignVCenter);
}
