/*
 * Writes the in-app web page's address and title into an argument map and reads them back, the
 * address through QVariant::toUrl.
 */
#include "routes/routes.h"

namespace routes {

namespace {
const QString kUrl = QStringLiteral("url");
const QString kTitle = QStringLiteral("title");
} // namespace

QVariantMap WebPageInputs::toArgs() const {
    return {{kUrl, url}, {kTitle, title}};
}

WebPageInputs WebPageInputs::fromArgs(const QVariantMap &args) {
    return {args.value(kUrl).toUrl(), args.value(kTitle).toString()};
}

} // namespace routes
