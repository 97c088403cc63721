/*
 * Implements the desktop fallbacks: a key-value store over QSettings, standard folders from
 * QStandardPaths, URL opening through QDesktopServices, an image picker that forwards to the
 * registered file picker, and a credential store kept in memory. Each method is a thin wrapper
 * around one library call or one hash operation.
 */
#include "platform/default_facilities.h"

#include "platform/registry.h"

#include <QDesktopServices>
#include <QStandardPaths>

namespace platform {

// A default-constructed QSettings takes its location from the application's organization and name.
SettingsKeyValueStore::SettingsKeyValueStore() : _settings(std::make_unique<QSettings>()) {}

SettingsKeyValueStore::SettingsKeyValueStore(const QString &iniPath)
    : _settings(std::make_unique<QSettings>(iniPath, QSettings::IniFormat)) {}

bool SettingsKeyValueStore::contains(const QString &key) const {
    return _settings->contains(key);
}

QVariant SettingsKeyValueStore::value(const QString &key, const QVariant &fallback) const {
    return _settings->value(key, fallback);
}

// sync writes to storage at once, so the returned status tells whether this write landed; every
// call costs a disk write.
bool SettingsKeyValueStore::setValue(const QString &key, const QVariant &value) {
    _settings->setValue(key, value);
    _settings->sync();
    return _settings->status() == QSettings::NoError;
}

bool SettingsKeyValueStore::remove(const QString &key) {
    _settings->remove(key);
    _settings->sync();
    return _settings->status() == QSettings::NoError;
}

QString SystemStandardFolders::documents() const {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString SystemStandardFolders::downloads() const {
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}

QString SystemStandardFolders::temporary() const {
    return QStandardPaths::writableLocation(QStandardPaths::TempLocation);
}

bool DesktopUrlOpener::openUrl(const QUrl &url) {
    return QDesktopServices::openUrl(url);
}

QCoro::Task<QStringList> FilePickerImagePicker::pickImages(bool allowMultiple) {
    // With no file picker registered the task ends at once with an empty list, the same result as
    // a cancelled pick.
    auto picker = registry().filePicker;
    if (!picker)
        co_return QStringList{};
    // Built outside the co_await: GCC 12 mis-compiles braced lists inside a co_await expression.
    QList<FileFilter> filters;
    // Only these six image extensions are offered to the picker.
    filters.append(FileFilter{QStringLiteral("Images"),
                              QStringList{QStringLiteral("png"), QStringLiteral("jpg"),
                                          QStringLiteral("jpeg"), QStringLiteral("gif"),
                                          QStringLiteral("webp"), QStringLiteral("heic")}});
    co_return co_await picker->pickFiles(allowMultiple, filters);
}

// A read always succeeds: ok is true, and value stays empty when the key was never written or has
// been removed.
QCoro::Task<CredentialRead> MemoryCredentialStore::read(QString key) {
    CredentialRead r;
    r.ok = true;
    if (_values.contains(key))
        r.value = _values.value(key);
    co_return r;
}

// Writing a key that already exists replaces its value.
QCoro::Task<bool> MemoryCredentialStore::write(QString key, QString value) {
    _values.insert(key, value);
    co_return true;
}

QCoro::Task<bool> MemoryCredentialStore::remove(QString key) {
    _values.remove(key);
    co_return true;
}

} // namespace platform
