#pragma once
// The narrow-window home: the device link as on the desktop and, once linked, the six areas
// behind a bottom navigation bar. Only the selected tab's screen exists; switching tabs builds
// the new one from scratch.

#include <QPointer>
#include <QWidget>
#include <functional>

class AuthorizationWidget;
class CCBottomNav;
class CCTextLabel;
class DashboardState;
class InboxProvider;
class MobileDashboardState;
class QScrollArea;
class QVBoxLayout;

// The screens of the bottom navigation's tabs (0 "Messages" to 5 "Settings") in their narrow
// form, registered from pages/screens.cpp; a tab without a screen shows nothing.
using MobileTabFactory = std::function<QWidget *()>;
void registerMobileTab(int index, MobileTabFactory factory);

// Keeps the home that fits the window: when `page` (the desktop home when `narrowForm` is
// false, the mobile one otherwise) is the top page and the window's width crosses the
// threshold, the other form replaces it. The session and the live connection stay.
void followWindowWidth(QWidget *page, bool narrowForm);

// The amber strip with the operators' notice on one line.
class MobileNoticeStrip final : public QWidget {
    Q_OBJECT
public:
    static constexpr QColor kGradientEnd = QColor(0x8F, 0x61, 0x16);
    explicit MobileNoticeStrip(QWidget *parent = nullptr);
    void setText(const QString &text);
    [[nodiscard]] QString text() const { return _text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _text;
};

class MobileDashboard final : public QWidget {
    Q_OBJECT
public:
    explicit MobileDashboard(QWidget *parent = nullptr, InboxProvider *store = nullptr);
    ~MobileDashboard() override;

    [[nodiscard]] DashboardState *link() const { return _link; }
    [[nodiscard]] MobileDashboardState *state() const { return _state; }
    [[nodiscard]] CCBottomNav *nav() const { return _nav; }
    [[nodiscard]] QWidget *standby() const { return _standby; }
    [[nodiscard]] QWidget *linkingPanel() const { return _linkingScroll; }
    [[nodiscard]] MobileNoticeStrip *banner() const { return _banner; }
    [[nodiscard]] QWidget *optionsButton() const { return _options; }
    [[nodiscard]] QWidget *connectedPill() const { return _pill; }
    // The selected tab's screen while linked, else null.
    [[nodiscard]] QWidget *tabScreen() const { return _tab; }
    // Opens the options menu with "Logout".
    void openOptions();

private:
    void _render();
    void _renderNav();
    void _renderNotice();
    void _buildTab();
    void _dropTab();

    DashboardState *_link;
    MobileDashboardState *_state;
    QWidget *_pill = nullptr;
    QWidget *_options = nullptr;
    MobileNoticeStrip *_banner = nullptr;
    QWidget *_tabHost = nullptr;
    QVBoxLayout *_tabLayout = nullptr;
    QPointer<QWidget> _tab;
    QWidget *_standby = nullptr;
    QScrollArea *_linkingScroll = nullptr;
    AuthorizationWidget *_auth = nullptr;
    CCBottomNav *_nav = nullptr;
};
