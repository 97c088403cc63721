#pragma once
// The Instagram web login: the host of the page shown, a thin progress bar while a page loads,
// the login page, and a hint bar with "I'm done". Closes with the harvested login, or with nothing
// when left.

#include <QPointer>
#include <QUrl>
#include <QWidget>

namespace platform {
class WebViewHandle;
}
class CCSpinner;
class CCWebAddress;
class InstagramWebviewState;
class QProgressBar;
class QPushButton;

class InstagramWebviewPage final : public QWidget {
    Q_OBJECT
public:
    // `site`: Instagram's website unless a test points it elsewhere.
    explicit InstagramWebviewPage(QUrl site = {}, QWidget *parent = nullptr);
    ~InstagramWebviewPage() override;

    [[nodiscard]] InstagramWebviewState *state() const { return _state; }
    [[nodiscard]] QPushButton *doneButton() const { return _done; }
    [[nodiscard]] QProgressBar *progress() const { return _progress; }
    // The web view, null when none could be made.
    [[nodiscard]] platform::WebViewHandle *view() const;
    // The host line over the login; null without a view.
    [[nodiscard]] CCWebAddress *address() const { return _address; }

private:
    void _render();

    QPointer<platform::WebViewHandle> _view;
    InstagramWebviewState *_state = nullptr;
    CCSpinner *_spinner = nullptr;
    QProgressBar *_progress = nullptr;
    QWidget *_web = nullptr;
    CCWebAddress *_address = nullptr;
    QPushButton *_done = nullptr;
};
