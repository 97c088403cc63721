// The bulk compose screen's logic against a scripted service: modes and chips, tokens, the
// recipient list, the notices, the risk check, the order of the sends, and a refused send that
// is neither confirmed nor repeated.

#include "api/app_config.h"
#include "api/shared_service.h"
#include "fake_service.h"
#include "fake_ui_host.h"
#include "pages/v2/bulk/send_message_state.h"

#include <QCoroTask>
#include <QTemporaryDir>
#include <QtTest>

// Registering these types lets FakeAnswer and SendMessageInputs serve as QTest data columns, so
// QFETCH can read them in the _data-driven tests below.
Q_DECLARE_METATYPE(FakeAnswer)
Q_DECLARE_METATYPE(SendMessageInputs)

namespace {

using State = SendMessageState;
using Inputs = SendMessageInputs;

// Each path carries the instance segment "demo-instance", which initTestCase stores in the
// session, so the state's requests land on these routes.
const QString kChat = QStringLiteral("/api/demo-instance/messages/chat");
const QString kGroupChat = QStringLiteral("/api/demo-instance/messages/group");
const QString kDocument = QStringLiteral("/api/demo-instance/messages/document");
const QString kGroupDocument = QStringLiteral("/api/demo-instance/messages/group/document");
// When the risk check runs, its preview request is expected first among the service's recorded
// requests, ahead of any send.
const QString kPreview = QStringLiteral("/api/demo-instance/campaigns/preview");

// This JSON answer with success true is made the service's default in init, so every route a test
// does not script accepts the send.
FakeAnswer accepted() {
    return FakeAnswer::json(QJsonObject{{"success", true}, {"message", "Queued"}});
}

// Only the contacts are set and groupMode keeps its default, so the modesAndChips rows expect such
// inputs to open in Contacts mode.
Inputs contactsInput(const QList<Inputs::SelectedContact> &contacts) {
    Inputs in;
    in.contacts = contacts;
    return in;
}

// groupMode is set even for an empty list, which is what puts the "group mode with nothing picked"
// rows in Groups mode rather than ManualNumbers.
Inputs groupsInput(const QList<Inputs::SelectedGroup> &groups) {
    Inputs in;
    in.groups = groups;
    in.groupMode = true;
    return in;
}

// The two numbers normalise to "971501234567" and "447700900123", two distinct recipients, enough
// to make the state ask for a preview; riskCheck compares the preview body against exactly these
// strings.
const Inputs kTwoContacts =
    contactsInput({{"Sara Ahmed", "+971 50 123 4567"}, {"James", "447700900123"}});

} // namespace

// init gives each test a new service and UI host, and cleanup deletes them, so scripted answers,
// recorded requests and dialogs never carry over from one test to the next.
class TestSendMessageState : public QObject {
    Q_OBJECT
    FakeService *_service = nullptr;
    // The UI host records every dialog and notice the state shows, and tests read them back from
    // _ui->host.
    ScopedFakeUi *_ui = nullptr;
    // One temporary directory, checked valid in initTestCase, holds the attachment files for all
    // tests and goes away with the test object.
    QTemporaryDir _files;

    // Writes a short PDF-like body under the given name and returns the path; if the file cannot
    // be opened the path is returned all the same.
    QString file(const QString &name) {
        const QString path = _files.filePath(name);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write("%PDF-1.4 sample");
        return path;
    }
    // All files are added in one call and then captioned "caption of <name>". The new items are
    // the last names.size() entries, so count() - names.size() + i targets them even when the
    // strip already held files: one file already there plus two names gives indexes 1 and 2.
    void attach(State &s, const QStringList &names) {
        QList<MediaAttachment> list;
        for (const QString &name : names)
            list << MediaAttachment::fromDocument(file(name));
        s.attachments()->addAttachments(list);
        for (int i = 0; i < names.size(); ++i)
            s.attachments()->updateCaption(s.attachments()->count() - names.size() + i,
                                           QStringLiteral("caption of ") + names.at(i));
        // Waits until the state has picked up the new strip and enabled sending; tests that call
        // _send right after attach rely on this.
        QTRY_VERIFY(s.sendEnabled());
    }
    // The paths of the sends (and previews) made so far, in order.
    QStringList sentPaths() const {
        QStringList out;
        for (const FakeRequest &r : _service->requests())
            out << r.path;
        return out;
    }
    // A risk presenter that records what it was shown and answers as told.
    static risk::Presenter presenter(QList<CampaignPreview> *shown, bool answer) {
        // The list is captured by pointer, so it must outlive every use the state makes of the
        // presenter; each test keeps it on the stack next to the state. The coroutine never
        // suspends, so its answer is ready at once.
        return [shown, answer](CampaignPreview p) -> QCoro::Task<bool> {
            shown->append(p);
            co_return answer;
        };
    }

private Q_SLOTS:
    // The instance id set here is the "demo-instance" segment in every path constant above.
    void initTestCase() {
        testsession::set("demo-instance", "demo-token");
        QVERIFY(_files.isValid());
    }
    // Resetting the stored interval to its default keeps a value saved by one test, such as 7 or
    // 1, from reaching the next test's sends.
    void init() {
        _service = new FakeService(this);
        AppConfig::setServiceUrl(_service->url());
        _service->setDefault(accepted());
        _ui = new ScopedFakeUi;
        (void)SharedPreferenceService::saveIntervalTime(
            SharedPreferenceService::kDefaultIntervalTime);
    }
    // Frees what init created; the next test's init builds fresh ones.
    void cleanup() {
        delete _ui;
        delete _service;
    }

    // Expected chips: for contacts, the first word of each name, with a leading blank kept as in "
    // Bob". For groups, the name is cut to 16 characters with no ellipsis, so "Glow Salon VIP
    // Clients" becomes "Glow Salon VIP C". Empty inputs with groupMode unset fall back to typed
    // numbers, which have no chips.
    void modesAndChips_data() {
        QTest::addColumn<Inputs>("inputs");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("chips");
        QTest::newRow("nothing given: typed numbers")
            << Inputs{} << int(Inputs::Mode::ManualNumbers) << QStringList{};
        QTest::newRow("contacts: first words")
            << contactsInput({{"Sara Ahmed", "1"}, {" Bob", "2"}, {"سارة الأحمد", "3"}})
            << int(Inputs::Mode::Contacts) << QStringList{"Sara", " Bob", "سارة"};
        QTest::newRow("groups: cut at 16, no ellipsis")
            << groupsInput({{"Glow Salon VIP Clients", "1@g.us"}, {"Staff", "2"}})
            << int(Inputs::Mode::Groups) << QStringList{"Glow Salon VIP C", "Staff"};
        QTest::newRow("group mode with nothing picked")
            << groupsInput({}) << int(Inputs::Mode::Groups) << QStringList{};
    }
    // The mode is compared as an int. Each chip's direction is checked: any chip beginning with
    // that one character must be right-to-left, and every other chip left-to-right.
    void modesAndChips() {
        QFETCH(Inputs, inputs);
        QFETCH(int, mode);
        QFETCH(QStringList, chips);
        State s(inputs);
        QCOMPARE(int(s.mode()), mode);
        QStringList texts;
        for (const State::Chip &chip : s.chips()) {
            texts << chip.text;
            QCOMPARE(chip.direction,
                     chip.text.startsWith(QChar(0x633)) ? Qt::RightToLeft : Qt::LeftToRight);
        }
        QCOMPARE(texts, chips);
    }

    // start and end give the selection, and -1 means no cursor, so the token goes at the end. A
    // blank is put before the token only when the character before it is neither a blank nor a
    // line break. The cursor lands just after the token; for "Hi" at 2 that is 2 + 1 blank + 6 =
    // 9. Mid-word, no blank is added after the token: "Hiyou" becomes "Hi {name}you".
    void insertToken_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("cursor");
        QTest::newRow("after a word: a blank first") << "Hi" << 2 << 2 << "Hi {name}" << 9;
        QTest::newRow("after a blank: the token alone") << "Hi " << 3 << 3 << "Hi {name}" << 9;
        QTest::newRow("after a line break") << "Hi\n" << 3 << 3 << "Hi\n{name}" << 9;
        QTest::newRow("no cursor: at the end") << "Hi" << -1 << -1 << "Hi {name}" << 9;
        QTest::newRow("empty field") << "" << -1 << -1 << "{name}" << 6;
        // The selection 3..6 covers "you", which the token replaces, giving "Hi " + "{name}" + "!"
        // with the cursor at 3 + 6 = 9.
        QTest::newRow("selection replaced") << "Hi you!" << 3 << 6 << "Hi {name}!" << 9;
        QTest::newRow("in the middle of a word") << "Hiyou" << 2 << 2 << "Hi {name}you" << 9;
    }
    void insertToken() {
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QString, result);
        QFETCH(int, cursor);
        // insertToken is static and needs no state. The same test also pins the fixed list of
        // tokens the screen offers, in order.
        const auto r = State::insertToken(text, start, end, QStringLiteral("{name}"));
        QCOMPARE(r.text, result);
        QCOMPARE(r.cursor, cursor);
        QCOMPARE(State::insertTokens(),
                 (QStringList{"{name}", "{date}", "\U0001F525 Offer", "Greeting"}));
    }

    // Blank-only text keeps send disabled, and any non-blank character enables it. An attachment
    // enables send even with blank text, and clearing the strip disables it again; QTRY waits for
    // the state to follow the strip, as attach does.
    void sendEnabledFollowsTextAndAttachments() {
        State s(kTwoContacts);
        s.open();
        QVERIFY(!s.sendEnabled());
        s.setMessageText(QStringLiteral("   "));
        QVERIFY(!s.sendEnabled());
        s.setMessageText(QStringLiteral(" x "));
        QVERIFY(s.sendEnabled());
        s.setMessageText(QStringLiteral("  "));
        attach(s, {"a.pdf"});
        s.attachments()->clearAttachments();
        QTRY_VERIFY(!s.sendEnabled());
    }

    // Typed numbers are split on line breaks, commas and semicolons, and "+" and blanks are
    // removed. Parts left empty are dropped, duplicates keep only their first place, and other
    // characters such as "-" or letters stay. For contacts, "+971 50" and "97150" both give
    // "97150", so it appears once. For groups, "@g.us" is dropped and blanks removed, so "12 03"
    // repeats "1203" and is dropped.
    void recipientLists_data() {
        QTest::addColumn<Inputs>("inputs");
        QTest::addColumn<QString>("numbers");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("one number written three ways")
            << Inputs{} << " +971501234567\n971 50 123 4567\n971501234567 "
            << QStringList{"971501234567"};
        QTest::newRow("typed lines keep other characters, blank lines are no number")
            << Inputs{} << "12-34\n\n+\nabc" << QStringList{"12-34", "abc"};
        QTest::newRow("commas and semicolons part numbers as the service does")
            << Inputs{} << "971501, 971502;971503\r\n971504,,971501"
            << QStringList{"971501", "971502", "971503", "971504"};
        QTest::newRow("contacts without blanks and plus, once each")
            << contactsInput({{"A", "+971 50"}, {"B", "97150"}, {"C", "44 77"}}) << ""
            << QStringList{"97150", "4477"};
        QTest::newRow("group ids lose @g.us")
            << groupsInput({{"A", "1203@g.us"}, {"B", "{\"x\"}"}, {"C", "12 03"}}) << ""
            << QStringList{"1203", "{\"x\"}"};
    }
    void recipientLists() {
        QFETCH(Inputs, inputs);
        QFETCH(QString, numbers);
        QFETCH(QStringList, expected);
        State s(inputs);
        s.setNumbersText(numbers);
        QCOMPARE(s.recipientList(), expected);
    }

    // In each row the send stops before any request, with one OK-only dialog. An empty field and a
    // field of only blanks and plus signs get different texts, since the second is not empty yet
    // parses to no recipient.
    void noticesStopTheSend_data() {
        QTest::addColumn<Inputs>("inputs");
        QTest::addColumn<QString>("numbers");
        QTest::addColumn<QString>("notice");
        QTest::newRow("empty numbers field") << Inputs{} << ""
                                             << "Please enter mobile no.";
        QTest::newRow("numbers field of blanks and plus signs") << Inputs{} << " + \n "
                                                                << "No recipients selected";
        QTest::newRow("group mode with nothing picked") << groupsInput({}) << ""
                                                        << "No recipients selected";
        QTest::newRow("a sample group among the picks")
            << groupsInput({{"Staff", "120363@g.us"}, {"Marketing Team", "1"}}) << ""
            << "Sample groups are examples only and can't receive messages.";
    }
    // _send is awaited to completion, and then nothing may have been sent and the state must be
    // neither sent nor sending.
    void noticesStopTheSend() {
        QFETCH(Inputs, inputs);
        QFETCH(QString, numbers);
        QFETCH(QString, notice);
        State s(inputs);
        s.open();
        s.setNumbersText(numbers);
        s.setMessageText(QStringLiteral("Hello"));
        QCoro::waitFor(s._send());
        QCOMPARE(_ui->host.dialogs.size(), 1);
        const ui::DialogSpec &d = _ui->host.dialogs.first();
        QCOMPARE(d.title, QStringLiteral("Norvik"));
        QCOMPARE(d.text, notice);
        QCOMPARE(d.confirmLabel, QStringLiteral("OK"));
        QVERIFY(d.cancelLabel.isEmpty());
        QVERIFY(_service->requests().isEmpty());
        QVERIFY(!s.sent() && !s.sending());
    }

    // The same number written twice collapses to a single recipient, and group sends take no
    // preview either, so in both rows the only request is the send itself.
    void noPreviewForOneRecipientOrGroups_data() {
        QTest::addColumn<Inputs>("inputs");
        QTest::addColumn<QString>("path");
        QTest::newRow("one contact")
            << contactsInput({{"Sara", "+971501234567"}, {"Sara again", "971501234567"}}) << kChat;
        QTest::newRow("two groups")
            << groupsInput({{"A", "1@g.us"}, {"B", "2@g.us"}}) << kGroupChat;
    }
    void noPreviewForOneRecipientOrGroups() {
        QFETCH(Inputs, inputs);
        QFETCH(QString, path);
        (void)SharedPreferenceService::saveIntervalTime(7);
        State s(inputs);
        s.open();
        s.setMessageText(QStringLiteral("Hi {name}"));
        QCoro::waitFor(s._send());
        QCOMPARE(sentPaths(), QStringList{path});
        const FakeRequest r = _service->last();
        // The interval is read at the send; the text goes as typed, tokens and all.
        QCOMPARE(r.queryValue("interval"), QStringLiteral("7"));
        QCOMPARE(r.json().toObject().value("message").toString(), QStringLiteral("Hi {name}"));
        QVERIFY(s.sent());
    }

    // Columns: the preview's answer, what the user answers to the warning, how many times the
    // warning was shown, and whether the chat send followed. The risky body's "medium" reaches the
    // presenter as "MEDIUM". A refused (500) or dropped preview shows no warning and lets the send
    // go ahead.
    void riskCheck_data() {
        QTest::addColumn<FakeAnswer>("preview");
        QTest::addColumn<bool>("userSends");
        QTest::addColumn<int>("asked");
        QTest::addColumn<bool>("sends");
        const QJsonObject risky{{"recipientsTotal", 2},
                                {"cold", 2},
                                {"riskLevel", "medium"},
                                {"reasons", QJsonArray{"a", "b", "c"}}};
        const QJsonObject calm{{"recipientsTotal", 2}, {"warm", 2}, {"riskLevel", "LOW"}};
        QTest::newRow("warning, user sends") << FakeAnswer::json(risky) << true << 1 << true;
        QTest::newRow("warning, user cancels") << FakeAnswer::json(risky) << false << 1 << false;
        QTest::newRow("no warning needed") << FakeAnswer::json(calm) << false << 0 << true;
        QTest::newRow("preview refused: the send goes ahead")
            << FakeAnswer::json(risky, 500) << false << 0 << true;
        QTest::newRow("preview unreachable: the send goes ahead")
            << FakeAnswer::dropped() << false << 0 << true;
    }
    // The preview request is made in every row, even when its answer fails, so the first recorded
    // request is always the preview.
    void riskCheck() {
        QFETCH(FakeAnswer, preview);
        QFETCH(bool, userSends);
        QFETCH(int, asked);
        QFETCH(bool, sends);
        _service->on("POST", kPreview, preview);
        QList<CampaignPreview> shown;
        State s(kTwoContacts);
        s.setRiskPresenter(presenter(&shown, userSends));
        s.open();
        s.setMessageText(QStringLiteral("Big sale"));
        QCoro::waitFor(s._send());
        QCOMPARE(shown.size(), asked);
        if (asked)
            QCOMPARE(shown.first().riskLevel, QStringLiteral("MEDIUM"));
        const FakeRequest first = _service->requests().first();
        QCOMPARE(first.path, kPreview);
        // For text alone, the preview body carries the normalised numbers, messageType TEXT and
        // hasMedia false, and has no caption key at all.
        const QJsonObject body = first.json().toObject();
        QCOMPARE(body.value("numbers").toArray(), (QJsonArray{"971501234567", "447700900123"}));
        QCOMPARE(body.value("messageType").toString(), QStringLiteral("TEXT"));
        QCOMPARE(body.value("hasMedia").toBool(), false);
        QVERIFY(!body.contains("caption"));
        QCOMPARE(sentPaths().contains(kChat), sends);
        QCOMPARE(s.sent(), sends);
    }

    // Two numbers on one line, separated by a comma, count as two recipients, so the preview runs.
    // The user declines the warning, so the preview is the only request made.
    void typedNumbersOnOneLineGetTheRiskCheck() {
        _service->on("POST", kPreview,
                     FakeAnswer::json(QJsonObject{{"recipientsTotal", 2}, {"cold", 5}}));
        QList<CampaignPreview> shown;
        State s(Inputs{});
        s.setRiskPresenter(presenter(&shown, false));
        s.open();
        s.setNumbersText(QStringLiteral("+971501234567, 447700900123"));
        s.setMessageText(QStringLiteral("Hello"));
        QCoro::waitFor(s._send());
        QCOMPARE(sentPaths(), QStringList{kPreview});
        QCOMPARE(_service->last().json().toObject().value("numbers").toArray(),
                 (QJsonArray{"971501234567", "447700900123"}));
        QCOMPARE(shown.size(), 1);
    }

    // Two activations of one send, the second while the first waits on the service's preview
    // or on the user's answer to the warning: the preview is asked for and the text sent once.
    void aDoubleActivationSendsOnce_data() {
        QTest::addColumn<bool>("duringWarning");
        QTest::newRow("while the preview is out") << false;
        QTest::newRow("while the warning is up") << true;
    }
    // In both rows a second _send comes while the 50 ms preview is outstanding. In the
    // duringWarning row the preview's cold count brings up the warning, and the presenter fires a
    // third activation from inside it.
    void aDoubleActivationSendsOnce() {
        QFETCH(bool, duringWarning);
        FakeAnswer preview =
            FakeAnswer::json(QJsonObject{{"recipientsTotal", 2}, {"cold", duringWarning ? 5 : 0}});
        // The delay keeps the preview outstanding, so busy() is already true when the second
        // activation arrives.
        preview.delayMs = 50;
        _service->on("POST", kPreview, preview);
        State s(kTwoContacts);
        int asked = 0;
        s.setRiskPresenter([&s, &asked](CampaignPreview) -> QCoro::Task<bool> {
            ++asked;
            s._send();
            co_return true;
        });
        s.open();
        s.setMessageText(QStringLiteral("Hello"));
        // Only the first task is kept and awaited; the tasks of the later activations are
        // discarded and must send nothing.
        auto first = s._send();
        QVERIFY(s.busy());
        s._send();
        QCoro::waitFor(std::move(first));
        QCOMPARE(sentPaths(), (QStringList{kPreview, kChat}));
        QCOMPARE(asked, duringWarning ? 1 : 0);
        QVERIFY(s.sent() && !s.busy() && !s.sending());
    }

    // A stored interval of 1 is below the lowest the send accepts, so the query carries 2 instead.
    void aStoredIntervalBelowTheLowestSendsTheLowest() {
        (void)SharedPreferenceService::saveIntervalTime(1);
        State s(contactsInput({{"Sara", "971501234567"}}));
        s.open();
        s.setMessageText(QStringLiteral("Hi"));
        QCoro::waitFor(s._send());
        QCOMPARE(_service->last().queryValue("interval"), QStringLiteral("2"));
    }

    // With files and no text, the preview reports DOCUMENT, takes its caption from the first
    // attachment and sends an empty message.
    void previewOfFilesNamesTheFirstCaption() {
        _service->on("POST", kPreview, FakeAnswer::json(QJsonObject{{"recipientsTotal", 2}}));
        State s(kTwoContacts);
        s.open();
        attach(s, {"one.pdf", "two.jpg"});
        QCoro::waitFor(s._send());
        const QJsonObject body = _service->requests().first().json().toObject();
        QCOMPARE(body.value("messageType").toString(), QStringLiteral("DOCUMENT"));
        QCOMPARE(body.value("caption").toString(), QStringLiteral("caption of one.pdf"));
        QCOMPARE(body.value("hasMedia").toBool(), true);
        QCOMPARE(body.value("message").toString(), QString());
    }

    // Each attachment goes as its own document request, in strip order, followed by the text as a
    // chat send. An empty text skips the chat send, but blank-only text is still sent. Group
    // inputs use the group document and group chat paths.
    void filesInOrderThenTheText_data() {
        QTest::addColumn<Inputs>("inputs");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("paths");
        QTest::newRow("two files and a message")
            << contactsInput({{"Sara", "971501234567"}}) << "Hello"
            << QStringList{kDocument, kDocument, kChat};
        QTest::newRow("two files, empty message")
            << contactsInput({{"Sara", "971501234567"}}) << "" << QStringList{kDocument, kDocument};
        QTest::newRow("blanks are sent as the text")
            << contactsInput({{"Sara", "971501234567"}}) << "   "
            << QStringList{kDocument, kDocument, kChat};
        QTest::newRow("groups use the group sends")
            << groupsInput({{"A", "1@g.us"}, {"B", "2@g.us"}}) << "Hello"
            << QStringList{kGroupDocument, kGroupDocument, kGroupChat};
    }
    // The multipart parts are checked one by one: the caption and file name per request, and
    // numbers holding the recipient list joined by commas. The closing chat send carries the same
    // joined list in its "to" query.
    void filesInOrderThenTheText() {
        QFETCH(Inputs, inputs);
        QFETCH(QString, message);
        QFETCH(QStringList, paths);
        State s(inputs);
        s.open();
        s.setMessageText(message);
        attach(s, {"first.pdf", "second.pdf"});
        QCoro::waitFor(s._send());
        QCOMPARE(sentPaths(), paths);
        const auto requests = _service->requests();
        QCOMPARE(requests.at(0).part("caption")->text(), QStringLiteral("caption of first.pdf"));
        QCOMPARE(requests.at(1).part("caption")->text(), QStringLiteral("caption of second.pdf"));
        QCOMPARE(requests.at(1).part("file")->filename, QStringLiteral("second.pdf"));
        const QString joined = s.recipientList().join(',');
        QCOMPARE(requests.at(0).part("numbers")->text(), joined);
        if (paths.size() == 3) {
            QCOMPARE(requests.at(2).queryValue("to"), joined);
            QCOMPARE(requests.at(2).json().toObject().value("message").toString(), message);
        }
        // Confirmed, the strip emptied, the text kept; three seconds later the composer is back.
        QVERIFY(s.sent());
        QVERIFY(!s.attachments()->hasAttachments());
        QCOMPARE(s.messageText(), message);
        // Calling confirmationElapsed directly ends the confirmation without waiting the three
        // seconds.
        s.confirmationElapsed();
        QVERIFY(!s.sent());
    }

    // Enqueued answers are used once each, in order: the first document is accepted and the second
    // refused with 413 and the service's message. The first round stops at the refusal, which is
    // reported in a dialog and not confirmed.
    void refusedSendIsNotConfirmedAndRetriesOnlyTheRest() {
        _service->enqueue("POST", kDocument, accepted());
        _service->enqueue("POST", kDocument,
                          FakeAnswer::json(QJsonObject{{"message", "File too large"}}, 413));
        State s(contactsInput({{"Sara", "971501234567"}}));
        s.open();
        s.setMessageText(QStringLiteral("Hello"));
        attach(s, {"ok.pdf", "big.pdf"});
        QCoro::waitFor(s._send());
        QCOMPARE(sentPaths(), (QStringList{kDocument, kDocument}));
        QVERIFY(!s.sent() && !s.sending());
        QCOMPARE(_ui->host.dialogs.size(), 1);
        QCOMPARE(_ui->host.dialogs.first().text, QStringLiteral("File too large"));
        // The file that went out left the strip; the refused one and the text stay.
        QCOMPARE(s.attachments()->count(), 1);
        QCOMPARE(s.attachments()->at(0).name(), QStringLiteral("big.pdf"));
        QCOMPARE(s.messageText(), QStringLiteral("Hello"));

        // Clearing the recorded requests makes sentPaths show only this retry, which resends just
        // the refused file and then the text.
        _service->clearRequests();
        // The HTML 502 carries no JSON message, so the dialog falls back to "Error Sending". The
        // file had already gone, so it leaves the strip.
        _service->enqueue("POST", kChat, FakeAnswer::html(502));
        QCoro::waitFor(s._send());
        QCOMPARE(sentPaths(), (QStringList{kDocument, kChat}));
        QCOMPARE(_ui->host.dialogs.last().text, QStringLiteral("Error Sending"));
        QVERIFY(!s.sent());
        QVERIFY(!s.attachments()->hasAttachments());

        // The third round has only the text left, and the default answer accepts it, so this time
        // the send is confirmed.
        _service->clearRequests();
        QCoro::waitFor(s._send());
        QCOMPARE(sentPaths(), (QStringList{kChat}));
        QVERIFY(s.sent());
    }

    // The service refuses after 100 ms, and by then the state is deleted. The failure still
    // reaches the user as a notice holding the service's message, and no dialog is shown.
    void aSendTheUserLeftStillReportsItsFailure() {
        FakeAnswer refused = FakeAnswer::json(QJsonObject{{"message", "Quota used up"}}, 429);
        refused.delayMs = 100;
        _service->on("POST", kChat, refused);
        auto *s = new State(contactsInput({{"Sara", "971501234567"}}));
        s->open();
        s->setMessageText(QStringLiteral("Hello"));
        s->_send();
        // Waiting for the request ensures the chat send is already out before the state is
        // destroyed.
        QVERIFY(_service->waitForRequests(1));
        delete s;
        QTRY_COMPARE(_ui->host.lastNoticeText(),
                     QStringLiteral("Your bulk message wasn't sent: Quota used up"));
        QVERIFY(_ui->host.dialogs.isEmpty());
    }

    // The presenter closes the state and then answers yes. Only the preview was requested, and a
    // notice explains that nothing was sent.
    void aScreenClosedDuringTheRiskCheckSendsNothingAndSaysSo() {
        _service->on("POST", kPreview,
                     FakeAnswer::json(QJsonObject{{"recipientsTotal", 2}, {"cold", 5}}));
        State s(kTwoContacts);
        // The screen is taken away while the warning is up (the cover keeps the user from
        // leaving; a log-out does not ask): what the dialog answers no longer counts.
        s.setRiskPresenter([&s](CampaignPreview) -> QCoro::Task<bool> {
            s.close();
            co_return true;
        });
        s.open();
        s.setMessageText(QStringLiteral("Hello"));
        auto sending = s._send();
        // sending() is already true as _send returns, while the coroutine waits on the preview.
        QVERIFY(s.sending());
        QCoro::waitFor(std::move(sending));
        QCOMPARE(sentPaths(), QStringList{kPreview});
        QCOMPARE(_ui->host.lastNoticeText(),
                 QStringLiteral("Your bulk message wasn't sent: the compose screen closed "
                                "before the send was confirmed"));
    }
};

// Runs with a non-GUI application object, whose event loop drives the coroutines and the QTRY
// waits.
QTEST_GUILESS_MAIN(TestSendMessageState)
#include "tst_send_message_state.moc"
