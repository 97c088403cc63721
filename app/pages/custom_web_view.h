#pragma once
// A small in-app browser for the product website: a top bar with the title and a reload
// button, the host of the page shown, a thin progress bar while a page loads, and the page. It
// stays on the site it was opened for; links elsewhere open in the default browser. A failed
// load is only logged.

#include <QPointer>
#include <QUrl>
#include <QWidget>

namespace platform {
class WebViewHandle;
}
class CCWebAddress;
class QProgressBar;

class CustomWebView final : public QWidget {
    Q_OBJECT
public:
    CustomWebView(const QUrl &url, const QString &title, QWidget *parent = nullptr);

    [[nodiscard]] QProgressBar *progress() const { return _progress; }
    [[nodiscard]] platform::WebViewHandle *view() const;
    // The page's host line; null when no view could be made.
    [[nodiscard]] CCWebAddress *address() const { return _address; }
    // The text written to the debug log for a failed load.
    [[nodiscard]] static QString errorLine(const QString &description);

private:
    QPointer<platform::WebViewHandle> _view;
    QProgressBar *_progress = nullptr;
    CCWebAddress *_address = nullptr;
};
