#include "theme/text_caret.h"

#include "theme/app_colors.h"
#include "theme/motion.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFocusFrame>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextEdit>
#include <QTimer>

namespace {

constexpr auto kTrackedProperty = "ccGoldCaret";

bool isEditor(const QWidget *w) {
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w) ||
           qobject_cast<const QTextEdit *>(w);
}

bool isReadOnly(const QWidget *editor) {
    if (auto *line = qobject_cast<const QLineEdit *>(editor))
        return line->isReadOnly();
    if (auto *plain = qobject_cast<const QPlainTextEdit *>(editor))
        return plain->isReadOnly();
    if (auto *rich = qobject_cast<const QTextEdit *>(editor))
        return rich->isReadOnly();
    return true;
}

// The field that takes the typing while `w` has the focus: `w` itself, or the line edit inside a
// spin box, a date or time edit or an editable combo box, which keep the focus themselves.
QWidget *editorFor(QWidget *w) {
    if (!w)
        return nullptr;
    QWidget *editor = w;
    if (auto *combo = qobject_cast<QComboBox *>(w))
        editor = combo->isEditable() ? combo->lineEdit() : nullptr;
    else if (qobject_cast<QAbstractSpinBox *>(w))
        editor = w->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
    return editor && editor->property(kTrackedProperty).toBool() ? editor : nullptr;
}

// Where the editor draws its text: a line edit itself, a text edit its viewport.
QWidget *surfaceOf(QWidget *editor) {
    if (auto *area = qobject_cast<QAbstractScrollArea *>(editor))
        return area->viewport();
    return editor;
}

// The stock cursor's box in the surface's coordinates. Both kinds pad it evenly around the
// cursor's line, so its middle is where the cursor stands.
QRect stockCursorRect(const QWidget *editor) {
    if (auto *line = qobject_cast<const QLineEdit *>(editor))
        return line->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    if (auto *plain = qobject_cast<const QPlainTextEdit *>(editor))
        return plain->cursorRect();
    if (auto *rich = qobject_cast<const QTextEdit *>(editor))
        return rich->cursorRect();
    return {};
}

// The gold bar itself: a decoration laid over the focused field. As a focus frame it stays out
// of the accessibility tree, as such decorations should.
class CaretMark final : public QFocusFrame {
public:
    explicit CaretMark(QWidget *parent) : QFocusFrame(parent) {
        setObjectName(QStringLiteral("ccCaret"));
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.fillRect(rect(), AppColors::gold);
    }
};

// Follows the keyboard focus: puts the one mark into the focused field, keeps it on the cursor
// and blinks it.
class CaretController final : public QObject {
public:
    static CaretController &instance() {
        static auto *controller = new CaretController(qApp);
        return *controller;
    }

    [[nodiscard]] bool shown() const { return _on; }
    // The field the gold cursor stands in, if any.
    [[nodiscard]] const QWidget *editor() const { return _editor; }

    void track(QWidget *editor) {
        editor->setProperty(kTrackedProperty, true);
        if (editorFor(QApplication::focusWidget()) == editor)
            follow(QApplication::focusWidget());
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (_editor && watched == surfaceOf(_editor)) {
            switch (event->type()) {
            case QEvent::Paint:
                // A line edit works out where its text sits while it paints, so the cursor's
                // place is known only after that: look again once the event is through.
                _painted = true;
                placeSoon();
                break;
            case QEvent::Resize:
            case QEvent::LayoutDirectionChange:
            case QEvent::FontChange:
                placeSoon();
                break;
            default:
                break;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    explicit CaretController(QObject *parent) : QObject(parent) {
        connect(qApp, &QApplication::focusChanged, this,
                [this](QWidget *, QWidget *now) { follow(now); });
        connect(&_blink, &QTimer::timeout, this, [this] {
            _on = !_on;
            place();
        });
    }

    void follow(QWidget *now) {
        for (const auto &c : std::as_const(_connections))
            disconnect(c);
        _connections.clear();
        if (_editor)
            surfaceOf(_editor)->removeEventFilter(this);
        _editor = editorFor(now);
        _painted = false;
        if (!_editor) {
            _blink.stop();
            if (_mark)
                _mark->hide();
            return;
        }
        QWidget *surface = surfaceOf(_editor);
        surface->installEventFilter(this);
        if (!_mark)
            _mark = new CaretMark(surface);
        else if (_mark->parentWidget() != surface)
            _mark->setParent(surface);
        const auto moved = [this] { restartBlink(); };
        if (auto *line = qobject_cast<QLineEdit *>(_editor.data())) {
            _connections << connect(line, &QLineEdit::cursorPositionChanged, this, moved)
                         << connect(line, &QLineEdit::textChanged, this, moved)
                         << connect(line, &QLineEdit::selectionChanged, this, moved);
        } else if (auto *plain = qobject_cast<QPlainTextEdit *>(_editor.data())) {
            _connections << connect(plain, &QPlainTextEdit::cursorPositionChanged, this, moved)
                         << connect(plain, &QPlainTextEdit::textChanged, this, moved)
                         << connect(plain, &QPlainTextEdit::updateRequest, this,
                                    &CaretController::place);
        } else if (auto *rich = qobject_cast<QTextEdit *>(_editor.data())) {
            _connections << connect(rich, &QTextEdit::cursorPositionChanged, this, moved)
                         << connect(rich, &QTextEdit::textChanged, this, moved)
                         << connect(rich->verticalScrollBar(), &QScrollBar::valueChanged, this,
                                    &CaretController::place)
                         << connect(rich->horizontalScrollBar(), &QScrollBar::valueChanged, this,
                                    &CaretController::place);
        }
        restartBlink();
    }

    // Visible again at once, then blinking at the desktop's pace; steady when the desktop says
    // not to blink or asks for less motion.
    void restartBlink() {
        _on = true;
        const int flash = QGuiApplication::styleHints()->cursorFlashTime();
        if (flash > 0 && !ccReduceMotion())
            _blink.start(flash / 2);
        else
            _blink.stop();
        place();
    }

    void placeSoon() {
        if (_placePending)
            return;
        _placePending = true;
        QTimer::singleShot(0, this, [this] {
            _placePending = false;
            place();
        });
    }

    void place() {
        if (!_mark)
            return;
        // Until the field has painted with the focus, a line edit has not placed its text yet.
        const QRect r = _editor && _painted ? CCCaretStyle::caretRect(surfaceOf(_editor)) : QRect();
        if (r.isEmpty()) {
            _mark->hide();
            return;
        }
        _mark->setGeometry(r);
        _mark->raise();
        _mark->show();
    }

    QPointer<QWidget> _editor;
    QPointer<CaretMark> _mark;
    QList<QMetaObject::Connection> _connections;
    QTimer _blink;
    bool _on = true;
    bool _placePending = false;
    bool _painted = false;
};

} // namespace

CCCaretStyle::CCCaretStyle(QStyle *base) : QProxyStyle(base) {}

int CCCaretStyle::pixelMetric(PixelMetric metric, const QStyleOption *option,
                              const QWidget *widget) const {
    // The stock cursor is drawn zero wide; the gold one stands in for it.
    if (metric == PM_TextCursorWidth)
        return 0;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

void CCCaretStyle::polish(QWidget *widget) {
    QProxyStyle::polish(widget);
    if (!isEditor(widget) || widget->property(kTrackedProperty).toBool())
        return;
    // Text edits keep their own cursor width rather than asking the style.
    if (auto *plain = qobject_cast<QPlainTextEdit *>(widget))
        plain->setCursorWidth(0);
    else if (auto *rich = qobject_cast<QTextEdit *>(widget))
        rich->setCursorWidth(0);
    CaretController::instance().track(widget);
}

QRect CCCaretStyle::caretRect(const QWidget *surface) {
    if (!surface)
        return {};
    // A text edit's surface is its viewport; the editor is the one that has the focus.
    const QWidget *editor = surface;
    if (!isEditor(editor) && surface->parentWidget() && isEditor(surface->parentWidget()))
        editor = surface->parentWidget();
    if (!isEditor(editor) || CaretController::instance().editor() != editor || isReadOnly(editor) ||
        !CaretController::instance().shown())
        return {};
    const QRect stock = stockCursorRect(editor);
    if (stock.isNull() || stock.height() <= 0)
        return {};
    const qreal middle = stock.left() + stock.width() / 2.0;
    return QRect(qRound(middle - kCaretWidth / 2), stock.top(), int(kCaretWidth), stock.height());
}
