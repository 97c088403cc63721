// The command palette, the shortcut sheet and the section keys on the desktop home: opened by
// keys and from the rail, driven by the keyboard and through the accessibility interface.

#include "api/app_config.h"
#include "api/socket_service.h"
#include "fake_service.h"
#include "fake_ui_host.h"
#include "model/conversation_display.h"
#include "pages/command_palette.h"
#include "pages/dashboard_page.h"
#include "pages/desktop_v2/desk_dashboard.h"
#include "pages/desktop_v2/desk_dashboard_state.h"
#include "pages/desktop_v2/desk_messages_split.h"
#include "pages/desktop_v2/desk_messages_split_state.h"
#include "pages/desktop_v2/desk_rail.h"
#include "pages/home_keys.h"
#include "pages/mobile_dashboard.h"
#include "pages/shortcuts.h"
#include "pages/v2/inbox/inbox_page.h"
#include "platform/default_facilities.h"
#include "platform/registry.h"
#include "provider/inbox_provider.h"
#include "routes/contacts_routes.h"
#include "widgets/cc_search_field.h"
#include "widgets/shell/page_stack.h"

#include <QAccessible>
#include <QLineEdit>
#include <QListView>
#include <QShortcut>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A field that claims every key combination for its own editing, as text fields do with some
// (Ctrl+K deletes to the end of the line under X11).
class GreedyField final : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    // Accepting ShortcutOverride tells Qt the focused widget wants the key press itself, so an
    // application shortcut for the same keys would normally not fire; returning true stops further
    // handling of that override.
    bool event(QEvent *e) override {
        if (e->type() == QEvent::ShortcutOverride) {
            e->accept();
            return true;
        }
        // All other events, typing included, keep the ordinary line-edit behaviour.
        return QLineEdit::event(e);
    }
};

// One extra tab gets a screen in this test, with a field to land on.
const DeskTabRegistrar kBulk(1, [] {
    // The screen and its field carry object names because the tests find the focused widget by
    // name after Ctrl+2 or after picking "Bulk" in the palette. The field is a GreedyField so
    // those tests also show that the section keys and Ctrl+K still work while it has focus.
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("bulkScreen"));
    auto *field = new GreedyField(w);
    field->setObjectName(QStringLiteral("bulkField"));
    return w;
});

// The fake service returns these two conversations in this order. Tests look up Omar by typing,
// and take Layla as conversations().at(0). Choosing Omar must select the key "wa:" followed by his
// phone.
const QJsonArray kRows{
    QJsonObject{
        {"customerPhone", "+971 50 000 0001"}, {"customerName", "Layla"}, {"lastMessage", "Hi"}},
    QJsonObject{
        {"customerPhone", "+971 50 000 0002"}, {"customerName", "Omar"}, {"lastMessage", "Price?"}},
};

// A shorthand the tests use to read roles, names, descriptions and actions, as assistive
// technology would see them.
QAccessibleInterface *accessible(QObject *o) {
    return QAccessible::queryAccessibleInterface(o);
}

} // namespace

class TestCommandPalette : public QObject {
    Q_OBJECT
    FakeService *_service = nullptr;
    // Each test gets a new store from init() and loses it in cleanup(). Every home page built here
    // is handed this store.
    InboxProvider *_store = nullptr;
    // The temporary directory lives as long as the test object. init() names one preferences file
    // per test function inside it, so settings written by one test are not read by the next.
    QTemporaryDir _dir;

    // A desktop home on screen with the store loaded; the conversation pane is a field.
    std::unique_ptr<NorvikHomePage> showHome() {
        // The conversation pane is replaced by a plain QLineEdit named after the conversation key.
        // This gives the F6 test a focusable widget without building the real pane.
        auto home = std::make_unique<NorvikHomePage>(nullptr, _store);
        home->messages()->setConversationFactory([](const Conversation &c, QWidget *parent) {
            auto *pane = new QLineEdit(parent);
            pane->setObjectName(conversation::keyOf(c));
            return static_cast<QWidget *>(pane);
        });
        home->resize(1300, 800);
        home->show();
        home->activateWindow();
        // A window that never becomes active gives nullptr, which every caller turns into a failed
        // QVERIFY.
        if (!QTest::qWaitForWindowActive(home.get()))
            return nullptr;
        // Blocks until the store's refresh has fetched the two rows, so the palette and select()
        // find conversations as soon as this returns.
        QCoro::waitFor(_store->refresh());
        return home;
    }

    // The search runs through the top-level window, not the widget itself. findChild returns
    // nullptr when no palette is open, which the tests use after Escape to check that it closed.
    static CommandPaletteView *paletteOf(QWidget *w) {
        return w->window()->findChild<CommandPaletteView *>();
    }

    // Ctrl+K with the keyboard in `from`.
    static CommandPaletteView *openWithKeys(QWidget *from) {
        // Focus is set before the key is sent, so the shortcut is matched where the keyboard
        // really is.
        from->setFocus();
        QTest::keyClick(from, Qt::Key_K, Qt::ControlModifier);
        return paletteOf(from);
    }

private Q_SLOTS:
    // This runs before every test. The session, the per-test preferences file, the fake service
    // and its conversation answer must all exist before the InboxProvider is created.
    void init() {
        testsession::installStores();
        testsession::set(QStringLiteral("inst-1"), QStringLiteral("tok"));
        platform::registry().keyValueStore = std::make_shared<platform::SettingsKeyValueStore>(
            _dir.filePath(QStringLiteral("prefs-%1.ini").arg(QTest::currentTestFunction())));
        _service = new FakeService(this);
        AppConfig::setServiceUrl(_service->url());
        // The answer is fixed at two rows with a total of 2, so the palette and the inbox list see
        // exactly kRows.
        _service->on("GET", QStringLiteral("/api/inst-1/conversations"),
                     FakeAnswer::json(QJsonObject{{"data", kRows}, {"total", kRows.size()}}));
        _store = new InboxProvider(this);
    }

    // The pair is deleted here rather than left to the parent, so each test starts with a new
    // store and a service that has logged no requests.
    void cleanup() {
        delete _store;
        delete _service;
    }

    void ctrlKOpensADialogAndEscapeGivesTheKeyboardBack() {
        ScopedFakeUi fake;
        auto home = showHome();
        QVERIFY(home);
        // From a text field, which would otherwise take Ctrl+K for its own editing.
        QWidget *start = home->messages()->inbox()->searchField()->lineEdit();
        // QTRY_COMPARE waits until focus has really moved, because setFocus on a freshly shown
        // window may take effect only after events are processed.
        start->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), start);
        CommandPaletteView *view = openWithKeys(start);
        QVERIFY(view);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(view->field()));

        // A dialog with a name, a named field that says how many results there are.
        QAccessibleInterface *card = accessible(view->parentWidget());
        QCOMPARE(card->role(), QAccessible::Dialog);
        QCOMPARE(card->text(QAccessible::Name), QStringLiteral("Command palette"));
        QAccessibleInterface *field = accessible(view->field());
        QCOMPARE(field->role(), QAccessible::EditableText);
        QVERIFY(!field->text(QAccessible::Name).isEmpty());
        // "bulk" matches only the Bulk screen. The description starts with the count and then the
        // row's name joined to its group.
        QTest::keyClicks(view->field(), QStringLiteral("bulk"));
        QVERIFY2(field->text(QAccessible::Description)
                     .startsWith(QStringLiteral("1 result. Bulk, Screens")),
                 qPrintable(field->text(QAccessible::Description)));

        // A second Ctrl+K while it is up opens no second palette.
        QTest::keyClick(view->field(), Qt::Key_K, Qt::ControlModifier);
        // A single view after a second Ctrl+K shows that the key is ignored while the palette is
        // open.
        QCOMPARE(home->window()->findChildren<CommandPaletteView *>().size(), 1);

        // Closing must give focus back to the search field that opened the palette, and must leave
        // the section unchanged at 0.
        QTest::keyClick(view->field(), Qt::Key_Escape);
        QTRY_COMPARE(QApplication::focusWidget(), start);
        QTRY_VERIFY(!paletteOf(home.get()));
        QCOMPARE(home->state()->selectedTab(), 0);
    }

    void typingThenEnterOpensTheConversationInTheSplit() {
        ScopedFakeUi fake;
        auto home = showHome();
        QVERIFY(home);
        // Opening from a rail item rather than a text field checks that Ctrl+K works wherever
        // focus is.
        CommandPaletteView *view = openWithKeys(home->rail()->items().at(0));
        QVERIFY(view);
        QTest::keyClicks(view->field(), QStringLiteral("omar"));
        QCOMPARE(view->list()->model()->index(0, 0).data().toString(), QStringLiteral("Omar"));
        QTest::keyClick(view->field(), Qt::Key_Return);
        // Enter on "Omar" selects the conversation in the messages split. With kRows the key is
        // "wa:+971 50 000 0002".
        QTRY_COMPARE(home->messages()->state()->selectedKey().value_or(QString()),
                     QStringLiteral("wa:+971 50 000 0002"));
        QTRY_VERIFY(home->messages()->conversationPane());
        // An empty navigation log means the conversation opened in place, with no page pushed.
        QVERIFY(fake.nav.log.isEmpty());
    }

    void arrowKeysChooseTheResultEnterOpens() {
        ScopedFakeUi fake;
        auto home = showHome();
        QVERIFY(home);
        CommandPaletteView *view = openWithKeys(home->rail()->items().at(0));
        QVERIFY(view);
        // Empty field: the screens in rail order, "Messages" then "Bulk".
        QTest::keyClick(view->field(), Qt::Key_Down);
        QCOMPARE(view->list()->currentIndex().row(), 1);
        QTest::keyClick(view->field(), Qt::Key_Up);
        QTest::keyClick(view->field(), Qt::Key_Down);
        QTest::keyClick(view->field(), Qt::Key_Return);
        // Row 1 is the Bulk screen, so Enter switches the home to tab 1 and closes the palette.
        QTRY_COMPARE(home->state()->selectedTab(), 1);
        QTRY_VERIFY(!paletteOf(home.get()));
    }

    void theTableKeysWinOverAFieldThatClaimsThem() {
        ScopedFakeUi fake;
        auto home = showHome();
        QVERIFY(home);
        // Ctrl+2 switches to the Bulk tab, and focus moves onto the GreedyField, which claims
        // every key combination.
        QTest::keyClick(home->rail()->items().at(0), Qt::Key_2, Qt::ControlModifier);
        QTRY_COMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("bulkField"));
        QWidget *field = QApplication::focusWidget();
        // Ctrl+K must still open the palette even though the focused field accepts every
        // ShortcutOverride.
        CommandPaletteView *view = openWithKeys(field);
        QVERIFY(view);
        QTest::keyClick(view->field(), Qt::Key_Escape);
        QTRY_COMPARE(QApplication::focusWidget(), field);
        // Ctrl+1 still switches sections from inside the greedy field. QCOMPARE without retry
        // shows the switch happens as the key is handled.
        QTest::keyClick(field, Qt::Key_1, Qt::ControlModifier);
        QCOMPARE(home->state()->selectedTab(), 0);
    }

    void listRowsNameTheirGroupAndOpenByTheirDefaultAction() {
        ScopedFakeUi fake;
        auto home = showHome();
        QVERIFY(home);
        // The rail's search button is a second way to open the palette besides Ctrl+K.
        home->rail()->searchButton()->click();
        CommandPaletteView *view = paletteOf(home.get());
        QVERIFY(view);
        QAccessibleInterface *list = accessible(view->list());
        QAccessibleInterface *row = nullptr;
        // The loop stops at the first row whose accessible name is "Bulk, Screens". If no row
        // matches, row stays null and the QVERIFY fails.
        for (int i = 0; i < list->childCount() && !row; ++i)
            if (list->child(i)->text(QAccessible::Name) == QStringLiteral("Bulk, Screens"))
                row = list->child(i);
        QVERIFY(row);
        QVERIFY(row->actionInterface());
        // The press action stands for what a screen reader's default action would do. It must
        // switch the tab and hand focus to the new screen's field.
        row->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(home->state()->selectedTab(), 1);
        QTRY_COMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("bulkField"));
    }

    void ctrlNumbersGoToSectionsAndF6MovesBetweenRegions() {
        ScopedFakeUi fake;
        auto home = showHome();
        QVERIFY(home);
        QWidget *railItem = home->rail()->items().at(0);
        railItem->setFocus();
        QTest::keyClick(railItem, Qt::Key_2, Qt::ControlModifier);
        // The tab index changes while the key is handled, but focus reaches bulkField only after
        // the event loop runs, hence the QTRY.
        QCOMPARE(home->state()->selectedTab(), 1);
        QTRY_COMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("bulkField"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_1, Qt::ControlModifier);
        QCOMPARE(home->state()->selectedTab(), 0);

        // Messages: rail → list → conversation → rail.
        home->messages()->state()->select(_store->conversations().at(0));
        QTRY_VERIFY(home->messages()->conversationPane());
        railItem->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), railItem);
        // Each F6 moves focus to the next region: rail, then the inbox list, then the conversation
        // pane, then back to the rail.
        QTest::keyClick(railItem, Qt::Key_F6);
        QTRY_COMPARE(QApplication::focusWidget(),
                     static_cast<QWidget *>(home->messages()->inbox()->listView()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
        QTRY_COMPARE(QApplication::focusWidget(), home->messages()->conversationPane());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
        QTRY_COMPARE(QApplication::focusWidget(), railItem);
    }

    void beforeTheLinkOnlyLogOutIsOffered() {
        ScopedFakeUi fake;
        // Resetting the socket service leaves the dashboard unlinked, so no home is built inside
        // it. The reset is repeated after the block, once the page is destroyed, so the next test
        // starts from the same state.
        SocketService::instance().resetForTests();
        {
            DashboardPage page(nullptr, _store);
            page.resize(1280, 800);
            page.show();
            page.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&page));
            QVERIFY(!page.home());
            QTest::keyClick(&page, Qt::Key_K, Qt::ControlModifier);
            CommandPaletteView *view = paletteOf(&page);
            QVERIFY(view);
            // Before linking, the palette offers a single row, "Log out".
            QCOMPARE(view->list()->model()->rowCount(), 1);
            QCOMPARE(view->list()->model()->index(0, 0).data().toString(),
                     QStringLiteral("Log out"));
            // Screens are not searchable here, so "bulk" leaves no rows, and the field's
            // description says "No results".
            QTest::keyClicks(view->field(), QStringLiteral("bulk"));
            QCOMPARE(view->list()->model()->rowCount(), 0);
            QCOMPARE(view->field()->accessibleDescription(), QStringLiteral("No results"));
        }
        SocketService::instance().resetForTests();
    }

    void theContactsScreenOpenedToExportStartsTheExport() {
        ScopedFakeUi fake;
        const PageFactory build = routeFactory(ContactsListInputs::kRoute);
        QVERIFY(build);
        // The page is built once with exportNow false and once with it true. Requests are cleared
        // first so each pass checks only its own traffic.
        for (const bool exportNow : {false, true}) {
            _service->clearRequests();
            std::unique_ptr<QWidget> page(build(ContactsListInputs{exportNow}.toArgs()));
            // The export reads every contact in pages of 100; the list alone reads 25.
            QVERIFY(_service->waitForRequests(1));
            if (exportNow)
                QTRY_VERIFY(std::any_of(
                    _service->requests().cbegin(), _service->requests().cend(),
                    [](const FakeRequest &r) { return r.queryValue("pageSize") == "100"; }));
            else
                QCOMPARE(_service->last().queryValue("pageSize"), QStringLiteral("25"));
        }
    }

    // Nothing is shown here. Building the three homes is enough to make them register their
    // QShortcuts, and the sheet is read as a tree.
    void everyRegisteredShortcutIsInTheSheet() {
        ScopedFakeUi fake;
        // Every home that registers keys, and the sheet as it is shown.
        NorvikHomePage desk(nullptr, _store);
        DashboardPage link(nullptr, _store);
        MobileDashboard narrow(nullptr, _store);
        ShortcutSheet sheet;
        QHash<QString, QStringList> listed; // id → the heading and the texts of its row
        for (int g = 0; g < sheet.topLevelItemCount(); ++g) {
            QTreeWidgetItem *heading = sheet.topLevelItem(g);
            for (int r = 0; r < heading->childCount(); ++r) {
                QTreeWidgetItem *row = heading->child(r);
                // Headings are top-level items and rows are their children. Column 0 holds the
                // action, column 1 the key text, and the user-role data holds the id. A repeated
                // id overwrites the earlier entry.
                listed.insert(row->data(0, Qt::UserRole).toString(),
                              {heading->text(0), row->text(0), row->text(1)});
            }
        }
        int walked = 0;
        for (QWidget *home : QList<QWidget *>{&desk, &link, &narrow}) {
            for (QShortcut *s : home->findChildren<QShortcut *>()) {
                ++walked;
                // Every shortcut must carry an id that is in the shortcuts table and in the sheet,
                // with the same heading and action.
                const QString id = s->property(kShortcutIdProperty).toString();
                QVERIFY2(!id.isEmpty(), "a shortcut registered outside the table");
                const shortcuts::Entry *entry = shortcuts::find(id);
                QVERIFY2(entry, qPrintable(id));
                QVERIFY2(listed.contains(id), qPrintable(id));
                QCOMPARE(listed[id].at(0), entry->screen);
                QCOMPARE(listed[id].at(1), entry->action);
                // The sheet's key column may list several sequences, so each key is checked by
                // containment, using the platform's native text, as the sheet shows it.
                for (const QKeySequence &k : s->keys())
                    QVERIFY2(listed[id].at(2).contains(k.toString(QKeySequence::NativeText)),
                             qPrintable(id + QStringLiteral(": ") + k.toString()));
            }
        }
        // Without this check the loop could pass while walking no shortcuts at all.
        QVERIFY(walked > 0);
        // The sections and F6 are among them.
        QVERIFY(listed.contains(shortcuts::sectionId(5)));
        QCOMPARE(listed[shortcuts::sectionId(5)].at(1), QStringLiteral("Go to Settings"));
        QCOMPARE(listed[shortcuts::sectionId(5)].at(2),
                 QKeySequence(Qt::CTRL | Qt::Key_6).toString(QKeySequence::NativeText));
    }

    void ctrlSlashAndF1OpenTheSheet() {
        ScopedFakeUi fake;
        auto home = showHome();
        QVERIFY(home);
        QWidget *start = home->rail()->items().at(0);
        for (const QKeySequence &keys :
             {QKeySequence(Qt::CTRL | Qt::Key_Slash), QKeySequence(Qt::Key_F1)}) {
            // Focus is reset on each pass, because the previous pass's Escape must first have
            // returned it to the rail item.
            start->setFocus();
            QTRY_COMPARE(QApplication::focusWidget(), start);
            QTest::keySequence(start, keys);
            auto *sheet = home->window()->findChild<ShortcutSheet *>();
            QVERIFY2(sheet, qPrintable(keys.toString()));
            // The sheet takes focus as it opens, and its parent card reports the Dialog role.
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(sheet));
            QCOMPARE(accessible(sheet->parentWidget())->role(), QAccessible::Dialog);
            QTest::keyClick(sheet, Qt::Key_Escape);
            QTRY_COMPARE(QApplication::focusWidget(), start);
            // The sheet must be gone before the next pass, so findChild cannot find the one from
            // the previous pass.
            QTRY_VERIFY(!home->window()->findChild<ShortcutSheet *>());
        }
    }

    void collapseMenuIsOneTabStopWhenExpanded() {
        ScopedFakeUi fake;
        auto home = showHome();
        QVERIFY(home);
        // The rail is expanded explicitly, so the state left by an earlier test cannot decide
        // whether the wordmark strip is showing.
        home->state()->setCollapsed(false);
        QTRY_VERIFY(home->rail()->wordmarkStrip()->isVisible());
        int stops = 0;
        QWidget *first = home->rail()->brand();
        QWidget *w = first;
        // The walk starts at the brand and follows the focus chain until it comes back round or
        // reaches null. It counts visible widgets that Tab can reach and that are named "Collapse
        // menu".
        do {
            if (w->isVisible() && (w->focusPolicy() & Qt::TabFocus) &&
                accessible(w)->text(QAccessible::Name) == QStringLiteral("Collapse menu"))
                ++stops;
            w = w->nextInFocusChain();
        } while (w && w != first);
        QCOMPARE(stops, 1);
        // The chevron still collapses by mouse.
        QTest::mouseClick(home->rail()->chevron(), Qt::LeftButton);
        QTRY_VERIFY(home->state()->collapsed());
    }
};

// QTEST_MAIN builds the application and runs each private slot as a test, calling init() before
// and cleanup() after each one.
QTEST_MAIN(TestCommandPalette)
#include "tst_command_palette.moc"
