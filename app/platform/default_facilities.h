#pragma once
// Facilities that need nothing native: used when the host registered none of its own.

#include "platform/facilities.h"

#include <QSettings>
#include <memory>

namespace platform {

class SettingsKeyValueStore final : public KeyValueStoreFacility {
public:
    SettingsKeyValueStore();
    explicit SettingsKeyValueStore(const QString &iniPath);
    bool contains(const QString &key) const override;
    QVariant value(const QString &key, const QVariant &fallback = {}) const override;
    bool setValue(const QString &key, const QVariant &value) override;
    bool remove(const QString &key) override;

private:
    std::unique_ptr<QSettings> _settings;
};

class SystemStandardFolders final : public StandardFoldersFacility {
public:
    QString documents() const override;
    QString downloads() const override;
    QString temporary() const override;
};

class DesktopUrlOpener final : public UrlOpenerFacility {
public:
    bool openUrl(const QUrl &url) override;
};

class NoKeyboard final : public KeyboardVisibilityFacility {
public:
    bool isVisible() const override { return false; }
};

// Images through the file picker; the desktop has no camera.
class FilePickerImagePicker final : public ImagePickerFacility {
public:
    bool hasCamera() const override { return false; }
    QCoro::Task<QStringList> pickImages(bool allowMultiple) override;
};

// Keeps values for this run only; what the program falls back to when no protected store exists.
class MemoryCredentialStore final : public CredentialStoreFacility {
public:
    QCoro::Task<CredentialRead> read(QString key) override;
    QCoro::Task<bool> write(QString key, QString value) override;
    QCoro::Task<bool> remove(QString key) override;

private:
    QHash<QString, QString> _values;
};

} // namespace platform
