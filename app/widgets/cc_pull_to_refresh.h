#pragma once
// Pull-to-refresh for a list screen, the desktop way: pulling the list down past its top with
// two fingers on a touchpad, the screen's Refresh button and F5 anywhere in the screen all run
// the one refresh action. A screen attaches it in one line:
//
//     ccAttachPullToRefresh(this, _list, refreshButton, [this] { _state->pullToRefresh(); });

#include <QObject>
#include <QPointer>
#include <functional>

class CCIconButton;
class QAbstractButton;
class QAbstractScrollArea;
class QWheelEvent;
class QWidget;

class CCPullToRefresh final : public QObject {
    Q_OBJECT
public:
    // How far past the top a touchpad pull must go before it refreshes.
    static constexpr int kPullDistance = 80;

    // Lives as long as `list`. `button` may be null; F5 counts while the keyboard is anywhere
    // in `screen` (a key no focused control used).
    CCPullToRefresh(QWidget *screen, QAbstractScrollArea *list, QAbstractButton *button,
                    std::function<void()> onRefresh);

    // The refresh button of the design system: a line icon on a field-coloured tile, named
    // "Refresh" for screen readers.
    [[nodiscard]] static CCIconButton *makeButton(QWidget *parent);

    // Runs the refresh action, as each of the three gestures does.
    void refresh();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void trackPull(const QWheelEvent *event);

    QPointer<QWidget> _screen;
    QPointer<QAbstractScrollArea> _list;
    QPointer<QWidget> _viewport;
    std::function<void()> _onRefresh;
    // Distance pulled past the top in the current touchpad gesture, and whether it refreshed.
    int _pull = 0;
    bool _pulled = false;
};

CCPullToRefresh *ccAttachPullToRefresh(QWidget *screen, QAbstractScrollArea *list,
                                       QAbstractButton *button, std::function<void()> onRefresh);
