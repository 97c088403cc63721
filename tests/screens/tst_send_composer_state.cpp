// The broadcast list composer's logic against a scripted service: loading, the member count in
// words, removing and adding members (from contacts with the members pre-ticked, or pasted),
// renaming, deleting, sending text or a file with its bubble status, each write sent once however
// often it is activated, a failure told after the screen has gone, and leaving with the changed
// flag.

#include "api/app_config.h"
#include "fake_service.h"
#include "fake_ui_host.h"
#include "pages/v2/group_composer/send_composer_state.h"
#include "platform/registry.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The path carries "inst-1", the instance that init sets; the sub-paths for members, send and
// send-media extend it.
const QString kGroupPath = QStringLiteral("/api/inst-1/contact-groups/g1");

// The loaded name "Real Estate" replaces the name passed to the screen, so tests can tell loaded
// state from given state.
QJsonObject groupAnswer(const QJsonArray &members) {
    return {{"group", QJsonObject{{"groupId", "g1"},
                                  {"name", "Real Estate"},
                                  {"description", "Buyers"},
                                  {"members", members}}}};
}

// Returns the preset paths whatever the arguments. Installed in the platform registry by a test,
// and reset in cleanup so it does not leak into later tests.
class FakeFiles final : public platform::FilePickerFacility {
public:
    QStringList answer;
    QCoro::Task<QStringList> pickFiles(bool, QList<platform::FileFilter>) override {
        QStringList out = answer;
        co_return out;
    }
};

} // namespace

class TestSendComposerState : public QObject {
    Q_OBJECT
    FakeService *_service = nullptr;
    ScopedFakeUi *_ui = nullptr;

    void serveGroup(const QJsonArray &members) {
        _service->on("GET", kGroupPath, FakeAnswer::json(groupAnswer(members)));
    }
    static void waitLoaded(const SendComposerState &s) { QTRY_VERIFY(!s.loading()); }

private Q_SLOTS:
    // Stores are installed before the session is set, and the URL is pointed at the fresh service
    // before any screen is built.
    void init() {
        testsession::installStores();
        testsession::set(QStringLiteral("inst-1"), QStringLiteral("tok-1"));
        _service = new FakeService(this);
        AppConfig::setServiceUrl(_service->url());
        _ui = new ScopedFakeUi;
    }
    void cleanup() {
        // The registry outlives the test, so a FakeFiles left in it would answer the next test's
        // picks.
        platform::registry().filePicker.reset();
        delete _ui;
        delete _service;
    }

    void countsInWords_data() {
        QTest::addColumn<QJsonArray>("members");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("banner");
        QTest::addColumn<QString>("hint");
        // Zero and many use the plural "recipients"; only 1 is singular. With no members the hint
        // asks for members instead of describing the send.
        QTest::newRow("none") << QJsonArray{} << "broadcast \u00B7 0 recipients"
                              << "Broadcasting to 0 recipients"
                              << "This list has no recipients yet. Tap the header to add members "
                                 "before sending.";
        QTest::newRow("one") << QJsonArray{"1"} << "broadcast \u00B7 1 recipient"
                             << "Broadcasting to 1 recipient"
                             << "Type a message or attach media below. It will be sent privately "
                                "to each of the 1 recipient.";
        QTest::newRow("two") << QJsonArray{"1", "2"} << "broadcast \u00B7 2 recipients"
                             << "Broadcasting to 2 recipients"
                             << "Type a message or attach media below. It will be sent privately "
                                "to each of the 2 recipients.";
    }
    void countsInWords() {
        QFETCH(QJsonArray, members);
        QFETCH(QString, header);
        QFETCH(QString, banner);
        QFETCH(QString, hint);
        serveGroup(members);
        // Before open() the given name and a count of 0 are shown.
        SendComposerState s({"g1", "Given"});
        QCOMPARE(s.name(), QStringLiteral("Given"));
        QCOMPARE(s.headerSubtitle(), QStringLiteral("broadcast \u00B7 0 recipients"));
        s.open();
        waitLoaded(s);
        QCOMPARE(s.name(), QStringLiteral("Real Estate"));
        QCOMPARE(s.headerSubtitle(), header);
        QCOMPARE(s.bannerText(), banner);
        QCOMPARE(s.hintText(), hint);
        // The heading count is the member count: 0, 1 or 2 in these rows.
        QCOMPARE(s.recipientsHeading(), QStringLiteral("RECIPIENTS (%1)").arg(members.size()));
    }

    void failedLoadLeavesNoGroup() {
        // A 404 leaves group() empty, and then sending is refused even with text typed.
        _service->on("GET", kGroupPath, FakeAnswer::json(QJsonObject{}, 404));
        SendComposerState s({"g1", "Given"});
        s.open();
        waitLoaded(s);
        QVERIFY(!s.group());
        QCOMPARE(_ui->host.lastNoticeText(), QStringLiteral("Failed to load list"));
        s.setText("hi");
        QVERIFY(!s.canSend());
        QVERIFY(!s.send("hi"));
    }

    void addedNotice_data() {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("text");
        // Each count is named only when non-zero, except "added", which is always named: an empty
        // answer gives "0 added".
        QTest::newRow("3 and 2") << QJsonObject{{"added", 3}, {"alreadyPresent", 2}, {"invalid", 0}}
                                 << "3 added, 2 already in list";
        QTest::newRow("all three")
            << QJsonObject{{"added", 1}, {"alreadyPresent", 2}, {"invalid", 4}}
            << "1 added, 2 already in list, 4 invalid";
        QTest::newRow("nothing said") << QJsonObject{} << "0 added";
    }
    void addedNotice() {
        QFETCH(QJsonObject, answer);
        QFETCH(QString, text);
        QCOMPARE(SendComposerState::addedText(answer), text);
    }

    void timeText_data() {
        QTest::addColumn<QTime>("at");
        QTest::addColumn<QString>("text");
        // Twelve-hour clock with no leading zero: hour 0 becomes 12 AM, and 12 stays 12 PM.
        QTest::newRow("midnight") << QTime(0, 5) << "12:05 AM";
        QTest::newRow("morning") << QTime(9, 30) << "9:30 AM";
        QTest::newRow("noon") << QTime(12, 0) << "12:00 PM";
        QTest::newRow("evening") << QTime(23, 59) << "11:59 PM";
    }
    void timeText() {
        QFETCH(QTime, at);
        QFETCH(QString, text);
        QCOMPARE(SendComposerState::timeText(at), text);
    }

    void addFromContactsPreticksMembers() {
        // The members are stored as typed. The picker receives them normalised: "+971 50-111"
        // becomes "+97150111" and "(0)44 22" becomes "04422", with the plus kept and spaces,
        // dashes and brackets removed.
        serveGroup({"+971 50-111", "(0)44 22", "971502"});
        _service->on("POST", kGroupPath + "/members",
                     FakeAnswer::json(QJsonObject{{"added", 1}, {"alreadyPresent", 2}}));
        SendComposerState s({"g1", "Given"});
        s.open();
        waitLoaded(s);
        s.addFromContacts();
        QCOMPARE(_ui->nav.top(), QStringLiteral("/contact-picker"));
        const auto in = ContactPickerInputs::fromArgs(_ui->nav.stack.last().args);
        QCOMPARE(in.preselected, (QStringList{"+97150111", "04422", "971502"}));
        QCOMPARE(in.groupName, QStringLiteral("Real Estate"));
        // All four picks are sent, including the three already in the list; the service reports 1
        // added and 2 already present.
        _ui->nav.pop(ContactPickerInputs::result(
            {{"A", "+97150111"}, {"B", "04422"}, {"C", "971502"}, {"New", "5550"}}));
        QTRY_COMPARE(_ui->host.lastNoticeText(), QStringLiteral("1 added, 2 already in list"));
        // The POST is found by scanning the requests, since a reload GET may follow it.
        const FakeRequest add = [&] {
            for (const FakeRequest &r : _service->requests())
                if (r.method == "POST")
                    return r;
            return FakeRequest{};
        }();
        QCOMPARE(add.json().toObject().value("numbers").toString(),
                 QStringLiteral("+97150111\n04422\n971502\n5550"));
        // A successful add reloads the list, so the last request becomes a GET again.
        QTRY_COMPARE(_service->last().method, QByteArray("GET")); // loaded again
        QSignalSpy popped(&_ui->nav, &FakeNavigator::popped);
        s.leave();
        // leave() pops with true because the members changed.
        QCOMPARE(popped.first().first().toBool(), true);
    }

    void pastedNumbersAndEmptyAnswers() {
        serveGroup({"1"});
        SendComposerState s({"g1", "Given"});
        s.open();
        waitLoaded(s);
        // A prompt answer of only spaces sends nothing, so only the load request is made.
        _ui->host.promptAnswers.enqueue(QStringLiteral("   "));
        s.addPasted();
        // The prompt is awaited asynchronously, so a short wait lets it run before the counts are
        // checked.
        QTest::qWait(20);
        QCOMPARE(_ui->host.prompts.last().title, QStringLiteral("Add numbers"));
        QCOMPARE(_ui->host.prompts.last().confirmLabel, QStringLiteral("Add"));
        QCOMPARE(_service->requests().size(), 1); // blank text sends nothing

        _service->on("POST", kGroupPath + "/members",
                     FakeAnswer::json(QJsonObject{{"message", "bad numbers"}}, 400));
        // The text is trimmed but not split: " 1, 2 " is sent as "1, 2". A 400 shows the service's
        // message as the notice.
        _ui->host.promptAnswers.enqueue(QStringLiteral(" 1, 2 "));
        s.addPasted();
        QTRY_COMPARE(_ui->host.lastNoticeText(), QStringLiteral("bad numbers"));
        QCOMPARE(_service->last().json().toObject().value("numbers").toString(),
                 QStringLiteral("1, 2"));
        QSignalSpy popped(&_ui->nav, &FakeNavigator::popped);
        s.leave();
        // The add failed, so nothing changed and leave() pops with false.
        QCOMPARE(popped.first().first().toBool(), false);
    }

    void removeSetsChanged() {
        serveGroup({"1", "2"});
        _service->on("DELETE", kGroupPath + "/members", FakeAnswer::json(QJsonObject{}));
        SendComposerState s({"g1", "Given"});
        s.open();
        waitLoaded(s);
        s.removeMember("2");
        QTRY_COMPARE(_ui->host.lastNoticeText(), QStringLiteral("Removed 2"));
        // Request 1 is the DELETE after the load, and it carries the removed numbers as an array.
        QCOMPARE(_service->requests().at(1).json().toObject().value("numbers").toArray(),
                 QJsonArray{"2"});
        QVERIFY(s.hasChanged());
    }

    void sendsTextAndFiles() {
        QTemporaryDir dir;
        const QString file = dir.filePath("price list.pdf");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file must exist on disk, because the attachment is read from the picked path.
        f.write("%PDF");
        f.close();
        auto files = std::make_shared<FakeFiles>();
        files->answer = {file};
        platform::registry().filePicker = files;
        serveGroup({"1", "2"});
        _service->on("POST", kGroupPath + "/send", FakeAnswer::json(QJsonObject{}));
        _service->on("POST", kGroupPath + "/send-media",
                     FakeAnswer::json(QJsonObject{{"message", "too big"}}, 413));
        SendComposerState s({"g1", "Given"});
        s.open();
        waitLoaded(s);
        // Text of only spaces is refused and makes no bubble.
        QVERIFY(!s.send("   "));
        // The text is trimmed to "hello". Its bubble starts as Sending and turns Sent when the
        // reply arrives.
        QVERIFY(s.send("  hello  "));
        QCOMPARE(s.bubbles().last().text, QStringLiteral("hello"));
        QCOMPARE(s.bubbles().last().status, SendComposerState::Status::Sending);
        QTRY_COMPARE(s.bubbles().last().status, SendComposerState::Status::Sent);
        const FakeRequest text = _service->last();
        // Both the text send and the media send carry interval=10 in the query.
        QCOMPARE(text.queryValue("interval"), QStringLiteral("10"));
        QCOMPARE(text.json().toObject().value("message").toString(), QStringLiteral("hello"));

        s.pickDocument();
        QTRY_VERIFY(s.attachment());
        QCOMPARE(s.attachment()->name, QStringLiteral("price list.pdf"));
        QVERIFY(s.canSend());
        // An attachment alone is enough to send. Sending clears it and adds a second bubble
        // holding the file.
        QVERIFY(s.send(""));
        QVERIFY(!s.attachment());
        QCOMPARE(s.bubbles().size(), 2);
        QVERIFY(s.bubbles().last().attachment);
        // The 413 marks only the media bubble Failed and shows the service's message; the earlier
        // text bubble stays Sent.
        QTRY_COMPARE(s.bubbles().last().status, SendComposerState::Status::Failed);
        QCOMPARE(_ui->host.lastNoticeText(), QStringLiteral("too big"));
        const FakeRequest media = _service->last();
        QCOMPARE(media.queryValue("interval"), QStringLiteral("10"));
        // The caption part is sent even when it is empty.
        QCOMPARE(media.part("caption")->text(), QString());
        QVERIFY(media.part("file")->isFile());
        QCOMPARE(s.bubbles().first().status, SendComposerState::Status::Sent);
    }

    void noMembersNoSend() {
        serveGroup({});
        SendComposerState s({"g1", "Given"});
        s.open();
        waitLoaded(s);
        // With no members the send is refused with a notice, and no bubble is added.
        QVERIFY(!s.send("hello"));
        QCOMPARE(_ui->host.lastNoticeText(), QStringLiteral("Add members before sending"));
        QVERIFY(s.bubbles().isEmpty());
    }

    void lateSendAnswerChangesNothing() {
        serveGroup({"1"});
        FakeAnswer slow = FakeAnswer::json(QJsonObject{});
        slow.delayMs = 50;
        _service->on("POST", kGroupPath + "/send", slow);
        auto s = std::make_unique<SendComposerState>(SendComposerInputs{"g1", "Given"});
        s->open();
        waitLoaded(*s);
        QVERIFY(s->send("hi"));
        // Closing before the 50 ms reply: the send still goes out, but its success is neither
        // shown nor recorded, so the bubble stays Sending.
        s->close();
        // The send still reaches the service; nothing is shown for it.
        QVERIFY(_service->waitForRequests(2));
        // The wait outlasts the 50 ms delay, so the reply has arrived by the time the checks run.
        QTest::qWait(100);
        QVERIFY(_ui->host.notices.isEmpty());
        QCOMPARE(s->bubbles().last().status, SendComposerState::Status::Sending);
    }

    void aFailedSendAfterLeavingIsTold() {
        serveGroup({"1"});
        FakeAnswer refused = FakeAnswer::json(QJsonObject{{"message", "Session closed"}}, 409);
        refused.delayMs = 50;
        _service->on("POST", kGroupPath + "/send", refused);
        auto s = std::make_unique<SendComposerState>(SendComposerInputs{"g1", "Given"});
        s->open();
        waitLoaded(*s);
        // A failure that arrives after close is still reported, naming the list and quoting the
        // service's message, in the error tone.
        QVERIFY(s->send("hi"));
        s->close();
        QTRY_COMPARE(_ui->host.lastNoticeText(),
                     QStringLiteral("Your broadcast to Real Estate wasn't sent: Session closed"));
        QCOMPARE(_ui->host.notices.last().notice.tone, ui::Tone::Error);
    }

    void everyWriteGoesOnceHoweverOftenItIsActivated() {
        serveGroup({"1", "2"});
        // Every write is slowed to 50 ms, so a second activation arrives while the first is still
        // pending.
        FakeAnswer slow = FakeAnswer::json(QJsonObject{{"added", 1}});
        slow.delayMs = 50;
        _service->on("DELETE", kGroupPath + "/members", slow);
        _service->on("POST", kGroupPath + "/members", slow);
        _service->on("DELETE", kGroupPath, slow);
        SendComposerState s({"g1", "Given"});
        s.open();
        waitLoaded(s);
        const auto sent = [&](const QByteArray &method, const QString &path) {
            int n = 0;
            for (const FakeRequest &r : _service->requests())
                n += r.method == method && r.path == path ? 1 : 0;
            return n;
        };

        s.removeMember("2");
        // removing() reports the member while its DELETE is pending, and a repeat call for that
        // member is ignored.
        QVERIFY(s.removing("2"));
        s.removeMember("2");
        QTRY_VERIFY(!s.removing("2"));
        QCOMPARE(sent("DELETE", kGroupPath + "/members"), 1);

        for (int i = 0; i < 2; ++i) {
            // Two sets of answers are queued so a second activation would not block on an empty
            // queue, yet only one sheet is shown and one POST is made.
            _ui->host.sheetAnswers.enqueue(QStringLiteral("paste"));
            _ui->host.promptAnswers.enqueue(QStringLiteral("555"));
        }
        s.addMembers();
        s.addMembers();
        QTRY_COMPARE(_ui->host.lastNoticeText(), QStringLiteral("1 added"));
        QCOMPARE(_ui->host.sheets.size(), 1);
        QCOMPARE(sent("POST", kGroupPath + "/members"), 1);

        s.rename();
        s.rename();
        // rename() pushes the form only once; popping with false closes it without a change.
        QCOMPARE(_ui->nav.log.count(QStringLiteral("push /contact-groups/form")), 1);
        _ui->nav.pop(false);

        _ui->host.dialogAnswers.enqueue(true);
        // Two confirmations are queued, but only one dialog is shown, and there is one DELETE and
        // one pop.
        _ui->host.dialogAnswers.enqueue(true);
        QSignalSpy popped(&_ui->nav, &FakeNavigator::popped);
        s.deleteGroup();
        s.deleteGroup();
        QTRY_COMPARE(popped.size(), 1);
        QCOMPARE(_ui->host.dialogs.size(), 1);
        QCOMPARE(sent("DELETE", kGroupPath), 1);
    }

    void deleteAsksThenCloses() {
        serveGroup({"1"});
        _service->on("DELETE", kGroupPath, FakeAnswer::json(QJsonObject{}));
        SendComposerState s({"g1", "Given"});
        s.open();
        waitLoaded(s);
        // No dialog answer is queued, so the confirmation is cancelled and only the load request
        // exists.
        s.deleteGroup(); // cancelled
        QTest::qWait(10);
        QCOMPARE(_ui->host.dialogs.last().title, QStringLiteral("Delete list?"));
        QCOMPARE(_ui->host.dialogs.last().text,
                 QStringLiteral("This permanently deletes \"Real Estate\". Members will not be "
                                "messaged. This cannot be undone."));
        QCOMPARE(_service->requests().size(), 1);
        _ui->host.dialogAnswers.enqueue(true);
        QSignalSpy popped(&_ui->nav, &FakeNavigator::popped);
        s.deleteGroup();
        QTRY_COMPARE(popped.size(), 1);
        // A confirmed delete pops with true and raises a "List deleted" notice.
        QCOMPARE(popped.first().first().toBool(), true);
        QCOMPARE(_service->last().method, QByteArray("DELETE"));
        QCOMPARE(_ui->host.lastNoticeText(), QStringLiteral("List deleted"));
    }
};

QTEST_MAIN(TestSendComposerState)
#include "tst_send_composer_state.moc"
