#include "pages/v2/knowledge/knowledge_home_state.h"

#include "api/api_service.h"
#include "routes/knowledge_route.h"
#include "routes/routes.h"

QString KnowledgeHomeState::heroTitle(int total) {
    return total == 1 ? QStringLiteral("1 knowledge item")
                      : QString::number(total) + QStringLiteral(" knowledge items");
}

void KnowledgeHomeState::onOpen() {
    start(_load());
}

void KnowledgeHomeState::reload() {
    start(_load());
}

QCoro::Task<> KnowledgeHomeState::_load() {
    const quint64 ticket = _loads.take();
    const auto result = co_await guarded(APIService::getKnowledgeSummary);
    if (!result || !_loads.isLatest(ticket))
        co_return;
    if (result::ok(*result))
        _summary = KnowledgeSummary::fromJson(*result);
    _loading = false;
    Q_EMIT changed();
}

QCoro::Task<> KnowledgeHomeState::openType(KnowledgeTypeMeta meta) {
    auto *nav = ui::navigator();
    if (!nav || !isOpen())
        co_return;
    const KnowledgeTypeListInputs inputs{std::move(meta)};
    auto closed = nav->push(inputs.route(), inputs.toArgs());
    if (!co_await guarded(std::move(closed)))
        co_return;
    co_await _load();
}

QCoro::Task<> KnowledgeHomeState::openTest() {
    auto *nav = ui::navigator();
    if (!nav || !isOpen())
        co_return;
    auto closed = nav->push(QString::fromLatin1(routes::kTestYourAi));
    co_await guarded(std::move(closed));
}
