#pragma once
// The strip of picked files: "Selected Media (n)" with a button that clears them, then one
// 80 x 80 tile per file with a remove mark and a caption badge; a tile opens its caption.
// Takes no room while the controller is empty.

#include <QPointer>
#include <QWidget>

class MediaAttachmentController;
class QHBoxLayout;
class QLabel;
class QScrollArea;

class MediaAttachmentPreview final : public QWidget {
    Q_OBJECT
public:
    explicit MediaAttachmentPreview(MediaAttachmentController *controller,
                                    QWidget *parent = nullptr);

    [[nodiscard]] int tileCount() const;
    // The tile of an index (for keyboard users and tests); null when out of range.
    [[nodiscard]] QWidget *tile(int index) const;
    // What tapping a tile does: its caption dialog.
    void editCaption(int index);
    QSize sizeHint() const override;

private:
    void rebuild();

    QPointer<MediaAttachmentController> _controller;
    QLabel *_title = nullptr;
    QScrollArea *_scroll = nullptr;
    QWidget *_tiles = nullptr;
    QHBoxLayout *_tileLayout = nullptr;
};
