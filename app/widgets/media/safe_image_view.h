#pragma once
// A thumbnail that never fails: a spinner while the file is checked, a grey placeholder when it
// is missing or cannot be decoded, else the picture scaled to the box.

#include <QImage>
#include <QString>
#include <QWidget>

class CCSpinner;

class SafeImageView final : public QWidget {
    Q_OBJECT
public:
    enum class Fit { Cover, Contain };
    enum class State { Checking, Missing, Ready, Broken };

    SafeImageView(const QString &path, const QSize &size, Fit fit = Fit::Cover,
                  QWidget *parent = nullptr);

    // A new path starts a new check.
    void setPath(const QString &path);
    [[nodiscard]] const QString &path() const { return _path; }
    [[nodiscard]] State state() const { return _state; }
    // The caption dialog keeps its spinner for a missing file instead of the placeholder.
    void setSpinnerWhenMissing(bool on);
    [[nodiscard]] const QImage &image() const { return _image; }
    QSize sizeHint() const override { return _box; }

    // The image read at a size that fills (Cover) or fits (Contain) the box; null when it
    // cannot be decoded.
    [[nodiscard]] static QImage decode(const QString &path, const QSize &box, Fit fit, qreal dpr);

Q_SIGNALS:
    void stateChanged(SafeImageView::State state);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void check(quint64 generation);
    void setState(State s);

    QString _path;
    QSize _box;
    Fit _fit;
    State _state = State::Checking;
    QImage _image;
    bool _spinnerWhenMissing = false;
    quint64 _generation = 0;
    CCSpinner *_spinner = nullptr;
};
