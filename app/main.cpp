/*
 * Starts the application and builds the root of its interface. start registers the platform side
 * and the screens, starts the login check, and installs the theme and the locale. It then creates
 * the single MyApp object, kept in gApp for instance(). The constructor puts a page stack into the
 * window, registers it as navigator, and registers the widget host as UI host. The pending login
 * task is handed on to showFirstScreen, which picks the first route once the task resolves.
 */
#include "main.h"

#include "api/shared_service.h"
#include "pages/screens.h"
#include "platform/registry.h"
#include "platform/ui_host.h"
#include "routes/routes.h"
#include "theme/app_theme.h"
#include "utils/task_start.h"
#include "widgets/cc_text_label.h"
#include "widgets/shell/page_stack.h"
#include "widgets/shell/widget_ui_host.h"

#include <QApplication>
#include <QLocale>
#include <QMainWindow>

namespace {
MyApp *gApp = nullptr;
}

MyApp *MyApp::start(QMainWindow *window) {
    platform::registerApplicationSide();
    registerScreens();
    // Asked first: the keychain answers while the theme and the window are being set up.
    QCoro::Task<bool> loggedIn = SharedService::isLoggedIn();
    // Theme and plain tooltips are installed only when the core application is a QApplication;
    // otherwise this step is skipped.
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance())) {
        AppTheme::install(*app);
        ccInstallPlainToolTips(app);
    }
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    gApp = new MyApp(window, std::move(loggedIn));
    return gApp;
}

MyApp *MyApp::instance() {
    return gApp;
}

MyApp::MyApp(QMainWindow *window, QCoro::Task<bool> loggedIn) : QObject(window), _window(window) {
    _pages = new PageStack(window);
    window->setCentralWidget(_pages);
    _host = new WidgetUiHost(window);
    ui::setNavigator(_pages);
    ui::setUiHost(_host);

    connect(SessionStoreNotifier::instance(), &SessionStoreNotifier::protectedStoreUnavailable,
            this, [] {
                if (auto *host = ui::uiHost()) {
                    ui::Notice n;
                    n.text = QString::fromLatin1(kUnsavedSessionText);
                    n.tone = ui::Tone::Warning;
                    n.durationMs = 8000;
                    tasks::start(host->showNotice(n));
                }
            });
    tasks::start(showFirstScreen(std::move(loggedIn)));
}

QCoro::Task<> MyApp::showFirstScreen(QCoro::Task<bool> loggedIn) {
    // MyApp's parent is the window, so it can be destroyed during the await; self is checked after
    // resuming before _pages is touched.
    QPointer self(this);
    const bool in = co_await std::move(loggedIn);
    if (!self)
        co_return;
    _pages->replaceAll(QString::fromLatin1(in ? routes::kDashboard : routes::kLogin));
}
