#include "widgets/shell/shell_controls.h"

#include "theme/app_colors.h"
#include "widgets/cc_paint.h"
#include "widgets/shell/shell_style.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace shell {

namespace {
constexpr int kRowPadH = 16;
constexpr int kRowPadV = 12;
constexpr int kRowGap = 3;
constexpr int kCheckSize = 18;
constexpr int kRowRadius = 12;
constexpr int kTileSize = 36;
constexpr int kDotSize = 10;
constexpr int kLeadGap = 12;
constexpr int kChevronSize = 16;
constexpr int kTileTint = 38; // alpha of the accent behind an icon
} // namespace

namespace {
QPushButton *plainButton(const QString &label, QWidget *parent) {
    auto *b = new QPushButton(label, parent);
    b->setAutoDefault(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setFont(style::sans(14, 700));
    b->setAccessibleName(label);
    b->setMinimumHeight(40);
    return b;
}
} // namespace

QPushButton *makeButton(const QString &label, ButtonKind kind, QWidget *parent) {
    if (kind == ButtonKind::Destructive) {
        auto *b = makeFilledButton(label, AppColors::red, parent);
        b->setObjectName(QStringLiteral("shellDestructiveButton"));
        return b;
    }
    auto *b = plainButton(label, parent);
    if (kind == ButtonKind::Primary) {
        b->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; border: 2px solid transparent;"
                           " border-radius: 12px; padding: 6px 16px; background-clip: padding;"
                           " background: qlineargradient(x1:0, y1:0, x2:1,"
                           " y2:1, stop:0 %2, stop:1 %3); }"
                           "QPushButton:focus { border-color: %4; }"
                           "QPushButton:disabled { background: %5; color: %6; }")
                .arg(AppColors::onGold.name(), AppColors::goldLight.name(), AppColors::gold.name(),
                     AppColors::gold.name(), AppColors::chip.name(), AppColors::faint.name()));
        b->setObjectName(QStringLiteral("shellPrimaryButton"));
    } else {
        b->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; border: 1px solid transparent;"
                           " border-radius: 12px; padding: 8px 14px; background: transparent; }"
                           "QPushButton:hover { background: %2; }"
                           "QPushButton:focus { border: 2px solid %3; padding: 7px 13px; }")
                .arg(AppColors::inkSoft.name(), AppColors::goldWash.name(QColor::HexArgb),
                     AppColors::gold.name()));
        b->setObjectName(QStringLiteral("shellTextButton"));
    }
    return b;
}

QPushButton *makeFilledButton(const QString &label, const QColor &fill, QWidget *parent) {
    auto *b = plainButton(label, parent);
    b->setObjectName(QStringLiteral("shellFilledButton"));
    b->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: 2px solid transparent;"
                                    " border-radius: 12px; padding: 6px 16px;"
                                    " background-clip: padding; background: %2; }"
                                    "QPushButton:focus { border-color: %3; }")
                         .arg(AppColors::white.name(), fill.name(), AppColors::gold.name()));
    return b;
}

SheetOptionRow::SheetOptionRow(const QString &value, const QString &label,
                               const QString &description, bool selected, QWidget *parent)
    : ListRowButton(parent), _value(value), _description(description), _selected(selected) {
    setObjectName(QStringLiteral("shellSheetOption"));
    setText(label);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setCheckable(false);
    setAccessibleName(label);
    setAccessibleDescription(selected ? description + QStringLiteral(" (current)") : description);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void SheetOptionRow::setDecoration(const QString &icon, const QColor &accent, bool chevron) {
    _icon = icon;
    _accent = accent;
    _chevron = chevron;
    updateGeometry();
    update();
}

int SheetOptionRow::leadingWidth() const {
    if (!_icon.isEmpty())
        return kTileSize + kLeadGap;
    return _accent.isValid() ? kDotSize + kLeadGap : 0;
}

int SheetOptionRow::trailingWidth() const {
    return kCheckSize + 8 + (_chevron ? kChevronSize + 8 : 0);
}

int SheetOptionRow::heightForWidth(int width) const {
    const QFontMetrics title(style::sans(14, 700));
    int h = kRowPadV * 2 + title.height();
    if (!_icon.isEmpty())
        h = qMax(h, kRowPadV * 2 + kTileSize);
    if (!_description.isEmpty()) {
        const QFontMetrics body(style::sans(12));
        const int textWidth = qMax(40, width - 2 * kRowPadH - leadingWidth() - trailingWidth());
        h += kRowGap +
             body.boundingRect(QRect(0, 0, textWidth, 10000), Qt::TextWordWrap, _description)
                 .height();
    }
    return h;
}

QSize SheetOptionRow::sizeHint() const {
    return {320, heightForWidth(320)};
}

void SheetOptionRow::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(style::kDisabledOpacity);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if ((hovered() || isDown()) && isEnabled()) {
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::goldWash);
        p.drawRoundedRect(box, kRowRadius, kRowRadius);
    }
    if (hasFocus()) {
        p.setPen(QPen(AppColors::gold, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box.adjusted(1, 1, -1, -1), kRowRadius, kRowRadius);
    }
    const int lead = leadingWidth();
    const int textLeft = kRowPadH + lead;
    const int textWidth = width() - 2 * kRowPadH - lead - trailingWidth();
    const QFont titleFont = style::sans(14, 700);
    const QFontMetrics titleMetrics(titleFont);
    const bool titleOnly = _description.isEmpty();
    if (!_icon.isEmpty()) {
        const QRectF tile(kRowPadH, (height() - kTileSize) / 2.0, kTileSize, kTileSize);
        QColor tint = _accent.isValid() ? _accent : AppColors::gold;
        const QColor iconColor = tint;
        tint.setAlpha(kTileTint);
        p.setPen(Qt::NoPen);
        p.setBrush(tint);
        p.drawRoundedRect(tile, 10, 10);
        ccDrawIcon(&p, tile.adjusted(9, 9, -9, -9), _icon, iconColor);
    } else if (_accent.isValid()) {
        const qreal dotY = titleOnly ? height() / 2.0 : kRowPadV + titleMetrics.height() / 2.0;
        p.setPen(Qt::NoPen);
        p.setBrush(_accent);
        p.drawEllipse(QPointF(kRowPadH + kDotSize / 2.0, dotY), kDotSize / 2.0, kDotSize / 2.0);
    }
    p.setFont(titleFont);
    p.setPen(AppColors::ink);
    const int titleTop = titleOnly ? (height() - titleMetrics.height()) / 2 : kRowPadV;
    p.drawText(QRect(textLeft, titleTop, textWidth, titleMetrics.height()),
               Qt::AlignLeft | Qt::AlignVCenter,
               titleMetrics.elidedText(text(), Qt::ElideRight, textWidth));
    if (_chevron) {
        const QRectF chevron(width() - kRowPadH - kChevronSize, (height() - kChevronSize) / 2.0,
                             kChevronSize, kChevronSize);
        ccDrawIcon(&p, chevron, QStringLiteral("chevron-right"), AppColors::muted);
    }
    if (!_description.isEmpty()) {
        p.setFont(style::sans(12));
        p.setPen(AppColors::muted);
        p.drawText(QRect(textLeft, kRowPadV + titleMetrics.height() + kRowGap, textWidth,
                         height() - kRowPadV * 2 - titleMetrics.height()),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, _description);
    }
    if (_selected) {
        const int checkRight = width() - kRowPadH - (_chevron ? kChevronSize + 8 : 0);
        const QRectF check(checkRight - kCheckSize, (height() - kCheckSize) / 2.0, kCheckSize,
                           kCheckSize);
        QPen pen(AppColors::gold, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        QPainterPath tick;
        tick.moveTo(check.left() + 3, check.center().y());
        tick.lineTo(check.left() + 7.5, check.bottom() - 4);
        tick.lineTo(check.right() - 2, check.top() + 4);
        p.drawPath(tick);
    }
}

void ListRowButton::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        click();
        event->accept();
        return;
    case Qt::Key_Down:
        focusNextPrevChild(true);
        event->accept();
        return;
    case Qt::Key_Up:
        focusNextPrevChild(false);
        event->accept();
        return;
    default:
        QAbstractButton::keyPressEvent(event);
    }
}

void ListRowButton::enterEvent(QEnterEvent *event) {
    _hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ListRowButton::leaveEvent(QEvent *event) {
    _hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace shell
