// The decisions on an AI draft from the conversation screen: send (as drafted or edited),
// regenerate, dismiss and hand off, on WhatsApp and Instagram.

#include "screens/tst_conversation_harness.h"

using namespace convtest;

namespace {

// The paths carry the phone in its spaced form, while the seeded store row holds digits only;
// h.row looks rows up by those digits.
const QString kThreadWa = QStringLiteral("GET conversations/+961 70 123 456/thread");
const QString kResolveWa = QStringLiteral("POST conversations/+961 70 123 456/suggestion/resolve");
const QString kThreadIg = QStringLiteral("GET ig/conversations/ig-1/thread");
const QString kResolveIg = QStringLiteral("POST ig/conversations/ig-1/suggestion/resolve");

// A thread holding one inbound "Hi" and a conversation whose pendingSuggestion is the given draft,
// so a freshly opened screen has one message and that draft.
QJsonObject threadWithDraft(const QJsonObject &draft) {
    return QJsonObject{{"data", QJsonArray{QJsonObject{{"direction", "inbound"}, {"text", "Hi"}}}},
                       {"conversation", QJsonObject{{"pendingSuggestion", draft}}}};
}

// A screen with draft "r1" open, and the store holding the same conversation with that draft.
std::unique_ptr<ConversationState> openWithDraft(Harness &h, bool ig = false) {
    const QJsonObject draft = draftJson("r1", "Draft text");
    QJsonObject row{{"pendingSuggestion", draft}, {"mode", "suggest"}};
    if (ig) {
        row["channel"] = "instagram";
        row["conversationId"] = "ig-1";
    } else {
        row["customerPhone"] = "96170123456";
    }
    // The store row and the opened thread hold the same draft, so the tests can check that an
    // action updates both.
    h.seedStore(QJsonArray{row});
    // Queued for a single use by the opening load; later thread loads use the lasting answers set
    // by each test, if any.
    h.once[ig ? kThreadIg : kThreadWa].enqueue(FakeAnswer::json(threadWithDraft(draft)));
    auto s = h.open(ig ? instagram() : whatsapp());
    // Requests made while opening are cleared, so h.keys() in the tests lists only the requests
    // the draft action itself sends.
    h.svc.clearRequests();
    return s;
}

} // namespace

class TestDraftActions : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every Harness opens screens that install handlers on the shared socket service, so they are
    // cleared after each test.
    void cleanup() { SocketService::instance().resetForTests(); }

    // On a 2xx status, the message texts "Message sent successfully" and "Queued in BACKGROUND"
    // are accepted here. A failing text, an error status even with a success text, and no answer
    // at all are refused; their notice is the message, or "Error Sending" when nothing came back.
    void whatsappSend_data() {
        QTest::addColumn<FakeAnswer>("answer");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("edited");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("notice");
        QTest::newRow("success, unchanged")
            << FakeAnswer::json(QJsonObject{{"message", "Message sent successfully"}})
            << "Draft text" << false << true << "";
        QTest::newRow("background in capitals, edited")
            << FakeAnswer::json(QJsonObject{{"message", "Queued in BACKGROUND"}}) << "My words"
            << true << true << "";
        // Only a 2xx status means the service took it, whatever the words say.
        QTest::newRow("error status fails even with a success text")
            << FakeAnswer::json(QJsonObject{{"message", "Success"}}, 500) << "Draft text" << false
            << false << "Success";
        QTest::newRow("failing answer text")
            << FakeAnswer::json(QJsonObject{{"message", "Instance not connected"}}) << "Draft text"
            << false << false << "Instance not connected";
        QTest::newRow("no answer")
            << FakeAnswer::dropped() << "Draft text" << false << false << "Error Sending";
    }
    void whatsappSend() {
        QFETCH(FakeAnswer, answer);
        QFETCH(QString, text);
        QFETCH(bool, edited);
        QFETCH(bool, success);
        QFETCH(QString, notice);
        Harness h;
        auto s = openWithDraft(h);
        // The 30 ms delay keeps the answer from arriving before the optimistic state below is
        // checked.
        answer.delayMs = 30;
        // Lasting: the network layer may repeat a request whose connection was dropped.
        h.answers["POST messages/chat"] = answer;
        // "cleared" true tells the screen no newer draft is waiting, so the card stays empty after
        // a success.
        h.answers[kResolveWa] = FakeAnswer::json(QJsonObject{{"cleared", true}});

        // The coroutine is started but not awaited; its first, synchronous part already removes
        // the card and appends the reply.
        auto task = s->_sendSuggestion(text, edited);
        // At once: the card goes and the reply is in the thread.
        QVERIFY(!s->suggestion());
        QCOMPARE(s->messages().size(), 2);
        QCOMPARE(s->messages().last().text, text);
        QCOMPARE(s->messages().last().status, QStringLiteral("SENT"));
        QCoro::waitFor(std::move(task));

        // The chat request carries the text as "message" in its JSON body and the spaced phone as
        // the "to" query value.
        const FakeRequest chat = h.lastTo("POST messages/chat");
        QCOMPARE(chat.json().toObject().value("message").toString(), text);
        QCOMPARE(chat.queryValue("to"), QStringLiteral("+961 70 123 456"));
        QCOMPARE(h.lastNotice(), notice);
        const Conversation *row = h.row("96170123456");
        // Success sends exactly one resolve, as the last request. Its action says whether the
        // draft was edited, and finalText appears only for an edited send. The store row loses its
        // draft and records the same action.
        if (success) {
            QCOMPARE(h.keys().last(), kResolveWa);
            QCOMPARE(h.keys().count(kResolveWa), 1);
            const QJsonObject body = h.lastTo(kResolveWa).json().toObject();
            QCOMPARE(body.value("action").toString(), QString(edited ? "edited" : "sent"));
            QCOMPARE(body.value("aiRequestId").toString(), QStringLiteral("r1"));
            QCOMPARE(body.contains("finalText"), edited);
            if (edited)
                QCOMPARE(body.value("finalText").toString(), text);
            QVERIFY(!s->suggestion());
            QCOMPARE(s->messages().size(), 2);
            QVERIFY(!row->pendingSuggestion);
            QCOMPARE(row->lastAiAction, QString(edited ? "edited" : "sent"));
        } else {
            QVERIFY(!h.keys().contains(kResolveWa));
            QCOMPARE(s->suggestion()->aiRequestId, QStringLiteral("r1"));
            QCOMPARE(s->messages().size(), 1);
            QVERIFY(row->pendingSuggestion);
        }
    }

    // A failed send of an edited draft brings the edit back, still being edited; a failed send of
    // the draft as drafted brings back only the draft.
    void failedSendKeepsTheEdit_data() {
        QTest::addColumn<bool>("ig");
        QTest::addColumn<bool>("edited");
        QTest::newRow("whatsapp edited") << false << true;
        QTest::newRow("instagram edited") << true << true;
        QTest::newRow("whatsapp unchanged") << false << false;
    }
    void failedSendKeepsTheEdit() {
        QFETCH(bool, ig);
        QFETCH(bool, edited);
        Harness h;
        auto s = openWithDraft(h, ig);
        const PendingSuggestion draft = *s->suggestion();
        // The reply path depends on the channel; both fail with status 400 and the text "Not
        // linked".
        h.answers[ig ? "POST ig/conversations/ig-1/reply" : "POST messages/chat"] =
            FakeAnswer::json(QJsonObject{{"message", "Not linked"}}, 400);
        const QString text = edited ? QStringLiteral("My own words") : draft.text;
        QCoro::waitFor(s->_sendSuggestion(text, edited));
        // The card comes back equal in every field to the draft held before sending.
        QCOMPARE(s->suggestion(), std::optional(draft));
        // takeEditToRestore hands back the words for the editor after an edited send, and nothing
        // after an unchanged one.
        QCOMPARE(s->takeEditToRestore(), edited ? std::optional(text) : std::nullopt);
        QCOMPARE(h.lastNotice(), QStringLiteral("Not linked"));
    }

    // The user edits draft r1 when r2 arrives: "Send edited" records r1 with the edited words,
    // and r2 is still offered afterwards, in the card and in the inbox row. When the send fails,
    // the edit comes back on r1 with r2 beside it.
    void sendingAnEditNamesItsOwnDraft_data() {
        QTest::addColumn<bool>("ig");
        QTest::addColumn<bool>("success");
        QTest::newRow("whatsapp sent") << false << true;
        QTest::newRow("instagram sent") << true << true;
        QTest::newRow("whatsapp failed") << false << false;
    }
    void sendingAnEditNamesItsOwnDraft() {
        QFETCH(bool, ig);
        QFETCH(bool, success);
        Harness h;
        auto s = openWithDraft(h, ig);
        const PendingSuggestion edited = *s->suggestion();
        // The newer draft names its conversation by phone for WhatsApp, and by channel plus
        // participantId for Instagram. Fed through the socket handler, it replaces the card at
        // once.
        QJsonObject newer = draftJson("r2", "Newer draft");
        if (ig) {
            newer["channel"] = "instagram";
            newer["participantId"] = "p-77";
        } else {
            newer["customerPhone"] = "96170123456";
        }
        SocketService::instance().onAiSuggestionReady(newer);
        QCOMPARE(s->suggestion()->aiRequestId, QStringLiteral("r2"));
        if (ig) {
            // The store reloads Instagram rows; the row now holds r2 as the service does.
            h.answers[kThreadIg] = FakeAnswer::json(threadWithDraft(newer));
        }

        const QString reply = ig ? QStringLiteral("POST ig/conversations/ig-1/reply")
                                 : QStringLiteral("POST messages/chat");
        h.answers[reply] = success ? FakeAnswer::json(QJsonObject{{"message", "success"}})
                                   : FakeAnswer::json(QJsonObject{{"message", "Not linked"}}, 400);
        h.answers[ig ? kResolveIg : kResolveWa] = FakeAnswer::json(QJsonObject{{"cleared", true}});
        // The third argument is the draft the edit was made on, so the resolve names r1 even
        // though r2 is now on screen.
        QCoro::waitFor(s->_sendSuggestion(QStringLiteral("My words"), true, edited));

        QVERIFY(s->suggestion());
        QCOMPARE(s->suggestion()->aiRequestId, QStringLiteral("r2"));
        if (!success) {
            // On failure no resolve is sent, the edited words come back for restoring, and r2
            // stays in the card.
            QVERIFY(!h.keys().contains(kResolveWa));
            QCOMPARE(s->takeEditToRestore(), std::optional(QStringLiteral("My words")));
            return;
        }
        const QJsonObject body = h.lastTo(ig ? kResolveIg : kResolveWa).json().toObject();
        QCOMPARE(body.value("aiRequestId").toString(), QStringLiteral("r1"));
        QCOMPARE(body.value("action").toString(), QStringLiteral("edited"));
        QCOMPARE(body.value("finalText").toString(), QStringLiteral("My words"));
        // The WhatsApp row still offers r2 after r1 is resolved; the Instagram row is left
        // unchecked because it comes from the reload scripted above.
        if (!ig) {
            const Conversation *row = h.row("96170123456");
            QVERIFY(row->pendingSuggestion);
            QCOMPARE(row->pendingSuggestion->aiRequestId, QStringLiteral("r2"));
        }
    }

    // A newer draft from a resolve result is adopted only when "_ok" is true, "cleared" is the
    // boolean false and pendingSuggestion is an object. A missing "cleared", the text "false",
    // "_ok" false, or a draft given as text all leave the card empty.
    void adoptNewerFromResolve_data() {
        QTest::addColumn<QJsonObject>("result");
        QTest::addColumn<QString>("expected");
        const QJsonObject newer{{"pendingSuggestion", draftJson("r2", "Newer")}};
        QTest::newRow("cleared false with a newer draft")
            << QJsonObject{{"_ok", true}, {"cleared", false}, {"conversation", newer}} << "r2";
        QTest::newRow("cleared missing")
            << QJsonObject{{"_ok", true}, {"conversation", newer}} << "";
        QTest::newRow("cleared as text")
            << QJsonObject{{"_ok", true}, {"cleared", "false"}, {"conversation", newer}} << "";
        QTest::newRow("not ok") << QJsonObject{{"_ok", false},
                                               {"cleared", false},
                                               {"conversation", newer}}
                                << "";
        QTest::newRow("draft not an object")
            << QJsonObject{{"_ok", true},
                           {"cleared", false},
                           {"conversation", QJsonObject{{"pendingSuggestion", "r9"}}}}
            << "";
    }
    void adoptNewerFromResolve() {
        QFETCH(QJsonObject, result);
        QFETCH(QString, expected);
        Harness h;
        // Opened with no draft, so any suggestion afterwards can only come from the result passed
        // in.
        auto s = h.open(whatsapp());
        s->_adoptNewerFromResolve(result);
        QCOMPARE(s->suggestion() ? s->suggestion()->aiRequestId : QString(), expected);
    }

    void sendShowsTheNewerDraftTheServiceHolds() {
        Harness h;
        auto s = openWithDraft(h);
        h.answers["POST messages/chat"] = FakeAnswer::json(QJsonObject{{"message", "success"}});
        // The resolve reports "cleared" false with a newer draft, so the send ends by showing that
        // draft, id and text both.
        h.answers[kResolveWa] = FakeAnswer::json(QJsonObject{
            {"cleared", false},
            {"conversation", QJsonObject{{"pendingSuggestion", draftJson("r2", "Follow-up")}}}});
        QCoro::waitFor(s->_sendSuggestion(QStringLiteral("Draft text"), false));
        QCOMPARE(s->suggestion()->aiRequestId, QStringLiteral("r2"));
        QCOMPARE(s->suggestion()->text, QStringLiteral("Follow-up"));
    }

    void sendWithoutDraftOrTextDoesNothing() {
        Harness h;
        auto s = openWithDraft(h);
        // Whitespace-only text is refused and the draft stays. Once the draft is dismissed, a send
        // and a hand-off have nothing to act on: no request is made and no confirm sheet opens.
        QCoro::waitFor(s->_sendSuggestion(QStringLiteral("   "), true));
        QVERIFY(s->suggestion());
        QCoro::waitFor(s->_dismissSuggestion());
        QCoro::waitFor(s->_sendSuggestion(QStringLiteral("x"), false));
        QCoro::waitFor(s->_handoffSuggestion());
        QCOMPARE(h.keys(), QStringList({kResolveWa})); // only the dismiss
        QVERIFY(h.ui.host.confirmSheets.isEmpty());
    }

    void dismissOfflineStaysDismissed() {
        Harness h;
        auto s = openWithDraft(h);
        h.answers[kResolveWa] = FakeAnswer::dropped();
        // The card goes before the resolve is answered, and it stays gone even though that answer
        // is dropped. The row still records "dismissed", and no notice is shown.
        auto task = s->_dismissSuggestion();
        QVERIFY(!s->suggestion());
        QCoro::waitFor(std::move(task));
        QVERIFY(!s->suggestion());
        const QJsonObject body = h.lastTo(kResolveWa).json().toObject();
        QCOMPARE(body.value("action").toString(), QStringLiteral("dismissed"));
        QCOMPARE(body.value("aiRequestId").toString(), QStringLiteral("r1"));
        QVERIFY(!body.contains("finalText"));
        QCOMPARE(h.row("96170123456")->lastAiAction, QStringLiteral("dismissed"));
        QVERIFY(h.ui.host.notices.isEmpty());
    }

    void handoff_data() {
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<FakeAnswer>("answer");
        QTest::addColumn<bool>("handedOff");
        QTest::addColumn<QString>("notice");
        // Each row scripts the answer to the confirm sheet, the service's answer, and whether the
        // conversation ends up handed off. A refusal with a message shows that message; a bare
        // error status shows the fixed fallback text.
        QTest::newRow("cancelled sends nothing")
            << false << FakeAnswer::json(QJsonObject{}) << false << "";
        QTest::newRow("confirmed") << true << FakeAnswer::json(QJsonObject{}) << true << "";
        QTest::newRow("service refuses with a message")
            << true << FakeAnswer::json(QJsonObject{{"message", "Draft expired"}}, 410) << false
            << "Draft expired";
        QTest::newRow("bare error status")
            << true << FakeAnswer::html(503) << false << "Couldn't hand off — try again.";
    }
    void handoff() {
        QFETCH(bool, confirm);
        QFETCH(FakeAnswer, answer);
        QFETCH(bool, handedOff);
        QFETCH(QString, notice);
        Harness h;
        auto s = openWithDraft(h);
        h.answers[kResolveWa] = answer;
        // Pressing "Cancel" and closing the sheet are both a no.
        h.ui.host.confirmSheetAnswers.enqueue(confirm ? std::optional(QStringLiteral("yes"))
                                                      : std::nullopt);
        QCoro::waitFor(s->_handoffSuggestion());

        // The sheet is shown in every row, cancelled ones included. The primary "Hand off" button
        // comes first and the text-styled "Cancel" last.
        const auto &sheet = h.ui.host.confirmSheets.last();
        QCOMPARE(sheet.title, QStringLiteral("Hand off to a human?"));
        QCOMPARE(sheet.text,
                 QStringLiteral("AI suggestions pause for this conversation until you switch the "
                                "mode back."));
        QCOMPARE(sheet.buttons.first().label, QStringLiteral("Hand off"));
        QCOMPARE(sheet.buttons.first().style, ui::SheetButton::Style::Primary);
        QCOMPARE(sheet.buttons.last().label, QStringLiteral("Cancel"));
        QCOMPARE(sheet.buttons.last().style, ui::SheetButton::Style::Text);
        // Cancelling sends no request; confirming sends exactly one resolve, whose action is
        // "handoff".
        QCOMPARE(h.keys().size(), confirm ? 1 : 0);
        if (confirm)
            QCOMPARE(h.lastTo(kResolveWa).json().toObject().value("action").toString(),
                     QStringLiteral("handoff"));
        QCOMPARE(h.lastNotice(), notice);
        const Conversation *row = h.row("96170123456");
        // A hand-off that succeeds moves both screen and row to the "human" mode, removes the card
        // and records "escalated". Otherwise the mode stays "suggest", the card stays and the
        // action stays "none".
        QCOMPARE(s->mode(), QString(handedOff ? "human" : "suggest"));
        QCOMPARE(bool(s->suggestion()), !handedOff);
        QCOMPARE(row->mode, QString(handedOff ? "human" : "suggest"));
        QCOMPARE(row->lastAiAction, QString(handedOff ? "escalated" : "none"));
    }

    void regenerate_data() {
        QTest::addColumn<FakeAnswer>("answer");
        QTest::addColumn<QString>("draftId");
        QTest::addColumn<QString>("notice");
        // A "suggestion" object replaces the draft. Each skipped reason has a fixed notice: the
        // no_knowledge row ignores its message "m", and opted_out keeps its notice even with
        // status 409. Any other reason shows its message, and a suggestion that is not an object
        // gives the fallback. In every row but the first, draft r1 stays.
        QTest::newRow("new draft")
            << FakeAnswer::json(QJsonObject{{"suggestion", draftJson("r5", "Fresh")}}) << "r5"
            << "";
        QTest::newRow("no knowledge")
            << FakeAnswer::json(QJsonObject{{"skipped", "no_knowledge"}, {"message", "m"}}) << "r1"
            << "Couldn't draft — nothing in your knowledge matched.";
        QTest::newRow("budget") << FakeAnswer::json(QJsonObject{{"skipped", "budget"}}) << "r1"
                                << "Daily AI limit reached. Try again tomorrow.";
        QTest::newRow("opted out")
            << FakeAnswer::json(QJsonObject{{"skipped", "opted_out"}}, 409) << "r1"
            << "This customer has opted out of messages.";
        QTest::newRow("other with message")
            << FakeAnswer::json(QJsonObject{{"skipped", "other"}, {"message", "Busy"}}) << "r1"
            << "Busy";
        QTest::newRow("nothing usable")
            << FakeAnswer::json(QJsonObject{{"suggestion", "text"}}) << "r1"
            << "Couldn't regenerate — try again.";
    }
    void regenerate() {
        QFETCH(FakeAnswer, answer);
        QFETCH(QString, draftId);
        QFETCH(QString, notice);
        Harness h;
        auto s = openWithDraft(h);
        h.answers["POST conversations/+961 70 123 456/suggestion/regenerate"] = answer;
        QCoro::waitFor(s->_regenerateSuggestion());
        // Only the regenerate request is sent; no resolve or thread reload follows it.
        QCOMPARE(h.keys(),
                 QStringList({"POST conversations/+961 70 123 456/suggestion/regenerate"}));
        QCOMPARE(s->suggestion()->aiRequestId, draftId);
        QCOMPARE(h.lastNotice(), notice);
    }

    void instagramDraftActions() {
        Harness h;
        auto s = openWithDraft(h, true);

        // Redraft is refused on the device for Instagram, with a notice and without any request.
        QCoro::waitFor(s->_regenerateSuggestion());
        QCOMPARE(h.lastNotice(), QStringLiteral("Redraft isn't available for Instagram yet — the "
                                                "AI will draft again on the next message."));
        QVERIFY(h.keys().isEmpty());

        // Failure: the draft comes back, the queued message goes, the service's error is shown.
        h.once["POST ig/conversations/ig-1/reply"].enqueue(
            FakeAnswer::json(QJsonObject{{"success", false}, {"message", "Window closed"}}));
        auto failing = s->_sendSuggestion(QStringLiteral("Draft text"), false);
        // On Instagram the optimistic reply is marked "queued", where WhatsApp shows "SENT".
        QCOMPARE(s->messages().last().status, QStringLiteral("queued"));
        QCoro::waitFor(std::move(failing));
        QCOMPARE(h.lastNotice(), QStringLiteral("Window closed"));
        QCOMPARE(s->suggestion()->aiRequestId, QStringLiteral("r1"));
        QCOMPARE(s->messages().size(), 1);
        QCOMPARE(h.keys(), QStringList({"POST ig/conversations/ig-1/reply"}));

        // Success: resolve by conversation id, then a silent reload shows the service's thread.
        h.svc.clearRequests();
        // The thread the service returns after sending. The reload replaces the screen's messages
        // with it, so the last status becomes the service's "sent".
        h.answers[kThreadIg] = FakeAnswer::json(QJsonObject{
            {"data", QJsonArray{QJsonObject{{"text", "Hi"}}, QJsonObject{{"direction", "outbound"},
                                                                         {"text", "Edited"},
                                                                         {"status", "sent"}}}}});
        QCoro::waitFor(s->_sendSuggestion(QStringLiteral("Edited"), true));
        QCOMPARE(h.keys().mid(0, 3),
                 QStringList({"POST ig/conversations/ig-1/reply", kResolveIg, kThreadIg}));
        const QJsonObject body = h.lastTo(kResolveIg).json().toObject();
        QCOMPARE(body.value("action").toString(), QStringLiteral("edited"));
        QCOMPARE(body.value("finalText").toString(), QStringLiteral("Edited"));
        QCOMPARE(s->messages().last().status, QStringLiteral("sent"));
        QVERIFY(!s->suggestion());
        // Instagram rows are looked up by conversation id rather than by phone.
        QCOMPARE(h.row("ig-1")->lastAiAction, QStringLiteral("edited"));
    }

    void closedScreenIgnoresLateAnswers() {
        Harness h;
        auto s = openWithDraft(h);
        // The 50 ms delay keeps the chat answer outstanding while the screen is destroyed. Waiting
        // on the task afterwards must end quietly, with no notice, and the QPointer confirms the
        // screen is gone.
        FakeAnswer slow = FakeAnswer::json(QJsonObject{{"message", "nope"}});
        slow.delayMs = 50;
        h.answers["POST messages/chat"] = slow;
        QPointer<ConversationState> watch = s.get();
        auto task = s->_sendSuggestion(QStringLiteral("Draft text"), false);
        s.reset();
        QCoro::waitFor(std::move(task));
        QVERIFY(!watch);
        QVERIFY(h.ui.host.notices.isEmpty());
    }
};

QTEST_MAIN(TestDraftActions)
#include "tst_draft_actions.moc"
