#include "pages/dashboard_page.h"

#include "pages/dashboard/authorization_widget.h"
#include "pages/dashboard_state.h"
#include "pages/desktop_v2/desk_dashboard.h"
#include "pages/home_keys.h"
#include "pages/mobile_dashboard.h"
#include "pages/screen_state.h"
#include "platform/ui_host.h"
#include "provider/inbox_provider.h"
#include "theme/app_colors.h"
#include "theme/app_typography.h"
#include "widgets/cc_paint.h"
#include "widgets/cc_text_label.h"
#include "widgets/command_center_background.h"
#include "widgets/shell/desktop_attention.h"
#include "widgets/shell/first_paint.h"
#include "widgets/shell/page_stack.h"

#include <QPainter>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

constexpr int kBannerPadH = 20;
constexpr int kBannerPadV = 10;
constexpr int kBannerIcon = 18;
constexpr int kBannerGap = 10;
constexpr qreal kBannerTint = 0.12;
constexpr int kColumnMargin = 40;

} // namespace

// ---------------------------------------------------------------------------------------------

NoticeBanner::NoticeBanner(QWidget *parent)
    : QWidget(parent),
      _label(new CCTextLabel(QString(), AppType::body().withColor(AppColors::ink), this)) {
    setObjectName(QStringLiteral("noticeBanner"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void NoticeBanner::setText(const QString &text) {
    _label->setText(text);
    setAccessibleName(text);
    updateGeometry();
    const int x = kBannerPadH + kBannerIcon + kBannerGap;
    const int w = qMax(40, width() - x - kBannerPadH);
    _label->setGeometry(x, kBannerPadV, w, _label->heightForWidth(w));
}

QString NoticeBanner::text() const {
    return _label->text();
}

int NoticeBanner::heightForWidth(int width) const {
    const int w = qMax(40, width - 2 * kBannerPadH - kBannerIcon - kBannerGap);
    return qMax(kBannerIcon, _label->heightForWidth(w)) + 2 * kBannerPadV;
}

QSize NoticeBanner::sizeHint() const {
    return {600, heightForWidth(600)};
}

void NoticeBanner::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), AppColors::withOpacity(AppColors::red, kBannerTint));
    const QRectF icon(kBannerPadH, kBannerPadV + 1, kBannerIcon, kBannerIcon);
    ccDrawIcon(&p, icon, QStringLiteral("info"), AppColors::red);
    // The label follows the width the layout gave the bar.
    const int x = kBannerPadH + kBannerIcon + kBannerGap;
    const int w = qMax(40, width() - x - kBannerPadH);
    const QRect want(x, kBannerPadV, w, _label->heightForWidth(w));
    if (_label->geometry() != want)
        _label->setGeometry(want);
}

// ---------------------------------------------------------------------------------------------

DashboardPage::DashboardPage(QWidget *parent, InboxProvider *store)
    : QWidget(parent), _state(new DashboardState(store ? store : &InboxProvider::shared(), this)),
      _views(new QStackedLayout), _unlinked(nullptr), _standby(new QWidget), _linked(new QWidget),
      _banner(new NoticeBanner), _liveBanner(new NoticeBanner), _attention(nullptr) {
    setObjectName(QStringLiteral("dashboardPage"));
    setAccessibleName(QStringLiteral("Device link"));

    // Above every view: while live updates are off, what the page shows may be stale.
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(_liveBanner);
    page->addLayout(_views, 1);
    _liveBanner->setObjectName(QStringLiteral("liveBanner"));
    _liveBanner->setText(QString::fromLatin1(DashboardState::kLiveOff));
    _liveBanner->hide();

    // Not linked: standby text or the linking panel, centred on the decorated background.
    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("dashboardColumn"));
    column->setAttribute(Qt::WA_TranslucentBackground);
    auto *col = new QVBoxLayout(column);
    col->setContentsMargins(kColumnMargin, kColumnMargin, kColumnMargin, kColumnMargin);
    col->addStretch(1);
    auto *standbyCol = new QVBoxLayout(_standby);
    standbyCol->setSpacing(8);
    auto *standbyTitle = new CCTextLabel(QString::fromLatin1(DashboardState::kStandbyTitle),
                                         AppType::displayMd(), _standby);
    standbyTitle->setAlignment(Qt::AlignHCenter);
    standbyTitle->setObjectName(QStringLiteral("standbyTitle"));
    auto *standbyWait = new CCTextLabel(QString::fromLatin1(DashboardState::kStandbyWait),
                                        AppType::body(), _standby);
    standbyWait->setAlignment(Qt::AlignHCenter);
    standbyCol->addWidget(standbyTitle);
    standbyCol->addWidget(standbyWait);
    _standby->setAccessibleName(QString::fromLatin1(DashboardState::kStandbyTitle));
    col->addWidget(_standby);
    col->addStretch(1); // the linking panel goes above this when first needed
    _column = col;

    auto *scroll = new QScrollArea;
    // A container, not a stop: Tab goes to what it holds.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidget(column);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea, #dashboardColumn { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    _unlinked = new CommandCenterBackground(scroll);
    _unlinked->setObjectName(QStringLiteral("dashboardUnlinked"));

    // Linked: the notice above the home, which fills the rest.
    auto *linkedCol = new QVBoxLayout(_linked);
    linkedCol->setContentsMargins(0, 0, 0, 0);
    linkedCol->setSpacing(0);
    linkedCol->addWidget(_banner);
    _banner->hide();

    _views->addWidget(_unlinked);
    _views->addWidget(_linked);
    // Before the link only what is reachable then: the linked home brings its own keys.
    HomeKeys unlinkedKeys;
    unlinkedKeys.linked = [] { return false; };
    unlinkedKeys.store = _state->store();
    installHomeKeys(_unlinked, unlinkedKeys);

    _attention = new DesktopAttention(this, _state->store());
    connect(_state, &DashboardState::inbound, _attention, &DesktopAttention::onInbound);
    connect(_state, &DashboardState::changed, this, &DashboardPage::_render);
    connect(_state, &DashboardState::noticeChanged, this, &DashboardPage::_renderNotice);
    connect(_state, &DashboardState::liveOffChanged, this,
            [this] { _liveBanner->setVisible(_state->liveOff()); });

    _render();
    followWindowWidth(this, false);
    // Connecting loads the TLS stack and fetching may build the whole home: both wait until
    // the screen is up.
    shell::afterFirstPaint(this, [this] { _state->open(); });
}

DashboardPage::~DashboardPage() {
    // The home goes before the rest, so that an open conversation hands back its slots first.
    delete _home.data();
}

NorvikHomePage *DashboardPage::home() const {
    return _home;
}

AuthorizationWidget *DashboardPage::authorization() {
    return _ensureAuth();
}

AuthorizationWidget *DashboardPage::_ensureAuth() {
    // Built on demand: a linked number never shows it, and its guide costs start-up time.
    if (!_auth) {
        _auth = new AuthorizationWidget;
        _auth->hide();
        _column->insertWidget(_column->count() - 1, _auth, 0, Qt::AlignHCenter);
    }
    return _auth;
}

QWidget *DashboardPage::currentView() const {
    return _views->currentWidget();
}

void DashboardPage::_render() {
    const auto view = _state->view();
    if (view == DashboardState::View::Linked) {
        if (!_home) {
            _home = new NorvikHomePage(_linked, _state->store());
            static_cast<QVBoxLayout *>(_linked->layout())->addWidget(_home, 1);
        }
        _views->setCurrentWidget(_linked);
        _renderNotice();
        _attention->updateTitle();
        return;
    }
    // Unlinking removes the home with every tab screen and its state. This may happen while
    // one of its screens is on the stack (a menu or dialog it opened), so its widgets go later;
    // its screens close now, the newest first, handing the realtime slots back in order.
    if (_home) {
        QWidget *old = _home;
        _home = nullptr;
        old->hide();
        const QList<ScreenState *> screens = old->findChildren<ScreenState *>();
        for (auto it = screens.crbegin(); it != screens.crend(); ++it)
            (*it)->close();
        old->deleteLater();
    }
    _standby->setVisible(view == DashboardState::View::Standby);
    if (view == DashboardState::View::Linking) {
        _ensureAuth()->setQrCodeUrl(_state->qrCodeUrl());
        _auth->show();
    } else if (_auth) {
        _auth->hide();
    }
    _views->setCurrentWidget(_unlinked);
}

void DashboardPage::_renderNotice() {
    const QString text = _state->notice();
    _banner->setText(text);
    _banner->setVisible(_state->linked() && !text.isEmpty());
}
