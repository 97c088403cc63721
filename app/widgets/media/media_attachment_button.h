#pragma once
// The icon button that opens the "Add media" sheet for a controller (no limit, any file).

#include "widgets/cc_icon_button.h"

#include <QPointer>

class MediaAttachmentController;

class MediaAttachmentButton final : public CCIconButton {
    Q_OBJECT
public:
    MediaAttachmentButton(MediaAttachmentController *controller,
                          const QString &icon = QStringLiteral("paperclip"),
                          const QColor &color = AppColors::ink, QWidget *parent = nullptr);

    // What a tap does: the sheet, in a later task.
    void openSheet();

private:
    QPointer<MediaAttachmentController> _controller;
};
