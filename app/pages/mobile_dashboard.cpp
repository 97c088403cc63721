/*
 * Builds the narrow-window home and keeps it in step with two states: DashboardState for the
 * device link view and notice, MobileDashboardState for the selected tab and unread dot. _render
 * shows the linking panel, the standby text or the linked content by the link view. It builds the
 * selected tab's screen from a static factory registry and drops it on leaving the linked view,
 * and tabChanged drops and rebuilds it. WidthFollower swaps the desktop and mobile homes on the
 * window's PageStack when the width crosses routes::isNarrowWidth. Both states are opened only
 * after the first paint.
 */
#include "pages/mobile_dashboard.h"

#include "pages/dashboard/authorization_widget.h"
#include "pages/dashboard_state.h"
#include "pages/home_keys.h"
#include "pages/mobile_dashboard_state.h"
#include "pages/screen_state.h"
#include "provider/inbox_provider.h"
#include "routes/mobile_routes.h"
#include "routes/routes.h"
#include "theme/app_colors.h"
#include "theme/app_typography.h"
#include "widgets/cc_bottom_nav.h"
#include "widgets/cc_brand.h"
#include "widgets/cc_icon_button.h"
#include "widgets/cc_paint.h"
#include "widgets/cc_pill.h"
#include "widgets/cc_text_label.h"
#include "widgets/command_center_background.h"
#include "widgets/shell/first_paint.h"
#include "widgets/shell/page_stack.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QMap>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Upper bound for the content column, which is left-aligned in its frame so spare width stays to
// its right.
constexpr int kMaxWidth = 2160;
constexpr int kTopBarPadH = 16;
constexpr int kTopBarPadV = 10;
constexpr int kBrand = 32;
constexpr int kStripPadH = 14;
constexpr int kStripPadV = 8;
constexpr int kStripIcon = 16;
constexpr int kStripGap = 8;
constexpr int kColumnMargin = 16;

// A function-local static, so registrations made from other files work whatever order static
// objects are initialized in; keyed by tab index.
QMap<int, MobileTabFactory> &mobileTabs() {
    static QMap<int, MobileTabFactory> tabs;
    return tabs;
}

// Icons by tab index, parallel to MobileDashboardState::tabLabels; kIcons.value(i) yields an empty
// string for an index past the end.
const QStringList kIcons{QStringLiteral("message-square"), QStringLiteral("send"),
                         QStringLiteral("calendar-clock"), QStringLiteral("megaphone"),
                         QStringLiteral("activity"),       QStringLiteral("settings")};

// Swaps the home for the form that fits when its page is the top one and the width crossed.
class WidthFollower final : public QObject {
public:
    // Parented to the page, so it is destroyed together with it and needs no other owner.
    WidthFollower(QWidget *page, bool narrowForm)
        : QObject(page), _page(page), _narrow(narrowForm) {
        page->installEventFilter(this);
    }

protected:
    // Returns false so the page itself still receives every resize and show event.
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == _page && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
            check();
        return false;
    }

private:
    void check() {
        // Nothing to do while a swap is queued, while the page is hidden, or while the width's
        // class already matches the form, e.g. a narrow follower whose page isNarrowWidth still
        // reports narrow.
        if (_pending || !_page->isVisible() || routes::isNarrowWidth(_page->width()) == _narrow)
            return;
        // Only the top page of the window's stack may be replaced.
        PageStack *stack = nullptr;
        // Walks up the parent chain to the nearest PageStack.
        for (QWidget *w = _page->parentWidget(); w && !stack; w = w->parentWidget())
            stack = qobject_cast<PageStack *>(w);
        if (!stack || stack->currentPage() != _page)
            return;
        // Keeps further resizes in the same event-loop turn from queuing duplicate swaps.
        _pending = true;
        // Not from inside the page's own event: the page goes with the replacement.
        QTimer::singleShot(0, stack, [stack, page = QPointer<QWidget>(_page), narrow = _narrow] {
            if (!page || stack->currentPage() != page ||
                routes::isNarrowWidth(page->width()) == narrow)
                return;
            stack->replace(
                QString::fromLatin1(narrow ? routes::kDashboard : routes::kMobileDashboard));
        });
        // Queued after the swap with the follower as context: if the swap deleted the page, the
        // follower went with it and this never runs; otherwise later resizes may check again.
        QTimer::singleShot(0, this, [this] { _pending = false; });
    }

    QWidget *_page;
    bool _narrow;
    bool _pending = false;
};

} // namespace

// Registering the same index again replaces the earlier factory.
void registerMobileTab(int index, MobileTabFactory factory) {
    mobileTabs()[index] = std::move(factory);
}

// The follower is owned by the page, so the pointer need not be kept.
void followWindowWidth(QWidget *page, bool narrowForm) {
    new WidthFollower(page, narrowForm);
}

// ---------------------------------------------------------------------------------------------

MobileNoticeStrip::MobileNoticeStrip(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("mobileNotice"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Stores the text and repaints; the full text stays reachable through the tooltip and accessible
// name when the painted line is elided.
void MobileNoticeStrip::setText(const QString &text) {
    _text = text;
    setAccessibleName(text);
    setToolTip(text);
    update();
}

// The width of 400 is only a preference under the Expanding policy; the height is the taller of
// icon and font line plus padding, e.g. a line height of 20 gives 20 + 2 * 8 = 36.
QSize MobileNoticeStrip::sizeHint() const {
    const QFontMetrics fm(AppType::body().font());
    return {400, qMax(kStripIcon, fm.height()) + 2 * kStripPadV};
}

// Paints the gradient across the full width, the megaphone vertically centered, then the text
// elided at the right. Example: at width 300 the text starts at x = 14 + 16 + 8 = 38 and gets 300
// - 38 - 14 = 248 pixels.
void MobileNoticeStrip::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, width(), 0);
    g.setColorAt(0, AppColors::amber);
    g.setColorAt(1, kGradientEnd);
    p.fillRect(rect(), g);
    const QRectF icon(kStripPadH, (height() - kStripIcon) / 2.0, kStripIcon, kStripIcon);
    ccDrawIcon(&p, icon, QStringLiteral("megaphone"), AppColors::white);
    const QFont font = AppType::body().font();
    p.setFont(font);
    p.setPen(AppColors::white);
    const int x = kStripPadH + kStripIcon + kStripGap;
    const QRect textRect(x, 0, qMax(0, width() - x - kStripPadH), height());
    const QString shown = QFontMetrics(font).elidedText(_text, Qt::ElideRight, textRect.width());
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shown);
}

// ---------------------------------------------------------------------------------------------

MobileDashboard::MobileDashboard(QWidget *parent, InboxProvider *store)
    : QWidget(parent), _link(new DashboardState(store ? store : &InboxProvider::shared(), this)),
      _state(new MobileDashboardState(store ? store : &InboxProvider::shared(), this)) {
    // Both states get the same store, falling back to the shared one when none is given.
    setObjectName(QStringLiteral("mobileDashboard"));
    setAccessibleName(QStringLiteral("Home"));

    // Created without a parent; the frame and page layouts below place it under this page.
    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("mobileColumn"));
    column->setAttribute(Qt::WA_TranslucentBackground);
    column->setMaximumWidth(kMaxWidth);
    auto *col = new QVBoxLayout(column);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    // 1. The top bar.
    auto *top = new QWidget(column);
    auto *topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(kTopBarPadH, kTopBarPadV, kTopBarPadH, kTopBarPadV);
    topRow->setSpacing(10);
    topRow->addWidget(new CCBrandMark(kBrand, top));
    topRow->addWidget(new CCWordmark(top));
    topRow->addStretch(1);
    _pill = new CCConnectedPill(top);
    _pill->setAccessibleName(QStringLiteral("Connected"));
    topRow->addWidget(_pill, 0, Qt::AlignVCenter);
    // The button's callback calls openOptions, which positions the menu from _options, set just
    // below.
    auto *options = new CCIconButton(
        QStringLiteral("menu"), QStringLiteral("Options"), [this] { openOptions(); }, {}, top);
    options->setObjectName(QStringLiteral("mobileOptions"));
    options->setToolTip(QStringLiteral("Options"));
    _options = options;
    topRow->addWidget(_options, 0, Qt::AlignVCenter);
    col->addWidget(top);

    // 2. Linked: the notice and the selected tab's screen.
    _banner = new MobileNoticeStrip(column);
    col->addWidget(_banner);
    _tabHost = new QWidget(column);
    _tabHost->setObjectName(QStringLiteral("mobileTabHost"));
    _tabLayout = new QVBoxLayout(_tabHost);
    _tabLayout->setContentsMargins(0, 0, 0, 0);
    // The tab host, standby text and linking panel each get stretch 1; _render shows at most one
    // of them, which then takes the spare height.
    col->addWidget(_tabHost, 1);

    // 3. The standby text.
    _standby = new QWidget(column);
    auto *standbyCol = new QVBoxLayout(_standby);
    standbyCol->setContentsMargins(kColumnMargin, kColumnMargin, kColumnMargin, kColumnMargin);
    standbyCol->setSpacing(8);
    auto *standbyTitle = new CCTextLabel(QString::fromLatin1(DashboardState::kStandbyTitle),
                                         AppType::displayMd(), _standby);
    standbyTitle->setAlignment(Qt::AlignHCenter);
    auto *standbyWait = new CCTextLabel(QString::fromLatin1(DashboardState::kStandbyWait),
                                        AppType::body(), _standby);
    standbyWait->setAlignment(Qt::AlignHCenter);
    standbyCol->addWidget(standbyTitle);
    standbyCol->addWidget(standbyWait);
    standbyCol->addStretch(1);
    _standby->setAccessibleName(QString::fromLatin1(DashboardState::kStandbyTitle));
    col->addWidget(_standby, 1);

    // 4. The linking panel, scrollable.
    _linkingScroll = new QScrollArea(column);
    // A container, not a stop: Tab goes to what it holds.
    _linkingScroll->setFocusPolicy(Qt::NoFocus);
    _linkingScroll->setObjectName(QStringLiteral("mobileLinking"));
    _linkingScroll->setWidgetResizable(true);
    _linkingScroll->setFrameShape(QFrame::NoFrame);
    // The transparent area and viewport let the page background show through the linking panel.
    _linkingScroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    _linkingScroll->viewport()->setAutoFillBackground(false);
    col->addWidget(_linkingScroll, 1);

    // 5. The bottom navigation, always there.
    _nav = new CCBottomNav(
        {}, _state->selectedTab(), [this](int i) { _state->select(i); }, column);
    // Built with no items; _renderNav fills them. A tap only calls select, and the highlight
    // follows through the state's changed signal.
    _nav->setObjectName(QStringLiteral("mobileNav"));
    _nav->setAccessibleName(QStringLiteral("Navigation"));
    col->addWidget(_nav);

    auto *frame = new QWidget;
    frame->setAttribute(Qt::WA_TranslucentBackground);
    auto *frameRow = new QHBoxLayout(frame);
    frameRow->setContentsMargins(0, 0, 0, 0);
    frameRow->addWidget(column, 1, Qt::AlignLeft);
    auto *background = new CommandCenterBackground(frame, this);
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(background);

    // A link change rerenders the whole view; a notice change redraws only the strip.
    connect(_link, &DashboardState::changed, this, &MobileDashboard::_render);
    connect(_link, &DashboardState::noticeChanged, this, &MobileDashboard::_renderNotice);
    connect(_state, &MobileDashboardState::changed, this, &MobileDashboard::_renderNav);
    // Dropping comes first because _buildTab does nothing while an old screen is still held.
    connect(_state, &MobileDashboardState::tabChanged, this, [this] {
        _dropTab();
        _buildTab();
    });
    // The linked key is a lambda, so each key press sees the current link state rather than the
    // value at construction.
    HomeKeys keys;
    keys.linked = [this] { return _link->linked(); };
    keys.store = _state->store();
    keys.openers.openTab = [this](int index) { _state->select(index); };
    installHomeKeys(this, keys);

    // First render before either state is opened, from their initial values.
    _renderNav();
    _render();
    // true marks this as the narrow form, so a wide window swaps in the desktop home.
    followWindowWidth(this, true);
    // The page appears before the states start their work.
    shell::afterFirstPaint(this, [this] {
        _link->open();
        _state->open();
    });
}

// Closes the tab's screen states while this page and its states still exist.
MobileDashboard::~MobileDashboard() {
    // The tab's screen goes first, handing back what it took from the live channel.
    _dropTab();
    delete _tab.data();
}

// Rebuilds every item each time, so the unread dot on tab 0 and the selection always follow the
// state.
void MobileDashboard::_renderNav() {
    const QStringList labels = MobileDashboardState::tabLabels();
    QList<CCNavItem> items;
    for (int i = 0; i < labels.size(); ++i)
        items << CCNavItem{kIcons.value(i), labels[i], i == 0 && _state->hasUnread()};
    _nav->setItems(items);
    _nav->setSelectedIndex(_state->selectedTab());
}

// For the Linked, Standby and Linking views exactly one of the tab host, the standby text and the
// linking panel is visible.
void MobileDashboard::_render() {
    const auto view = _link->view();
    const bool linked = view == DashboardState::View::Linked;
    _pill->setVisible(linked);
    _options->setVisible(linked);
    _tabHost->setVisible(linked);
    _standby->setVisible(view == DashboardState::View::Standby);
    if (view == DashboardState::View::Linking) {
        // Created on first need and kept afterwards, owned by the scroll area; later renders only
        // update the QR code URL.
        if (!_auth) {
            _auth = new AuthorizationWidget;
            _linkingScroll->setWidget(_auth);
        }
        _auth->setQrCodeUrl(_link->qrCodeUrl());
    }
    _linkingScroll->setVisible(view == DashboardState::View::Linking);
    // Builds the screen on entering the linked view and drops it on leaving; while linked with a
    // screen present nothing changes.
    if (linked && !_tab)
        _buildTab();
    else if (!linked)
        _dropTab();
    _renderNotice();
}

void MobileDashboard::_renderNotice() {
    const QString text = _link->notice();
    _banner->setText(text);
    // Hidden while not linked or with empty text, even though the text is still stored.
    _banner->setVisible(_link->linked() && !text.isEmpty());
}

// Not linked, a screen already built, no factory for the index, or a factory returning null each
// leave the host empty; e.g. tab 4 with no registered factory shows nothing above the navigation.
void MobileDashboard::_buildTab() {
    if (!_link->linked() || _tab)
        return;
    const auto factory = mobileTabs().value(_state->selectedTab());
    if (!factory)
        return;
    _tab = factory();
    if (!_tab)
        return;
    // Reparented to the host, so it goes with the page and fills the host's layout.
    _tab->setParent(_tabHost);
    _tabLayout->addWidget(_tab);
    _tab->show();
}

// _tab is cleared first, so anything reacting to the screens closing sees no current screen;
// deleteLater defers freeing the widgets to the event loop.
void MobileDashboard::_dropTab() {
    if (!_tab)
        return;
    // Its screens close now, newest first; its widgets go once whatever it opened has settled.
    QWidget *old = _tab;
    _tab = nullptr;
    old->hide();
    const QList<ScreenState *> screens = old->findChildren<ScreenState *>();
    for (auto it = screens.crbegin(); it != screens.crend(); ++it)
        (*it)->close();
    old->deleteLater();
}

// WA_DeleteOnClose frees each menu when it closes, so every call builds a new one. Example: a 40
// by 40 button at global (300, 10) gives at = (340, 50); a 160 wide menu then opens at (180, 50),
// its right edge under the button's.
void MobileDashboard::openOptions() {
    // Near the top right corner; choosing nothing does nothing.
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("mobileOptionsMenu"));
    menu->setAccessibleName(QStringLiteral("Options"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    auto *logout = menu->addAction(
        QIcon(ccIconPixmap(QStringLiteral("log-out"), 16, AppColors::red, devicePixelRatioF())),
        QString::fromLatin1(MobileDashboardState::kLogout));
    // Triggering the action starts the log-out through the state.
    connect(logout, &QAction::triggered, _state, &MobileDashboardState::logout);
    const QPoint at = _options->mapToGlobal(QPoint(_options->width(), _options->height()));
    menu->popup(at - QPoint(menu->sizeHint().width(), 0));
}
