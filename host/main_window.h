#pragma once

#include <QMainWindow>

// The one window; the application's pages are its content. Size, position and the maximised
// state are remembered between runs.
class MainWindow final : public QMainWindow {
    Q_OBJECT
public:
    static constexpr QSize kInitialSize{1280, 820};
    static constexpr QSize kMinimumSize{720, 560};

    explicit MainWindow(QWidget *parent = nullptr);

protected:
    void closeEvent(QCloseEvent *event) override;
};
