/*
 * Lays out and paints a conversation thread inside a scroll area, without one widget per message.
 * setMessages, appendMessages and removeMessage keep a list of Items (message plus its formatted
 * time). layoutFrom measures each Item and places it in content coordinates, adding day-separator
 * pills. updateScrollRange sizes the scroll bar to _contentHeight, and paintEvent draws only the
 * Items that meet the dirty area, shifted up by the scroll offset, over a doodle background cached
 * in strips. footerFor feeds measuring, painting and the accessibility entries alike, so a
 * footer's size, drawing and spoken mark stay in step.
 */
#include "pages/v2/conversation/thread_view.h"

#include "widgets/cc_item_accessible.h"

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
#include <QKeyEvent>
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

// Bubble padding, media line and footer metrics in logical pixels. Both measure and paintItem use
// them, so a change here moves size and drawing together.
constexpr qreal kPadH = 12;
constexpr qreal kPadV = 8;
constexpr qreal kMediaLine = 18;
constexpr qreal kFooterGap = 3;
constexpr qreal kFooterIcon = 12;
constexpr qreal kIconGap = 4;
constexpr int kStripHeight = 312; // four doodle rows
// Every strip is inserted with cost 1, so at most this many strips stay cached before QCache
// evicts the oldest.
constexpr int kStripCacheCost = 24;
constexpr int kSpinnerSize = 30;
// Day separators: a small pill centred across the thread.
constexpr qreal kDayGap = 14;
// kDayGap goes above a pill only when it is not the first item, since the first pill sits at
// kTopMargin. kDayGapBelow separates a pill from the bubble under it.
constexpr qreal kDayGapBelow = 8;
constexpr qreal kDayPadH = 10;
constexpr qreal kDayPadV = 3;
constexpr qreal kDayRadius = 10;
// The empty state sits on a card of its own, so the doodles do not run through its text.
constexpr qreal kEmptyCardWidth = 360;
// The card shrinks to the viewport width minus this margin on each side. A 300-wide viewport gives
// a 268-wide card.
constexpr qreal kEmptyCardMargin = 16;
constexpr qreal kEmptyCardRadius = 18;
constexpr qreal kEmptyCardOpacity = 0.94;

// The styles are built anew on each call, and measure and paintItem use the same ones, so measured
// heights match the drawn text.
CCTextStyle bodyStyle() {
    return AppType::body().withColor(AppColors::ink);
}
CCTextStyle footerStyle() {
    return AppType::caption();
}
CCTextStyle dayStyle() {
    return AppType::caption().withWeight(700).withColor(AppColors::inkSoft);
}

CCEmptyStateData emptyThread() {
    return {QStringLiteral("message-circle"), QStringLiteral("No messages yet"),
            QStringLiteral("Send the first message to start this conversation."), AppColors::gold};
}

// What a screen reader says after a bubble's text: who sent it, when, and its footer's mark.
QString describeMessage(const ThreadMessage &m, const QString &time, const QString &mark) {
    // An inbound IMAGE with time "10:05" and no mark reads "Received, attachment IMAGE, 10:05".
    QStringList parts{m.isInbound() ? QStringLiteral("Received") : QStringLiteral("Sent")};
    if (m.hasMedia)
        parts << QStringLiteral("attachment ") + m.messageType;
    if (!time.isEmpty())
        parts << time;
    if (!mark.isEmpty())
        parts << mark;
    return parts.join(QStringLiteral(", "));
}

// What a bubble's footer shows.
struct Footer {
    // Colours are ignored by isEmpty: a footer with neither icon, label nor time takes no line in
    // the bubble.
    QString icon;
    QColor iconColor;
    QString label;
    QColor labelColor;
    QString time;
    [[nodiscard]] bool isEmpty() const {
        return icon.isEmpty() && label.isEmpty() && time.isEmpty();
    }
    [[nodiscard]] qreal width() const {
        // Mirrors the x advance in paintItem: icon 12 plus gap 4, label plus 6 (1.5 gaps) when a
        // time follows, then the time, rounded up. The right-aligned footer then ends exactly at
        // the content edge.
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
    // The label takes the icon's colour. Callers that want otherwise overwrite labelColor.
    return Footer{icon, color, label, color, time};
}

// Auto-sent wins over any delivery status. Outbound Instagram messages always show their time,
// with a status mark where one applies. Every other message shows its time only on the last bubble
// of its group.
Footer footerFor(const ThreadMessage &m, bool instagram, bool lastOfGroup, const QString &time) {
    if (m.autoSent) {
        Footer f = marked(QStringLiteral("sparkles"), AppColors::gold,
                          QStringLiteral("Sent automatically"), time);
        f.labelColor = AppColors::muted;
        return f;
    }
    if (instagram && !m.isInbound()) {
        // With None the switch falls through to a footer holding only the time.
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

// The width of the widest hard line, rounded up, plus one pixel. Lines of 40.3 and 72.6 give 74.
qreal naturalWidth(const CCTextStyle &style, const QString &text) {
    qreal w = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        w = std::max(w, ccTextWidth(style, line));
    return std::ceil(w) + 1;
}

// Traced clockwise from the top-left, each corner an arc of its own radius. arcTo's negative sweep
// turns clockwise, and a radius of 0 gives a square corner.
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

// One entry of the thread (a day separator or a message) for screen readers. It reads the view
// each time it is asked, so it never goes stale while the thread changes.
class ThreadEntryAccessible final : public CCViewItemAccessible<ThreadView> {
public:
    // Only the position is kept. Every query goes back to the view, so the same interface
    // describes whatever entry now sits at that index.
    ThreadEntryAccessible(ThreadView *view, int index)
        : CCViewItemAccessible(view), _index(index) {}

    // Turns invalid once the thread has fewer entries than this index.
    bool isValid() const override { return entry().has_value(); }
    QString text(QAccessible::Text t) const override {
        const auto e = entry();
        if (!e)
            return {};
        if (t == QAccessible::Name)
            return e->name;
        if (t == QAccessible::Description)
            return e->description;
        return {};
    }
    // Entries are read-only, so setting text does nothing.
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override {
        const auto e = entry();
        if (!e || !_view)
            return {};
        // Entry rects are in viewport coordinates; accessibility wants screen coordinates.
        return QRect(_view->viewport()->mapToGlobal(e->rect.topLeft()), e->rect.size());
    }
    QAccessible::Role role() const override {
        const auto e = entry();
        return e && e->separator ? QAccessible::StaticText : QAccessible::ListItem;
    }
    QAccessible::State state() const override {
        QAccessible::State st;
        const auto e = entry();
        if (!e || !_view)
            return st;
        st.readOnly = true;
        // An entry scrolled out of the viewport is reported offscreen but still exists as a child.
        st.offscreen = !_view->viewport()->rect().intersects(e->rect);
        st.invisible = !_view->isVisible();
        return st;
    }

private:
    // Rebuilds the whole entry list on each call, so each query costs time in proportion to the
    // thread's length.
    std::optional<ThreadView::AccessibleEntry> entry() const {
        if (!_view)
            return std::nullopt;
        const auto entries = _view->accessibleEntries();
        if (_index < 0 || _index >= entries.size())
            return std::nullopt;
        return entries.at(_index);
    }

    int _index;
};

// The thread as a list whose items are its separators and messages. Entry interfaces are made
// once per position and live as long as this one.
class ThreadAccessible final : public QAccessibleWidget {
public:
    explicit ThreadAccessible(ThreadView *view) : QAccessibleWidget(view, QAccessible::List) {}
    // The entry interfaces were registered with QAccessible. Deleting them here ends their
    // lifetime with the list's.
    ~ThreadAccessible() override {
        for (const QAccessible::Id id : std::as_const(_entries))
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return int(view()->accessibleEntries().size()); }
    QAccessibleInterface *child(int index) const override {
        if (index < 0 || index >= childCount())
            return nullptr;
        // Ids grow lazily. A 0 id marks a position whose interface has not been made yet.
        if (_entries.size() <= index)
            _entries.resize(index + 1, 0);
        if (!_entries.at(index)) {
            _entries[index] =
                QAccessible::registerAccessibleInterface(new ThreadEntryAccessible(view(), index));
        }
        return QAccessible::accessibleInterface(_entries.at(index));
    }
    // Positions never made have id 0 and are skipped, so an unregistered child is not found and -1
    // is returned.
    int indexOfChild(const QAccessibleInterface *child) const override {
        for (int i = 0; i < _entries.size(); ++i) {
            if (_entries.at(i) && QAccessible::accessibleInterface(_entries.at(i)) == child)
                return i;
        }
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override {
        // Screen point to viewport coordinates, the space of the entry rects.
        const QPoint at = view()->viewport()->mapFromGlobal(QPoint(x, y));
        const auto entries = view()->accessibleEntries();
        for (int i = 0; i < entries.size(); ++i) {
            if (entries.at(i).rect.contains(at))
                return child(i);
        }
        return nullptr;
    }

private:
    // Safe only because threadAccessible creates this class for ThreadView widgets.
    ThreadView *view() const { return static_cast<ThreadView *>(widget()); }

    // Mutable because child() is const yet creates and registers interfaces on first use.
    mutable QList<QAccessible::Id> _entries;
};

// Answers only for ThreadView widgets. Returning nullptr leaves every other class to Qt's other
// factories.
QAccessibleInterface *threadAccessible(const QString &className, QObject *object) {
    if (className == QLatin1String("ThreadView") && object && object->isWidgetType())
        return new ThreadAccessible(static_cast<ThreadView *>(object));
    return nullptr;
}

} // namespace

ThreadView::ThreadView(QWidget *parent) : QAbstractScrollArea(parent) {
    // A function-local static runs its initializer once per process, so the factory is installed
    // once however many views are built.
    static const bool accessible = [] {
        QAccessible::installFactory(threadAccessible);
        return true;
    }();
    Q_UNUSED(accessible);
    setObjectName(QStringLiteral("threadView"));
    setAccessibleName(QStringLiteral("Messages"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    // Everything in a dirty area is painted here, so scrolling can move pixels instead of
    // repainting the whole view.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    // Strips cost 1 each, so this caps the cache at kStripCacheCost strips.
    _strips.setMaxCost(kStripCacheCost);
    // The distance of one arrow-key or wheel-line step.
    verticalScrollBar()->setSingleStep(24);
    _spinner = new CCSpinner(kSpinnerSize, viewport());
    _spinner->show();
}

// Footers differ for Instagram, which changes bubble heights, so everything is laid out again.
void ThreadView::setInstagram(bool instagram) {
    if (_instagram == instagram)
        return;
    _instagram = instagram;
    relayout();
}

// Direction decides which side each bubble sits on and which corner gets the tail.
void ThreadView::setThreadDirection(Qt::LayoutDirection dir) {
    if (_dir == dir)
        return;
    _dir = dir;
    relayout();
}

// The spinner is recentred on every call, even when the state is unchanged. resizeEvent relies on
// that by calling setLoading(_loading).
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
        // The time is formatted once here, not on every paint.
        item.time = ConversationState::_bubbleTime(m.at);
        _items.append(item);
    }
    relayout();
}

// `all` is the whole new list and `first` the index of its first new message. A `first` that
// differs from the current count means the lists disagree, so it falls back to a full rebuild.
void ThreadView::appendMessages(const QList<ThreadMessage> &all, int first) {
    if (first != _items.size()) {
        setMessages(all);
        return;
    }
    // The bubble before may lose its footer: it is repainted with the new ones.
    const int changedFrom = std::max(0, first - 1);
    // The old box of that bubble, taken before layout, so the area its former footer covered is
    // repainted too. With no items yet the rect stays empty.
    QRectF dirty = changedFrom < _items.size() ? _items.at(changedFrom).box : QRectF();
    for (int i = first; i < all.size(); ++i) {
        Item item;
        item.message = all.at(i);
        item.time = ConversationState::_bubbleTime(item.message.at);
        _items.append(item);
    }
    // If layoutFrom finds a new day it relabels and moves everything, so the whole viewport is
    // repainted instead.
    const QDate labelledOn = _labelsDay;
    layoutFrom(changedFrom);
    describeLast();
    if (_labelsDay != labelledOn) {
        updateScrollRange();
        viewport()->update();
        return;
    }
    for (int i = changedFrom; i < _items.size(); ++i)
        dirty = dirty.united(_items.at(i).box).united(_items.at(i).dayBox);
    updateScrollRange();
    const int y = offset();
    // Content to viewport coordinates, widened by a pixel to cover antialiased edges.
    viewport()->update(dirty.translated(0, -y).toAlignedRect().adjusted(-1, -1, 1, 1));
}

void ThreadView::removeMessage(const QList<ThreadMessage> &all, int index) {
    // `all` is the list after removal. It must be exactly one shorter and the index valid, or the
    // view rebuilds from it.
    if (index < 0 || index >= _items.size() || all.size() != _items.size() - 1) {
        setMessages(all);
        return;
    }
    // The item above may become last of its group again. Its top, or its pill's top, is where
    // repainting starts, since everything below shifts up. At index 0 the removed item's own top
    // is used.
    const Item &above = _items.at(std::max(0, index - 1));
    const qreal top = above.dayBox.isEmpty() ? above.box.top() : above.dayBox.top();
    _items.removeAt(index);
    const QDate labelledOn = _labelsDay;
    layoutFrom(std::max(0, index - 1));
    describeLast();
    updateScrollRange();
    const int y = offset();
    if (_labelsDay != labelledOn)
        viewport()->update();
    else
        viewport()->update(QRect(0, int(top) - y - 1, viewport()->width(), viewport()->height()));
}

void ThreadView::scrollToBottom() {
    // Calls made in one event loop turn collapse into one scroll. It runs after pending layout, so
    // the maximum it reads is current.
    if (_scrollQueued)
        return;
    _scrollQueued = true;
    QPointer<ThreadView> self(this);
    QTimer::singleShot(0, this, [this] {
        _scrollQueued = false;
        QScrollBar *bar = verticalScrollBar();
        const int target = bar->maximum();
        const int duration = ccDuration(kScrollMs);
        // Jumps straight there when hidden, when animation is off (duration 0), or when already at
        // the end.
        if (!isVisible() || duration == 0 || bar->value() == target) {
            bar->setValue(target);
            return;
        }
        // Only one scroll animation runs at a time; a newer call replaces the older one.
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
    // Content to viewport coordinates.
    return _items.at(index).box.translated(0, -offset()).toAlignedRect();
}

// Content y minus this offset gives viewport y.
int ThreadView::offset() const {
    return verticalScrollBar()->value();
}

// 80% of the viewport, but at least kSideMargin from each edge and never below 80. A 60-wide
// viewport gets 80.
qreal ThreadView::maxBubbleWidth() const {
    const qreal w = viewport()->width();
    return std::max(80.0, std::min(w * thread::kMaxWidthRatio, w - 2 * kSideMargin));
}

// Sets only the box size; layoutFrom places it. The width is the widest of the footer, the media
// label and the text's natural width, clamped between 24 and the content width. maxBubbleWidth's
// floor of 80 keeps that content width at 56 or more, so the clamp's range is valid. The text then
// wraps at that width.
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
    // A one-line text bubble with a footer is 2×8 + text height + 3 + footer line high. The media
    // line adds 18, plus 2 when text follows it.
    qreal h = kPadV * 2 + item.textHeight;
    if (m.hasMedia)
        h += kMediaLine + (m.text.isEmpty() ? 0 : 2);
    if (!footer.isEmpty())
        h += kFooterGap + footerStyle().lineHeight;
    if (m.text.isEmpty() && !m.hasMedia && footer.isEmpty())
        h += bodyStyle().lineHeight; // never a bubble of nothing
    // Rounded up so bubble edges land on whole pixels.
    item.box.setSize(QSizeF(std::ceil(w + 2 * kPadH), std::ceil(h)));
}

// Places items from `from` onward, starting at the previous item's bottom. It returns the
// content-space top of the first relaid item, or the end y when there is none.
qreal ThreadView::layoutFrom(int from) {
    // The thread:: helpers take messages, so a copy of them is built on each call.
    QList<ThreadMessage> messages;
    messages.reserve(_items.size());
    for (const auto &i : _items)
        messages.append(i.message);
    // Labels say "Today" relative to when they were laid out; a new day relabels them all.
    const QDate today = QDate::currentDate();
    if (today != _labelsDay) {
        _labelsDay = today;
        from = 0;
    }
    // Labels are computed over the whole list, since each one depends on the days of the messages
    // before it.
    const QStringList days = daySeparators(messages, today);
    const qreal maxWidth = maxBubbleWidth();
    const qreal viewW = viewport()->width();
    const CCTextStyle dayText = dayStyle();
    // Starting a group gap above kTopMargin makes the first message, always first of its group,
    // land at kTopMargin.
    qreal y = from > 0 ? _items.at(from - 1).box.bottom() : kTopMargin - thread::kGroupGap;
    for (int i = from; i < _items.size(); ++i) {
        Item &item = _items[i];
        item.firstOfGroup = thread::isFirstOfGroup(messages, i);
        item.lastOfGroup = thread::isLastOfGroup(messages, i);
        measure(item, maxWidth);
        item.dayLabel = days.at(i);
        item.dayBox = QRectF();
        if (!item.dayLabel.isEmpty()) {
            // The first item's pill sits at kTopMargin with no extra gap.
            y = i == 0 ? kTopMargin : y + kDayGap;
            const qreal w = std::ceil(ccTextWidth(dayText, item.dayLabel)) + 1 + 2 * kDayPadH;
            const qreal h = dayText.lineHeight + 2 * kDayPadV;
            item.dayBox = QRectF((viewW - w) / 2, y, w, h);
            y += h + kDayGapBelow;
        } else {
            y += thread::spaceAbove(messages, i);
        }
        // Inbound sits left in left-to-right threads; outbound sits left in right-to-left ones.
        const bool atLeft = item.message.isInbound() == (_dir == Qt::LeftToRight);
        const qreal x = atLeft ? kSideMargin : viewW - kSideMargin - item.box.width();
        item.box.moveTopLeft(QPointF(x, y));
        y = item.box.bottom();
    }
    // An empty thread has no height, so the scroll range collapses to 0.
    _contentHeight = _items.isEmpty() ? 0 : y + kBottomMargin;
    if (from >= _items.size())
        return y;
    const Item &first = _items.at(from);
    return first.dayBox.isEmpty() ? first.box.top() : first.dayBox.top();
}

void ThreadView::describeLast() {
    // The items of the thread changed; the thread itself also says its count and newest message.
    QAccessibleEvent reorder(this, QAccessible::ObjectReorder);
    // ObjectReorder makes screen readers fetch the children again, since entries are positional.
    QAccessible::updateAccessibility(&reorder);
    if (_items.isEmpty()) {
        // While loading an empty thread nothing is said, so "No messages yet" is not announced too
        // early.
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
    // layoutFrom(0) lays out everything, and may relabel days.
    layoutFrom(0);
    updateScrollRange();
    viewport()->update();
}

void ThreadView::updateScrollRange() {
    QScrollBar *bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    // Content 1500 high in a 600-high viewport gives a range of 0 to 900.
    bar->setRange(0, std::max(0, int(std::ceil(_contentHeight)) - viewport()->height()));
}

void ThreadView::keyPressEvent(QKeyEvent *e) {
    // Alt+Left goes back; the scroll area would take it for Left and scroll sideways.
    if (e->matches(QKeySequence::Back)) {
        e->ignore();
        return;
    }
    QAbstractScrollArea::keyPressEvent(e);
}

void ThreadView::resizeEvent(QResizeEvent *e) {
    // A new width rewraps text and changes heights. A view that was at the bottom stays pinned
    // there.
    QAbstractScrollArea::resizeEvent(e);
    const bool atBottom = verticalScrollBar()->value() >= verticalScrollBar()->maximum();
    relayout();
    if (atBottom)
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    // Recentres the spinner for the new size.
    setLoading(_loading);
}

void ThreadView::scrollContentsBy(int dx, int dy) {
    // Moves the painted pixels so only the exposed band needs painting. This relies on the opaque
    // paint set up in the constructor.
    viewport()->scroll(dx, dy);
}

// Strip i covers content y from i×312 to (i+1)×312, so strip 2 spans 624 to 936. The key includes
// width and pixel ratio because either one changes the pixels.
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
    // Cells are generated past the strip by one cell, and any whose origin lies within that reach
    // is drawn. Motifs that cross a strip's edge are then painted in both strips.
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
    // The cache holds its own copy; the returned pixmap is the local one.
    _strips.insert(key, new QPixmap(strip), 1);
    return strip;
}

void ThreadView::paintDoodle(QPainter &p, const QRect &dirty, qreal offsetY) {
    const qreal dpr = viewport()->devicePixelRatioF();
    const int width = viewport()->width();
    // Strips are indexed by content y, so the background scrolls with the messages. A dirty top of
    // 100 at offset 500 is content y 600, which falls in strip 1.
    const int first = int(std::floor((dirty.top() + offsetY) / kStripHeight));
    const int last = int(std::floor((dirty.bottom() + offsetY) / kStripHeight));
    for (int i = std::max(0, first); i <= last; ++i) {
        const QPixmap strip = doodleStrip(i, width, dpr);
        const qreal y = qreal(i) * kStripHeight - offsetY;
        const QRectF target(0, y, width, kStripHeight);
        const QRectF part = target.intersected(QRectF(dirty));
        if (part.isEmpty())
            continue;
        // The source rect is in device pixels, hence the scaling by dpr.
        p.drawPixmap(part, strip,
                     QRectF(part.translated(0, -y).topLeft() * dpr, part.size() * dpr));
    }
}

void ThreadView::paintEvent(QPaintEvent *e) {
    QPainter p(viewport());
    const QRect dirty = e->rect();
    const qreal y = offset();
    // The background covers the whole dirty area first, as the opaque viewport requires.
    paintDoodle(p, dirty, y);
    p.setRenderHint(QPainter::Antialiasing);

    if (_loading)
        return; // the spinner is a child
    if (_items.isEmpty()) {
        paintEmptyState(p);
        return;
    }
    // Only the bubbles that meet the dirty area.
    const qreal top = dirty.top() + y;
    const qreal bottom = dirty.bottom() + y;
    // Binary search over box bottoms. It needs items ordered by y, which layoutFrom's running y
    // gives.
    auto it = std::lower_bound(_items.cbegin(), _items.cend(), top,
                               [](const Item &item, qreal v) { return item.box.bottom() < v; });
    for (; it != _items.cend(); ++it) {
        // A pill counts as the top of its item, so an area that meets only the pill still paints
        // it.
        const qreal itemTop = it->dayBox.isEmpty() ? it->box.top() : it->dayBox.top();
        if (itemTop > bottom)
            break;
        paintDaySeparator(p, *it, y);
        paintItem(p, *it, y);
    }
}

void ThreadView::paintEmptyState(QPainter &p) const {
    const CCEmptyStateData empty = emptyThread();
    // Never negative, even in a viewport narrower than the margins.
    const qreal width =
        std::max<qreal>(0, std::min(kEmptyCardWidth, viewport()->width() - 2 * kEmptyCardMargin));
    const qreal h = CCEmptyState::blockHeight(empty, width) + 2 * CCEmptyState::kPadding;
    const QRectF card((viewport()->width() - width) / 2, (viewport()->height() - h) / 2, width, h);
    CCPanelStyle backing;
    backing.radius = kEmptyCardRadius;
    backing.fill = AppColors::withOpacity(AppColors::surface, kEmptyCardOpacity);
    backing.border = AppColors::line;
    CCPanel::paint(&p, card, backing);
    CCEmptyState::paint(&p, card, empty);
}

void ThreadView::paintDaySeparator(QPainter &p, const Item &item, qreal offsetY) const {
    if (item.dayBox.isEmpty())
        return;
    const QRectF box = item.dayBox.translated(0, -offsetY);
    p.setPen(QPen(AppColors::line, 1));
    p.setBrush(AppColors::surface);
    // The half-pixel inset puts the 1-pixel pen on pixel centres for a sharp outline.
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), kDayRadius, kDayRadius);
    ccDrawText(&p, box, dayStyle(), item.dayLabel, Qt::AlignCenter);
}

QString ThreadView::daySeparatorAbove(int index) const {
    return index >= 0 && index < _items.size() ? _items.at(index).dayLabel : QString();
}

QRect ThreadView::daySeparatorRect(int index) const {
    if (index < 0 || index >= _items.size() || _items.at(index).dayBox.isEmpty())
        return {};
    return _items.at(index).dayBox.translated(0, -offset()).toAlignedRect();
}

// A separator comes before its message, so entry indices do not match item indices. Rects use the
// current scroll offset, and a message's spoken mark is its footer label, such as "Failed".
QList<ThreadView::AccessibleEntry> ThreadView::accessibleEntries() const {
    QList<AccessibleEntry> entries;
    const int y = offset();
    for (const Item &item : _items) {
        if (!item.dayBox.isEmpty())
            entries.append(
                {true, item.dayLabel, {}, item.dayBox.translated(0, -y).toAlignedRect()});
        const ThreadMessage &m = item.message;
        const Footer footer = footerFor(m, _instagram, item.lastOfGroup, item.time);
        QString name = m.text;
        if (name.isEmpty() && m.hasMedia)
            name = QLatin1Char('[') + m.messageType + QLatin1Char(']');
        entries.append({false, name, describeMessage(m, item.time, footer.label),
                        item.box.translated(0, -y).toAlignedRect()});
    }
    return entries;
}

// A fixed US English locale keeps labels the same whatever the system locale. Past days give the
// month name and day, with the year added when it is not the current year.
QString ThreadView::dayLabel(const QDate &day, const QDate &today) {
    if (day == today)
        return QStringLiteral("Today");
    if (day == today.addDays(-1))
        return QStringLiteral("Yesterday");
    static const QLocale us(QLocale::English, QLocale::UnitedStates);
    return us.toString(day, day.year() == today.year() ? QStringLiteral("MMMM d")
                                                       : QStringLiteral("MMMM d, yyyy"));
}

// The timestamp is read as a date and time and turned into a local calendar day. An absent, empty
// or unparseable value gives no day.
std::optional<QDate> ThreadView::dayOf(const ThreadMessage &message) {
    if (!message.at || message.at->isEmpty())
        return std::nullopt;
    const auto when = json::dateTime(QJsonValue(*message.at));
    if (!when || !when->isValid())
        return std::nullopt;
    return when->toLocalTime().date();
}

// Days A, unreadable, A, B give labels "A", "", "", "B": one label per message, non-empty only
// where the day changes.
QStringList ThreadView::daySeparators(const QList<ThreadMessage> &messages, const QDate &today) {
    QStringList labels;
    labels.reserve(messages.size());
    std::optional<QDate> last;
    for (const ThreadMessage &m : messages) {
        const std::optional<QDate> day = dayOf(m);
        // A message without a readable time goes on the day before it.
        if (day && day != last) {
            labels << dayLabel(*day, today);
            last = day;
        } else {
            labels << QString();
        }
    }
    return labels;
}

void ThreadView::paintItem(QPainter &p, const Item &item, qreal offsetY) const {
    const ThreadMessage &m = item.message;
    const QRectF box = item.box.translated(0, -offsetY);
    const bool inbound = m.isInbound();
    const QPainterPath path = bubblePath(box.adjusted(0.5, 0.5, -0.5, -0.5),
                                         thread::cornersFor(inbound, item.lastOfGroup, _dir));
    // An opaque surface fill goes first, so the outbound translucent green tints it rather than
    // the doodles beneath.
    p.setPen(Qt::NoPen);
    p.setBrush(AppColors::surface);
    p.drawPath(path);
    // Inbound gets an outline only. Outbound gets a faint green outline and wash over the same
    // path.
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
        // Same 18 plus 2 as measure, so the text starts where its height was reserved.
        y += kMediaLine + (m.text.isEmpty() ? 0 : 2);
    }
    if (!m.text.isEmpty()) {
        // Each message's own text decides its alignment and direction, whatever direction the
        // thread has.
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
    // Left to right, the footer is right-aligned by its full width. Right to left, it starts at
    // the content's left edge and still runs left to right.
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
        // The same 1.5-gap advance as Footer::width, so the drawn footer fits its measured width.
        x += lw + (footer.time.isEmpty() ? 0 : kIconGap * 1.5);
    }
    if (!footer.time.isEmpty())
        ccDrawText(&p, QRectF(x, fy, ccTextWidth(footerStyle(), footer.time) + 1, line),
                   footerStyle(), footer.time);
}
