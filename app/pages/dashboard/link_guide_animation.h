#pragma once
// The animated guide beside the QR code: a phone that opens WhatsApp's menu, picks "Linked
// devices", taps "Link a device" and scans. Drawn in code; still under reduced motion.

#include <QElapsedTimer>
#include <QWidget>

class QTimer;

class LinkGuideAnimation final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kStepMs = 1800;
    static constexpr int kSteps = 4;
    // The step reduced motion shows: the menu with "Linked devices" marked.
    static constexpr int kStillStep = 1;

    explicit LinkGuideAnimation(QWidget *parent = nullptr);

    // Which step and how far into it (0..1) the guide is at `elapsedMs`.
    struct Frame {
        int step = 0;
        qreal t = 0;
    };
    [[nodiscard]] static Frame frameAt(qint64 elapsedMs);
    // The caption under the phone for each step.
    [[nodiscard]] static QString caption(int step);

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    [[nodiscard]] Frame currentFrame() const;

    QTimer *_timer;
    QElapsedTimer _clock;
};
