/*
 * Holds the test bench's question, running flag and results, and turns a service reply into a
 * result. _run trims the question, marks the state running, awaits APIService::testAi through
 * guarded, and sorts the reply into a failure toast, a skip toast, a no-knowledge result or a
 * draft built by draftFrom. changed is emitted when a run starts and when its reply has been
 * handled, so the page can redraw. latencyText and _verdictPanel are static helpers the page calls
 * when it builds a result block.
 */
#include "pages/v2/test_your_ai/test_your_ai_state.h"

#include "api/api_service.h"
#include "theme/app_colors.h"
#include "utils/json_read.h"

#include <QJsonArray>
#include <limits>

// Emitting only on a real change matters: the page feeds every edit in here and writes the
// question back on changed, and the equality check ends that loop.
void TestYourAiState::setQuestion(const QString &text) {
    if (text == _question)
        return;
    _question = text;
    Q_EMIT changed();
}

QString TestYourAiState::latencyText(int latencyMs) {
    if (latencyMs <= 0)
        return {};
    // Tenths of a second, a half rounding up.
    const qint64 tenths = (qint64(latencyMs) + 50) / 100;
    return QStringLiteral("%1.%2s").arg(tenths / 10).arg(tenths % 10);
}

TestYourAiState::Verdict TestYourAiState::_verdictPanel(const PendingSuggestion &draft) {
    const SuggestionSafety safety = draft.effectiveSafety();
    Verdict v;
    // The first reason starting with the handoff prefix names the rule, and the part after the
    // prefix is shown. With no such reason, the built-in fallback reason is cut at the same prefix
    // length.
    if (safety.verdict == QLatin1String(SuggestionSafety::kHandoff)) {
        const QString prefix = QString::fromLatin1(SuggestionSafety::kHandoffRulePrefix);
        QString rule = QStringLiteral("handoff_rule:your rule");
        for (const QString &reason : safety.reasons) {
            if (reason.startsWith(prefix)) {
                rule = reason;
                break;
            }
        }
        v.kind = Verdict::Kind::Handoff;
        v.icon = QStringLiteral("headset");
        v.color = AppColors::red;
        v.text = QStringLiteral("This would be routed to a human (rule: ") +
                 rule.mid(prefix.size()) + QStringLiteral(").");
    } else if (safety.verdict == QLatin1String(SuggestionSafety::kWeak)) {
        v.kind = Verdict::Kind::Weak;
        v.icon = QStringLiteral("triangle-alert");
        v.color = AppColors::amber;
        v.text = QStringLiteral("Your AI would flag this as low-confidence \u2014 you'd review it "
                                "before sending. In Auto mode, this would wait for you.");
    } else {
        v.kind = Verdict::Kind::Confident;
        v.icon = QStringLiteral("circle-check");
        v.color = AppColors::green;
        v.text = QStringLiteral("Your AI would suggest this reply with confidence. In Auto mode, "
                                "this would be sent automatically.");
    }
    return v;
}

// Maps the test reply onto the keys PendingSuggestion::fromJson reads: reply becomes text, gate
// becomes safety, and the retrieval object's items, topScore and strongMatch move to the top
// level. Keys the reply lacks are left out rather than written as undefined.
std::optional<PendingSuggestion> TestYourAiState::draftFrom(const ResultMap &result) {
    const QJsonObject retrieval = json::object(result.value(QStringLiteral("retrieval")));
    QJsonObject draft;
    const auto put = [&draft](const QString &key, const QJsonValue &v) {
        if (!v.isUndefined())
            draft.insert(key, v);
    };
    put(QStringLiteral("text"), result.value(QStringLiteral("reply")));
    put(QStringLiteral("language"), result.value(QStringLiteral("language")));
    put(QStringLiteral("grounded"), result.value(QStringLiteral("grounded")));
    put(QStringLiteral("knowledgeItemsUsed"), retrieval.value(QStringLiteral("items")));
    put(QStringLiteral("topScore"), retrieval.value(QStringLiteral("topScore")));
    put(QStringLiteral("strongMatch"), retrieval.value(QStringLiteral("strongMatch")));
    put(QStringLiteral("safety"), result.value(QStringLiteral("gate")));
    return PendingSuggestion::fromJson(draft);
}

QCoro::Task<> TestYourAiState::_run() {
    const QString asked = _question.trimmed();
    if (asked.isEmpty() || _running || !isOpen())
        co_return;
    _running = true;
    Q_EMIT changed();
    // When guarded yields nothing, the coroutine stops here; everything below runs only with a
    // reply.
    const auto result = co_await guarded(APIService::testAi, asked);
    if (!result)
        co_return;
    _running = false;
    const QJsonValue skipped = result->value(QStringLiteral("skipped"));
    // A skip counts only when the key is present and not null, so an explicit null is treated as a
    // normal result.
    const bool wasSkipped = !skipped.isUndefined() && !skipped.isNull();
    // Failure is checked before a skip, so a failed reply always shows the service's message, or
    // kFailed when it has none.
    if (!result::ok(*result)) {
        toast(result::messageOr(*result, QString::fromUtf8(kFailed)), ui::Tone::Neutral);
    } else if (wasSkipped) {
        const QString why = json::text(skipped);
        toast(why == QLatin1String("budget")
                  ? QString::fromLatin1(kBudget)
                  : QStringLiteral("Test skipped (") + why + QStringLiteral(")."),
              ui::Tone::Neutral);
    } else {
        _TestResult r;
        r.question = asked;
        // A no-knowledge result keeps latencyMs at 0 and has no suggestion.
        if (result->value(QStringLiteral("noKnowledge")).toBool(false)) {
            r.noKnowledge = true;
        } else {
            r.suggestion = draftFrom(*result);
            const auto latency = json::truncatedInt(result->value(QStringLiteral("latencyMs")));
            // Only a positive latency that fits in an int is kept; anything else becomes 0, which
            // latencyText shows as nothing.
            r.latencyMs = latency && *latency > 0 && *latency <= std::numeric_limits<int>::max()
                              ? int(*latency)
                              : 0;
        }
        if (r.noKnowledge || r.suggestion) {
            _results.prepend(r);
            // What the user typed while the test ran is the next question, not this one.
            if (_question.trimmed() == asked)
                _question.clear();
        } else {
            // A draft whose lists are not lists cannot be shown.
            toast(QString::fromUtf8(kFailed), ui::Tone::Neutral);
        }
    }
    Q_EMIT changed();
}

void TestYourAiState::addKnowledge() {
    // Pops only while the screen is open and a navigator exists; otherwise nothing happens.
    if (auto *nav = ui::navigator(); nav && isOpen())
        nav->pop();
}
