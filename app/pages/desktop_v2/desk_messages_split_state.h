#pragma once
// The "Messages" tab's logic: the inbox beside the open conversation on wide windows, which
// conversation is open, how a new choice replaces the old one, and arrow-key navigation.

#include "model/conversation_model.h"
#include "pages/screen_state.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class InboxProvider;

class DeskMessagesSplitState final : public ScreenState {
    Q_OBJECT
public:
    static constexpr int kSplitMinWidth = 960;
    static constexpr int kInboxWidth = 340;
    static constexpr auto kEmptyTitle = "Select a conversation";
    static constexpr auto kEmptyMessage =
        "Pick a chat on the left to read and reply \u2014 the list stays put.";

    // `store` defaults to the application's shared inbox store.
    explicit DeskMessagesSplitState(InboxProvider *store = nullptr, QObject *parent = nullptr);

    [[nodiscard]] InboxProvider *store() const;
    [[nodiscard]] const std::optional<Conversation> &selected() const { return _selected; }
    [[nodiscard]] const std::optional<QString> &selectedKey() const { return _selectedKey; }
    [[nodiscard]] const std::optional<Conversation> &pending() const { return _pending; }
    // True when the width allows the inbox beside the conversation.
    [[nodiscard]] bool wide() const { return _wide; }

    // The width available to the split; crossing 960 px switches the layout. Narrowing clears
    // the selection after the frame, so that widening again shows the empty pane.
    void setWidth(int width);

    // Opens a conversation: the old one closes now and the new one opens after the frame, so a
    // switch never updates the old conversation screen in place. Re-choosing the open one does
    // nothing.
    void select(const Conversation &conversation);
    // The inbox deleted a conversation; when it is the open one the pane goes back to empty.
    void onDeleted(const Conversation &conversation);
    // The conversations the inbox shows, in order (a search lets only some through); the
    // store's whole list when not given.
    void setShownRows(std::function<QList<Conversation>()> rows);
    // Up / Down through the rows shown. True when the key was used.
    bool handleKey(int key);

    // The frame after select(): the pending choice becomes the open conversation.
    void _applyPending();
    // The frame after narrowing: forget the selection if still narrow.
    void _clearAfterNarrow();

Q_SIGNALS:
    // The open conversation, its key or the pending choice changed.
    void selectionChanged();
    void wideChanged(bool wide);

private:
    void _clear();

    QPointer<InboxProvider> _store;
    std::optional<Conversation> _selected;
    std::optional<QString> _selectedKey;
    std::optional<Conversation> _pending;
    std::function<QList<Conversation>()> _shownRows;
    bool _wide = false;
    bool _widthKnown = false;
};
