#pragma once
// Where the facilities are found. The host fills the native side in a fixed order; the
// application then registers its side, each registration guarded on its own.

#include "platform/facilities.h"

#include <QStringList>
#include <memory>

namespace platform {

struct Facilities {
    std::shared_ptr<FileDropFacility> fileDrop;
    std::shared_ptr<FilePickerFacility> filePicker;
    std::shared_ptr<FileSelectorFacility> fileSelector;
    std::shared_ptr<WebViewFacility> inAppWebView;
    std::shared_ptr<StandardFoldersFacility> standardFolders;
    std::shared_ptr<ShareFacility> share;
    std::shared_ptr<KeyValueStoreFacility> keyValueStore;
    std::shared_ptr<UrlOpenerFacility> urlOpener;
    std::shared_ptr<WebViewFacility> systemWebView;
    // Not native plug-ins; the application supplies them when the host did not.
    std::shared_ptr<CredentialStoreFacility> credentialStore;
    std::shared_ptr<KeyboardVisibilityFacility> keyboardVisibility;
    std::shared_ptr<ImagePickerFacility> imagePicker;
};

// The registered facilities (empty members where none is registered).
Facilities &registry();

// The native side, in the host's order. Returns the names registered, in order.
QStringList registerNative(Facilities native);

// The application side: file picker, file selector, in-app web view, keyboard visibility, image
// picker, standard folders, key-value store, URL opener, system web view, in that order. Each
// step is guarded; a failing one is logged and the rest still run. Returns the names that
// registered.
QStringList registerApplicationSide();

// Tests: forget everything.
void resetRegistry();

} // namespace platform
