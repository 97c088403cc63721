#pragma once
// The modal layer the UI host draws inside the window: a scrim over everything with one card
// on it, either centred (dialogs, prompts, progress) or rising from the bottom (sheets).

#include "widgets/shell/completion.h"

#include <QFrame>
#include <QPointer>
#include <QVariant>

class QPropertyAnimation;
class QVBoxLayout;

namespace shell {

// Gives the keyboard back to the control that had it before a layer opened, with its focus
// ring shown.
void returnFocus(QWidget *to);
// The first control inside `within` that Tab reaches, or null.
[[nodiscard]] QWidget *firstTabStop(QWidget *within);

class OverlayCard final : public QFrame {
    Q_OBJECT
public:
    explicit OverlayCard(QWidget *parent);
};

class ShellOverlay final : public QWidget {
    Q_OBJECT
public:
    enum class Placement { Centre, Bottom };

    ShellOverlay(QWidget *window, Placement placement, bool dismissible);
    ~ShellOverlay() override;

    [[nodiscard]] OverlayCard *card() const { return _card; }
    [[nodiscard]] QVBoxLayout *cardLayout() const { return _cardLayout; }
    [[nodiscard]] bool dismissible() const { return _dismissible; }
    [[nodiscard]] bool isFinished() const { return _finished; }
    // The value the layer ended with, for whoever waits for it.
    [[nodiscard]] Completion<QVariant> completion() const { return _done; }

    // Shows the layer, rising or appearing, and moves the keyboard into the card.
    void open(QWidget *initialFocus = nullptr);
    // Ends the layer once with the given value (an invalid one means dismissed).
    void finish(const QVariant &value);
    // Closes as dismissed when the layer may be dismissed (outside click, Escape).
    bool dismiss();

Q_SIGNALS:
    void finished(const QVariant &value);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void relayout();
    [[nodiscard]] QRect cardRect() const;

    QPointer<QWidget> _window;
    QPointer<QWidget> _previousFocus;
    OverlayCard *_card = nullptr;
    QVBoxLayout *_cardLayout = nullptr;
    QPropertyAnimation *_rise = nullptr;
    Placement _placement;
    bool _dismissible;
    Completion<QVariant> _done;
    bool _finished = false;
};

} // namespace shell
