// The host program: the application object, the main window and the native side of the
// platform facilities. Everything else lives in the application library.

#include "main.h"
#include "facilities/desktop_facilities.h"
#include "main_window.h"

#include "api/app_config.h"
#include "platform/registry.h"
#include "widgets/shell/window_geometry.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLoggingCategory>
#include <QTimer>
#include <cstdio>

Q_LOGGING_CATEGORY(lcHost, "norvik.host")

namespace {

// For start-up measurements (bench/): once the first screen has painted, one line on standard
// output, and the program stays until it is stopped.
class FirstScreenReport final : public QObject {
public:
    bool eventFilter(QObject *o, QEvent *e) override {
        if (e->type() != QEvent::Paint)
            return false;
        for (QObject *p = o; p; p = p->parent()) {
            const QString name = p->objectName();
            if (name == QLatin1String("LoginPage") || name == QLatin1String("dashboardPage")) {
                QCoreApplication::instance()->removeEventFilter(this);
                QTimer::singleShot(0, [] {
                    std::fputs("FIRST_SCREEN\n", stdout);
                    std::fflush(stdout);
                });
                break;
            }
        }
        return false;
    }
};

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication::setOrganizationName(QStringLiteral("Norvik"));
    QCoreApplication::setApplicationName(QStringLiteral("Norvik"));
    QCoreApplication::setApplicationVersion(QStringLiteral(NORVIK_VERSION));
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(true);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Norvik desktop client"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption service(QStringLiteral("service"),
                                     QStringLiteral("Base address of the service."),
                                     QStringLiteral("URL"));
    const QCommandLineOption website(QStringLiteral("website"),
                                     QStringLiteral("Address of the product website."),
                                     QStringLiteral("URL"));
    const QCommandLineOption instagram(QStringLiteral("instagram"),
                                       QStringLiteral("Address of Instagram's website."),
                                       QStringLiteral("URL"));
    parser.addOptions({service, website, instagram});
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
    if (parser.isSet(service))
        setIfValid(parser.value(service), &AppConfig::setServiceUrl);
    if (parser.isSet(website))
        setIfValid(parser.value(website), &AppConfig::setWebsiteUrl);
    if (parser.isSet(instagram))
        setIfValid(parser.value(instagram), &AppConfig::setInstagramUrl);

    MainWindow window;
    platform::registerNative(makeHostFacilities(&window));
    WindowStateKeeper::install(&window);
    MyApp::start(&window);
    FirstScreenReport report;
    if (qEnvironmentVariableIsSet("NORVIK_REPORT_FIRST_SCREEN"))
        app.installEventFilter(&report);
    window.show();
    return app.exec();
}
