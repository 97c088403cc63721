#pragma once
// Web views from a module loaded on first use. Linking WebEngine into the program made every
// start pay for loading it and for a shared OpenGL context; most sessions never open a page.

#include "platform/facilities.h"

#include <QString>

class LazyWebViewFacility final : public platform::WebViewFacility {
public:
    // `modulePath`: the web view module, a fixed file beside the program.
    explicit LazyWebViewFacility(QString modulePath);
    // Null when the module or OpenGL is unavailable; the page then says it can't show itself.
    platform::WebViewHandle *create(QObject *parent) override;

    // Where the program keeps the module.
    static QString defaultModulePath();

private:
    QString _modulePath;
};
