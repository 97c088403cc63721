/*
 * Keeps the layout items in a list and positions them with a single routine, arrange, that both
 * measures and places: heightForWidth runs it with apply false to learn the height a width needs,
 * and setGeometry runs it with apply true. The layout owns its items and deletes them when
 * destroyed; clear also deletes their widgets.
 */
#include "widgets/cc_wrap_layout.h"

#include <QWidget>

CCWrapLayout::CCWrapLayout(QWidget *parent, int hSpacing, int vSpacing)
    : QLayout(parent), _hSpacing(hSpacing), _vSpacing(vSpacing) {
    setContentsMargins(0, 0, 0, 0);
}

CCWrapLayout::~CCWrapLayout() {
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void CCWrapLayout::addItem(QLayoutItem *item) {
    _items << item;
}

int CCWrapLayout::count() const {
    return int(_items.size());
}

QLayoutItem *CCWrapLayout::itemAt(int index) const {
    return _items.value(index);
}

QLayoutItem *CCWrapLayout::takeAt(int index) {
    return index >= 0 && index < _items.size() ? _items.takeAt(index) : nullptr;
}

int CCWrapLayout::heightForWidth(int width) const {
    return arrange(QRect(0, 0, width, 0), false);
}

QSize CCWrapLayout::sizeHint() const {
    // The hint is only the largest item minimum, so a parent never asks for the width of one long
    // row; the real height comes from heightForWidth.
    return minimumSize();
}

QSize CCWrapLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem *item : _items)
        size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void CCWrapLayout::setGeometry(const QRect &rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

void CCWrapLayout::clear() {
    while (QLayoutItem *item = takeAt(0)) {
        delete item->widget();
        delete item;
    }
    invalidate();
}

int CCWrapLayout::arrange(const QRect &rect, bool apply) const {
    const QMargins m = contentsMargins();
    const QRect area = rect.marginsRemoved(m);
    const bool rtl = parentWidget() && parentWidget()->layoutDirection() == Qt::RightToLeft;
    int x = 0;
    int y = area.top();
    int rowHeight = 0;
    for (QLayoutItem *item : _items) {
        if (item->isEmpty())
            continue;
        // Bounded to the row width, so an item wider than the area is shrunk to fit a row of its
        // own instead of overflowing.
        const QSize hint = item->sizeHint().boundedTo(QSize(area.width(), QWIDGETSIZE_MAX));
        // A row breaks only once it holds an item (x > 0), so the first item of a row is always
        // placed there even when it does not fit.
        if (x > 0 && x + hint.width() > area.width()) {
            x = 0;
            y += rowHeight + _vSpacing;
            rowHeight = 0;
        }
        if (apply) {
            // Mirrored for right-to-left: with a 200 px area at left 0, x 0 and a 50 px item, left
            // is 199 + 1 - 0 - 50 = 150.
            const int left = rtl ? area.right() + 1 - x - hint.width() : area.left() + x;
            item->setGeometry(QRect(QPoint(left, y), hint));
        }
        x += hint.width() + _hSpacing;
        rowHeight = std::max(rowHeight, hint.height());
    }
    // The bottom of the last row, measured from rect's top, plus the bottom margin; the top margin
    // is already included in area.top().
    return y + rowHeight - rect.top() + m.bottom();
}
