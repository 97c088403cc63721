#pragma once
// The look shared by the attachment pieces: the icon and colour of each kind of file, the
// sizes of the strip and its tiles, and a small spinner for loading states.

#include "theme/app_colors.h"

#include <QColor>
#include <QString>
#include <QWidget>

class QVariantAnimation;

namespace media {

// Kind colours (used only for file icons).
inline constexpr QColor kPdfColor = AppColors::red;
inline constexpr QColor kWordColor = AppColorsDetail::argb(0xFF2B5FA8);
inline constexpr QColor kExcelColor = AppColors::green;
inline constexpr QColor kPowerPointColor = AppColorsDetail::argb(0xFFD2691E);
inline constexpr QColor kVideoColor = AppColorsDetail::argb(0xFF8B1E2D);
inline constexpr QColor kAudioColor = AppColorsDetail::argb(0xFF7A4FA3);
inline constexpr QColor kOtherColor = AppColorsDetail::argb(0xFF4A4A4A);
// The sheet's rows: camera, gallery, document.
inline constexpr QColor kCameraRow = AppColors::red;
inline constexpr QColor kGalleryRow = AppColors::gold;
inline constexpr QColor kDocumentRow = AppColorsDetail::argb(0xFF607D8B);
// Placeholder icons of thumbnails that cannot show their picture.
inline constexpr QColor kPlaceholderIcon = AppColors::faint;

inline constexpr int kStripHeight = 120;
inline constexpr int kTileSize = 80;
inline constexpr int kPlaceholderIconSize = 40;

// The line icon for a kind of file.
QString iconForKind(const QString &kind);
QColor colorForKind(const QString &kind);

// A turning gold ring; still under reduced motion.
class Spinner final : public QWidget {
    Q_OBJECT
public:
    explicit Spinner(int size, QWidget *parent = nullptr);
    QSize sizeHint() const override { return {_size, _size}; }

protected:
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;
    void hideEvent(QHideEvent *) override;

private:
    int _size;
    qreal _angle = 0;
    QVariantAnimation *_spin = nullptr;
};

} // namespace media
