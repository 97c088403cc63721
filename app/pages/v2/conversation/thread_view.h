#pragma once
// The message thread: bubbles on the doodle pattern, oldest at the top, with a day separator
// where the day changes. Painted in one viewport that only repaints what changed, so a new
// message costs the area of its bubble; screen readers get each separator and bubble as an
// item of the thread.

#include "model/conversation_model.h"

#include <QAbstractScrollArea>
#include <QCache>
#include <QDate>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <optional>

class CCSpinner;
class QVariantAnimation;

class ThreadView final : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int kScrollMs = 220;
    static constexpr qreal kSideMargin = 14;
    static constexpr qreal kTopMargin = 8;
    static constexpr qreal kBottomMargin = 12;

    explicit ThreadView(QWidget *parent = nullptr);

    void setInstagram(bool instagram);
    void setThreadDirection(Qt::LayoutDirection dir);
    void setLoading(bool loading);
    // Replaces the whole thread.
    void setMessages(const QList<ThreadMessage> &messages);
    // `all` is the thread after messages were appended from `first` on.
    void appendMessages(const QList<ThreadMessage> &all, int first);
    // `all` is the thread after the message at `index` left it.
    void removeMessage(const QList<ThreadMessage> &all, int index);
    // Scrolls to the end after the next frame, animated unless motion is reduced.
    void scrollToBottom();

    [[nodiscard]] int bubbleCount() const { return int(_items.size()); }
    // A bubble's box in viewport coordinates.
    [[nodiscard]] QRect bubbleRect(int index) const;
    [[nodiscard]] int contentHeight() const { return int(_contentHeight); }
    [[nodiscard]] bool isLoading() const { return _loading; }
    [[nodiscard]] bool showsEmptyState() const { return !_loading && _items.isEmpty(); }
    // The day separator above a bubble: its label (empty when the day goes on) and its box in
    // viewport coordinates.
    [[nodiscard]] QString daySeparatorAbove(int index) const;
    [[nodiscard]] QRect daySeparatorRect(int index) const;

    // What screen readers meet in the thread, top to bottom: a day separator (a label) or a
    // message (an item of the list).
    struct AccessibleEntry {
        bool separator = false;
        QString name;
        QString description;
        QRect rect; // viewport coordinates
    };
    [[nodiscard]] QList<AccessibleEntry> accessibleEntries() const;

    // ---- the day rule, pure ----
    // "Today", "Yesterday", else the date: "March 4", with the year when it is not this year.
    [[nodiscard]] static QString dayLabel(const QDate &day, const QDate &today);
    // The local day a message was sent on; nothing when its time is missing or unreadable.
    [[nodiscard]] static std::optional<QDate> dayOf(const ThreadMessage &message);
    // For each message, the label of the separator above it: at the first message with a
    // known day and wherever the day differs from the last known one; empty elsewhere.
    [[nodiscard]] static QStringList daySeparators(const QList<ThreadMessage> &messages,
                                                   const QDate &today);

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct Item {
        ThreadMessage message;
        QRectF box; // content coordinates
        QString dayLabel;
        QRectF dayBox; // content coordinates; empty without a separator
        bool firstOfGroup = true;
        bool lastOfGroup = true;
        QString time;
        qreal textHeight = 0;
    };

    void relayout();
    void describeLast();
    // Lays out items from `from` on, after the ones before it; returns the first changed y.
    qreal layoutFrom(int from);
    void measure(Item &item, qreal maxBubbleWidth) const;
    void paintItem(QPainter &p, const Item &item, qreal offsetY) const;
    void paintDaySeparator(QPainter &p, const Item &item, qreal offsetY) const;
    void paintEmptyState(QPainter &p) const;
    void paintDoodle(QPainter &p, const QRect &dirty, qreal offsetY);
    QPixmap doodleStrip(int index, int width, qreal dpr);
    void updateScrollRange();
    [[nodiscard]] qreal maxBubbleWidth() const;
    [[nodiscard]] int offset() const;

    QList<Item> _items;
    // The day the separators' labels were worked out on ("Today" turns into "Yesterday").
    QDate _labelsDay;
    qreal _contentHeight = 0;
    bool _instagram = false;
    bool _loading = true;
    Qt::LayoutDirection _dir = Qt::LeftToRight;
    QCache<QString, QPixmap> _strips;
    CCSpinner *_spinner = nullptr;
    QVariantAnimation *_scroll = nullptr;
    bool _scrollQueued = false;
};
