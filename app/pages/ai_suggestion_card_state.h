#pragma once
// One AI draft with the reasons to trust it or not, and the decisions on it. The card sends
// nothing itself: it runs the actions it was given, one at a time, and shows which one runs.

#include "model/conversation_model.h"
#include "pages/screen_state.h"

#include <QColor>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class AiSuggestionCardState final : public ScreenState {
    Q_OBJECT
public:
    // `draft`: the draft the text was taken from, which may be older than the newest one given
    // to the card while the user edited.
    using SendAction =
        std::function<QCoro::Task<>(QString text, bool edited, PendingSuggestion draft)>;
    using Action = std::function<QCoro::Task<>()>;
    struct Actions {
        SendAction onSend;
        Action onRegenerate;
        Action onDismiss;
        Action onHandoff;
    };

    enum class Button { Send, Edit, Regenerate, Dismiss, Handoff, SendEdited, CancelEdit };
    enum class ButtonStyle { PrimaryGold, PrimaryAccent, Outlined, Icon };
    struct RowButton {
        Button button;
        ButtonStyle style;
        QString label; // visible text of labelled buttons, accessible name of icon buttons
        bool operator==(const RowButton &) const = default;
    };
    struct GroundedItem {
        QString title;
        std::optional<QString> score; // two decimals
        bool rtl = false;
    };

    // `readOnly`: no actions, the knowledge list open for good. The card is open from the start
    // and closes when it goes.
    AiSuggestionCardState(PendingSuggestion suggestion, bool readOnly, Actions actions = {},
                          QObject *parent = nullptr);

    // A draft given while the card is on screen.
    void setSuggestion(const PendingSuggestion &suggestion);

    // ---- state ----
    [[nodiscard]] const PendingSuggestion &rendered() const { return _rendered; }
    [[nodiscard]] bool newerAvailable() const { return _newerAvailable; }
    [[nodiscard]] bool editing() const { return _editing; }
    [[nodiscard]] bool groundedOpen() const { return _groundedOpen; }
    [[nodiscard]] const QString &busy() const { return _busy; }
    [[nodiscard]] bool readOnly() const { return _readOnly; }
    [[nodiscard]] const QString &editText() const { return _editText; }
    void setEditText(const QString &text);

    // ---- derived ----
    [[nodiscard]] SuggestionSafety _safety() const { return _rendered.effectiveSafety(); }
    [[nodiscard]] QColor _accent() const;
    [[nodiscard]] bool _isArabic() const;
    [[nodiscard]] QString languageChip() const;
    // "MATCH 0.82", or nothing without a top score.
    [[nodiscard]] std::optional<QString> matchChip() const;
    // "Grounded in 2 knowledge items"; empty without knowledge items.
    [[nodiscard]] QString groundedLine() const;
    [[nodiscard]] QList<GroundedItem> groundedItems() const;
    // The lines of the reasons the card knows, in English or Arabic.
    [[nodiscard]] QStringList reasonLines() const;
    [[nodiscard]] Qt::LayoutDirection reasonsDirection() const;
    // The direction the edit field lays out in: its text's, the draft's while empty.
    [[nodiscard]] Qt::LayoutDirection editDirection() const;
    // The action row from the start edge: the edit actions while editing, else by verdict.
    [[nodiscard]] QList<RowButton> actionRow() const;
    [[nodiscard]] bool buttonEnabled(Button b) const;
    // The button that shows a progress indicator: the running action's.
    [[nodiscard]] bool buttonBusy(Button b) const;
    // Whether tapping the "Newer draft available" pills does anything.
    [[nodiscard]] bool showNewerPill() const { return _newerAvailable && _editing; }
    [[nodiscard]] bool showNewerLine() const { return _newerAvailable && !_editing; }

    // ---- input ----
    // A tap on a row button.
    QCoro::Task<> press(Button b);
    QCoro::Task<> _sendCurrent();
    void _startEdit();
    // Editing again with the user's own words (their edit failed to send).
    void resumeEdit(const QString &text);
    void _cancelEdit();
    void toggleGrounded();
    // Shows the newest draft ("Newer draft available — tap to refresh").
    void showNewest();
    // Runs one action unless it is missing or another one runs.
    QCoro::Task<> _run(QString name, std::function<QCoro::Task<>()> action);

Q_SIGNALS:
    // The edit field should take the focus (editing started).
    void editStarted();

private:
    PendingSuggestion _rendered;
    PendingSuggestion _newest;
    bool _newerAvailable = false;
    bool _editing = false;
    bool _groundedOpen = false;
    QString _busy;
    bool _readOnly = false;
    QString _editText;
    Actions _actions;
};
