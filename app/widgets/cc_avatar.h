#pragma once
// Avatars: a rounded square tinted with a colour, holding initials or a picture. The static
// paint functions draw the same thing from a list delegate.

#include "theme/app_colors.h"

#include <QImage>
#include <QUrl>
#include <QWidget>

struct CCAvatarData {
    QString name;
    QColor color = AppColors::gold;
    qreal size = 44;
    QImage picture; // drawn instead of the initials when not null
    bool glow = true;
};

class CCAvatar : public QWidget {
    Q_OBJECT
public:
    CCAvatar(const QString &name, const QColor &color, qreal size,
             const QString &pictureAddress = {}, QWidget *parent = nullptr);

    void setName(const QString &name);
    void setColor(const QColor &color);
    // The picture at an address; the initials show while it loads and when it fails. A
    // picture already shown stays while a new address loads.
    void setPictureAddress(const QString &address);
    const CCAvatarData &data() const { return _data; }

    QSize sizeHint() const override;

    // "?" for a blank name; the first character of the first word, unchanged, for a
    // right-to-left name; else the first characters of the first two words, upper-cased.
    static QString initials(const QString &name);
    static qreal cornerRadius(qreal size) { return 0.34 * size; }
    // The square is `size` at `topLeft`; the glow spills outside it.
    static void paint(QPainter *p, const QPointF &topLeft, const CCAvatarData &d);
    // The extra room the glow needs on each side.
    static qreal glowMargin(qreal size);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void onPictureReady(const QUrl &url);
    void onPictureFailed(const QUrl &url);
    void updateAccessibleName();

    CCAvatarData _data;
    QUrl _url;
};

// The group avatar: the avatar square in green with a people icon.
class CCGroupAvatar : public QWidget {
    Q_OBJECT
public:
    explicit CCGroupAvatar(qreal size = 44, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    static void paint(QPainter *p, const QPointF &topLeft, qreal size, bool glow = true);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    qreal _size;
};
