#pragma once
// The AI switches: the assistant and auto-reply rows, the note on what "off" means, and the
// consent dialog before auto-reply is first switched on. The logic is AiSettingsState.

#include "pages/v2/ai_settings/ai_settings_state.h"

#include <QWidget>

class CCEmptyState;
class CCTextLabel;
class QStackedWidget;

namespace kit {
class Toggle;
}

class AiSettingsPage final : public QWidget {
    Q_OBJECT
public:
    explicit AiSettingsPage(QWidget *parent = nullptr);
    ~AiSettingsPage() override;

    [[nodiscard]] AiSettingsState *state() const { return _state; }
    [[nodiscard]] kit::Toggle *assistantSwitch() const { return _assistant; }
    [[nodiscard]] kit::Toggle *autoReplySwitch() const { return _autoReply; }
    [[nodiscard]] QWidget *autoReplyRow() const { return _autoRow; }
    [[nodiscard]] CCTextLabel *autoReplyText() const { return _autoText; }
    [[nodiscard]] QWidget *pausedTag() const { return _paused; }
    [[nodiscard]] QWidget *currentArea() const;
    // Shown when the switches could not be loaded, with "Retry".
    [[nodiscard]] CCEmptyState *loadError() const { return _failed; }

    // The consent dialog over `anchor`'s window: true only when the box was ticked and
    // "Enable Auto Reply" pressed.
    static QCoro::Task<bool> showConsent(QWidget *anchor, AiSettingsState::ConsentSpec wanted);

private:
    void _sync();

    AiSettingsState *_state;
    QStackedWidget *_stack = nullptr;
    QWidget *_progress = nullptr;
    QWidget *_content = nullptr;
    CCEmptyState *_failed = nullptr;
    kit::Toggle *_assistant = nullptr;
    kit::Toggle *_autoReply = nullptr;
    QWidget *_autoRow = nullptr;
    CCTextLabel *_autoText = nullptr;
    QWidget *_paused = nullptr;
};
