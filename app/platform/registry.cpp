/*
 * Keeps the one process-wide set of facilities and fills it in two passes: registerNative copies
 * in what the host supplies, then registerApplicationSide checks the host-only slots and puts
 * desktop defaults into the empty ones. Both return the names of the facilities they set or
 * confirmed; resetRegistry empties every slot.
 */
#include "platform/registry.h"

#include "platform/default_facilities.h"

#include <QLoggingCategory>
#include <exception>
#include <functional>

Q_LOGGING_CATEGORY(lcPlatform, "norvik.platform")

namespace platform {

Facilities &registry() {
    // A function-local static is built on first use, so callers in other files never see it before
    // it exists.
    static Facilities f;
    return f;
}

void resetRegistry() {
    // Assigning a fresh Facilities releases every facility the registry held.
    registry() = Facilities{};
}

QStringList registerNative(Facilities native) {
    Facilities &r = registry();
    QStringList names;
    // A slot is overwritten only when the host supplied a value, so a null entry leaves an earlier
    // registration in place and is left out of names. For example, native values holding only
    // share and url_opener return {"share", "url_opener"}. keyboardVisibility and imagePicker are
    // never copied from native.
    auto put = [&names](auto &slot, auto value, const char *name) {
        if (!value)
            return;
        slot = std::move(value);
        names << QString::fromLatin1(name);
    };
    put(r.fileDrop, std::move(native.fileDrop), "file_drop");
    put(r.filePicker, std::move(native.filePicker), "file_picker");
    put(r.fileSelector, std::move(native.fileSelector), "file_selector");
    put(r.inAppWebView, std::move(native.inAppWebView), "in_app_web_view");
    put(r.standardFolders, std::move(native.standardFolders), "standard_folders");
    put(r.share, std::move(native.share), "share");
    put(r.keyValueStore, std::move(native.keyValueStore), "key_value_store");
    put(r.urlOpener, std::move(native.urlOpener), "url_opener");
    put(r.systemWebView, std::move(native.systemWebView), "system_web_view");
    put(r.credentialStore, std::move(native.credentialStore), "credential_store");
    return names;
}

QStringList registerApplicationSide() {
    Facilities &r = registry();
    // Each step either confirms the native side is there or supplies a desktop default.
    const std::pair<const char *, std::function<bool()>> steps[] = {
        {"file_picker", [&r] { return r.filePicker != nullptr; }},
        {"file_selector", [&r] { return r.fileSelector != nullptr; }},
        {"in_app_web_view", [&r] { return r.inAppWebView != nullptr; }},
        {"keyboard_visibility",
         [&r] {
             if (!r.keyboardVisibility)
                 r.keyboardVisibility = std::make_shared<NoKeyboard>();
             return true;
         }},
        {"image_picker",
         [&r] {
             if (!r.imagePicker)
                 r.imagePicker = std::make_shared<FilePickerImagePicker>();
             return true;
         }},
        {"standard_folders",
         [&r] {
             if (!r.standardFolders)
                 r.standardFolders = std::make_shared<SystemStandardFolders>();
             return true;
         }},
        {"key_value_store",
         [&r] {
             if (!r.keyValueStore)
                 r.keyValueStore = std::make_shared<SettingsKeyValueStore>();
             return true;
         }},
        {"url_opener",
         [&r] {
             if (!r.urlOpener)
                 r.urlOpener = std::make_shared<DesktopUrlOpener>();
             return true;
         }},
        {"system_web_view", [&r] { return r.systemWebView != nullptr; }},
    };
    QStringList done;
    for (const auto &[name, step] : steps) {
        try {
            // An exception from a step, such as one thrown while building a default, is logged and
            // that name is left out, but the remaining steps still run.
            if (step())
                done << QString::fromLatin1(name);
            else
                qCWarning(lcPlatform) << "facility unavailable:" << name;
        } catch (const std::exception &e) {
            qCWarning(lcPlatform) << "facility registration failed:" << name << e.what();
        } catch (...) {
            qCWarning(lcPlatform) << "facility registration failed:" << name;
        }
    }
    // For example, with only a native file picker registered, the result holds six of the nine
    // names, and file_selector, in_app_web_view and system_web_view are each logged as
    // unavailable.
    return done;
}

} // namespace platform
