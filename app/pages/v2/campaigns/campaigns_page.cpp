/*
 * Builds the campaigns screen and its cards. CampaignsPage puts a top bar with a refresh button
 * over a stack. The stack holds a spinner page and a scrolling body that contains an empty-state
 * message, a stale note and the card list. Each changed signal from its CampaignsState runs _sync,
 * which picks the area and message to show and then calls _syncCards. That method reuses cards
 * while the campaign ids match and rebuilds them otherwise. Each CampaignCard shows one campaign
 * and reports a tapped action through actionChosen, which the page passes to the state's act as a
 * task.
 */
#include "pages/v2/campaigns/campaigns_page.h"

#include "pages/v2/campaigns/campaigns_state.h"
#include "theme/app_colors.h"
#include "theme/app_typography.h"
#include "theme/motion.h"
#include "utils/task_start.h"
#include "widgets/cc_accessible.h"
#include "widgets/cc_control.h"
#include "widgets/cc_empty.h"
#include "widgets/cc_icon_button.h"
#include "widgets/cc_paint.h"
#include "widgets/cc_panel.h"
#include "widgets/cc_pill.h"
#include "widgets/cc_pull_to_refresh.h"
#include "widgets/cc_report_controls.h"
#include "widgets/cc_spinner.h"
#include "widgets/cc_top_bar.h"
#include "widgets/command_center_background.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {

constexpr int kMargin = 20;
constexpr int kCardSpacing = 12;
constexpr int kActionSpacing = 10;
constexpr int kSpinnerSize = 28;
constexpr qreal kTile = 36;
constexpr qreal kTileRadius = 11;
constexpr qreal kTileIcon = 18;
constexpr qreal kDetailIcon = 14;
constexpr int kActionHeight = 38;
constexpr qreal kActionRadius = 12;
constexpr qreal kActionIcon = 15;
constexpr qreal kActionIconGap = 6;

// Labels start with no text; the constructors and setCampaign fill them through setText.
QLabel *label(const CCTextStyle &style, QWidget *parent) {
    return reportui::label(QString(), style, parent);
}
using reportui::setColor;
using reportui::setText;

// A small painted icon, optionally on a tinted tile.
class IconMark final : public QWidget {
public:
    // The widget is a fixed square, with size rounded up to whole pixels. The icon is drawn
    // iconSize wide at its centre, so a 36 tile with an 18 icon leaves 9 pixels on each side.
    IconMark(const QString &icon, const QColor &color, qreal size, qreal iconSize, bool tile,
             QWidget *parent)
        : QWidget(parent), _icon(icon), _color(color), _iconSize(iconSize), _tile(tile) {
        setFixedSize(int(std::ceil(size)), int(std::ceil(size)));
        setAttribute(Qt::WA_TranslucentBackground);
    }
    // Schedules a repaint, so a reused card shows the new icon and colour.
    void set(const QString &icon, const QColor &color) {
        _icon = icon;
        _color = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box(rect());
        // With a tile, the square is filled with the colour at 14% opacity and outlined at 30%;
        // without one, only the icon is painted.
        if (_tile) {
            p.setPen(QPen(AppColors::withOpacity(_color, 0.3), 1));
            p.setBrush(AppColors::withOpacity(_color, 0.14));
            // The half-pixel inset keeps the one-pixel outline inside the widget instead of half
            // clipped at its edges.
            p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), kTileRadius, kTileRadius);
        }
        const QPointF c = box.center();
        ccDrawIcon(&p, QRectF(c.x() - _iconSize / 2, c.y() - _iconSize / 2, _iconSize, _iconSize),
                   _icon, _color);
    }

private:
    QString _icon;
    QColor _color;
    qreal _iconSize;
    bool _tile;
};

// One action of a card: an icon and a label on a field-coloured button; "Cancel" in red.
class ActionButton final : public CCTapButton {
public:
    // The colour is fixed at construction: red for the cancel action and inkSoft for any other.
    // The object name is the action appended to "campaignAction_". The expanding policy lets
    // buttons added with equal stretch share the row's width.
    ActionButton(const QString &action, QWidget *parent)
        : CCTapButton(parent), _action(action),
          _color(action == QLatin1String(campaigns::kCancel) ? AppColors::red
                                                             : AppColors::inkSoft) {
        ccSetAccessibleRole(this, QAccessible::Button);
        const QString text = campaigns::Campaign::actionLabel(action);
        setText(text);
        setAccessibleName(text);
        setObjectName(QStringLiteral("campaignAction_") + action);
        setMinimumHeight(kActionHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    [[nodiscard]] QString action() const { return _action; }
    QSize sizeHint() const override {
        // Icon, gap, label width and 24 pixels of padding: a 50-pixel label gives 15 + 6 + 50 + 24
        // = 95 wide, at the fixed action height.
        const qreal w = kActionIcon + kActionIconGap + ccTextWidth(style(), text()) + 24;
        return {int(std::ceil(w)), kActionHeight};
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(AppColors::withOpacity(_color, 0.25), 1));
        // When pressed, the fill becomes the button colour at 12%; otherwise it uses the field
        // colour.
        p.setBrush(isDown() ? AppColors::withOpacity(_color, 0.12) : AppColors::field);
        p.drawRoundedRect(box, kActionRadius, kActionRadius);
        const qreal textWidth = ccTextWidth(style(), text());
        const qreal total = kActionIcon + kActionIconGap + textWidth;
        // Icon and label are centred as one group. With the box centred at x 100 and a 50-pixel
        // label, total is 71, so the icon starts at 64.5 and the label at 85.5.
        const qreal left = box.center().x() - total / 2;
        ccDrawIcon(&p, QRectF(left, box.center().y() - kActionIcon / 2, kActionIcon, kActionIcon),
                   campaigns::Campaign::actionIcon(_action), _color);
        ccDrawText(&p, QRectF(left + kActionIcon + kActionIconGap, 0, textWidth + 1, height()),
                   style(), text());
        if (showFocusRing())
            ccDrawFocusRing(&p, box, kActionRadius);
    }

private:
    [[nodiscard]] CCTextStyle style() const {
        return AppType::body().withWeight(700).withColor(_color);
    }

    QString _action;
    QColor _color;
};

} // namespace

// ---- CampaignProgressBar ----

CampaignProgressBar::CampaignProgressBar(QWidget *parent) : QWidget(parent) {
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TranslucentBackground);
}

// The fraction is stored unclamped. The accessible description gives it as a whole percent, so
// 0.456 reads "46%".
void CampaignProgressBar::setProgress(double fraction, const QColor &color) {
    _fraction = fraction;
    _color = color;
    setAccessibleDescription(QStringLiteral("%1%").arg(std::lround(fraction * 100)));
    update();
}

void CampaignProgressBar::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The track is a pill whose radius is half the height. The fill spans width times the fraction
    // from the left, and a fraction of zero or less draws no fill.
    const qreal r = height() / 2.0;
    p.setBrush(AppColors::chip);
    p.drawRoundedRect(rect(), r, r);
    if (_fraction <= 0)
        return;
    p.setBrush(_color);
    p.drawRoundedRect(QRectF(0, 0, width() * _fraction, height()), r, r);
}

// ---- CampaignCard ----

CampaignCard::CampaignCard(const campaigns::Campaign &campaign, QWidget *parent) : QWidget(parent) {
    // Everything is laid out on inner, which the CCPanel then wraps. The pill starts with empty
    // data. The closing setCampaign fills all text, colours and buttons through the same path that
    // later updates use.
    auto *inner = new QWidget;
    auto *col = new QVBoxLayout(inner);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);

    auto *top = new QHBoxLayout;
    top->setSpacing(12);
    _tile = new IconMark(campaign.icon(), AppColors::gold, kTile, kTileIcon, true, inner);
    top->addWidget(_tile, 0, Qt::AlignTop);
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    _title = label(AppType::titleMd(), inner);
    _recipients = label(AppType::caption(), inner);
    names->addWidget(_title);
    names->addWidget(_recipients);
    top->addLayout(names, 1);
    _pill = new CCPill(CCPillData{}, inner);
    top->addWidget(_pill, 0, Qt::AlignTop);
    col->addLayout(top);

    _bar = new CampaignProgressBar(inner);
    col->addWidget(_bar);
    _progress = label(AppType::caption().withColor(AppColors::inkSoft), inner);
    _progress->setWordWrap(true);
    col->addWidget(_progress);

    _detail = new QWidget(inner);
    auto *detail = new QHBoxLayout(_detail);
    detail->setContentsMargins(0, 0, 0, 0);
    detail->setSpacing(6);
    _detailIcon =
        new IconMark(QString(), AppColors::muted, kDetailIcon, kDetailIcon, false, _detail);
    _detailText = label(AppType::caption(), _detail);
    _detailText->setWordWrap(true);
    detail->addWidget(_detailIcon, 0, Qt::AlignTop);
    detail->addWidget(_detailText, 1);
    col->addWidget(_detail);

    _actionRow = new QHBoxLayout;
    _actionRow->setSpacing(kActionSpacing);
    col->addLayout(_actionRow);

    CCPanelStyle style;
    style.radius = 18;
    auto *panel = new CCPanel(inner, style, this);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(panel);
    setCampaign(campaign);
}

void CampaignCard::setCampaign(const campaigns::Campaign &c) {
    _campaign = c;
    // The cast holds because _tile and _detailIcon are both created as IconMark.
    static_cast<IconMark *>(_tile)->set(c.icon(), AppColors::gold);
    setText(_title, c.title());
    setText(_recipients, c.recipientsText());
    CCPillData pill;
    pill.text = c.statusLabel();
    pill.color = c.statusColor();
    _pill->setData(pill);
    _pill->setAccessibleName(pill.text);
    _bar->setProgress(c.barFraction(), c.statusColor());
    setText(_progress, c.progressLine());
    const auto detail = c.statusDetail();
    // With no status detail, the row is hidden but keeps its old text and icon, which detailText
    // then ignores.
    _detail->setVisible(detail.has_value());
    if (detail) {
        static_cast<IconMark *>(_detailIcon)->set(c.detailIcon(), c.detailColor());
        setText(_detailText, *detail);
        setColor(_detailText, c.detailColor());
    }
    setAccessibleName(c.title() + QStringLiteral(", ") + c.statusLabel());
    // Buttons are rebuilt only when the action list differs, so repeated updates with the same
    // actions keep the existing buttons and their focus.
    if (c.actions() != _actions)
        _rebuildActions();
}

QString CampaignCard::progressText() const {
    return _progress->text();
}

QString CampaignCard::detailText() const {
    // isVisibleTo checks the detail row against this card, so the answer holds even while the card
    // itself is off screen.
    return _detail->isVisibleTo(this) ? _detailText->text() : QString();
}

void CampaignCard::setActing(bool acting) {
    // _acting is kept so that buttons created later by _rebuildActions start with the same enabled
    // state.
    _acting = acting;
    for (QAbstractButton *button : std::as_const(_buttons))
        button->setEnabled(!acting);
}

void CampaignCard::_rebuildActions() {
    // Deleting the old buttons also removes them from _actionRow, so the row never holds stale
    // entries.
    qDeleteAll(_buttons);
    _buttons.clear();
    _actions = _campaign.actions();
    auto *owner = _pill->parentWidget();
    for (const QString &action : _actions) {
        auto *button = new ActionButton(action, owner);
        // The action is captured by value, but the id is read from _campaign at tap time, so it
        // follows the latest setCampaign.
        button->setOnTap([this, action] { Q_EMIT actionChosen(_campaign.id, action); });
        button->setEnabled(!_acting);
        _actionRow->addWidget(button, 1);
        _buttons << button;
    }
}

// ---- CampaignsPage ----

CampaignsPage::CampaignsPage(QWidget *parent) : QWidget(parent), _state(new CampaignsState(this)) {
    setObjectName(QStringLiteral("campaignsPage"));
    setAccessibleName(QString::fromLatin1(CampaignsState::kTitle));
    auto *inner = new QWidget;
    auto *col = new QVBoxLayout(inner);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    _bar = new CCTopBar(QString::fromLatin1(CampaignsState::kTitle), inner);
    auto *refresh = CCPullToRefresh::makeButton(_bar);
    _bar->addTrailing(refresh);
    col->addWidget(_bar);

    _stack = new QStackedWidget(inner);
    _progressPage = new QWidget(_stack);
    auto *progressLayout = new QVBoxLayout(_progressPage);
    _progress = new CCSpinner(kSpinnerSize, _progressPage);
    _progress->setAccessibleName(QStringLiteral("Loading"));
    progressLayout->addWidget(_progress, 0, Qt::AlignCenter);
    _stack->addWidget(_progressPage);

    _scroll = reportui::scrollArea(QStringLiteral("campaignsScroll"), _stack);
    auto *content = new QWidget;
    auto *contentCol = new QVBoxLayout(content);
    contentCol->setContentsMargins(kMargin, 8, kMargin, kMargin);
    contentCol->setSpacing(kCardSpacing);
    _message = new CCEmptyState({}, nullptr, content);
    contentCol->addWidget(_message);
    _stale = label(AppType::caption().withColor(AppColors::amber), content);
    _stale->setObjectName(QStringLiteral("campaignsStale"));
    _stale->setWordWrap(true);
    setText(_stale, QString::fromUtf8(CampaignsState::kStale));
    _stale->hide();
    contentCol->addWidget(_stale);
    _list = new QWidget(content);
    _listLayout = new QVBoxLayout(_list);
    _listLayout->setContentsMargins(0, 0, 0, 0);
    _listLayout->setSpacing(kCardSpacing);
    contentCol->addWidget(_list);
    contentCol->addStretch(1);
    _scroll->setWidget(content);
    _stack->addWidget(_scroll);
    col->addWidget(_stack, 1);

    auto *background = new CommandCenterBackground(inner, this);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(background);

    ccAttachPullToRefresh(this, _scroll, refresh, [this] { _state->pullToRefresh(); });
    // Connected before open is called, so changes raised while opening reach _sync; the closing
    // _sync draws the state as open leaves it.
    connect(_state, &CampaignsState::changed, this, &CampaignsPage::_sync);
    _state->open();
    _sync();
}

CampaignsPage::~CampaignsPage() {
    // Cuts the state's signals to this page before the page's children are torn down, so changed
    // cannot run _sync during teardown.
    disconnect(_state, nullptr, this, nullptr);
}

QWidget *CampaignsPage::currentBody() const {
    // The spinner while loading; otherwise the message when it is set to show, else the list.
    // Visibility is checked against the scroll content, so the answer holds even while the page is
    // hidden.
    if (_stack->currentWidget() == _progressPage)
        return _progress;
    return _message->isVisibleTo(_scroll->widget()) ? static_cast<QWidget *>(_message) : _list;
}

void CampaignsPage::_sync() {
    using Body = CampaignsState::Body;
    const Body body = _state->body();
    _stack->setCurrentWidget(body == Body::Loading ? _progressPage
                                                   : static_cast<QWidget *>(_scroll));
    CCEmptyStateData message;
    switch (body) {
    case Body::NotEnabled:
        message = {QStringLiteral("inbox"), QString::fromLatin1(CampaignsState::kNotEnabledTitle),
                   QString::fromLatin1(CampaignsState::kNotEnabledText), AppColors::gold};
        break;
    case Body::Offline:
        message = {QStringLiteral("cloud-off"), QString::fromLatin1(CampaignsState::kOfflineTitle),
                   _state->errorText(), AppColors::muted};
        break;
    case Body::Empty:
        message = {QStringLiteral("megaphone"), QString::fromLatin1(CampaignsState::kEmptyTitle),
                   QString::fromLatin1(CampaignsState::kEmptyText), AppColors::gold};
        break;
    case Body::Loading:
    case Body::List:
        break;
    }
    // Loading and List leave the message data at its default, and that empty title is what hides
    // the message.
    const bool showsMessage = !message.title.isEmpty();
    if (showsMessage) {
        _message->setData(message);
        _message->setAccessibleName(message.title);
        _message->setAccessibleDescription(message.message);
    }
    _message->setVisible(showsMessage);
    _list->setVisible(body == Body::List);
    _stale->setVisible(body == Body::List && _state->stale());
    // Cards are synced for every body, including those where the list is hidden.
    _syncCards();
}

void CampaignsPage::_syncCards() {
    const auto &list = _state->campaigns();
    // Cards are reused only for the same ids in the same order. Going from [a, b] to [a, b]
    // updates both in place, while going to [b, a] or to [a, b, c] deletes and rebuilds every
    // card.
    bool same = list.size() == _cards.size();
    for (qsizetype i = 0; same && i < list.size(); ++i)
        same = _cards.at(i)->campaign().id == list.at(i).id;
    if (same) {
        // Cards are updated in place, so a poll never takes the keyboard focus away.
        for (qsizetype i = 0; i < list.size(); ++i) {
            _cards.at(i)->setCampaign(list.at(i));
            _cards.at(i)->setActing(_state->acting(list.at(i).id));
        }
        return;
    }
    qDeleteAll(_cards);
    _cards.clear();
    for (qsizetype i = 0; i < list.size(); ++i) {
        auto *card = new CampaignCard(list.at(i), _list);
        connect(card, &CampaignCard::actionChosen, this,
                [this](const QString &id, const QString &action) {
                    tasks::start(_state->act(id, action));
                });
        card->setActing(_state->acting(list.at(i).id));
        _listLayout->addWidget(card);
        _cards << card;
        // Each new card's entrance is given its position in the list.
        ccEntrance(card, int(i));
    }
}
