#pragma once
// The address line of an in-app web page: a lock for https (a warning mark for plain http) and
// the host of the page shown, so the user always sees where a page asking for a password comes
// from. It also hands links that leave the view's sites to the default browser.

#include <QPointer>
#include <QUrl>
#include <QWidget>

namespace platform {
class WebViewHandle;
}
class CCTextLabel;
class CCWebAddressMark;

class CCWebAddress final : public QWidget {
    Q_OBJECT
public:
    // Follows `view`'s address and opens what it refuses to follow in the default browser.
    explicit CCWebAddress(platform::WebViewHandle *view, QWidget *parent = nullptr);

    // The host as shown (empty before the first page).
    [[nodiscard]] QString host() const;

private:
    void _show(const QUrl &url);

    CCWebAddressMark *_mark;
    CCTextLabel *_host;
};
