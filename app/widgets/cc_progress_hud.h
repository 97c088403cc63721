#pragma once
// ProgressHUD covers its child with a barrier and a spinner while busy, so nothing underneath
// can be touched. ResponsiveTextWidget is text at a size scaled with the system's text scale.

#include "widgets/cc_text_label.h"

#include <QPointer>
#include <QWidget>

class ProgressHUD : public QWidget {
    Q_OBJECT
public:
    explicit ProgressHUD(QWidget *child = nullptr, bool busy = false, QWidget *parent = nullptr);
    void setChild(QWidget *child);
    QWidget *child() const { return _child; }
    void setBusy(bool busy);
    bool isBusy() const { return _busy; }
    QWidget *barrier() const { return _barrier; }

    static QColor barrierColor();

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    QPointer<QWidget> _child;
    QWidget *_barrier;
    bool _busy = false;
};

class ResponsiveTextWidget : public CCLabel {
    Q_OBJECT
public:
    ResponsiveTextWidget(const QString &text, qreal fontSize, const QColor &color,
                         QWidget *parent = nullptr);
    // The system's text scale on top of the style size.
    static qreal textScale();
};
