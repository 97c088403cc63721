#include "pages/v2/schedule/schedule_messages_list_page.h"

#include "pages/v2/schedule/schedule_list_state.h"
#include "theme/app_colors.h"
#include "theme/app_typography.h"
#include "utils/text_direction.h"
#include "widgets/cc_accessible.h"
#include "widgets/cc_buttons.h"
#include "widgets/cc_empty.h"
#include "widgets/cc_icon_button.h"
#include "widgets/cc_paint.h"
#include "widgets/cc_pill.h"
#include "widgets/cc_spinner.h"
#include "widgets/cc_text_label.h"
#include "widgets/shell/shell_controls.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

using State = ScheduleListState;
using Model = ScheduleTableModel;

constexpr int kCellPad = 12;
constexpr int kLineGap = 4;
constexpr int kMenuIcon = 18;
// The three text columns share the width 3 : 2 : 2.
constexpr int kRatio[] = {3, 2, 2};

// Paints the cells: one line for the message, a gold pill over the schedule line, the
// recipients over their count, and the menu icon.
class ScheduleCellDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *p, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        if (option.state & QStyle::State_HasFocus)
            p->fillRect(option.rect, AppColors::goldWash);
        p->setPen(AppColors::lineSoft);
        p->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        const QRectF r = QRectF(option.rect).adjusted(kCellPad, 0, -kCellPad, 0);
        const QString text = index.data(Qt::DisplayRole).toString();
        switch (index.column()) {
        case Model::MessageColumn:
            ccDrawText(p, r, AppType::body(), text, Qt::AlignLeft | Qt::AlignVCenter,
                       ccDirOf(text));
            break;
        case Model::ScheduleColumn: {
            CCPillData pill;
            pill.text = index.data(Model::LabelRole).toString();
            pill.color = AppColors::gold;
            pill.upperCase = true;
            const QSizeF size = CCPill::sizeFor(pill);
            const qreal top =
                r.center().y() - (size.height() + kLineGap + AppType::caption().lineHeight) / 2;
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
            const qreal top = r.center().y() - (h + AppType::caption().lineHeight) / 2;
            ccDrawText(p, QRectF(r.left(), top, r.width(), h), AppType::body(),
                       index.data(Model::LabelRole).toString());
            ccDrawText(p, QRectF(r.left(), top + h, r.width(), AppType::caption().lineHeight),
                       AppType::caption(), index.data(Model::CountRole).toString());
            break;
        }
        default:
            ccDrawIcon(
                p,
                QRectF(0, 0, kMenuIcon, kMenuIcon)
                    .translated(option.rect.center() - QPointF(kMenuIcon / 2.0, kMenuIcon / 2.0)),
                QStringLiteral("ellipsis-vertical"), AppColors::muted);
            break;
        }
        p->restore();
    }
};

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

} // namespace

// ---- ScheduleTableModel ----

ScheduleTableModel::ScheduleTableModel(ScheduleListState *state, QObject *parent)
    : QAbstractTableModel(parent), _state(state) {}

void ScheduleTableModel::reset() {
    beginResetModel();
    endResetModel();
}

int ScheduleTableModel::rowCount(const QModelIndex &parent) const {
    if (parent.isValid() || !_state)
        return 0;
    return int(_state->rows().size());
}

int ScheduleTableModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ScheduleTableModel::data(const QModelIndex &index, int role) const {
    if (!_state || !index.isValid() || index.row() >= rowCount())
        return {};
    const schedule::DataModel &row = _state->rows().at(index.row());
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
    root->addWidget(title);

    _body = new QStackedWidget(this);
    _progress = centredBusy(_body, kBusySize);
    _empty = new CCEmptyState({QStringLiteral("calendar"), QString::fromLatin1(State::kEmptyTitle),
                               QString::fromLatin1(State::kEmptyText), AppColors::gold},
                              new CCPrimaryButton(QString::fromLatin1(State::kSchedule),
                                                  [this] { _state->openWizard(); }),
                              _body);
    _empty->setAccessibleName(QString::fromLatin1(State::kEmptyTitle));

    _list = new QWidget(_body);
    auto *listCol = new QVBoxLayout(_list);
    listCol->setContentsMargins(0, 0, 0, 0);
    listCol->setSpacing(kSpacing);
    _model = new ScheduleTableModel(_state, this);
    _table = new QTableView(_list);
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
    _table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette pal = _table->palette();
    pal.setColor(QPalette::Base, AppColors::surface);
    pal.setColor(QPalette::Highlight, AppColors::goldWash);
    pal.setColor(QPalette::HighlightedText, AppColors::ink);
    _table->setPalette(pal);
    // The menu is the row's one action: a click on its icon, Enter, or a double click.
    connect(_table, &QTableView::clicked, this, [this](const QModelIndex &index) {
        if (index.column() == Model::ActionColumn)
            _state->openRowMenu(index.row());
    });
    connect(_table, &QTableView::activated, this,
            [this](const QModelIndex &index) { _state->openRowMenu(index.row()); });
    listCol->addWidget(_table, 1);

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
    listCol->addWidget(_pager);

    _body->addWidget(_progress);
    _body->addWidget(_empty);
    _body->addWidget(_list);
    root->addWidget(_body, 1);

    _fab = new CCFab(
        QString::fromLatin1(State::kSchedule), [this] { _state->openWizard(); }, this);

    setTabOrder(_table, _previous);
    setTabOrder(_previous, _next);
    setTabOrder(_next, _fab);
    connect(_state, &State::changed, this, &ScheduleMessagesListScreenPage::_sync);
    _state->open();
    _sync();
}

ScheduleMessagesListScreenPage::~ScheduleMessagesListScreenPage() {
    // The views go before the state and model they read.
    disconnect(_state, nullptr, this, nullptr);
    delete _body;
}

QWidget *ScheduleMessagesListScreenPage::currentBody() const {
    return _body->currentWidget();
}

void ScheduleMessagesListScreenPage::_sync() {
    QWidget *body = _list;
    if (_state->loading())
        body = _progress;
    else if (_state->rows().isEmpty())
        body = _empty;
    if (body == _list || _model->rowCount() != _state->rows().size())
        _model->reset();
    if (_body->currentWidget() != body)
        _body->setCurrentWidget(body);
    _pagerLabel->setText(_state->pagerText());
    _pagerLabel->setAccessibleName(_state->pagerText());
    _previous->setEnabled(_state->canPrevious());
    _next->setEnabled(_state->canNext());
    _layoutColumns();
    _placeFab();
}

void ScheduleMessagesListScreenPage::_layoutColumns() {
    const int width = _table->viewport()->width() - kActionWidth;
    if (width <= 0)
        return;
    int used = 0;
    const int parts = kRatio[0] + kRatio[1] + kRatio[2];
    for (int c = 0; c < 2; ++c) {
        const int w = width * kRatio[c] / parts;
        _table->setColumnWidth(c, w);
        used += w;
    }
    _table->setColumnWidth(Model::RecipientsColumn, width - used);
    _table->setColumnWidth(Model::ActionColumn, kActionWidth);
}

void ScheduleMessagesListScreenPage::_placeFab() {
    const QSize size = _fab->sizeHint();
    _fab->setGeometry(width() - size.width() - kMargin, height() - size.height() - kMargin,
                      size.width(), size.height());
    _fab->raise();
}

void ScheduleMessagesListScreenPage::resizeEvent(QResizeEvent *e) {
    QWidget::resizeEvent(e);
    _layoutColumns();
    _placeFab();
}
