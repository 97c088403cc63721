// The conversation screen's state: loading, live events, the handler chain, the mode sheet and
// the composer, against a scripted service.

#include "tst_conversation_harness.h"

#include "model/media_attachment.h"

using namespace convtest;

namespace {

// Builds the body of a thread answer under "data": each text becomes one message, directions
// alternate starting with inbound, and all share one type and one timestamp. For example, {"Hi",
// "Hello!"} gives an inbound "Hi" and then an outbound "Hello!", and an empty list gives an empty
// array.
QJsonObject threadWith(const QStringList &texts) {
    QJsonArray data;
    bool inbound = true;
    for (const auto &t : texts) {
        data.append(QJsonObject{{"direction", inbound ? "inbound" : "outbound"},
                                {"text", t},
                                {"messageType", "conversation"},
                                {"at", "2024-05-01T10:00:00Z"}});
        inbound = !inbound;
    }
    return QJsonObject{{"data", data}};
}

// Identity of a slot's handler when it holds a plain function.
using Fn = void (*)(const QJsonValue &);
// Records which plain shell handler ran, so a test can tell the shell saw an event;
// handlersArePutBackExactlyAsFound clears it before use.
QStringList gCalls;
void shellMessage(const QJsonValue &) {
    gCalls << QStringLiteral("shell message");
}
void shellSuggestion(const QJsonValue &) {
    gCalls << QStringLiteral("shell suggestion");
}

// target<Fn>() yields null unless the stored callable is exactly an Fn, so a slot that is empty or
// holds a wrapper gives nullptr. Comparing the result with &shellMessage therefore shows whether
// the very function installed earlier is back, not just some handler.
Fn fnOf(const SocketService::Handler &h) {
    const Fn *f = h.target<Fn>();
    return f ? *f : nullptr;
}

} // namespace

class TestConversationState : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs after each test function and resets the process-wide socket singleton, so handlers
    // installed or chained by one test cannot leak into the next.
    void cleanup() { SocketService::instance().resetForTests(); }

    // The direction column is an int because the expected Qt::LayoutDirection is stored as int.
    // Texts alternate inbound and outbound as threadWith builds them, and name is the contact's
    // display name.
    void threadDirection_data() {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("dir");
        const QString ar1 = QStringLiteral("مرحبا"), ar2 = QStringLiteral("كم السعر؟"),
                      ar3 = QStringLiteral("شكرا جزيلا");
        // Three Arabic texts against three Latin ones is a tie, and the tie goes right to left
        // even though the name is Latin.
        QTest::newRow("3 arabic + 3 english is a tie: right to left")
            << QStringList{ar1, "Hello", ar2, "Price?", ar3, "Thanks"} << "Rami"
            << int(Qt::RightToLeft);
        // One Arabic text against two Latin ones gives left to right despite the Arabic name, so
        // the messages outweigh the name.
        QTest::newRow("more english")
            << QStringList{ar1, "a", "b"} << "رامي" << int(Qt::LeftToRight);
        QTest::newRow("no messages: arabic name")
            << QStringList{} << "رامي" << int(Qt::RightToLeft);
        QTest::newRow("no messages: latin name") << QStringList{} << "Rami" << int(Qt::LeftToRight);
        // Empty texts count as no evidence, so the Arabic name decides the direction.
        QTest::newRow("only empty texts follow the name")
            << QStringList{"", ""} << "رامي" << int(Qt::RightToLeft);
    }
    // Loads one thread and checks that every text became a message and the direction derived from
    // them.
    void threadDirection() {
        QFETCH(QStringList, texts);
        QFETCH(QString, name);
        QFETCH(int, dir);
        Harness h;
        // Entries in once are queued per key and each is used a single time; the key is the method
        // plus the path, with the phone spelled as the screen was opened.
        h.once["GET conversations/+961 70 123 456/thread"].enqueue(
            FakeAnswer::json(threadWith(texts)));
        auto s = h.open(whatsapp(QStringLiteral("+961 70 123 456"), name));
        QCOMPARE(s->messages().size(), texts.size());
        QCOMPARE(int(s->_threadDir()), dir);
    }

    // Checks the load order (thread first, then the read mark), the conversation fields adopted
    // from the thread, and that the thread's AI switches reach the store.
    void whatsappLoadAdoptsThreadThenMarksRead() {
        Harness h;
        // The store row uses the digits-only phone while the screen uses "+961 70 123 456"; the
        // unread check below only passes if both are treated as the same conversation.
        h.seedStore(QJsonArray{QJsonObject{{"customerPhone", "96170123456"}, {"unreadCount", 3}}});
        QJsonObject thread = threadWith({"Hi", "Hello!"});
        thread["conversation"] = QJsonObject{{"mode", "human"},
                                             {"lastAiAction", "auto_sent"},
                                             {"pendingSuggestion", draftJson("r1", "Draft")}};
        thread["ai"] = QJsonObject{
            {"enabled", true}, {"autoReplyEnabled", true}, {"autoReplyAvailable", true}};
        h.once["GET conversations/+961 70 123 456/thread"].enqueue(FakeAnswer::json(thread));
        auto s = h.open(whatsapp());

        QCOMPARE(h.actionKeys(), QStringList({"GET conversations/+961 70 123 456/thread",
                                              "POST conversations/+961 70 123 456/read"}));
        // The thread is fetched with a limit query value of "50".
        QCOMPARE(h.lastTo("GET conversations/+961 70 123 456/thread").queryValue("limit"),
                 QStringLiteral("50"));
        QCOMPARE(s->mode(), QStringLiteral("human"));
        QCOMPARE(s->lastAiAction(), QStringLiteral("auto_sent"));
        QVERIFY(s->showAutoSentPill());
        QCOMPARE(s->suggestion()->aiRequestId, QStringLiteral("r1"));
        // The store's auto reply is effective here because the thread's ai object had all three
        // switches on.
        QVERIFY(h.store.ai().autoEffective());
        QCOMPARE(s->subtitle(), QStringLiteral("1:1 · human"));
        // Marked read in the store only after the service was told.
        QTRY_COMPARE(h.row("96170123456")->unreadCount, 0);
        QVERIFY(h.ui.host.notices.isEmpty());
    }

    // A 500 on the WhatsApp thread leaves the list empty, clears loading and shows no notice, yet
    // the read mark is still posted.
    void whatsappLoadFailureIsQuiet() {
        Harness h;
        h.once["GET conversations/+961 70 123 456/thread"].enqueue(
            FakeAnswer::json(QJsonObject{{"message", "boom"}}, 500));
        auto s = h.open(whatsapp());
        QVERIFY(s->messages().isEmpty());
        QVERIFY(!s->loading());
        QVERIFY(h.ui.host.notices.isEmpty());
        QVERIFY(h.keys().contains("POST conversations/+961 70 123 456/read"));
    }

    // silent decides whether a failed reload is announced; an empty notice means none is expected.
    void instagramLoads_data() {
        QTest::addColumn<bool>("silent");
        QTest::addColumn<QString>("notice");
        QTest::newRow("first load tells")
            << false << "Couldn't load this conversation. Pull to refresh.";
        QTest::newRow("silent load does not") << true << "";
    }
    // The first load succeeds, then the thread key is given a lasting 502 HTML answer so the
    // explicit reload fails.
    void instagramLoads() {
        QFETCH(bool, silent);
        QFETCH(QString, notice);
        Harness h;
        h.once["GET ig/conversations/ig-1/thread"].enqueue(FakeAnswer::json(threadWith({"a"})));
        auto s = h.open(instagram());
        QCOMPARE(s->messages().size(), 1);
        QVERIFY(h.ui.host.notices.isEmpty());
        h.answers["GET ig/conversations/ig-1/thread"] = FakeAnswer::html(502);
        // waitFor drives the coroutine to completion, so the checks below see its final state.
        QCoro::waitFor(s->_load(silent));
        QCOMPARE(h.lastNotice(), notice);
        // A failed reload keeps what was shown.
        QCOMPARE(s->messages().size(), 1);
        QVERIFY(!s->loading());
    }

    // Without an Instagram conversation id nothing loads, and both the plain send and the
    // suggestion send end in the same notice with no request made.
    void instagramWithoutIdSendsNothing() {
        Harness h;
        auto s = h.open(instagram(std::nullopt));
        QVERIFY(!s->loading());
        QVERIFY(s->messages().isEmpty());
        s->setComposerText(QStringLiteral("hello"));
        // canSend becomes true from the typed text alone; the missing id only shows up when
        // sending.
        QVERIFY(s->canSend());
        QCoro::waitFor(s->_send());
        QCoro::waitFor(s->_sendSuggestion(QStringLiteral("x"), false));
        QCOMPARE(h.lastNotice(),
                 QStringLiteral("Can't reply — this conversation isn't addressable."));
        QVERIFY(s->messages().isEmpty());
        QVERIFY(!s->sending());
        // Processing events lets any queued request be posted before counting, so zero means none
        // was ever started.
        QCoreApplication::processEvents();
        QCOMPARE(h.svc.requests().size(), 0);
    }

    // The shell's handler sees every live event first, and the open screen acts only on events for
    // its own phone, even when that phone is spelled differently.
    void liveEventsReachTheShellFirstAndOnlyTheirScreen() {
        Harness h;
        h.seedStore(QJsonArray{QJsonObject{{"customerPhone", "96170123456"}},
                               QJsonObject{{"customerPhone", "96171999999"}}});
        auto s = h.open(whatsapp());
        QSignalSpy suggestionSpy(s.get(), &ConversationState::suggestionChanged);
        auto &socket = SocketService::instance();

        QJsonObject other = draftJson("o1", "For someone else");
        other["customerPhone"] = "+961 71 999 999";
        // A suggestion for another phone is recorded by the shell and put on that phone's row,
        // while this screen's card stays empty and suggestionChanged is not emitted.
        socket.onAiSuggestionReady(other);
        QCOMPARE(h.shellSuggestions.size(), 1);
        QVERIFY(h.row("96171999999")->pendingSuggestion.has_value());
        QVERIFY(!s->suggestion());
        QCOMPARE(suggestionSpy.count(), 0);

        QJsonObject mine = draftJson("m1", "For you");
        // Dashes instead of spaces still match the open conversation.
        mine["customerPhone"] = "961-70-123-456";
        mine["mode"] = "";
        socket.onAiSuggestionReady(mine);
        QCOMPARE(s->suggestion()->aiRequestId, QStringLiteral("m1"));
        QCOMPARE(s->lastAiAction(), QStringLiteral("suggested"));
        QCOMPARE(s->mode(), QStringLiteral("suggest")); // an empty mode is not taken
        // A later event with a non-empty mode is adopted.
        mine["mode"] = "auto";
        socket.onAiSuggestionReady(mine);
        QCOMPARE(s->mode(), QStringLiteral("auto"));

        h.svc.clearRequests();
        // With fromPhone empty, the phone is taken from "from" with its "@c.us" suffix; the
        // numeric body 42 becomes the text "42".
        socket.onMessage(
            QJsonObject{{"fromPhone", ""}, {"from", "96170123456@c.us"}, {"body", 42}});
        QCOMPARE(h.shellMessages.size(), 1);
        QCOMPARE(s->messages().size(), 1);
        const ThreadMessage &m = s->messages().last();
        QVERIFY(m.isInbound());
        QCOMPARE(m.text, QStringLiteral("42"));
        QCOMPARE(m.messageType, QStringLiteral("conversation"));
        QCOMPARE(m.status, QStringLiteral("received"));
        // The locally stamped time formats to a non-empty string, so the live bubble shows a time.
        QVERIFY(ConversationState::_bubbleTime(m.at).size() > 0);
        // The shell counted it unread; the open screen reads it at once.
        QCOMPARE(h.row("96170123456")->unreadCount, 0);
        // Requests were cleared just before, so the first request after the live message is the
        // read mark for this phone.
        QVERIFY(h.svc.waitForRequests(1));
        QCOMPARE(keyOf(h.svc.requests().first()),
                 QStringLiteral("POST conversations/+961 70 123 456/read"));

        // A message for another phone and a payload that is not an object both reach the shell,
        // taking its count to 3, but add nothing to the screen.
        socket.onMessage(QJsonObject{{"fromPhone", "96171999999"}, {"body", "not mine"}});
        socket.onMessage(QStringLiteral("not an object"));
        QCOMPARE(s->messages().size(), 1);
        QCOMPARE(h.shellMessages.size(), 3);
    }

    // An auto-sent event clears the pending card and appends an outbound bubble flagged autoSent
    // with status "SENT". Its "instagram" channel field does not stop it from matching this
    // WhatsApp screen by phone.
    void autoSentReplacesTheCardWithABubble() {
        Harness h;
        QJsonObject thread = threadWith({"Hi"});
        thread["conversation"] = QJsonObject{{"pendingSuggestion", draftJson("r1", "Draft")}};
        h.once["GET conversations/+961 70 123 456/thread"].enqueue(FakeAnswer::json(thread));
        auto s = h.open(whatsapp());
        QVERIFY(s->suggestion());
        SocketService::instance().onAiAutoSent(QJsonObject{{"customerPhone", "96170123456"},
                                                           {"channel", "instagram"},
                                                           {"text", "Our hours are 9-5"}});
        QVERIFY(!s->suggestion());
        QVERIFY(s->showAutoSentPill());
        const ThreadMessage &m = s->messages().last();
        QVERIFY(m.autoSent);
        QVERIFY(!m.isInbound());
        QCOMPARE(m.text, QStringLiteral("Our hours are 9-5"));
        QCOMPARE(m.status, QStringLiteral("SENT"));
        QCOMPARE(h.shellAutoSent.size(), 1);
    }

    // For Instagram, a live message reloads the thread silently only when both the channel and the
    // participantId match the open conversation.
    void instagramLiveMessageReloadsSilently() {
        Harness h;
        auto s = h.open(instagram());
        h.svc.clearRequests();
        h.answers["GET ig/conversations/ig-1/thread"] = FakeAnswer::json(threadWith({"new"}));
        auto &socket = SocketService::instance();
        socket.onMessage(QJsonObject{{"channel", "instagram"}, {"participantId", "someone-else"}});
        socket.onMessage(QJsonObject{{"channel", "whatsapp"}, {"participantId", "p-77"}});
        // Only this third event, on instagram and from p-77, belongs to the open screen.
        socket.onMessage(QJsonObject{{"channel", "instagram"}, {"participantId", "p-77"}});
        QTRY_COMPARE(s->messages().size(), 1);
        // One reload, for the one event from this participant; the shell's store reloads its list.
        QCOMPARE(h.keys().count("GET ig/conversations/ig-1/thread"), 1);
        QVERIFY(h.keys().contains("GET conversations"));
        QVERIFY(h.ui.host.notices.isEmpty());
    }

    // Messages the service sent while the live channel was down reach the open thread once it
    // is back, without a notice; a closed screen asks for nothing.
    void theOpenThreadCatchesUpWhenLiveEventsReturn_data() {
        QTest::addColumn<bool>("ig");
        QTest::newRow("whatsapp") << false;
        QTest::newRow("instagram") << true;
    }
    // Toggling live off and on makes the open screen fetch its thread again quietly; after close()
    // the same toggle fetches nothing.
    void theOpenThreadCatchesUpWhenLiveEventsReturn() {
        QFETCH(bool, ig);
        Harness h;
        const QString thread = ig ? QStringLiteral("GET ig/conversations/ig-1/thread")
                                  : QStringLiteral("GET conversations/+961 70 123 456/thread");
        h.once[thread].enqueue(FakeAnswer::json(threadWith({"Hi"})));
        auto s = h.open(ig ? instagram() : whatsapp());
        QCOMPARE(s->messages().size(), 1);
        h.svc.clearRequests();
        h.answers[thread] = FakeAnswer::json(threadWith({"Hi", "Sent while you were away"}));
        auto &socket = SocketService::instance();

        Q_EMIT socket.liveChanged(false);
        Q_EMIT socket.liveChanged(true);
        QTRY_COMPARE(s->messages().size(), 2);
        QCOMPARE(s->messages().last().text, QStringLiteral("Sent while you were away"));
        QVERIFY(!s->loading());
        QVERIFY(h.ui.host.notices.isEmpty());

        s->close();
        h.svc.clearRequests();
        Q_EMIT socket.liveChanged(false);
        Q_EMIT socket.liveChanged(true);
        // The fixed wait gives a stray reload time to be posted before its absence is checked.
        QTest::qWait(20);
        QVERIFY(!h.keys().contains(thread));
    }

    // Screens chain onto the socket's three handler slots and must restore exactly what they
    // found, both on close() and on destruction, with two screens stacked and one slot empty.
    void handlersArePutBackExactlyAsFound() {
        Harness h;
        auto &socket = SocketService::instance();
        socket.onMessage = &shellMessage;
        socket.onAiSuggestionReady = &shellSuggestion;
        // An empty slot checks that emptiness itself is restored, not replaced by a do-nothing
        // handler.
        socket.onAiAutoSent = nullptr;
        gCalls.clear();

        auto first = h.open(whatsapp());
        auto second = h.open(whatsapp(QStringLiteral("96171999999"), QStringLiteral("Other")));
        // With two screens open, the event reaches the shell handler exactly once and only the
        // second screen, whose phone it carries.
        socket.onMessage(QJsonObject{{"fromPhone", "96171999999"}, {"body", "x"}});
        QCOMPARE(gCalls, QStringList({"shell message"}));
        QCOMPARE(second->messages().size(), 1);
        QCOMPARE(first->messages().size(), 0);
        // The auto-sent slot was empty: the chain still handles events for this screen.
        socket.onAiAutoSent(QJsonObject{{"customerPhone", "96171999999"}, {"text", "t"}});
        QCOMPARE(second->messages().size(), 2);

        // Closed newest first; afterwards the slots must hold the original function pointers, and
        // the auto-sent slot must be empty again.
        second->close();
        first->close();
        QVERIFY(fnOf(socket.onMessage) == &shellMessage);
        QVERIFY(fnOf(socket.onAiSuggestionReady) == &shellSuggestion);
        QVERIFY(!socket.onAiAutoSent);

        // Destroying without close() puts them back too.
        auto third = h.open(whatsapp());
        // While the third screen is open, its chain replaces the shell function in the slot.
        QVERIFY(fnOf(socket.onMessage) != &shellMessage);
        third.reset();
        QVERIFY(fnOf(socket.onMessage) == &shellMessage);

        // A closed screen no longer reacts.
        socket.onMessage(QJsonObject{{"fromPhone", "96171999999"}, {"body", "y"}});
        QCOMPARE(second->messages().size(), 2);
    }

    // The first three columns set the instance AI switches. autoEnabled says whether the Auto
    // option can be picked, which happens only when all three are on, and autoDescription is the
    // reason shown under it.
    void modeSheet_data() {
        QTest::addColumn<bool>("available");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("autoOn");
        QTest::addColumn<bool>("autoEnabled");
        QTest::addColumn<QString>("autoDescription");
        QTest::newRow("unavailable")
            << false << true << true << false << "Auto-reply isn't available yet.";
        QTest::newRow("available but off")
            << true << true << false << false << "Turn on Auto-reply in Settings first.";
        QTest::newRow("ai off") << true << false << true << false
                                << "Turn on Auto-reply in Settings first.";
        QTest::newRow("all on") << true << true << true << true
                                << "AI automatically sends replies it's confident about.";
    }
    // "auto" is queued as the sheet's pick and "no" as the confirmation, so in every row no PUT is
    // sent and the mode stays "suggest".
    void modeSheet() {
        QFETCH(bool, available);
        QFETCH(bool, enabled);
        QFETCH(bool, autoOn);
        QFETCH(bool, autoEnabled);
        QFETCH(QString, autoDescription);
        Harness h;
        InstanceAiState ai;
        ai.autoReplyAvailable = available;
        ai.enabled = enabled;
        ai.autoReplyEnabled = autoOn;
        h.store.setInstanceAiLocally(ai);
        auto s = h.open(whatsapp());
        h.svc.clearRequests();
        // Whatever the sheet reports, a disabled "auto" is never applied.
        h.ui.host.sheetAnswers.enqueue(QStringLiteral("auto"));
        h.ui.host.confirmSheetAnswers.enqueue(QStringLiteral("no"));
        QCoro::waitFor(s->_showModeSheet());
        // Options are Off, Suggest, Auto and Human in that order, so index 2 is Auto and index 3
        // is Human.
        const auto &sheet = h.ui.host.sheets.last();
        QCOMPARE(sheet.title, QStringLiteral("Conversation mode"));
        QCOMPARE(sheet.selectedValue, QStringLiteral("suggest"));
        QStringList labels;
        for (const auto &o : sheet.options)
            labels << o.label;
        QCOMPARE(labels, QStringList({"Off", "Suggest", "Auto", "Human"}));
        QCOMPARE(sheet.options[2].enabled, autoEnabled);
        QCOMPARE(sheet.options[2].description, autoDescription);
        QCOMPARE(sheet.options[3].description, QStringLiteral("Handled by a person — AI pauses."));
        // Enabled: the confirmation is asked and declined; disabled: nothing is asked.
        QCOMPARE(h.ui.host.confirmSheets.size(), autoEnabled ? 1 : 0);
        QCOMPARE(h.svc.requests().size(), 0);
        QCOMPARE(s->mode(), QStringLiteral("suggest"));
    }

    // Picking the current mode does nothing. Picking "auto" asks for confirmation, sends a PUT,
    // then updates both the screen and the store row; a refused PUT shows a notice and changes
    // neither.
    void choosingAModeUpdatesScreenAndStore() {
        Harness h;
        h.seedStore(QJsonArray{QJsonObject{{"customerPhone", "96170123456"}, {"mode", "suggest"}}});
        InstanceAiState ai;
        ai.autoReplyAvailable = ai.autoReplyEnabled = true;
        h.store.setInstanceAiLocally(ai);
        auto s = h.open(whatsapp());
        h.svc.clearRequests();

        QCoro::waitFor(s->_chooseMode(QStringLiteral("suggest"))); // current: nothing
        QCOMPARE(h.svc.requests().size(), 0);

        h.ui.host.confirmSheetAnswers.enqueue(QStringLiteral("yes"));
        QCoro::waitFor(s->_chooseMode(QStringLiteral("auto")));
        // The "yes" queued above accepts this confirmation, whose first button is the primary
        // "Turn on" and whose last is "Cancel".
        const ui::ConfirmSheetSpec &asked = h.ui.host.confirmSheets.last();
        QCOMPARE(asked.title, QStringLiteral("Turn on Auto-reply?"));
        QCOMPARE(asked.buttons.first().label, QStringLiteral("Turn on"));
        QCOMPARE(asked.buttons.first().style, ui::SheetButton::Style::Primary);
        QCOMPARE(asked.buttons.last().label, QStringLiteral("Cancel"));
        const FakeRequest put = h.lastTo("PUT conversations/+961 70 123 456/mode");
        QCOMPARE(put.json().toObject().value("mode").toString(), QStringLiteral("auto"));
        QCOMPARE(s->mode(), QStringLiteral("auto"));
        QCOMPARE(s->modeBadgeText(), QStringLiteral("AUTO"));
        QCOMPARE(h.row("96170123456")->mode, QStringLiteral("auto"));
        // The badge follows the store's switches without a reload.
        ai.autoReplyEnabled = false;
        h.store.setInstanceAiLocally(ai);
        QCOMPARE(s->modeBadgeText(), QStringLiteral("AUTO · PAUSED"));

        // A 409 that carries a message shows that message word for word.
        h.once["PUT conversations/+961 70 123 456/mode"].enqueue(
            FakeAnswer::json(QJsonObject{{"message", "Mode locked"}}, 409));
        QCoro::waitFor(s->_chooseMode(QStringLiteral("off")));
        QCOMPARE(h.lastNotice(), QStringLiteral("Mode locked"));
        // An HTML 500 has no message to show, so the generic notice is used, and the mode stays
        // "auto" on the screen and in the store.
        h.once["PUT conversations/+961 70 123 456/mode"].enqueue(FakeAnswer::html(500));
        QCoro::waitFor(s->_chooseMode(QStringLiteral("off")));
        QCOMPARE(h.lastNotice(), QStringLiteral("Couldn't change the mode."));
        QCOMPARE(s->mode(), QStringLiteral("auto"));
        QCOMPARE(h.row("96170123456")->mode, QStringLiteral("auto"));
    }

    // Each file goes as its own document request in attachment order, then the trimmed text goes
    // as a chat message. Each becomes a bubble with one shared time, and the composer and
    // attachments are cleared once, at the end.
    void whatsappSendSendsFilesInOrderThenText() {
        Harness h;
        auto s = h.open(whatsapp());
        h.svc.clearRequests();
        QTemporaryDir dir;
        // The upper-case name checks that the file name is sent as given; the bubble text is
        // "[pdf]" in lower case.
        const QString pdf = dir.filePath("REPORT.PDF"), png = dir.filePath("pic.png");
        for (const auto &p : {pdf, png}) {
            QFile f(p);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("data");
        }
        s->attachments()->addAttachments(
            {MediaAttachment::fromDocument(pdf), MediaAttachment::fromDocument(png)});
        // The caption set on index 1, the png, becomes that request's caption part and that
        // bubble's text.
        s->attachments()->updateCaption(1, QStringLiteral("the picture"));
        s->setComposerText(QStringLiteral("  and some text  "));
        h.answers["POST messages/document"] = FakeAnswer::json(QJsonObject{{"message", "ok"}});
        h.answers["POST messages/chat"] = FakeAnswer::json(QJsonObject{{"message", "queued"}});
        QSignalSpy cleared(s.get(), &ConversationState::composerCleared);

        QCoro::waitFor(s->_send());

        QCOMPARE(h.keys(), QStringList({"POST messages/document", "POST messages/document",
                                        "POST messages/chat"}));
        // The first document request carries the query interval=2.
        QCOMPARE(h.svc.requests()[0].queryValue("interval"), QStringLiteral("2"));
        QCOMPARE(h.svc.requests()[0].part("file")->filename, QStringLiteral("REPORT.PDF"));
        QCOMPARE(h.svc.requests()[1].part("caption")->text(), QStringLiteral("the picture"));
        QCOMPARE(h.svc.requests()[2].json().toObject().value("message").toString(),
                 QStringLiteral("and some text"));
        QCOMPARE(s->messages().size(), 3);
        QCOMPARE(s->messages()[0].text, QStringLiteral("[pdf]"));
        QCOMPARE(s->messages()[0].messageType, QStringLiteral("DOCUMENT"));
        QVERIFY(s->messages()[0].hasMedia);
        QCOMPARE(s->messages()[1].text, QStringLiteral("the picture"));
        QCOMPARE(s->messages()[2].messageType, QStringLiteral("TEXT"));
        QCOMPARE(s->messages()[0].at, s->messages()[2].at); // one time for the whole send
        QVERIFY(!s->attachments()->hasAttachments());
        QCOMPARE(cleared.count(), 1);
        QVERIFY(s->composerText().isEmpty());
        QVERIFY(!s->sending());
        // canSend is polled, so it may turn false only after pending events are processed.
        QTRY_VERIFY(!s->canSend());
    }

    // Neither path exists, so the first file fails before any request goes out. The send stops
    // there with a generic notice and keeps both attachments and the text.
    void whatsappSendStopsAtAFailedFile() {
        Harness h;
        auto s = h.open(whatsapp());
        h.svc.clearRequests();
        s->attachments()->addAttachments({MediaAttachment::fromDocument("/nowhere/a.pdf"),
                                          MediaAttachment::fromDocument("/nowhere/b.pdf")});
        s->setComposerText(QStringLiteral("text"));
        QCoro::waitFor(s->_send());
        // The file cannot be read: no answer, so nothing else goes and nothing is lost.
        QCOMPARE(h.svc.requests().size(), 0);
        QCOMPARE(h.lastNotice(), QStringLiteral("Error Sending Message"));
        QCOMPARE(s->messages().size(), 0);
        QCOMPARE(s->attachments()->count(), 2);
        QCOMPARE(s->composerText(), QStringLiteral("text"));
        QVERIFY(!s->sending());
    }

    // Each row pairs the reply's answer with the expected notice; an empty notice selects the
    // success path.
    void instagramReplyIsOptimistic_data() {
        QTest::addColumn<FakeAnswer>("answer");
        QTest::addColumn<QString>("notice");
        QTest::newRow("success reloads") << FakeAnswer::json(QJsonObject{{"success", true}}) << "";
        QTest::newRow("success false")
            << FakeAnswer::json(
                   QJsonObject{{"success", false}, {"error", "Rate limited"}, {"message", "m"}})
            << "Rate limited";
        QTest::newRow("error status with message")
            << FakeAnswer::json(QJsonObject{{"message", "Not linked"}}, 400) << "Not linked";
        QTest::newRow("no answer") << FakeAnswer::dropped() << "Network error. Please try again.";
        // An HTML 500 carries no words, so the generic text is shown.
        QTest::newRow("bare failure") << FakeAnswer::html(500) << "Couldn't send — try again.";
    }
    void instagramReplyIsOptimistic() {
        QFETCH(FakeAnswer, answer);
        QFETCH(QString, notice);
        Harness h;
        auto s = h.open(instagram());
        // The delay keeps the reply pending, so the optimistic state can be checked between
        // starting the send and awaiting it.
        answer.delayMs = 50;
        // Lasting: the network layer may repeat a request whose connection was dropped.
        h.answers["POST ig/conversations/ig-1/reply"] = answer;
        h.answers["GET ig/conversations/ig-1/thread"] =
            FakeAnswer::json(threadWith({"hi", "served"}));
        s->setComposerText(QStringLiteral(" hello "));
        // The task is not awaited yet: the "queued" bubble and the emptied composer must already
        // show while the reply is in flight.
        auto task = s->_send();
        QVERIFY(s->sending());
        QCOMPARE(s->messages().size(), 1);
        QCOMPARE(s->messages().last().status, QStringLiteral("queued"));
        QCOMPARE(ConversationState::_igStatusIndicator(s->messages().last().status),
                 IgDelivery::Sending);
        QVERIFY(s->composerText().isEmpty());
        QCoro::waitFor(std::move(task));
        QVERIFY(!s->sending());
        const FakeRequest reply = h.lastTo("POST ig/conversations/ig-1/reply");
        QCOMPARE(reply.json().toObject().value("text").toString(), QStringLiteral("hello"));
        // Each reply carries an idempotency key starting with "app-".
        QVERIFY(reply.json().toObject().value("idempotencyKey").toString().startsWith("app-"));
        QCOMPARE(h.lastNotice(), notice);
        if (notice.isEmpty()) {
            QCOMPARE(s->messages().size(), 2); // the service's thread replaced the local one
            QCOMPARE(s->messages().last().text, QStringLiteral("served"));
        } else {
            QVERIFY(s->messages().isEmpty());
            // What did not go out is back in the field.
            QCOMPARE(s->composerText(), QStringLiteral("hello"));
        }
    }

    // Only a 2xx answer is a sent message: a refused reply or file leaves no bubble, keeps what
    // was typed and attached, and says what the service said.
    void whatsappRefusedSendKeepsEverything_data() {
        QTest::addColumn<QString>("refused");
        QTest::addColumn<FakeAnswer>("answer");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<int>("filesLeft");
        QTest::newRow("text 400") << "POST messages/chat"
                                  << FakeAnswer::json(
                                         QJsonObject{{"message", "Invalid phone number"}}, 400)
                                  << "Invalid phone number" << 0;
        QTest::newRow("text 401") << "POST messages/chat"
                                  << FakeAnswer::json(QJsonObject{{"message", "Unauthorized"}}, 401)
                                  << "Unauthorized" << 0;
        // An HTML 500 on the text gives the bare "Error Sending".
        QTest::newRow("text 500 without words")
            << "POST messages/chat" << FakeAnswer::html(500) << "Error Sending" << 0;
        QTest::newRow("file 413") << "POST messages/document"
                                  << FakeAnswer::json(QJsonObject{{"message", "File too large"}},
                                                      413)
                                  << "File too large" << 1;
    }
    void whatsappRefusedSendKeepsEverything() {
        QFETCH(QString, refused);
        QFETCH(FakeAnswer, answer);
        QFETCH(QString, notice);
        QFETCH(int, filesLeft);
        Harness h;
        auto s = h.open(whatsapp());
        QTemporaryDir dir;
        if (filesLeft > 0) {
            const QString pdf = dir.filePath("big.pdf");
            QFile f(pdf);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("data");
            f.close();
            s->attachments()->addAttachments({MediaAttachment::fromDocument(pdf)});
        }
        s->setComposerText(QStringLiteral("hello there"));
        // Chat gets a default ok first so the file row fails only at the document; assigning the
        // refused key afterwards overrides chat in the text rows.
        h.answers["POST messages/chat"] = FakeAnswer::json(QJsonObject{{"message", "ok"}});
        h.answers[refused] = answer;
        QCoro::waitFor(s->_send());
        QVERIFY(s->messages().isEmpty());
        QCOMPARE(s->composerText(), QStringLiteral("hello there"));
        QCOMPARE(s->attachments()->count(), filesLeft);
        QCOMPARE(h.lastNotice(), notice);
        QVERIFY(s->canSend());
        QVERIFY(!s->sending());
    }

    // Leaving while a reply goes out does not cut it short: every file and the text still go,
    // and the typed text is forgotten only once it has gone.
    void leavingMidSendSendsEverything() {
        Harness h;
        auto s = h.open(whatsapp());
        h.svc.clearRequests();
        QTemporaryDir dir;
        QList<MediaAttachment> files;
        for (const auto name : {"a.pdf", "b.pdf"}) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("data");
            files << MediaAttachment::fromDocument(f.fileName());
        }
        s->attachments()->addAttachments(files);
        s->setComposerText(QStringLiteral("and the text"));
        FakeAnswer slow = FakeAnswer::json(QJsonObject{{"message", "ok"}});
        slow.delayMs = 100;
        h.answers["POST messages/document"] = slow;
        h.answers["POST messages/chat"] = slow;
        auto task = s->_send();
        QVERIFY(h.svc.waitForRequests(1));
        s.reset();
        QVERIFY(h.svc.waitForRequests(3));
        QCOMPARE(h.keys(), QStringList({"POST messages/document", "POST messages/document",
                                        "POST messages/chat"}));
        // The shared drafts outlive the screen and are keyed by conversation; this one is polled
        // because it empties only once the delayed chat answer arrives.
        QTRY_VERIFY(ComposerDrafts::shared().text(whatsapp().key()).isEmpty());
    }

    // A failure after the screen has gone is still told, and the text waits in the field.
    void failureAfterLeavingIsToldAndTheTextKept() {
        Harness h;
        auto s = h.open(whatsapp());
        s->setComposerText(QStringLiteral("will fail"));
        FakeAnswer refused =
            FakeAnswer::json(QJsonObject{{"message", "Instance not connected"}}, 409);
        refused.delayMs = 100;
        h.answers["POST messages/chat"] = refused;
        auto task = s->_send();
        QVERIFY(h.svc.waitForRequests(1));
        s.reset();
        QTRY_COMPARE(h.lastNotice(),
                     QStringLiteral("Your reply to Rami wasn't sent: Instance not connected"));
        auto again = h.open(whatsapp());
        QCOMPARE(again->composerText(), QStringLiteral("will fail"));
        QVERIFY(again->canSend());
    }

    // Drafts are stored per conversation key: another conversation starts empty, and returning to
    // the first restores its text.
    void typedTextIsKeptPerConversation() {
        Harness h;
        auto first = h.open(whatsapp());
        first->setComposerText(QStringLiteral("half a thought"));
        first.reset();
        auto other = h.open(whatsapp(QStringLiteral("+1 555 0100"), QStringLiteral("Other")));
        QVERIFY(other->composerText().isEmpty());
        other.reset();
        auto back = h.open(whatsapp());
        QCOMPARE(back->composerText(), QStringLiteral("half a thought"));
    }

    // Rows mix letter cases on purpose; "parked" counts as failed, and a status that is not
    // listed, such as "delivered", gives None.
    void formatting_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("mark");
        QTest::newRow("sent") << "SENT" << int(IgDelivery::Sent);
        QTest::newRow("failed") << "Failed" << int(IgDelivery::Failed);
        QTest::newRow("parked") << "parked" << int(IgDelivery::Failed);
        QTest::newRow("sending") << "Sending" << int(IgDelivery::Sending);
        QTest::newRow("other") << "delivered" << int(IgDelivery::None);
    }
    // _bubbleTime returns an empty string for a missing or unparsable time, and shows an ISO UTC
    // time in local time as h:mm AM/PM, so 15:07 local becomes "3:07 PM".
    void formatting() {
        QFETCH(QString, status);
        QFETCH(int, mark);
        QCOMPARE(int(ConversationState::_igStatusIndicator(status)), mark);
        QCOMPARE(ConversationState::_bubbleTime(std::nullopt), QString());
        QCOMPARE(ConversationState::_bubbleTime(QStringLiteral("yesterday")), QString());
        // The local time is built first and then converted to UTC, so the expected "3:07 PM" holds
        // in any machine time zone.
        const QDateTime local(QDate(2024, 5, 1), QTime(15, 7));
        QCOMPARE(ConversationState::_bubbleTime(local.toUTC().toString(Qt::ISODate)),
                 QStringLiteral("3:07 PM"));
    }

    // With a blank name, the Instagram display name is the handle with "@" in front, its accent
    // seed is the bare handle, and it has no header avatar; a WhatsApp screen without a name shows
    // its phone.
    void headerValues() {
        Harness h;
        ConversationInputs in = instagram(std::nullopt);
        in.name = QStringLiteral("  ");
        ConversationState s(in, &h.store);
        QCOMPARE(s._displayName(), QStringLiteral("@lina.shop"));
        QCOMPARE(s._accentSeed(), QStringLiteral("lina.shop"));
        QCOMPARE(s.subtitle(), QStringLiteral("Instagram · suggest"));
        QVERIFY(s._igHeaderAvatar().isEmpty());
        ConversationInputs wa = whatsapp(QStringLiteral("12"), QString());
        ConversationState w(wa, &h.store);
        QCOMPARE(w._displayName(), QStringLiteral("12"));
        // "1" + "2" = 49 + 50 = 99; 99 % 5 = 4: red.
        QCOMPARE(w._accent(), QColor(0xC2, 0x41, 0x5E));
        // Even an empty phone and name yield a fixed accent color rather than failing.
        ConversationState empty(whatsapp(QString(), QString()), &h.store);
        QCOMPARE(empty._accent(), QColor(0xD2, 0xA2, 0x3C));
    }
};

// QTEST_MAIN supplies main() and runs each private slot as a test; the moc include is needed
// because a Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestConversationState)
#include "tst_conversation_state.moc"
