// The conversation page's wiring: route, header, composer keys, the draft card, the attachment
// strip, dropped files, and the bubble shapes.

#include "pages/ai_suggestion_card.h"
#include "pages/v2/conversation/conversation_page.h"
#include "pages/v2/conversation/thread_geometry.h"
#include "pages/v2/conversation/thread_view.h"
#include "platform/registry.h"
#include "screens/tst_conversation_harness.h"
#include "screenshot_tour.h"
#include "theme/app_colors.h"
#include "widgets/media/media_attachment_preview.h"
#include "widgets/shell/page_stack.h"

#include <QAccessible>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtTest>

using namespace convtest;

namespace {

// Stands in for the platform's file-drop facility: it records each subscriber in the order it
// subscribed and hands a drop to a single one of them. An owner that has been destroyed stays in
// the list, but its QPointer reads null, so it is skipped.
class FakeDrop final : public platform::FileDropFacility {
public:
    // Each entry pairs a guard on the owner with that owner's handler. Entries are never removed,
    // and subscribing the same owner twice leaves two entries.
    QList<std::pair<QPointer<QObject>, Handler>> subscribers;
    void subscribe(QObject *owner, Handler handler) override {
        subscribers.append({owner, std::move(handler)});
    }
    // Walks from the newest entry back to the oldest and calls only the first handler whose owner
    // is still alive, returning true. It returns false when the list is empty or every owner is
    // gone. The test uses that false result to show that a destroyed page no longer takes drops,
    // and that an Instagram page never subscribed.
    bool drop(const QStringList &paths) {
        for (qsizetype i = subscribers.size() - 1; i >= 0; --i) {
            if (subscribers[i].first) {
                subscribers[i].second(paths);
                return true;
            }
        }
        return false;
    }
};

// Thread reply holding two inbound messages and a pending suggestion with request id "r1". A page
// loaded from it shows two bubbles and a draft card.
QJsonObject threadWithDraft() {
    return QJsonObject{
        {"data", QJsonArray{QJsonObject{{"direction", "inbound"}, {"text", "Hi"}},
                            QJsonObject{{"direction", "inbound"}, {"text", "Price?"}}}},
        {"conversation", QJsonObject{{"pendingSuggestion", draftJson("r1", "It is 10 USD")}}}};
}

// Messages at local times written "<days before today> HH:mm"; anything else is taken as the
// message's time text as it stands ("none" leaves it out).
QList<ThreadMessage> messagesAt(const QStringList &times) {
    // Every message's text is the input string itself. Its time is set only for "<days> HH:mm"
    // entries and for anything other than "none", so "garbage" becomes an unreadable time.
    QList<ThreadMessage> out;
    for (const QString &t : times) {
        ThreadMessage m;
        const QStringList parts = t.split(u' ');
        if (parts.size() == 2) {
            // A non-numeric day count reads as 0, which means today.
            const QDate day = QDate::currentDate().addDays(-parts.at(0).toInt());
            const QTime time = QTime::fromString(parts.at(1), QStringLiteral("HH:mm"));
            // Stored in UTC, so the view has to convert back to local time before it groups by
            // day. For example, "1 16:11" becomes yesterday at 16:11 local, written as an ISO UTC
            // string.
            m.at = QDateTime(day, time).toUTC().toString(Qt::ISODate);
        } else if (t != u"none") {
            m.at = t;
        }
        m.text = t;
        out << m;
    }
    return out;
}

} // namespace

// Each private slot is one QtTest case, and each slot ending in _data feeds rows to the slot of
// the same name.
class TestConversationPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Applies the product look once, before any widget is built, so screenshots and pixel checks
    // see the real theme.
    void initTestCase() { tour::useProductLook(); }

    // Resets the socket singleton and the platform registry after every case, so handlers and fake
    // facilities installed by one case do not leak into the next.
    void cleanup() {
        SocketService::instance().resetForTests();
        platform::resetRegistry();
    }

    // The 5 px tail corner sits at the bottom on the sender's side: on the left for inbound in
    // left-to-right, mirrored for right-to-left. A bubble that is not last in its group keeps all
    // four corners at 16.
    void bubbleShapes_data() {
        QTest::addColumn<bool>("inbound");
        QTest::addColumn<bool>("last");
        QTest::addColumn<int>("dir");
        QTest::addColumn<qreal>("bottomLeft");
        QTest::addColumn<qreal>("bottomRight");
        QTest::newRow("inbound ltr last") << true << true << int(Qt::LeftToRight) << 5.0 << 16.0;
        QTest::newRow("outbound ltr last") << false << true << int(Qt::LeftToRight) << 16.0 << 5.0;
        QTest::newRow("inbound rtl last") << true << true << int(Qt::RightToLeft) << 16.0 << 5.0;
        QTest::newRow("outbound rtl last") << false << true << int(Qt::RightToLeft) << 5.0 << 16.0;
        QTest::newRow("inside a group") << true << false << int(Qt::LeftToRight) << 16.0 << 16.0;
    }
    void bubbleShapes() {
        QFETCH(bool, inbound);
        QFETCH(bool, last);
        QFETCH(int, dir);
        QFETCH(qreal, bottomLeft);
        QFETCH(qreal, bottomRight);
        const auto c = thread::cornersFor(inbound, last, Qt::LayoutDirection(dir));
        QCOMPARE(c.bottomLeft, bottomLeft);
        QCOMPARE(c.bottomRight, bottomRight);
        QCOMPARE(c.topLeft, 16.0);
        QCOMPARE(c.topRight, 16.0);
    }

    // Messages 0, 1 and 3 keep the default direction and message 2 is outbound. Message 1 repeats
    // its neighbour's direction, so it gets 2 px above it. Messages 0, 2 and 3 each start a group,
    // so they get 9 px. Message 1 is last of its group because message 2 differs, and message 3 is
    // last because nothing follows it.
    void groupSpacing() {
        QList<ThreadMessage> m(4);
        m[2].direction = QStringLiteral("outbound");
        QCOMPARE(thread::spaceAbove(m, 0), 9.0);
        QCOMPARE(thread::spaceAbove(m, 1), 2.0);
        QCOMPARE(thread::spaceAbove(m, 2), 9.0);
        QCOMPARE(thread::spaceAbove(m, 3), 9.0);
        QVERIFY(!thread::isLastOfGroup(m, 0));
        QVERIFY(thread::isLastOfGroup(m, 1));
        QVERIFY(thread::isLastOfGroup(m, 3));
    }

    // Rows pin both dates so no result depends on the real clock. Only the single previous
    // calendar day is "Yesterday", even across a new year. A date in today's year drops the year,
    // and a future date shows as a plain date.
    void dayLabels_data() {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("label");
        const QDate june10(2024, 6, 10);
        QTest::newRow("today") << june10 << june10 << "Today";
        QTest::newRow("yesterday") << june10.addDays(-1) << june10 << "Yesterday";
        QTest::newRow("yesterday across a new year")
            << QDate(2023, 12, 31) << QDate(2024, 1, 1) << "Yesterday";
        QTest::newRow("earlier this year") << QDate(2024, 3, 4) << june10 << "March 4";
        QTest::newRow("two days ago is a date") << june10.addDays(-2) << june10 << "June 8";
        QTest::newRow("another year") << QDate(2023, 3, 4) << june10 << "March 4, 2023";
        QTest::newRow("a clock ahead: tomorrow") << june10.addDays(1) << june10 << "June 11";
    }
    void dayLabels() {
        QFETCH(QDate, day);
        QFETCH(QDate, today);
        QFETCH(QString, label);
        QCOMPARE(ThreadView::dayLabel(day, today), label);
    }

    // Each label list has one entry per message. A non-empty entry is the separator drawn above
    // that message.
    void daySeparatorsWhereTheDayChanges_data() {
        QTest::addColumn<QStringList>("times"); // local "d HH:mm" days before today, or as given
        QTest::addColumn<QStringList>("labels");
        // 16:01 today follows 16:11 yesterday: the clock time goes down, but the day goes up, so a
        // separator is placed there.
        QTest::newRow("across midnight, times no longer look out of order")
            << QStringList{"1 16:11", "0 16:01", "0 16:05"}
            << QStringList{"Yesterday", "Today", ""};
        QTest::newRow("one day: one separator on top")
            << QStringList{"0 09:00", "0 09:30", "0 23:59"} << QStringList{"Today", "", ""};
        // "none" and "garbage" get no separator and stay with whatever day came before them. The
        // leading "none" has no earlier day to join.
        QTest::newRow("messages without a readable time go on the day before")
            << QStringList{"none", "1 10:00", "garbage", "1 11:00", "0 08:00"}
            << QStringList{"", "Yesterday", "", "", "Today"};
        QTest::newRow("a day that comes back gets its separator again")
            << QStringList{"0 08:00", "1 08:00", "0 09:00"}
            << QStringList{"Today", "Yesterday", "Today"};
        // The expected label comes from dayLabel itself, so the row holds whatever the current
        // date is.
        QTest::newRow("an older day shows its date")
            << QStringList{"400 12:00", "0 12:00"}
            << QStringList{
                   ThreadView::dayLabel(QDate::currentDate().addDays(-400), QDate::currentDate()),
                   "Today"};
        QTest::newRow("no messages") << QStringList{} << QStringList{};
    }
    void daySeparatorsWhereTheDayChanges() {
        QFETCH(QStringList, times);
        QFETCH(QStringList, labels);
        QCOMPARE(ThreadView::daySeparators(messagesAt(times), QDate::currentDate()), labels);
    }

    // Three messages spread over two days. The test checks where the separators are drawn, then
    // checks that the accessibility tree lists each separator as text just before the first
    // message of its day.
    void threadShowsDaySeparatorsToScreenReaders() {
        ThreadView view;
        view.resize(520, 600);
        view.show();
        QList<ThreadMessage> messages = messagesAt({"1 16:11", "0 16:01", "0 16:05"});
        messages[0].text = QStringLiteral("Is it still available?");
        messages[1].text = QStringLiteral("Yes, 10 USD");
        messages[1].direction = QStringLiteral("outbound");
        messages[2].text = QStringLiteral("Great");
        view.setLoading(false);
        view.setMessages(messages);
        QCOMPARE(view.daySeparatorAbove(0), QStringLiteral("Yesterday"));
        QCOMPARE(view.daySeparatorAbove(1), QStringLiteral("Today"));
        QVERIFY(view.daySeparatorAbove(2).isEmpty());
        // Each separator stands clear between the bubbles of its two days, across the middle.
        const QRect today = view.daySeparatorRect(1);
        QVERIFY(today.top() > view.bubbleRect(0).bottom());
        QVERIFY(today.bottom() < view.bubbleRect(1).top());
        // Allows 1 px for the odd half-pixel that integer division loses when centring.
        QVERIFY(qAbs(today.center().x() - view.viewport()->width() / 2) <= 1);
        QVERIFY(view.daySeparatorRect(0).bottom() < view.bubbleRect(0).top());

        QAccessibleInterface *thread = QAccessible::queryAccessibleInterface(&view);
        QCOMPARE(thread->role(), QAccessible::List);
        // 5 children: 3 messages plus the 2 separators.
        QCOMPARE(thread->childCount(), 5);
        const QList<std::pair<QAccessible::Role, QString>> expected{
            {QAccessible::StaticText, "Yesterday"},
            {QAccessible::ListItem, "Is it still available?"},
            {QAccessible::StaticText, "Today"},
            {QAccessible::ListItem, "Yes, 10 USD"},
            {QAccessible::ListItem, "Great"}};
        for (int i = 0; i < expected.size(); ++i) {
            QAccessibleInterface *item = thread->child(i);
            QVERIFY(item && item->isValid());
            QCOMPARE(item->role(), expected.at(i).first);
            QCOMPARE(item->text(QAccessible::Name), expected.at(i).second);
            QCOMPARE(item->parent(), thread);
            QCOMPARE(thread->indexOfChild(item), i);
        }
        // The outbound message's description starts with "Sent, ", while the inbound ones are not
        // asserted.
        QVERIFY(thread->child(3)->text(QAccessible::Description).startsWith(u"Sent, "));
        // The separator's rect is in viewport coordinates, and accessible rects are global, so the
        // expected corner is mapped through the viewport.
        QCOMPARE(thread->child(2)->rect().topLeft(), view.viewport()->mapToGlobal(today.topLeft()));

        // A message arriving later is read in its place, with its attachment.
        ThreadMessage file = messages.last();
        file.text = QStringLiteral("Invoice");
        file.hasMedia = true;
        file.messageType = QStringLiteral("DOCUMENT");
        messages.append(file);
        // Passes the whole list together with the index where the new messages start.
        view.appendMessages(messages, int(messages.size()) - 1);
        QCOMPARE(thread->childCount(), 6);
        QCOMPARE(thread->child(5)->text(QAccessible::Name), QStringLiteral("Invoice"));
        QVERIFY(thread->child(5)->text(QAccessible::Description).contains(u"attachment DOCUMENT"));
        tour::shoot(&view, QStringLiteral("conversation_days"));
    }

    // With no messages, the viewport draws an empty-state card over the patterned background.
    void emptyThreadSitsOnItsOwnCard() {
        ThreadView view;
        view.resize(520, 600);
        view.show();
        view.setLoading(false);
        view.setMessages({});
        QVERIFY(view.showsEmptyState());
        const QImage img = view.viewport()->grab().toImage();
        // The doodles stop at the card (360 px wide, centred): inside its edge, only its fill.
        const QPoint inside(view.viewport()->width() / 2 - 172, view.viewport()->height() / 2);
        const QColor card = QColor::fromRgb(img.pixel(inside));
        const QColor expected = AppColors::surface;
        QVERIFY2(qAbs(card.red() - expected.red()) <= 6 &&
                     qAbs(card.green() - expected.green()) <= 6 &&
                     qAbs(card.blue() - expected.blue()) <= 6,
                 qPrintable(card.name()));
        // Outside it the thread's own background goes on.
        QCOMPARE(QColor::fromRgb(img.pixel(2, 2)).rgb() == expected.rgb(), false);
    }

    // Builds pages through the registered route. A standalone WhatsApp page gets Back and attach
    // controls. An embedded Instagram page has neither, shows no attachment preview, and has a
    // channel subtitle and a shorter placeholder.
    void routeBuildsStandaloneAndEmbedded() {
        Harness h;
        const PageFactory factory = routeFactory(QString::fromLatin1(ConversationInputs::kRoute));
        QVERIFY(factory);
        QVariantMap args{{"customerPhone", "+961 70 123 456"},
                         {"name", "Rami"},
                         {"mode", "human"},
                         {"channel", "whatsapp"}};
        // The test owns each built page and deletes it through the unique_ptr.
        std::unique_ptr<QWidget> standalone(factory(args));
        auto *page = qobject_cast<ConversationPage *>(standalone.get());
        QVERIFY(page);
        QVERIFY(page->backButton());
        QCOMPARE(page->backButton()->accessibleName(), QStringLiteral("Back"));
        QCOMPARE(page->modeBadge()->accessibleName(), QStringLiteral("Conversation mode: HUMAN"));
        QVERIFY(page->attachButton());
        QCOMPARE(page->attachButton()->toolTip(), QStringLiteral("Add attachment"));
        QCOMPARE(page->sendButton()->accessibleName(), QStringLiteral("Send"));
        standalone.reset();

        args.insert("embedded", true);
        args.insert("channel", "instagram");
        args.insert("conversationId", "ig-1");
        std::unique_ptr<QWidget> embedded(factory(args));
        page = qobject_cast<ConversationPage *>(embedded.get());
        QVERIFY(!page->backButton());
        QVERIFY(!page->attachButton()); // no attachments on Instagram
        QVERIFY(!page->attachmentPreview());
        QCOMPARE(page->state()->subtitle(), QStringLiteral("Instagram · human"));
        QCOMPARE(page->composer()->placeholderText(), QStringLiteral("Reply…"));
    }

    // Return adds a line and Ctrl+Return sends. The field grows with its text up to kMaxLines.
    void composerKeys() {
        Harness h;
        h.answers["POST messages/chat"] = FakeAnswer::json(QJsonObject{{"message", "ok"}});
        ConversationPage page(whatsapp());
        page.resize(700, 600);
        page.show();
        QTRY_VERIFY(!page.state()->loading());
        // Drops the thread request made during loading, so the later empty check sees only what
        // typing caused.
        h.svc.clearRequests();
        QVERIFY(!page.sendButton()->isEnabled());

        auto *field = page.composer();
        field->setFocus();
        QTest::keyClicks(field, "line one");
        QVERIFY(page.sendButton()->isEnabled());
        QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClicks(field, "line two");
        QCOMPARE(field->toPlainText(), QStringLiteral("line one\nline two"));
        QCOMPARE(field->shownLines(), 2);
        tour::shoot(&page, QStringLiteral("conversation_typing"));
        // Gives any send queued by Return a chance to reach the fake service before the check that
        // nothing was sent.
        QCoreApplication::processEvents();
        QVERIFY(h.svc.requests().isEmpty()); // Return only inserts a line

        // The text now has 2 + 6 = 8 lines, and the shown lines stop at kMaxLines.
        for (int i = 0; i < 6; ++i)
            QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(field->shownLines(), ComposerField::kMaxLines);

        QTest::keyClick(field, Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(h.svc.waitForRequests(1));
        QTRY_VERIFY(field->toPlainText().isEmpty());
        // The six trailing empty lines are absent from the sent body, so the sent text is trimmed.
        QCOMPARE(h.lastTo("POST messages/chat").json().toObject().value("message").toString(),
                 QStringLiteral("line one\nline two"));
        QTRY_COMPARE(page.thread()->bubbleCount(), 1);
        QTRY_VERIFY(!page.sendButton()->isEnabled());
    }

    // With 12 px padding and a 1 px border from the style sheet, the viewport must still hold
    // shownLines × lineSpacing pixels.
    void composerFitsItsLinesUnderAStyledFrame() {
        // The app's fields are padded and bordered by the style sheet; the field grows by whole
        // lines on top of that frame, so every shown line stays visible.
        QWidget holder;
        holder.setStyleSheet(QStringLiteral(
            "QPlainTextEdit { padding: 12px 13px; border: 1px solid #888; font-size: 15px; }"));
        auto *field = new ComposerField(&holder);
        auto *layout = new QVBoxLayout(&holder);
        layout->addWidget(field);
        holder.resize(400, 300);
        holder.show();
        QVERIFY(QTest::qWaitForWindowExposed(&holder));
        // Recomputed on each call, because the font and the viewport can change once the style
        // sheet applies.
        const auto linesFit = [field] {
            const int line = QFontMetrics(field->font()).lineSpacing();
            return field->viewport()->height() >= field->shownLines() * line;
        };
        QTRY_VERIFY(linesFit());
        field->setFocus();
        QTest::keyClicks(field, "one");
        QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClicks(field, "two");
        QTRY_COMPARE(field->shownLines(), 2);
        QTRY_VERIFY(linesFit());
        // A scrollbar maximum of 0 means the document fits the viewport, so nothing is scrolled
        // out of sight.
        QCOMPARE(field->verticalScrollBar()->maximum(), 0); // nothing scrolled out of sight
    }

    // The first thread load, queued once, carries draft r1. The test then starts an edit, lets a
    // newer draft arrive, cancels, and sends, and it follows the card and the thread through each
    // step.
    void draftCardFollowsTheSuggestion() {
        Harness h;
        h.once["GET conversations/+961 70 123 456/thread"].enqueue(
            FakeAnswer::json(threadWithDraft()));
        h.answers["POST messages/chat"] = FakeAnswer::json(QJsonObject{{"message", "success"}});
        ConversationPage page(whatsapp());
        page.resize(700, 700);
        page.show();
        // Focus only lands in an active window (a real X server has no window manager here).
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        QTRY_VERIFY(page.card());
        QCOMPARE(page.thread()->bubbleCount(), 2);
        QVERIFY(!page.thread()->showsEmptyState());
        QCOMPARE(page.card()->state()->rendered().aiRequestId, QStringLiteral("r1"));
        tour::shoot(&page, QStringLiteral("conversation_draft"));

        // A newer draft while editing: the card stays and keeps the edit.
        QPointer<AiSuggestionCard> card = page.card();
        QTest::mouseClick(card->button(AiSuggestionCardState::Button::Edit), Qt::LeftButton);
        QVERIFY(card->editField()->isVisible());
        QVERIFY(card->editField()->hasFocus());
        tour::shoot(&page, QStringLiteral("conversation_draft_editing"));
        QJsonObject newer = draftJson("r2", "Newer");
        // A digits-only phone still has to reach this page, whose phone is "+961 70 123 456". The
        // asserts below show that the card heard about the newer draft.
        newer["customerPhone"] = "96170123456";
        SocketService::instance().onAiSuggestionReady(newer);
        QCOMPARE(page.card(), card.data());
        QVERIFY(card->state()->newerAvailable());
        QCOMPARE(card->state()->rendered().aiRequestId, QStringLiteral("r1"));

        QTest::mouseClick(card->button(AiSuggestionCardState::Button::CancelEdit), Qt::LeftButton);
        // Cancelling the edit swaps in the waiting r2 draft.
        QCOMPARE(card->state()->rendered().aiRequestId, QStringLiteral("r2"));
        QTest::mouseClick(card->button(AiSuggestionCardState::Button::Send), Qt::LeftButton);
        QTRY_VERIFY(!card); // the card goes with its draft
        QTRY_VERIFY(h.keys().contains("POST conversations/+961 70 123 456/suggestion/resolve"));
        // Two loaded bubbles plus the one sent from the card make 3.
        QCOMPARE(page.thread()->bubbleCount(), 3);
    }

    // An auto-sent reply for this phone removes the pending card, shows the strip, and adds a
    // third bubble after the two loaded ones.
    void autoSentShowsStripAndBubble() {
        Harness h;
        h.once["GET conversations/+961 70 123 456/thread"].enqueue(
            FakeAnswer::json(threadWithDraft()));
        ConversationPage page(whatsapp());
        page.resize(700, 700);
        page.show();
        QTRY_VERIFY(page.card());
        QVERIFY(!page.autoSentStrip()->isVisible());
        SocketService::instance().onAiAutoSent(
            QJsonObject{{"customerPhone", "+961 70 123 456"}, {"text", "Auto reply"}});
        QTRY_VERIFY(!page.card());
        QVERIFY(page.autoSentStrip()->isVisible());
        QCOMPARE(page.thread()->bubbleCount(), 3);
    }

    void emptyThreadAndLoading() {
        Harness h;
        FakeAnswer slow = FakeAnswer::json(QJsonObject{{"data", QJsonArray()}});
        // The 100 ms delay keeps the page loading long enough to check that the empty state waits
        // for the answer.
        slow.delayMs = 100;
        h.answers["GET conversations/+961 70 123 456/thread"] = slow;
        ConversationPage page(whatsapp());
        page.show();
        QVERIFY(page.thread()->isLoading());
        QVERIFY(!page.thread()->showsEmptyState());
        QTRY_VERIFY(page.thread()->showsEmptyState());
    }

    // Swaps the registry's drop facility for the fake before the page is built, so the page
    // subscribes to the fake.
    void droppedFilesBecomeAttachments() {
        Harness h;
        auto drop = std::make_shared<FakeDrop>();
        platform::registry().fileDrop = drop;
        QTemporaryDir dir;
        const QString pdf = dir.filePath("REPORT.PDF");
        // Opening for write creates the empty file on disk. The temporary QFile closes it at the
        // end of the statement.
        QFile(pdf).open(QIODevice::WriteOnly);
        auto page = std::make_unique<ConversationPage>(whatsapp());
        page->show();
        QVERIFY(drop->drop({pdf}));
        QCOMPARE(page->state()->attachments()->count(), 1);
        // The upper-case ".PDF" still yields kind "pdf".
        QCOMPARE(page->state()->attachments()->at(0).kind(), QStringLiteral("pdf"));
        QTRY_VERIFY(page->attachmentPreview()->isVisible());
        QTRY_VERIFY(page->sendButton()->isEnabled());
        // A folder or a file that is gone could never be sent: not taken.
        QVERIFY(drop->drop({dir.path(), dir.filePath("gone.txt")}));
        QCOMPARE(page->state()->attachments()->count(), 1);
        page.reset();
        QVERIFY(!drop->drop({pdf})); // forgotten with the page

        // Instagram offers no attachments, so it does not take drops.
        ConversationPage ig(instagram());
        QVERIFY(!drop->drop({pdf}));
    }

    // Works on the controller and the strip alone. The strip is hidden while empty, and its tiles
    // and title follow the controller's count.
    void previewStrip() {
        MediaAttachmentController c;
        QWidget host;
        // The host, as parent, owns the preview. The reference is only for shorter access.
        auto &preview = *new MediaAttachmentPreview(&c, &host);
        host.show();
        QVERIFY(!preview.isVisible());
        c.addAttachments(
            {MediaAttachment::fromDocument("/x/a.pdf"), MediaAttachment::fromDocument("/x/notes")});
        QVERIFY(preview.isVisible());
        QCOMPARE(preview.height(), 120);
        QCOMPARE(preview.tile(0)->size(), QSize(80, 80));
        QCOMPARE(preview.findChild<QLabel *>("mediaPreviewTitle")->text(),
                 QStringLiteral("Selected Media (2)"));
        auto *remove = preview.tile(1)->findChild<QAbstractButton *>();
        QVERIFY(remove);
        // The remove button's name uses the file name: "notes" has no extension to drop.
        QCOMPARE(remove->accessibleName(), QStringLiteral("Remove notes"));
        remove->click();
        QCOMPARE(c.count(), 1);
        QCOMPARE(c.at(0).name(), QStringLiteral("a.pdf"));
        preview.tile(0)->findChild<QAbstractButton *>()->click();
        QVERIFY(!preview.isVisible()); // the last tile gone: no strip at all
    }

    // Every visible, enabled widget that takes Tab focus must expose a non-empty accessible name.
    // The message of a failed check names the class and object.
    void everyControlIsNamedAndReachable() {
        Harness h;
        h.once["GET conversations/+961 70 123 456/thread"].enqueue(
            FakeAnswer::json(threadWithDraft()));
        ConversationPage page(whatsapp());
        page.resize(760, 760);
        page.show();
        QTRY_VERIFY(page.card());
        page.state()->attachments()->addAttachments({MediaAttachment::fromDocument("/x/a.pdf")});
        QTRY_VERIFY(page.attachmentPreview()->isVisible());

        int controls = 0;
        for (QWidget *w : page.findChildren<QWidget *>()) {
            if (!w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus))
                continue;
            ++controls;
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
            QVERIFY2(a, qPrintable(w->objectName()));
            QVERIFY2(!a->text(QAccessible::Name).isEmpty(),
                     qPrintable(QStringLiteral("unnamed %1 (%2)")
                                    .arg(w->metaObject()->className(), w->objectName())));
        }
        // Back, badge, thread, card buttons, strip, composer: far more than a handful.
        QVERIFY(controls >= 10);
        // The cast gives the braced list one element type, because composer() returns a different
        // pointer type from the others.
        for (QWidget *w : {page.backButton(), page.modeBadge(), page.attachButton(),
                           static_cast<QWidget *>(page.composer())}) {
            QVERIFY(w->focusPolicy() & Qt::TabFocus);
        }
        QCOMPARE(QAccessible::queryAccessibleInterface(page.modeBadge())->role(),
                 QAccessible::Button);
    }

    // On a page of its own, Alt+Left anywhere and Escape in the reply field go back as the
    // Back control does; Escape elsewhere is not the page's to use.
    void keysGoBackLikeTheBackControl_data() {
        // Columns: the key, its modifiers, whether focus starts in the reply field rather than the
        // thread, and whether the key should pop the page.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("inComposer");
        QTest::addColumn<bool>("goesBack");
        QTest::newRow("Escape in the reply field")
            << int(Qt::Key_Escape) << int(Qt::NoModifier) << true << true;
        QTest::newRow("Alt+Left in the reply field")
            << int(Qt::Key_Left) << int(Qt::AltModifier) << true << true;
        QTest::newRow("Alt+Left on the thread")
            << int(Qt::Key_Left) << int(Qt::AltModifier) << false << true;
        QTest::newRow("Escape on the thread")
            << int(Qt::Key_Escape) << int(Qt::NoModifier) << false << false;
    }

    // The window must be active before focus can land. The fake UI's navigation log records "pop"
    // when the page goes back.
    void keysGoBackLikeTheBackControl() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, inComposer);
        QFETCH(bool, goesBack);
        Harness h;
        ConversationPage page(whatsapp());
        page.show();
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        // The cast gives both branches of the conditional the same type.
        QWidget *target = inComposer ? static_cast<QWidget *>(page.composer()) : page.thread();
        target->setFocus(Qt::TabFocusReason);
        // Waits until focus has really moved, so the key goes to the intended widget.
        QTRY_COMPARE(QApplication::focusWidget(), target);
        QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(h.ui.nav.log, goesBack ? QStringList{QStringLiteral("pop")} : QStringList());
    }

    // The failure notice says "Pull to refresh.": the Refresh button, F5 and its accessible
    // action each load the thread again.
    void aThreadThatFailedToLoadCanBeRefreshed_data() {
        // Three ways to ask for a reload: clicking the button, pressing F5, and the accessible
        // press action.
        QTest::addColumn<QString>("how");
        QTest::newRow("button") << "button";
        QTest::newRow("F5") << "f5";
        QTest::newRow("accessible press") << "accessible";
    }
    void aThreadThatFailedToLoadCanBeRefreshed() {
        QFETCH(QString, how);
        Harness h;
        const QString thread = QStringLiteral("GET ig/conversations/ig-1/thread");
        // The queued 502 answers the first load and the standing answer serves the reload. That is
        // why the path is requested exactly twice and the reload finds one message.
        h.once[thread].enqueue(FakeAnswer::html(502));
        h.answers[thread] = FakeAnswer::json(QJsonObject{
            {"data", QJsonArray{QJsonObject{{"direction", "inbound"}, {"text", "Hello"}}}}});
        ConversationPage page(instagram());
        page.show();
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        QTRY_COMPARE(h.lastNotice(),
                     QStringLiteral("Couldn't load this conversation. Pull to refresh."));
        // A failed load shows the empty state, not the loading state.
        QVERIFY(page.thread()->showsEmptyState());

        QWidget *refresh = page.refreshButton();
        QVERIFY(refresh && refresh->isVisible() && (refresh->focusPolicy() & Qt::TabFocus));
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(refresh);
        QCOMPARE(a->text(QAccessible::Name), QStringLiteral("Refresh conversation"));
        if (how == u"button") {
            QTest::mouseClick(refresh, Qt::LeftButton);
        } else if (how == u"f5") {
            page.composer()->setFocus();
            // F5 is sent while focus is in the reply field, where typing keys would otherwise go
            // to the text.
            QTest::keyClick(page.composer(), Qt::Key_F5);
        } else {
            QVERIFY(a->actionInterface());
            a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        }
        QTRY_COMPARE(page.state()->messages().size(), 1);
        QCOMPARE(h.keys().count(thread), 2);
    }

    // The shell's onMessage handler is installed before the page. While the page lives, both the
    // shell and the page see each message, and once the page is gone the shell's handler still
    // runs.
    void handlersComeBackWhenThePageCloses() {
        Harness h;
        auto &socket = SocketService::instance();
        int shellCalls = 0;
        socket.onMessage = [&shellCalls](const QJsonValue &) { ++shellCalls; };
        auto page = std::make_unique<ConversationPage>(whatsapp());
        // A digits-only sender matching the page's formatted phone, so the page adds the message
        // to its state.
        socket.onMessage(QJsonObject{{"fromPhone", "96170123456"}, {"body", "x"}});
        QCOMPARE(shellCalls, 1);
        QCOMPARE(page->state()->messages().size(), 1);
        page.reset();
        socket.onMessage(QJsonObject{{"fromPhone", "96170123456"}, {"body", "y"}});
        QCOMPARE(shellCalls, 2);
    }
};

// Generates main() for this class. The moc include is needed because the Q_OBJECT class is
// declared in this source file.
QTEST_MAIN(TestConversationPage)
#include "tst_conversation_page.moc"
