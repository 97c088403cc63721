/*
 * Implements AiSettingsState: it loads the company profile into the two AI switches, the
 * auto-reply acknowledgement time and the active knowledge count, and saves switch changes back.
 * Loads and saves run as guarded coroutines and finish in `_adopt`, which copies whatever the
 * result carries and mirrors the switches into the inbox store. Switching auto-reply on passes the
 * knowledge-count checks, then either the consent presenter (no acknowledgement yet) or a short
 * question, and only then `_saveSwitch`. `_deciding` and `_saving` keep `canChange` false while a
 * change is under way, and each state change emits `changed`.
 */
#include "pages/v2/ai_settings/ai_settings_state.h"

#include "api/api_service.h"
#include "provider/inbox_provider.h"
#include "theme/app_colors.h"
#include "utils/json_read.h"

#include <algorithm>
#include <limits>

namespace {

// The switches a profile result carries, if it carries them.
std::optional<InstanceAiState> switchesOf(const ResultMap &result) {
    // A result without an "ai" object, or with a non-object there, yields nothing, so callers keep
    // the switches they hold.
    const QJsonValue ai = result.value(QStringLiteral("ai"));
    if (!ai.isObject())
        return std::nullopt;
    return InstanceAiState::fromJson(ai.toObject());
}

} // namespace

// `_store` is a QPointer, so it can turn null later; each use checks it first.
AiSettingsState::AiSettingsState(InboxProvider *store, QObject *parent)
    : ScreenState(parent), _store(store ? store : &InboxProvider::shared()) {}

void AiSettingsState::onOpen() {
    start(_load());
}

// Thresholds: below `kMinActiveItems` (3) is Insufficient, 3–9 Basic, 10–19 Good, 20 and up
// Excellent. For 4 the text is "Knowledge Base: 4 items · Basic" in amber; zero or negative counts
// are Insufficient.
AiSettingsState::Readiness AiSettingsState::readiness(int activeCount) {
    Readiness r;
    if (activeCount < kMinActiveItems) {
        r.level = QStringLiteral("Insufficient");
        r.color = AppColors::red;
    } else if (activeCount < 10) {
        r.level = QStringLiteral("Basic");
        r.color = AppColors::amber;
    } else if (activeCount < 20) {
        r.level = QStringLiteral("Good");
        r.color = AppColors::gold;
    } else {
        r.level = QStringLiteral("Excellent");
        r.color = AppColors::green;
    }
    r.text = QStringLiteral("Knowledge Base: %1 items \u00b7 %2").arg(activeCount).arg(r.level);
    return r;
}

// "Unavailable" wins over everything; otherwise the caption depends only on whether the assistant
// is on.
QString AiSettingsState::autoText() const {
    if (!_ai.autoReplyAvailable)
        return QString::fromUtf8(kAutoUnavailable);
    return QString::fromLatin1(_ai.enabled ? kAutoText : kAutoNeedsAssistant);
}

AiSettingsState::ConsentSpec AiSettingsState::consentSpec() const {
    ConsentSpec s;
    s.title = QStringLiteral("Enable AI Auto Reply");
    s.intro = QStringLiteral(
        "Auto Reply will automatically send replies to your customers when the AI is confident.");
    s.beforeLabel = QStringLiteral("Before enabling this feature:");
    const QString bullet = QStringLiteral("\u2022  ");
    s.bullets = {
        bullet + QStringLiteral("Make sure your Knowledge Base is properly populated with your "
                                "services, prices, policies, FAQs, and business information."),
        bullet + QStringLiteral("Test your AI using the \"Test Your AI\" screen."),
        bullet +
            QStringLiteral("Review AI suggestions in Suggest Mode before switching to Auto Reply."),
        bullet + QStringLiteral("Auto Reply only sends responses that pass Norvik's safety and "
                                "confidence checks. Other conversations will still wait for human "
                                "review."),
        bullet + QStringLiteral(
                     "You remain responsible for all messages sent from your WhatsApp account."),
    };
    // With no known count, the dialog leaves out the readiness chip.
    if (_activeCount)
        s.chip = readiness(*_activeCount);
    s.warning = QStringLiteral(
        "A poorly populated Knowledge Base may result in inaccurate or incomplete replies.");
    s.checkLabel = QStringLiteral("I have reviewed and populated my Knowledge Base and understand "
                                  "how Auto Reply works.");
    s.cancelLabel = QStringLiteral("Cancel");
    s.confirmLabel = QStringLiteral("Enable Auto Reply");
    return s;
}

void AiSettingsState::_adopt(const ResultMap &result) {
    if (const auto ai = switchesOf(result)) {
        _ai = *ai;
        // The store gets the same switches, so the inbox and conversation screens follow.
        if (_store)
            _store->setInstanceAiLocally(_ai);
    }
    const QJsonValue profile = result.value(QStringLiteral("profile"));
    if (profile.isObject())
        _acknowledgedAt =
            json::dateTime(profile.toObject().value(QStringLiteral("autoReplyAcknowledgedAt")));
    const QJsonValue kb = result.value(QStringLiteral("kb"));
    if (kb.isObject()) {
        const QJsonValue active = kb.toObject().value(QStringLiteral("activeCount"));
        // The count is replaced only when `boundedCount` accepts the truncated value; otherwise
        // the previous count stays.
        if (const auto n = json::boundedCount(json::truncatedInt(active)))
            _activeCount = int(*n);
    }
    // Emitted even when the result carried none of the three entries.
    Q_EMIT changed();
}

void AiSettingsState::retry() {
    if (!_loading)
        start(_load());
}

QCoro::Task<> AiSettingsState::_load() {
    // Announced before the request, so the page shows the spinner while it runs.
    _loading = true;
    Q_EMIT changed();
    const auto result = co_await guarded(APIService::getCompanyProfile);
    // When the guarded call yields nothing, the coroutine ends here with nothing adopted.
    if (!result)
        co_return;
    // Switches shown from defaults would be read as the instance's: until the service has
    // said what they are, none is offered.
    _loaded = result::ok(*result);
    // Only an ok result is adopted; a failed one leaves `_loaded` false, which makes `loadFailed`
    // true once `_loading` clears.
    if (_loaded)
        _adopt(*result);
    _loading = false;
    Q_EMIT changed();
}

QCoro::Task<> AiSettingsState::setAssistantEnabled(bool enabled) {
    if (!canChange() || !isOpen())
        co_return;
    json::OrderedObject body;
    body.add(QStringLiteral("aiEnabled"), enabled);
    co_await _saveSwitch(std::move(body));
}

// Switching off saves at once with no checks; only switching on goes through the knowledge checks
// and a question.
QCoro::Task<> AiSettingsState::_onAutoReplyToggle(bool on) {
    if (!canChange() || !isOpen() || !autoRowActive())
        co_return;
    json::OrderedObject body;
    body.add(QStringLiteral("autoReplyEnabled"), on);
    if (!on) {
        co_await _saveSwitch(std::move(body));
        co_return;
    }
    // Both checks apply only when the count is known. A count of 0 or below gets `kNoKnowledge`,
    // and 1 or 2 gets `kTooLittleKnowledge`.
    if (_activeCount && *_activeCount <= 0) {
        toast(QString::fromLatin1(kNoKnowledge), ui::Tone::Error);
        co_return;
    }
    if (_activeCount && *_activeCount < kMinActiveItems) {
        toast(QString::fromLatin1(kTooLittleKnowledge), ui::Tone::Error);
        co_return;
    }
    // Decided before asking: no acknowledgement yet means the consent dialog; otherwise the short
    // question.
    const bool firstTime = !_acknowledgedAt;
    // Busy from the first activation: a second one while the question is up asks nothing.
    _deciding = true;
    Q_EMIT changed();
    auto asking = firstTime ? _showConsentDialog() : _confirmAutoReply();
    const std::optional<bool> agreed = co_await guarded(std::move(asking));
    if (!agreed)
        co_return;
    _deciding = false;
    Q_EMIT changed();
    if (!*agreed)
        co_return;
    // The first save also sends `acknowledgeAutoReply`, after which later switch-ons get the short
    // question.
    if (firstTime)
        body.add(QStringLiteral("acknowledgeAutoReply"), true);
    co_await _saveSwitch(std::move(body));
}

QCoro::Task<bool> AiSettingsState::_confirmAutoReply() {
    co_return co_await ask(
        QStringLiteral("Turn on Auto-reply?"),
        QStringLiteral("Conversations you set to Auto will start sending replies automatically "
                       "when the AI is confident. Everything else still waits for you, and your "
                       "handoff rules switch threads to a human."),
        QStringLiteral("Turn on"));
}

QCoro::Task<bool> AiSettingsState::_showConsentDialog() {
    // With no presenter set, or the screen closed, the answer counts as declined.
    if (!_consent || !isOpen())
        co_return false;
    auto asking = _consent(consentSpec());
    const auto confirmed = co_await guarded(std::move(asking));
    // A guarded call that yields nothing also counts as declined.
    co_return confirmed.value_or(false);
}

QCoro::Task<> AiSettingsState::_saveSwitch(json::OrderedObject body) {
    // One save at a time; a call while a save runs is dropped, not queued.
    if (_saving || !isOpen())
        co_return;
    _saving = true;
    Q_EMIT changed();
    const QJsonObject payload = body.toObject();
    // The handler keeps its own copy of the store pointer, not `this`, so an ok answer can still
    // update the store if the screen has closed.
    const std::function<void(const ResultMap &)> whenGone = [store =
                                                                 _store](const ResultMap &answer) {
        if (!store || !result::ok(answer))
            return;
        if (const auto ai = switchesOf(answer))
            store->setInstanceAiLocally(*ai);
    };
    auto saving = APIService::saveCompanyProfile(payload);
    const auto result = co_await guarded(std::move(saving), whenGone);
    if (!result)
        co_return;
    _saving = false;
    Q_EMIT changed();
    // Only an ok answer that carries the switches is adopted.
    if (result::ok(*result) && result->value(QStringLiteral("ai")).isObject()) {
        _adopt(*result);
        co_return;
    }
    // An answer without the switches cannot say what they now are, whatever it says.
    const QString text = result::ok(*result)
                             ? QString::fromLatin1(kSaveFailed)
                             : result::messageOr(*result, QString::fromLatin1(kSaveFailed));
    toast(text, ui::Tone::Error);
}
