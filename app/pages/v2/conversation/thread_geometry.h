#pragma once
// The shape rules of message bubbles, free of painting so they can be checked directly: which
// messages open and close a group, the space above each, and the corner radii.

#include "model/conversation_model.h"

#include <QList>
#include <Qt>

namespace thread {

inline constexpr qreal kCornerRadius = 16;
inline constexpr qreal kTailRadius = 5;
inline constexpr qreal kGroupGap = 9;
inline constexpr qreal kInGroupGap = 2;
inline constexpr qreal kMaxWidthRatio = 0.8;

struct Corners {
    qreal topLeft = kCornerRadius;
    qreal topRight = kCornerRadius;
    qreal bottomRight = kCornerRadius;
    qreal bottomLeft = kCornerRadius;
    bool operator==(const Corners &) const = default;
};

// A group is a run of consecutive messages of the same direction.
inline bool isFirstOfGroup(const QList<ThreadMessage> &m, int i) {
    return i == 0 || m.at(i - 1).isInbound() != m.at(i).isInbound();
}

inline bool isLastOfGroup(const QList<ThreadMessage> &m, int i) {
    return i == m.size() - 1 || m.at(i + 1).isInbound() != m.at(i).isInbound();
}

inline qreal spaceAbove(const QList<ThreadMessage> &m, int i) {
    return isFirstOfGroup(m, i) ? kGroupGap : kInGroupGap;
}

// The bottom corner on the message's own side (start for inbound, end for outbound, in the
// thread's direction) is small on the last message of a group.
inline Corners cornersFor(bool inbound, bool lastOfGroup, Qt::LayoutDirection dir) {
    Corners c;
    if (!lastOfGroup)
        return c;
    const bool ownSideIsLeft = inbound == (dir == Qt::LeftToRight);
    if (ownSideIsLeft)
        c.bottomLeft = kTailRadius;
    else
        c.bottomRight = kTailRadius;
    return c;
}

} // namespace thread
