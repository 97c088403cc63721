/*
 * Shows the scheduled messages either as a table (desktop) or as a scrolling column of cards
 * (mobile), above a pager and under a floating button that opens the wizard. `ScheduleListState`
 * owns the rows and the paging; `ScheduleTableModel` reads those rows directly from it, role by
 * role, and the table's delegate paints them. When the state emits `rowsReplaced`, the page resets
 * the model and rebuilds the per-row menu buttons or cards. When it emits `changed`, `_sync` picks
 * the spinner, the empty state or the list, and updates the pager. Row actions pass the row's
 * index to the state's coroutines through `tasks::start`.
 */
#include "pages/v2/schedule/schedule_messages_list_page.h"

#include "pages/v2/schedule/schedule_list_state.h"
#include "theme/app_colors.h"
#include "theme/app_typography.h"
#include "theme/motion.h"
#include "utils/task_start.h"
#include "utils/text_direction.h"
#include "widgets/cc_accessible.h"
#include "widgets/cc_buttons.h"
#include "widgets/cc_empty.h"
#include "widgets/cc_icon_button.h"
#include "widgets/cc_paint.h"
#include "widgets/cc_panel.h"
#include "widgets/cc_pill.h"
#include "widgets/cc_pull_to_refresh.h"
#include "widgets/cc_spinner.h"
#include "widgets/cc_text_label.h"
#include "widgets/shell/shell_controls.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

using State = ScheduleListState;
using Model = ScheduleTableModel;

// Horizontal inset of cell text on both sides; the header stylesheet uses the same padding so the
// titles line up with the cells.
constexpr int kCellPad = 12;
constexpr int kLineGap = 4;
constexpr int kMenuIcon = 18;
constexpr int kMenuButton = 34;
// The three text columns share the width 3 : 2 : 2.
constexpr int kRatio[] = {3, 2, 2};

// Paints the cells: one line for the message, a gold pill over the schedule line, the
// recipients over their count, and the menu icon.
class ScheduleCellDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The base paint is not called, so a cell shows only what is drawn here: a gold wash when it
    // has focus, a soft bottom rule and the column's own content.
    void paint(QPainter *p, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override {
        // Saved and restored so the pen and render hint set for this cell do not carry over to the
        // next cell.
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        if (option.state & QStyle::State_HasFocus)
            p->fillRect(option.rect, AppColors::goldWash);
        p->setPen(AppColors::lineSoft);
        p->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        // Inset horizontally only; the full row height stays, so each column centres its lines
        // against the row's middle.
        const QRectF r = QRectF(option.rect).adjusted(kCellPad, 0, -kCellPad, 0);
        const QString text = index.data(Qt::DisplayRole).toString();
        switch (index.column()) {
        case Model::MessageColumn:
            // The direction comes from the message text itself rather than from the layout.
            ccDrawText(p, r, AppType::body(), text, Qt::AlignLeft | Qt::AlignVCenter,
                       ccDirOf(text));
            break;
        case Model::ScheduleColumn: {
            CCPillData pill;
            pill.text = index.data(Model::LabelRole).toString();
            pill.color = AppColors::gold;
            pill.upperCase = true;
            const QSizeF size = CCPill::sizeFor(pill);
            // The pill and the caption line are centred as one block with kLineGap between them.
            // With a rect centre at y 32, a pill 20 high and a caption line of 16, the block is 40
            // high, so top is 12, the pill spans 12 to 32 and the caption starts at 36.
            const qreal top =
                r.center().y() - (size.height() + kLineGap + AppType::caption().lineHeight) / 2;
            // With no label, the pill is skipped but its height is still counted, so the caption
            // stays at the same height on every row.
            if (!pill.text.isEmpty())
                CCPill::paint(p, QPointF(r.left(), top), pill);
            ccDrawText(p,
                       QRectF(r.left(), top + size.height() + kLineGap, r.width(),
                              AppType::caption().lineHeight),
                       AppType::caption(), index.data(Model::LineRole).toString());
            break;
        }
        case Model::RecipientsColumn: {
            const qreal h = AppType::body().lineHeight;
            // The body line and the caption line are centred as a pair, the recipients above their
            // count.
            const qreal top = r.center().y() - (h + AppType::caption().lineHeight) / 2;
            ccDrawText(p, QRectF(r.left(), top, r.width(), h), AppType::body(),
                       index.data(Model::LabelRole).toString());
            ccDrawText(p, QRectF(r.left(), top + h, r.width(), AppType::caption().lineHeight),
                       AppType::caption(), index.data(Model::CountRole).toString());
            break;
        }
        default:
            // The row's menu button sits in this cell.
            break;
        }
        p->restore();
    }
};

// The row's menu as a real button: in the Tab order, pressed by Enter, Space, a click or
// assistive technology.
CCIconButton *menuButton(const QString &rowText, std::function<void()> open, QWidget *parent) {
    // Transparent fill and border, so only the muted icon shows inside the cell.
    CCIconButtonStyle style;
    style.size = kMenuButton;
    style.iconSize = kMenuIcon;
    style.fill = Qt::transparent;
    style.border = Qt::transparent;
    style.iconColor = AppColors::muted;
    auto *b = new CCIconButton(QStringLiteral("ellipsis-vertical"), QStringLiteral("Menu"),
                               std::move(open), style, parent);
    // Every button has the same name, "Menu", so the row's message in the description is what
    // tells rows apart to assistive technology.
    b->setAccessibleDescription(rowText);
    return b;
}

// The desktop table. Arrows move between rows and Tab leaves (a table that keeps Tab for its
// cells traps the keyboard); Enter, the Menu key or Shift+F10 open a row's menu, Delete asks to
// delete it, and a right click opens the menu of the row under the pointer.
class ScheduleTable final : public QTableView {
public:
    ScheduleTable(std::function<void(int)> menu, std::function<void(int)> remove, QWidget *parent)
        : QTableView(parent), _menu(std::move(menu)), _remove(std::move(remove)) {
        // Tab leaves the table instead of moving between cells.
        setTabKeyNavigation(false);
    }

protected:
    void keyPressEvent(QKeyEvent *e) override {
        // -1 when nothing is current; the menu and delete keys then fall through to the base
        // class.
        const int row = currentIndex().isValid() ? currentIndex().row() : -1;
        // The keypad flag is removed so keypad keys pass the exact-modifier tests below.
        const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
        const bool tab = e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab;
        // Ctrl+Tab and Ctrl+Shift+Tab still move focus out of the table, forwards or backwards.
        if (tab && (mods & Qt::ControlModifier)) {
            const bool back = e->key() == Qt::Key_Backtab || (mods & Qt::ShiftModifier);
            focusNextPrevChild(!back);
            return;
        }
        const bool menuKey =
            e->key() == Qt::Key_Menu || (e->key() == Qt::Key_F10 && mods == Qt::ShiftModifier);
        if (menuKey && row >= 0) {
            _menu(row);
            return;
        }
        if (e->key() == Qt::Key_Delete && mods == Qt::NoModifier && row >= 0) {
            _remove(row);
            return;
        }
        // Arrows and Enter go to the base class. On Enter it emits `activated`, which
        // `_buildTable` connects to the row menu.
        QTableView::keyPressEvent(e);
    }
    // A keyboard context-menu event comes after the key press already handled above, so acting on
    // it as well would open the menu twice.
    void contextMenuEvent(QContextMenuEvent *e) override {
        // The keyboard's menu key came as a key press and was handled there.
        if (e->reason() != QContextMenuEvent::Mouse)
            return;
        const QModelIndex at = indexAt(e->pos());
        if (at.isValid()) {
            // The clicked row becomes current before its menu opens, so a later Delete or Enter
            // acts on that row.
            setCurrentIndex(at);
            _menu(at.row());
        }
    }

private:
    std::function<void(int)> _menu;
    std::function<void(int)> _remove;
};

// A spinner centred by equal stretches above and below it, named for assistive technology.
QWidget *centredBusy(QWidget *parent, int size) {
    auto *box = new QWidget(parent);
    auto *col = new QVBoxLayout(box);
    auto *busy = new CCSpinner(size, box);
    busy->setAccessibleName(QStringLiteral("Loading"));
    col->addStretch(1);
    col->addWidget(busy, 0, Qt::AlignHCenter);
    col->addStretch(1);
    return box;
}

constexpr int kCardGap = 12;
constexpr int kCardLineGap = 8;
constexpr int kPillGap = 6;
constexpr int kLineIcon = 16;

// Pills side by side, wrapping onto further lines when the width runs out.
class PillWrap final : public QWidget {
public:
    // The accessible name lists each pill's shown text, joined by commas.
    PillWrap(QList<CCPillData> pills, QWidget *parent) : QWidget(parent), _pills(std::move(pills)) {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        QStringList names;
        for (const CCPillData &pill : std::as_const(_pills))
            names << CCPill::shownText(pill);
        setAccessibleName(names.join(QStringLiteral(", ")));
    }
    bool hasHeightForWidth() const override { return true; }
    // The height depends on the width, so the layout asks for it through `place`, the same
    // computation that `paintEvent` uses.
    int heightForWidth(int width) const override { return int(std::ceil(place(width).second)); }
    // Asks for one line: each pill's width plus a gap, the last included. Pills 60 and 80 wide
    // with a gap of 6 give 152.
    QSize sizeHint() const override {
        qreal w = 0;
        for (const CCPillData &pill : _pills)
            w += CCPill::sizeFor(pill).width() + kPillGap;
        return {int(std::ceil(w)), heightForWidth(int(std::ceil(w)))};
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Placed at the current width, so the wrap matches the height reported by
        // `heightForWidth`.
        const auto [at, height] = place(width());
        Q_UNUSED(height);
        for (qsizetype i = 0; i < _pills.size(); ++i)
            CCPill::paint(&p, at.at(i), _pills.at(i));
    }

private:
    // The top left of every pill at `width`, and the height used.
    std::pair<QList<QPointF>, qreal> place(int width) const {
        // With width 150 and pills 60, 80 and 50 wide and 20 high: (0,0), then (66,0) because 146
        // fits, then 202 overflows, so the third pill goes to (0,26). The height used is 46. An
        // empty list gives height 0.
        QList<QPointF> at;
        qreal x = 0, y = 0, line = 0;
        for (const CCPillData &pill : _pills) {
            const QSizeF size = CCPill::sizeFor(pill);
            // The `x > 0` test keeps a pill wider than the whole width on its own line instead of
            // leaving an empty line before it.
            if (x > 0 && x + size.width() > width) {
                x = 0;
                y += line + kPillGap;
                line = 0;
            }
            at << QPointF(x, y);
            x += size.width() + kPillGap;
            line = std::max(line, size.height());
        }
        return {at, y + line};
    }

    QList<CCPillData> _pills;
};

// A line icon before a one-line text.
class IconLine final : public QWidget {
public:
    IconLine(const QString &icon, const QString &text, QWidget *parent)
        : QWidget(parent), _icon(icon) {
        auto *row = new QHBoxLayout(this);
        // The left margin leaves room for the icon and a gap. The icon is painted into that
        // margin, since the label only fills what is left.
        row->setContentsMargins(kLineIcon + kLineGap, 0, 0, 0);
        auto *label = new CCTextLabel(text, AppType::caption(), this);
        label->setMaxLines(1);
        row->addWidget(label, 1);
        setAccessibleName(text);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The icon is centred vertically on the widget's height.
        ccDrawIcon(&p, QRectF(0, (height() - kLineIcon) / 2.0, kLineIcon, kLineIcon), _icon,
                   AppColors::muted);
    }

private:
    QString _icon;
};

} // namespace

// ---- ScheduleCard ----

ScheduleCard::ScheduleCard(const schedule::DataModel &row, std::function<void()> openMenu,
                           std::function<void()> remove, QWidget *parent)
    : QWidget(parent), _openMenu(openMenu), _remove(std::move(remove)) {
    // The card is focusable and clickable as a whole, and it also holds its own menu button.
    ccSetAccessibleRole(this, QAccessible::ListItem);
    // The card opens its menu by its default action, Enter, Space or a click, like its button.
    setProperty("ccPressable", true);
    // StrongFocus puts the card in the Tab order and lets a click focus it.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // `content` holds the card's lines and is handed to the panel below, which is the card's only
    // child in its layout.
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(kCardLineGap);

    auto *top = new QHBoxLayout;
    const QString message = schedule::messageText(row);
    auto *messageLabel = new CCTextLabel(message, AppType::body().withWeight(600), content);
    messageLabel->setMaxLines(1);
    top->addWidget(messageLabel, 1);
    // `openMenu` was copied into `_openMenu` before this move, so the card and its button both
    // call it.
    _menu = new CCIconButton(QStringLiteral("ellipsis-vertical"), QStringLiteral("Menu"),
                             std::move(openMenu), {}, content);
    _menu->setAccessibleDescription(message);
    top->addWidget(_menu, 0, Qt::AlignTop);
    col->addLayout(top);

    QList<CCPillData> pills;
    // Pills are added only for non-empty texts. When both texts are empty, no pill row is added at
    // all.
    const QString label = schedule::recurrenceLabel(row);
    if (!label.isEmpty()) {
        CCPillData pill;
        pill.text = label;
        pill.color = AppColors::gold;
        pill.icon = QStringLiteral("calendar");
        pill.upperCase = true;
        pills << pill;
    }
    const QString line = schedule::scheduleLine(row);
    if (!line.isEmpty()) {
        CCPillData pill;
        pill.text = line;
        pill.color = AppColors::muted;
        pills << pill;
    }
    if (!pills.isEmpty())
        col->addWidget(new PillWrap(pills, content));
    // The recipients and their count share one line, separated by " · ".
    const QString recipients =
        schedule::recipientsText(row) + QStringLiteral(" · ") + schedule::recipientCount(row);
    col->addWidget(new IconLine(QStringLiteral("users"), recipients, content));
    const QString created = QStringLiteral("Created: ") + schedule::createdText(row);
    auto *createdLabel = new CCTextLabel(created, AppType::caption(), content);
    createdLabel->setMaxLines(1);
    col->addWidget(createdLabel);

    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    _panel = new CCPanel(content, {}, this);
    frame->addWidget(_panel);

    // The label is upper-cased here to match the pill, which shows it in capitals.
    QStringList spoken{message};
    if (!label.isEmpty())
        spoken << label.toUpper();
    if (!line.isEmpty())
        spoken << line;
    spoken << recipients << created;
    setAccessibleName(spoken.join(QStringLiteral(", ")));
}

void ScheduleCard::ccPress() {
    // Does nothing when no callback was given or when the card is disabled.
    if (_openMenu && isEnabled())
        _openMenu();
}

void ScheduleCard::keyPressEvent(QKeyEvent *e) {
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    const int key = e->key();
    // Enter, Return, Space and Menu count only with no modifiers; Shift+F10 is tested apart.
    const bool open = mods == Qt::NoModifier && (key == Qt::Key_Return || key == Qt::Key_Enter ||
                                                 key == Qt::Key_Space || key == Qt::Key_Menu);
    if (open || (key == Qt::Key_F10 && mods == Qt::ShiftModifier)) {
        ccPress();
        return;
    }
    // Delete asks the state to delete only when a remove callback exists.
    if (key == Qt::Key_Delete && mods == Qt::NoModifier && _remove) {
        _remove();
        return;
    }
    QWidget::keyPressEvent(e);
}

void ScheduleCard::mousePressEvent(QMouseEvent *e) {
    // The left press is accepted so the release comes back here; the menu opens on release.
    if (e->button() == Qt::LeftButton) {
        e->accept();
        return;
    }
    QWidget::mousePressEvent(e);
}

void ScheduleCard::mouseReleaseEvent(QMouseEvent *e) {
    // A release outside the card cancels the press, so dragging off does not open the menu.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) {
        ccPress();
        return;
    }
    QWidget::mouseReleaseEvent(e);
}

void ScheduleCard::focusInEvent(QFocusEvent *e) {
    QWidget::focusInEvent(e);
    // The ring shows only for keyboard focus (Tab, Backtab or a shortcut), not for a click.
    showRing(e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason ||
             e->reason() == Qt::ShortcutFocusReason);
}

void ScheduleCard::focusOutEvent(QFocusEvent *e) {
    QWidget::focusOutEvent(e);
    showRing(false);
}

void ScheduleCard::showRing(bool on) {
    // The panel covers the card, so its border is the ring.
    CCPanelStyle style = _panel->style();
    // Turning the ring off restores the default panel style's border rather than clearing it.
    style.border = on ? AppColors::gold : CCPanelStyle{}.border;
    _panel->setStyle(style);
}

// ---- ScheduleTableModel ----

ScheduleTableModel::ScheduleTableModel(ScheduleListState *state, QObject *parent)
    : QAbstractTableModel(parent), _state(state) {}

// The rows already live in the state, so an empty reset is enough to make views read them again.
void ScheduleTableModel::reset() {
    beginResetModel();
    endResetModel();
}

int ScheduleTableModel::rowCount(const QModelIndex &parent) const {
    // Flat table: an index with a parent, or no state, has no rows.
    if (parent.isValid() || !_state)
        return 0;
    return int(_state->rows().size());
}

int ScheduleTableModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ScheduleTableModel::data(const QModelIndex &index, int role) const {
    // Guards against an index that is stale after the rows shrank.
    if (!_state || !index.isValid() || index.row() >= rowCount())
        return {};
    const schedule::DataModel &row = _state->rows().at(index.row());
    // Upper-cased once, for both the label role and the combined display text.
    const QString label = schedule::recurrenceLabel(row).toUpper();
    switch (index.column()) {
    case MessageColumn:
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return schedule::tableMessage(row);
        if (role == Qt::ToolTipRole)
            return schedule::messageText(row);
        break;
    case ScheduleColumn:
        if (role == LabelRole)
            return label;
        if (role == LineRole)
            return schedule::scheduleLine(row);
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
            // `removeAll` drops empty parts, so a row with a label "WEEKLY" and an empty schedule
            // line gives "WEEKLY" rather than "WEEKLY, ".
            QStringList parts{label, schedule::scheduleLine(row)};
            parts.removeAll(QString());
            return parts.join(QStringLiteral(", "));
        }
        break;
    case RecipientsColumn:
        if (role == LabelRole)
            return schedule::recipientsText(row);
        if (role == CountRole)
            return schedule::recipientCount(row);
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return QString(schedule::recipientsText(row) + QStringLiteral(", ") +
                           schedule::recipientCount(row));
        break;
    // The action column has no display text; only assistive technology and the tooltip get "Menu".
    case ActionColumn:
        if (role == Qt::AccessibleTextRole || role == Qt::ToolTipRole)
            return QStringLiteral("Menu");
        break;
    default:
        break;
    }
    return {};
}

QVariant ScheduleTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal ||
        (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return {};
    switch (section) {
    case MessageColumn:
        return QStringLiteral("MESSAGE");
    case ScheduleColumn:
        return QStringLiteral("SCHEDULE");
    case RecipientsColumn:
        return QStringLiteral("RECIPIENTS");
    default:
        // The action column's header is blank on screen but is spoken as "Actions".
        return role == Qt::AccessibleTextRole ? QStringLiteral("Actions") : QString();
    }
}

// ---- ScheduleMessagesListScreenPage ----

ScheduleMessagesListScreenPage::ScheduleMessagesListScreenPage(bool mobile, QWidget *parent)
    : QWidget(parent), _state(new State(mobile, this)) {
    setObjectName(QStringLiteral("scheduleMessagesListPage"));
    setAccessibleName(QString::fromLatin1(State::kTitle));

    auto *root = new QVBoxLayout(this);
    // Room at the bottom so that the floating button never covers the last row or the pager.
    root->setContentsMargins(kMargin, kMargin, kMargin, int(CCFab::kSize) + 2 * kMargin);
    root->setSpacing(kSpacing);

    auto *title = new CCTextLabel(QString::fromLatin1(State::kTitle), AppType::displayLg(), this);
    title->setMaxLines(1);
    title->setAccessibleName(title->text());
    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(title, 1);
    // A refresh button sits beside the title; it is also the first stop in the Tab order set
    // below.
    _refresh = CCPullToRefresh::makeButton(this);
    titleRow->addWidget(_refresh, 0, Qt::AlignVCenter);
    root->addLayout(titleRow);

    // Three pages: `_sync` switches between the spinner, the empty state and the list.
    _body = new QStackedWidget(this);
    _progress = centredBusy(_body, kBusySize);
    _empty = new CCEmptyState({QStringLiteral("calendar"), QString::fromLatin1(State::kEmptyTitle),
                               QString::fromLatin1(State::kEmptyText), AppColors::gold},
                              new CCPrimaryButton(QString::fromLatin1(State::kSchedule),
                                                  [this] { tasks::start(_state->openWizard()); }),
                              _body);
    _empty->setAccessibleName(QString::fromLatin1(State::kEmptyTitle));

    _list = new QWidget(_body);
    _listCol = new QVBoxLayout(_list);
    _listCol->setContentsMargins(0, 0, 0, 0);
    _listCol->setSpacing(kSpacing);
    // Created in both modes, because `_rowsReplaced` resets it either way.
    _model = new ScheduleTableModel(_state, this);
    // The mode is fixed here. The rest of the page tells the modes apart by whether `_table` is
    // set.
    if (mobile)
        _buildCards();
    else
        _buildTable();

    // The pager lives inside `_list`, so it is hidden together with the rows while loading or when
    // the list is empty.
    _pager = new QWidget(_list);
    auto *pagerRow = new QHBoxLayout(_pager);
    pagerRow->setContentsMargins(0, 0, 0, 0);
    _previous = new CCIconButton(
        QStringLiteral("chevron-left"), QStringLiteral("Previous page"),
        [this] { _state->previousPage(); }, {}, _pager);
    _pagerLabel = new CCTextLabel(QString(), AppType::body(), _pager);
    _pagerLabel->setMaxLines(1);
    _next = new CCIconButton(
        QStringLiteral("chevron-right"), QStringLiteral("Next page"),
        [this] { _state->nextPage(); }, {}, _pager);
    pagerRow->addStretch(1);
    pagerRow->addWidget(_previous);
    pagerRow->addWidget(_pagerLabel);
    pagerRow->addWidget(_next);
    pagerRow->addStretch(1);
    _listCol->addWidget(_pager);

    _body->addWidget(_progress);
    _body->addWidget(_empty);
    _body->addWidget(_list);
    root->addWidget(_body, 1);

    // A child of the page rather than of the layout; `_placeFab` positions it over everything.
    _fab = new CCFab(
        QString::fromLatin1(State::kSchedule), [this] { tasks::start(_state->openWizard()); },
        this);

    // Pull to refresh works on whichever scroll area holds the rows and reloads through the state.
    ccAttachPullToRefresh(this, rowsArea(), _refresh, [this] { tasks::start(_state->load()); });
    // Base Tab order: refresh, rows, previous, next, then the floating button. `_fillCards` and
    // `_fillMenuButtons` insert each row's stops before previous.
    setTabOrder(_refresh, _table ? static_cast<QWidget *>(_table) : _cardArea);
    setTabOrder(_table ? static_cast<QWidget *>(_table) : _cardArea, _previous);
    setTabOrder(_previous, _next);
    setTabOrder(_next, _fab);
    // `rowsReplaced` comes before `changed`, so the rows are rebuilt before `_sync` picks which
    // body to show.
    connect(_state, &State::rowsReplaced, this, &ScheduleMessagesListScreenPage::_rowsReplaced);
    connect(_state, &State::changed, this, &ScheduleMessagesListScreenPage::_sync);
    // Connected first, so any signal raised while opening reaches the page. `_sync` then shows the
    // state as it is now.
    _state->open();
    _sync();
}

ScheduleMessagesListScreenPage::~ScheduleMessagesListScreenPage() {
    // The views go before the state and model they read.
    disconnect(_state, nullptr, this, nullptr);
    delete _body;
}

void ScheduleMessagesListScreenPage::_buildTable() {
    // Both callbacks hand the row index to the state's coroutines; the state resolves it against
    // its current rows.
    _table = new ScheduleTable([this](int row) { tasks::start(_state->openRowMenu(row)); },
                               [this](int row) { tasks::start(_state->deleteRow(row)); }, _list);
    _table->setObjectName(QStringLiteral("scheduleTable"));
    _table->setAccessibleName(QStringLiteral("Scheduled messages"));
    _table->setModel(_model);
    _table->setItemDelegate(new ScheduleCellDelegate(_table));
    _table->setSelectionBehavior(QAbstractItemView::SelectRows);
    _table->setSelectionMode(QAbstractItemView::SingleSelection);
    _table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _table->setShowGrid(false);
    _table->setFrameShape(QFrame::NoFrame);
    _table->setWordWrap(false);
    _table->verticalHeader()->hide();
    // A fixed row height, which the delegate's vertical centring relies on.
    _table->verticalHeader()->setDefaultSectionSize(kRowHeight);
    _table->horizontalHeader()->setFixedHeight(kHeaderHeight);
    _table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    _table->horizontalHeader()->setHighlightSections(false);
    _table->horizontalHeader()->setFont(AppType::overline().font());
    _table->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background: %1; color: %2; border: none;"
                       " border-bottom: 1px solid %3; padding-left: %4px; }")
            .arg(AppColors::chip.name(), AppColors::muted.name(), AppColors::line.name())
            .arg(kCellPad));
    _table->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // No horizontal scrolling, because `_layoutColumns` fits the columns to the viewport's width.
    _table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette pal = _table->palette();
    pal.setColor(QPalette::Base, AppColors::surface);
    // Selected rows use the same gold wash the delegate paints on focus, with ink-coloured text.
    pal.setColor(QPalette::Highlight, AppColors::goldWash);
    pal.setColor(QPalette::HighlightedText, AppColors::ink);
    _table->setPalette(pal);
    // The menu is the row's one action: its button, Enter, or a double click.
    connect(_table, &QTableView::activated, this,
            [this](const QModelIndex &index) { tasks::start(_state->openRowMenu(index.row())); });
    _listCol->addWidget(_table, 1);
}

void ScheduleMessagesListScreenPage::_buildCards() {
    _cardArea = new QScrollArea(_list);
    _cardArea->setObjectName(QStringLiteral("scheduleCards"));
    _cardArea->setAccessibleName(QStringLiteral("Scheduled messages"));
    _cardArea->setWidgetResizable(true);
    _cardArea->setFrameShape(QFrame::NoFrame);
    _cardArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _cardArea->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    // `_cardCol` starts with a single stretch, so the cards, inserted above it, stay packed at the
    // top.
    auto *inner = new QWidget;
    inner->setAutoFillBackground(false);
    _cardCol = new QVBoxLayout(inner);
    _cardCol->setContentsMargins(0, 0, 0, 0);
    _cardCol->setSpacing(kCardGap);
    _cardCol->addStretch(1);
    _cardArea->setWidget(inner);
    _cardArea->viewport()->setAutoFillBackground(false);
    _listCol->addWidget(_cardArea, 1);
}

void ScheduleMessagesListScreenPage::_fillCards() {
    // Old cards are deleted before new ones are built; each new card captures its own row index.
    qDeleteAll(_cards);
    _cards.clear();
    const QList<schedule::DataModel> &rows = _state->rows();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const int row = int(i);
        auto *card = new ScheduleCard(
            rows.at(i), [this, row] { tasks::start(_state->openRowMenu(row)); },
            [this, row] { tasks::start(_state->deleteRow(row)); }, _cardArea->widget());
        // Inserted at position i, so the trailing stretch stays last.
        _cardCol->insertWidget(int(i), card);
        ccEntrance(card, row);
        _cards << card;
    }
    // The cards, each followed by its menu button, come before the pager in the Tab order.
    QWidget *before = _refresh;
    for (ScheduleCard *card : std::as_const(_cards)) {
        setTabOrder(before, card);
        setTabOrder(card, card->menuButton());
        before = card->menuButton();
    }
    setTabOrder(before, _previous);
}

void ScheduleMessagesListScreenPage::_fillMenuButtons() {
    // Every row's menu button follows the table in the Tab order, before the pager.
    _menuButtons.clear();
    QWidget *before = _table;
    const QList<schedule::DataModel> &rows = _state->rows();
    for (int row = 0; row < rows.size(); ++row) {
        auto *button = menuButton(
            schedule::messageText(rows.at(row)),
            [this, row] { tasks::start(_state->openRowMenu(row)); }, _table->viewport());
        _table->setIndexWidget(_model->index(row, Model::ActionColumn), button);
        setTabOrder(before, button);
        before = button;
        _menuButtons << button;
    }
    setTabOrder(before, _previous);
}

QList<CCIconButton *> ScheduleMessagesListScreenPage::rowMenuButtons() const {
    // In card mode the buttons come from the cards; in table mode they come from the list kept by
    // `_fillMenuButtons`.
    if (_cardArea) {
        QList<CCIconButton *> out;
        for (ScheduleCard *card : _cards)
            out << card->menuButton();
        return out;
    }
    return _menuButtons;
}

QList<ScheduleCard *> ScheduleMessagesListScreenPage::cards() const {
    return _cards;
}

QAbstractScrollArea *ScheduleMessagesListScreenPage::rowsArea() const {
    // The table when there is one, otherwise the card scroll area.
    return _table ? static_cast<QAbstractScrollArea *>(_table) : _cardArea;
}

QWidget *ScheduleMessagesListScreenPage::currentBody() const {
    return _body->currentWidget();
}

void ScheduleMessagesListScreenPage::_sync() {
    // Loading wins over empty: while a load runs with no rows, the spinner shows, not the empty
    // state.
    QWidget *body = _list;
    if (_state->loading())
        body = _progress;
    else if (_state->rows().isEmpty())
        body = _empty;
    // The body is switched only when it differs from the one shown.
    if (_body->currentWidget() != body)
        _body->setCurrentWidget(body);
    _pagerLabel->setText(_state->pagerText());
    _pagerLabel->setAccessibleName(_state->pagerText());
    _previous->setEnabled(_state->canPrevious());
    _next->setEnabled(_state->canNext());
    // Columns and the floating button are placed again on every state change, as well as on
    // resize.
    _layoutColumns();
    _placeFab();
}

void ScheduleMessagesListScreenPage::_rowsReplaced() {
    // Only new rows rebuild the rows (and the cards enter again): a focused menu button or card
    // stays while a menu is asked for.
    _model->reset();
    if (_table)
        _fillMenuButtons();
    else
        _fillCards();
}

void ScheduleMessagesListScreenPage::_layoutColumns() {
    if (!_table)
        return;
    // The action column keeps its fixed width; the rest is shared 3 : 2 : 2.
    const int width = _table->viewport()->width() - kActionWidth;
    // Before the table has a usable size, the column widths are left as they are.
    if (width <= 0)
        return;
    int used = 0;
    const int parts = kRatio[0] + kRatio[1] + kRatio[2];
    // `c` serves as the column number for the first two ratio parts. With 701 pixels, 7 parts give
    // 300 and 200, and the recipients column takes the remaining 201, so the widths always add up
    // to the full width.
    for (int c = 0; c < 2; ++c) {
        const int w = width * kRatio[c] / parts;
        _table->setColumnWidth(c, w);
        used += w;
    }
    _table->setColumnWidth(Model::RecipientsColumn, width - used);
    _table->setColumnWidth(Model::ActionColumn, kActionWidth);
}

void ScheduleMessagesListScreenPage::_placeFab() {
    // Bottom right, kMargin from both edges, at its hinted size; `raise` keeps it above the body.
    const QSize size = _fab->sizeHint();
    _fab->setGeometry(width() - size.width() - kMargin, height() - size.height() - kMargin,
                      size.width(), size.height());
    _fab->raise();
}

void ScheduleMessagesListScreenPage::resizeEvent(QResizeEvent *e) {
    // A resize changes the viewport's width and the page's corner, so the columns and the floating
    // button follow.
    QWidget::resizeEvent(e);
    _layoutColumns();
    _placeFab();
}
