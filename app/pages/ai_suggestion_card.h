#pragma once
// The AI draft card: header chips, the draft (or its edit field), the grounding list, the
// reasons to be careful and the action row. All logic is in AiSuggestionCardState.

#include "pages/ai_suggestion_card_state.h"

#include <QList>
#include <QWidget>

class CCPill;
class CCTextLabel;
class QHBoxLayout;
class CCGrowingTextEdit;
class QVBoxLayout;

namespace card {
class CardButton;
class IconMark;
class LinkLine;
} // namespace card

class AiSuggestionCard final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kEditMinLines = 2;
    static constexpr int kEditMaxLines = 8;

    AiSuggestionCard(const PendingSuggestion &suggestion, bool readOnly,
                     AiSuggestionCardState::Actions actions = {}, QWidget *parent = nullptr);

    [[nodiscard]] AiSuggestionCardState *state() const { return _state; }
    // A draft given while the card is on screen (kept edits, newer-draft offer).
    void setSuggestion(const PendingSuggestion &suggestion) { _state->setSuggestion(suggestion); }

    // The button of an action in the current row; null when the row has none.
    [[nodiscard]] QWidget *button(AiSuggestionCardState::Button b) const;
    [[nodiscard]] CCGrowingTextEdit *editField() const { return _edit; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void render();
    void renderRow();
    void renderGrounding();
    void renderReasons();

    AiSuggestionCardState *_state;
    QVBoxLayout *_layout = nullptr;
    card::IconMark *_sparkle = nullptr;
    CCTextLabel *_title = nullptr;
    card::CardButton *_newerPill = nullptr;
    CCPill *_language = nullptr;
    CCPill *_match = nullptr;
    card::LinkLine *_newerLine = nullptr;
    CCTextLabel *_draft = nullptr;
    CCGrowingTextEdit *_edit = nullptr;
    card::LinkLine *_groundedLine = nullptr;
    QWidget *_groundedList = nullptr;
    QWidget *_reasons = nullptr;
    QWidget *_row = nullptr;
    QHBoxLayout *_rowLayout = nullptr;
    QList<AiSuggestionCardState::RowButton> _shownRow;
    QList<card::CardButton *> _rowButtons;
    QString _shownGroundingKey;
    QString _shownReasonsKey;
};
