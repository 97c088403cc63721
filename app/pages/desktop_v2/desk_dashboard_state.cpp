/*
 * Keeps the desktop home's chosen tab, the rail's collapsed flag, the set of visited tabs and one
 * enabled flag per tab. Each change emits changed, with collapsedChanged and selectedTabChanged
 * for the specific parts; the collapsed flag is written to SharedPreferenceService on every choice
 * and toggle.
 */
#include "pages/desktop_v2/desk_dashboard_state.h"

#include "api/shared_service.h"

const QList<DeskDashboardState::Tab> &DeskDashboardState::tabs() {
    static const QList<Tab> kTabs{
        {QStringLiteral("Messages"), QStringLiteral("message-circle")},
        {QStringLiteral("Bulk"), QStringLiteral("send")},
        {QStringLiteral("Schedule"), QStringLiteral("clock")},
        {QStringLiteral("Broadcasts"), QStringLiteral("megaphone")},
        {QStringLiteral("Activity"), QStringLiteral("chart-bar")},
        {QStringLiteral("Settings"), QStringLiteral("settings")},
    };
    return kTabs;
}

DeskDashboardState::DeskDashboardState(QObject *parent) : ScreenState(parent) {
    // Only messages starts enabled, and setTabEnabled refuses index 0, so messages can never be
    // disabled.
    _enabled.fill(false, kTabCount);
    _enabled[kMessagesTab] = true;
}

void DeskDashboardState::onOpen() {
    const std::optional<bool> stored = SharedPreferenceService::deskNavCollapsed();
    // With nothing stored the default (collapsed) stays, and nothing is written back.
    if (stored && *stored != _collapsed) {
        _collapsed = *stored;
        Q_EMIT collapsedChanged(_collapsed);
        Q_EMIT changed();
    }
}

void DeskDashboardState::setTabEnabled(int index, bool enabled) {
    if (index <= kMessagesTab || index >= kTabCount || _enabled[index] == enabled)
        return;
    _enabled[index] = enabled;
    Q_EMIT changed();
}

bool DeskDashboardState::isTabEnabled(int index) const {
    return index >= 0 && index < kTabCount && _enabled[index];
}

// Choosing the tab already chosen still re-applies the collapse rule, stores it and emits changed.
// For example, choosing Settings (5) with the rail collapsed expands it and emits
// collapsedChanged(false), selectedTabChanged(5), then changed.
void DeskDashboardState::chooseTab(int index) {
    if (!isTabEnabled(index))
        return;
    const bool tabChanged = index != _selected;
    _selected = index;
    _visited.insert(index);
    const bool collapse = index == kMessagesTab;
    const bool collapseChanged = collapse != _collapsed;
    _collapsed = collapse;
    // Stored even when the value did not change.
    _store();
    if (collapseChanged)
        Q_EMIT collapsedChanged(_collapsed);
    if (tabChanged)
        Q_EMIT selectedTabChanged(_selected);
    Q_EMIT changed();
}

void DeskDashboardState::toggle() {
    setCollapsed(!_collapsed);
}

void DeskDashboardState::setCollapsed(bool collapsed) {
    if (collapsed == _collapsed)
        return;
    _collapsed = collapsed;
    _store();
    Q_EMIT collapsedChanged(_collapsed);
    Q_EMIT changed();
}

void DeskDashboardState::_store() {
    SharedPreferenceService::setDeskNavCollapsed(_collapsed);
}
