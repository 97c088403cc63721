#pragma once
// The device link screen: the standby text, then the linking panel with the QR code, then,
// once the number is linked, the operators' notice above the desktop home.

#include <QPointer>
#include <QWidget>

class AuthorizationWidget;
class CCTextLabel;
class DashboardState;
class DesktopAttention;
class InboxProvider;
class NorvikHomePage;
class QStackedLayout;
class QVBoxLayout;

// The operators' notice: a red-tinted bar with an information mark.
class NoticeBanner final : public QWidget {
    Q_OBJECT
public:
    explicit NoticeBanner(QWidget *parent = nullptr);
    void setText(const QString &text);
    [[nodiscard]] QString text() const;
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    CCTextLabel *_label;
};

class DashboardPage final : public QWidget {
    Q_OBJECT
public:
    // `store` defaults to the shared inbox store; the page opens its state (connects, asks for a
    // code) as soon as its first frame is up.
    explicit DashboardPage(QWidget *parent = nullptr, InboxProvider *store = nullptr);
    ~DashboardPage() override;

    [[nodiscard]] DashboardState *state() const { return _state; }
    [[nodiscard]] QWidget *standby() const { return _standby; }
    // The linking panel, built the first time it is needed (asking for it builds it, hidden).
    [[nodiscard]] AuthorizationWidget *authorization();
    [[nodiscard]] NoticeBanner *banner() const { return _banner; }
    // Shown while live updates are off.
    [[nodiscard]] NoticeBanner *liveBanner() const { return _liveBanner; }
    // The desktop home while linked, else null.
    [[nodiscard]] NorvikHomePage *home() const;
    [[nodiscard]] QWidget *currentView() const;

private:
    void _render();
    void _renderNotice();
    AuthorizationWidget *_ensureAuth();

    DashboardState *_state;
    QStackedLayout *_views;
    QWidget *_unlinked;
    QWidget *_standby;
    QVBoxLayout *_column = nullptr;
    AuthorizationWidget *_auth = nullptr;
    QWidget *_linked;
    NoticeBanner *_banner;
    NoticeBanner *_liveBanner;
    QPointer<NorvikHomePage> _home;
    DesktopAttention *_attention;
};
