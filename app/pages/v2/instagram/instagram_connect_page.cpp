/*
 * Builds the Instagram connect screen on an InstagramConnectState and redraws it whenever that
 * state emits changed. A stacked layout holds two pages: a spinner page, and a scrolling column of
 * cards, the accounts panel and the connect button. _render picks the page and the visible cards,
 * and rebuilds the account rows only when the accounts' signature differs from the one last drawn.
 * Clicks, row actions and pull-to-refresh start the state's coroutines through tasks::start. The
 * state itself is opened only after the page's first paint.
 */
#include "pages/v2/instagram/instagram_connect_page.h"

#include "pages/v2/instagram/instagram_connect_state.h"
#include "pages/v2/instagram/instagram_consent_dialog.h"
#include "theme/app_colors.h"
#include "theme/app_typography.h"
#include "utils/task_start.h"
#include "widgets/cc_avatar.h"
#include "widgets/cc_buttons.h"
#include "widgets/cc_icon_button.h"
#include "widgets/cc_paint.h"
#include "widgets/cc_panel.h"
#include "widgets/cc_pull_to_refresh.h"
#include "widgets/cc_settings_chrome.h"
#include "widgets/cc_spinner.h"
#include "widgets/cc_text_label.h"
#include "widgets/shell/first_paint.h"
#include "widgets/shell/shell_controls.h"

#include <QAccessible>
#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

// Sizes in pixels: the column is at most 640 wide, with 20 side margins, 8 at the top, and 8 + 16
// = 24 at the bottom.
constexpr int kColumnMaxWidth = 640;
constexpr int kMarginH = 20;
constexpr int kMarginV = 8;
constexpr int kBlockGap = 16;
// A tiled card icon is a 44 square badge with a 22 icon and corners of radius 12; an untiled one
// is a bare 22 square.
constexpr int kBadge = 44;
constexpr int kBadgeIcon = 22;
constexpr qreal kBadgeRadius = 12;
constexpr int kCardIcon = 22;
constexpr int kAvatar = 40;
constexpr int kDot = 8;
constexpr int kRowGap = 12;
constexpr int kRowPadV = 10;
constexpr int kSpinner = 36;
constexpr int kDeleteSize = 34;
constexpr int kDeleteIcon = 16;

// A line icon of a fixed size, optionally on a filled rounded tile.
class Glyph final : public QWidget {
public:
    // An invalid tile colour means no tile is painted, only the icon.
    Glyph(const QString &icon, const QColor &color, int size, int iconSize, QColor tile,
          QWidget *parent)
        : QWidget(parent), _icon(icon), _color(color), _iconSize(iconSize), _tile(tile) {
        setFixedSize(size, size);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (_tile.isValid()) {
            p.setPen(Qt::NoPen);
            p.setBrush(_tile);
            p.drawRoundedRect(QRectF(rect()), kBadgeRadius, kBadgeRadius);
        }
        // Centres the icon: a 44 badge with a 22 icon gets an inset of (44 − 22) / 2 = 11 on each
        // side, while an untiled 22 glyph with a 22 icon gets 0 and fills its square.
        const qreal inset = (width() - _iconSize) / 2.0;
        ccDrawIcon(&p, QRectF(rect()).adjusted(inset, inset, -inset, -inset), _icon, _color);
    }

private:
    QString _icon;
    QColor _color;
    int _iconSize;
    QColor _tile;
};

// An 8-pixel filled circle in one colour, drawn before each account's status text in that status's
// colour.
class Dot final : public QWidget {
public:
    Dot(const QColor &color, QWidget *parent) : QWidget(parent), _color(color) {
        setFixedSize(kDot, kDot);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(_color);
        p.drawEllipse(QRectF(rect()));
    }

private:
    QColor _color;
};

// An icon beside a title and a text, in a panel.
CCPanel *card(const QString &icon, const QColor &iconColor, QColor tile, const QString &title,
              const QString &text, QWidget *parent) {
    auto *body = new QWidget;
    auto *row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kRowGap);
    // A valid tile makes the glyph a 44 badge, an invalid one a bare 22 icon; either is
    // top-aligned so it stays level with the title when the text wraps.
    const bool tiled = tile.isValid();
    row->addWidget(new Glyph(icon, iconColor, tiled ? kBadge : kCardIcon,
                             tiled ? kBadgeIcon : kCardIcon, tile, body),
                   0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto *t = new CCTextLabel(title, AppType::titleMd(), body);
    texts->addWidget(t);
    // An empty text adds no second label, as for the no-accounts card.
    if (!text.isEmpty())
        texts->addWidget(new CCTextLabel(text, AppType::body().withColor(AppColors::muted), body));
    row->addLayout(texts, 1);
    auto *panel = new CCPanel(body, {}, parent);
    // Screen readers get title and text as one phrase, or the title alone when the text is empty.
    panel->setAccessibleName(text.isEmpty() ? title : title + QStringLiteral(". ") + text);
    return panel;
}

// Reduces the accounts to one line per account of id, title and token status, joined by newlines.
// An account with id 5, title shop and status active gives "5|shop|active". _render compares this
// string to decide whether to rebuild rows, so a change in any other field leaves the rows as they
// are.
QString signature(const QList<IgAccount> &accounts) {
    QStringList parts;
    for (const IgAccount &a : accounts)
        parts << a.id + QLatin1Char('|') + a.title() + QLatin1Char('|') + a.tokenStatus;
    return parts.join(QLatin1Char('\n'));
}

} // namespace

InstagramConnectPage::InstagramConnectPage(QWidget *parent)
    : QWidget(parent), _state(new InstagramConnectState(this)) {
    using S = InstagramConnectState;
    setObjectName(QStringLiteral("instagramConnectPage"));
    setAccessibleName(QString::fromUtf8(S::kTitle));
    // Gives the state its consent dialog; without a presenter _startConnect ends before asking
    // anything.
    _state->setConsentPresenter(instagramConsentPresenter(this));

    auto *pageCol = new QVBoxLayout(this);
    pageCol->setContentsMargins(0, 0, 0, 0);
    pageCol->setSpacing(0);
    pageCol->addWidget(new SettingsTopBar(QString::fromUtf8(S::kTitle), this));
    auto *body = new QWidget(this);
    // Page 0 is the spinner and page 1 the scrolling column. _render switches by these indices, so
    // the order of the two addWidget calls below matters.
    _views = new QStackedLayout(body);
    pageCol->addWidget(body, 1);

    auto *loading = new QWidget(body);
    auto *loadingCol = new QVBoxLayout(loading);
    _spinner = new CCSpinner(kSpinner, loading);
    _spinner->setObjectName(QStringLiteral("instagramSpinner"));
    _spinner->setAccessibleName(QStringLiteral("Loading"));
    loadingCol->addWidget(_spinner, 0, Qt::AlignCenter);
    _views->addWidget(loading);

    QVBoxLayout *col = nullptr;
    // scrollingColumn returns the scroll area and writes the column's layout into col; the cards
    // are parented to that layout's widget.
    auto *scroll = settings::scrollingColumn(
        body, kColumnMaxWidth, QMargins(kMarginH, kMarginV, kMarginH, kMarginV + kBlockGap), &col);
    QWidget *column = col->parentWidget();
    col->setSpacing(kBlockGap);

    auto *intro = card(QStringLiteral("camera"), Qt::white, AppColors::instagram,
                       QString::fromUtf8(S::kIntroTitle), QString::fromUtf8(S::kIntroText), column);
    intro->setObjectName(QStringLiteral("instagramIntro"));
    col->addWidget(intro);

    // _off and _empty pass an invalid tile colour, so their icons are bare and smaller than the
    // intro's badge.
    _off = card(QStringLiteral("info"), AppColors::slate, {}, QString::fromUtf8(S::kOffTitle),
                QString::fromUtf8(S::kOffText), column);
    _off->setObjectName(QStringLiteral("instagramOff"));
    col->addWidget(_off);

    _empty = card(QStringLiteral("unlink"), AppColors::muted, {}, QString::fromUtf8(S::kNoAccounts),
                  {}, column);
    _empty->setObjectName(QStringLiteral("instagramEmpty"));
    col->addWidget(_empty);

    // rowsBox is built without a parent and handed to the CCPanel as its content; _rebuildRows
    // fills its layout.
    auto *rowsBox = new QWidget;
    _rowsLayout = new QVBoxLayout(rowsBox);
    _rowsLayout->setContentsMargins(0, 0, 0, 0);
    _rowsLayout->setSpacing(0);
    CCPanelStyle listStyle;
    listStyle.padding = QMarginsF(16, 4, 12, 4);
    auto *panel = new CCPanel(rowsBox, listStyle, column);
    panel->setObjectName(QStringLiteral("instagramAccounts"));
    panel->setAccessibleName(QStringLiteral("Instagram accounts"));
    _accountsPanel = panel;
    col->addWidget(_accountsPanel);

    _connect = new CCPrimaryButton(
        QString::fromUtf8(S::kConnect), [this] { tasks::start(_state->_startConnect()); }, column);
    _connect->setObjectName(QStringLiteral("instagramConnect"));
    _connect->setLeadingIcon(QStringLiteral("link"));
    col->addWidget(_connect);
    col->addStretch(1);
    _views->addWidget(scroll);

    // Pull-to-refresh starts a new load; the state's ticket makes any older load still in flight
    // discard its result.
    ccAttachPullToRefresh(this, scroll, nullptr, [this] { tasks::start(_state->_load()); });
    connect(_state, &InstagramConnectState::changed, this, &InstagramConnectPage::_render);
    // This first render runs while the state still reports loading, so the spinner page shows
    // until the first load ends.
    _render();
    shell::afterFirstPaint(this, [this] { _state->open(); });
}

void InstagramConnectPage::_render() {
    // While loading, only the page index changes; the cards keep their last visibility until the
    // load finishes.
    if (_state->loading()) {
        _views->setCurrentIndex(0);
        return;
    }
    _views->setCurrentIndex(1);
    // With the feature off, only the intro and the off card show. Otherwise the empty card or the
    // accounts panel shows, plus the connect button.
    const bool off = _state->featureOff();
    const bool none = _state->accounts().isEmpty();
    _off->setVisible(off);
    _empty->setVisible(!off && none);
    _accountsPanel->setVisible(!off && !none);
    _connect->setVisible(!off);
    _connect->setLabel(_state->connectLabel());
    _connect->setAccessibleName(_state->connectLabel());
    _connect->setEnabledFlag(!_state->busy());
    // Rows are rebuilt only when the signature changes, so a busy toggle or a label change leaves
    // the existing row widgets in place.
    const QString now = signature(_state->accounts());
    if (now != _renderedAccounts) {
        _renderedAccounts = now;
        _rebuildRows();
    }
    // Row buttons are disabled while busy and enabled again when the state clears busy and emits
    // changed.
    for (QAbstractButton *b : std::as_const(_rowButtons))
        b->setEnabled(!_state->busy());
}

void InstagramConnectPage::_rebuildRows() {
    using S = InstagramConnectState;
    // A row's button may be the one whose click led here: the old rows go later.
    while (QLayoutItem *item = _rowsLayout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // Hiding takes the old row or separator off screen at once, while deleteLater waits
            // for the event loop.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    _rows.clear();
    _rowButtons.clear();
    const QList<IgAccount> accounts = _state->accounts();
    QWidget *box = _rowsLayout->parentWidget();
    for (int i = 0; i < accounts.size(); ++i) {
        // A copy, so the disconnect lambda below carries its own account rather than an element of
        // the state's list.
        const IgAccount account = accounts[i];
        const IgStatusDisplay status = account.status();
        // A 1-pixel separator goes before every row but the first. It sits in the same layout, so
        // the clearing loop above removes separators too.
        if (i > 0) {
            auto *line = new QFrame(box);
            line->setFixedHeight(1);
            line->setStyleSheet(
                QStringLiteral("background: %1; border: none;").arg(AppColors::line.name()));
            _rowsLayout->addWidget(line);
        }
        auto *row = new QWidget(box);
        row->setObjectName(QStringLiteral("instagramAccountRow"));
        row->setAccessibleName(account.title() + QStringLiteral(", ") + status.text);
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, kRowPadV, 0, kRowPadV);
        h->setSpacing(kRowGap);
        h->addWidget(new CCAvatar(account.avatarLabel(), AppColors::gold, kAvatar, {}, row));
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto *title = new CCTextLabel(account.title(), AppType::titleMd(), row);
        title->setMaxLines(1);
        texts->addWidget(title);
        auto *statusRow = new QHBoxLayout;
        statusRow->setSpacing(6);
        statusRow->addWidget(new Dot(status.color, row), 0, Qt::AlignVCenter);
        auto *statusText =
            new CCTextLabel(status.text, AppType::caption().withColor(status.color), row);
        statusText->setObjectName(QStringLiteral("instagramStatus"));
        statusText->setMaxLines(1);
        statusRow->addWidget(statusText, 1);
        texts->addLayout(statusRow);
        h->addLayout(texts, 1);
        // Reconnect appears only when the status asks for it. It starts the same connect flow as
        // the main button and is not tied to this account.
        if (status.reconnect) {
            auto *reconnect =
                shell::makeButton(QString::fromUtf8(S::kReconnect), shell::ButtonKind::Text, row);
            reconnect->setObjectName(QStringLiteral("instagramReconnect"));
            reconnect->setAccessibleName(QString::fromUtf8(S::kReconnect) + QLatin1Char(' ') +
                                         account.title());
            connect(reconnect, &QPushButton::clicked, this,
                    [this] { tasks::start(_state->_startConnect()); });
            h->addWidget(reconnect, 0, Qt::AlignVCenter);
            _rowButtons << reconnect;
        }
        // The trash button is a 34 square with a red 16 icon. Its accessible name adds the account
        // title, while the tooltip is the plain word.
        CCIconButtonStyle del;
        del.size = kDeleteSize;
        del.iconSize = kDeleteIcon;
        del.iconColor = AppColors::red;
        auto *remove = new CCIconButton(
            QStringLiteral("trash-2"),
            QString::fromUtf8(S::kDisconnectTip) + QLatin1Char(' ') + account.title(),
            [this, account] { tasks::start(_state->_disconnect(account)); }, del, row);
        remove->setObjectName(QStringLiteral("instagramDisconnect"));
        remove->setToolTip(QString::fromUtf8(S::kDisconnectTip));
        h->addWidget(remove, 0, Qt::AlignVCenter);
        // Both kinds of row button go into _rowButtons so that _render can disable them while
        // busy.
        _rowButtons << remove;
        _rowsLayout->addWidget(row);
        _rows << row;
    }
}
