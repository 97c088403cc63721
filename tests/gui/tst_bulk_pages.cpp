// The bulk screens as users and screen readers meet them: the "Bulk" tab of the desktop rail,
// the recipient lists (ticks by click, keyboard and accessibility action), the compose screen's
// wiring, and the risk dialog; each state photographed for the screenshot tour.

#include "api/app_config.h"
#include "contrast.h"
#include "fake_service.h"
#include "fake_ui_host.h"
#include "pages/desktop_v2/desk_dashboard.h"
#include "pages/desktop_v2/desk_rail.h"
#include "pages/v2/bulk/messages_contacts_page.h"
#include "pages/v2/bulk/messages_contacts_state.h"
#include "pages/v2/bulk/send_message_screen.h"
#include "pages/v2/bulk/send_message_state.h"
#include "provider/inbox_provider.h"
#include "screenshot_tour.h"
#include "widgets/cc_buttons.h"
#include "widgets/cc_check.h"
#include "widgets/cc_compose_bar.h"
#include "widgets/cc_empty.h"
#include "widgets/cc_growing_text_edit.h"
#include "widgets/cc_icon_button.h"
#include "widgets/cc_overlay_scaffold.h"
#include "widgets/cc_progress_hud.h"
#include "widgets/cc_recipient_list.h"
#include "widgets/cc_search_field.h"
#include "widgets/cc_segmented_control.h"
#include "widgets/dialogs/risk_assessment_dialog.h"
#include "widgets/shell/page_stack.h"

#include <QAccessible>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

namespace {

using State = MessagesContactsState;

// The two list requests of the recipient screen; answer() and the tests stub exactly these paths,
// and the groups path holds the same instance name that initTestCase puts in the session.
const QString kContactsPath = QStringLiteral("/api/all-contacts");
const QString kGroupsPath = QStringLiteral("/api/demo-instance/groups");

// Eight contacts mixing left-to-right and right-to-left names and one of three letters; each
// username is a fixed prefix plus the index padded to four digits, so index 3 gives 971501230003,
// which is what the spoken-row check in recipientListsTickAndSpeak looks for after the comma.
QJsonArray demoContacts() {
    QJsonArray out;
    const QStringList names{"Sara Ahmed",  "James Carter", "نورة العتيبي", "Priya Nair",
                            "Omar Haddad", "Layla Hassan", "Ann",          "Joanna Fox"};
    for (int i = 0; i < names.size(); ++i)
        out.append(
            QJsonObject{{"name", names.at(i)},
                        {"username", QStringLiteral("97150123%1").arg(i, 4, 10, QChar('0'))}});
    return out;
}

// Three groups; the second gives its id as an object with a _serialized field, not a plain string,
// so both shapes of id reach the page in one list.
QJsonArray demoGroups() {
    return {QJsonObject{{"id", "120363041234567890@g.us"}, {"name", "Glow Salon VIP Clients"}},
            QJsonObject{{"id", QJsonObject{{"_serialized", "120363041234567892@g.us"}}},
                        {"name", "فريق الصالون"}},
            QJsonObject{{"id", "120363041234567893@g.us"}, {"name", "Nail Art Lovers"}}};
}

// The accessibility interface of an object, through which the tests read role, name and state and
// trigger actions as a screen reader would.
QAccessibleInterface *a11y(QObject *o) {
    return QAccessible::queryAccessibleInterface(o);
}

// Every photograph of this file is named with the bulk_ prefix, so "contacts" reaches the tour as
// bulk_contacts.
void shoot(QWidget *w, const QString &name) {
    tour::shoot(w, QStringLiteral("bulk_") + name);
}

CampaignPreview previewOf(const QJsonObject &o) {
    return CampaignPreview::fromMap(o);
}

// Shows the risk dialog and writes its answer through the pointer; callers start the task without
// awaiting it, so the dialog is open when this returns and the answer is set only once the dialog
// closes, which the caller polls for.
QCoro::Task<> ask(QWidget *window, CampaignPreview preview, std::optional<bool> *answer) {
    *answer = co_await showRiskAssessmentDialog(window, std::move(preview));
}

} // namespace

// init() gives each test a fresh fake service and fake UI host and cleanup() deletes both, so
// stubs, recorded requests and navigation logs never carry from one test into the next.
class TestBulkPages : public QObject {
    Q_OBJECT
    FakeService *_service = nullptr;
    ScopedFakeUi *_ui = nullptr;

    // Stubs both list requests; the contacts reply's total is the array's own size, so
    // demoContacts() gives a total of 8.
    void answer(const QJsonArray &c, const QJsonArray &g) {
        _service->on("GET", kContactsPath,
                     FakeAnswer::json(QJsonObject{{"data", c}, {"total", int(c.size())}}));
        _service->on("GET", kGroupsPath, FakeAnswer::json(QJsonObject{{"groupDetails", g}}));
    }
    // Polls until neither page is loading, since the contacts and groups fetches finish on their
    // own and either may be delayed.
    static void waitLoaded(MessagesContactsPage &page) {
        QTRY_VERIFY(!page.state()->loading(State::kContactsPage) &&
                    !page.state()->loading(State::kGroupsPage));
    }
    // Clicks the centre of the row's visual rectangle on the viewport, as a user would, instead of
    // setting selection through the model.
    static void clickRow(RecipientListView *list, int row) {
        const QModelIndex index = list->model()->index(row, 0);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    }

private Q_SLOTS:
    // Runs once for the whole class: the product look for the screenshots, and the session whose
    // instance name the stubbed paths carry.
    void initTestCase() {
        tour::useProductLook();
        testsession::set("demo-instance", "demo-token");
    }
    // The service URL is set before any screen exists so every request goes to the fake; the
    // default answer is an empty list with total 0, for any request a test does not stub.
    void init() {
        _service = new FakeService(this);
        AppConfig::setServiceUrl(_service->url());
        _service->setDefault(FakeAnswer::json(QJsonObject{{"data", QJsonArray{}}, {"total", 0}}));
        _ui = new ScopedFakeUi;
    }
    // Deleted in reverse order of creation.
    void cleanup() {
        delete _ui;
        delete _service;
    }

    // The rail's second item is taken as the Bulk tab; it must be enabled, since a click on a
    // disabled item would do nothing and the cast below would then fail.
    void theBulkTabOpensRecipientSelection() {
        answer(demoContacts(), demoGroups());
        InboxProvider store;
        NorvikHomePage home(nullptr, &store);
        home.resize(1200, 760);
        home.show();
        QVERIFY(home.rail()->items().at(1)->isEnabled());
        QTest::mouseClick(home.rail()->items().at(1), Qt::LeftButton);
        // qobject_cast gives null when the current screen is of another type, which the next check
        // turns into a failure.
        auto *page = qobject_cast<MessagesContactsPage *>(home.currentScreen());
        QVERIFY(page);
        waitLoaded(*page);
        QCOMPARE(page->list(State::kContactsPage)->model()->rowCount(), 8);
        shoot(&home, QStringLiteral("in_the_rail"));
        // The compose screen is a route of its own.
        QVERIFY(routeFactory(QString::fromLatin1(SendMessageInputs::kRoute)));
    }

    // The contacts answer is held back 150 ms, so the first paint shows the progress body and can
    // be photographed before waitLoaded.
    void recipientListsTickAndSpeak() {
        FakeAnswer slow = FakeAnswer::json(QJsonObject{{"data", demoContacts()}, {"total", 8}});
        slow.delayMs = 150;
        _service->on("GET", kContactsPath, slow);
        _service->on("GET", kGroupsPath,
                     FakeAnswer::json(QJsonObject{{"groupDetails", demoGroups()}}));
        MessagesContactsPage page;
        page.resize(420, 760);
        page.show();
        QCOMPARE(page.currentBody(), page.progress());
        shoot(&page, QStringLiteral("loading"));
        waitLoaded(page);
        RecipientListView *list = page.list(State::kContactsPage);
        QCOMPARE(page.currentBody(), list);
        QVERIFY(page.fab()->isVisible());
        QVERIFY(!page.composeBar()->isVisible());
        shoot(&page, QStringLiteral("contacts"));

        // A click ticks, and the compose bar takes the button's place.
        clickRow(list, 0);
        QVERIFY(page.state()->isSelected(State::kContactsPage, 0));
        QVERIFY(list->selectionModel()->isSelected(list->model()->index(0, 0)));
        QVERIFY(page.composeBar()->isVisible());
        QVERIFY(!page.fab()->isVisible());
        // A second click on the same row clears the tick: clicks toggle.
        clickRow(list, 0);
        QVERIFY(!page.state()->isSelected(State::kContactsPage, 0));

        // Keyboard: arrows move without ticking, Space and Enter tick.
        list->setFocus();
        // From row 1, Down makes row 2 current without ticking it; Space then ticks row 2 and
        // Return unticks it, so both keys toggle.
        list->setCurrentIndex(list->model()->index(1, 0));
        QTest::keyClick(list, Qt::Key_Down);
        QVERIFY(!page.state()->isSelected(State::kContactsPage, 2));
        QTest::keyClick(list, Qt::Key_Space);
        QVERIFY(page.state()->isSelected(State::kContactsPage, 2));
        QTest::keyClick(list, Qt::Key_Return);
        QVERIFY(!page.state()->isSelected(State::kContactsPage, 2));

        // A screen reader hears each row as it is painted and can tick it.
        QAccessibleInterface *table = a11y(list);
        QCOMPARE(table->role(), QAccessible::List);
        QCOMPARE(table->text(QAccessible::Name), QStringLiteral("Contacts"));
        // Row 3 is the fourth contact; its spoken name must carry the username after a comma.
        QAccessibleInterface *row = table->child(3);
        QVERIFY(row);
        const QString spoken = row->text(QAccessible::Name);
        QVERIFY2(spoken.contains(QStringLiteral(", 97150123")), qPrintable(spoken));
        QVERIFY(!row->state().selected);
        QVERIFY(row->actionInterface());
        // Triggers whichever action the row lists first, which must tick it like a click does.
        row->actionInterface()->doAction(row->actionInterface()->actionNames().first());
        QVERIFY(page.state()->isSelected(State::kContactsPage, 3));
        QVERIFY(table->child(3)->state().selected);
        QVERIFY(table->child(3)->state().checked);
        // One ticked contact, so the compose bar's description counts exactly one.
        QCOMPARE(page.composeBar()->accessibleDescription(), QStringLiteral("1 contact"));
        shoot(&page, QStringLiteral("contacts_picked"));

        // Select All over what the search shows; the field's clear mark appears with text.
        QVERIFY(page.searchField()->clearButton()->isHidden());
        QTest::keyClicks(page.searchField()->lineEdit(), QStringLiteral("a"));
        QVERIFY(!page.searchField()->clearButton()->isHidden());
        // Counted after typing "a", so Select All is checked against the filtered rows only, not
        // all eight.
        const int shown = list->model()->rowCount();
        QTest::mouseClick(page.selectAllRow(), Qt::LeftButton);
        QCOMPARE(page.state()->shownSelectedCount(State::kContactsPage), shown);
        QCOMPARE(a11y(page.selectAllRow())->state().checked, true);
        QCOMPARE(page.selectAllRow()->accessibleName(), QStringLiteral("Select All"));

        // The other page: the search is cleared, and the groups' row is green.
        QTest::mouseClick(page.segments()->buttons().at(1), Qt::LeftButton);
        QCOMPARE(page.state()->page(), int(State::kGroupsPage));
        QCOMPARE(page.searchField()->text(), QString());
        QCOMPARE(page.searchField()->lineEdit()->placeholderText(),
                 QStringLiteral("Search groups"));
        QCOMPARE(page.selectAllRow()->data().color, QColor(AppColors::green));
        QCOMPARE(page.currentBody(), page.list(State::kGroupsPage));
        QCOMPARE(a11y(page.list(State::kGroupsPage))->child(0)->text(QAccessible::Name),
                 QStringLiteral("Glow Salon VIP Clients, WhatsApp Group"));
        // Row 1 is the group whose id came as an object, and it is the one the compose step below
        // must pass.
        clickRow(page.list(State::kGroupsPage), 1);
        shoot(&page, QStringLiteral("groups_picked"));

        // Nothing matches: "No results" with a button that clears the search.
        QTest::keyClicks(page.searchField()->lineEdit(), QStringLiteral("zzz"));
        QCOMPARE(page.currentBody(), page.noResults());
        shoot(&page, QStringLiteral("no_results"));
        QTest::mouseClick(page.noResults()->button(), Qt::LeftButton);
        QCOMPARE(page.state()->searchText(), QString());
        QCOMPARE(page.currentBody(), page.list(State::kGroupsPage));

        // Compose from the Groups page passes the groups only.
        QTest::mouseClick(page.composeBar(), Qt::LeftButton);
        QCOMPARE(_ui->nav.top(), QStringLiteral("/send-message"));
        const auto in = SendMessageInputs::fromArgs(_ui->nav.stack.last().args);
        // Contacts were ticked on the other page, yet from the groups page contacts stay unset and
        // only the single ticked group is passed.
        QVERIFY(in.groupMode && !in.contacts);
        QCOMPARE(in.groups->size(), 1);
        // Popped so the navigator holds nothing of this test when it ends.
        _ui->nav.pop();
    }

    // Contacts come back empty and groups fail with a 500 page: contacts show the empty state, a
    // notice is raised, and the groups page falls back to sample data.
    void emptyAndFailedStates() {
        _service->on("GET", kContactsPath,
                     FakeAnswer::json(QJsonObject{{"data", QJsonArray{}}, {"total", 0}}));
        _service->on("GET", kGroupsPath, FakeAnswer::html(500));
        MessagesContactsPage page;
        page.resize(420, 760);
        page.show();
        waitLoaded(page);
        QCOMPARE(page.currentBody(), page.emptyState());
        QCOMPARE(page.emptyState()->data().title, QStringLiteral("No contacts found"));
        QCOMPARE(page.emptyState()->data().message,
                 QStringLiteral("Your contacts will appear here"));
        QCOMPARE(_ui->host.lastNoticeText(),
                 QStringLiteral("Failed to load groups. Using sample data."));
        shoot(&page, QStringLiteral("no_contacts"));
        // Switched through the state rather than by clicking a segment.
        page.state()->setPage(State::kGroupsPage);
        // Four rows, not the three of demoGroups(), since the failed request leaves the sample
        // groups in place.
        QCOMPARE(page.list(State::kGroupsPage)->model()->rowCount(), 4);
        shoot(&page, QStringLiteral("sample_groups"));
    }

    void composeScreenWiring() {
        SendMessageInputs in;
        in.contacts = QList<SendMessageInputs::SelectedContact>{{"Sara Ahmed", "971501230000"},
                                                                {"نورة العتيبي", "971501230002"}};
        in.groups = QList<SendMessageInputs::SelectedGroup>{{"Glow Salon VIP Clients", "1@g.us"}};
        SendMessageScreen screen(in);
        screen.resize(480, 760);
        screen.show();
        // With recipients passed in, the screen has no field for typing numbers.
        QVERIFY(!screen.numbersField());
        QCOMPARE(screen.scaffold()->title(), QStringLiteral("Compose"));
        QStringList chips;
        for (QWidget *chip :
             screen.chipsArea()->findChildren<QWidget *>(QStringLiteral("recipientChip")))
            chips << chip->accessibleName();
        // Contacts appear by the first word of their name; the group is expected cut to its first
        // sixteen characters ("Glow Salon VIP C").
        QCOMPARE(chips, (QStringList{"Sara", "نورة", "Glow Salon VIP C"}));
        // Sending stays disabled while the message is empty.
        QVERIFY(!screen.sendButton()->isEnabled());
        QCOMPARE(screen.messageField()->placeholderText(),
                 QStringLiteral("Message… use {name} to personalize"));
        QCOMPARE(screen.attachButton()->toolTip(), QStringLiteral("Add attachment"));

        // A token goes at the end until the field has had a cursor, then at the cursor.
        QTest::keyClicks(screen.messageField(), QStringLiteral("Hi"));
        // The field has not had a cursor placed yet, so the first token goes at the end: "Hi"
        // becomes "Hi {name}", and the state's text follows.
        QTest::mouseClick(screen.tokenButtons().at(0), Qt::LeftButton);
        QCOMPARE(screen.messageField()->toPlainText(), QStringLiteral("Hi {name}"));
        QCOMPARE(screen.state()->messageText(), QStringLiteral("Hi {name}"));
        QVERIFY(screen.sendButton()->isEnabled());
        // With the cursor after "Hi" (position 2), the fourth token button, pressed with Space,
        // inserts at the cursor: "Hi {name}" becomes "Hi Greeting {name}".
        QTextCursor c = screen.messageField()->textCursor();
        c.setPosition(2);
        screen.messageField()->setTextCursor(c);
        QTest::keyClick(screen.tokenButtons().at(3), Qt::Key_Space);
        QCOMPARE(screen.messageField()->toPlainText(), QStringLiteral("Hi Greeting {name}"));
        shoot(&screen, QStringLiteral("compose_contacts"));
        CC_VERIFY_READABLE(&screen);

        // Every control speaks.
        for (QWidget *w : QList<QWidget *>{
                 screen.sendButton(), screen.attachButton(),
                 static_cast<QWidget *>(screen.messageField()), screen.tokenButtons().at(2),
                 static_cast<QWidget *>(screen.scaffold()->closeButton())}) {
            // Each listed control must have a non-empty accessible name; a failure names the
            // widget's class.
            QAccessibleInterface *a = a11y(w);
            QVERIFY2(!a->text(QAccessible::Name).isEmpty(), w->metaObject()->className());
        }
        QCOMPARE(a11y(screen.tokenButtons().at(2))->role(), QAccessible::Button);

        // The confirmation replaces the composer and hides the bottom bar.
        screen.state()->setMessageText(QStringLiteral("Hello"));
        _service->on("POST", QStringLiteral("/api/demo-instance/campaigns/preview"),
                     FakeAnswer::json(QJsonObject{{"recipientsTotal", 2}}));
        QTest::mouseClick(screen.sendButton(), Qt::LeftButton);
        QTRY_VERIFY(screen.state()->sent());
        QVERIFY(screen.confirmation()->isVisible());
        QVERIFY(!screen.bottomBar()->isVisible());
        QVERIFY(!screen.hud()->isBusy());
        shoot(&screen, QStringLiteral("compose_sent"));
        CC_VERIFY_READABLE(&screen);
        // Ending the confirmation by hand must restore the composer and the bottom bar.
        screen.state()->confirmationElapsed();
        QVERIFY(!screen.confirmation()->isVisible());
        QVERIFY(screen.bottomBar()->isVisible());
    }

    // A double click on Send, then Ctrl+Enter, while the risk preview is out: the screen is
    // covered from the first activation, cannot be left, and the text goes out once.
    void aSecondActivationDoesNothing() {
        // The preview answer is held back 150 ms, so the double click, Ctrl+Enter and the close
        // click all land while the preview request is out.
        FakeAnswer preview = FakeAnswer::json(QJsonObject{{"recipientsTotal", 2}});
        preview.delayMs = 150;
        _service->on("POST", QStringLiteral("/api/demo-instance/campaigns/preview"), preview);
        SendMessageInputs in;
        in.contacts = QList<SendMessageInputs::SelectedContact>{{"Sara", "971501230000"},
                                                                {"Omar", "971501230004"}};
        // Opened over the recipient screen, so a close that got through would pop it.
        _ui->nav.stack << FakeNavigator::Entry{QStringLiteral("/"), {}}
                       << FakeNavigator::Entry{QStringLiteral("SendMessage"), {}};
        SendMessageScreen screen(in);
        screen.resize(480, 760);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        screen.messageField()->setFocus();
        QTest::keyClicks(screen.messageField(), QStringLiteral("Hello"));
        // A double click as the window system sends it: press, release, double press, release.
        QTest::mouseClick(screen.sendButton(), Qt::LeftButton);
        QTest::mouseDClick(screen.sendButton(), Qt::LeftButton);
        QTest::mouseRelease(screen.sendButton(), Qt::LeftButton);
        // The first activation alone must already cover the screen and disable Send.
        QVERIFY(screen.hud()->isBusy());
        QVERIFY(!screen.sendButton()->isEnabled());
        // This property must be false while the preview is out, and the close click below must
        // leave the navigator untouched.
        QVERIFY(!screen.property("norvikMayClose").toBool());
        QTest::keyClick(screen.messageField(), Qt::Key_Return, Qt::ControlModifier);
        QTest::mouseClick(screen.scaffold()->closeButton(), Qt::LeftButton);
        QTRY_VERIFY(screen.state()->sent());
        // Exactly one preview request then one chat request: a second activation that got through
        // would add another path here.
        QStringList paths;
        for (const FakeRequest &r : _service->requests())
            paths << r.path;
        QCOMPARE(paths, (QStringList{"/api/demo-instance/campaigns/preview",
                                     "/api/demo-instance/messages/chat"}));
        // No push or pop reached the navigator, so the close click was refused.
        QVERIFY(_ui->nav.log.isEmpty());
        QVERIFY(!screen.hud()->isBusy());
    }

    // With no recipients and no group mode, the screen asks for typed numbers.
    void composeScreenOtherModes() {
        SendMessageScreen typed{SendMessageInputs{}};
        typed.resize(480, 760);
        typed.show();
        QVERIFY(typed.numbersField());
        QCOMPARE(typed.numbersField()->placeholderText(),
                 QStringLiteral("Enter phone numbers, one per line…"));
        QCOMPARE(typed.numbersField()->height(), SendMessageScreen::kNumbersHeight);
        // The plus sign and spaces are dropped: "+971 50 123 4567" reads as the one number
        // 971501234567.
        QTest::keyClicks(typed.numbersField(), QStringLiteral("+971 50 123 4567"));
        QCOMPARE(typed.state()->recipientList(), QStringList{"971501234567"});
        shoot(&typed, QStringLiteral("compose_numbers"));

        // Group mode with no groups selected must still say that nobody is picked.
        SendMessageInputs none;
        none.groupMode = true;
        SendMessageScreen nobody(none);
        nobody.resize(480, 760);
        nobody.show();
        const auto labels = nobody.chipsArea()->findChildren<QWidget *>();
        QVERIFY(std::any_of(labels.cbegin(), labels.cend(), [](QWidget *w) {
            return w->accessibleName() == QStringLiteral("No recipients selected");
        }));
        shoot(&nobody, QStringLiteral("compose_no_recipients"));
        CC_VERIFY_READABLE(&nobody);
    }

    // Three risk levels with their expected title, primary button label and photograph name;
    // "forced" lists three reasons, while riskDialog allows at most two reason widgets.
    void riskDialog_data() {
        QTest::addColumn<QJsonObject>("preview");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("primary");
        QTest::addColumn<QString>("shot");
        QTest::newRow("forced")
            << QJsonObject{{"recipientsTotal", 60},
                           {"cold", 41},
                           {"warm", 14},
                           {"excluded", 5},
                           {"riskLevel", "EXTREME"},
                           {"dripProjectedDays", 2},
                           {"dripPacingOn", true},
                           {"forceDrip", true},
                           {"reasons", QJsonArray{"41 recipients have never replied to you",
                                                  "Promotional wording or links detected",
                                                  "Identical media sent to many recipients"}}}
            << "High-risk content detected"
            << "Drip it · ~2 days"
            << "risk_forced";
        // One reason written right to left, while the panel is still expected to lay out left to
        // right.
        QTest::newRow("paced") << QJsonObject{{"recipientsTotal", 8},
                                              {"cold", 6},
                                              {"warm", 2},
                                              {"riskLevel", "HIGH"},
                                              {"dripProjectedDays", 1},
                                              {"dripPacingOn", true},
                                              {"reasons", QJsonArray{"أرقام لم ترد أبداً"}}}
                               << "Protecting your number"
                               << "Send safely"
                               << "risk_paced";
        // No drip fields at all, so the plain primary label is expected.
        QTest::newRow("before you send") << QJsonObject{{"recipientsTotal", 5},
                                                        {"cold", 3},
                                                        {"warm", 2},
                                                        {"riskLevel", "MEDIUM"}}
                                         << "Before you send"
                                         << "Send anyway"
                                         << "risk_plain";
    }
    void riskDialog() {
        QFETCH(QJsonObject, preview);
        QFETCH(QString, title);
        QFETCH(QString, primary);
        QFETCH(QString, shot);
        QWidget window;
        window.resize(900, 700);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Parented to the window, so the dialog appears inside it and is found as its child.
        auto *dialog = new RiskAssessmentDialog(previewOf(preview), &window);
        dialog->open();
        QCOMPARE(dialog->content().title, title);
        QCOMPARE(dialog->primaryButton()->label(), primary);
        QVERIFY(dialog->panel()->width() <= RiskAssessmentDialog::kMaxWidth);
        QCOMPARE(dialog->panel()->layoutDirection(), Qt::LeftToRight);
        QAccessibleInterface *panel = a11y(dialog->panel());
        QCOMPARE(panel->role(), QAccessible::Dialog);
        QCOMPARE(panel->text(QAccessible::Name), title);
        QVERIFY(dialog->findChildren<QWidget *>(QStringLiteral("riskReason")).size() <= 2);
        // Focus starts on Cancel, not on the primary button.
        QCOMPARE(QApplication::focusWidget(), dialog->cancelButton());
        shoot(&window, shot);
        // The guard goes null once the dialog is deleted, which QTRY_VERIFY below waits for after
        // the primary click.
        QPointer<RiskAssessmentDialog> guard(dialog);
        QTest::mouseClick(dialog->primaryButton(), Qt::LeftButton);
        QVERIFY(dialog->completion().isSet());
        QTRY_VERIFY(!guard);
    }

    // Escape, a click on the dialog's own top-left corner, the close mark and Cancel must each
    // answer false and remove the dialog.
    void riskDialogClosesAsNoEveryOtherWay() {
        QWidget window;
        window.resize(900, 700);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const auto preview = previewOf({{"recipientsTotal", 5}, {"cold", 5}});
        const QList<std::function<void(RiskAssessmentDialog *)>> ways{
            [](RiskAssessmentDialog *d) { QTest::keyClick(d->cancelButton(), Qt::Key_Escape); },
            [](RiskAssessmentDialog *d) {
                QTest::mouseClick(d, Qt::LeftButton, {}, {5, 5});
            },
            [](RiskAssessmentDialog *d) { QTest::mouseClick(d->closeMark(), Qt::LeftButton); },
            [](RiskAssessmentDialog *d) { QTest::mouseClick(d->cancelButton(), Qt::LeftButton); },
        };
        for (const auto &way : ways) {
            std::optional<bool> answer;
            // The returned task is not kept; ask has already shown the dialog, and the answer
            // lands in answer when it closes.
            ask(&window, preview, &answer);
            auto *dialog = window.findChild<RiskAssessmentDialog *>();
            QVERIFY(dialog);
            // Tab stays inside the dialog.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY(dialog->isAncestorOf(QApplication::focusWidget()));
            way(dialog);
            QTRY_VERIFY(answer.has_value());
            QCOMPARE(*answer, false);
            // Waits for the dialog to be gone, so the next round's findChild finds the new dialog
            // and not this one.
            QTRY_VERIFY(!window.findChild<RiskAssessmentDialog *>());
        }
    }
};

QTEST_MAIN(TestBulkPages)
#include "tst_bulk_pages.moc"
