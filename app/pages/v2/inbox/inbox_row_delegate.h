#pragma once
// Paints the inbox rows straight from the store's records: avatar, name and time, the
// Instagram handle line, the last message with its chips and badges, the selected look, and
// the red "Delete" strip behind a row being swiped away.

#include "widgets/cc_spinner.h"

#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyledItemDelegate>

class InboxState;
class InboxListModel;
struct Conversation;

class InboxRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kConversationHeight = 80;
    static constexpr int kInstagramHeight = 96;
    static constexpr int kMoreHeight = 40;
    static constexpr int kSideInset = 12;
    static constexpr int kGap = 8;
    static constexpr int kAvatarSize = 44;

    InboxRowDelegate(InboxState *state, InboxListModel *model, QObject *parent = nullptr);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *p, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

    // The row being swiped and how far (negative toward the start edge in a left-to-right list).
    void setSwipe(const QPersistentModelIndex &index, int offset);
    [[nodiscard]] QPersistentModelIndex swipeIndex() const { return _swipeIndex; }
    [[nodiscard]] int swipeOffset() const { return _swipeOffset; }
    // The rounded panel of a row inside its item rect.
    [[nodiscard]] static QRectF panelRect(const QRect &itemRect);

    // What turns the "more" row's spinner (the view repaints the row as it turns).
    void setSpinnerTurn(CCSpinnerTurn *turn) { _spinnerTurn = turn; }

private:
    void paintConversation(QPainter *p, const QStyleOptionViewItem &option,
                           const Conversation &c) const;
    void paintMore(QPainter *p, const QRect &r) const;
    void paintDeleteStrip(QPainter *p, const QRectF &panel, Qt::LayoutDirection dir) const;

    // Plain pointers: sizeHint runs for every row on each layout. The page that owns the state
    // and the model deletes its list (and with it this delegate) first.
    InboxState *_state;
    InboxListModel *_model;
    QPersistentModelIndex _swipeIndex;
    int _swipeOffset = 0;
    QPointer<CCSpinnerTurn> _spinnerTurn;
};
