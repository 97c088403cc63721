/*
 * Builds the message report screen: a stack with a spinner page and a content page that holds the
 * title row (refresh, export, filter), the collapsible filter panel, and a body stack switching
 * between an empty state and the report table. MessageReportState holds the rows and filters; each
 * changed() signal runs _sync, which copies loading, export busy, panel visibility, date texts,
 * chosen filters and the empty-or-table choice into the widgets. Scroll positions reported by
 * ccWatchScrollEnd go to the state for paging, and rowsReplaced restarts the delegate's entrance
 * animation, driven by a timer that repaints the viewport until the animation ends. The build
 * helpers fill the member pointers that the constructor's pull-to-refresh, scroll watch and tab
 * order then use, so they must run first.
 */
#include "pages/v2/reports/message_report_page.h"

#include "model/report_model.h"
#include "pages/v2/reports/message_report_state.h"
#include "pages/v2/reports/report_row_delegate.h"
#include "theme/app_colors.h"
#include "theme/app_typography.h"
#include "utils/task_start.h"
#include "widgets/cc_empty.h"
#include "widgets/cc_icon_button.h"
#include "widgets/cc_list_accessible.h"
#include "widgets/cc_panel.h"
#include "widgets/cc_pull_to_refresh.h"
#include "widgets/cc_report_controls.h"
#include "widgets/cc_scroll_end.h"
#include "widgets/cc_spinner.h"
#include "widgets/shell/shell_controls.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The side margin equals the delegate's side inset, so the header row and the filter panel line up
// with the rows' columns.
constexpr int kMargin = int(ReportRowDelegate::kSideInset);
constexpr int kTopMargin = 16;
constexpr int kSpacing = 12;
constexpr int kSpinnerSize = 28;
constexpr int kPanelSpacing = 10;
constexpr int kHeaderCellHeight = 32;
constexpr int kEntranceFrameMs = 16;
constexpr int kComboHeight = 44;

using reportui::label;

// Each entry shows the state's label for caption and value but stores the raw value as item data,
// which selectValue looks up and the filter handlers read back.
QComboBox *choiceBox(const QString &caption, const QStringList &values, QWidget *parent) {
    auto *box = new QComboBox(parent);
    for (const QString &v : values)
        box->addItem(MessageReportState::choiceLabel(caption, v), v);
    box->setAccessibleName(caption);
    box->setMinimumHeight(kComboHeight);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    box->setFont(AppType::body().font());
    box->setStyleSheet(QStringLiteral("QComboBox { background: %1; color: %2; border: 1px solid %3;"
                                      " border-radius: 13px; padding: 0 13px; }"
                                      " QComboBox:focus { border: 1px solid %4; }"
                                      " QComboBox::drop-down { border: none; width: 28px; }"
                                      " QComboBox QAbstractItemView { background: %5; color: %2;"
                                      " selection-background-color: %6; selection-color: %2; }")
                           .arg(AppColors::field.name(), AppColors::ink.name(),
                                AppColors::line.name(), AppColors::gold.name(),
                                AppColors::surface.name(),
                                AppColors::goldWash.name(QColor::HexArgb)));
    return box;
}

// A value not among the entries leaves the box as it is; the index is set only when it differs.
void selectValue(QComboBox *box, const QString &value) {
    const int index = box->findData(value);
    if (index >= 0 && box->currentIndex() != index)
        box->setCurrentIndex(index);
}

// The table's header: the five captions at the rows' column widths.
class TableHeader final : public QWidget {
public:
    // The five captions are created in the order of the delegate's columns, so caption i is placed
    // over column i.
    explicit TableHeader(QWidget *parent) : QWidget(parent) {
        setFixedHeight(kHeaderCellHeight);
        for (const char *caption : {"RECIPIENT", "MESSAGE", "TYPE", "DATE", "STATUS"})
            _cells << label(QLatin1String(caption), AppType::overline(), this);
    }

protected:
    void resizeEvent(QResizeEvent *) override {
        const qreal inset = ReportRowDelegate::kSideInset;
        // Each column is an (x, width) pair laid out across the width left between the two side
        // insets, the same call the rows use.
        const auto columns = ReportRowDelegate::columns(inset, width() - 2 * inset);
        for (int i = 0; i < _cells.size(); ++i)
            _cells.at(i)->setGeometry(int(columns.at(i).first), 0, int(columns.at(i).second),
                                      height());
    }

private:
    QList<QLabel *> _cells;
};

} // namespace

MessageReportPageList::MessageReportPageList(bool mobile, QWidget *parent)
    : QWidget(parent), _state(new MessageReportState(mobile, this)) {
    setObjectName(QStringLiteral("messageReportPage"));
    setAccessibleName(QString::fromLatin1(MessageReportState::kTitle));
    // The model exists before the table is built, since buildTable hands it to the list and the
    // delegate.
    _model = new ReportListModel(_state, this);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    _screen = new QStackedWidget(this);
    root->addWidget(_screen);

    _progress = new CCSpinner(kSpinnerSize, _screen);
    _progress->setAccessibleName(QStringLiteral("Loading"));
    auto *progressPage = new QWidget(_screen);
    auto *progressLayout = new QVBoxLayout(progressPage);
    progressLayout->addWidget(_progress, 0, Qt::AlignCenter);
    _screen->addWidget(progressPage);

    _content = new QWidget(_screen);
    auto *col = new QVBoxLayout(_content);
    col->setContentsMargins(0, kTopMargin, 0, 0);
    col->setSpacing(kSpacing);
    col->addWidget(buildHeader(_content));
    col->addWidget(buildPanel(_content));

    _body = new QStackedWidget(_content);
    _empty = new CCEmptyState(
        {QStringLiteral("chart-bar"), QString::fromLatin1(MessageReportState::kEmptyTitle),
         QString::fromLatin1(MessageReportState::kEmptyText), AppColors::gold},
        nullptr, _body);
    _body->addWidget(_empty);
    _body->addWidget(buildTable(_body));
    col->addWidget(_body, 1);
    // The spinner page is index 0 and the content index 1; _sync and currentScreen rely on that
    // order.
    _screen->addWidget(_content);

    // Runs after the build helpers, which created _list and _refresh.
    ccAttachPullToRefresh(this, _list, _refresh, [this] { _state->pullToRefresh(); });
    // A first page shorter than the list never scrolls; the range change lets it page too.
    ccWatchScrollEnd(_list, [this](int offset, int maximum, bool byUser) {
        // Scroll reports are ignored while loading or while the empty state covers the table.
        if (_state->loading() || _body->currentWidget() != _tableArea)
            return;
        if (byUser)
            _state->userScrolled(offset, maximum);
        else
            _state->onScrolled(offset, maximum);
    });
    connect(_state, &MessageReportState::changed, this, &MessageReportPageList::_sync);
    // The timer starts only when the delegate reports an entrance still running for the current
    // row count, so an empty table starts no timer.
    connect(_state, &MessageReportState::rowsReplaced, this, [this] {
        _delegate->restartEntrance();
        if (_delegate->entranceRunning(_model->rowCount()))
            _entranceTick->start();
    });

    // The chain runs through the header buttons, the filter controls and then the list, in screen
    // order.
    setTabOrder(_refresh, _export);
    setTabOrder(_export, _filter);
    setTabOrder(_filter, _start);
    setTabOrder(_start, _end);
    setTabOrder(_end, _status);
    setTabOrder(_status, _type);
    setTabOrder(_type, _reset);
    setTabOrder(_reset, _apply);
    setTabOrder(_apply, _list);
    // open() may emit changed(), but _sync runs once more so the widgets match the state even if
    // nothing was emitted.
    _state->open();
    _sync();
}

MessageReportPageList::~MessageReportPageList() {
    // The list and its delegate go before the state and the model they read.
    disconnect(_state, nullptr, this, nullptr);
    delete _screen;
}

QWidget *MessageReportPageList::buildHeader(QWidget *parent) {
    auto *header = new QWidget(parent);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(kMargin, 0, kMargin, 0);
    row->setSpacing(8);
    row->addWidget(
        label(QString::fromLatin1(MessageReportState::kTitle), AppType::displayLg(), header), 1);
    auto *refresh = CCPullToRefresh::makeButton(header);
    _refresh = refresh;
    _export = new RoundHeaderButton(QStringLiteral("download"),
                                    QString::fromLatin1(MessageReportState::kExportLabel), header);
    _export->setObjectName(QStringLiteral("reportExport"));
    // Export runs as a started task; its busy look comes from _sync reading exporting().
    _export->setOnTap([this] { tasks::start(_state->exportExcel()); });
    _filter = new RoundHeaderButton(QStringLiteral("filter"),
                                    QString::fromLatin1(MessageReportState::kFilterLabel), header);
    _filter->setObjectName(QStringLiteral("reportFilter"));
    _filter->setOnTap([this] { _state->toggleFilters(); });
    row->addWidget(refresh, 0, Qt::AlignVCenter);
    row->addWidget(_export, 0, Qt::AlignVCenter);
    row->addWidget(_filter, 0, Qt::AlignVCenter);
    return header;
}

QWidget *MessageReportPageList::buildPanel(QWidget *parent) {
    auto *inner = new QWidget;
    auto *col = new QVBoxLayout(inner);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(kPanelSpacing);
    col->addWidget(
        label(QString::fromLatin1(MessageReportState::kDateRange), AppType::overline(), inner));

    auto *dates = new QHBoxLayout;
    dates->setSpacing(kPanelSpacing);
    _start = new DateFieldButton(QString::fromLatin1(MessageReportState::kStartDate), inner);
    // true asks for the start date and false for the end date.
    _start->setOnTap([this] { tasks::start(_state->_selectDate(true)); });
    _end = new DateFieldButton(QString::fromLatin1(MessageReportState::kEndDate), inner);
    _end->setOnTap([this] { tasks::start(_state->_selectDate(false)); });
    dates->addWidget(_start);
    dates->addWidget(_end);
    col->addLayout(dates);

    auto *choices = new QHBoxLayout;
    choices->setSpacing(kPanelSpacing);
    _status =
        choiceBox(QString::fromLatin1(MessageReportState::kStatus), report::statusValues(), inner);
    _type = choiceBox(QString::fromLatin1(MessageReportState::kType), report::typeValues(), inner);
    // activated fires only for a user's pick, not when _sync calls setCurrentIndex, so mirroring
    // the draft never feeds back into the state.
    connect(_status, &QComboBox::activated, this,
            [this](int index) { _state->setStatusFilter(_status->itemData(index).toString()); });
    connect(_type, &QComboBox::activated, this,
            [this](int index) { _state->setTypeFilter(_type->itemData(index).toString()); });
    choices->addWidget(_status);
    choices->addWidget(_type);
    col->addLayout(choices);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(kPanelSpacing);
    buttons->addStretch(1);
    auto *reset = shell::makeButton(QString::fromLatin1(MessageReportState::kReset),
                                    shell::ButtonKind::Text, inner);
    auto *apply = shell::makeButton(QString::fromLatin1(MessageReportState::kApply),
                                    shell::ButtonKind::Primary, inner);
    reset->setAutoDefault(false);
    apply->setAutoDefault(false);
    // Reset and Apply act on the state; the panel's values then follow through _sync.
    connect(reset, &QAbstractButton::clicked, this, [this] { _state->_resetFilters(); });
    connect(apply, &QAbstractButton::clicked, this, [this] { _state->apply(); });
    _reset = reset;
    _apply = apply;
    buttons->addWidget(reset);
    buttons->addWidget(apply);
    col->addLayout(buttons);

    // The panel sits in a holder that adds the side margins, and _panel is the holder, so showing
    // or hiding the filters also takes those margins in or out.
    auto *panel = new CCPanel(inner, {}, parent);
    panel->setObjectName(QStringLiteral("reportFilterPanel"));
    panel->setAccessibleName(QString::fromLatin1(MessageReportState::kDateRange));
    auto *holder = new QWidget(parent);
    auto *pad = new QHBoxLayout(holder);
    pad->setContentsMargins(kMargin, 0, kMargin, 0);
    pad->addWidget(panel);
    _panel = holder;
    return holder;
}

QWidget *MessageReportPageList::buildTable(QWidget *parent) {
    _tableArea = new QWidget(parent);
    auto *col = new QVBoxLayout(_tableArea);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // Only the desktop layout has a header; mobile rows carry no column captions.
    if (!_state->isMobile())
        col->addWidget(new TableHeader(_tableArea));

    _list = new QListView(_tableArea);
    _list->setObjectName(QStringLiteral("reportList"));
    // A report row opens nothing: it is read as a list item, with no action to offer.
    ccSetRowActions(_list, {});
    _list->setAccessibleName(QStringLiteral("Sent messages"));
    _list->setModel(_model);
    _delegate = new ReportRowDelegate(_model, _state->isMobile(), _list);
    _list->setItemDelegate(_delegate);
    _list->setFrameShape(QFrame::NoFrame);
    _list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Uniform row heights are promised only on desktop, where every row uses the same column
    // layout.
    _list->setUniformItemSizes(!_state->isMobile());
    _list->setMouseTracking(true);
    _list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    _list->viewport()->setAutoFillBackground(false);
    col->addWidget(_list, 1);

    _moreTurn = new CCSpinnerTurn(this);
    _delegate->setSpinnerTurn(_moreTurn);
    // On each spinner turn only the last row is repainted, and only when it is the "more" row.
    connect(_moreTurn, &CCSpinnerTurn::turned, this, [this] {
        const int last = _model->rowCount() - 1;
        if (last >= 0 && _model->kindOf(last) == ReportListModel::Kind::More)
            _list->update(_model->index(last));
    });
    _entranceTick = new QTimer(this);
    _entranceTick->setInterval(kEntranceFrameMs);
    // Each frame repaints the whole viewport, and the timer stops itself once the entrance is over
    // for the current row count.
    connect(_entranceTick, &QTimer::timeout, this, [this] {
        _list->viewport()->update();
        if (!_delegate->entranceRunning(_model->rowCount()))
            _entranceTick->stop();
    });
    return _tableArea;
}

QWidget *MessageReportPageList::currentScreen() const {
    // For the loading page this returns the spinner itself rather than the page that holds it.
    return _screen->currentIndex() == 0 ? static_cast<QWidget *>(_progress) : _content;
}

QWidget *MessageReportPageList::currentBody() const {
    return _body->currentWidget();
}

void MessageReportPageList::_sync() {
    const bool loading = _state->loading();
    QWidget *focused = QApplication::focusWidget();
    // Focus is remembered only when it sits inside the content page that is about to be hidden.
    if (loading && focused && _content->isAncestorOf(focused)) {
        // While loading only the spinner shows: the keyboard waits on the page itself, and
        // comes back to the control after the load (Apply's panel has gone: to its button).
        _refocus = focused;
        setFocus(Qt::OtherFocusReason);
    }
    _screen->setCurrentIndex(loading ? 0 : 1);
    _export->setBusy(_state->exporting());
    _filter->setHighlighted(_state->filtersOpen());
    _panel->setVisible(_state->filtersOpen());
    _start->setDateText(_state->startText());
    _end->setDateText(_state->endText());
    // The boxes show the draft filters, not the ones last applied.
    selectValue(_status, _state->draft().status);
    selectValue(_type, _state->draft().messageType);
    QWidget *body = _state->showsEmpty() ? static_cast<QWidget *>(_empty) : _tableArea;
    // The body is switched only on a change, so a redraw leaves the current body in place.
    if (_body->currentWidget() != body)
        _body->setCurrentWidget(body);
    _moreTurn->setRunning(_state->loadingMore());
    if (!loading && _refocus) {
        // When the remembered control is no longer visible, such as Reset or Apply after the panel
        // closed, focus goes to the filter button.
        QWidget *back = _refocus->isVisibleTo(this) ? _refocus.data() : _filter;
        _refocus.clear();
        // Focus is handed back only while the page itself still holds it, so focus the user moved
        // elsewhere during the load is not taken away.
        if (hasFocus())
            back->setFocus(Qt::OtherFocusReason);
    }
}
