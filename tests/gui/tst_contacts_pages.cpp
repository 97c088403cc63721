// The contacts, picker, broadcast list and composer screens as the user meets them: reached
// from the rail and by their routes, their accessible trees, rows acting on Enter and on their
// accessible action, the search clear buttons, keyboard and mouse back, and a picture of each
// state for the screenshot tour.

#include "api/app_config.h"
#include "contrast.h"
#include "fake_service.h"
#include "fake_ui_host.h"
#include "pages/desktop_v2/desk_dashboard.h"
#include "pages/desktop_v2/desk_rail.h"
#include "pages/settings_state.h"
#include "pages/v2/contact_groups/contact_groups_page.h"
#include "pages/v2/contact_groups/contact_groups_state.h"
#include "pages/v2/contact_picker/contact_picker_page.h"
#include "pages/v2/contact_picker/contact_picker_state.h"
#include "pages/v2/contacts/contacts_list_page.h"
#include "pages/v2/contacts/contacts_list_state.h"
#include "pages/v2/group_composer/send_composer_page.h"
#include "pages/v2/group_composer/send_composer_state.h"
#include "provider/inbox_provider.h"
#include "routes/contacts_routes.h"
#include "screenshot_tour.h"
#include "widgets/cc_buttons.h"
#include "widgets/cc_control.h"
#include "widgets/cc_search_field.h"
#include "widgets/shell/page_stack.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QJsonArray>
#include <QLineEdit>
#include <QListView>
#include <QtTest>

namespace {

const QString kContacts = QStringLiteral("/api/all-contacts");
const QString kGroups = QStringLiteral("/api/inst-1/contact-groups");
const QString kBands = QStringLiteral("/api/inst-1/contacts/reputation");

// Names cycle through the eight entries, and from the ninth on an index suffix keeps them
// distinct, so i = 9 gives "Joanna Fox 9". Usernames are 97150 followed by 1000 + i, so i = 0
// gives "971501000", the number later expected for Ann Lee and used as a band key.
QJsonArray people(int count) {
    static const char *names[] = {"Ann Lee",   "Joanna Fox", "ümit Kaya",  "42 Club",
                                  "Bob Stone", "سارة",       "Carla Diaz", "Zed"};
    QJsonArray out;
    for (int i = 0; i < count; ++i) {
        const QString name =
            QString::fromUtf8(names[i % 8]) + (i >= 8 ? QStringLiteral(" %1").arg(i) : QString());
        out.append(QJsonObject{{"name", name},
                               {"username", QStringLiteral("97150%1").arg(1000 + i)},
                               {"shortName", "x"}});
    }
    return out;
}

// Ids run cg_0, cg_1 and so on. Odd indices get a description, and memberCount is i % 3. Index 1
// therefore reads with "Top spenders" and 1 member, and index 2 has no description and 2 members.
QJsonArray groups(int count) {
    QJsonArray out;
    for (int i = 0; i < count; ++i)
        out.append(QJsonObject{
            {"_id", QStringLiteral("cg_%1").arg(i)},
            {"name", i == 1 ? QStringLiteral("عملاء الصبغة") : QStringLiteral("List %1").arg(i)},
            {"description", i % 2 ? QStringLiteral("Top spenders") : QString()},
            {"memberCount", i % 3}});
    return out;
}

// May return null; the callers here dereference the result without checking.
QAccessibleInterface *accessible(QObject *o) {
    return QAccessible::queryAccessibleInterface(o);
}

// As under a screen reader: every change is announced while the pages are built.
struct ScreenReaderListening {
    // Accessibility is active only while this object lives, so the tests that do not use it keep
    // it inactive.
    ScreenReaderListening() { QAccessible::setActive(true); }
    ~ScreenReaderListening() { QAccessible::setActive(false); }
};

// Registered during static initialisation so escapeWhileANewListSavesKeepsIt can reach
// ContactGroupsPage through PageStack::replaceAll; the factory ignores its arguments.
const RouteRegistrar kListsRoute("/test/broadcast-lists",
                                 [](const QVariantMap &) { return new ContactGroupsPage; });

// Counts every recorded request whose path equals this one exactly, whatever its method. A GET and
// a POST to kGroups therefore both add to the count.
int requestsTo(const FakeService &s, const QString &path) {
    int n = 0;
    for (const FakeRequest &r : s.requests())
        n += r.path == path ? 1 : 0;
    return n;
}

} // namespace

// _service is rebuilt for each test by init() and deleted in cleanup(), so answers and the request
// log never carry over between tests.
class TestContactsPages : public QObject {
    Q_OBJECT
    FakeService *_service = nullptr;

private Q_SLOTS:
    void initTestCase() { tour::useProductLook(); }
    void init() {
        // The session stores and instance are set before the service exists and before any page is
        // built, because the inst-1 paths above assume this instance.
        testsession::installStores();
        testsession::set(QStringLiteral("inst-1"), QStringLiteral("tok"));
        _service = new FakeService(this);
        // Must come before any page is constructed, so every request goes to this test's fake
        // service.
        AppConfig::setServiceUrl(_service->url());
        // An empty conversations answer, so any screen that asks for conversations still gets a
        // reply.
        _service->on("GET", QStringLiteral("/api/inst-1/conversations"),
                     FakeAnswer::json(QJsonObject{{"data", QJsonArray{}}, {"total", 0}}));
    }
    void cleanup() { delete _service; }

    void broadcastsTabOpensTheLists() {
        ScopedFakeUi fake;
        _service->on("GET", kGroups,
                     FakeAnswer::json(QJsonObject{{"data", groups(6)}, {"total", 51}}));
        InboxProvider store;
        NorvikHomePage home(nullptr, &store);
        home.resize(1300, 800);
        home.show();
        // Checked first, because a click on a disabled rail item would do nothing and the later
        // cast would fail less clearly.
        QVERIFY(home.rail()->items().at(3)->isEnabled());
        QTest::mouseClick(home.rail()->items().at(3), Qt::LeftButton);
        auto *page = qobject_cast<ContactGroupsPage *>(home.tabScreen(3));
        QVERIFY(page);
        // QTRY because the list fills only after the asynchronous reply.
        QTRY_COMPARE(page->list()->model()->rowCount(), 6);
        QAccessibleInterface *list = accessible(page->list());
        QCOMPARE(list->childCount(), 6);
        // The row's accessible name joins name, description and member count, taken from groups(6)
        // index 1.
        QCOMPARE(list->child(1)->text(QAccessible::Name),
                 QStringLiteral("عملاء الصبغة, Top spenders, 1 member"));
        tour::shoot(&home, QStringLiteral("broadcasts_list"));

        // Enter opens the list in the composer.
        page->list()->setFocus();
        // Return acts on the current row, so it is set first; row 2 carries id cg_2.
        page->list()->setCurrentIndex(page->list()->model()->index(2, 0));
        QTest::keyClick(page->list(), Qt::Key_Return);
        QTRY_COMPARE(fake.nav.top(), QStringLiteral("/contact-groups/composer"));
        QCOMPARE(SendComposerInputs::fromArgs(fake.nav.stack.last().args).groupId,
                 QStringLiteral("cg_2"));
        // Removes the composer entry so later checks of the fake navigator start from the lists.
        fake.nav.pop(false);

        // The new answer is registered before the second page is built and has no total field, so
        // the empty state is reached from the data array alone.
        _service->on("GET", kGroups, FakeAnswer::json(QJsonObject{{"data", QJsonArray{}}}));
        ContactGroupsPage empty;
        empty.resize(900, 700);
        empty.show();
        // The shot is taken only once loading has finished, so it shows the empty state rather
        // than a spinner.
        QTRY_VERIFY(!empty.state()->loading());
        tour::shoot(&empty, QStringLiteral("broadcasts_empty"));
    }

    void contactsScreenFromItsRoute() {
        ScopedFakeUi fake;
        _service->on("GET", kContacts,
                     FakeAnswer::json(QJsonObject{{"data", people(12)}, {"total", 12}}));
        // The screen is looked up through the same route table the app uses, and the unique_ptr
        // owns the parentless widget the factory returns.
        const PageFactory build = routeFactory(QString::fromLatin1(routes::kContacts));
        QVERIFY(build);
        std::unique_ptr<QWidget> screen(build({}));
        auto *page = qobject_cast<ContactsListPage *>(screen.get());
        QVERIFY(page);
        page->resize(900, 800);
        page->show();
        QTRY_COMPARE(page->list()->model()->rowCount(), 12);
        QAccessibleInterface *list = accessible(page->list());
        // A contact row names itself by name and username, with no description part.
        QCOMPARE(list->child(0)->text(QAccessible::Name), QStringLiteral("Ann Lee, 971501000"));
        auto *exporter = page->findChild<QWidget *>(QStringLiteral("contactsExport"));
        QCOMPARE(accessible(exporter)->text(QAccessible::Name), QStringLiteral("Export contacts"));
        QCOMPARE(accessible(exporter)->role(), QAccessible::Button);
        tour::shoot(page, QStringLiteral("contacts_list"));

        // Swapped before the search so the reload it causes returns nothing.
        _service->on("GET", kContacts,
                     FakeAnswer::json(QJsonObject{{"data", QJsonArray{}}, {"total", 0}}));
        // Drives the state directly, without the search field. "zz" then "" gives the same empty
        // data, and only the search text separates "no results" from "empty".
        page->state()->_onSearchChanged("zz");
        QTRY_VERIFY(!page->state()->loading());
        tour::shoot(page, QStringLiteral("contacts_no_results"));
        page->state()->_onSearchChanged("");
        QTRY_VERIFY(!page->state()->loading());
        tour::shoot(page, QStringLiteral("contacts_empty"));
    }

    void rowsActOnTheirAccessibleAction() {
        ScopedFakeUi fake;
        // Active before the pages are built, so rows are made while changes are being announced.
        ScreenReaderListening listening;
        _service->on("GET", kGroups,
                     FakeAnswer::json(QJsonObject{{"data", groups(4)}, {"total", 4}}));
        _service->on("GET", kContacts,
                     FakeAnswer::json(QJsonObject{{"data", people(3)}, {"total", 3}}));
        ContactGroupsPage lists;
        lists.resize(900, 700);
        lists.show();
        QTRY_COMPARE(lists.list()->model()->rowCount(), 4);
        // Group rows have no section headers, so accessible child 2 is model row 2, id cg_2.
        QAccessibleActionInterface *row = accessible(lists.list())->child(2)->actionInterface();
        QVERIFY(row);
        // Exactly one action, press, is offered.
        QCOMPARE(row->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
        row->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(fake.nav.top(), QStringLiteral("/contact-groups/composer"));
        QCOMPARE(SendComposerInputs::fromArgs(fake.nav.stack.last().args).groupId,
                 QStringLiteral("cg_2"));
        fake.nav.pop(false);

        // A contact row opens nothing: it offers no action at all.
        ContactsListPage contacts;
        contacts.resize(900, 700);
        contacts.show();
        QTRY_COMPARE(contacts.list()->model()->rowCount(), 3);
        QAccessibleInterface *contact = accessible(contacts.list())->child(0);
        QCOMPARE(contact->role(), QAccessible::ListItem);
        // Passes whether the row has no action interface at all or one with no action names.
        QVERIFY(!contact->actionInterface() || contact->actionInterface()->actionNames().isEmpty());
    }

    void clearButtonsEmptyTheFieldAndTheSearch() {
        ScopedFakeUi fake;
        _service->on("GET", kContacts,
                     FakeAnswer::json(QJsonObject{{"data", people(12)}, {"total", 12}}));
        // A band request, if one is made, gets an empty object back.
        _service->on("POST", kBands, FakeAnswer::json(QJsonObject{}));
        _service->on("GET", kGroups,
                     FakeAnswer::json(QJsonObject{{"data", groups(6)}, {"total", 6}}));

        // Contacts: one reload, unfiltered, and the field empty.
        ContactsListPage contacts;
        contacts.resize(900, 700);
        contacts.show();
        QTRY_VERIFY(!contacts.state()->loading());
        auto *search = contacts.findChild<CCSearchField *>(QStringLiteral("contactsSearch"));
        // Hidden while the field is empty.
        QVERIFY(search->clearButton()->isHidden());
        QTest::keyClicks(search->lineEdit(), "ann");
        QVERIFY(search->clearButton()->isVisible());
        // The typed search's own load finishes before the count is taken, so only the clear's
        // reload can raise it.
        QTRY_VERIFY(!contacts.state()->loading());
        const int before = requestsTo(*_service, kContacts);
        QTest::mouseClick(search->clearButton(), Qt::LeftButton);
        QCOMPARE(search->text(), QString());
        QCOMPARE(contacts.state()->searchText(), QString());
        QVERIFY(search->clearButton()->isHidden());
        QTRY_VERIFY(!contacts.state()->loading());
        // Gives any late second request time to arrive, so the count proves exactly one reload.
        QTest::qWait(30);
        QCOMPARE(requestsTo(*_service, kContacts), before + 1);
        // The newest request is the clear's reload, and it carries no strSearch query, so it is
        // unfiltered.
        QVERIFY(!_service->last().hasQuery("strSearch"));
        // Text that did not come from keys shows the button too.
        search->lineEdit()->setText(QStringLiteral("zed"));
        QVERIFY(search->clearButton()->isVisible());

        // The picker: the query goes at once, with the text.
        ContactPickerPage picker(ContactPickerInputs{});
        picker.resize(700, 900);
        picker.show();
        // The picker reports progress through loadState, not loading().
        QTRY_COMPARE(picker.state()->loadState(), ContactPickerState::LoadState::Ready);
        auto *pickerSearch = picker.findChild<CCSearchField *>(QStringLiteral("pickerSearch"));
        QTest::keyClicks(pickerSearch->lineEdit(), "jo");
        QTRY_COMPARE(picker.state()->query(), QStringLiteral("jo"));
        QTest::mouseClick(pickerSearch->clearButton(), Qt::LeftButton);
        QCOMPARE(pickerSearch->text(), QString());
        QCOMPARE(picker.state()->query(), QString());
        QVERIFY(pickerSearch->clearButton()->isHidden());

        // Broadcast lists filter on screen: the filter goes with the text, and nothing is asked.
        ContactGroupsPage lists;
        lists.resize(900, 700);
        lists.show();
        // Group lists filter on screen, so the drop to one row is checked at once, without QTRY.
        // "list 3" matches only "List 3" among List 0, 2, 3, 4, 5 and the non-Latin name, which
        // also shows that matching ignores case.
        QTRY_COMPARE(lists.list()->model()->rowCount(), 6);
        auto *listSearch = lists.findChild<CCSearchField *>(QStringLiteral("groupsSearch"));
        QTest::keyClicks(listSearch->lineEdit(), "list 3");
        QCOMPARE(lists.list()->model()->rowCount(), 1);
        // Taken after filtering; clearing must not add a request.
        const int asked = requestsTo(*_service, kGroups);
        QTest::mouseClick(listSearch->clearButton(), Qt::LeftButton);
        QCOMPARE(listSearch->text(), QString());
        QCOMPARE(lists.state()->searchText(), QString());
        QCOMPARE(lists.list()->model()->rowCount(), 6);
        QCOMPARE(requestsTo(*_service, kGroups), asked);
    }

    void settingsRowIsEnabled() {
        // The settings screen asks the page table, as its view does.
        SettingsState settings([](const QString &route) { return bool(routeFactory(route)); });
        const auto &rows = SettingsState::rows();
        int found = -1;
        // Keeps the last matching row; found stays -1 if the contacts route is absent, which fails
        // the check below.
        for (int i = 0; i < rows.size(); ++i) {
            if (rows.at(i).route == QLatin1String(routes::kContacts))
                found = i;
        }
        QVERIFY(found >= 0);
        QVERIFY(settings.isRowEnabled(found));
    }

    void pickerTicksWithEnter() {
        ScopedFakeUi fake;
        _service->on("GET", kContacts,
                     FakeAnswer::json(QJsonObject{{"data", people(20)}, {"total", 20}}));
        // Keys are usernames from people(): 971501000 is Ann Lee (i = 0), 971501001 Joanna Fox (i
        // = 1) and 971501004 Bob Stone (i = 4).
        _service->on(
            "POST", kBands,
            FakeAnswer::json(QJsonObject{{"bands", QJsonObject{{"971501000", "hot"},
                                                               {"971501001", "cold"},
                                                               {"971501004", "excluded"}}}}));
        ContactPickerInputs in;
        in.groupName = "VIP Clients";
        // Joanna Fox starts ticked, which the selection check below relies on.
        in.preselected = {"971501001"};
        ContactPickerPage page(in);
        page.resize(700, 900);
        page.show();
        // More than 20 rows, because letter header rows sit among the 20 contacts.
        QTRY_VERIFY(page.list()->model()->rowCount() > 20);
        // Bands arrive in a separate reply, so the test waits for them before reading row names.
        QTRY_COMPARE(page.state()->bandOf("971501000"), QStringLiteral("hot"));
        QAccessibleInterface *list = accessible(page.list());
        // Child 0 is the "A" header and child 1 is Ann Lee, whose "hot" band reads as "Active" in
        // her name.
        QCOMPARE(list->child(0)->text(QAccessible::Name), QStringLiteral("A"));
        QCOMPARE(list->child(1)->text(QAccessible::Name),
                 QStringLiteral("Ann Lee, 971501000, Active, not selected"));
        page.list()->setFocus();
        page.list()->setCurrentIndex(page.list()->model()->index(1, 0));
        QTest::keyClick(page.list(), Qt::Key_Return);
        // The preselected number stays first and the ticked one is appended.
        QCOMPARE(page.state()->selected(), (QStringList{"971501001", "971501000"}));
        tour::shoot(&page, QStringLiteral("picker_ready"));
        CC_VERIFY_READABLE(&page);
        auto *confirm = page.findChild<QWidget *>(QStringLiteral("pickerConfirm"));
        // The confirm label counts the selection: one preselected plus one ticked makes 2.
        QCOMPARE(accessible(confirm)->text(QAccessible::Name), QStringLiteral("Add 2 recipients"));

        // A 500 status with an empty body drives the picker into its Error state.
        _service->on("GET", kContacts, FakeAnswer::json(QJsonObject{}, 500));
        ContactPickerPage failed(ContactPickerInputs{});
        failed.resize(700, 900);
        failed.show();
        QTRY_COMPARE(failed.state()->loadState(), ContactPickerState::LoadState::Error);
        tour::shoot(&failed, QStringLiteral("picker_error"));
        CC_VERIFY_READABLE(&failed);
    }

    void composerLeavesWithEscapeAndMouseBack() {
        ScopedFakeUi fake;
        // Seeds two entries so the composer has something beneath it to pop back to.
        fake.nav.stack.append({QStringLiteral("/"), {}});
        fake.nav.stack.append({QStringLiteral("/contact-groups/composer"), {}});
        // The group detail is fetched by id under kGroups; members are given with a leading plus.
        _service->on(
            "GET", kGroups + "/cg_1",
            FakeAnswer::json(QJsonObject{
                {"group", QJsonObject{{"_id", "cg_1"},
                                      {"name", "VIP Clients"},
                                      {"description", "Top spenders"},
                                      {"members", QJsonArray{"+971501000", "+971501001"}}}}}));
        _service->on("POST", kGroups + "/cg_1/send", FakeAnswer::json(QJsonObject{}));
        SendComposerPage page({"cg_1", "VIP"});
        page.resize(900, 800);
        page.show();
        QTRY_VERIFY(page.state()->group());
        auto *send = page.findChild<QWidget *>(QStringLiteral("composerSend"));
        QCOMPARE(accessible(send)->text(QAccessible::Name), QStringLiteral("Send broadcast"));
        QCOMPARE(accessible(page.findChild<QWidget *>(QStringLiteral("composerMedia")))
                     ->text(QAccessible::Name),
                 QStringLiteral("Add media"));
        // Send starts disabled while the message field is empty.
        QVERIFY(!send->isEnabled());
        tour::shoot(&page, QStringLiteral("composer_loaded"));
        auto *field = page.findChild<QWidget *>(QStringLiteral("composerField"));
        QTest::keyClicks(field, "Hello everyone");
        QVERIFY(send->isEnabled());
        // A double activation sends once.
        QTest::mouseClick(send, Qt::LeftButton);
        // Both clicks land before the reply, yet only one bubble and one send request may result.
        QTest::mouseClick(send, Qt::LeftButton);
        QTRY_COMPARE(page.state()->bubbles().first().status, SendComposerState::Status::Sent);
        QCOMPARE(page.state()->bubbles().size(), 1);
        QCOMPARE(requestsTo(*_service, kGroups + "/cg_1/send"), 1);
        tour::shoot(&page, QStringLiteral("composer_sent"));

        // Records each pop with its boolean argument.
        QSignalSpy popped(&fake.nav, &FakeNavigator::popped);
        QTest::keyClick(&page, Qt::Key_Escape);
        QCOMPARE(popped.size(), 1);
        QCOMPARE(popped.first().first().toBool(), false);
        // The mouse's back button, pressed over the message field.
        QTest::mousePress(qobject_cast<QAbstractScrollArea *>(field)->viewport(), Qt::BackButton);
        QCOMPARE(popped.size(), 2);
        QCOMPARE(popped.last().first().toBool(), false);
    }

    void escapeWhileANewListSavesKeepsIt() {
        // A real PageStack and host replace ScopedFakeUi, so pages are actually pushed and popped.
        FakeUiHost host;
        ui::setUiHost(&host);
        QWidget window;
        window.resize(900, 700);
        auto *stack = new PageStack(&window);
        stack->resize(900, 700);
        ui::setNavigator(stack);
        window.show();
        window.activateWindow();
        // Key events reach the focus widget only once the window is active.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        _service->on("GET", kGroups,
                     FakeAnswer::json(QJsonObject{{"data", groups(2)}, {"total", 2}}));
        FakeAnswer slow = FakeAnswer::json(QJsonObject{{"added", 0}});
        // The 200 ms delay keeps the form in its saving state while the back gestures are sent.
        slow.delayMs = 200;
        _service->on("POST", kGroups, slow);
        stack->replaceAll(QStringLiteral("/test/broadcast-lists"));
        auto *lists = qobject_cast<ContactGroupsPage *>(stack->currentPage());
        QVERIFY(lists);
        QTRY_VERIFY(!lists->state()->loading());
        // Opens the form through the state, without clicking any button.
        lists->state()->_openCreateDialog();
        QTRY_COMPARE(stack->depth(), 2);
        auto *form = qobject_cast<GroupFormPage *>(stack->currentPage());
        QVERIFY(form);
        QTest::keyClicks(form->findChild<QLineEdit *>(), "Leads");
        auto *submit = form->findChild<QWidget *>(QStringLiteral("groupFormSubmit"));
        submit->setFocus();
        QTest::keyClick(submit, Qt::Key_Space);
        // Checked at once: Space on the focused submit must start the save synchronously.
        QVERIFY(form->state()->saving());
        // Every way back while it saves: the form stays until the list is made...
        QWidget *focused = QApplication::focusWidget();
        QVERIFY(focused);
        QTest::keyClick(focused, Qt::Key_Escape);
        QTest::keyClick(focused, Qt::Key_Left, Qt::AltModifier);
        QTest::mousePress(form, Qt::BackButton);
        // None of the three gestures popped the form while it was saving.
        QCOMPARE(stack->depth(), 2);
        // ...then closes itself, and the lists screen loads the new list.
        QTRY_COMPARE(requestsTo(*_service, kGroups), 3);
        QCOMPARE(stack->depth(), 1);
        QCOMPARE(_service->last().method, QByteArray("GET"));
        // Clears the globals before the stack and host go out of scope, so later tests never reach
        // destroyed objects.
        ui::setNavigator(nullptr);
        ui::setUiHost(nullptr);
    }

    void groupFormShots() {
        ScopedFakeUi fake;
        // Default inputs give create mode, with its title.
        GroupFormPage create(GroupFormInputs{}.toArgs());
        create.resize(700, 800);
        create.show();
        QCOMPARE(create.state()->title(), QStringLiteral("New broadcast list"));
        tour::shoot(&create, QStringLiteral("broadcast_form_create"));
        // The way out is never dressed as the main action.
        QCOMPARE(create.findChild<CCPrimaryButton *>(QStringLiteral("groupFormCancel"))->kind(),
                 CCButtonKind::Quiet);
        QCOMPARE(create.findChild<CCPrimaryButton *>(QStringLiteral("groupFormSubmit"))->kind(),
                 CCButtonKind::Primary);
        CC_VERIFY_READABLE(&create);
        contacts::ContactGroup g;
        g.id = "cg_1";
        g.name = "VIP Clients";
        // Edit mode fills the name field from the given group.
        GroupFormPage edit(GroupFormInputs{g}.toArgs());
        edit.resize(700, 600);
        edit.show();
        QCOMPARE(edit.state()->name(), QStringLiteral("VIP Clients"));
        tour::shoot(&edit, QStringLiteral("broadcast_form_edit"));
    }
};

// QTEST_MAIN creates the application; the moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_MAIN(TestContactsPages)
#include "tst_contacts_pages.moc"
