#include "main_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>

namespace {
constexpr auto kGeometryKey = "window/geometry";
}

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Norvik"));
    setMinimumSize(kMinimumSize);
    resize(kInitialSize);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect r(QPoint(), kInitialSize.boundedTo(screen->availableSize()));
        r.moveCenter(screen->availableGeometry().center());
        setGeometry(r);
    }
    const QByteArray saved = QSettings().value(QString::fromLatin1(kGeometryKey)).toByteArray();
    if (!saved.isEmpty())
        restoreGeometry(saved);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    QSettings().setValue(QString::fromLatin1(kGeometryKey), saveGeometry());
    QMainWindow::closeEvent(event);
}
