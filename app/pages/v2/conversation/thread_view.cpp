#include "pages/v2/conversation/thread_view.h"

#include "pages/v2/conversation/conversation_state.h"
#include "pages/v2/conversation/thread_geometry.h"
#include "theme/app_typography.h"
#include "theme/motion.h"
#include "utils/json_read.h"
#include "utils/text_direction.h"
#include "widgets/cc_empty.h"
#include "widgets/cc_paint.h"
#include "widgets/cc_panel.h"
#include "widgets/cc_spinner.h"
#include "widgets/chat_doodle_background.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEasingCurve>
#include <QJsonValue>
#include <QLocale>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTimer>
#include <QVariantAnimation>
#include <QtMath>
#include <cmath>

namespace {

constexpr qreal kPadH = 12;
constexpr qreal kPadV = 8;
constexpr qreal kMediaLine = 18;
constexpr qreal kFooterGap = 3;
constexpr qreal kFooterIcon = 12;
constexpr qreal kIconGap = 4;
constexpr int kStripHeight = 312; // four doodle rows
constexpr int kStripCacheCost = 24;
constexpr int kSpinnerSize = 30;

CCTextStyle bodyStyle() {
    return AppType::body().withColor(AppColors::ink);
}
CCTextStyle footerStyle() {
    return AppType::caption();
}

// What a bubble's footer shows.
struct Footer {
    QString icon;
    QColor iconColor;
    QString label;
    QColor labelColor;
    QString time;
    [[nodiscard]] bool isEmpty() const {
        return icon.isEmpty() && label.isEmpty() && time.isEmpty();
    }
    [[nodiscard]] qreal width() const {
        qreal w = 0;
        if (!icon.isEmpty())
            w += kFooterIcon + kIconGap;
        if (!label.isEmpty())
            w += ccTextWidth(footerStyle(), label) + (time.isEmpty() ? 0 : kIconGap * 1.5);
        if (!time.isEmpty())
            w += ccTextWidth(footerStyle(), time);
        return std::ceil(w);
    }
};

// A footer's mark: an icon, with a label of the same colour where it says something.
Footer marked(const QString &icon, const QColor &color, const QString &label, const QString &time) {
    return Footer{icon, color, label, color, time};
}

Footer footerFor(const ThreadMessage &m, bool instagram, bool lastOfGroup, const QString &time) {
    if (m.autoSent) {
        Footer f = marked(QStringLiteral("sparkles"), AppColors::gold,
                          QStringLiteral("Sent automatically"), time);
        f.labelColor = AppColors::muted;
        return f;
    }
    if (instagram && !m.isInbound()) {
        switch (ConversationState::_igStatusIndicator(m.status)) {
        case IgDelivery::Sent:
            return marked(QStringLiteral("check"), AppColors::green, {}, time);
        case IgDelivery::Failed:
            return marked(QStringLiteral("circle-alert"), AppColors::red, QStringLiteral("Failed"),
                          time);
        case IgDelivery::Sending:
            return marked(QStringLiteral("clock"), AppColors::muted, QStringLiteral("Sending…"),
                          time);
        case IgDelivery::None:
            break;
        }
        return marked({}, {}, {}, time);
    }
    return marked({}, {}, {}, lastOfGroup ? time : QString());
}

qreal naturalWidth(const CCTextStyle &style, const QString &text) {
    qreal w = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        w = std::max(w, ccTextWidth(style, line));
    return std::ceil(w) + 1;
}

QPainterPath bubblePath(const QRectF &r, const thread::Corners &c) {
    QPainterPath path;
    path.moveTo(r.left() + c.topLeft, r.top());
    path.lineTo(r.right() - c.topRight, r.top());
    path.arcTo(QRectF(r.right() - 2 * c.topRight, r.top(), 2 * c.topRight, 2 * c.topRight), 90,
               -90);
    path.lineTo(r.right(), r.bottom() - c.bottomRight);
    path.arcTo(QRectF(r.right() - 2 * c.bottomRight, r.bottom() - 2 * c.bottomRight,
                      2 * c.bottomRight, 2 * c.bottomRight),
               0, -90);
    path.lineTo(r.left() + c.bottomLeft, r.bottom());
    path.arcTo(QRectF(r.left(), r.bottom() - 2 * c.bottomLeft, 2 * c.bottomLeft, 2 * c.bottomLeft),
               270, -90);
    path.lineTo(r.left(), r.top() + c.topLeft);
    path.arcTo(QRectF(r.left(), r.top(), 2 * c.topLeft, 2 * c.topLeft), 180, -90);
    path.closeSubpath();
    return path;
}

} // namespace

ThreadView::ThreadView(QWidget *parent) : QAbstractScrollArea(parent) {
    setObjectName(QStringLiteral("threadView"));
    setAccessibleName(QStringLiteral("Messages"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    // Everything in a dirty area is painted here, so scrolling can move pixels instead of
    // repainting the whole view.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    _strips.setMaxCost(kStripCacheCost);
    verticalScrollBar()->setSingleStep(24);
    _spinner = new CCSpinner(kSpinnerSize, viewport());
    _spinner->show();
}

void ThreadView::setInstagram(bool instagram) {
    if (_instagram == instagram)
        return;
    _instagram = instagram;
    relayout();
}

void ThreadView::setThreadDirection(Qt::LayoutDirection dir) {
    if (_dir == dir)
        return;
    _dir = dir;
    relayout();
}

void ThreadView::setLoading(bool loading) {
    _spinner->move((viewport()->width() - kSpinnerSize) / 2,
                   (viewport()->height() - kSpinnerSize) / 2);
    if (loading == _loading)
        return;
    _loading = loading;
    _spinner->setVisible(loading);
    viewport()->update();
}

void ThreadView::setMessages(const QList<ThreadMessage> &messages) {
    _items.clear();
    _items.reserve(messages.size());
    for (const auto &m : messages) {
        Item item;
        item.message = m;
        item.time = ConversationState::_bubbleTime(m.at);
        _items.append(item);
    }
    relayout();
}

void ThreadView::appendMessages(const QList<ThreadMessage> &all, int first) {
    if (first != _items.size()) {
        setMessages(all);
        return;
    }
    // The bubble before may lose its footer: it is repainted with the new ones.
    const int changedFrom = std::max(0, first - 1);
    QRectF dirty = changedFrom < _items.size() ? _items.at(changedFrom).box : QRectF();
    for (int i = first; i < all.size(); ++i) {
        Item item;
        item.message = all.at(i);
        item.time = ConversationState::_bubbleTime(item.message.at);
        _items.append(item);
    }
    layoutFrom(changedFrom);
    describeLast();
    for (int i = changedFrom; i < _items.size(); ++i)
        dirty = dirty.united(_items.at(i).box);
    updateScrollRange();
    const int y = offset();
    viewport()->update(dirty.translated(0, -y).toAlignedRect().adjusted(-1, -1, 1, 1));
}

void ThreadView::removeMessage(const QList<ThreadMessage> &all, int index) {
    if (index < 0 || index >= _items.size() || all.size() != _items.size() - 1) {
        setMessages(all);
        return;
    }
    const qreal top = _items.at(std::max(0, index - 1)).box.top();
    _items.removeAt(index);
    layoutFrom(std::max(0, index - 1));
    updateScrollRange();
    const int y = offset();
    viewport()->update(QRect(0, int(top) - y - 1, viewport()->width(), viewport()->height()));
}

void ThreadView::scrollToBottom() {
    if (_scrollQueued)
        return;
    _scrollQueued = true;
    QPointer<ThreadView> self(this);
    QTimer::singleShot(0, this, [this] {
        _scrollQueued = false;
        QScrollBar *bar = verticalScrollBar();
        const int target = bar->maximum();
        const int duration = ccDuration(kScrollMs);
        if (!isVisible() || duration == 0 || bar->value() == target) {
            bar->setValue(target);
            return;
        }
        delete _scroll;
        _scroll = new QVariantAnimation(this);
        _scroll->setDuration(duration);
        _scroll->setEasingCurve(QEasingCurve::OutCubic);
        _scroll->setStartValue(bar->value());
        _scroll->setEndValue(target);
        connect(_scroll, &QVariantAnimation::valueChanged, this,
                [bar](const QVariant &v) { bar->setValue(v.toInt()); });
        _scroll->start();
    });
}

QRect ThreadView::bubbleRect(int index) const {
    if (index < 0 || index >= _items.size())
        return {};
    return _items.at(index).box.translated(0, -offset()).toAlignedRect();
}

int ThreadView::offset() const {
    return verticalScrollBar()->value();
}

qreal ThreadView::maxBubbleWidth() const {
    const qreal w = viewport()->width();
    return std::max(80.0, std::min(w * thread::kMaxWidthRatio, w - 2 * kSideMargin));
}

void ThreadView::measure(Item &item, qreal maxWidth) const {
    const ThreadMessage &m = item.message;
    const qreal contentMax = maxWidth - 2 * kPadH;
    const Footer footer = footerFor(m, _instagram, item.lastOfGroup, item.time);
    qreal w = footer.width();
    if (m.hasMedia) {
        const QString label = QLatin1Char('[') + m.messageType + QLatin1Char(']');
        w = std::max(w, kFooterIcon + kIconGap + ccTextWidth(footerStyle(), label) + 1);
    }
    if (!m.text.isEmpty())
        w = std::max(w, naturalWidth(bodyStyle(), m.text));
    w = std::clamp(w, 24.0, contentMax);
    item.textHeight = m.text.isEmpty() ? 0 : ccWrappedTextHeight(bodyStyle(), m.text, w);
    qreal h = kPadV * 2 + item.textHeight;
    if (m.hasMedia)
        h += kMediaLine + (m.text.isEmpty() ? 0 : 2);
    if (!footer.isEmpty())
        h += kFooterGap + footerStyle().lineHeight;
    if (m.text.isEmpty() && !m.hasMedia && footer.isEmpty())
        h += bodyStyle().lineHeight; // never a bubble of nothing
    item.box.setSize(QSizeF(std::ceil(w + 2 * kPadH), std::ceil(h)));
}

qreal ThreadView::layoutFrom(int from) {
    QList<ThreadMessage> messages;
    messages.reserve(_items.size());
    for (const auto &i : _items)
        messages.append(i.message);
    const qreal maxWidth = maxBubbleWidth();
    const qreal viewW = viewport()->width();
    qreal y = from > 0 ? _items.at(from - 1).box.bottom() : kTopMargin - thread::kGroupGap;
    for (int i = from; i < _items.size(); ++i) {
        Item &item = _items[i];
        item.firstOfGroup = thread::isFirstOfGroup(messages, i);
        item.lastOfGroup = thread::isLastOfGroup(messages, i);
        measure(item, maxWidth);
        y += thread::spaceAbove(messages, i);
        const bool atLeft = item.message.isInbound() == (_dir == Qt::LeftToRight);
        const qreal x = atLeft ? kSideMargin : viewW - kSideMargin - item.box.width();
        item.box.moveTopLeft(QPointF(x, y));
        y = item.box.bottom();
    }
    _contentHeight = _items.isEmpty() ? 0 : y + kBottomMargin;
    return from < _items.size() ? _items.at(from).box.top() : y;
}

void ThreadView::describeLast() {
    // Screen readers get the count and the newest message; the bubbles are painted.
    if (_items.isEmpty()) {
        setAccessibleDescription(_loading ? QString() : QStringLiteral("No messages yet"));
        return;
    }
    const ThreadMessage &m = _items.constLast().message;
    setAccessibleDescription(
        QStringLiteral("%1 messages. Last, %2: %3")
            .arg(_items.size())
            .arg(m.isInbound() ? QStringLiteral("received") : QStringLiteral("sent"), m.text));
}

void ThreadView::relayout() {
    describeLast();
    layoutFrom(0);
    updateScrollRange();
    viewport()->update();
}

void ThreadView::updateScrollRange() {
    QScrollBar *bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    bar->setRange(0, std::max(0, int(std::ceil(_contentHeight)) - viewport()->height()));
}

void ThreadView::resizeEvent(QResizeEvent *e) {
    QAbstractScrollArea::resizeEvent(e);
    const bool atBottom = verticalScrollBar()->value() >= verticalScrollBar()->maximum();
    relayout();
    if (atBottom)
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    setLoading(_loading);
}

void ThreadView::scrollContentsBy(int dx, int dy) {
    viewport()->scroll(dx, dy);
}

QPixmap ThreadView::doodleStrip(int index, int width, qreal dpr) {
    const QString key = QStringLiteral("%1:%2:%3").arg(index).arg(width).arg(dpr);
    if (QPixmap *cached = _strips.object(key))
        return *cached;
    QPixmap strip((QSizeF(width, kStripHeight) * dpr).toSize());
    strip.setDevicePixelRatio(dpr);
    strip.fill(AppColors::canvas);
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal top = qreal(index) * kStripHeight;
    p.translate(0, -top);
    const qreal reach = ChatDoodleBackground::kCell;
    for (const CCDoodleCell &c :
         ChatDoodleBackground::cells(QSizeF(width, top + kStripHeight + reach))) {
        if (c.origin.y() < top - reach || c.origin.y() > top + kStripHeight + reach)
            continue;
        p.save();
        p.translate(c.origin);
        p.rotate(qRadiansToDegrees(c.angle));
        ChatDoodleBackground::paintMotif(&p, c.motif);
        p.restore();
    }
    p.end();
    _strips.insert(key, new QPixmap(strip), 1);
    return strip;
}

void ThreadView::paintDoodle(QPainter &p, const QRect &dirty, qreal offsetY) {
    const qreal dpr = viewport()->devicePixelRatioF();
    const int width = viewport()->width();
    const int first = int(std::floor((dirty.top() + offsetY) / kStripHeight));
    const int last = int(std::floor((dirty.bottom() + offsetY) / kStripHeight));
    for (int i = std::max(0, first); i <= last; ++i) {
        const QPixmap strip = doodleStrip(i, width, dpr);
        const qreal y = qreal(i) * kStripHeight - offsetY;
        const QRectF target(0, y, width, kStripHeight);
        const QRectF part = target.intersected(QRectF(dirty));
        if (part.isEmpty())
            continue;
        p.drawPixmap(part, strip,
                     QRectF(part.translated(0, -y).topLeft() * dpr, part.size() * dpr));
    }
}

void ThreadView::paintEvent(QPaintEvent *e) {
    QPainter p(viewport());
    const QRect dirty = e->rect();
    const qreal y = offset();
    paintDoodle(p, dirty, y);
    p.setRenderHint(QPainter::Antialiasing);

    if (_loading)
        return; // the spinner is a child
    if (_items.isEmpty()) {
        CCEmptyStateData empty;
        empty.icon = QStringLiteral("message-circle");
        empty.title = QStringLiteral("No messages yet");
        empty.message = QStringLiteral("Send the first message to start this conversation.");
        const qreal width = std::min<qreal>(viewport()->width(), 360);
        const qreal h = CCEmptyState::blockHeight(empty, width);
        const QRectF box((viewport()->width() - width) / 2, (viewport()->height() - h) / 2, width,
                         h);
        CCEmptyState::paint(&p, box, empty);
        return;
    }
    // Only the bubbles that meet the dirty area.
    const qreal top = dirty.top() + y;
    const qreal bottom = dirty.bottom() + y;
    auto it = std::lower_bound(_items.cbegin(), _items.cend(), top,
                               [](const Item &item, qreal v) { return item.box.bottom() < v; });
    for (; it != _items.cend() && it->box.top() <= bottom; ++it)
        paintItem(p, *it, y);
}

void ThreadView::paintItem(QPainter &p, const Item &item, qreal offsetY) const {
    const ThreadMessage &m = item.message;
    const QRectF box = item.box.translated(0, -offsetY);
    const bool inbound = m.isInbound();
    const QPainterPath path = bubblePath(box.adjusted(0.5, 0.5, -0.5, -0.5),
                                         thread::cornersFor(inbound, item.lastOfGroup, _dir));
    p.setPen(Qt::NoPen);
    p.setBrush(AppColors::surface);
    p.drawPath(path);
    if (inbound) {
        p.setPen(QPen(AppColors::line, 1));
        p.setBrush(Qt::NoBrush);
    } else {
        p.setPen(QPen(AppColors::withOpacity(AppColors::green, 0.35), 1));
        p.setBrush(AppColors::withOpacity(AppColors::green, 0.10));
    }
    p.drawPath(path);

    const QRectF content = box.adjusted(kPadH, kPadV, -kPadH, -kPadV);
    qreal y = content.top();
    if (m.hasMedia) {
        const QString label = QLatin1Char('[') + m.messageType + QLatin1Char(']');
        ccDrawIcon(
            &p,
            QRectF(content.left(), y + (kMediaLine - kFooterIcon) / 2, kFooterIcon, kFooterIcon),
            QStringLiteral("paperclip"), AppColors::muted);
        ccDrawText(&p,
                   QRectF(content.left() + kFooterIcon + kIconGap, y,
                          content.width() - kFooterIcon - kIconGap, kMediaLine),
                   footerStyle().withColor(AppColors::inkSoft), label);
        y += kMediaLine + (m.text.isEmpty() ? 0 : 2);
    }
    if (!m.text.isEmpty()) {
        const Qt::LayoutDirection textDir = ccDirOf(m.text);
        ccDrawTextWrapped(&p, QRectF(content.left(), y, content.width(), item.textHeight),
                          bodyStyle(), m.text,
                          textDir == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft, textDir);
        y += item.textHeight;
    }
    const Footer footer = footerFor(m, _instagram, item.lastOfGroup, item.time);
    if (footer.isEmpty())
        return;
    // At the bubble's end edge, in the thread's direction.
    const qreal line = footerStyle().lineHeight;
    const qreal fy = y + kFooterGap;
    const qreal w = footer.width();
    qreal x = _dir == Qt::LeftToRight ? content.right() - w : content.left();
    if (!footer.icon.isEmpty()) {
        ccDrawIcon(&p, QRectF(x, fy + (line - kFooterIcon) / 2, kFooterIcon, kFooterIcon),
                   footer.icon, footer.iconColor);
        x += kFooterIcon + kIconGap;
    }
    if (!footer.label.isEmpty()) {
        const qreal lw = ccTextWidth(footerStyle(), footer.label);
        ccDrawText(&p, QRectF(x, fy, lw + 1, line), footerStyle().withColor(footer.labelColor),
                   footer.label);
        x += lw + (footer.time.isEmpty() ? 0 : kIconGap * 1.5);
    }
    if (!footer.time.isEmpty())
        ccDrawText(&p, QRectF(x, fy, ccTextWidth(footerStyle(), footer.time) + 1, line),
                   footerStyle(), footer.time);
}
