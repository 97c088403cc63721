/*
 * Shows a two-page picker of contacts and groups for composing a message. Each page has its own
 * list model and view, select-all row and accent, while the segmented control, search field and
 * body stack are shared and switch with the state's page. The body shows a spinner, an empty
 * state, a no-results state or the page's list, as the state's body() says. A floating compose
 * button and a compose bar sit over the body, placed by hand; the button shows while nothing is
 * selected and the bar once anything is. Every change the state reports runs _sync, which compares
 * each widget with the state before touching it.
 */
#include "pages/v2/bulk/messages_contacts_page.h"

#include "pages/v2/bulk/messages_contacts_state.h"
#include "theme/app_typography.h"
#include "widgets/cc_accessible.h"
#include "widgets/cc_buttons.h"
#include "widgets/cc_check.h"
#include "widgets/cc_compose_bar.h"
#include "widgets/cc_empty.h"
#include "widgets/cc_recipient_list.h"
#include "widgets/cc_search_field.h"
#include "widgets/cc_segmented_control.h"
#include "widgets/cc_spinner.h"
#include "widgets/cc_text_label.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int kFabMargin = 16;
constexpr int kBusySize = 32;

using State = MessagesContactsState;

// The segment counts are the sizes of the state's contact and group lists.
QList<CCSegment> segmentsFor(const State *s) {
    return {CCSegment{QString::fromLatin1(State::kContacts), int(s->contacts().size()),
                      QStringLiteral("contact")},
            CCSegment{QString::fromLatin1(State::kGroups), int(s->groups().size()),
                      QStringLiteral("users")}};
}

// A spinner centred in the body while a page loads.
QWidget *centredBusy(QWidget *parent) {
    auto *box = new QWidget(parent);
    auto *col = new QVBoxLayout(box);
    auto *busy = new CCSpinner(kBusySize, box);
    busy->setAccessibleName(QStringLiteral("Loading"));
    col->addStretch(1);
    col->addWidget(busy, 0, Qt::AlignHCenter);
    col->addStretch(1);
    return box;
}

} // namespace

MessagesContactsPage::MessagesContactsPage(QWidget *parent)
    : QWidget(parent), _state(new State(this)) {
    setObjectName(QStringLiteral("messagesContactsPage"));
    setAccessibleName(QString::fromLatin1(State::kTitle));
    // A click on the page's background takes the keyboard away from the search field.
    setFocusPolicy(Qt::ClickFocus);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, kMargin, 0, 0);
    root->setSpacing(kSpacing);

    auto *title = new CCTextLabel(QString::fromLatin1(State::kTitle), AppType::displayLg(), this);
    title->setMaxLines(1);
    title->setAccessibleName(title->text());

    _segments = new CCSegmentedControl(segmentsFor(_state), _state->page(), {}, this);
    _segments->setOnChanged([this](int index) { _state->setPage(index); });
    _search = new CCSearchField(_state->searchHint(), this);
    _search->setOnChanged([this](const QString &text) { _state->setSearchText(text); });
    // One row per page, in the page's accent; only the shown page's is visible.
    for (const int page : {State::kContactsPage, State::kGroupsPage}) {
        // The select-all rows are stored at index page, the same indices used with 0 and 1
        // elsewhere in this file.
        _selectAll[page] = new CCSelectAllRow(
            0, 0, State::accent(page), [this] { _state->selectAll(); },
            QString::fromLatin1(State::kSelectAll), this);
    }
    for (QWidget *w : {static_cast<QWidget *>(title), static_cast<QWidget *>(_segments),
                       static_cast<QWidget *>(_search), static_cast<QWidget *>(_selectAll[0]),
                       static_cast<QWidget *>(_selectAll[1])}) {
        auto *row = new QHBoxLayout;
        row->setContentsMargins(kMargin, 0, kMargin, 0);
        row->addWidget(w);
        root->addLayout(row);
    }

    _body = new QStackedWidget(this);
    _progress = centredBusy(_body);
    _empty = new CCEmptyState({QStringLiteral("contact"), {}, {}, AppColors::gold}, nullptr, _body);
    _noResults = new CCEmptyState({QStringLiteral("search"), QString::fromLatin1(State::kNoResults),
                                   QString::fromLatin1(State::kNoResultsText), AppColors::gold},
                                  new CCPrimaryButton(QString::fromLatin1(State::kClearSearch),
                                                      [this] { _state->setSearchText(QString()); }),
                                  _body);
    _body->addWidget(_progress);
    _body->addWidget(_empty);
    _body->addWidget(_noResults);
    for (const int page : {State::kContactsPage, State::kGroupsPage}) {
        _models[page] = new RecipientListModel(_state, page, this);
        _lists[page] = new RecipientListView(
            QString::fromLatin1(page == State::kGroupsPage ? State::kGroups : State::kContacts),
            kComposeRoom, _body);
        _lists[page]->setModel(_models[page]);
        _body->addWidget(_lists[page]);
    }
    root->addWidget(_body, 1);

    // The button and the bar are children of the page but in no layout, so they float over the
    // body where _placeCompose puts them.
    _fab = new CCFab(
        QString::fromLatin1(State::kCompose), [this] { _state->compose(); }, this);
    _composeBar = new CCComposeBar(
        0, 0, [this] { _state->compose(); }, this);
    _composeBar->setAccessibleName(QString::fromLatin1(State::kCompose));

    connect(_state, &State::changed, this, &MessagesContactsPage::_sync);
    // Tab moves from the search text to the contacts row and then to the groups row.
    setTabOrder(_search->lineEdit(), _selectAll[0]);
    setTabOrder(_selectAll[0], _selectAll[1]);
    _state->open();
    _sync();
}

MessagesContactsPage::~MessagesContactsPage() {
    // The lists go before the state and models they read.
    disconnect(_state, nullptr, this, nullptr);
    // Deleting the body takes the list views and the other body pages with it, before the base
    // destructor deletes the models and the state.
    delete _body;
}

RecipientListView *MessagesContactsPage::list(int page) const {
    // Any page other than the groups page maps to the contacts list.
    return page == State::kGroupsPage ? _lists[1] : _lists[0];
}

CCSelectAllRow *MessagesContactsPage::selectAllRow() const {
    return _selectAll[_state->page() == State::kGroupsPage ? 1 : 0];
}

QWidget *MessagesContactsPage::currentBody() const {
    return _body->currentWidget();
}

void MessagesContactsPage::_sync() {
    const int page = _state->page();
    const QList<CCSegment> segments = segmentsFor(_state);
    // Only the counts are compared, since titles and icons do not change; segments are reset only
    // when a count differs, including when the number of segments differs.
    const bool sameCounts =
        std::equal(segments.cbegin(), segments.cend(), _segments->segments().cbegin(),
                   _segments->segments().cend(),
                   [](const CCSegment &a, const CCSegment &b) { return a.count == b.count; });
    if (!sameCounts)
        _segments->setSegments(segments);
    if (_segments->selectedIndex() != page)
        _segments->setSelectedIndex(page);

    // The text is copied back only when it differs, so typing into the field does not rewrite it
    // and move the cursor.
    if (_search->text() != _state->searchText())
        _search->setText(_state->searchText());
    _search->lineEdit()->setPlaceholderText(_state->searchHint());
    _search->lineEdit()->setAccessibleName(_state->searchHint());
    const bool clearable = !_state->searchText().isEmpty();
    // The clear handler is installed or removed only when the wish to clear differs from whether a
    // clear button is now showing.
    if (clearable != (_search->clearButton() && !_search->clearButton()->isHidden())) {
        if (clearable)
            _search->setOnClear([this] { _state->setSearchText(QString()); });
        else
            _search->setOnClear({});
    }

    for (const int each : {State::kContactsPage, State::kGroupsPage}) {
        _selectAll[each]->setCounts(_state->shownSelectedCount(each),
                                    _state->shownSelectableCount(each));
        _selectAll[each]->setVisible(each == page);
    }

    // The page's list is the default, used for the List case.
    QWidget *body = _lists[page];
    switch (_state->body(page)) {
    case State::Body::Loading:
        body = _progress;
        break;
    case State::Body::Empty:
        // An empty page offers the clear-search state when emptyOffersClear says so; otherwise the
        // shared empty state is refilled with the page's icon, texts and accent.
        if (_state->emptyOffersClear()) {
            body = _noResults;
        } else {
            const bool groups = page == State::kGroupsPage;
            _empty->setData({groups ? QStringLiteral("users") : QStringLiteral("contact"),
                             _state->emptyTitle(page), _state->emptyText(page),
                             State::accent(page)});
            _empty->setAccessibleName(_state->emptyTitle(page));
            body = _empty;
        }
        break;
    case State::Body::List:
        break;
    }
    if (_body->currentWidget() != body)
        _body->setCurrentWidget(body);

    const int contacts = _state->selectedContactCount();
    const int groups = _state->selectedGroupCount();
    const bool any = contacts + groups > 0;
    _composeBar->setCounts(contacts, groups);
    _composeBar->setAccessibleDescription(CCComposeBar::summary(contacts, groups));
    _fab->setVisible(!any);
    _composeBar->setVisible(any);
    // Placed again on each sync, since the compose bar's size hint may change with the counts.
    _placeCompose();
}

void MessagesContactsPage::_placeCompose() {
    const QSize fab = _fab->sizeHint();
    // The button keeps its preferred size in the bottom-right corner, 16 pixels in from both
    // edges.
    _fab->setGeometry(width() - kFabMargin - fab.width(), height() - kFabMargin - fab.height(),
                      fab.width(), fab.height());
    const int barHeight = _composeBar->sizeHint().height();
    // The bar spans the width less both margins, never below zero: a 400-pixel page gives a
    // 368-pixel bar.
    _composeBar->setGeometry(kFabMargin, height() - kFabMargin - barHeight,
                             std::max(0, width() - 2 * kFabMargin), barHeight);
    // Raised so they stay above the body stack, which is added to the layout after them.
    _fab->raise();
    _composeBar->raise();
}

void MessagesContactsPage::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    _placeCompose();
}

void MessagesContactsPage::mousePressEvent(QMouseEvent *event) {
    // Only when the search field holds the keyboard does the page take focus, which removes the
    // field's cursor; the press then goes on to the base handler.
    if (QApplication::focusWidget() == _search->lineEdit())
        setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}
