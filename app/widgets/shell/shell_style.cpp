/*
 * Passes the motion preference through from the theme and builds the shell's two fonts from the
 * app's display and body type styles at the size and weight asked for.
 */
#include "widgets/shell/shell_style.h"

#include "theme/app_typography.h"
#include "theme/motion.h"

namespace shell::style {

bool reduceMotion() {
    return ccReduceMotion();
}

QFont serif(qreal pixelSize, int weight) {
    return AppType::displayMd().withSize(pixelSize).withWeight(weight).font();
}

QFont sans(qreal pixelSize, int weight) {
    return AppType::body().withSize(pixelSize).withWeight(weight).font();
}

} // namespace shell::style
