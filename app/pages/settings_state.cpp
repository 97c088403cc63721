#include "pages/settings_state.h"

#include "api/api_service.h"
#include "api/app_config.h"
#include "api/shared_service.h"
#include "platform/registry.h"
#include "routes/settings_routes.h"
#include "theme/app_colors.h"
#include "utils/json_read.h"
#include "utils/task_start.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSettings, "norvik.settings")

namespace {

QString latin(const char *s) {
    return QString::fromLatin1(s);
}

} // namespace

const QList<SettingsState::Row> &SettingsState::rows() {
    // The one table of the screen's rows, in screen order. A row naming a route is enabled as soon
    // as a screen is registered under that route in pages/screens.cpp (routeFactory() knows it),
    // and shown disabled with "Coming soon" until then: a later screen enables its row by
    // registering itself under the route written here, with no change in this file. A screen
    // registered under another name enables its row by changing the route in its line here.
    // The routes are written out where their screens do not exist yet, so that this table does
    // not have to wait for their headers.
    static const QList<Row> table{
        {QStringLiteral("Audience"),
         QStringLiteral("Contacts"),
         QStringLiteral("View and manage your saved contacts"),
         AppColors::gold,
         QStringLiteral("contact"),
         QStringLiteral("/contacts"),
         {}},
        {QStringLiteral("Campaigns"),
         QStringLiteral("Campaigns"),
         QStringLiteral("Track and control your bulk sends"),
         AppColors::green,
         QStringLiteral("megaphone"),
         QStringLiteral("/campaigns"),
         {}},
        {QStringLiteral("Insights"),
         QStringLiteral("Analytics"),
         QStringLiteral("Message volume, success rate and peak hours"),
         AppColors::slate,
         QStringLiteral("chart-column"),
         QStringLiteral("/analytics"),
         {}},
        {QStringLiteral("Business"),
         QStringLiteral("Business Profile"),
         QStringLiteral("Identity your AI assistant will use"),
         AppColors::gold,
         QStringLiteral("building-2"),
         QStringLiteral("/business-profile"),
         {}},
        {QStringLiteral("Business"),
         QStringLiteral("Knowledge Base"),
         QStringLiteral("What your AI assistant knows"),
         AppColors::gold,
         QStringLiteral("book-open"),
         QStringLiteral("/knowledge"),
         {}},
        {QStringLiteral("Business"),
         QStringLiteral("AI Assistant"),
         QStringLiteral("Drafting and Auto-reply switches"),
         AppColors::green,
         QStringLiteral("bot"),
         QStringLiteral("/ai-settings"),
         {}},
        {QStringLiteral("Channels"),
         QStringLiteral("Instagram"),
         QStringLiteral("Connect Instagram DMs to your inbox"),
         AppColors::instagram,
         QStringLiteral("camera"),
         QStringLiteral("/instagram-connect"),
         {}},
        {QStringLiteral("Workspace"),
         QStringLiteral("Message Interval Settings"),
         QStringLiteral("Throttle the gap between sends"),
         AppColors::amber,
         QStringLiteral("timer"),
         latin(routes::kMessageInterval),
         {}},
        {QStringLiteral("Workspace"),
         QStringLiteral("Incoming Webhook"),
         QStringLiteral("POST incoming messages to your server"),
         AppColors::slate,
         QStringLiteral("webhook"),
         latin(routes::kWebhookSettings),
         {}},
        {QStringLiteral("Support"),
         QStringLiteral("How it works"),
         {},
         AppColors::gold,
         QStringLiteral("info"),
         {},
         QStringLiteral("index-en.html#work")},
        {QStringLiteral("Support"),
         QStringLiteral("FAQ"),
         {},
         AppColors::slate,
         QStringLiteral("circle-help"),
         {},
         QStringLiteral("index-en.html#faq")},
        {QStringLiteral("Support"),
         QStringLiteral("Terms of Services"),
         {},
         AppColors::green,
         QStringLiteral("file-text"),
         {},
         QStringLiteral("terms-conditions-en.html")},
        {QStringLiteral("Support"),
         QStringLiteral("Privacy policy"),
         {},
         AppColors::inkSoft,
         QStringLiteral("shield-check"),
         {},
         QStringLiteral("privacy-en.html")},
    };
    return table;
}

SettingsState::SettingsState(RouteCheck routeCheck, QObject *parent)
    : ScreenState(parent), _routeCheck(std::move(routeCheck)) {}

void SettingsState::onOpen() {
    start(_readAccount());
    start(_probeCampaigns());
}

QCoro::Task<> SettingsState::_readAccount() {
    const auto session = co_await guarded(SharedService::loginDetails);
    if (!session)
        co_return;
    const auto id = *session ? json::nonEmptyText((*session)->value(QStringLiteral("instanceId")))
                             : std::nullopt;
    _instanceText = id.value_or(QString::fromUtf8(kNoInstance));
    Q_EMIT changed();
}

QCoro::Task<> SettingsState::_probeCampaigns() {
    const auto answer = co_await guarded(APIService::listCampaigns);
    if (!answer)
        co_return;
    _probe = result::ok(*answer) && result::status(*answer) == 200 ? Probe::Yes : Probe::No;
    Q_EMIT changed();
}

QList<SettingsState::Section> SettingsState::allSections() {
    QList<Section> out;
    const auto &table = rows();
    for (int i = 0; i < table.size(); ++i) {
        if (out.isEmpty() || out.last().title != table[i].section)
            out.append({table[i].section, {}});
        out.last().rows.append(i);
    }
    return out;
}

QList<SettingsState::Section> SettingsState::sections() const {
    QList<Section> out = allSections();
    out.removeIf([this](const Section &s) { return !isSectionShown(s.title); });
    return out;
}

bool SettingsState::isSectionShown(const QString &title) const {
    return title != QLatin1String(kCampaignsSection) || _probe == Probe::Yes;
}

bool SettingsState::isRowEnabled(int row) const {
    const auto &table = rows();
    if (row < 0 || row >= table.size())
        return false;
    if (!table[row].webPage.isEmpty())
        return true;
    return _routeCheck && _routeCheck(table[row].route);
}

QUrl SettingsState::webPageUrl(const Row &row) {
    if (row.webPage.isEmpty())
        return {};
    return AppConfig::websiteUrl().resolved(QUrl(row.webPage));
}

void SettingsState::openRow(int row) {
    if (!isOpen() || !isRowEnabled(row))
        return;
    const Row &r = rows()[row];
    if (!r.webPage.isEmpty()) {
        const QUrl url = webPageUrl(r);
        const auto opener = platform::registry().urlOpener;
        const QString failure = !opener                 ? QStringLiteral("no browser is available")
                                : !opener->openUrl(url) ? QStringLiteral("the browser refused it")
                                                        : QString();
        if (!failure.isEmpty())
            qCWarning(lcSettings).noquote()
                << QStringLiteral("Could not launch %1: %2").arg(url.toString(), failure);
        return;
    }
    if (auto *nav = ui::navigator())
        tasks::start(nav->push(r.route));
}

QCoro::Task<std::optional<bool>> SettingsState::_ask(const ui::DialogSpec &wanted) {
    auto *host = ui::uiHost();
    if (!host)
        co_return false;
    auto asking = host->showDialog(wanted);
    co_return co_await guarded(std::move(asking));
}

QCoro::Task<> SettingsState::deleteAccount() {
    if (_deleting || !isOpen())
        co_return;
    // Busy from the first activation: a second one while the question is up asks nothing.
    _setDeleting(true);

    ui::DialogSpec ask;
    ask.title = latin(kDeleteAccount);
    ask.text = latin(kDeleteQuestion) + QLatin1Char('\n') + latin(kDeleteWarning);
    ask.cancelLabel = latin(kCancel);
    ask.confirmLabel = latin(kDelete);
    ask.destructive = true;
    ask.dismissible = false;
    ask.icon = QStringLiteral("triangle-alert");
    ask.accent = AppColors::red;
    const auto confirmed = co_await _ask(ask);
    if (!confirmed) // gone while asking: nothing was sent
        co_return;
    if (!*confirmed) {
        // "Cancel", or the question closed without an answer: the button works again.
        _setDeleting(false);
        co_return;
    }

    const int progress = ui::uiHost() ? ui::uiHost()->showProgress(latin(kDeleting)) : 0;
    const auto hideProgress = [progress] {
        if (auto *host = ui::uiHost())
            host->hideProgress(progress);
    };
    // The deletion is not a read this screen may abort: it runs to its answer even when the
    // screen goes meanwhile, and a deleted account then still ends the session.
    const std::function<void(const bool &)> whenGone = [hideProgress](const bool &done) {
        hideProgress();
        if (done)
            tasks::start(SharedService::logout());
    };
    // Built outside the co_await: non-trivial temporaries inside one are not safe with every
    // compiler.
    auto deleting = APIService::deleteAccount();
    const auto deleted = co_await guarded(std::move(deleting), whenGone);
    if (!deleted)
        co_return;
    hideProgress();

    if (!*deleted) {
        ui::DialogSpec failed;
        failed.title = latin(kErrorTitle);
        failed.text = latin(kDeleteFailed);
        failed.confirmLabel = latin(kOk);
        failed.icon = QStringLiteral("circle-alert");
        failed.accent = AppColors::red;
        failed.wideConfirm = true;
        if (co_await _ask(failed))
            _setDeleting(false);
        co_return;
    }
    ui::DialogSpec done;
    done.title = latin(kDeletedTitle);
    done.text = latin(kDeletedText);
    done.confirmLabel = latin(kOk);
    done.dismissible = false;
    done.icon = QStringLiteral("circle-check");
    done.accent = AppColors::green;
    done.wideConfirm = true;
    // The session is over whatever becomes of the dialog ("OK", or the screen going under it);
    // nothing of this screen is touched after the await.
    (void)co_await _ask(done);
    tasks::start(SharedService::logout());
}

void SettingsState::_setDeleting(bool deleting) {
    _deleting = deleting;
    Q_EMIT changed();
}

void SettingsState::logout() {
    qCDebug(lcSettings) << "Logout clicked";
    tasks::start(SharedService::logout());
}
