#pragma once
// Interfaces of the platform facilities the screens use. The host registers the native side
// (Qt-backed, see host/facilities); tests register fakes. A missing facility is nullptr and the
// screen that needs it reports its own error.

#include "platform/web_navigation.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <functional>
#include <optional>

class QWidget;

namespace platform {

// 1. Files dragged onto the window.
class FileDropFacility {
public:
    virtual ~FileDropFacility() = default;
    using Handler = std::function<void(const QStringList &paths)>;
    // The newest subscriber receives drops; it is forgotten when `owner` is destroyed.
    virtual void subscribe(QObject *owner, Handler handler) = 0;
};

struct FileFilter {
    QString label;          // "Images"
    QStringList extensions; // {"png", "jpg"}; empty = any file
};

// 2. Choosing one or more files.
class FilePickerFacility {
public:
    virtual ~FilePickerFacility() = default;
    virtual QCoro::Task<QStringList> pickFiles(bool allowMultiple,
                                               QList<FileFilter> filters = {}) = 0;
};

// 3. Open and save panels.
class FileSelectorFacility {
public:
    virtual ~FileSelectorFacility() = default;
    virtual QCoro::Task<std::optional<QString>> openFile(QList<FileFilter> filters = {}) = 0;
    virtual QCoro::Task<std::optional<QString>> saveFile(QString suggestedName,
                                                         QList<FileFilter> filters = {}) = 0;
};

// A web page shown inside the program. Cookies reach the owner through cookieAdded. The view
// shows only what its navigation policy allows; links that lead elsewhere come to the owner as
// openOutsideRequested.
class WebViewHandle : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Set before the first load; a view loaded without one stays on the site of that load.
    void setNavigationPolicy(webnav::Policy policy) { _policy = std::move(policy); }
    [[nodiscard]] const webnav::Policy &navigationPolicy() const { return _policy; }
    virtual void load(const QUrl &url) = 0;
    virtual QUrl url() const = 0;
    // Evaluates script in the page; resolves with its value (an invalid QVariant on failure).
    virtual QCoro::Task<QVariant> runJavaScript(QString script) = 0;
    // The widget to place in a page; owned by the handle's owner once placed.
    virtual QWidget *widget() = 0;
    virtual void clearCookies() = 0;
    virtual void reload() {}
    // Drops what the view has cached (pages, scripts, images).
    virtual void clearCache() {}
    // A view that must not keep what it fetched (a login page) turns its cache off.
    virtual void setCacheEnabled(bool on) { Q_UNUSED(on); }
Q_SIGNALS:
    void loadStarted();
    void loadProgress(int percent);
    void loadFinished(bool ok);
    // A page failed to load; `description` says why, as the engine put it.
    void loadFailed(const QString &description);
    void urlChanged(const QUrl &url);
    void titleChanged(const QString &title);
    void cookieAdded(const QString &name, const QString &value, const QString &domain);
    void cookieRemoved(const QString &name, const QString &domain);
    // A link, redirect or new window led off the view's sites; the view did not follow it.
    void openOutsideRequested(const QUrl &url);
    // A page the view would not show: plain http off its sites, an unknown scheme, or a
    // certificate that did not check out.
    void navigationRefused(const QUrl &url);

private:
    webnav::Policy _policy;
};

// 4. In-app web view with cookie access and script evaluation; each view is off the record.
// 9. The plain system web view, for showing a page.
class WebViewFacility {
public:
    virtual ~WebViewFacility() = default;
    virtual WebViewHandle *create(QObject *parent) = 0;
};

// 5. The user's standard folders.
class StandardFoldersFacility {
public:
    virtual ~StandardFoldersFacility() = default;
    virtual QString documents() const = 0;
    virtual QString downloads() const = 0;
    virtual QString temporary() const = 0;
};

// 6. Handing a file or text to another program.
class ShareFacility {
public:
    virtual ~ShareFacility() = default;
    virtual QCoro::Task<bool> share(QStringList filePaths, QString text) = 0;
};

// 7. The persistent key-value store (plain values only; never secrets).
class KeyValueStoreFacility {
public:
    virtual ~KeyValueStoreFacility() = default;
    virtual bool contains(const QString &key) const = 0;
    virtual QVariant value(const QString &key, const QVariant &fallback = {}) const = 0;
    virtual bool setValue(const QString &key, const QVariant &value) = 0;
    virtual bool remove(const QString &key) = 0;
};

// The protected credential store (secrets). Every call can fail when no store is reachable.
struct CredentialRead {
    bool ok = false;              // the store answered
    std::optional<QString> value; // nothing when the key is absent
    QString error;
    // Not answered because no store exists at all (no keyring service), so trying again now is
    // pointless; other failures may pass.
    bool unreachable = false;
};
class CredentialStoreFacility {
public:
    virtual ~CredentialStoreFacility() = default;
    virtual QCoro::Task<CredentialRead> read(QString key) = 0;
    virtual QCoro::Task<bool> write(QString key, QString value) = 0;
    virtual QCoro::Task<bool> remove(QString key) = 0;
};

// 8. Opening an address in the default browser.
class UrlOpenerFacility {
public:
    virtual ~UrlOpenerFacility() = default;
    virtual bool openUrl(const QUrl &url) = 0;
};

// Application side only: the on-screen keyboard (none on the desktop) and image picking.
class KeyboardVisibilityFacility {
public:
    virtual ~KeyboardVisibilityFacility() = default;
    virtual bool isVisible() const = 0;
};
class ImagePickerFacility {
public:
    virtual ~ImagePickerFacility() = default;
    virtual bool hasCamera() const = 0;
    virtual QCoro::Task<QStringList> pickImages(bool allowMultiple) = 0;
};

} // namespace platform
