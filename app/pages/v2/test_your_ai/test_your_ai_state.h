#pragma once
// The AI test bench: a question asked as a customer would, and what the assistant would do with
// it: the exact draft, how sure it is, whether it would go out on its own, wait for review, go
// to a human, or not be answered at all. The results live only as long as the screen.

#include "api/result_map.h"
#include "model/conversation_model.h"
#include "pages/screen_state.h"

#include <QColor>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <optional>

class TestYourAiState final : public ScreenState {
    Q_OBJECT
public:
    static constexpr auto kTitle = "Test your AI";
    static constexpr auto kIntro = "Ask a question the way a customer would. You'll see the exact "
                                   "draft your AI would suggest \u2014 and how confident it is.";
    static constexpr auto kHint = "Ask as if you were a customer\u2026";
    static constexpr auto kRunLabel = "Run test";
    static constexpr auto kEmptyTitle = "Try your first question";
    static constexpr auto kEmptyText =
        "e.g. \"How much is hair colour?\" or \"\u0643\u0645 \u0633\u0639\u0631 \u0635\u0628\u063a"
        "\u0629 \u0627\u0644\u0634\u0639\u0631\u061f\"";
    static constexpr auto kNoKnowledgeTitle = "Your AI would NOT answer this";
    static constexpr auto kNoKnowledgeText =
        "Nothing in your knowledge base matched, so the AI stays silent instead of guessing. Add "
        "the answer and try again.";
    static constexpr auto kAddKnowledge = "Add knowledge";
    static constexpr auto kBudget = "Daily AI limit reached. Try again tomorrow.";
    static constexpr auto kFailed = "Test failed \u2014 try again.";

    // One asked question.
    struct _TestResult {
        QString question;
        bool noKnowledge = false;
        std::optional<PendingSuggestion> suggestion;
        int latencyMs = 0;
    };

    // The verdict panel under a draft.
    struct Verdict {
        enum class Kind { Confident, Weak, Handoff };
        Kind kind = Kind::Confident;
        QString icon;
        QColor color;
        QString text;
    };

    using ScreenState::ScreenState;

    [[nodiscard]] const QString &question() const { return _question; }
    void setQuestion(const QString &text);
    [[nodiscard]] bool running() const { return _running; }
    // Newest first.
    [[nodiscard]] const QList<_TestResult> &results() const { return _results; }

    // "1.2s" for 1234 ms; empty for 0 or less.
    [[nodiscard]] static QString latencyText(int latencyMs);
    [[nodiscard]] static Verdict _verdictPanel(const PendingSuggestion &draft);
    // The draft a test result describes; nothing when its lists are malformed.
    [[nodiscard]] static std::optional<PendingSuggestion> draftFrom(const ResultMap &result);

    // Asks the service; ignored for an empty question or while a test runs.
    QCoro::Task<> _run();
    // "Add knowledge": back to the knowledge home.
    void addKnowledge();

private:
    QString _question;
    bool _running = false;
    QList<_TestResult> _results;
};
