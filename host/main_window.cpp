/*
 * Sets up the single main window with a minimum size and centres it on the primary screen;
 * bringToFront restores it from minimised, raises it and activates it.
 */
#include "main_window.h"

#include <QGuiApplication>
#include <QScreen>

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Norvik"));
    setMinimumSize(kMinimumSize);
    resize(kInitialSize);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // Clamped to the available area: on a 1024×768 desktop the 1280×820 default becomes
        // 1024×768.
        QRect r(QPoint(), kInitialSize.boundedTo(screen->availableSize()));
        r.moveCenter(screen->availableGeometry().center());
        setGeometry(r);
    }
}

void MainWindow::bringToFront(const QByteArray &activationToken) {
    if (!activationToken.isEmpty() && QGuiApplication::platformName() == QLatin1String("wayland"))
        qputenv("XDG_ACTIVATION_TOKEN", activationToken);
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}
