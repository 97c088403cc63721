#pragma once
// The desktop home's logic: which tab is chosen, whether the rail is collapsed (remembered
// across runs), and which tabs have had their screen built.

#include "pages/screen_state.h"

#include <QList>
#include <QSet>
#include <QString>

class DeskDashboardState final : public ScreenState {
    Q_OBJECT
public:
    static constexpr int kTabCount = 6;
    static constexpr int kMessagesTab = 0;
    static constexpr auto kExpandMenu = "Expand menu";
    static constexpr auto kCollapseMenu = "Collapse menu";
    static constexpr auto kLogOut = "Log out";

    struct Tab {
        QString label;
        QString icon; // line icon name
    };
    // The six tabs in rail order.
    [[nodiscard]] static const QList<Tab> &tabs();

    explicit DeskDashboardState(QObject *parent = nullptr);

    [[nodiscard]] int selectedTab() const { return _selected; }
    [[nodiscard]] bool collapsed() const { return _collapsed; }
    [[nodiscard]] const QSet<int> &visited() const { return _visited; }
    [[nodiscard]] bool isVisited(int index) const { return _visited.contains(index); }

    // Tabs whose screen exists in this build; the others are shown but cannot be chosen.
    void setTabEnabled(int index, bool enabled);
    [[nodiscard]] bool isTabEnabled(int index) const;

    // Chooses a tab: the rail collapses for "Messages" and expands for any other tab, and the
    // collapsed value is stored. A disabled or unknown tab is ignored.
    void chooseTab(int index);
    // The brand mark's toggle.
    void toggle();
    // The chevron (false = expand); only a change is applied and stored.
    void setCollapsed(bool collapsed);

Q_SIGNALS:
    void collapsedChanged(bool collapsed);
    void selectedTabChanged(int index);

protected:
    // Applies the stored rail state, when one was stored and it differs.
    void onOpen() override;

private:
    void _store();

    int _selected = kMessagesTab;
    bool _collapsed = true;
    QSet<int> _visited{kMessagesTab};
    QList<bool> _enabled;
};
