/*
 * A plain-text field whose fixed height follows its content between a minimum and a maximum line
 * count. fit estimates the line count and sets the height. It runs again on text change, resize,
 * polish, style change and font change. Past the maximum, the vertical scroll bar takes over.
 */
#include "widgets/cc_growing_text_edit.h"

#include <QEvent>
#include <QTextBlock>
#include <algorithm>
#include <cmath>

CCGrowingTextEdit::CCGrowingTextEdit(int minLines, int maxLines, QWidget *parent)
    : QPlainTextEdit(parent), _minLines(std::max(1, minLines)),
      _maxLines(std::max(_minLines, maxLines)), _lines(_minLines) {
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QPlainTextEdit::textChanged, this, &CCGrowingTextEdit::fit);
    fit();
}

void CCGrowingTextEdit::fit() {
    const QFontMetrics fm(font());
    const int margin = int(document()->documentMargin());
    // Floored at 1 so the division below never divides by zero before the viewport has a size.
    const int width = std::max(1, viewport()->width() - 2 * margin);
    int lines = 0;
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
        lines += std::max(1, int(std::ceil(qreal(fm.horizontalAdvance(b.text())) / width)));
    _lines = std::clamp(lines, _minLines, _maxLines);
    // The frame holds the style's border and padding as well as the stock frame line.
    const QMargins frame = contentsMargins() + viewportMargins();
    const int h = _lines * fm.lineSpacing() + 2 * margin + frame.top() + frame.bottom() + 2;
    // Only a real difference resizes the field, which keeps resizeEvent, which calls fit again,
    // from looping.
    if (height() != h || minimumHeight() != h)
        setFixedHeight(h);
}

bool CCGrowingTextEdit::event(QEvent *e) {
    // The base class handles the event first, so a polish or style change is applied before fit
    // measures.
    const bool handled = QPlainTextEdit::event(e);
    // A style sheet brings its own font, border and padding once the field is polished.
    switch (e->type()) {
    case QEvent::Polish:
    case QEvent::StyleChange:
    case QEvent::FontChange:
        fit();
        break;
    default:
        break;
    }
    return handled;
}

void CCGrowingTextEdit::resizeEvent(QResizeEvent *e) {
    QPlainTextEdit::resizeEvent(e);
    fit();
}
