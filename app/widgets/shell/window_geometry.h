#pragma once
// Brings the window back where the user left it: size, position and maximised state, kept in
// the key-value store and restored at the next start.

#include <QObject>
#include <QPointer>

class QTimer;
class QWidget;

class WindowStateKeeper final : public QObject {
    Q_OBJECT
public:
    static constexpr auto kKey = "window_geometry";
    static constexpr int kSaveDelayMs = 500;

    // Restores the stored geometry onto `window` (before it is shown) and saves changes from
    // then on. Owned by the window.
    static WindowStateKeeper *install(QWidget *window);

    // Writes the window's geometry now.
    void save();
    // True when a stored geometry was applied.
    [[nodiscard]] bool restored() const { return _restored; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit WindowStateKeeper(QWidget *window);

    QPointer<QWidget> _window;
    QTimer *_saveLater;
    bool _restored = false;
};
