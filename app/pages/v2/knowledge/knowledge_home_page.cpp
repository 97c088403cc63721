#include "pages/v2/knowledge/knowledge_home_page.h"

#include "pages/v2/knowledge/knowledge_home_state.h"
#include "routes/routes.h"
#include "theme/app_typography.h"
#include "utils/task_start.h"
#include "widgets/cc_buttons.h"
#include "widgets/cc_icon_button.h"
#include "widgets/cc_paint.h"
#include "widgets/cc_panel.h"
#include "widgets/cc_pull_to_refresh.h"
#include "widgets/cc_screen_kit.h"
#include "widgets/cc_spinner.h"
#include "widgets/cc_text_label.h"
#include "widgets/shell/page_stack.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int kSpinner = 28;
constexpr int kPadH = 14;
constexpr int kGap = 12;
constexpr int kChevron = 16;
constexpr int kRowIcon = 20;
constexpr int kHeroIcon = 22;
constexpr int kHeroTile = 44;

} // namespace

namespace knowledgehome {

TypeRow::TypeRow(KnowledgeTypeMeta meta, QWidget *parent)
    : CCTapButton(parent), _meta(std::move(meta)) {
    setObjectName(QStringLiteral("knowledgeType_") + _meta.type);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCount(0);
}

void TypeRow::setCount(int count) {
    _count = count;
    setText(_meta.name);
    setAccessibleName(_meta.name);
    setAccessibleDescription(
        QStringLiteral("%1. %2 %3")
            .arg(_meta.description)
            .arg(count)
            .arg(count == 1 ? QStringLiteral("item") : QStringLiteral("items")));
    update();
}

QSize TypeRow::sizeHint() const {
    return {320, kHeight};
}

void TypeRow::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(AppColors::line, 1));
    p.setBrush(isDown() ? AppColors::goldWash : AppColors::field);
    p.drawRoundedRect(box, kRadius, kRadius);

    QRectF inner = box.adjusted(kPadH, 0, -kPadH, 0);
    const QRectF tile(inner.left(), box.center().y() - kTile / 2.0, kTile, kTile);
    p.setPen(QPen(AppColors::withOpacity(_meta.color, 0.25), 1));
    p.setBrush(AppColors::withOpacity(_meta.color, 0.14));
    p.drawRoundedRect(tile, 12, 12);
    ccDrawIcon(&p,
               QRectF(tile.center().x() - kRowIcon / 2.0, tile.center().y() - kRowIcon / 2.0,
                      kRowIcon, kRowIcon),
               _meta.icon, _meta.color);
    inner.setLeft(tile.right() + kGap);

    const QRectF chevron(inner.right() - kChevron, box.center().y() - kChevron / 2.0, kChevron,
                         kChevron);
    ccDrawIcon(&p, chevron, QStringLiteral("chevron-right"), AppColors::muted);
    const CCTextStyle countStyle = AppType::displayMd().withColor(_meta.color);
    const QString countText = QString::number(_count);
    const qreal countWidth = ccTextWidth(countStyle, countText);
    const QRectF countBox(chevron.left() - 8 - countWidth, box.top(), countWidth, box.height());
    ccDrawText(&p, countBox, countStyle, countText, Qt::AlignRight | Qt::AlignVCenter);
    inner.setRight(countBox.left() - kGap);

    const CCTextStyle title = AppType::titleMd();
    const CCTextStyle caption = AppType::caption();
    const qreal block = title.lineHeight + 2 + caption.lineHeight;
    const qreal top = box.center().y() - block / 2;
    ccDrawText(&p, QRectF(inner.left(), top, inner.width(), title.lineHeight), title, _meta.name);
    ccDrawText(&p,
               QRectF(inner.left(), top + title.lineHeight + 2, inner.width(), caption.lineHeight),
               caption, _meta.description);
    if (showFocusRing())
        ccDrawFocusRing(&p, box, kRadius);
}

} // namespace knowledgehome

KnowledgeHomePage::KnowledgeHomePage(QWidget *parent)
    : QWidget(parent), _state(new KnowledgeHomeState(this)) {
    setObjectName(QStringLiteral("KnowledgeHomePage"));
    setAccessibleName(QString::fromLatin1(KnowledgeHomeState::kTitle));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(kGap);

    auto *header = new kit::ScreenHeader(QString::fromLatin1(KnowledgeHomeState::kTitle), this);
    auto *refresh = CCPullToRefresh::makeButton(header);
    header->addTrailing(refresh);
    root->addWidget(header);

    _stack = new QStackedWidget(this);
    _progress = new CCSpinner(kSpinner, _stack);
    _stack->addWidget(_progress);
    const kit::ScrollColumn scroll = kit::scrollColumn(_stack);
    _content = scroll.area;
    _stack->addWidget(_content);
    root->addWidget(_stack, 1);

    // The hero: the count, what it is for, and the AI test.
    auto *hero = new QWidget;
    auto *heroCol = new QVBoxLayout(hero);
    heroCol->setContentsMargins(0, 0, 0, 0);
    heroCol->setSpacing(6);
    auto *heroTop = new QHBoxLayout;
    heroTop->setSpacing(kGap);
    auto *mark =
        new kit::IconTile(QStringLiteral("sparkles"), AppColors::gold, kHeroTile, kHeroIcon, hero);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    _heroTitle = kit::label(KnowledgeHomeState::heroTitle(0), AppType::displayLg(), hero, 1);
    _heroTitle->setObjectName(QStringLiteral("knowledgeHeroTitle"));
    texts->addWidget(_heroTitle);
    texts->addWidget(
        kit::label(QString::fromUtf8(KnowledgeHomeState::kHeroSubtitle), AppType::caption(), hero));
    heroTop->addWidget(mark, 0, Qt::AlignTop);
    heroTop->addLayout(texts, 1);
    heroCol->addLayout(heroTop);
    heroCol->addSpacing(8);
    _test = new CCPrimaryButton(
        QString::fromLatin1(KnowledgeHomeState::kTestButton),
        [this] { tasks::start(_state->openTest()); }, hero);
    _test->setObjectName(QStringLiteral("testYourAiButton"));
    _test->setLeadingIcon(QStringLiteral("flask-conical"));
    _test->setTrailingArrow(true);
    heroCol->addWidget(_test);
    // Shown only once the AI test screen is part of the program.
    _test->setVisible(bool(routeFactory(QString::fromLatin1(routes::kTestYourAi))));
    CCPanelStyle heroStyle;
    heroStyle.fill = AppColors::surface;
    heroStyle.border = AppColors::withOpacity(AppColors::gold, 0.35);
    heroStyle.sheen = true;
    heroStyle.padding = QMarginsF(18, 18, 18, 14);
    heroStyle.shadows = {AppColors::selectionGlow(AppColors::gold)};
    scroll.column->addWidget(new CCPanel(hero, heroStyle, scroll.content));

    scroll.column->addSpacing(kit::kFieldGap);
    scroll.column->addWidget(
        kit::sectionLabel(QString::fromLatin1(KnowledgeHomeState::kTypesLabel), scroll.content));
    QWidget *previous = _test;
    for (const KnowledgeTypeMeta &meta : KnowledgeTypeMeta::all()) {
        auto *row = new knowledgehome::TypeRow(meta, scroll.content);
        connect(row, &QAbstractButton::clicked, this,
                [this, meta] { tasks::start(_state->openType(meta)); });
        scroll.column->addWidget(row);
        setTabOrder(previous, row);
        previous = row;
        _rows << row;
    }
    scroll.column->addStretch(1);

    ccAttachPullToRefresh(this, scroll.area, refresh, [this] { _state->reload(); });
    connect(_state, &KnowledgeHomeState::changed, this, &KnowledgeHomePage::_sync);
    _state->open();
    _sync();
}

QWidget *KnowledgeHomePage::currentArea() const {
    return _stack->currentWidget();
}

void KnowledgeHomePage::_sync() {
    _stack->setCurrentWidget(_state->loading() ? _progress : _content);
    _heroTitle->setText(_state->heroTitle());
    for (auto *row : std::as_const(_rows))
        row->setCount(_state->countOf(row->meta().type));
}
