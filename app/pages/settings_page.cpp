/*
 * Builds the settings screen in a scrolling column of bounded width: an account card, one panel of
 * rows per section of SettingsState's table, then delete-account and logout buttons. The page owns
 * a SettingsState, which is told only whether a route has a factory. Row clicks, delete and logout
 * go to the state, and each changed signal re-renders the page. Rendering only refreshes the
 * instance text, the visibility of each section and whether each row is enabled; every widget is
 * built once, in the constructor.
 */
#include "pages/settings_page.h"

#include "pages/settings_state.h"
#include "theme/app_colors.h"
#include "theme/app_typography.h"
#include "utils/task_start.h"
#include "widgets/cc_brand.h"
#include "widgets/cc_paint.h"
#include "widgets/cc_panel.h"
#include "widgets/cc_settings_chrome.h"
#include "widgets/cc_text_label.h"
#include "widgets/shell/page_stack.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The widest the column grows, and also the width each row and action button asks for in sizeHint,
// so the layout, not the hint, narrows them.
constexpr int kColumnMaxWidth = 760;
constexpr int kPageMarginH = 24;
constexpr int kPageMarginV = 24;
constexpr int kHeadingGap = 8;
constexpr int kSectionGap = 22;
constexpr int kAccountMark = 44;
constexpr int kAccountGap = 14;
constexpr qreal kPanelRadius = 18;

// Height of a row with a subtitle; a row without one uses kRowHeightBare instead.
constexpr int kRowHeight = 64;
constexpr int kRowHeightBare = 52;
constexpr int kRowPadH = 14;
constexpr int kTile = 36;
constexpr qreal kTileRadius = 11;
constexpr int kTileIcon = 18;
constexpr int kTextGap = 12;
constexpr int kSubtitleGap = 2;
constexpr int kChevron = 16;
// Opacity of the row's colour in its icon tile. The hover tint fades the whole row the same way
// and is how far an action button's fill mixes towards its colour.
constexpr qreal kTileTint = 0.14;
constexpr qreal kHoverTint = 0.06;
// Applied to the whole painter, so a disabled row's tile, text and chevron fade together.
constexpr qreal kDisabledOpacity = 0.45;

constexpr int kActionHeight = 52;
constexpr qreal kActionRadius = 14;
constexpr int kActionIcon = 18;
constexpr int kActionGap = 10;
constexpr int kActionsGap = 12;

// A hairline between two rows of a group.
class Divider final : public QWidget {
public:
    // One pixel tall and stretching across the group, so it only separates rows and never takes
    // their space.
    explicit Divider(QWidget *parent) : QWidget(parent) {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        // Inset by the row padding at both ends, so the line lines up with the rows' content
        // rather than the panel's edge.
        p.fillRect(rect().adjusted(kRowPadH, 0, -kRowPadH, 0), AppColors::line);
    }
};

} // namespace

namespace settings {

// A row of a section: an icon tile in the row's colour, a title with an optional subtitle, and a
// chevron at the right.
SettingsRowButton::SettingsRowButton(const QString &title, const QString &subtitle,
                                     const QColor &color, const QString &icon, QWidget *parent)
    : shell::ListRowButton(parent), _subtitle(subtitle), _color(color), _icon(icon) {
    setObjectName(QStringLiteral("settingsRow"));
    setText(title);
    setAccessibleName(title);
    setAccessibleDescription(subtitle);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Both heights must match what sizeHint returns for the same subtitle, or the layout and the
    // hint would disagree.
    setFixedHeight(subtitle.isEmpty() ? kRowHeightBare : kRowHeight);
}

// A disabled row stays visible and says why. Its tooltip and accessible description add
// SettingsState::kComingSoon, joined to the subtitle with ". " when there is one. Both go back to
// normal when the row becomes available again.
void SettingsRowButton::setAvailable(bool available) {
    setEnabled(available);
    const QString soon = QString::fromLatin1(SettingsState::kComingSoon);
    setToolTip(available ? QString() : soon);
    if (available)
        setAccessibleDescription(_subtitle);
    else
        setAccessibleDescription(
            _subtitle.isEmpty() ? soon : QString(_subtitle + QStringLiteral(". ") + soon));
}

// Asks for the full column width; the fixed height set in the constructor follows the same
// subtitle rule.
QSize SettingsRowButton::sizeHint() const {
    return {kColumnMaxWidth, _subtitle.isEmpty() ? kRowHeightBare : kRowHeight};
}

void SettingsRowButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(kDisabledOpacity);
    // Inset by one pixel so the antialiased rounded edge and the focus ring are not cut off at the
    // widget's border.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    // Hover or press draws a faint fill of the row's colour, but never on a disabled row, which is
    // drawn faded instead.
    if ((hovered() || isDown()) && isEnabled()) {
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::withOpacity(_color, kHoverTint));
        p.drawRoundedRect(box, kTileRadius, kTileRadius);
    }

    // Centred vertically: in a 64-pixel row the tile spans 14 to 50, in a 52-pixel row 8 to 44.
    const QRectF tile(kRowPadH, (height() - kTile) / 2.0, kTile, kTile);
    p.setPen(Qt::NoPen);
    p.setBrush(AppColors::withOpacity(_color, kTileTint));
    p.drawRoundedRect(tile, kTileRadius, kTileRadius);
    // Built at the origin and then moved onto the tile's centre, which puts the 18-pixel icon 9
    // pixels in from each tile edge.
    const QRectF glyph(0, 0, kTileIcon, kTileIcon);
    ccDrawIcon(&p, glyph.translated(tile.center() - glyph.center()), _icon, _color);

    // Text starts 12 pixels past the tile; with 14 pixels of padding and a 36-pixel tile that is x
    // = 62.
    const qreal x = tile.right() + kTextGap;
    // The chevron sits 14 pixels from the right edge, so it starts at width minus 30, and the text
    // stops 12 pixels before it.
    const qreal chevronX = width() - kRowPadH - kChevron;
    const QRectF text(x, 0, chevronX - kTextGap - x, height());
    const CCTextStyle title = AppType::titleMd();
    if (_subtitle.isEmpty()) {
        ccDrawText(&p, text, title, this->text());
    } else {
        const CCTextStyle caption = AppType::caption();
        // Title and subtitle are centred as one block: the title's line height, a 2-pixel gap and
        // the caption's line height, placed at half the spare height.
        const qreal block = title.lineHeight + kSubtitleGap + caption.lineHeight;
        const qreal top = (height() - block) / 2.0;
        ccDrawText(&p, QRectF(x, top, text.width(), title.lineHeight), title, this->text());
        ccDrawText(
            &p, QRectF(x, top + title.lineHeight + kSubtitleGap, text.width(), caption.lineHeight),
            caption, _subtitle);
    }
    // Centred vertically like the tile, in the muted colour whatever the row's own colour is.
    ccDrawIcon(&p, QRectF(chevronX, (height() - kChevron) / 2.0, kChevron, kChevron),
               QStringLiteral("chevron-right"), AppColors::muted);
    if (hasFocus())
        ccDrawFocusRing(&p, box, kTileRadius);
}

// A full-width bordered button whose icon and label are centred together, in the colours it is
// given.
SettingsActionButton::SettingsActionButton(const QString &label, const QString &icon,
                                           const QColor &color, const QColor &fill,
                                           const QColor &border, QWidget *parent)
    : CCTapButton(parent), _icon(icon), _color(color), _fill(fill), _border(border) {
    setText(label);
    setAccessibleName(label);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(kActionHeight);
}

QSize SettingsActionButton::sizeHint() const {
    return {kColumnMaxWidth, kActionHeight};
}

void SettingsActionButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(kDisabledOpacity);
    // Inset by half a pixel so the 1-pixel border falls on whole pixels.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(_border, 1));
    // Hover or press mixes the hover tint's share of the text colour into the fill.
    p.setBrush(isDown() || isHovered() ? ccMix(_fill, _color, kHoverTint) : _fill);
    p.drawRoundedRect(box, kActionRadius, kActionRadius);

    const CCTextStyle style = AppType::titleMd().withColor(_color);
    // The icon, a 10-pixel gap and the measured label are centred as one group: for a 200-pixel
    // button and a 100-pixel label the group is 128 wide and the icon starts at 36.
    const qreal textWidth = ccTextWidth(style, text());
    const qreal total = kActionIcon + kActionGap + textWidth;
    const qreal left = (width() - total) / 2.0;
    ccDrawIcon(&p, QRectF(left, (height() - kActionIcon) / 2.0, kActionIcon, kActionIcon), _icon,
               _color);
    ccDrawText(&p, QRectF(left + kActionIcon + kActionGap, 0, textWidth + 1, height()), style,
               text());
    if (showFocusRing())
        ccDrawFocusRing(&p, box, kActionRadius);
}

} // namespace settings

using settings::SettingsActionButton;
using settings::SettingsRowButton;

// The state is told only whether the page stack has a factory for a route, not how to build it.
SettingsPage::SettingsPage(QWidget *parent)
    : QWidget(parent), _state(new SettingsState(
                           [](const QString &route) { return bool(routeFactory(route)); }, this)) {
    setObjectName(QStringLiteral("settingsPage"));
    setAccessibleName(QStringLiteral("Settings"));
    // Fills the page with the palette's window colour, set to the canvas colour below.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, AppColors::canvas);
    setPalette(pal);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    QVBoxLayout *col = nullptr;
    // The helper hands back the column's layout through col; column is the widget behind that
    // layout and the parent of the cards, blocks and buttons.
    auto *scroll = settings::scrollingColumn(
        this, kColumnMaxWidth, QMargins(kPageMarginH, kPageMarginV, kPageMarginH, kPageMarginV),
        &col);
    scroll->setObjectName(QStringLiteral("settingsScroll"));
    outer->addWidget(scroll);
    QWidget *column = col->parentWidget();

    // The account card.
    auto *account = new QWidget;
    auto *accountRow = new QHBoxLayout(account);
    accountRow->setContentsMargins(0, 0, 0, 0);
    accountRow->setSpacing(kAccountGap);
    auto *mark = new CCBrandMark(kAccountMark, account);
    accountRow->addWidget(mark, 0, Qt::AlignVCenter);
    auto *names = new QVBoxLayout;
    names->setSpacing(kSubtitleGap);
    auto *title = new CCTextLabel(QString::fromLatin1(SettingsState::kAccountTitle),
                                  AppType::titleMd(), account);
    title->setMaxLines(1);
    // Kept as a member because _render replaces its text on every change.
    _instance = new CCTextLabel(_state->instanceText(), AppType::mono(), account);
    _instance->setObjectName(QStringLiteral("settingsInstanceId"));
    _instance->setMaxLines(1);
    names->addWidget(title);
    names->addWidget(_instance);
    accountRow->addLayout(names, 1);
    // The account row is wrapped in a panel with the default style, unlike the section panels
    // below, which set their own padding and radius.
    auto *card = new CCPanel(account, {}, column);
    card->setObjectName(QStringLiteral("settingsAccountCard"));
    card->setAccessibleName(QString::fromLatin1(SettingsState::kAccountTitle));
    col->addWidget(card);

    // The groups of rows, each under its heading.
    const auto &table = SettingsState::rows();
    // Sections are built in the order allSections gives them; each row refers to the shared table
    // by its index there.
    for (const auto &section : SettingsState::allSections()) {
        // A section comes and goes as a whole, with the room above it.
        auto *block = new QWidget(column);
        auto *blockLayout = new QVBoxLayout(block);
        blockLayout->setContentsMargins(0, kSectionGap, 0, 0);
        blockLayout->setSpacing(kHeadingGap);
        auto *heading = new CCTextLabel(section.title, AppType::overline(), block);
        heading->setMaxLines(1);
        blockLayout->addWidget(heading);
        auto *rowsBox = new QWidget;
        auto *rows = new QVBoxLayout(rowsBox);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(0);
        // section.rows holds indexes into the table, and those indexes are what the clicks and
        // _render use.
        for (int index : section.rows) {
            const auto &row = table[index];
            // A divider goes before every row but the first, so a section of n rows gets n - 1
            // dividers.
            if (rows->count() > 0)
                rows->addWidget(new Divider(rowsBox));
            auto *button =
                new SettingsRowButton(row.title, row.subtitle, row.color, row.icon, rowsBox);
            // The index is captured by value and is the table position, not the position within
            // the section. The state is the connection's context, so the connection ends when the
            // state is destroyed.
            connect(button, &QAbstractButton::clicked, _state,
                    [this, index] { _state->openRow(index); });
            rows->addWidget(button);
            // Rows are listed in table order, whatever section they are drawn in.
            if (_rows.size() <= index)
                _rows.resize(index + 1);
            // _rows is indexed by table position, so _render can pass the same index to
            // isRowEnabled.
            _rows[index] = button;
        }
        CCPanelStyle style;
        // Four pixels of padding keep the rows' rounded hover fill off the panel's edge.
        style.padding = QMarginsF(4, 4, 4, 4);
        style.radius = kPanelRadius;
        auto *panel = new CCPanel(rowsBox, style, block);
        panel->setAccessibleName(section.title);
        blockLayout->addWidget(panel);
        col->addWidget(block);
        // Title, block and panel are kept so _render can show or hide the block and sectionPanel
        // can find the panel by its title.
        _sections.append({section.title, block, panel});
    }

    // The gap above the delete button is a section gap plus an actions gap, 22 + 12 = 34 pixels.
    col->addSpacing(kSectionGap + kActionsGap);
    _delete = new SettingsActionButton(QString::fromLatin1(SettingsState::kDeleteAccount),
                                       QStringLiteral("trash-2"), AppColors::red,
                                       AppColors::withOpacity(AppColors::red, 0.08),
                                       AppColors::withOpacity(AppColors::red, 0.2), column);
    _delete->setObjectName(QStringLiteral("settingsDeleteAccount"));
    col->addWidget(_delete);
    col->addSpacing(kActionsGap);
    _logout = new SettingsActionButton(QString::fromLatin1(SettingsState::kLogout),
                                       QStringLiteral("log-out"), AppColors::inkSoft,
                                       AppColors::field, AppColors::line, column);
    _logout->setObjectName(QStringLiteral("settingsLogout"));
    col->addWidget(_logout);
    // The stretch keeps everything at the top when the content is shorter than the view.
    col->addStretch(1);

    // deleteAccount returns a task that nobody awaits, so it is started with tasks::start; logout
    // is an ordinary call.
    connect(_delete, &QAbstractButton::clicked, _state,
            [this] { tasks::start(_state->deleteAccount()); });
    connect(_logout, &QAbstractButton::clicked, _state, [this] { _state->logout(); });
    connect(_state, &SettingsState::changed, this, &SettingsPage::_render);
    // The changed connection is made before open(), so whatever open() announces is rendered; the
    // explicit _render after it draws the page even if open() emits nothing.
    _state->open();
    _render();
}

// Exact match on the title; returns the first such section, or null when none has it.
CCPanel *SettingsPage::sectionPanel(const QString &title) const {
    for (const auto &s : _sections) {
        if (s.title == title)
            return s.panel;
    }
    return nullptr;
}

// Runs on every changed signal and only updates what can change: the instance text, which sections
// are shown and which rows are available.
void SettingsPage::_render() {
    _instance->setText(_state->instanceText());
    for (const auto &s : _sections) {
        // The question is asked by title, so two sections with the same title would always be
        // shown or hidden together.
        s.block->setVisible(_state->isSectionShown(s.title));
    }
    for (int i = 0; i < _rows.size(); ++i)
        _rows[i]->setAvailable(_state->isRowEnabled(i));
}
