#pragma once
// The knowledge home: how many items there are in all and per type, the way to each type's
// list and to the AI test. The counts load when it opens and again whenever a list it opened
// closes.

#include "model/knowledge_item_model.h"
#include "pages/screen_state.h"

#include <QCoroTask>
#include <QString>

class KnowledgeHomeState final : public ScreenState {
    Q_OBJECT
public:
    static constexpr auto kTitle = "Knowledge base";
    static constexpr auto kHeroSubtitle = "Powers your AI assistant \u00b7 Early access";
    static constexpr auto kTestButton = "Test your AI";
    static constexpr auto kTypesLabel = "Knowledge types";

    using ScreenState::ScreenState;

    [[nodiscard]] bool loading() const { return _loading; }
    [[nodiscard]] const KnowledgeSummary &summary() const { return _summary; }
    // "1 knowledge item", "0 knowledge items", "12 knowledge items".
    [[nodiscard]] static QString heroTitle(int total);
    [[nodiscard]] QString heroTitle() const { return heroTitle(_summary.total); }
    // Items of a type, active or not.
    [[nodiscard]] int countOf(const QString &type) const { return _summary.countOf(type); }

    // Loads the counts; a failure keeps the ones shown.
    QCoro::Task<> _load();
    // Pull-to-refresh.
    void reload();
    // Opens a type's list and reloads the counts once it closes.
    QCoro::Task<> openType(KnowledgeTypeMeta meta);
    QCoro::Task<> openTest();

protected:
    void onOpen() override;

private:
    bool _loading = true;
    KnowledgeSummary _summary;
    Ticket _loads;
};
