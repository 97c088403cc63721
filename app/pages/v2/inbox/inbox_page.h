#pragma once
// The inbox screen: title, search, All / Unread, the AI-off banner and the conversation list.
// Standalone it opens a conversation as a new screen; beside the conversation in the desktop
// split view it highlights the open one and hands taps to its owner.

#include "model/conversation_model.h"

#include <QDateTime>
#include <QPersistentModelIndex>
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class CCEmptyState;
class CCSearchField;
class CCSegmentedControl;
class CCSpinnerTurn;
class InboxListModel;
class InboxProvider;
class InboxRowDelegate;
class InboxState;
class QLabel;
class QListView;
class QStackedWidget;
class QTimer;

class InboxPage final : public QWidget {
    Q_OBJECT
public:
    // The store defaults to the application-wide one.
    explicit InboxPage(QWidget *parent = nullptr, InboxProvider *store = nullptr);
    ~InboxPage() override;

    // ---- inputs ----
    void setOnOpen(std::function<void(const Conversation &)> onOpen);
    void setOnDeleted(std::function<void(const Conversation &)> onDeleted);
    void setSelectedKey(const std::optional<QString> &key);
    [[nodiscard]] std::optional<QString> selectedKey() const;

    // ---- parts, for the shell and for tests ----
    [[nodiscard]] InboxState *state() const { return _state; }
    [[nodiscard]] QListView *listView() const { return _list; }
    [[nodiscard]] InboxListModel *listModel() const { return _model; }
    [[nodiscard]] CCSearchField *searchField() const { return _search; }
    [[nodiscard]] CCSegmentedControl *segments() const { return _segments; }
    [[nodiscard]] QLabel *aiBanner() const { return _banner; }
    [[nodiscard]] CCEmptyState *emptyState() const { return _empty; }
    [[nodiscard]] QWidget *progress() const { return _progress; }
    [[nodiscard]] QWidget *refreshButton() const { return _refresh; }
    // Which of progress / empty / list the list area shows.
    [[nodiscard]] QWidget *currentListArea() const;
    // The list row showing the conversation with this key; -1 when no row does.
    [[nodiscard]] int rowOf(const QString &key) const;
    // The conversation behind a list row, when the row is one.
    [[nodiscard]] std::optional<Conversation> conversationAt(const QModelIndex &index) const;
    // The context menu's "Delete" and the Delete key run the same delete as the swipe.
    void _handleDelete(const Conversation &conversation);

protected:
    void showEvent(QShowEvent *e) override;
    // The keyboard given to the screen goes to its search field.
    void focusInEvent(QFocusEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _sync();
    // Empties the field and shows every conversation again.
    void _clearSearch();
    void _followSelection();
    // `pos` in viewport coordinates.
    void _showContextMenu(const QPoint &pos, bool fromKeyboard);
    void _checkPaging();
    bool _handleViewportMouse(QEvent *event);
    void _endSwipe(bool complete);

    InboxState *_state;
    InboxListModel *_model;
    InboxRowDelegate *_delegate;
    QLabel *_title;
    QWidget *_refresh;
    CCSearchField *_search;
    CCSegmentedControl *_segments;
    QLabel *_banner;
    QStackedWidget *_stack;
    QWidget *_progress;
    CCEmptyState *_empty;
    QListView *_list;
    QTimer *_clock;
    CCSpinnerTurn *_moreTurn;
    bool _started = false;

    // Swipe-to-delete tracking.
    QPersistentModelIndex _pressIndex;
    QPoint _pressPos;
    bool _swiping = false;
};
