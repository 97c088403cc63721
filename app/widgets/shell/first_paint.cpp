#include "widgets/shell/first_paint.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <utility>

namespace shell {

namespace {

class FirstPaintWatch final : public QObject {
public:
    FirstPaintWatch(QWidget *w, std::function<void()> fn, std::chrono::milliseconds fallback)
        : QObject(w), _fn(std::move(fn)) {
        // Watched application-wide: an opaque child can cover `w`, and then only the child paints.
        qApp->installEventFilter(this);
        QTimer::singleShot(fallback, this, [this] { fire(); });
    }

    bool eventFilter(QObject *o, QEvent *e) override {
        if (e->type() != QEvent::Paint || _painted || !o->isWidgetType())
            return false;
        auto *painted = static_cast<QWidget *>(o);
        auto *w = static_cast<QWidget *>(parent());
        if (painted != w && !w->isAncestorOf(painted))
            return false;
        // Posted, so the work starts after the whole frame is on screen, not mid-paint.
        _painted = true;
        QMetaObject::invokeMethod(
            this, [this] { fire(); }, Qt::QueuedConnection);
        return false;
    }

private:
    void fire() {
        if (!_fn)
            return;
        qApp->removeEventFilter(this);
        std::exchange(_fn, nullptr)();
        deleteLater();
    }

    std::function<void()> _fn;
    bool _painted = false;
};

} // namespace

void afterFirstPaint(QWidget *w, std::function<void()> fn, std::chrono::milliseconds fallback) {
    if (w && fn)
        new FirstPaintWatch(w, std::move(fn), fallback);
}

} // namespace shell
