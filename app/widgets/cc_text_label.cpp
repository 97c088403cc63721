#include "widgets/cc_text_label.h"

#include "utils/text_direction.h"
#include "widgets/cc_accessible.h"
#include "widgets/cc_paint.h"

#include <QPainter>
#include <cmath>

CCTextLabel::CCTextLabel(const QString &text, const CCTextStyle &style, QWidget *parent)
    : QWidget(parent), _text(text), _style(style) {
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Read as the text it shows, like any label.
    ccSetAccessibleRole(this, QAccessible::StaticText);
    setAccessibleName(text);
}

void CCTextLabel::setText(const QString &text) {
    _text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void CCTextLabel::setStyle(const CCTextStyle &style) {
    _style = style;
    updateGeometry();
    update();
}

void CCTextLabel::setMaxLines(int lines) {
    _maxLines = lines;
    QSizePolicy sp = sizePolicy();
    sp.setHeightForWidth(lines != 1);
    setSizePolicy(sp);
    updateGeometry();
    update();
}

void CCTextLabel::setAlignment(Qt::Alignment align) {
    _align = align;
    update();
}

QSize CCTextLabel::sizeHint() const {
    return {int(std::ceil(ccTextWidth(_style, _text))) + 1, int(std::ceil(_style.lineHeight))};
}

QSize CCTextLabel::minimumSizeHint() const {
    return {_maxLines == 1 ? 24 : 0, int(std::ceil(_style.lineHeight))};
}

int CCTextLabel::heightForWidth(int width) const {
    return int(std::ceil(
        std::max(_style.lineHeight, ccWrappedTextHeight(_style, _text, width, _maxLines))));
}

void CCTextLabel::paintEvent(QPaintEvent *) {
    QPainter p(this);
    const Qt::LayoutDirection dir = ccDirOf(_text);
    if (_maxLines == 1)
        ccDrawText(&p, rect(), _style, _text, _align | Qt::AlignVCenter, dir);
    else
        ccDrawTextWrapped(&p, rect(), _style, _text, _align, dir, _maxLines);
}
