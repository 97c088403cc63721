#pragma once
// The look shared by the attachment pieces: the icon and colour of each kind of file, the
// sizes of the strip and its tiles, and the busy state of a button.

#include "theme/app_colors.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

class CCSpinnerTurn;
class QPainter;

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

// The spinner a button shows in place of its icon while its action runs. Lives inside the
// button it turns for.
class BusyRing {
public:
    // Starts or stops turning for `owner` and repaints it.
    void set(QWidget *owner, bool busy);
    [[nodiscard]] bool busy() const { return _busy; }
    void paint(QPainter *p, const QRectF &box, const QColor &color) const;

private:
    bool _busy = false;
    QPointer<CCSpinnerTurn> _turn;
};

} // namespace media
