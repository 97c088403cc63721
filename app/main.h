#pragma once
// Start-up and the root of the user interface.

#include <QCoroTask>
#include <QObject>
#include <QPointer>

class QMainWindow;
class PageStack;
class WidgetUiHost;

class MyApp final : public QObject {
    Q_OBJECT
public:
    static constexpr auto kUnsavedSessionText =
        "Your session couldn't be saved securely on this computer, so you'll need to log in "
        "again next time.";

    // Registers the application side of the platform facilities, installs the theme and the
    // locale, builds the page stack inside the window and shows the first screen.
    static MyApp *start(QMainWindow *window);
    static MyApp *instance();

    PageStack *pages() const { return _pages; }

private:
    MyApp(QMainWindow *window, QCoro::Task<bool> loggedIn);
    QCoro::Task<> showFirstScreen(QCoro::Task<bool> loggedIn);

    QPointer<QMainWindow> _window;
    PageStack *_pages = nullptr;
    WidgetUiHost *_host = nullptr;
};
