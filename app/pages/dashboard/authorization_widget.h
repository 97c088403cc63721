#pragma once
// The linking panel: the instructions card with the QR code under it (two thirds) and the
// animated guide (one third).

#include <QImage>
#include <QWidget>

class LinkGuideAnimation;

// The QR code, drawn with hard pixel edges so that a phone reads it at any size.
class QrImageView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSide = 240;
    explicit QrImageView(QWidget *parent = nullptr);
    void setImage(const QImage &image);
    [[nodiscard]] const QImage &image() const { return _image; }
    QSize sizeHint() const override { return {kSide, kSide}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage _image;
};

class AuthorizationWidget final : public QWidget {
    Q_OBJECT
public:
    explicit AuthorizationWidget(QWidget *parent = nullptr);

    // Shows the code of a QR address (a data address or bare Base64); an undecodable one shows
    // an empty frame.
    void setQrCodeUrl(const QString &address);
    [[nodiscard]] QString qrCodeUrl() const { return _address; }
    [[nodiscard]] QrImageView *qrView() const { return _qr; }
    [[nodiscard]] LinkGuideAnimation *guide() const { return _guide; }

private:
    QString _address;
    QrImageView *_qr;
    LinkGuideAnimation *_guide;
};
