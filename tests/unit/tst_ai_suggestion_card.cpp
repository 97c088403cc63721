// The suggestion card's logic: what it shows for a draft, the action rows by verdict, editing
// with a newer draft arriving, and one action at a time.

#include "pages/ai_suggestion_card_state.h"

#include <QCoroSignal>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>
#include <stdexcept>

using Card = AiSuggestionCardState;
using B = Card::Button;
using S = Card::ButtonStyle;

namespace {

// The fromJson result is dereferenced directly, so each literal passed here must be one that
// fromJson accepts.
PendingSuggestion draft(const char *json) {
    return *PendingSuggestion::fromJson(QJsonDocument::fromJson(QByteArray(json)).object());
}

// Only id, text and strongMatch are set, so the card shows the strong row; the distinct ids let
// tests tell which draft a send named.
PendingSuggestion withId(const QString &id, const QString &text) {
    PendingSuggestion p;
    p.aiRequestId = id;
    p.text = text;
    p.strongMatch = true;
    return p;
}

// Actions that record their calls and finish only when released.
struct Recorder : QObject {
    Q_OBJECT
public:
    // Each action appends one entry, "send <text> edited|unchanged", "regenerate", "dismiss" or
    // "handoff", and tests compare the whole list to check order and count.
    QStringList calls;
    // The request id of the draft each send named.
    QStringList sentDrafts;
    // When set, send and regenerate wait for release() before finishing, which keeps the card
    // busy; dismiss and handoff always finish at once.
    bool hold = false;
    // The lambdas capture this, so the Recorder has to outlive any task they start; in
    // cardGoneWhileRunningIsSafe the recorder outlives the card.
    Card::Actions actions() {
        Card::Actions a;
        a.onSend = [this](QString text, bool edited, PendingSuggestion draft) -> QCoro::Task<> {
            calls << QStringLiteral("send %1 %2").arg(text, edited ? "edited" : "unchanged");
            sentDrafts << draft.aiRequestId;
            if (hold)
                co_await qCoro(this, &Recorder::release);
        };
        a.onRegenerate = [this]() -> QCoro::Task<> {
            calls << QStringLiteral("regenerate");
            if (hold)
                co_await qCoro(this, &Recorder::release);
        };
        a.onDismiss = [this]() -> QCoro::Task<> {
            calls << QStringLiteral("dismiss");
            co_return;
        };
        a.onHandoff = [this]() -> QCoro::Task<> {
            calls << QStringLiteral("handoff");
            co_return;
        };
        return a;
    }
Q_SIGNALS:
    // Emitted by the test to let held send and regenerate actions finish.
    void release();
};

// Keeps only each entry's button kind, in row order, dropping style and label.
QList<B> buttons(const Card &c) {
    QList<B> out;
    for (const auto &r : c.actionRow())
        out << r.button;
    return out;
}

} // namespace

class TestAiSuggestionCard : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Strong puts a gold Send first and every other button as an icon. Weak leads with an accent
    // Handoff, an outlined Send second and amber. The handoff verdict moves the outlined Send to
    // the end and uses red. An unknown verdict gets the handoff layout with gold. No safety data
    // with strongMatch false counts as weak.
    void actionRowFollowsVerdict_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QList<Card::RowButton>>("row");
        QTest::addColumn<QColor>("accent");
        const Card::RowButton edit{B::Edit, S::Icon, "Edit"},
            regen{B::Regenerate, S::Icon, "Regenerate"}, dismiss{B::Dismiss, S::Icon, "Dismiss"},
            mainHandoff{B::Handoff, S::PrimaryAccent, "Handoff"},
            outlinedSend{B::Send, S::Outlined, "Send"};
        const QList<Card::RowButton> strongRow{{B::Send, S::PrimaryGold, "Send"},
                                               edit,
                                               regen,
                                               dismiss,
                                               {B::Handoff, S::Icon, "Handoff"}};
        const QList<Card::RowButton> weakRow{mainHandoff, outlinedSend, edit, regen, dismiss};
        const QList<Card::RowButton> otherRow{mainHandoff, edit, regen, dismiss, outlinedSend};
        const QColor gold(0xD2, 0xA2, 0x3C), amber(0xB0, 0x7A, 0x1E), red(0xC2, 0x41, 0x5E);
        QTest::newRow("strong") << R"({"text":"t","strongMatch":true})" << strongRow << gold;
        QTest::newRow("weak") << R"({"text":"t","safety":{"verdict":"weak"}})" << weakRow << amber;
        QTest::newRow("handoff") << R"({"text":"t","safety":{"verdict":"handoff"}})" << otherRow
                                 << red;
        QTest::newRow("unknown verdict is neither")
            << R"({"text":"t","safety":{"verdict":"maybe"}})" << otherRow << gold;
        QTest::newRow("no safety, weak match: computed weak")
            << R"({"text":"t","strongMatch":false})" << weakRow << amber;
    }
    // With actions present, every shown button must be enabled. A card built with true, the
    // read-only form, shows no action row at all.
    void actionRowFollowsVerdict() {
        QFETCH(QString, json);
        QFETCH(QList<Card::RowButton>, row);
        QFETCH(QColor, accent);
        Recorder r;
        Card card(draft(json.toUtf8().constData()), false, r.actions());
        QCOMPARE(card.actionRow(), row);
        QCOMPARE(card._accent(), accent);
        for (const auto &b : row)
            QVERIFY(card.buttonEnabled(b.button));
        QVERIFY(Card(draft(json.toUtf8().constData()), true).actionRow().isEmpty());
    }

    // With no actions, a weak card disables its primary Handoff and Send but keeps Regenerate. A
    // strong card keeps its icon Handoff enabled but still disables Send.
    void primaryButtonsNeedTheirActions() {
        Card weak(draft(R"({"safety":{"verdict":"weak"}})"), false, {});
        QVERIFY(!weak.buttonEnabled(B::Handoff));
        QVERIFY(!weak.buttonEnabled(B::Send));
        QVERIFY(weak.buttonEnabled(B::Regenerate));
        Card strong(draft(R"({"strongMatch":true})"), false, {});
        QVERIFY(strong.buttonEnabled(B::Handoff)); // only an icon here
        QVERIFY(!strong.buttonEnabled(B::Send));
    }

    // Known reason codes map to lines and unknown ones are skipped. The text after "handoff_rule:"
    // is appended even when empty. The language is matched case-insensitively on its first part,
    // so "AR-eg" gives Arabic lines laid out right-to-left. The ungrounded line appears even with
    // strongMatch true. The direction is stored as int in the column.
    void reasonLines_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("dir");
        QTest::newRow("computed weak")
            << R"({"grounded":false})"
            << QStringList{"Low match with your knowledge — review carefully",
                           "The AI wasn't sure your knowledge answered this"}
            << int(Qt::LeftToRight);
        QTest::newRow("handoff rule, unknown code skipped")
            << R"({"safety":{"verdict":"handoff","reasons":["handoff_rule:refund","weird","unverified_number"]}})"
            << QStringList{"Matches your handoff rule: refund",
                           "Contains a number not found in your knowledge"}
            << int(Qt::LeftToRight);
        QTest::newRow("empty rule")
            << R"({"safety":{"reasons":["handoff_rule:"]}})"
            << QStringList{"Matches your handoff rule: "} << int(Qt::LeftToRight);
        QTest::newRow("arabic with region in capitals")
            << R"({"language":"AR-eg","safety":{"reasons":["handoff_rule:استرجاع","low_retrieval_score"]}})"
            << QStringList{QStringLiteral("تطابق قاعدة التحويل: استرجاع"),
                           QStringLiteral("تطابق ضعيف مع معرفتك — راجِع بعناية")}
            << int(Qt::RightToLeft);
        QTest::newRow("arabic ungrounded")
            << R"({"language":"ar","strongMatch":true,"grounded":false})"
            << QStringList{QStringLiteral("الذكاء الاصطناعي لم يكن متأكداً أن معرفتك تجيب على هذا")}
            << int(Qt::RightToLeft);
    }
    void reasonLines() {
        QFETCH(QString, json);
        QFETCH(QStringList, lines);
        QFETCH(int, dir);
        Card card(draft(json.toUtf8().constData()), false);
        QCOMPARE(card.reasonLines(), lines);
        QCOMPARE(int(card.reasonsDirection()), dir);
    }

    // topScore 0.8166 shows as "MATCH 0.82" and item score 0.7 as "0.70", both to two decimals.
    // The Arabic title is flagged rtl. The count picks "item" or "items". Missing scores give no
    // chip, and a draft with no items gives an empty line.
    void headerAndGrounding() {
        Card one(draft(R"({"language":"en","topScore":0.8166,
            "knowledgeItemsUsed":[{"title":"سياسة الإرجاع","score":0.7}]})"),
                 false);
        QCOMPARE(one.languageChip(), QStringLiteral("EN"));
        QCOMPARE(one.matchChip(), std::optional<QString>(QStringLiteral("MATCH 0.82")));
        QCOMPARE(one.groundedLine(), QStringLiteral("Grounded in 1 knowledge item"));
        QVERIFY(one.groundedItems().first().rtl);
        QCOMPARE(one.groundedItems().first().score, std::optional<QString>(QStringLiteral("0.70")));
        QVERIFY(!one.groundedOpen());
        one.toggleGrounded();
        QVERIFY(one.groundedOpen());

        Card two(draft(R"({"knowledgeItemsUsed":[{"title":"Hours"},{"title":"Prices"}]})"), true);
        QCOMPARE(two.groundedLine(), QStringLiteral("Grounded in 2 knowledge items"));
        QVERIFY(!two.matchChip());
        QVERIFY(!two.groundedItems().first().score);
        // Read-only: open from the start, and it stays open.
        QVERIFY(two.groundedOpen());
        two.toggleGrounded();
        QVERIFY(two.groundedOpen());
        QVERIFY(Card(draft("{}"), false).groundedLine().isEmpty());
    }

    // While editing, the same id again is ignored. A new id is held back: the pill shows, the card
    // keeps showing draft "a" and the edited text, and the row shrinks to SendEdited and
    // CancelEdit. Cancelling swaps in the held draft. When not editing, a new draft replaces the
    // shown one at once.
    void newerDraftWhileEditing() {
        Recorder r;
        Card card(withId("a", "First"), false, r.actions());
        card._startEdit();
        QVERIFY(card.editing());
        QCOMPARE(card.editText(), QStringLiteral("First"));
        card.setEditText(QStringLiteral("First, edited"));

        card.setSuggestion(withId("a", "First")); // the same draft again: nothing
        QVERIFY(!card.newerAvailable());
        card.setSuggestion(withId("b", "Second"));
        QVERIFY(card.newerAvailable());
        QVERIFY(card.showNewerPill());
        QCOMPARE(card.rendered().aiRequestId, QStringLiteral("a"));
        QCOMPARE(card.editText(), QStringLiteral("First, edited"));
        QCOMPARE(buttons(card), QList<B>({B::SendEdited, B::CancelEdit}));

        card._cancelEdit();
        QVERIFY(!card.editing());
        QVERIFY(!card.newerAvailable());
        QCOMPARE(card.rendered().text, QStringLiteral("Second"));

        // Not editing: a new draft replaces the one shown at once.
        card.setSuggestion(withId("c", "Third"));
        QCOMPARE(card.rendered().text, QStringLiteral("Third"));
        QVERIFY(!card.newerAvailable());
    }

    // The edit was made on the first draft: sending it names that draft, not the newer one the
    // card holds back, whether the text was changed or not.
    void sendEditedNamesTheDraftItWasMadeOn() {
        // The second send types "First", which equals draft "a"'s text, so it is reported
        // unchanged even though the card now holds "Second". Both sends name "a"; after
        // cancelling, the send names "b".
        Recorder r;
        Card card(withId("a", "First"), false, r.actions());
        card._startEdit();
        card.setSuggestion(withId("b", "Second"));
        card.setEditText(QStringLiteral("First, edited"));
        QCoro::waitFor(card._sendCurrent());
        card.setEditText(QStringLiteral("First"));
        QCoro::waitFor(card._sendCurrent());
        QCOMPARE(r.calls, QStringList({QStringLiteral("send First, edited edited"),
                                       QStringLiteral("send First unchanged")}));
        QCOMPARE(r.sentDrafts, QStringList({QStringLiteral("a"), QStringLiteral("a")}));
        // Not editing, the card sends the draft it shows.
        card._cancelEdit();
        QCoro::waitFor(card._sendCurrent());
        QCOMPARE(r.sentDrafts.last(), QStringLiteral("b"));
    }

    // Text is trimmed before comparing: "  Hello there \n" matches the draft and is sent
    // unchanged. Spaces only send nothing at all.
    void sendEdited_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("only spaces do nothing") << "   " << QStringList{};
        QTest::newRow("same as draft is unchanged") << "  Hello there \n"
                                                    << QStringList{"send Hello there unchanged"};
        QTest::newRow("changed is edited, trimmed")
            << " Hello you " << QStringList{"send Hello you edited"};
    }
    // busy() must be empty after the press, even in the row where nothing was sent.
    void sendEdited() {
        QFETCH(QString, typed);
        QFETCH(QStringList, calls);
        Recorder r;
        Card card(withId("a", "Hello there"), false, r.actions());
        card._startEdit();
        card.setEditText(typed);
        QCoro::waitFor(card.press(B::SendEdited));
        QCOMPARE(r.calls, calls);
        QVERIFY(card.busy().isEmpty());
    }

    void sendUnchangedPassesTheDraft() {
        Recorder r;
        Card card(withId("a", "Draft text"), false, r.actions());
        QCoro::waitFor(card.press(B::Send));
        QCOMPARE(r.calls, QStringList({"send Draft text unchanged"}));
    }

    // While the held regenerate runs, busy() names it and every button is disabled. Presses of
    // other buttons, a direct _run and _startEdit are all refused without recording a call. After
    // release, the card frees the buttons again.
    void busyDisablesEverything() {
        Recorder r;
        r.hold = true;
        Card card(withId("a", "Draft"), false, r.actions());
        auto running = card.press(B::Regenerate);
        QCOMPARE(card.busy(), QStringLiteral("regenerate"));
        QVERIFY(card.buttonBusy(B::Regenerate));
        QVERIFY(!card.buttonBusy(B::Send));
        for (B b : {B::Send, B::Edit, B::Regenerate, B::Dismiss, B::Handoff})
            QVERIFY(!card.buttonEnabled(b));
        QCoro::waitFor(card.press(B::Send));
        QCoro::waitFor(card.press(B::Dismiss));
        QCoro::waitFor(card.press(B::Handoff));
        // Even calling _run directly is refused while another action runs, so the one-at-a-time
        // rule holds below press().
        QCoro::waitFor(card._run(QStringLiteral("dismiss"), r.actions().onDismiss));
        card._startEdit();
        QVERIFY(!card.editing());
        QCOMPARE(r.calls, QStringList({"regenerate"}));

        Q_EMIT r.release();
        QCoro::waitFor(std::move(running));
        QVERIFY(card.busy().isEmpty());
        QVERIFY(card.buttonEnabled(B::Send));
    }

    // The exception thrown by the action reaches the coroutine that awaited press(), and the card
    // still clears busy, so Regenerate can be pressed again.
    void failingActionFreesTheButtons() {
        Card::Actions a;
        const bool fail = true;
        a.onRegenerate = [fail]() -> QCoro::Task<> {
            if (fail)
                throw std::runtime_error("offline");
            co_return;
        };
        Card card(withId("a", "Draft"), false, a);
        bool passedOn = false;
        const auto caller = [&card, &passedOn]() -> QCoro::Task<> {
            try {
                co_await card.press(B::Regenerate);
            } catch (const std::runtime_error &) {
                passedOn = true;
            }
        };
        QCoro::waitFor(caller());
        QVERIFY(passedOn);
        QVERIFY(card.busy().isEmpty());
        QVERIFY(card.buttonEnabled(B::Regenerate));
    }

    // The held send has already been recorded when the card is deleted. After release, its task
    // still finishes, and the recorder shows that one send and nothing more.
    void cardGoneWhileRunningIsSafe() {
        Recorder r;
        r.hold = true;
        auto *card = new Card(withId("a", "Draft"), false, r.actions());
        auto running = card->press(B::Send);
        delete card;
        Q_EMIT r.release();
        QCoro::waitFor(std::move(running));
        QCOMPARE(r.calls, QStringList({"send Draft unchanged"}));
    }
};

// Unlike the webhook test, this builds a GUI-capable application object.
QTEST_MAIN(TestAiSuggestionCard)
#include "tst_ai_suggestion_card.moc"
