/*
 * An icon button that, on each tap, builds a short-lived attachment picker for its controller,
 * gives it the caption dialog presenter anchored to this button, and shows the attachment options;
 * a tap does nothing once the controller is gone.
 */
#include "widgets/media/media_attachment_button.h"

#include "model/media_attachment_picker.h"
#include "widgets/media/caption_dialog.h"

namespace {

// Every attachment button is a 42 px square with a 19 px icon and radius 13; only the icon colour
// varies.
CCIconButtonStyle styleFor(const QColor &color) {
    CCIconButtonStyle s;
    s.size = 42;
    s.iconSize = 19;
    s.radius = 13;
    s.iconColor = color;
    return s;
}

} // namespace

MediaAttachmentButton::MediaAttachmentButton(MediaAttachmentController *controller,
                                             const QString &icon, const QColor &color,
                                             QWidget *parent)
    : CCIconButton(icon, QStringLiteral("Add attachment"), {}, styleFor(color), parent),
      _controller(controller) {
    setObjectName(QStringLiteral("mediaAttachmentButton"));
    setToolTip(QStringLiteral("Add attachment"));
    setOnTap([this] { openSheet(); });
}

void MediaAttachmentButton::openSheet() {
    if (!_controller)
        return;
    // The picker lives only for this call and is rebuilt on every tap.
    MediaAttachmentPicker picker(this, _controller);
    picker.setCaptionPresenter(CaptionDialog::presenter(this));
    picker.showAttachmentOptions();
}
