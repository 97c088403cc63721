/*
 * Supplies the desktop versions of the platform facilities, which makeHostFacilities assembles for
 * one main window. WindowFileDrop watches that window's drag-and-drop events and passes dropped
 * local files to the newest subscriber whose owner still exists. The file picker and the file
 * selector both go through one awaited, window-modal QFileDialog, with their filters turned into
 * Qt's filter string by dialogFilter. Sharing copies text to the clipboard and opens the folders
 * that hold the files. The other facilities are the shared platform defaults, a keychain
 * credential store and two lazily loaded web view facilities.
 */
#include "facilities/desktop_facilities.h"

#include "facilities/keychain_credential_store.h"
#include "facilities/lazy_web_view.h"
#include "platform/default_facilities.h"

#include <QClipboard>
#include <QCoroSignal>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMimeData>
#include <QPointer>
#include <QTimer>

// A child of the window, so the window deletes it; with a null window no filter is installed and
// it never sees a drag.
WindowFileDrop::WindowFileDrop(QWidget *window) : QObject(window), _window(window) {
    if (window) {
        window->setAcceptDrops(true);
        window->installEventFilter(this);
    }
}

// Later subscribers take precedence; an entry whose owner has gone stays until a drop reaches it.
void WindowFileDrop::subscribe(QObject *owner, Handler handler) {
    _subscribers.append({owner, std::move(handler)});
}

// Only decides whether a drag is accepted; entries whose owner has gone are skipped here, not
// removed.
bool WindowFileDrop::hasSubscriber() const {
    for (const auto &s : _subscribers)
        if (s.owner)
            return true;
    return false;
}

// Walks from the newest subscriber back, removing entries whose owner is gone, and gives the paths
// to the first live one only. With A then B subscribed and B's owner destroyed, B is removed and A
// gets the drop; false when none is left.
bool WindowFileDrop::deliver(const QStringList &paths) {
    for (qsizetype i = _subscribers.size() - 1; i >= 0; --i) {
        if (!_subscribers[i].owner) {
            _subscribers.removeAt(i);
            continue;
        }
        _subscribers[i].handler(paths);
        return true;
    }
    return false;
}

// Drags are accepted only when they carry URLs and someone can take them, so otherwise the window
// refuses the drop; everything else goes on to the window unchanged.
bool WindowFileDrop::eventFilter(QObject *watched, QEvent *event) {
    if (watched != _window)
        return false;
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
        auto *e = static_cast<QDropEvent *>(event);
        if (e->mimeData()->hasUrls() && hasSubscriber()) {
            e->acceptProposedAction();
            return true;
        }
    } else if (event->type() == QEvent::Drop) {
        auto *e = static_cast<QDropEvent *>(event);
        // Only URLs naming existing local regular files are kept; directories and remote URLs are
        // dropped silently.
        QStringList paths;
        for (const QUrl &u : e->mimeData()->urls())
            if (u.isLocalFile() && QFileInfo(u.toLocalFile()).isFile())
                paths << u.toLocalFile();
        if (!paths.isEmpty() && deliver(paths)) {
            e->acceptProposedAction();
            return true;
        }
    }
    return false;
}

// Builds Qt's filter syntax: "Images" with png and jpg gives "Images (*.png *.jpg)", a filter
// without extensions matches "(*)", and entries are joined with ";;".
QString dialogFilter(const QList<platform::FileFilter> &filters) {
    QStringList parts;
    for (const auto &f : filters) {
        if (f.extensions.isEmpty()) {
            parts << f.label + QStringLiteral(" (*)");
            continue;
        }
        QStringList globs;
        for (const auto &ext : f.extensions)
            globs << QStringLiteral("*.") + ext;
        parts << QStringLiteral("%1 (%2)").arg(f.label, globs.join(QLatin1Char(' ')));
    }
    return parts.join(QStringLiteral(";;"));
}

// A file dialog shown without a nested event loop (window-modal, awaited), so that nothing the
// program does meanwhile (a live event taking away the screen that asked) can pull the stack
// from under it. The chosen paths; empty when cancelled.
QCoro::Task<QStringList> runFileDialog(QWidget *window, QString title, QFileDialog::FileMode mode,
                                       QFileDialog::AcceptMode accept, QString filter,
                                       QString suggestedName = {}) {
    auto *dialog = new QFileDialog(window, title, QString(), filter);
    dialog->setFileMode(mode);
    dialog->setAcceptMode(accept);
    if (!suggestedName.isEmpty())
        dialog->selectFile(suggestedName);
    // The dialog is the window's child and can be destroyed while awaited; the guard tells whether
    // it still exists once the wait ends.
    QPointer<QFileDialog> guard(dialog);
    dialog->open();
    // Resumes on finished(int), whose argument is the dialog's result code.
    const int result = co_await qCoro(dialog, &QDialog::finished);
    if (!guard)
        co_return {};
    const QStringList chosen = result == QDialog::Accepted ? guard->selectedFiles() : QStringList{};
    guard->deleteLater();
    co_return chosen;
}

QCoro::Task<QStringList> DialogFilePicker::pickFiles(bool allowMultiple,
                                                     QList<platform::FileFilter> filters) {
    co_return co_await runFileDialog(
        _window, allowMultiple ? QStringLiteral("Choose files") : QStringLiteral("Choose a file"),
        allowMultiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile,
        QFileDialog::AcceptOpen, dialogFilter(filters));
}

QCoro::Task<std::optional<QString>>
DialogFileSelector::openFile(QList<platform::FileFilter> filters) {
    const QStringList paths =
        co_await runFileDialog(_window, QStringLiteral("Open"), QFileDialog::ExistingFile,
                               QFileDialog::AcceptOpen, dialogFilter(filters));
    // Cancelling gives no value rather than an empty path.
    co_return paths.isEmpty() ? std::nullopt : std::optional<QString>(paths.first());
}

QCoro::Task<std::optional<QString>>
DialogFileSelector::saveFile(QString suggestedName, QList<platform::FileFilter> filters) {
    const QStringList paths =
        co_await runFileDialog(_window, QStringLiteral("Save"), QFileDialog::AnyFile,
                               QFileDialog::AcceptSave, dialogFilter(filters), suggestedName);
    co_return paths.isEmpty() ? std::nullopt : std::optional<QString>(paths.first());
}

// Text goes to the clipboard and each file's containing folder is opened. openUrl sits before "||
// ok" so it runs for every path even after one success; the result is true if text was copied or
// any folder opened.
QCoro::Task<bool> RevealShare::share(QStringList filePaths, QString text) {
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
    bool ok = !text.isEmpty();
    for (const QString &p : filePaths)
        ok = QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(p).absolutePath())) || ok;
    co_return ok;
}

platform::Facilities makeHostFacilities(QMainWindow *window) {
    platform::Facilities f;
    // The no-op deleter leaves deletion to the window, so this pointer must not be used after the
    // window is gone.
    f.fileDrop = std::shared_ptr<WindowFileDrop>(new WindowFileDrop(window), [](WindowFileDrop *) {
        // Owned by the window.
    });
    f.filePicker = std::make_shared<DialogFilePicker>(window);
    f.fileSelector = std::make_shared<DialogFileSelector>(window);
    // The in-app and system web views are two separate instances loading the same module path.
    f.inAppWebView =
        std::make_shared<LazyWebViewFacility>(LazyWebViewFacility::defaultModulePath());
    f.standardFolders = std::make_shared<platform::SystemStandardFolders>();
    f.share = std::make_shared<RevealShare>();
    f.keyValueStore = std::make_shared<platform::SettingsKeyValueStore>();
    f.urlOpener = std::make_shared<platform::DesktopUrlOpener>();
    f.systemWebView =
        std::make_shared<LazyWebViewFacility>(LazyWebViewFacility::defaultModulePath());
    f.credentialStore = std::make_shared<KeychainCredentialStore>();
    return f;
}
