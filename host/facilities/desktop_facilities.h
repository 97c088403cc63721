#pragma once
// The native side of the file, share and drop facilities on the desktop.

#include "platform/facilities.h"
#include "platform/registry.h"

#include <QPointer>
#include <QWidget>

class QMainWindow;

// Files dropped anywhere on the main window go to the newest live subscriber.
class WindowFileDrop final : public QObject, public platform::FileDropFacility {
    Q_OBJECT
public:
    explicit WindowFileDrop(QWidget *window);
    void subscribe(QObject *owner, Handler handler) override;
    // The window hands over dropped local files here.
    bool deliver(const QStringList &paths);
    bool hasSubscriber() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Subscriber {
        QPointer<QObject> owner;
        Handler handler;
    };
    QList<Subscriber> _subscribers;
    QPointer<QWidget> _window;
};

class DialogFilePicker final : public platform::FilePickerFacility {
public:
    explicit DialogFilePicker(QWidget *window) : _window(window) {}
    QCoro::Task<QStringList> pickFiles(bool allowMultiple,
                                       QList<platform::FileFilter> filters = {}) override;

private:
    QPointer<QWidget> _window;
};

class DialogFileSelector final : public platform::FileSelectorFacility {
public:
    explicit DialogFileSelector(QWidget *window) : _window(window) {}
    QCoro::Task<std::optional<QString>> openFile(QList<platform::FileFilter> filters = {}) override;
    QCoro::Task<std::optional<QString>> saveFile(QString suggestedName,
                                                 QList<platform::FileFilter> filters = {}) override;

private:
    QPointer<QWidget> _window;
};

// There is no share sheet on this desktop: sharing reveals the file in the file manager.
class RevealShare final : public platform::ShareFacility {
public:
    QCoro::Task<bool> share(QStringList filePaths, QString text) override;
};

// The filter text a QFileDialog understands.
QString dialogFilter(const QList<platform::FileFilter> &filters);

platform::Facilities makeHostFacilities(QMainWindow *window);
