// The settings tab, the webhook screen and the send interval screen as the user meets them: the
// rail's tab and the rows open the real screens, the keyboard and the accessible tree reach every
// control, and the deletion dialogs appear in the window. The screenshot tour shoots each state.

#include "api/app_config.h"
#include "api/shared_service.h"
#include "fake_service.h"
#include "fake_ui_host.h"
#include "pages/desktop_v2/desk_dashboard.h"
#include "pages/desktop_v2/desk_rail.h"
#include "pages/settings_page.h"
#include "pages/settings_state.h"
#include "pages/v2/message_interval/message_interval_page.h"
#include "pages/v2/message_interval/message_interval_state.h"
#include "pages/v2/webhook/webhook_settings_page.h"
#include "pages/v2/webhook/webhook_settings_state.h"
#include "platform/registry.h"
#include "provider/inbox_provider.h"
#include "routes/routes.h"
#include "routes/settings_routes.h"
#include "screenshot_tour.h"
#include "widgets/cc_buttons.h"
#include "widgets/cc_icon_button.h"
#include "widgets/cc_panel.h"
#include "widgets/cc_pill.h"
#include "widgets/cc_text_label.h"
#include "widgets/shell/page_stack.h"
#include "widgets/shell/shell_overlay.h"
#include "widgets/shell/widget_ui_host.h"

#include <QAccessible>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using settings::SettingsRowButton;

namespace {

// The settings screen uses this path as its probe: the answer decides whether the Campaigns
// section is shown.
const QString kCampaigns = QStringLiteral("/api/inst-1/campaigns");
const QString kWebhook = QStringLiteral("/api/inst-1/webhook");
// In these tests account deletion is a GET to this path, and the failure and success cases answer
// it differently.
const QString kDelete = QStringLiteral("/api/customer-delete-account");

// The route factory below is a lambda that captures nothing, so the home page gets its store
// through this global. init creates it and cleanup deletes it.
InboxProvider *gStore = nullptr;
// Registered during static initialization, so the page stack can build the home or the settings
// page from these test-only paths.
const RouteRegistrar kHome("/test/home",
                           [](const QVariantMap &) { return new NorvikHomePage(nullptr, gStore); });
const RouteRegistrar kSettings("/test/settings",
                               [](const QVariantMap &) { return new SettingsPage(); });

void screenshot(QWidget *w, const QString &name) {
    tour::shoot(w, QStringLiteral("settings_") + name);
}

// Matches a row by its visible text and returns null when no row has that text.
SettingsRowButton *row(SettingsPage *page, const QString &title) {
    for (auto *r : page->rowButtons()) {
        if (r->text() == title)
            return r;
    }
    return nullptr;
}

// Only visible buttons count, and the first match wins, so hidden buttons with the same text are
// passed over.
QPushButton *buttonNamed(QWidget *root, const QString &text) {
    for (auto *b : root->findChildren<QPushButton *>()) {
        if (b->text() == text && b->isVisible())
            return b;
    }
    return nullptr;
}

QAccessibleInterface *a11y(QWidget *w) {
    return QAccessible::queryAccessibleInterface(w);
}

// Counts the requests that match both the method and the path, which lets a test prove a call was
// made once or never.
int requestsTo(const FakeService &service, const QByteArray &method, const QString &path) {
    int n = 0;
    for (const auto &r : service.requests())
        n += r.method == method && r.path == path ? 1 : 0;
    return n;
}

} // namespace

class TestSettingsPages : public QObject {
    Q_OBJECT
    FakeService *_service = nullptr;
    // The window parents the stack and the host, so resetting it in cleanup destroys them as well.
    std::unique_ptr<QWidget> _window;
    PageStack *_stack = nullptr;
    WidgetUiHost *_host = nullptr;

    // Casts the stack's current page to T, giving null when the top page is another type.
    template <typename T> T *top() { return qobject_cast<T *>(_stack->currentPage()); }

private Q_SLOTS:
    void initTestCase() { tour::useProductLook(); }

    // Stores and the session are reinstalled for every test. The campaigns and webhook answers set
    // here are defaults that a test can replace by calling on again for the same path.
    void init() {
        testsession::installStores();
        testsession::set(QStringLiteral("inst-1"), QStringLiteral("tok"));
        _service = new FakeService(this);
        AppConfig::setServiceUrl(_service->url());
        _service->on("GET", kCampaigns, FakeAnswer::json(QJsonObject{{"campaigns", QJsonArray{}}}));
        _service->on("GET", kWebhook,
                     FakeAnswer::json(QJsonObject{
                         {"webhookUrl", "https://hooks.glowsalon.example/webhook/whatsapp"}}));
        gStore = new InboxProvider(this);
        _window = std::make_unique<QWidget>();
        _window->resize(1100, 760);
        _stack = new PageStack(_window.get());
        _stack->resize(_window->size());
        _host = new WidgetUiHost(_window.get());
        // The app's global navigator and UI host point at this window's stack and host, so pages
        // navigate and show overlays inside it.
        ui::setNavigator(_stack);
        ui::setUiHost(_host);
        _window->show();
        _window->activateWindow();
        // Key clicks and focus checks need an active window, so the test waits for activation.
        QVERIFY(QTest::qWaitForWindowActive(_window.get()));
    }

    void cleanup() {
        // The navigator is cleared before the window that owns the stack is destroyed.
        ui::setNavigator(nullptr);
        _window.reset();
        delete gStore;
        gStore = nullptr;
        delete _service;
    }

    void theSettingsTabAndItsRowsOpenTheRealScreens() {
        _stack->replaceAll(QStringLiteral("/test/home"));
        auto *home = top<NorvikHomePage>();
        QVERIFY(home);
        // Rail item 5 is the Settings tab, and tabScreen(5) is the screen it shows.
        QVERIFY(home->rail()->items().at(5)->isEnabled());
        QCOMPARE(home->rail()->items().at(5)->accessibleName(), QStringLiteral("Settings"));
        QTest::mouseClick(home->rail()->items().at(5), Qt::LeftButton);
        auto *settings = qobject_cast<SettingsPage *>(home->tabScreen(5));
        QVERIFY(settings);
        QCOMPARE(home->currentScreen(), settings);
        // The Campaigns panel appears only once the probe has answered, so the check waits for it.
        QTRY_VERIFY(settings->sectionPanel(QStringLiteral("Campaigns"))->isVisible());
        QCOMPARE(settings->instanceLabel()->text(), QStringLiteral("inst-1"));
        screenshot(home, QStringLiteral("tab"));

        // A row opens its screen on top; Escape comes back to the same settings screen.
        QTest::mouseClick(row(settings, QStringLiteral("Incoming Webhook")), Qt::LeftButton);
        // The row pushes the webhook route on top of the home page.
        QCOMPARE(_stack->currentRoute(), QString::fromLatin1(routes::kWebhookSettings));
        QVERIFY(top<WebhookSettingsScreen>());
        // Escape pops back to the home page, which still holds the same settings screen object.
        QTest::keyClick(_stack->currentPage(), Qt::Key_Escape);
        QCOMPARE(_stack->currentPage(), home);
        QCOMPARE(home->tabScreen(5), settings);

        // The keyboard reaches a row and Enter opens it; the back arrow returns.
        auto *interval = row(settings, QStringLiteral("Message Interval Settings"));
        interval->setFocus(Qt::TabFocusReason);
        QTest::keyClick(interval, Qt::Key_Return);
        QCOMPARE(_stack->currentRoute(), QString::fromLatin1(routes::kMessageInterval));
        auto *screen = top<MessageIntervalScreen>();
        QVERIFY(screen);
        // The back arrow is found by its object name.
        QTest::mouseClick(screen->findChild<CCIconButton *>(QStringLiteral("backButton")),
                          Qt::LeftButton);
        QCOMPARE(_stack->currentPage(), home);
        // The probe was asked once, however often the tab was shown.
        QCOMPARE(requestsTo(*_service, "GET", kCampaigns), 1);
    }

    void rowsShowWhatTheyOpenAndSayWhenTheyCannotYet() {
        // The probe is answered with a 404, and with the session cleared the instance label shows
        // a dash.
        _service->on("GET", kCampaigns, FakeAnswer::json(QJsonObject{{"message", "no"}}, 404));
        testsession::clear();
        _stack->replaceAll(QStringLiteral("/test/settings"));
        auto *page = top<SettingsPage>();
        // The probe settles on No, which hides the Campaigns section.
        QTRY_VERIFY(page->state()->probe() == SettingsState::Probe::No);
        QVERIFY(!page->sectionPanel(QStringLiteral("Campaigns"))->isVisible());
        QCOMPARE(page->instanceLabel()->text(), QStringLiteral("—"));
        screenshot(page, QStringLiteral("no_campaigns_no_instance"));

        // A row opens its screen once the screen is registered, and says it is coming until then.
        for (const SettingsState::Row &wanted : SettingsState::rows()) {
            // Rows without a route are skipped. For the rest, a registered route means enabled
            // with no tooltip, and an unregistered one means disabled, a "Coming soon" tooltip and
            // description, and a disabled accessible state.
            if (wanted.route.isEmpty())
                continue;
            auto *r = row(page, wanted.title);
            QVERIFY2(r, qPrintable(wanted.title));
            if (routeFactory(wanted.route)) {
                QVERIFY2(r->isEnabled() && r->toolTip().isEmpty(), qPrintable(wanted.title));
                continue;
            }
            QVERIFY2(!r->isEnabled(), qPrintable(wanted.title));
            QCOMPARE(r->toolTip(), QStringLiteral("Coming soon"));
            QVERIFY(
                a11y(r)->text(QAccessible::Description).endsWith(QStringLiteral("Coming soon")));
            QVERIFY(a11y(r)->state().disabled);
        }
        // These rows must be enabled whatever the loop above found.
        for (const QString &title :
             {QStringLiteral("Business Profile"), QStringLiteral("Knowledge Base"),
              QStringLiteral("AI Assistant"), QStringLiteral("Analytics"),
              QStringLiteral("Contacts"), QStringLiteral("Instagram")})
            QVERIFY2(row(page, title)->isEnabled(), qPrintable(title));
        auto *webhook = row(page, QStringLiteral("Incoming Webhook"));
        QVERIFY(webhook->isEnabled());
        QVERIFY(webhook->toolTip().isEmpty());
        QAccessibleInterface *ai = a11y(webhook);
        QCOMPARE(ai->role(), QAccessible::Button);
        QCOMPARE(ai->text(QAccessible::Name), QStringLiteral("Incoming Webhook"));
        QCOMPARE(ai->text(QAccessible::Description),
                 QStringLiteral("POST incoming messages to your server"));
        QVERIFY(row(page, QStringLiteral("FAQ"))->isEnabled());
        QCOMPARE(a11y(page->sectionPanel(QStringLiteral("Workspace")))->text(QAccessible::Name),
                 QStringLiteral("Workspace"));
        QCOMPARE(a11y(page->deleteButton())->text(QAccessible::Name),
                 QStringLiteral("Delete Account"));
        QCOMPARE(a11y(page->logoutButton())->role(), QAccessible::Button);

        // The assistive technology's press opens the row as a click does.
        QAccessibleActionInterface *act = ai->actionInterface();
        QVERIFY(act);
        // The accessible press action opens the webhook route just as a click does.
        act->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(_stack->currentRoute(), QString::fromLatin1(routes::kWebhookSettings));
    }

    void deletionAsksInTheWindowAndEscapeCancels() {
        // A 500 answer makes the deletion fail.
        _service->on("GET", kDelete, FakeAnswer::json(QJsonObject{{"message", "no"}}, 500));
        _stack->replaceAll(QStringLiteral("/test/settings"));
        auto *page = top<SettingsPage>();
        // The test waits until the probe is no longer pending before it presses Delete Account.
        QTRY_VERIFY(page->state()->probe() != SettingsState::Probe::Pending);

        page->deleteButton()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(page->deleteButton(), Qt::Key_Return);
        QTRY_VERIFY(_host->topOverlay());
        shell::ShellOverlay *ask = _host->topOverlay();
        // The question cannot be dismissed, so the click outside it at (5, 5) leaves it up.
        QVERIFY(!ask->dismissible());
        QVERIFY(buttonNamed(ask, QStringLiteral("Cancel")));
        QVERIFY(buttonNamed(ask, QStringLiteral("Delete")));
        screenshot(_window.get(), QStringLiteral("delete_confirm"));
        // A tap outside leaves it up; Escape is "Cancel".
        QTest::mouseClick(ask, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(_host->topOverlay(), ask);
        // Escape goes to the widget that has focus inside the overlay and cancels, and no delete
        // request is sent.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!_host->topOverlay());
        QCOMPARE(requestsTo(*_service, "GET", kDelete), 0);

        QTRY_VERIFY(!page->state()->isDeleting()); // busy from the press until the answer
        page->deleteButton()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(page->deleteButton(), Qt::Key_Return);
        QTRY_VERIFY(_host->topOverlay());
        QTest::mouseClick(buttonNamed(_host->topOverlay(), QStringLiteral("Delete")),
                          Qt::LeftButton);
        // After Delete, the test waits until the top overlay is the error, recognized by its OK
        // button.
        QTRY_VERIFY(_host->topOverlay() && buttonNamed(_host->topOverlay(), QStringLiteral("OK")));
        shell::ShellOverlay *error = _host->topOverlay();
        QCOMPARE(error->card()->accessibleName(), QStringLiteral("Error"));
        QCOMPARE(error->card()->accessibleDescription(),
                 QStringLiteral("Failed to delete account. Please try again."));
        // Only the error is up: the progress layer went first.
        int open = 0;
        for (auto *overlay : _window->findChildren<shell::ShellOverlay *>())
            open += overlay->isFinished() ? 0 : 1;
        QCOMPARE(open, 1);
        screenshot(_window.get(), QStringLiteral("delete_error"));
        QTest::mouseClick(buttonNamed(error, QStringLiteral("OK")), Qt::LeftButton);
        QTRY_VERIFY(!_host->topOverlay());
        QCOMPARE(_stack->currentPage(), page);
        // After the failure the session is kept and the button is enabled again.
        QVERIFY(QCoro::waitFor(SharedService::isLoggedIn()));
        QVERIFY(page->deleteButton()->isEnabled());
    }

    void aDeletedAccountEndsOnTheLoginScreen() {
        auto slow = FakeAnswer::json(QJsonObject{{"success", true}});
        // The 200 ms delay keeps the progress overlay up long enough for its text to be found and
        // shot.
        slow.delayMs = 200;
        _service->on("GET", kDelete, slow);
        _stack->replaceAll(QStringLiteral("/test/settings"));
        auto *page = top<SettingsPage>();
        QTest::mouseClick(page->deleteButton(), Qt::LeftButton);
        QTRY_VERIFY(_host->topOverlay());
        QTest::mouseClick(buttonNamed(_host->topOverlay(), QStringLiteral("Delete")),
                          Qt::LeftButton);
        QTRY_VERIFY(_window->findChild<QWidget *>(QStringLiteral("shellProgressText")));
        screenshot(_window.get(), QStringLiteral("delete_progress"));
        QTRY_VERIFY(_host->topOverlay() && _host->topOverlay()->card()->accessibleName() ==
                                               QStringLiteral("Account Deleted"));
        screenshot(_window.get(), QStringLiteral("delete_done"));
        // Return on the done dialog goes to the login route with a stack depth of 1, and the
        // session is gone.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(_stack->currentRoute(), QString::fromLatin1(routes::kLogin));
        QCOMPARE(_stack->depth(), 1);
        QVERIFY(!QCoro::waitFor(SharedService::isLoggedIn()));
    }

    void theWebhookScreenLoadsClearsAndSaves() {
        auto slow = FakeAnswer::json(
            QJsonObject{{"webhookUrl", "https://hooks.glowsalon.example/webhook/whatsapp"}});
        // The 150 ms delay means the loading state, with the spinner shown and the field hidden,
        // is present right after the push.
        slow.delayMs = 150;
        _service->on("GET", kWebhook, slow);
        _service->on("POST", kWebhook,
                     FakeAnswer::json(QJsonObject{{"success", true}, {"webhookUrl", ""}}));
        _stack->replaceAll(QStringLiteral("/test/settings"));
        (void)_stack->push(QString::fromLatin1(routes::kWebhookSettings));
        auto *screen = top<WebhookSettingsScreen>();
        QVERIFY(screen->spinner()->isVisible());
        QVERIFY(!screen->field()->isVisible());
        screenshot(screen, QStringLiteral("webhook_loading"));
        QTRY_VERIFY(screen->field()->isVisible());
        QVERIFY(!screen->spinner()->isVisible());
        QCOMPARE(screen->field()->text(),
                 QStringLiteral("https://hooks.glowsalon.example/webhook/whatsapp"));
        QVERIFY(screen->clearButton()->isVisible());
        QVERIFY(screen->activeLine()->isVisible());
        QStringList shown;
        // Each pill must be visible. Its shown text is checked against the uppercase list, while
        // its accessible name is the pill's raw data text.
        for (auto *pill : screen->payloadPills()->pills()) {
            QVERIFY(pill->isVisible());
            shown << CCPill::shownText(pill->data());
            QCOMPARE(a11y(pill)->text(QAccessible::Name), pill->data().text);
        }
        QCOMPARE(shown, QStringList({"INSTANCEID", "FROM", "PUSHNAME", "BODY", "TIMESTAMP",
                                     "MESSAGEID", "ISGROUP", "HASMEDIA", "MESSAGETYPE"}));
        QCOMPARE(a11y(screen->field())->text(QAccessible::Name), QStringLiteral("Webhook URL"));
        QCOMPARE(screen->saveButton()->label(), QStringLiteral("Save webhook"));
        screenshot(screen, QStringLiteral("webhook_saved"));

        // The cross empties the field and goes; the empty save clears the webhook.
        QTest::mouseClick(screen->clearButton(), Qt::LeftButton);
        QCOMPARE(screen->field()->text(), QString());
        QVERIFY(!screen->clearButton()->isVisible());
        QVERIFY(screen->field()->hasFocus());
        // Return saves the empty field: one POST with an empty webhookUrl, the active line hidden,
        // and a notice.
        QTest::keyClick(screen->field(), Qt::Key_Return);
        QTRY_VERIFY(!screen->activeLine()->isVisible());
        QCOMPARE(requestsTo(*_service, "POST", kWebhook), 1);
        QCOMPARE(_service->last().json().toObject().value("webhookUrl").toString(), QString());
        QTRY_VERIFY(_host->currentNotice());
        screenshot(_window.get(), QStringLiteral("webhook_cleared"));

        // Typed text goes through the state; a bad address is refused with a notice.
        QTest::keyClicks(screen->field(), QStringLiteral("hooks.example.com"));
        QCOMPARE(screen->state()->field(), QStringLiteral("hooks.example.com"));
        QVERIFY(screen->clearButton()->isVisible());
        QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
        QCOMPARE(requestsTo(*_service, "POST", kWebhook), 1);
        screenshot(_window.get(), QStringLiteral("webhook_invalid"));
    }

    void webhookTextSetByAssistiveTechnologyIsSaved() {
        _service->on("POST", kWebhook, FakeAnswer::json(QJsonObject{{"success", true}}));
        _stack->replaceAll(QStringLiteral("/test/settings"));
        (void)_stack->push(QString::fromLatin1(routes::kWebhookSettings));
        auto *screen = top<WebhookSettingsScreen>();
        QTRY_VERIFY(screen->field()->isVisible());
        QAccessibleInterface *field = a11y(screen->field());
        QVERIFY(field->editableTextInterface());
        // The whole text, from 0 to characterCount, is replaced through the editable text
        // interface, and the state picks up the new value.
        field->editableTextInterface()->replaceText(0, field->textInterface()->characterCount(),
                                                    QStringLiteral("https://n8n.example/hook"));
        QCOMPARE(screen->state()->field(), QStringLiteral("https://n8n.example/hook"));
        QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(requestsTo(*_service, "POST", kWebhook), 1);
        QCOMPARE(_service->last().json().toObject().value("webhookUrl").toString(),
                 QStringLiteral("https://n8n.example/hook"));
    }

    void aSecondPressOfDeleteAccountAsksOnce() {
        _stack->replaceAll(QStringLiteral("/test/settings"));
        auto *page = top<SettingsPage>();
        page->deleteButton()->click();
        // Two presses in a row must still leave exactly one unfinished overlay.
        page->deleteButton()->click(); // as assistive technology can, past the open question
        QTRY_VERIFY(_host->topOverlay());
        int open = 0;
        for (auto *overlay : _window->findChildren<shell::ShellOverlay *>())
            open += overlay->isFinished() ? 0 : 1;
        QCOMPARE(open, 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!_host->topOverlay());
        QCOMPARE(requestsTo(*_service, "GET", kDelete), 0);
    }

    void theIntervalScreenStepsAndSaves() {
        _stack->replaceAll(QStringLiteral("/test/settings"));
        (void)_stack->push(QString::fromLatin1(routes::kMessageInterval));
        auto *screen = top<MessageIntervalScreen>();
        QVERIFY(screen);
        // The interval starts at 2, which is its floor here, so decrease is disabled.
        QCOMPARE(screen->valueLabel()->text(), QStringLiteral("2"));
        QVERIFY(!screen->decreaseButton()->isEnabled());
        QCOMPARE(screen->decreaseButton()->toolTip(), QStringLiteral("Decrease"));
        QCOMPARE(screen->increaseButton()->toolTip(), QStringLiteral("Increase"));
        QCOMPARE(a11y(screen->increaseButton())->text(QAccessible::Name),
                 QStringLiteral("Increase"));
        screenshot(screen, QStringLiteral("interval_fresh"));

        QTest::mouseClick(screen->increaseButton(), Qt::LeftButton);
        QCOMPARE(screen->valueLabel()->text(), QStringLiteral("3"));
        QCOMPARE(a11y(screen->valueLabel())->text(QAccessible::Name), QStringLiteral("3"));
        QVERIFY(screen->decreaseButton()->isEnabled());
        screen->decreaseButton()->setFocus(Qt::TabFocusReason);
        // Return on decrease brings the value back to 2 and disables decrease, and focus moves to
        // increase.
        QTest::keyClick(screen->decreaseButton(), Qt::Key_Return);
        QTRY_COMPARE(screen->valueLabel()->text(), QStringLiteral("2"));
        QVERIFY(!screen->decreaseButton()->isEnabled());
        QVERIFY(screen->increaseButton()->hasFocus()); // the keyboard is not lost
        // Two increases take the value from 2 to 3 to 4, and saving stores 4 in shared
        // preferences.
        QTest::mouseClick(screen->increaseButton(), Qt::LeftButton);
        QTest::mouseClick(screen->increaseButton(), Qt::LeftButton);
        QCOMPARE(screen->saveButton()->label(), QStringLiteral("Save"));
        QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
        QCOMPARE(SharedPreferenceService::getIntervalTime(), 4);
        QTRY_VERIFY(_host->currentNotice());
        screenshot(_window.get(), QStringLiteral("interval_saved"));
    }
};

QTEST_MAIN(TestSettingsPages)
#include "tst_settings_pages.moc"
