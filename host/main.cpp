// The host program: the application object, the main window and the native side of the
// platform facilities. Everything else lives in the application library.

#include "main.h"
#include "facilities/desktop_facilities.h"
#include "main_window.h"
#include "single_instance.h"

#include "api/app_config.h"
#include "platform/registry.h"
#include "widgets/shell/window_geometry.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QLoggingCategory>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <string_view>

Q_LOGGING_CATEGORY(lcHost, "norvik.host")

namespace {

// For start-up measurements (bench/) and the installed-program test: once the first screen has
// painted, one line naming it on standard output, and the program stays until it is stopped.
class FirstScreenReport final : public QObject {
public:
    bool eventFilter(QObject *o, QEvent *e) override {
        if (e->type() != QEvent::Paint)
            return false;
        for (QObject *p = o; p; p = p->parent()) {
            const QString name = p->objectName();
            if (name == QLatin1String("LoginPage") || name == QLatin1String("dashboardPage")) {
                QCoreApplication::instance()->removeEventFilter(this);
                QTimer::singleShot(0, [name] {
                    std::printf("FIRST_SCREEN %s\n", qPrintable(name));
                    std::fflush(stdout);
                });
                break;
            }
        }
        return false;
    }
};

// The options, for the pass that answers --help and --version and for the real run.
struct Options {
    QCommandLineOption service{QStringLiteral("service"),
                               QStringLiteral("Base address of the service."),
                               QStringLiteral("URL")};
    QCommandLineOption website{QStringLiteral("website"),
                               QStringLiteral("Address of the product website."),
                               QStringLiteral("URL")};
    QCommandLineOption instagram{QStringLiteral("instagram"),
                                 QStringLiteral("Address of Instagram's website."),
                                 QStringLiteral("URL")};

    void addTo(QCommandLineParser &parser) const {
        parser.setApplicationDescription(QStringLiteral("Norvik desktop client"));
        parser.addHelpOption();
        parser.addVersionOption();
        parser.addOptions({service, website, instagram});
    }
};

bool asksForHelpOrVersion(int argc, char *argv[]) {
    static constexpr std::string_view kFlags[] = {"-h",         "--help", "-?",
                                                  "--help-all", "-v",     "--version"};
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--")
            return false;
        if (std::find(std::begin(kFlags), std::end(kFlags), arg) != std::end(kFlags))
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication::setOrganizationName(QStringLiteral("Norvik"));
    QCoreApplication::setApplicationName(QStringLiteral("Norvik"));
    QCoreApplication::setApplicationVersion(QStringLiteral(NORVIK_VERSION));
    // The desktop entry's name: Wayland takes it as the window's application id, and the
    // window's class on X11 is the application name, which the entry names as StartupWMClass.
    QGuiApplication::setDesktopFileName(QStringLiteral(NORVIK_DESKTOP_ID));
    const Options options;

    // Answered without a display, so they work in a terminal with none.
    if (asksForHelpOrVersion(argc, argv)) {
        QCoreApplication core(argc, argv);
        QCommandLineParser parser;
        options.addTo(parser);
        parser.process(core);
        return 0;
    }

    // Read before the platform plug-in takes them: a later launch passes its own on to the
    // running window so the desktop lets that window take the focus.
    QByteArray activationToken = qgetenv("XDG_ACTIVATION_TOKEN");
    if (activationToken.isEmpty())
        activationToken = qgetenv("DESKTOP_STARTUP_ID");

    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(true);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/norvik/app-icon.svg")));

    QCommandLineParser parser;
    options.addTo(parser);
    parser.process(app);

    auto setIfValid = [](const QString &text, void (*setter)(const QUrl &)) {
        const auto typed = AppConfig::addressFromUserText(text);
        if (!typed) {
            qCWarning(lcHost) << "ignoring invalid address" << text;
            return;
        }
        if (!typed->warning.isEmpty())
            qCWarning(lcHost).noquote() << typed->warning;
        setter(typed->url);
    };
    if (parser.isSet(options.service))
        setIfValid(parser.value(options.service), &AppConfig::setServiceUrl);
    if (parser.isSet(options.website))
        setIfValid(parser.value(options.website), &AppConfig::setWebsiteUrl);
    if (parser.isSet(options.instagram))
        setIfValid(parser.value(options.instagram), &AppConfig::setInstagramUrl);

    SingleInstance instance(SingleInstance::keyFromEnvironment());
    switch (instance.claim(activationToken, SingleInstance::optionsFingerprint())) {
    case SingleInstance::Claim::HandedOver:
        std::fputs("Norvik is already running; its window was brought to the front.\n", stderr);
        return 0;
    case SingleInstance::Claim::OtherOptions:
        std::fputs("Norvik is already running with other options (--service, --website or "
                   "--instagram). Close its window, then start Norvik again with these.\n",
                   stderr);
        return 1;
    case SingleInstance::Claim::Unanswered:
        std::fputs("Norvik is already running but did not answer.\n", stderr);
        return 1;
    case SingleInstance::Claim::Primary:
    case SingleInstance::Claim::Unavailable:
        break;
    }

    MainWindow window;
    QObject::connect(&instance, &SingleInstance::activationRequested, &window,
                     &MainWindow::bringToFront);
    platform::registerNative(makeHostFacilities(&window));
    WindowStateKeeper::install(&window);
    MyApp::start(&window);
    FirstScreenReport report;
    if (qEnvironmentVariableIsSet("NORVIK_REPORT_FIRST_SCREEN"))
        app.installEventFilter(&report);
    window.show();
    return app.exec();
}
