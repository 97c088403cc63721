#pragma once
// The floating transient notice: a card near the bottom of the window with the text, an
// optional action and a close control; it ends on its own after its duration.

#include "platform/ui_host.h"
#include "widgets/shell/completion.h"

#include <QFrame>
#include <QPointer>

class QLabel;
class QPushButton;
class QTimer;
class QToolButton;

namespace shell {

class NoticeBar final : public QFrame {
    Q_OBJECT
public:
    NoticeBar(QWidget *window, const ui::Notice &notice);
    ~NoticeBar() override;

    void open();
    // Ends the notice once; later calls do nothing.
    void close(ui::NoticeClose how);
    [[nodiscard]] bool isClosed() const { return _closed; }
    [[nodiscard]] QString text() const;
    // Whether the notice offers an action (Undo) besides closing.
    [[nodiscard]] bool offersAction() const { return _action != nullptr; }
    // Raises the notice this far above its place at the window's bottom edge, to make room
    // for notices below it.
    void setLift(int pixels);
    [[nodiscard]] QPushButton *actionButton() const { return _action; }
    [[nodiscard]] QToolButton *closeButton() const { return _dismiss; }
    // How the notice ended, for whoever waits for it.
    [[nodiscard]] Completion<ui::NoticeClose> completion() const { return _done; }

Q_SIGNALS:
    void closed(ui::NoticeClose how);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void place();

    QPointer<QWidget> _window;
    QLabel *_text = nullptr;
    QPushButton *_action = nullptr;
    QToolButton *_dismiss = nullptr;
    QTimer *_timer = nullptr;
    Completion<ui::NoticeClose> _done;
    bool _closed = false;
    int _lift = 0;
};

} // namespace shell
