/*
 * Keeps the process-wide UI host and navigator as plain pointers; both read null until their
 * setter runs.
 */
#include "platform/ui_host.h"

namespace ui {

namespace {
UiHost *gHost = nullptr;
Navigator *gNavigator = nullptr;
} // namespace

UiHost *uiHost() {
    return gHost;
}
Navigator *navigator() {
    return gNavigator;
}
void setUiHost(UiHost *host) {
    gHost = host;
}
void setNavigator(Navigator *nav) {
    gNavigator = nav;
}

} // namespace ui
