#include "widgets/cc_pull_to_refresh.h"

#include "theme/app_colors.h"
#include "widgets/cc_icon_button.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QKeyEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace {
constexpr qreal kButtonSize = 36;
constexpr qreal kButtonIcon = 18;
constexpr qreal kButtonRadius = 11;
} // namespace

CCPullToRefresh::CCPullToRefresh(QWidget *screen, QAbstractScrollArea *list,
                                 QAbstractButton *button, std::function<void()> onRefresh)
    : QObject(list), _screen(screen), _list(list), _viewport(list->viewport()),
      _onRefresh(std::move(onRefresh)) {
    list->viewport()->installEventFilter(this);
    if (screen)
        screen->installEventFilter(this);
    if (button)
        connect(button, &QAbstractButton::clicked, this, &CCPullToRefresh::refresh);
}

CCIconButton *CCPullToRefresh::makeButton(QWidget *parent) {
    CCIconButtonStyle style;
    style.size = kButtonSize;
    style.iconSize = kButtonIcon;
    style.radius = kButtonRadius;
    style.iconColor = AppColors::inkSoft;
    auto *button = new CCIconButton(QStringLiteral("refresh-cw"), QStringLiteral("Refresh"), {},
                                    style, parent);
    button->setObjectName(QStringLiteral("refreshButton"));
    button->setToolTip(QStringLiteral("Refresh (F5)"));
    return button;
}

void CCPullToRefresh::refresh() {
    if (_onRefresh)
        _onRefresh();
}

bool CCPullToRefresh::eventFilter(QObject *watched, QEvent *event) {
    if (watched == _screen && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_F5) {
            // Holding the key down asks once.
            if (!key->isAutoRepeat())
                refresh();
            return true;
        }
    }
    // The viewport is compared as it was kept: while the list is being destroyed it still sends
    // events, and the list may no longer be asked anything.
    if (watched == _viewport && event->type() == QEvent::Wheel && _list)
        trackPull(static_cast<QWheelEvent *>(event));
    return QObject::eventFilter(watched, event);
}

void CCPullToRefresh::trackPull(const QWheelEvent *event) {
    // Only a finger-driven touchpad scroll counts: a mouse wheel has no phase, and momentum
    // after the fingers lift is not a pull.
    switch (event->phase()) {
    case Qt::ScrollBegin:
    case Qt::ScrollEnd:
        _pull = 0;
        _pulled = false;
        return;
    case Qt::ScrollUpdate:
        break;
    default:
        return;
    }
    const QScrollBar *bar = _list->verticalScrollBar();
    const int dy = event->pixelDelta().y();
    if (dy <= 0 || bar->value() > bar->minimum()) {
        _pull = 0;
        return;
    }
    _pull += dy;
    if (!_pulled && _pull >= kPullDistance) {
        _pulled = true;
        refresh();
    }
}

CCPullToRefresh *ccAttachPullToRefresh(QWidget *screen, QAbstractScrollArea *list,
                                       QAbstractButton *button, std::function<void()> onRefresh) {
    return new CCPullToRefresh(screen, list, button, std::move(onRefresh));
}
