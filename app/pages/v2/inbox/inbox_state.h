#pragma once
// The inbox screen's logic: local search over the shared store, the All / Unread switch,
// paging while scrolling, opening a conversation and deleting one with undo. The rows the list
// shows come from InboxListModel, which passes the store's row-level changes straight through
// while nothing is searched.

#include "model/conversation_model.h"
#include "pages/screen_state.h"
#include "provider/inbox_provider.h"
#include "utils/scroll_paging.h"

#include <QAbstractListModel>
#include <QColor>
#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class InboxState final : public ScreenState {
    Q_OBJECT
public:
    static constexpr auto kTitle = "Inbox";
    static constexpr auto kSearchHint = "Search conversations\u2026";
    static constexpr auto kAll = "All";
    static constexpr auto kUnread = "Unread";
    static constexpr auto kAiOff =
        "AI Assistant is off \u2014 drafts are paused. Manage in Settings.";
    static constexpr auto kEmptyTitle = "No conversations yet";
    static constexpr auto kEmptyText =
        "Incoming WhatsApp messages from your customers will show up here.";
    static constexpr auto kDeleteLabel = "Delete";
    static constexpr auto kDeleted = "Chat deleted";
    static constexpr auto kUndo = "Undo";
    static constexpr auto kDeleteFailed = "Couldn\u2019t delete chat \u2014 restored";

    static constexpr int kUndoMs = 5000;
    static constexpr int kFailedNoticeMs = 4000;
    static constexpr int kEmbeddedBottomPadding = 16;
    static constexpr int kStandaloneBottomPadding = 96;

    // The store defaults to the application-wide one.
    explicit InboxState(InboxProvider *store = nullptr, QObject *parent = nullptr);

    [[nodiscard]] InboxProvider *store() const { return _store; }

    // ---- inputs ----
    // When set, a tapped row is handed to it instead of opening the conversation screen.
    void setOnOpen(std::function<void(const Conversation &)> onOpen);
    // Called after a row was removed by a delete gesture.
    void setOnDeleted(std::function<void(const Conversation &)> onDeleted);
    void setSelectedKey(const std::optional<QString> &key);
    [[nodiscard]] std::optional<QString> selectedKey() const { return _selectedKey; }

    // ---- screen state ----
    [[nodiscard]] QString searchText() const { return _searchText; }
    void setSearchText(const QString &text);
    // The trimmed, lower-cased search text.
    [[nodiscard]] QString query() const { return _searchText.trimmed().toLower(); }
    [[nodiscard]] int segment() const { return _segment; }
    // Selects "All" (0) or "Unread" (1) and reloads the store with that filter.
    void selectSegment(int index);

    // What the list area shows.
    [[nodiscard]] bool showsProgress() const;
    [[nodiscard]] bool showsEmpty() const;
    [[nodiscard]] bool showsAiBanner() const;
    // A small progress row under the rows while more conversations remain on the service.
    [[nodiscard]] bool showsMoreIndicator() const;
    [[nodiscard]] int bottomPadding() const;
    // The loaded conversations the search lets through, in store order.
    [[nodiscard]] QList<Conversation> searched() const;

    // ---- actions ----
    // The first load, once the screen has drawn its first frame (if it is still open).
    void firstFrameShown();
    // Pull-to-refresh, the refresh control and F5: reload with the current filter.
    void pullToRefresh();
    // Every scroll change: near the end, ask the store for the next page.
    void onScrolled(int offset, int maximum);
    void _open(const Conversation &conversation);
    // Removes the row, offers Undo for 5 s, and deletes on the service once the notice closes
    // without Undo (putting the row back if that fails).
    QCoro::Task<> _handleDelete(Conversation conversation);

    // The picture address of a row: Instagram from its picture reference, WhatsApp from the
    // store's cache; empty when there is none.
    [[nodiscard]] QString avatarAddress(const Conversation &conversation) const;
    [[nodiscard]] bool isSelected(const Conversation &conversation) const;

Q_SIGNALS:
    // The search text changed: the list's rows were filtered anew.
    void searchChanged();
    void selectedKeyChanged();

protected:
    // Primes the Instagram picture addresses.
    void onOpen() override;

private:
    QPointer<InboxProvider> _store;
    std::function<void(const Conversation &)> _onOpen;
    std::function<void(const Conversation &)> _onDeleted;
    std::optional<QString> _selectedKey;
    QString _searchText;
    int _segment = 0;
};

// The rows the inbox list shows: the store's conversations (all of them, or those the search
// lets through), then an optional "more" progress row, then a padding row. With no search the
// store's inserts, moves and single-row changes pass through as they are.
class InboxListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    enum class Kind { Conversation, More, Padding };
    enum Role { KindRole = Qt::UserRole + 100, SourceRowRole };

    explicit InboxListModel(InboxState *state, QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex &index) const override;

    [[nodiscard]] Kind kindOf(int row) const;
    // The store row behind a list row, or -1 for the extra rows.
    [[nodiscard]] int sourceRow(int row) const;
    // The list row of a store row, or -1 when the search hides it.
    [[nodiscard]] int rowOfSource(int sourceRow) const;
    [[nodiscard]] int conversationCount() const;
    [[nodiscard]] bool searching() const { return _searching; }

private:
    void _rebuild();
    void _syncMoreRow();
    void _onSourceDataChanged(const QModelIndex &tl, const QModelIndex &br,
                              const QList<int> &roles);

    QPointer<InboxState> _state;
    // Read for every row on each layout, so a plain pointer; cleared if the store goes first.
    InboxProvider *_store = nullptr;
    bool _searching = false;
    QList<int> _rows; // store rows the search lets through, while searching
    bool _more = false;
};
