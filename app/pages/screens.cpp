// Every screen the program can show: the screens reached by route, and the screens of the desktop
// rail's tabs. A new screen is added here in one line.

#include "pages/screens.h"

#include "pages/dashboard_page.h"
#include "pages/desktop_v2/desk_dashboard.h"
#include "pages/desktop_v2/desk_dashboard_state.h"
#include "pages/login_page.h"
#include "pages/v2/analytics/analytics_page.h"
#include "pages/v2/campaigns/campaigns_page.h"
#include "pages/v2/conversation/conversation_page.h"
#include "pages/v2/reports/message_report_page.h"
#include "pages/web_page.h"
#include "routes/conversation_route.h"
#include "routes/report_routes.h"
#include "routes/routes.h"
#include "widgets/cc_top_bar.h"
#include "widgets/shell/page_stack.h"

namespace {

struct Screen {
    const char *route;
    PageFactory build;
};

const Screen kScreens[] = {
    {routes::kLogin, [](const QVariantMap &) -> QWidget * { return new LoginPage(); }},
    {routes::kDashboard, [](const QVariantMap &) -> QWidget * { return new DashboardPage(); }},
    {routes::WebPageInputs::kRoute,
     [](const QVariantMap &args) -> QWidget * {
         const auto in = routes::WebPageInputs::fromArgs(args);
         return new WebPage(in.url, in.title);
     }},
    {ConversationInputs::kRoute,
     [](const QVariantMap &args) -> QWidget * {
         return new ConversationPage(ConversationInputs::fromArgs(args));
     }},
    {routes::reports::kAnalytics,
     [](const QVariantMap &) -> QWidget * { return new CCBarPage({}, new AnalyticsPage()); }},
    {routes::reports::kCampaigns,
     [](const QVariantMap &) -> QWidget * { return new CampaignsPage(); }},
};

// The rail's tabs after "Messages" (which the home builds itself), by their index in the rail:
// "Bulk", "Schedule", "Broadcasts", "Activity", "Settings". A tab without a screen here is shown
// but cannot be chosen.
struct DeskTab {
    int index;
    DeskTabFactory build;
};

const QList<DeskTab> kDeskTabs{
    {4, []() -> QWidget * { return new MessageReportPageList(false); }},
};

// The library's own table is in place as soon as it is loaded, for the program and for tests.
[[maybe_unused]] const bool kRegistered = (registerScreens(), true);

} // namespace

void registerScreens() {
    static bool done = false;
    if (done)
        return;
    done = true;
    for (const Screen &screen : kScreens)
        registerRoute(QString::fromLatin1(screen.route), screen.build);
    for (const DeskTab &tab : kDeskTabs)
        registerDeskTab(tab.index, tab.build);
}
