/*
 * Keeps the mobile home's selected tab and relays its inbox store. Opening connects the
 * application's state changes, wrapped by whileOpen, and the store's changed signal; closing cuts
 * both connections. select() emits tabChanged and then changed. Returning to the foreground
 * refreshes the store, and logout starts the shared log-out without waiting for it.
 */
#include "pages/mobile_dashboard_state.h"

#include "api/shared_service.h"
#include "provider/inbox_provider.h"
#include "utils/task_start.h"

#include <QGuiApplication>

// A null store falls back to the shared one; _store is a QPointer, so it reads null if the store
// is deleted, which the checks below allow for.
MobileDashboardState::MobileDashboardState(InboxProvider *store, QObject *parent)
    : ScreenState(parent), _store(store ? store : &InboxProvider::shared()) {}

MobileDashboardState::~MobileDashboardState() {
    close();
}

InboxProvider *MobileDashboardState::store() const {
    return _store;
}

QStringList MobileDashboardState::tabLabels() {
    return {QStringLiteral("Messages"),   QStringLiteral("Bulk"),     QStringLiteral("Schedule"),
            QStringLiteral("Broadcasts"), QStringLiteral("Activity"), QStringLiteral("Settings")};
}

void MobileDashboardState::onOpen() {
    // qobject_cast yields null under a non-GUI QCoreApplication, and no lifecycle hook is made
    // then.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        _lifecycle = connect(app, &QGuiApplication::applicationStateChanged, this,
                             whileOpen(&MobileDashboardState::_onApplicationState));
    // The store's changed is forwarded as this state's changed, so the navigation redraws the
    // unread dot.
    if (_store)
        _storeChanges = connect(_store, &InboxProvider::changed, this, &ScreenState::changed);
}

// Both handles are the ones saved in onOpen.
void MobileDashboardState::onClose() {
    disconnect(_lifecycle);
    disconnect(_storeChanges);
}

// Out-of-range and repeated indices emit nothing, e.g. select(6) or selecting the current tab.
// tabChanged comes before changed, so the screen is swapped before the navigation redraws.
void MobileDashboardState::select(int index) {
    if (index < 0 || index >= kTabCount || index == _selected)
        return;
    _selected = index;
    Q_EMIT tabChanged(index);
    Q_EMIT changed();
}

bool MobileDashboardState::hasUnread() const {
    // False without a store.
    return _store && _store->hasUnread();
}

void MobileDashboardState::_onApplicationState(Qt::ApplicationState state) {
    // Only becoming active refreshes; moving to the background or any other state does nothing.
    if (state == Qt::ApplicationActive && _store)
        tasks::start(_store->refresh());
}

void MobileDashboardState::logout() {
    tasks::start(SharedService::logout());
}
