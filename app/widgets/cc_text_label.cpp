#include "widgets/cc_text_label.h"

#include "utils/text_direction.h"
#include "widgets/cc_accessible.h"
#include "widgets/cc_paint.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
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

CCLabel::CCLabel(QWidget *parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
}

CCLabel::CCLabel(const QString &text, QWidget *parent) : QLabel(parent) {
    // Set before the text, so the text is never parsed as markup, not even once.
    setTextFormat(Qt::PlainText);
    setText(text);
}

QString ccPlainToolTip(const QString &text) {
    // Escaped inside an explicit paragraph: the tip is then markup of ours that shows the text
    // literally, line breaks and spaces kept.
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + text.toHtmlEscaped() +
           QStringLiteral("</p>");
}

namespace {

// What a tool tip event would show: the widget's own tip, or an item's tip in an item view.
QString toolTipFor(QWidget *widget, const QPoint &pos) {
    if (!widget->toolTip().isEmpty())
        return widget->toolTip();
    if (auto *view = qobject_cast<QAbstractItemView *>(widget->parentWidget());
        view && view->viewport() == widget)
        return view->indexAt(pos).data(Qt::ToolTipRole).toString();
    return {};
}

class PlainToolTips final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *o, QEvent *e) override {
        if (e->type() != QEvent::ToolTip || !o->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(o);
        auto *help = static_cast<QHelpEvent *>(e);
        const QString tip = toolTipFor(widget, help->pos());
        // Tips that could not be read as markup show as they are anyway.
        if (tip.isEmpty() || !Qt::mightBeRichText(tip))
            return false;
        QToolTip::showText(help->globalPos(), ccPlainToolTip(tip), widget, QRect(),
                           widget->toolTipDuration());
        return true;
    }
};

} // namespace

void ccInstallPlainToolTips(QObject *application) {
    static const auto kName = QStringLiteral("ccPlainToolTips");
    if (!application || application->findChild<QObject *>(kName, Qt::FindDirectChildrenOnly))
        return;
    auto *filter = new PlainToolTips(application);
    filter->setObjectName(kName);
    application->installEventFilter(filter);
}
