// The inbox page widget wired to its state: first load, list areas, banner, search, opening,
// and the desktop ways to delete and refresh.

#include "fixtures/inbox_fixtures.h"
#include "model/conversation_display.h"
#include "pages/v2/inbox/inbox_page.h"
#include "pages/v2/inbox/inbox_row_delegate.h"
#include "pages/v2/inbox/inbox_state.h"
#include "provider/inbox_provider.h"
#include "screenshot_tour.h"
#include "theme/app_colors.h"
#include "widgets/cc_empty.h"
#include "widgets/cc_search_field.h"
#include "widgets/cc_segmented_control.h"
#include "widgets/shell/notice_bar.h"
#include "widgets/shell/widget_ui_host.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

namespace {

// A reference to the fixture's list path, used both to script the list answer and to pick out list
// requests from everything else the page sends.
const QString &kList = inboxtest::kListPath;

// Four rows, one of each kind the inbox paints. Row 0 has unread messages, a recent time and a
// strong pending suggestion. Row 1 was auto-sent in auto mode. Row 2 is an Instagram conversation
// keyed by its conversationId and handle, in human mode. Row 3 is a right-to-left name and message
// with mode off. Tests reach rows by position, so the order matters: row 1 is the one deleted by
// key, row 2 the Instagram row, row 0 the one swiped.
QJsonArray demoRows() {
    // Taken when the answer is built, five minutes before now, so row 0's relative time always
    // reads "5m" in the accessible-name check however long the run takes.
    const QString recent = QDateTime::currentDateTimeUtc().addSecs(-300).toString(Qt::ISODate);
    return {
        QJsonObject{{"customerPhone", "+96170111222"},
                    {"customerName", "Rana Haddad"},
                    {"lastMessage", "Is the blue dress in stock?"},
                    {"unreadCount", 2},
                    {"lastMessageAt", recent},
                    {"pendingSuggestion", QJsonObject{{"text", "Yes!"}, {"strongMatch", true}}}},
        QJsonObject{{"customerPhone", "96171333444"},
                    {"customerName", "Omar"},
                    {"lastMessage", "Thanks, done"},
                    {"lastAiAction", "auto_sent"},
                    {"mode", "auto"},
                    {"lastMessageAt", "2024-03-04T10:00:00Z"}},
        QJsonObject{{"channel", "instagram"},
                    {"conversationId", "ig-1"},
                    {"participantHandle", "lea.boutique"},
                    {"displayName", "Léa"},
                    {"lastMessage", "Hi"},
                    {"mode", "human"}},
        QJsonObject{{"customerPhone", "4915112345678"},
                    {"customerName", "سارة"},
                    {"lastMessage", "مرحبا، هل المتجر مفتوح؟"},
                    {"mode", "off"}},
    };
}

// Builds a raw mouse event so a press, move and release sequence can carry an explicit held-button
// set. The button that caused the event is always LeftButton, and `buttons` is what is still held,
// so a release passes NoButton. The global point is mapped from the widget so both positions
// agree.
void sendMouse(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons) {
    const QPointF global = w->mapToGlobal(QPointF(pos));
    QMouseEvent e(type, QPointF(pos), global, Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

} // namespace

// Each test gets a fresh fixture in init and tears it down in cleanup. The page is created by
// showPage, or built directly by the last test, and is owned here until cleanup.
class TstInboxPage final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void firstFrameLoadsThenShowsRows();
    void bannerAndEmptyStateFollowState();
    void segmentsAndRefreshControls();
    void tapHandsRowToOwner();
    void deleteKeyAndUndo();
    void undoOutlivesOtherNotices();
    void swipeTowardStartDeletes();
    void contextMenuDeleteFromKeyboard();
    void paintsEveryKindOfRow();
    void keyboardReachesNamedControlsAndRows();
    void escapeEmptiesTheSearch_data();
    void escapeEmptiesTheSearch();
    void touchpadPullRefreshes();
    void instagramMarkStandsBesideItsName();

private:
    // Scripts the list answer before the page exists, so the page's first request already finds
    // it; delayMs holds the answer back so the loading state can be seen.
    InboxPage *showPage(int delayMs = 0);
    // The first load and the picture batch it starts have both been answered.
    void waitLoaded();
    // Only requests to the list path, so picture batches or deletes sent by the page do not count
    // when a test asks whether a list fetch happened.
    [[nodiscard]] QList<FakeRequest> listRequests() const;

    // The fixture owns the server, the fake UI and the store; the next three pointers are borrowed
    // from it and go away with it.
    inboxtest::InboxFixture *_fx = nullptr;
    FakeService *_server = nullptr;
    InboxProvider *_store = nullptr;
    ScopedFakeUi *_ui = nullptr;
    InboxPage *_page = nullptr;
    // Counts the store's changed signals from init onward; waitLoaded reads it to know when the
    // loading has settled.
    QSignalSpy *_storeChanged = nullptr;
};

// Runs once per run: the product look for the screenshots and the session the fixture's requests
// are made under.
void TstInboxPage::initTestCase() {
    tour::useProductLook();
    inboxtest::setSession();
}

// The spy is attached before any page exists, so it sees every change from the very first load.
void TstInboxPage::init() {
    _fx = new inboxtest::InboxFixture;
    _server = _fx->server;
    _ui = _fx->ui;
    _store = _fx->store;
    _storeChanged = new QSignalSpy(_store, &InboxProvider::changed);
}

// The page is deleted before the fixture because it was built on the fixture's store. Deleting a
// null page is harmless when a test never showed one. The spy goes before the store it watches.
void TstInboxPage::cleanup() {
    delete _page;
    _page = nullptr;
    delete _storeChanged;
    delete _fx;
}

// The page has no parent, so it is its own top-level window at a 340×720 phone-like size. The
// answer reports a total of 4, matching the four demo rows.
InboxPage *TstInboxPage::showPage(int delayMs) {
    FakeAnswer answer = FakeAnswer::json(QJsonObject{{"data", demoRows()}, {"total", 4}});
    answer.delayMs = delayMs;
    _server->on("GET", kList, answer);
    _page = new InboxPage(nullptr, _store);
    // A do-nothing open handler, so a tap always has somewhere to go; the tests that check opening
    // replace it with one that records.
    _page->setOnOpen([](const Conversation &) {});
    _page->resize(340, 720);
    _page->show();
    return _page;
}

// First waits for all four demo rows in the model, then for at least three change notifications,
// the point this test takes as both the list and its picture batch being answered.
void TstInboxPage::waitLoaded() {
    QTRY_COMPARE(_page->listModel()->conversationCount(), 4);
    QTRY_VERIFY(_storeChanged->size() >= 3);
}

QList<FakeRequest> TstInboxPage::listRequests() const {
    return _fx->requestsTo(kList);
}

void TstInboxPage::firstFrameLoadsThenShowsRows() {
    // A 300 ms delay keeps the first answer pending long enough to catch the progress indicator
    // before any rows exist.
    showPage(300);
    QVERIFY(QTest::qWaitForWindowExposed(_page));
    QVERIFY(_server->waitForRequests(1));
    // The very first request is the list fetch, and it uses the "all" filter, the default segment.
    QCOMPARE(_server->requests().first().queryValue("filter"), QStringLiteral("all"));
    // Loading with nothing yet: the progress indicator.
    QTRY_COMPARE(_page->currentListArea(), _page->progress());
    // Once answered, the list view replaces the progress indicator. The cast gives QCOMPARE two
    // pointers of the same type.
    QTRY_COMPARE(_page->currentListArea(), static_cast<QWidget *>(_page->listView()));
    QCOMPARE(_page->listModel()->conversationCount(), 4);
    QCOMPARE(_page->listView()->accessibleName(), QStringLiteral("Conversations"));
}

void TstInboxPage::bannerAndEmptyStateFollowState() {
    showPage();
    waitLoaded();
    QVERIFY(_page->aiBanner()->isHidden());
    // Turning the instance's AI off locally shows the banner at once; no waiting is needed, so the
    // page reacts to the store change in the same call.
    _store->setInstanceAiLocally({.enabled = false});
    QVERIFY(!_page->aiBanner()->isHidden());
    QCOMPARE(_page->aiBanner()->text(),
             QStringLiteral("AI Assistant is off — drafts are paused. Manage in Settings."));
    // In a narrow column the banner stays inside the page instead of widening it.
    _page->resize(300, 720);
    // Retried because the layout settles only after the resize is processed; the banner's right
    // edge must stay inside the 300 px page.
    QTRY_VERIFY(_page->aiBanner()->geometry().right() < _page->width());
    // The page's minimum width must not exceed 300, or the banner would force the column wider.
    QVERIFY(_page->minimumSizeHint().width() <= 300);

    // "zzz" matches none of the four rows. Each key goes straight into the state's search text,
    // and the empty state appears with the same title it has when there are no conversations at
    // all.
    QTest::keyClicks(_page->searchField()->lineEdit(), QStringLiteral("zzz"));
    QCOMPARE(_page->state()->searchText(), QStringLiteral("zzz"));
    QCOMPARE(_page->currentListArea(), static_cast<QWidget *>(_page->emptyState()));
    QCOMPARE(_page->emptyState()->data().title, QStringLiteral("No conversations yet"));
    // Clearing the field brings the list back without any waiting.
    _page->searchField()->lineEdit()->clear();
    QCOMPARE(_page->currentListArea(), static_cast<QWidget *>(_page->listView()));
}

void TstInboxPage::segmentsAndRefreshControls() {
    showPage();
    waitLoaded();
    // Requests are cleared before each action, so the first recorded list request is the one that
    // action caused.
    _server->clearRequests();

    // Segment 1 is the unread filter; selecting it sends a list fetch with filter=unread.
    _page->segments()->buttons().at(1)->click();
    QCOMPARE(_page->segments()->selectedIndex(), 1);
    QTRY_VERIFY(!listRequests().isEmpty());
    QCOMPARE(listRequests().first().queryValue("filter"), QStringLiteral("unread"));

    _server->clearRequests();
    // F5 on the list refreshes with the current filter, so the refresh keeps "unread" instead of
    // going back to "all".
    QTest::keyClick(_page->listView(), Qt::Key_F5);
    QTRY_VERIFY(!listRequests().isEmpty());
    QCOMPARE(listRequests().first().queryValue("filter"), QStringLiteral("unread"));

    _server->clearRequests();
    // The refresh control is reached as a plain widget; the cast checks that it is a button before
    // it is named and clicked.
    auto *refresh = qobject_cast<QAbstractButton *>(_page->refreshButton());
    QVERIFY(refresh);
    QCOMPARE(refresh->accessibleName(), QStringLiteral("Refresh"));
    refresh->click();
    // Only checks that a fetch was sent, not which filter it used.
    QTRY_VERIFY(!listRequests().isEmpty());
}

// Three ways to open a row must each hand the conversation to the open handler: a click, Return on
// the current row, and the accessible press action. Keys are "ig:" plus the conversationId for
// Instagram rows and "wa:" plus the phone, with its plus sign, for the others.
void TstInboxPage::tapHandsRowToOwner() {
    showPage();
    waitLoaded();
    QList<Conversation> opened;
    _page->setOnOpen([&opened](const Conversation &c) { opened << c; });
    QListView *list = _page->listView();
    // The centre of row 2's rectangle lands on the Instagram row.
    const QRect r = list->visualRect(_page->listModel()->index(2));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    QCOMPARE(opened.size(), 1);
    QCOMPARE(conversation::keyOf(opened.first()), QStringLiteral("ig:ig-1"));

    // Enter on the focused row opens it too.
    list->setFocus();
    list->setCurrentIndex(_page->listModel()->index(0));
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(opened.size(), 2);
    QCOMPARE(conversation::keyOf(opened.last()), QStringLiteral("wa:+96170111222"));

    // A screen reader opens a row with the row's default action.
    QAccessibleInterface *row = QAccessible::queryAccessibleInterface(list)->child(2);
    QVERIFY(row && row->actionInterface());
    QCOMPARE(row->actionInterface()->actionNames().value(0),
             QAccessibleActionInterface::pressAction());
    row->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(opened.size(), 3);
    QCOMPARE(conversation::keyOf(opened.last()), QStringLiteral("ig:ig-1"));
    QVERIFY(row->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::showMenuAction()));
}

// Delete removes row 1 from the store at once, leaving 3, and reports it to the deleted handler
// with a "Chat deleted" notice. Closing the notice through its action, which is the Undo button,
// puts the row back at position 1. No request reaches the service, so the service delete waits for
// the notice to time out; see the swipe test.
void TstInboxPage::deleteKeyAndUndo() {
    showPage();
    waitLoaded();
    QList<Conversation> deleted;
    _page->setOnDeleted([&deleted](const Conversation &c) { deleted << c; });
    _server->clearRequests();

    QListView *list = _page->listView();
    list->setFocus();
    list->setCurrentIndex(_page->listModel()->index(1));
    QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(_store->conversations().size(), 3);
    QCOMPARE(deleted.size(), 1);
    QCOMPARE(deleted.first().customerPhone, QStringLiteral("96171333444"));
    QCOMPARE(_ui->host.lastNoticeText(), QStringLiteral("Chat deleted"));

    _ui->host.closeNotice(ui::NoticeClose::Action);
    QTRY_COMPARE(_store->conversations().size(), 4);
    QCOMPARE(_store->conversations().at(1).customerPhone, QStringLiteral("96171333444"));
    // Zero requests since the clear means neither a delete nor a reload was sent.
    QCOMPARE(_server->requests().size(), 0);
}

// In the window's own notices: a notice shown during the undo window neither closes "Chat
// deleted" nor deletes the chat on the service; Undo still brings it back.
void TstInboxPage::undoOutlivesOtherNotices() {
    showPage();
    waitLoaded();
    // A real notice host parented to the page replaces the fake one for this test, so it is freed
    // with the page in cleanup.
    auto *host = new WidgetUiHost(_page);
    ui::setUiHost(host);
    _server->clearRequests();
    QListView *list = _page->listView();
    list->setFocus();
    list->setCurrentIndex(_page->listModel()->index(1));
    QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(_store->conversations().size(), 3);
    // A QPointer turns null if the second notice destroys the first, so the next check fails
    // cleanly instead of touching freed memory.
    QPointer<shell::NoticeBar> deleted = host->currentNotice();
    QVERIFY(deleted);
    QCOMPARE(deleted->text(), QStringLiteral("Chat deleted"));

    (void)host->showNotice(
        {QStringLiteral("Couldn't load this conversation."), ui::Tone::Error, 60000, {}});
    QVERIFY(deleted && !deleted->isClosed());
    // Clicking the first notice's own action button is the Undo.
    QTest::mouseClick(deleted->actionButton(), Qt::LeftButton);
    QTRY_COMPARE(_store->conversations().size(), 4);
    QCOMPARE(_store->conversations().at(1).customerPhone, QStringLiteral("96171333444"));
    QCOMPARE(_server->requests().size(), 0);
}

void TstInboxPage::swipeTowardStartDeletes() {
    showPage();
    waitLoaded();
    QListView *list = _page->listView();
    QWidget *vp = list->viewport();
    const QRect r = list->visualRect(_page->listModel()->index(0));
    // 20 px inside row 0's right edge, on its vertical centre, so every swipe below stays on row
    // 0.
    const QPoint start(r.right() - 20, r.center().y());

    // Toward the end edge: nothing happens.
    sendMouse(vp, QEvent::MouseButtonPress, start - QPoint(200, 0), Qt::LeftButton);
    sendMouse(vp, QEvent::MouseMove, start, Qt::LeftButton);
    sendMouse(vp, QEvent::MouseButtonRelease, start, Qt::NoButton);
    QCOMPARE(_store->conversations().size(), 4);

    // A short swipe toward the start edge springs back.
    sendMouse(vp, QEvent::MouseButtonPress, start, Qt::LeftButton);
    sendMouse(vp, QEvent::MouseMove, start - QPoint(40, 0), Qt::LeftButton);
    sendMouse(vp, QEvent::MouseButtonRelease, start - QPoint(40, 0), Qt::NoButton);
    QCOMPARE(_store->conversations().size(), 4);
    QCOMPARE(_ui->host.notices.size(), 0);

    // Far enough: the row goes, with the undo notice.
    sendMouse(vp, QEvent::MouseButtonPress, start, Qt::LeftButton);
    sendMouse(vp, QEvent::MouseMove, start - QPoint(60, 0), Qt::LeftButton);
    sendMouse(vp, QEvent::MouseMove, start - QPoint(200, 0), Qt::LeftButton);
    sendMouse(vp, QEvent::MouseButtonRelease, start - QPoint(200, 0), Qt::NoButton);
    QCOMPARE(_store->conversations().size(), 3);
    QCOMPARE(_ui->host.lastNoticeText(), QStringLiteral("Chat deleted"));

    _server->clearRequests();
    // Unlike the Action close, a Timeout close commits the delete: the one request after the clear
    // is a DELETE for row 0.
    _ui->host.closeNotice(ui::NoticeClose::Timeout);
    QVERIFY(_server->waitForRequests(1));
    QCOMPARE(_server->last().method, QByteArray("DELETE"));
    // The path carries the fixture session's instance and row 0's phone with its plus sign left as
    // it is.
    QCOMPARE(_server->last().path, QStringLiteral("/api/demo-instance/conversations/+96170111222"));
}

// A Keyboard-reason context menu event, like the menu key, sent while the current row is 2, the
// Instagram row. The popup is found through the active popup widget, with retries until it shows.
// Its last action, Delete, is chosen by making it active and pressing Return. The point given sits
// near the list's top-left corner, away from row 2, yet row 2 is the one that goes, so a keyboard
// menu acts on the current row.
void TstInboxPage::contextMenuDeleteFromKeyboard() {
    showPage();
    waitLoaded();
    QListView *list = _page->listView();
    list->setFocus();
    list->setCurrentIndex(_page->listModel()->index(2));
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5),
                            list->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(list, &event);
    QMenu *menu = nullptr;
    QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
    // The action texts are read before Return, because choosing an action closes the menu.
    QStringList offered;
    for (QAction *a : menu->actions())
        offered << a->text();
    // Chosen the way a keyboard user does.
    menu->setActiveAction(menu->actions().last());
    QTest::keyClick(menu, Qt::Key_Return);
    QCOMPARE(offered, (QStringList{"Open", "Delete"}));
    QTRY_COMPARE(_store->conversations().size(), 3);
    // Row 2 was the only Instagram row, so none may remain.
    QVERIFY(std::none_of(_store->conversations().cbegin(), _store->conversations().cend(),
                         [](const Conversation &c) { return c.isInstagram(); }));
    QCOMPARE(_ui->host.lastNoticeText(), QStringLiteral("Chat deleted"));
}

void TstInboxPage::paintsEveryKindOfRow() {
    showPage();
    waitLoaded();
    // Selection is set by key and must read back as the same key wrapped in an optional.
    _page->setSelectedKey(QStringLiteral("ig:ig-1"));
    QCOMPARE(_page->selectedKey(), std::optional<QString>("ig:ig-1"));
    _store->setInstanceAiLocally({.enabled = false}); // the banner joins the picture
    // Grabbing renders the page to an image, which must not be null.
    const QImage shot = _page->grab().toImage();
    QVERIFY(!shot.isNull());
    // The selected Instagram row is taller than a WhatsApp row.
    QListView *list = _page->listView();
    // Row 2 is both selected and an Instagram row; it must be taller than WhatsApp row 0.
    QVERIFY(list->visualRect(_page->listModel()->index(2)).height() >
            list->visualRect(_page->listModel()->index(0)).height());
    tour::shoot(_page, QStringLiteral("inbox_page"));
}

void TstInboxPage::keyboardReachesNamedControlsAndRows() {
    showPage();
    waitLoaded();
    // Tab moves focus only inside the active window, so the test waits for activation first.
    _page->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(_page));

    // Tab from the first control round the page, collecting what takes focus.
    QWidget *first = _page->refreshButton();
    first->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), first);
    QList<QWidget *> reached;
    for (QWidget *w = first; w && !reached.contains(w) && reached.size() < 20;
         w = QApplication::focusWidget()) {
        reached << w;
        QTest::keyClick(w, Qt::Key_Tab);
    }
    // The search field, the list and every segment button must be reachable by Tab.
    QVERIFY(reached.contains(_page->searchField()->lineEdit()));
    QVERIFY(reached.contains(_page->listView()));
    for (QAbstractButton *b : _page->segments()->buttons())
        QVERIFY2(reached.contains(b), qPrintable(b->text()));
    // Every widget Tab reaches must have an accessible name and a real role; NoRole and the
    // generic Client role fail, with the widget's class in the message.
    for (QWidget *w : std::as_const(reached)) {
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
        QVERIFY(a);
        QVERIFY2(!a->text(QAccessible::Name).isEmpty(), w->metaObject()->className());
        QVERIFY2(a->role() != QAccessible::NoRole && a->role() != QAccessible::Client,
                 w->metaObject()->className());
    }

    // Rows speak what their painting shows, not just the name.
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(_page->listView());
    QCOMPARE(list->role(), QAccessible::List);
    QAccessibleInterface *rana = list->child(0);
    QVERIFY(rana);
    QCOMPARE(rana->text(QAccessible::Name),
             QStringLiteral("Rana Haddad, Is the blue dress in stock?, 5m, AI draft waiting, "
                            "SUGGEST, 2 unread"));
    QCOMPARE(list->child(1)->text(QAccessible::Name),
             QStringLiteral("Omar, ✨ Thanks, done, Mar 4, AUTO · PAUSED"));
    QCOMPARE(list->child(2)->text(QAccessible::Name),
             QStringLiteral("Léa, Instagram, @lea.boutique, Hi, HUMAN"));
}

// Escape in the search field empties a search and shows every row again; in an empty field
// the key is left unused, for whoever else wants it.
void TstInboxPage::escapeEmptiesTheSearch_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("rowsFound");
    QTest::newRow("a search") << "omar" << 1;
    QTest::newRow("an empty field") << "" << 4;
}

void TstInboxPage::escapeEmptiesTheSearch() {
    // The event is sent by hand so its accepted flag can be read afterwards. Escape is accepted
    // only when there was text to clear; in an empty field it stays unaccepted so it can pass on.
    // In both cases the field and the state end empty and all four rows return.
    QFETCH(QString, typed);
    QFETCH(int, rowsFound);
    showPage();
    waitLoaded();
    QLineEdit *field = _page->searchField()->lineEdit();
    field->setFocus();
    // An empty string types nothing, which leaves the field empty for that data row.
    QTest::keyClicks(field, typed);
    QTRY_COMPARE(_page->listModel()->conversationCount(), rowsFound);

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(field, &escape);
    QCOMPARE(escape.isAccepted(), !typed.isEmpty());
    QCOMPARE(field->text(), QString());
    QCOMPARE(_page->state()->searchText(), QString());
    QTRY_COMPARE(_page->listModel()->conversationCount(), 4);
}

void TstInboxPage::touchpadPullRefreshes() {
    showPage();
    waitLoaded();
    _server->clearRequests();
    QWidget *vp = _page->listView()->viewport();
    // 40 px below the viewport's top, in the middle, so every wheel event lands on the list while
    // it is scrolled to the top.
    const QPointF at(vp->width() / 2.0, 40);
    // Builds a wheel event with a pixel delta, an angle delta and a scroll phase. The final false
    // means the delta is not inverted.
    const auto wheel = [&](QPoint pixels, QPoint angle, Qt::ScrollPhase phase) {
        QWheelEvent e(at, vp->mapToGlobal(at), pixels, angle, Qt::NoButton, Qt::NoModifier, phase,
                      false);
        QApplication::sendEvent(vp, &e);
    };

    // A refresh announces itself at once, so counting notifications needs no waiting.
    QSignalSpy started(_store, &InboxProvider::changed);

    // A mouse wheel turned up at the top is not a pull.
    for (int i = 0; i < 5; ++i)
        wheel({}, {0, 120}, Qt::NoScrollPhase);
    // A short touchpad pull springs back.
    wheel({}, {}, Qt::ScrollBegin);
    wheel({0, 30}, {0, 30}, Qt::ScrollUpdate);
    wheel({}, {}, Qt::ScrollEnd);
    QCOMPARE(started.size(), 0);

    // A long one refreshes once, however far it goes.
    wheel({}, {}, Qt::ScrollBegin);
    for (int i = 0; i < 6; ++i)
        wheel({0, 30}, {0, 30}, Qt::ScrollUpdate);
    wheel({}, {}, Qt::ScrollEnd);
    QCOMPARE(started.size(), 1);
    // A refresh counts as started as soon as the gesture ends: the signal fired and loading is
    // already true.
    QVERIFY(_store->loading());
    // The fetch itself is retried for, and it must ask for page 1.
    QTRY_COMPARE(listRequests().size(), 1);
    QCOMPARE(listRequests().first().queryValue("page"), QStringLiteral("1"));
}

// Builds its own page with two Instagram rows, a right-to-left name at row 0 and a Latin name at
// row 1, and scans the grabbed viewport for pixels of the brand red, taken here as the camera
// mark. The Arabic row's red must start right of the panel's centre and end at least 12 px inside
// its right edge. The Latin row's red must all lie within 16 px past the avatar and its two 12 px
// gaps.
void TstInboxPage::instagramMarkStandsBesideItsName() {
    // An Arabic name is set against the right; its camera mark goes beside it there, not at
    // the far left across the row.
    const QJsonArray rows{QJsonObject{{"channel", "instagram"},
                                      {"conversationId", "ig-ar"},
                                      {"participantHandle", "layla.shop"},
                                      {"displayName", "\u0644\u064a\u0644\u0649"},
                                      {"lastMessage", "Hi"}},
                          QJsonObject{{"channel", "instagram"},
                                      {"conversationId", "ig-en"},
                                      {"participantHandle", "lea.boutique"},
                                      {"displayName", "L\u00e9a"},
                                      {"lastMessage", "Hi"}}};
    // Scripted directly rather than through showPage, since this test needs these two rows and a
    // total of 2.
    _server->on("GET", kList, FakeAnswer::json(QJsonObject{{"data", rows}, {"total", 2}}));
    _page = new InboxPage(nullptr, _store);
    _page->setOnOpen([](const Conversation &) {});
    _page->resize(340, 720);
    _page->show();
    QTRY_COMPARE(_page->listModel()->conversationCount(), 2);
    QListView *list = _page->listView();
    const QImage shot = list->viewport()->grab().toImage();
    const auto redOnFirstLine = [&](int row) {
        const QRectF panel =
            InboxRowDelegate::panelRect(list->visualRect(_page->listModel()->index(row)));
        // Right of the avatar, on the first line.
        QList<int> xs;
        // Rows 12 to 32 px below the panel's top, the first text line. Columns start 12 px plus
        // the avatar width from the panel's left, so the avatar is skipped: with a 40 px avatar
        // the scan would start at 52 px.
        for (int y = int(panel.top()) + 12; y < int(panel.top()) + 33; ++y) {
            for (int x = int(panel.left()) + 12 + InboxRowDelegate::kAvatarSize; x < panel.right();
                 ++x) {
                const QColor c = QColor(shot.pixel(x, y));
                // Within 30 on each channel of AppColors::red counts as red, which allows for
                // antialiased edges.
                if (qAbs(c.red() - AppColors::red.red()) < 30 &&
                    qAbs(c.green() - AppColors::red.green()) < 30 &&
                    qAbs(c.blue() - AppColors::red.blue()) < 30)
                    xs << x;
            }
        }
        // Sorted so first() is the leftmost red pixel and last() the rightmost.
        std::sort(xs.begin(), xs.end());
        return std::pair{xs, panel};
    };
    const auto [arabic, arabicPanel] = redOnFirstLine(0);
    QVERIFY(!arabic.isEmpty());
    QVERIFY2(arabic.first() > arabicPanel.center().x(), "the mark is far from the Arabic name");
    QVERIFY(arabic.last() <= arabicPanel.right() - 12);
    const auto [latin, latinPanel] = redOnFirstLine(1);
    QVERIFY(!latin.isEmpty());
    QVERIFY(latin.last() < latinPanel.left() + 12 + InboxRowDelegate::kAvatarSize + 12 + 16);
    tour::shoot(_page, QStringLiteral("inbox_instagram"));
}

QTEST_MAIN(TstInboxPage)
#include "tst_inbox_page.moc"
