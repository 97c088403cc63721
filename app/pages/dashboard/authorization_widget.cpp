/*
 * Builds the linking panel and shows the QR code in it. The constructor puts a heading, three
 * steps and a note in a padded card, places the fixed-size QR view under the card, and puts the
 * guide animation in a right column that gets one part of the width to the left column's two.
 * setQrCodeUrl turns an address into bytes with DashboardState::decodeQrImage, decodes them with
 * the QR limits and passes the image to QrImageView. QrImageView paints a rounded white frame and
 * scales the code into it. An address that fails to decode leaves a null image, so only the frame
 * is drawn.
 */
#include "pages/dashboard/authorization_widget.h"

#include "pages/dashboard/link_guide_animation.h"
#include "pages/dashboard_state.h"
#include "theme/app_colors.h"
#include "theme/app_typography.h"
#include "utils/image_decode.h"
#include "widgets/cc_panel.h"
#include "widgets/cc_text_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {
// Blank margin in pixels between the frame and the code on each side; with kSide 240 the code gets
// about 211 by 211 pixels (239 after the half-pixel inset, minus 2 × 14).
constexpr int kQuietZone = 14;
constexpr int kGap = 28;
constexpr int kMaxWidth = 980;
} // namespace

QrImageView::QrImageView(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("qrImage"));
    setFixedSize(kSide, kSide);
    setAccessibleName(QStringLiteral("QR code"));
}

void QrImageView::setImage(const QImage &image) {
    _image = image;
    setAccessibleDescription(image.isNull() ? QStringLiteral("No code yet")
                                            : QStringLiteral("Scan with WhatsApp"));
    update();
}

void QrImageView::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-pixel border on whole pixels instead of blurring it across
    // two.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(AppColors::line, 1));
    p.setBrush(AppColors::white);
    p.drawRoundedRect(box, 14, 14);
    if (_image.isNull())
        return;
    // Smoothing is turned off so each module scales as a hard-edged block; a blurred edge makes
    // the code harder to scan.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QRectF inner = box.adjusted(kQuietZone, kQuietZone, -kQuietZone, -kQuietZone);
    QSizeF size = _image.size();
    // A square code fills the inner area; for example, 41 × 41 becomes 211 × 211. A non-square
    // image is letterboxed, then centred by the target rectangle.
    size.scale(inner.size(), Qt::KeepAspectRatio);
    const QRectF target(inner.center().x() - size.width() / 2,
                        inner.center().y() - size.height() / 2, size.width(), size.height());
    p.drawImage(target, _image);
}

AuthorizationWidget::AuthorizationWidget(QWidget *parent)
    : QWidget(parent), _qr(new QrImageView), _guide(new LinkGuideAnimation) {
    setObjectName(QStringLiteral("authorizationWidget"));
    setMaximumWidth(kMaxWidth);

    auto *text = new QWidget;
    auto *textCol = new QVBoxLayout(text);
    textCol->setContentsMargins(0, 0, 0, 0);
    textCol->setSpacing(10);
    auto *heading = new CCTextLabel(QString::fromLatin1(DashboardState::kAuthorizeHeading),
                                    AppType::displayMd(), text);
    heading->setObjectName(QStringLiteral("authHeading"));
    textCol->addWidget(heading);
    for (const char *step :
         {DashboardState::kStep1, DashboardState::kStep2, DashboardState::kStep3}) {
        textCol->addWidget(new CCTextLabel(QString::fromLatin1(step),
                                           AppType::body().withSize(14).withColor(AppColors::ink),
                                           text));
    }
    auto *note =
        new CCTextLabel(QString::fromLatin1(DashboardState::kQrNote), AppType::caption(), text);
    note->setObjectName(QStringLiteral("authNote"));
    textCol->addSpacing(4);
    textCol->addWidget(note);

    CCPanelStyle cardStyle;
    cardStyle.padding = QMarginsF(22, 20, 22, 20);
    cardStyle.fill = AppColors::surface;
    auto *card = new CCPanel(text, cardStyle);
    card->setObjectName(QStringLiteral("authCard"));

    auto *left = new QVBoxLayout;
    left->setSpacing(18);
    left->addWidget(card);
    left->addWidget(_qr, 0, Qt::AlignLeft);
    left->addStretch(1);

    auto *right = new QVBoxLayout;
    right->addWidget(_guide);
    right->addStretch(1);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kGap);
    // Stretch factors 2 and 1 give the card and code two thirds of the row and the guide one
    // third.
    row->addLayout(left, 2);
    row->addLayout(right, 1);
}

void AuthorizationWidget::setQrCodeUrl(const QString &address) {
    // This skips work only when the same address already produced an image, so an address whose
    // last decode gave nothing is decoded again.
    if (address == _address && !_qr->image().isNull())
        return;
    _address = address;
    QImage image;
    // A refused or overlong text gives no bytes, so the image stays null and setImage shows the
    // empty frame described as "No code yet".
    if (const auto bytes = DashboardState::decodeQrImage(address))
        image = imagedecode::decode(*bytes, imagedecode::kQrLimits);
    _qr->setImage(image);
}
