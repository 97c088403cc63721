#include "main_window.h"

#include <QGuiApplication>
#include <QScreen>

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Norvik"));
    setMinimumSize(kMinimumSize);
    resize(kInitialSize);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect r(QPoint(), kInitialSize.boundedTo(screen->availableSize()));
        r.moveCenter(screen->availableGeometry().center());
        setGeometry(r);
    }
}
