// Every screen the program can show: the screens reached by route, and the screens of the desktop
// rail's tabs. A new screen is added here in one line.

#include "pages/screens.h"

#include "pages/custom_web_view.h"
#include "pages/dashboard_page.h"
#include "pages/desktop_v2/desk_dashboard.h"
#include "pages/desktop_v2/desk_dashboard_state.h"
#include "pages/login_page.h"
#include "pages/mobile_dashboard.h"
#include "pages/settings_page.h"
#include "pages/v2/ai_settings/ai_settings_page.h"
#include "pages/v2/analytics/analytics_page.h"
#include "pages/v2/bulk/messages_contacts_page.h"
#include "pages/v2/bulk/send_message_screen.h"
#include "pages/v2/business_profile/business_profile_page.h"
#include "pages/v2/campaigns/campaigns_page.h"
#include "pages/v2/contact_groups/contact_groups_page.h"
#include "pages/v2/contact_picker/contact_picker_page.h"
#include "pages/v2/contacts/contacts_list_page.h"
#include "pages/v2/conversation/conversation_page.h"
#include "pages/v2/group_composer/send_composer_page.h"
#include "pages/v2/inbox/inbox_page.h"
#include "pages/v2/instagram/instagram_connect_page.h"
#include "pages/v2/instagram/instagram_webview_page.h"
#include "pages/v2/knowledge/knowledge_home_page.h"
#include "pages/v2/knowledge/knowledge_item_form_page.h"
#include "pages/v2/knowledge/knowledge_type_list_page.h"
#include "pages/v2/message_interval/message_interval_page.h"
#include "pages/v2/reports/message_report_page.h"
#include "pages/v2/schedule/create_scheduled_message.h"
#include "pages/v2/schedule/schedule_messages_list_page.h"
#include "pages/v2/test_your_ai/test_your_ai_page.h"
#include "pages/v2/webhook/webhook_settings_page.h"
#include "routes/contacts_routes.h"
#include "routes/conversation_route.h"
#include "routes/instagram_routes.h"
#include "routes/knowledge_route.h"
#include "routes/mobile_routes.h"
#include "routes/report_routes.h"
#include "routes/routes.h"
#include "routes/schedule_route.h"
#include "routes/send_message_route.h"
#include "routes/settings_routes.h"
#include "widgets/cc_top_bar.h"
#include "widgets/shell/page_stack.h"

namespace {

// One entry of the route table: the route's key and the factory that builds its page from the
// navigation arguments.
struct Screen {
    // A plain C string, turned into a QString as Latin-1 when it is registered.
    const char *route;
    PageFactory build;
};

// Each factory returns a new widget with no parent. Pages that take inputs read them from the
// argument map with their inputs type's fromArgs; the others ignore the map.
const Screen kScreens[] = {
    {routes::kLogin, [](const QVariantMap &) -> QWidget * { return new LoginPage(); }},
    {routes::kDashboard, [](const QVariantMap &) -> QWidget * { return new DashboardPage(); }},
    {routes::WebPageInputs::kRoute,
     [](const QVariantMap &args) -> QWidget * {
         // The address and title come from the arguments, so this one route serves any web page.
         const auto in = routes::WebPageInputs::fromArgs(args);
         return new CustomWebView(in.url, in.title);
     }},
    {ConversationInputs::kRoute,
     [](const QVariantMap &args) -> QWidget * {
         // The conversation to open is read from the arguments, so the same route builds a page
         // for any conversation.
         return new ConversationPage(ConversationInputs::fromArgs(args));
     }},
    {SendMessageInputs::kRoute,
     [](const QVariantMap &args) -> QWidget * {
         // Built fresh on each navigation with the inputs read from that navigation's arguments.
         return new SendMessageScreen(SendMessageInputs::fromArgs(args));
     }},
    {routes::kScheduleMessages,
     [](const QVariantMap &) -> QWidget * { return new CreateScheduledMessage(); }},
    {routes::kMessageInterval,
     [](const QVariantMap &) -> QWidget * { return new MessageIntervalScreen(); }},
    {routes::kWebhookSettings,
     [](const QVariantMap &) -> QWidget * { return new WebhookSettingsScreen(); }},
    {routes::kKnowledge, [](const QVariantMap &) -> QWidget * { return new KnowledgeHomePage(); }},
    {routes::kAiSettings, [](const QVariantMap &) -> QWidget * { return new AiSettingsPage(); }},
    {routes::kBusinessProfile,
     [](const QVariantMap &) -> QWidget * { return new BusinessProfilePage(); }},
    {routes::kTestYourAi, [](const QVariantMap &) -> QWidget * { return new TestYourAiPage(); }},
    {routes::reports::kAnalytics,
     [](const QVariantMap &) -> QWidget * { return new CCBarPage({}, new AnalyticsPage()); }},
    {routes::reports::kCampaigns,
     [](const QVariantMap &) -> QWidget * { return new CampaignsPage(); }},
    {ContactsListInputs::kRoute,
     [](const QVariantMap &args) -> QWidget * {
         // Like the other pages with inputs, it gets a typed value rather than the raw map; the
         // group form below is the exception and takes the map itself.
         return new ContactsListPage(ContactsListInputs::fromArgs(args));
     }},
    {ContactPickerInputs::kRoute,
     [](const QVariantMap &args) -> QWidget * {
         return new ContactPickerPage(ContactPickerInputs::fromArgs(args));
     }},
    {GroupFormInputs::kRoute,
     [](const QVariantMap &args) -> QWidget * { return new GroupFormPage(args); }},
    {SendComposerInputs::kRoute,
     [](const QVariantMap &args) -> QWidget * {
         // The composer's inputs are decoded here, before the page exists.
         return new SendComposerPage(SendComposerInputs::fromArgs(args));
     }},
    {routes::kMobileDashboard,
     [](const QVariantMap &) -> QWidget * { return new MobileDashboard(); }},
    {routes::kInstagramConnect,
     [](const QVariantMap &) -> QWidget * { return new InstagramConnectPage(); }},
    {routes::kInstagramWebview,
     [](const QVariantMap &) -> QWidget * { return new InstagramWebviewPage(); }},
};

// The rail's tabs after "Messages" (which the home builds itself), by their index in the rail:
// "Bulk", "Schedule", "Broadcasts", "Activity", "Settings". A tab without a screen here is shown
// but cannot be chosen.
struct DeskTab {
    // The tab's position in the rail. It runs from 1 to 5 here, since position 0, "Messages", is
    // built by the home itself.
    int index;
    // Takes no arguments, unlike a route's factory: a tab is reached by choosing it, not by
    // navigating with inputs.
    DeskTabFactory build;
};

// The same pages as the mobile table from index 1 on. Three of them get false here where the
// mobile table passes true, the flag its heading ties to the narrow form.
const QList<DeskTab> kDeskTabs{
    {1, []() -> QWidget * { return new MessagesContactsPage(); }},
    {2, []() -> QWidget * { return new ScheduleMessagesListScreenPage(false); }},
    {3, []() -> QWidget * { return new ContactGroupsPage(false); }},
    {4, []() -> QWidget * { return new MessageReportPageList(false); }},
    {5, []() -> QWidget * { return new SettingsPage(); }},
};

// The bottom navigation's tabs of the mobile dashboard, in their narrow form: "Messages",
// "Bulk", "Schedule", "Broadcasts", "Activity", "Settings".
struct MobileTab {
    // Starts at 0: unlike the desk rail, the mobile bottom navigation gets "Messages" from this
    // table, as the inbox page.
    int index;
    MobileTabFactory build;
};

// Index 0 is the inbox; indexes 1 to 5 build the same pages as the desk rail, with the narrow flag
// set to true.
const QList<MobileTab> kMobileTabs{
    {0, []() -> QWidget * { return new InboxPage(); }},
    {1, []() -> QWidget * { return new MessagesContactsPage(); }},
    {2, []() -> QWidget * { return new ScheduleMessagesListScreenPage(true); }},
    {3, []() -> QWidget * { return new ContactGroupsPage(true); }},
    {4, []() -> QWidget * { return new MessageReportPageList(true); }},
    {5, []() -> QWidget * { return new SettingsPage(); }},
};

// The library's own table is in place as soon as it is loaded, for the program and for tests.
[[maybe_unused]] const bool kRegistered = (registerScreens(), true);

} // namespace

// Fills the route table, then the desk tabs, then the mobile tabs, then a list route and a form
// route for every knowledge type. It already runs once through kRegistered, and the flag makes
// every later call return at once.
void registerScreens() {
    static bool done = false;
    if (done)
        return;
    // Set before anything is registered, so a registration that calls back in here returns instead
    // of registering twice.
    done = true;
    // Routes go in in the array's order.
    for (const Screen &screen : kScreens)
        registerRoute(QString::fromLatin1(screen.route), screen.build);
    for (const DeskTab &tab : kDeskTabs)
        registerDeskTab(tab.index, tab.build);
    for (const MobileTab &tab : kMobileTabs)
        registerMobileTab(tab.index, tab.build);
    // Each knowledge type has a list route and an item form route of its own.
    for (const KnowledgeTypeMeta &meta : KnowledgeTypeMeta::all()) {
        // The lambda captures nothing from meta: the page reads what it shows from the arguments.
        // Every type therefore gets the same factory under a route of its own.
        registerRoute(KnowledgeTypeListInputs::routeFor(meta.type), [](const QVariantMap &args) {
            // The cast gives the lambda a QWidget pointer return type, the same one the table's
            // factories declare with an explicit return type.
            return static_cast<QWidget *>(
                new KnowledgeTypeListPage(KnowledgeTypeListInputs::fromArgs(args)));
        });
        // As with the list route, the type is not captured; the form page takes everything from
        // the arguments passed to it.
        registerRoute(KnowledgeFormInputs::routeFor(meta.type), [](const QVariantMap &args) {
            return static_cast<QWidget *>(
                new KnowledgeItemFormPage(KnowledgeFormInputs::fromArgs(args)));
        });
    }
}
