#pragma once
// The instance's two AI switches: the assistant, and auto-reply. Turning auto-reply on needs
// enough active knowledge and, the first time, the user's acknowledgement in the consent
// dialog. Every state the service answers with goes to the inbox store as well, so the inbox
// and conversation screens follow at once.

#include "api/result_map.h"
#include "model/conversation_model.h"
#include "pages/screen_state.h"
#include "utils/json_write.h"

#include <QColor>
#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class InboxProvider;

class AiSettingsState final : public ScreenState {
    Q_OBJECT
public:
    static constexpr auto kTitle = "AI Assistant";
    static constexpr auto kAssistantTitle = "AI Assistant";
    static constexpr auto kAssistantText =
        "Drafts replies from your Knowledge Base for you to review.";
    static constexpr auto kAutoTitle = "Auto-reply";
    static constexpr auto kPaused = "PAUSED";
    static constexpr auto kAutoUnavailable = "Temporarily unavailable \u2014 managed by Norvik.";
    static constexpr auto kAutoText =
        "Threads you set to Auto send automatically when the AI is confident.";
    static constexpr auto kAutoNeedsAssistant = "Turn on AI Assistant first.";
    static constexpr auto kOffTitle = "When AI Assistant is off";
    static constexpr auto kOffText =
        "New customer messages won't get AI drafts. Your Knowledge Base, Test Your AI, and any "
        "existing suggestions keep working \u2014 turn it back on and drafting resumes instantly.";
    static constexpr auto kNoKnowledge =
        "Please add Knowledge Base content before enabling Auto Reply.";
    static constexpr auto kTooLittleKnowledge =
        "At least 3 active Knowledge Base items are required before enabling Auto Reply.";
    static constexpr auto kSaveFailed = "Could not save the setting";
    static constexpr auto kLoadFailedTitle = "Couldn\u2019t load your AI settings";
    static constexpr auto kLoadFailedText =
        "The switches can be changed once their current state has loaded.";
    static constexpr int kMinActiveItems = 3;

    // The knowledge base's readiness for auto-reply, as the consent dialog's chip shows it.
    struct Readiness {
        QString text; // "Knowledge Base: 4 items · Basic"
        QString level;
        QColor color;
    };
    [[nodiscard]] static Readiness readiness(int activeCount);

    // Everything the consent dialog shows.
    struct ConsentSpec {
        QString title;
        QString intro;
        QString beforeLabel;
        QStringList bullets; // each begins with "•  "
        std::optional<Readiness> chip;
        QString warning;
        QString checkLabel;
        QString cancelLabel;
        QString confirmLabel;
    };
    // Shows the consent dialog; true only when the box was ticked and the user confirmed.
    using ConsentPresenter = std::function<QCoro::Task<bool>(ConsentSpec)>;

    // The store defaults to the application-wide one.
    explicit AiSettingsState(InboxProvider *store = nullptr, QObject *parent = nullptr);

    [[nodiscard]] bool loading() const { return _loading; }
    // The last load failed: the error state with "Retry" shows instead of the switches.
    [[nodiscard]] bool loadFailed() const { return !_loading && !_loaded; }
    [[nodiscard]] bool saving() const { return _saving; }
    // A switch change is under way, from its first activation (a question may still be up)
    // to the service's answer: the switches do not react.
    [[nodiscard]] bool busy() const { return _saving || _deciding; }
    // The switches react only once their state is known and no change is under way.
    [[nodiscard]] bool canChange() const { return _loaded && !busy(); }
    [[nodiscard]] const InstanceAiState &ai() const { return _ai; }
    [[nodiscard]] const std::optional<QDateTime> &autoReplyAcknowledgedAt() const {
        return _acknowledgedAt;
    }
    [[nodiscard]] std::optional<int> activeCount() const { return _activeCount; }

    // ---- the auto-reply row ----
    // The row reacts only while auto-reply is offered and the assistant is on.
    [[nodiscard]] bool autoRowActive() const { return _ai.autoReplyAvailable && _ai.enabled; }
    [[nodiscard]] bool autoSwitchOn() const { return autoRowActive() && _ai.autoReplyEnabled; }
    [[nodiscard]] bool showsPaused() const { return !_ai.autoReplyAvailable; }
    [[nodiscard]] QString autoText() const;

    [[nodiscard]] ConsentSpec consentSpec() const;
    void setConsentPresenter(ConsentPresenter presenter) { _consent = std::move(presenter); }

    // ---- actions ----
    // Takes the switches, the acknowledgement and the active count from a profile result;
    // entries the result lacks leave what is held.
    void _adopt(const ResultMap &result);
    QCoro::Task<> _load();
    // The error state's "Retry"; nothing while a load runs.
    void retry();
    // The assistant's switch; ignored until loaded and while a change is under way.
    QCoro::Task<> setAssistantEnabled(bool enabled);
    // The auto-reply switch; ignored until loaded, while a change is under way, or while the
    // row is inactive.
    QCoro::Task<> _onAutoReplyToggle(bool on);
    // The short question before switching auto-reply on again.
    QCoro::Task<bool> _confirmAutoReply();
    QCoro::Task<bool> _showConsentDialog();
    // Saves one switch. The save runs to its answer even if the screen closes meanwhile, and
    // the switches it answers with still reach the inbox store then.
    QCoro::Task<> _saveSwitch(json::OrderedObject body);

protected:
    void onOpen() override;

private:
    QPointer<InboxProvider> _store;
    bool _loading = true;
    bool _loaded = false;
    bool _saving = false;
    bool _deciding = false;
    InstanceAiState _ai;
    std::optional<QDateTime> _acknowledgedAt;
    std::optional<int> _activeCount;
    ConsentPresenter _consent;
};
