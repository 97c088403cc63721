#pragma once

#include <QMainWindow>

// The one window; the application's pages are its content. Centred at its initial size on the
// first run; WindowStateKeeper brings back where the user left it.
class MainWindow final : public QMainWindow {
    Q_OBJECT
public:
    static constexpr QSize kInitialSize{1280, 820};
    // As narrow as a phone: below the desktop layout's width the narrow home takes over.
    static constexpr QSize kMinimumSize{360, 560};

    explicit MainWindow(QWidget *parent = nullptr);

    // Shows the window in front, out of the task bar if it was minimised. `activationToken` is a
    // later launch's startup token, which a Wayland compositor wants before it moves focus.
    void bringToFront(const QByteArray &activationToken = {});
};
