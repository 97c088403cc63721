/*
 * Shows the controller's attachments as a header with the count and a clear-all button, over a
 * horizontally scrolling row of tiles. Each changed signal from the controller runs rebuild(),
 * which throws away every tile and creates one Tile per attachment, each carrying a RemoveMark
 * child. Tapping a tile opens that attachment's caption dialog through a picker; tapping its mark
 * removes that index from the controller. Tiles capture their index when built, so they stay
 * correct only because every change rebuilds the whole row. The strip hides itself while the list
 * is empty.
 */
#include "widgets/media/media_attachment_preview.h"

#include "model/media_attachment.h"
#include "model/media_attachment_picker.h"
#include "theme/app_typography.h"
#include "utils/task_start.h"
#include "widgets/cc_control.h"
#include "widgets/cc_icon_button.h"
#include "widgets/cc_paint.h"
#include "widgets/cc_text_label.h"
#include "widgets/media/caption_dialog.h"
#include "widgets/media/media_style.h"
#include "widgets/media/safe_image_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kHeaderHeight = 28;
constexpr int kTileGap = 10;
constexpr int kRemoveSize = 20;
constexpr int kBadgeHeight = 18;
constexpr qreal kTileRadius = 10;

// The small round remove mark at a tile's top right.
class RemoveMark final : public CCTapButton {
public:
    explicit RemoveMark(const QString &name, QWidget *parent) : CCTapButton(parent) {
        setFixedSize(kRemoveSize, kRemoveSize);
        // Adds the file name, so each remove mark is told apart by assistive tools.
        setAccessibleName(QStringLiteral("Remove ") + name);
        setToolTip(QStringLiteral("Remove"));
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The 1 px inset keeps the 1.5 px surface-coloured outline inside the widget.
        const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
        p.setPen(QPen(AppColors::surface, 1.5));
        // Darker while pressed (0.9 against 0.72 opacity).
        p.setBrush(AppColors::withOpacity(AppColors::ink, isDown() ? 0.9 : 0.72));
        p.drawEllipse(r);
        ccDrawIcon(&p, r.adjusted(4, 4, -4, -4), QStringLiteral("x"), AppColors::white);
        if (showFocusRing())
            ccDrawFocusRing(&p, r, r.width() / 2);
    }
};

// One picked file: its thumbnail or its kind's icon with its name.
class Tile final : public CCTapButton {
public:
    Tile(const MediaAttachment &a, QWidget *parent) : CCTapButton(parent), _a(a) {
        setFixedSize(media::kTileSize, media::kTileSize);
        setAccessibleName(a.name());
        setAccessibleDescription(a.caption().isEmpty() ? QStringLiteral("No caption")
                                                       : QStringLiteral("Caption: ") + a.caption());
        setToolTip(a.caption().isEmpty() ? a.name() : a.caption());
        // Image tiles get a thumbnail child that fills the tile and ignores the mouse, so taps
        // still reach the tile. lower() keeps it beneath the tile's other children, such as the
        // remove mark.
        if (a.isImage()) {
            auto *thumb = new SafeImageView(a.path(), size(), SafeImageView::Fit::Cover, this);
            thumb->lower();
        }
    }
    RemoveMark *remove = nullptr;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect());
        // Tiles without a thumbnail draw their own bordered box, the kind's icon and the file's
        // base name.
        if (!_a.isImage()) {
            p.setPen(QPen(AppColors::line, 1));
            p.setBrush(AppColors::field);
            p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), kTileRadius, kTileRadius);
            ccDrawIcon(&p, QRectF(r.center().x() - 15, 14, 30, 30), media::iconForKind(_a.kind()),
                       media::colorForKind(_a.kind()));
            ccDrawText(&p, QRectF(6, 50, r.width() - 12, 16),
                       AppType::caption().withColor(AppColors::inkSoft), _a.baseName(),
                       Qt::AlignHCenter | Qt::AlignVCenter);
        }
        if (!_a.caption().isEmpty()) {
            // A caption badge is an 18 px band at the bottom, y 62 to 80 for an 80 px tile. It is
            // clipped to the tile's rounded shape so the lower corners stay round.
            const QRectF badge(0, r.height() - kBadgeHeight, r.width(), kBadgeHeight);
            QPainterPath path;
            path.addRoundedRect(r, kTileRadius, kTileRadius);
            p.save();
            p.setClipPath(path);
            p.fillRect(badge, AppColors::withOpacity(AppColors::ink, 0.6));
            p.restore();
            ccDrawIcon(&p, QRectF(6, badge.top() + 3, 12, 12), QStringLiteral("message-square"),
                       AppColors::white);
        }
        // A faint ink wash gives press feedback over everything drawn so far.
        if (isDown())
            p.fillRect(r, AppColors::withOpacity(AppColors::ink, 0.08));
        if (showFocusRing())
            ccDrawFocusRing(&p, r, kTileRadius);
    }

private:
    MediaAttachment _a;
};

} // namespace

MediaAttachmentPreview::MediaAttachmentPreview(MediaAttachmentController *controller,
                                               QWidget *parent)
    : QWidget(parent), _controller(controller) {
    setObjectName(QStringLiteral("mediaAttachmentPreview"));
    setAccessibleName(QStringLiteral("Selected media"));
    // The height is fixed; hiding the widget is what frees the room when there is nothing to show.
    setFixedHeight(media::kStripHeight);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 6, 12, 6);
    layout->setSpacing(4);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    _title = new CCLabel(this);
    _title->setObjectName(QStringLiteral("mediaPreviewTitle"));
    _title->setFont(AppType::caption().withWeight(700).font());
    header->addWidget(_title, 1);
    CCIconButtonStyle closeStyle;
    closeStyle.size = 24;
    closeStyle.iconSize = 14;
    closeStyle.radius = 8;
    auto *close = new CCIconButton(
        QStringLiteral("x"), QStringLiteral("Remove all media"),
        [this] {
            // The controller is held by a QPointer, so clearing is skipped once it is destroyed.
            if (_controller)
                _controller->clearAttachments();
        },
        closeStyle, this);
    close->setObjectName(QStringLiteral("mediaPreviewClear"));
    header->addWidget(close);
    layout->addLayout(header);

    _scroll = new QScrollArea(this);
    _scroll->setFrameShape(QFrame::NoFrame);
    // The tiles are the tab stops; the area only scrolls the focused one into view.
    _scroll->setFocusPolicy(Qt::NoFocus);
    _scroll->setWidgetResizable(true);
    _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The tile height plus the tile layout's 2 px top and bottom margins.
    _scroll->setFixedHeight(media::kTileSize + 4);
    // With the viewport and the tile holder both unfilled, the strip's background shows through.
    _scroll->viewport()->setAutoFillBackground(false);
    _tiles = new QWidget(_scroll);
    _tiles->setAutoFillBackground(false);
    _tileLayout = new QHBoxLayout(_tiles);
    _tileLayout->setContentsMargins(0, 2, 0, 2);
    _tileLayout->setSpacing(kTileGap);
    _scroll->setWidget(_tiles);
    layout->addWidget(_scroll);

    // Without a controller nothing ever triggers a rebuild; the single call below then leaves the
    // strip empty and hidden.
    if (_controller)
        connect(_controller, &MediaAttachmentController::changed, this,
                &MediaAttachmentPreview::rebuild);
    rebuild();
}

QSize MediaAttachmentPreview::sizeHint() const {
    // About four tiles wide: 320 by 120.
    return {media::kTileSize * 4, media::kStripHeight};
}

int MediaAttachmentPreview::tileCount() const {
    // Counts the controller's list rather than the layout, because the layout also holds a
    // trailing stretch.
    return _controller ? _controller->count() : 0;
}

QWidget *MediaAttachmentPreview::tile(int index) const {
    QLayoutItem *item = _tileLayout->itemAt(index);
    // Past the last tile, itemAt returns the stretch (no widget) or null, so the result is null
    // either way.
    return item && index < tileCount() ? item->widget() : nullptr;
}

void MediaAttachmentPreview::editCaption(int index) {
    if (!_controller)
        return;
    MediaAttachmentPicker picker(this, _controller);
    picker.setCaptionPresenter(CaptionDialog::presenter(this));
    // editCaption returns a task, which tasks::start sets running.
    tasks::start(picker.editCaption(index));
}

void MediaAttachmentPreview::rebuild() {
    // Empties the whole layout, including the previous stretch. Widgets are freed with deleteLater
    // because rebuild can run inside a tap on one of them: a remove mark's tap changes the
    // controller, which emits changed.
    while (QLayoutItem *item = _tileLayout->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    const QList<MediaAttachment> list =
        _controller ? _controller->attachments() : QList<MediaAttachment>();
    setVisible(!list.isEmpty());
    // For example, three attachments give "Selected Media (3)".
    _title->setText(QStringLiteral("Selected Media (%1)").arg(list.size()));
    for (int i = 0; i < list.size(); ++i) {
        auto *tile = new Tile(list.at(i), _tiles);
        // Each tap acts on the index this tile had when it was built.
        tile->setOnTap([this, i] { editCaption(i); });
        auto *remove = new RemoveMark(list.at(i).name(), tile);
        // Places the mark at the top-right corner: 80 - 20 - 3 = 57 from the left, 3 from the top.
        remove->move(media::kTileSize - kRemoveSize - 3, 3);
        remove->setOnTap([this, i] {
            if (_controller)
                _controller->removeAttachment(i);
        });
        _tileLayout->addWidget(tile);
    }
    // The trailing stretch keeps the tiles packed to the left when they do not fill the row.
    _tileLayout->addStretch(1);
}
