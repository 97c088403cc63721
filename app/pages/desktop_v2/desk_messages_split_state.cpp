/*
 * Tracks which conversation the split layout shows, and delays each change by one event-loop turn
 * using zero-delay timers. select() puts the choice in _pending and clears the open one at once;
 * _applyPending later moves it across, but only while the layout is still wide. Narrowing
 * schedules _clearAfterNarrow, which checks the width again before clearing. handleKey finds the
 * current position from the pending choice first, then from the open key, and steps through the
 * shown rows.
 */
#include "pages/desktop_v2/desk_messages_split_state.h"

#include "model/conversation_display.h"
#include "provider/inbox_provider.h"

#include <QTimer>

InboxProvider *DeskMessagesSplitState::store() const {
    return _store;
}

DeskMessagesSplitState::DeskMessagesSplitState(InboxProvider *store, QObject *parent)
    : ScreenState(parent), _store(store ? store : &InboxProvider::shared()) {}

void DeskMessagesSplitState::setWidth(int width) {
    const bool wide = width >= kSplitMinWidth;
    // _widthKnown starts false, so the first call always emits wideChanged, even for a narrow
    // width.
    if (_widthKnown && wide == _wide)
        return;
    _widthKnown = true;
    _wide = wide;
    Q_EMIT wideChanged(_wide);
    if (!_wide && (_selected || _selectedKey || _pending))
        QTimer::singleShot(0, this, &DeskMessagesSplitState::_clearAfterNarrow);
}

void DeskMessagesSplitState::_clearAfterNarrow() {
    if (_wide)
        return;
    _clear();
}

void DeskMessagesSplitState::_clear() {
    if (!_selected && !_selectedKey && !_pending)
        return;
    _selected.reset();
    _selectedKey.reset();
    _pending.reset();
    Q_EMIT selectionChanged();
}

void DeskMessagesSplitState::select(const Conversation &conversation) {
    const QString key = conversation::keyOf(conversation);
    // While a choice is pending, the open key is already cleared, so any new choice replaces the
    // pending one and restarts the swap.
    if (_selectedKey == key && !_pending)
        return;
    _pending = conversation;
    _selected.reset();
    _selectedKey.reset();
    Q_EMIT selectionChanged();
    QTimer::singleShot(0, this, &DeskMessagesSplitState::_applyPending);
}

void DeskMessagesSplitState::_applyPending() {
    // If the window narrowed before this frame ran, the choice stays pending, and the clear
    // scheduled by setWidth drops it.
    if (!_wide || !_pending)
        return;
    _selected = std::exchange(_pending, std::nullopt);
    _selectedKey = conversation::keyOf(*_selected);
    Q_EMIT selectionChanged();
}

void DeskMessagesSplitState::onDeleted(const Conversation &conversation) {
    if (_selectedKey && *_selectedKey == conversation::keyOf(conversation))
        _clear();
}

void DeskMessagesSplitState::setShownRows(std::function<QList<Conversation>()> rows) {
    _shownRows = std::move(rows);
}

bool DeskMessagesSplitState::handleKey(int key) {
    if (key != Qt::Key_Down && key != Qt::Key_Up)
        return false;
    if (!_wide || !_store)
        return false;
    // The arrows walk the rows on screen: a conversation the search hides is never opened.
    const QList<Conversation> list = _shownRows ? _shownRows() : _store->conversations();
    if (list.isEmpty())
        return false;
    // A choice waiting for its frame counts as the position, so a held key never jumps back.
    const std::optional<QString> current =
        _pending ? std::optional(conversation::keyOf(*_pending)) : _selectedKey;
    int at = -1;
    if (current) {
        for (int i = 0; i < list.size(); ++i) {
            if (conversation::keyOf(list[i]) == *current) {
                at = i;
                break;
            }
        }
    }
    int to = 0;
    if (key == Qt::Key_Down)
        to = at < 0 ? 0 : qMin(at + 1, int(list.size()) - 1);
    else
        to = at > 0 ? at - 1 : 0;
    select(list[to]);
    return true;
}
