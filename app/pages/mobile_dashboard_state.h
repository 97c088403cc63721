#pragma once
// The mobile dashboard's own logic beside the device link (which it shares with the desktop
// home): the selected tab of the bottom navigation, the unread dot, the inbox reloaded when the
// application returns to the foreground, and log-out from the options menu.

#include "pages/screen_state.h"

#include <QPointer>

class InboxProvider;

class MobileDashboardState final : public ScreenState {
    Q_OBJECT
public:
    static constexpr int kTabCount = 6;
    static constexpr auto kLogout = "Logout";

    // `store` defaults to the shared inbox store.
    explicit MobileDashboardState(InboxProvider *store = nullptr, QObject *parent = nullptr);
    ~MobileDashboardState() override;

    [[nodiscard]] int selectedTab() const { return _selected; }
    // Selects a tab; the view builds its screen anew even when it was shown before.
    void select(int index);
    // "Messages" carries the dot while the inbox has unread conversations.
    [[nodiscard]] bool hasUnread() const;
    [[nodiscard]] InboxProvider *store() const;
    [[nodiscard]] static QStringList tabLabels();

    void logout();
    // The application became active again (or went to the background).
    void _onApplicationState(Qt::ApplicationState state);

Q_SIGNALS:
    // The selected tab changed: its old screen goes and the new one is built.
    void tabChanged(int index);

protected:
    void onOpen() override;
    void onClose() override;

private:
    QPointer<InboxProvider> _store;
    QMetaObject::Connection _lifecycle;
    QMetaObject::Connection _storeChanges;
    int _selected = 0;
};
