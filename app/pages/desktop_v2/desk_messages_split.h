#pragma once
// The "Messages" tab: on wide windows the inbox (340 px) beside the open conversation, on
// narrow ones the inbox alone, which then opens conversations as pages of their own.

#include "model/conversation_model.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class CCEmptyState;
class DeskMessagesSplitState;
class InboxPage;
class InboxProvider;
class QStackedWidget;

class DeskMessagesSplit final : public QWidget {
    Q_OBJECT
public:
    // Builds the right-hand conversation screen. The default builds the page registered for
    // the conversation route, embedded; tests and previews may supply their own.
    using ConversationFactory =
        std::function<QWidget *(const Conversation &conversation, QWidget *parent)>;

    explicit DeskMessagesSplit(QWidget *parent = nullptr, InboxProvider *store = nullptr);
    ~DeskMessagesSplit() override;

    void setConversationFactory(ConversationFactory factory);

    [[nodiscard]] DeskMessagesSplitState *state() const { return _state; }
    [[nodiscard]] InboxPage *inbox() const { return _inbox; }
    [[nodiscard]] CCEmptyState *emptyState() const { return _empty; }
    // The open conversation screen, if any.
    [[nodiscard]] QWidget *conversationPane() const { return _pane; }
    // The inbox's list of conversations, where the keyboard lands in the list region.
    [[nodiscard]] QWidget *listPane() const;
    [[nodiscard]] QWidget *divider() const { return _divider; }
    [[nodiscard]] QWidget *rightPane() const;

    // Moves the keyboard into the inbox's search field.
    void focusSearch();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _applyLayout();
    void _syncPane();
    [[nodiscard]] bool _isTextInput(QObject *o) const;

    DeskMessagesSplitState *_state;
    InboxPage *_inbox;
    QWidget *_divider;
    QStackedWidget *_right;
    QWidget *_emptyPage;
    CCEmptyState *_empty;
    QPointer<QWidget> _pane;
    QString _paneKey;
    ConversationFactory _factory;
};
