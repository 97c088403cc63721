/*
 * Keeps a window's geometry in the key-value store under kKey, as Base64 text of saveGeometry.
 * install applies the stored value once, then filters the window's events. While the window is
 * visible, moves, resizes and state changes restart a single-shot timer, so a burst of them ends
 * in one save kSaveDelayMs after the last. A close stops that timer and saves at once.
 */
#include "widgets/shell/window_geometry.h"

#include "platform/registry.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

WindowStateKeeper::WindowStateKeeper(QWidget *window)
    : QObject(window), _window(window), _saveLater(new QTimer(this)) {
    _saveLater->setSingleShot(true);
    _saveLater->setInterval(kSaveDelayMs);
    connect(_saveLater, &QTimer::timeout, this, &WindowStateKeeper::save);
}

WindowStateKeeper *WindowStateKeeper::install(QWidget *window) {
    if (!window)
        return nullptr;
    auto *keeper = new WindowStateKeeper(window);
    // Without a store nothing is restored and _restored stays false; the filter is still
    // installed, and save then returns early.
    if (auto kv = platform::registry().keyValueStore) {
        const QString key = QString::fromLatin1(kKey);
        const QByteArray stored = QByteArray::fromBase64(kv->value(key).toString().toLatin1());
        // restoreGeometry keeps the window on a screen that still exists and refuses bad data.
        keeper->_restored = !stored.isEmpty() && window->restoreGeometry(stored);
    }
    window->installEventFilter(keeper);
    return keeper;
}

void WindowStateKeeper::save() {
    auto kv = platform::registry().keyValueStore;
    if (!_window || !kv)
        return;
    kv->setValue(QString::fromLatin1(kKey),
                 QString::fromLatin1(_window->saveGeometry().toBase64()));
}

bool WindowStateKeeper::eventFilter(QObject *watched, QEvent *event) {
    if (watched == _window) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowStateChange:
            if (_window->isVisible())
                _saveLater->start();
            break;
        case QEvent::Close:
            _saveLater->stop();
            save();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}
