#include "facilities/lazy_web_view.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QLoggingCategory>
#include <QOpenGLContext>
#include <map>
#include <memory>

// Exported by Qt GUI; the setter behind QOpenGLContext::globalShareContext(). WebEngine draws
// through contexts shared with this one, normally made when the application starts.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);

Q_LOGGING_CATEGORY(lcWebModule, "norvik.webview", QtInfoMsg)

namespace {

using Factory = platform::WebViewFacility *(*)();

// The sharing WebEngine asks for before the application exists, set up on demand instead.
bool ensureSharedGl() {
    if (QOpenGLContext::globalShareContext())
        return true;
    auto *context = new QOpenGLContext(QCoreApplication::instance());
    context->setFormat(QSurfaceFormat::defaultFormat());
    if (!context->create()) {
        qCWarning(lcWebModule) << "no OpenGL context for web views";
        delete context;
        return false;
    }
    qt_gl_set_global_share_context(context);
    // Goes with the application object; nothing may find it afterwards.
    QObject::connect(context, &QObject::destroyed, [] { qt_gl_set_global_share_context(nullptr); });
    return true;
}

// One loaded facility per module file, for the life of the program (the library stays loaded).
platform::WebViewFacility *loadFacility(const QString &path) {
    static std::map<QString, std::unique_ptr<platform::WebViewFacility>> loaded;
    if (auto it = loaded.find(path); it != loaded.end())
        return it->second.get();
    platform::WebViewFacility *facility = nullptr;
    QLibrary library(path);
    if (!ensureSharedGl()) {
        // Remembered as unavailable: trying again would only fail again.
    } else if (!library.load()) {
        qCWarning(lcWebModule).noquote() << "web view module not loaded:" << library.errorString();
    } else if (auto make =
                   reinterpret_cast<Factory>(library.resolve("norvikCreateWebViewFacility"))) {
        facility = make();
    } else {
        qCWarning(lcWebModule) << "web view module has no entry point:" << path;
    }
    loaded[path].reset(facility);
    return facility;
}

} // namespace

LazyWebViewFacility::LazyWebViewFacility(QString modulePath) : _modulePath(std::move(modulePath)) {}

platform::WebViewHandle *LazyWebViewFacility::create(QObject *parent) {
    auto *facility = loadFacility(_modulePath);
    return facility ? facility->create(parent) : nullptr;
}

QString LazyWebViewFacility::defaultModulePath() {
    static const QString path = findModule(QCoreApplication::applicationDirPath(),
                                           QStringLiteral(NORVIK_BUILD_PROGRAM_DIR));
    return path;
}

QString LazyWebViewFacility::findModule(const QString &programDir, const QString &buildDir) {
    const QDir dir(programDir);
    const QString file = QStringLiteral("libnorvik_webview.so");
    const QString installed =
        QDir::cleanPath(dir.filePath(QStringLiteral(NORVIK_MODULE_DIR_FROM_PROGRAM "/") + file));
    // Only the folder the program was built in keeps the module beside it. Anywhere else the
    // program is installed, and a library dropped beside it (in a folder on the PATH, say) must
    // never be loaded into it.
    const QString canonical = QFileInfo(programDir).canonicalFilePath();
    const bool inBuildFolder =
        !canonical.isEmpty() && canonical == QFileInfo(buildDir).canonicalFilePath();
    const QString path = inBuildFolder ? dir.filePath(file) : installed;
    if (QFileInfo::exists(path))
        qCDebug(lcWebModule).noquote() << "web view module:" << path;
    else
        qCDebug(lcWebModule).noquote() << "web view module not found:" << path;
    return path;
}
