#pragma once
// Web views from a module loaded on first use. Linking WebEngine into the program made every
// start pay for loading it and for a shared OpenGL context; most sessions never open a page.

#include "platform/facilities.h"

#include <QString>

class LazyWebViewFacility final : public platform::WebViewFacility {
public:
    // `modulePath`: the web view module's file.
    explicit LazyWebViewFacility(QString modulePath);
    // Null when the module or OpenGL is unavailable; the page then says it can't show itself.
    platform::WebViewHandle *create(QObject *parent) override;

    // Where the program keeps the module: beside it in the folder it was built in, and only in
    // its private library folder anywhere else (installed).
    static QString defaultModulePath();
    // The same for a program in `programDir` that was built in `buildDir`.
    static QString findModule(const QString &programDir, const QString &buildDir);

private:
    QString _modulePath;
};
