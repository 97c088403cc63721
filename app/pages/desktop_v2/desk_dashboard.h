#pragma once
// The desktop home: the navigation rail on the left and the chosen tab's screen on the right.
// A tab's screen is built the first time it is chosen and kept alive from then on.

#include <QWidget>
#include <functional>

class DeskDashboardState;
class DeskMessagesSplit;
class InboxProvider;
class QStackedWidget;

namespace desk {
class DeskRail;
}

// Screens of tabs 1 to 5 ("Bulk", "Schedule", "Broadcasts", "Activity", "Settings") register
// here from their own files; a tab without a registered screen is shown but disabled.
using DeskTabFactory = std::function<QWidget *()>;
void registerDeskTab(int index, DeskTabFactory factory);
struct DeskTabRegistrar {
    DeskTabRegistrar(int index, DeskTabFactory factory);
};

class NorvikHomePage final : public QWidget {
    Q_OBJECT
public:
    explicit NorvikHomePage(QWidget *parent = nullptr, InboxProvider *store = nullptr);
    ~NorvikHomePage() override;

    [[nodiscard]] DeskDashboardState *state() const { return _state; }
    [[nodiscard]] desk::DeskRail *rail() const { return _rail; }
    [[nodiscard]] DeskMessagesSplit *messages() const { return _messages; }
    // The screen in a tab's slot: null until the tab was chosen once.
    [[nodiscard]] QWidget *tabScreen(int index) const;
    [[nodiscard]] QWidget *currentScreen() const;

private:
    void _sync();
    void _showTab(int index);
    void _installKeys(InboxProvider *store);
    void _buildTab(int index);

    DeskDashboardState *_state;
    desk::DeskRail *_rail;
    QStackedWidget *_tabs;
    DeskMessagesSplit *_messages;
    QList<QWidget *> _screens;
};
