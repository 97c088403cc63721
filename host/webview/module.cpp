// The entry point of the web view module. The program loads this library the first time it
// shows a web page, so WebEngine costs nothing at start-up.

#include "webview/webengine_web_view.h"

extern "C" Q_DECL_EXPORT platform::WebViewFacility *norvikCreateWebViewFacility() {
    return new WebEngineFacility;
}
