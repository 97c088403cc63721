/*
 * Builds the broadcast-lists screen and the form that creates or edits a list. ContactGroupsPage
 * lays out a header with a refresh button, a search field, a stacked body (spinner, list, empty
 * state), a pager and a new-list button; whenever ContactGroupsState emits changed, _sync rebuilds
 * the model and sets those controls from the state. GroupRowDelegate paints each row from custom
 * item roles that _sync fills. GroupFormPage puts a name field, a description field and, when
 * creating, a recipients picker inside an overlay scaffold; it pushes each edit to GroupFormState
 * and, in its own _sync, reflects the state's label, saving flag, mode and picked contacts.
 */
#include "pages/v2/contact_groups/contact_groups_page.h"

#include "pages/v2/contact_groups/contact_groups_state.h"
#include "platform/ui_host.h"
#include "theme/app_colors.h"
#include "theme/app_typography.h"
#include "utils/task_start.h"
#include "utils/text_direction.h"
#include "widgets/cc_accessible.h"
#include "widgets/cc_avatar.h"
#include "widgets/cc_buttons.h"
#include "widgets/cc_contact_rows.h"
#include "widgets/cc_empty.h"
#include "widgets/cc_icon_button.h"
#include "widgets/cc_overlay_scaffold.h"
#include "widgets/cc_paint.h"
#include "widgets/cc_pill.h"
#include "widgets/cc_pull_to_refresh.h"
#include "widgets/cc_report_controls.h"
#include "widgets/cc_screen_kit.h"
#include "widgets/cc_search_field.h"
#include "widgets/cc_segmented_control.h"
#include "widgets/cc_spinner.h"
#include "widgets/cc_wrap_layout.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

constexpr int kMargin = kit::kMargin;
// Includes the 4 px inset the delegate takes off the top and bottom, so each drawn card is 66 px
// tall.
constexpr int kRowHeight = 74;
constexpr qreal kAvatar = 44;
constexpr qreal kGap = 12;
constexpr qreal kChevron = 16;
// A fraction of the primary screen's height.
constexpr qreal kEmptyDrop = 0.12;
// The height of the pasted-numbers editor, counted in body-text lines.
constexpr int kNumbersLines = 4;
constexpr int kFormWidth = 520;

// The roles start at UserRole + 500, so DescriptionRole is 501 and MembersRole is 502; _sync
// writes them and the delegate reads them back.
enum GroupRole { NameRole = Qt::UserRole + 500, DescriptionRole, MembersRole };

class GroupRowDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Only the height is given; every row is 74 px tall whatever its text.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override {
        return {0, kRowHeight};
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // The card is inset by kMargin on the sides and 4 px at the top and bottom inside the row.
        const QRectF r = QRectF(option.rect).adjusted(kMargin, 4, -kMargin, -4);
        p->setPen(QPen(AppColors::line, 1));
        p->setBrush(AppColors::surface);
        p->drawRoundedRect(r, 16, 16);
        if (option.state & QStyle::State_HasFocus)
            ccDrawFocusRing(p, r, 16);
        // The avatar sits 12 px in from the card's left edge and is centred vertically.
        CCGroupAvatar::paint(p, QPointF(r.left() + 12, r.center().y() - kAvatar / 2), kAvatar);
        const QString name = index.data(NameRole).toString();
        const QString description = index.data(DescriptionRole).toString();
        const CCPillData pill{ContactGroupsState::membersText(index.data(MembersRole).toLongLong()),
                              AppColors::green,
                              {},
                              QStringLiteral("users")};
        const QSizeF pillSize = CCPill::sizeFor(pill);
        // The text area ends where the pill and chevron begin. With the card's right edge at 400
        // and a pill 60 px wide: 400 - 12 - 16 - 12 - 60 - 12 = 288. The text starts 68 px in from
        // the card's left edge.
        const qreal right = r.right() - 12 - kChevron - kGap - pillSize.width() - kGap;
        const qreal left = r.left() + 12 + kAvatar + kGap;
        const CCTextStyle nameStyle = AppType::body().withWeight(700).withColor(AppColors::ink);
        const qreal mid = r.center().y();
        // With no description, the name is centred in the whole card. Otherwise the name takes the
        // 22 px above the middle and the description the 20 px below it.
        if (description.isEmpty()) {
            ccDrawText(p, QRectF(left, r.top(), right - left, r.height()), nameStyle, name,
                       Qt::AlignLeft | Qt::AlignVCenter, ccDirOf(name));
        } else {
            ccDrawText(p, QRectF(left, mid - 22, right - left, 22), nameStyle, name,
                       Qt::AlignLeft | Qt::AlignVCenter, ccDirOf(name));
            ccDrawText(p, QRectF(left, mid, right - left, 20), AppType::caption(), description,
                       Qt::AlignLeft | Qt::AlignVCenter, ccDirOf(description));
        }
        // The pill starts kGap after the text area, so it ends exactly kGap before the chevron:
        // right + 12 + pill width + 12 = r.right() - 12 - kChevron.
        CCPill::paint(p, QPointF(right + kGap, mid - pillSize.height() / 2), pill);
        ccDrawIcon(p, QRectF(r.right() - 12 - kChevron, mid - kChevron / 2, kChevron, kChevron),
                   QStringLiteral("chevron-right"), AppColors::faint);
        // Restores the pen, brush and render hints saved above, so they do not carry over to the
        // next row.
        p->restore();
    }
};

// The label is used only as the accessible name; the visible label is a separate widget that the
// caller adds above the field.
QLineEdit *formField(const QString &label, const QString &hint, QWidget *parent) {
    auto *edit = new QLineEdit(parent);
    edit->setPlaceholderText(hint);
    edit->setAccessibleName(label);
    edit->setMinimumHeight(44);
    return edit;
}

} // namespace

// ---- ContactGroupsPage ----

ContactGroupsPage::ContactGroupsPage(bool, QWidget *parent)
    : QWidget(parent), _state(new ContactGroupsState(this)) {
    setObjectName(QStringLiteral("contactGroupsPage"));
    setAccessibleName(QString::fromLatin1(ContactGroupsState::kTitle));
    // Every widget lives under _screen, so the destructor can remove them with one delete before
    // QObject's own teardown reaches the state.
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    _screen = new QWidget(this);
    root->addWidget(_screen);
    auto *col = new QVBoxLayout(_screen);
    col->setContentsMargins(0, kit::kFieldGap, 0, kit::kFieldGap);
    col->setSpacing(kit::kFieldGap);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(kMargin, 0, kMargin, 0);
    auto *titles = new QVBoxLayout;
    auto *title = reportui::label(QString::fromLatin1(ContactGroupsState::kTitle),
                                  AppType::displayLg(), _screen);
    ccSetAccessibleRole(title, QAccessible::Heading);
    titles->addWidget(title);
    titles->addWidget(reportui::label(QString::fromLatin1(ContactGroupsState::kSubtitle),
                                      AppType::caption(), _screen));
    header->addLayout(titles, 1);
    auto *refresh = CCPullToRefresh::makeButton(_screen);
    header->addWidget(refresh, 0, Qt::AlignVCenter);
    col->addLayout(header);

    _search = new CCSearchField(QString::fromLatin1(ContactGroupsState::kSearchHint), _screen);
    _search->setObjectName(QStringLiteral("groupsSearch"));
    // Each keystroke goes to the state, which does the filtering; the rows come back through
    // changed and _sync.
    _search->setOnChanged([this](const QString &text) { _state->setSearchText(text); });
    // The clear control empties both the field and the state's search text.
    _search->setOnClear([this] {
        _search->setText(QString());
        _state->setSearchText(QString());
    });
    auto *searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(kMargin, 0, kMargin, 0);
    searchRow->addWidget(_search);
    col->addLayout(searchRow);

    _body = new QStackedWidget(_screen);
    // The spinner page is added first, so it is index 0; the list is 1 and the empty page is 2.
    // _sync switches pages by these numbers.
    ccAddSpinnerPage(_body);

    _model = new QStandardItemModel(this);
    _list = new QListView(_body);
    _list->setObjectName(QStringLiteral("groupsList"));
    _list->setAccessibleName(QStringLiteral("Broadcast lists"));
    _list->setFrameShape(QFrame::NoFrame);
    _list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    _list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    _list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _list->setModel(_model);
    _list->setItemDelegate(new GroupRowDelegate(_list));
    // The row is looked up in filtered() when it is activated. _sync builds the model rows in the
    // same order, so the numbers match; the range check skips a row that no longer exists.
    ccOpenRowsWith(_list, [this](const QModelIndex &i) {
        const auto shown = _state->filtered();
        if (i.row() >= 0 && i.row() < shown.size())
            tasks::start(_state->_openDetail(shown.at(i.row())));
    });
    _body->addWidget(_list);

    auto *emptyPage = new QWidget(_body);
    auto *emptyCol = new QVBoxLayout(emptyPage);
    emptyCol->setContentsMargins(kMargin, 0, kMargin, 0);
    auto *drop = new QWidget(emptyPage);
    emptyCol->addWidget(drop);
    // Opens the same create dialog as the bottom button; _sync hides it while a search is active.
    _emptyButton = new CCPrimaryButton(QString::fromLatin1(ContactGroupsState::kNewBroadcastList),
                                       [this] { tasks::start(_state->_openCreateDialog()); });
    _empty = new CCEmptyState({QStringLiteral("megaphone"),
                               QString::fromLatin1(ContactGroupsState::kEmptyTitle),
                               QString::fromUtf8(ContactGroupsState::kEmptyText)},
                              _emptyButton, emptyPage);
    emptyCol->addWidget(_empty);
    emptyCol->addStretch(1);
    _body->addWidget(emptyPage);
    col->addWidget(_body, 1);
    // The empty state stands 12% of the screen height below the header.
    drop->setFixedHeight(int(QApplication::primaryScreen()
                                 ? QApplication::primaryScreen()->size().height() * kEmptyDrop
                                 : 0));

    // Hidden unless the state says a pager is needed; _sync sets its text and enables each arrow.
    _pager = new QWidget(_screen);
    auto *pagerRow = new QHBoxLayout(_pager);
    pagerRow->setContentsMargins(kMargin, 0, kMargin, 0);
    _previous = new CCIconButton(QStringLiteral("chevron-left"), QStringLiteral("Previous page"),
                                 [this] { _state->previousPage(); });
    _next = new CCIconButton(QStringLiteral("chevron-right"), QStringLiteral("Next page"),
                             [this] { _state->nextPage(); });
    _pagerText = reportui::label(QString(), AppType::caption(), _pager);
    pagerRow->addWidget(_previous);
    pagerRow->addWidget(_pagerText, 1, Qt::AlignCenter);
    pagerRow->addWidget(_next);
    col->addWidget(_pager);

    auto *fabRow = new QHBoxLayout;
    fabRow->setContentsMargins(kMargin, 0, kMargin, 0);
    fabRow->addStretch(1);
    auto *fab = new CCPrimaryButton(
        QString::fromLatin1(ContactGroupsState::kNewList),
        [this] { tasks::start(_state->_openCreateDialog()); }, _screen);
    fab->setObjectName(QStringLiteral("groupsNewList"));
    fab->setLeadingIcon(QStringLiteral("plus"));
    fabRow->addWidget(fab);
    col->addLayout(fabRow);

    // A pull gesture on the list and the refresh button both start a new fetch of the groups.
    ccAttachPullToRefresh(this, _list, refresh, [this] { tasks::start(_state->_fetchGroups()); });
    // Connected before open(), so any change emitted while opening reaches _sync; the direct _sync
    // call afterwards covers the state as it stands.
    connect(_state, &ContactGroupsState::changed, this, &ContactGroupsPage::_sync);
    // Focus moves refresh, search, list, previous, next, then the new-list button.
    setTabOrder(refresh, _search);
    setTabOrder(_search, _list);
    setTabOrder(_list, _previous);
    setTabOrder(_previous, _next);
    setTabOrder(_next, fab);
    _state->open();
    _sync();
}

ContactGroupsPage::~ContactGroupsPage() {
    // Disconnecting first stops a changed signal from running _sync on widgets that are being
    // deleted.
    disconnect(_state, nullptr, this, nullptr);
    delete _screen;
}

void ContactGroupsPage::_sync() {
    const auto shown = _state->filtered();
    // Each change rebuilds every row from the filtered groups.
    _model->clear();
    for (const contacts::ContactGroup &g : shown) {
        auto *item = new QStandardItem;
        QStringList spoken{g.name, g.description, ContactGroupsState::membersText(g.memberCount)};
        // Empty parts are removed, so a group named "Team" with no description reads as the name
        // and the member text, with no empty ", ," between them.
        spoken.removeAll(QString());
        item->setData(spoken.join(QStringLiteral(", ")), Qt::DisplayRole);
        // Screen readers get the same joined text; the delegate paints from the three custom roles
        // instead.
        item->setData(spoken.join(QStringLiteral(", ")), Qt::AccessibleTextRole);
        item->setData(g.name, NameRole);
        item->setData(g.description, DescriptionRole);
        item->setData(g.memberCount, MembersRole);
        _model->appendRow(item);
    }
    // Loading shows the spinner even when rows exist; otherwise rows show the list, and no rows
    // show the empty page.
    if (_state->loading()) {
        _body->setCurrentIndex(0);
    } else if (!shown.isEmpty()) {
        _body->setCurrentIndex(1);
    } else {
        // A search with no matches shows the no-matches message and hides the create button;
        // without a search, the plain empty message and the button show.
        const bool searching = !_state->searchText().isEmpty();
        _empty->setData(
            searching ? CCEmptyStateData{QStringLiteral("search"),
                                         QString::fromLatin1(ContactGroupsState::kNoMatches),
                                         QString::fromLatin1(ContactGroupsState::kNoMatchesText)}
                      : CCEmptyStateData{QStringLiteral("megaphone"),
                                         QString::fromLatin1(ContactGroupsState::kEmptyTitle),
                                         QString::fromLatin1(ContactGroupsState::kEmptyText)});
        _emptyButton->setVisible(!searching);
        _body->setCurrentIndex(2);
    }
    _pager->setVisible(_state->pagerShown());
    reportui::setText(_pagerText, _state->pagerText());
    _previous->setEnabled(_state->canGoBack());
    _next->setEnabled(_state->canGoOn());
}

// ---- GroupFormPage ----

GroupFormPage::GroupFormPage(const QVariantMap &args, QWidget *parent)
    : QWidget(parent), _state(new GroupFormState(GroupFormInputs::fromArgs(args), this)) {
    setObjectName(QStringLiteral("groupFormPage"));
    setAccessibleName(_state->title());
    // The body has no parent until the scaffold takes it; its width is capped at 520 px.
    auto *body = new QWidget;
    body->setMaximumWidth(kFormWidth);
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(kMargin, 0, kMargin, 0);
    col->setSpacing(kit::kFieldGap);

    col->addWidget(reportui::label(QString::fromLatin1(GroupFormState::kNameLabel),
                                   AppType::overline(), body));
    _name = formField(QString::fromLatin1(GroupFormState::kNameLabel),
                      QString::fromLatin1(GroupFormState::kNameHint), body);
    _name->setText(_state->name());
    // Each edit of the name goes to the state straight away.
    connect(_name, &QLineEdit::textChanged, this, [this](const QString &t) { _state->setName(t); });
    col->addWidget(_name);
    col->addWidget(reportui::label(QString::fromLatin1(GroupFormState::kDescriptionLabel),
                                   AppType::overline(), body));
    _description = formField(QString::fromLatin1(GroupFormState::kDescriptionLabel),
                             QString::fromLatin1(GroupFormState::kDescriptionHint), body);
    _description->setText(_state->description());
    connect(_description, &QLineEdit::textChanged, this,
            [this](const QString &t) { _state->setDescription(t); });
    col->addWidget(_description);

    // Only the create form has a recipients section. In the edit form _mode, _blocks, _pick,
    // _chips and _numbers stay null, and _sync returns before it touches them.
    if (!_state->isEdit()) {
        col->addWidget(reportui::label(QString::fromLatin1(GroupFormState::kRecipients),
                                       AppType::overline(), body));
        const QList<CCSegment> segments{
            {QString::fromLatin1(GroupFormState::kFromContacts), {}, {}},
            {QString::fromLatin1(GroupFormState::kPasteNumbers), {}, {}}};
        // Segment 0 is "from contacts" and segment 1 is "paste numbers". They match the order of
        // _blocks (pick block, then numbers), which _sync switches by recipientsMode().
        _mode = new CCSegmentedControl(
            segments, 0, [this](int i) { _state->setRecipientsMode(i); }, body);
        _mode->setAccessibleName(QString::fromLatin1(GroupFormState::kRecipients));
        col->addWidget(_mode);
        _blocks = new QStackedWidget(body);
        auto *pickBlock = new QWidget(_blocks);
        auto *pickCol = new QVBoxLayout(pickBlock);
        pickCol->setContentsMargins(0, 0, 0, 0);
        // Starts with no label; _sync sets it from pickRowText().
        _pick = new CCPrimaryButton(
            QString(), [this] { tasks::start(_state->pickContacts()); }, pickBlock);
        _pick->setObjectName(QStringLiteral("groupFormPick"));
        _pick->setLeadingIcon(QStringLiteral("users"));
        _pick->setTrailingArrow(true);
        pickCol->addWidget(_pick);
        _chips = new QWidget(pickBlock);
        _chipLayout = new CCWrapLayout(_chips);
        pickCol->addWidget(_chips);
        _blocks->addWidget(pickBlock);
        _numbers = new QPlainTextEdit(_blocks);
        _numbers->setAccessibleName(QString::fromLatin1(GroupFormState::kPhoneNumbers));
        _numbers->setPlaceholderText(QString::fromUtf8(GroupFormState::kNumbersHint));
        // Tab moves focus to the next control instead of typing a tab character.
        _numbers->setTabChangesFocus(true);
        // Four body lines plus a field gap above and below. For example, with a line height of 22
        // and a gap of 12: 22 × 4 + 24 = 112 px.
        _numbers->setFixedHeight(
            int(AppType::body().lineHeight * kNumbersLines + 2 * kit::kFieldGap));
        connect(_numbers, &QPlainTextEdit::textChanged, this,
                [this] { _state->setPasted(_numbers->toPlainText()); });
        _blocks->addWidget(_numbers);
        col->addWidget(_blocks);
        col->addWidget(reportui::label(QString::fromLatin1(GroupFormState::kLaterNote),
                                       AppType::caption(), body));
    }
    col->addStretch(1);

    auto *footer = new QWidget;
    auto *buttons = new QHBoxLayout(footer);
    buttons->setContentsMargins(0, 0, 0, 0);
    _cancel = new CCPrimaryButton(
        QString::fromLatin1(GroupFormState::kCancel), [this] { _state->cancel(); }, footer);
    _cancel->setObjectName(QStringLiteral("groupFormCancel"));
    _cancel->setKind(CCButtonKind::Quiet);
    // Starts with no label; _sync sets it from primaryLabel(), which is why _sync runs once at the
    // end of the constructor.
    _submit = new CCPrimaryButton(
        QString(), [this] { tasks::start(_state->_submit()); }, footer);
    _submit->setObjectName(QStringLiteral("groupFormSubmit"));
    buttons->addStretch(1);
    buttons->addWidget(_cancel);
    buttons->addWidget(_submit);

    auto *scaffold =
        new CCOverlayScaffold(_state->title(), body, nullptr, footer, [this] { _state->cancel(); });
    // The backdrop is a snapshot of whichever window is active at construction time; with no
    // active window, none is set.
    if (QWidget *window = QApplication::activeWindow())
        scaffold->setBackdrop(window->grab());
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(scaffold);

    connect(_state, &GroupFormState::changed, this, &GroupFormPage::_sync);
    _state->open();
    _sync();
    // Focus starts in the name field.
    _name->setFocus();
}

GroupFormPage::~GroupFormPage() {
    disconnect(_state, nullptr, this, nullptr);
    _state->close();
}

void GroupFormPage::_sync() {
    _submit->setLabel(_state->primaryLabel());
    // Submit and Cancel are both disabled while saving.
    _submit->setEnabledFlag(!_state->saving());
    _cancel->setEnabledFlag(!_state->saving());
    // Like "Cancel", no way back closes the form while it saves: it closes itself with the
    // answer, so that the lists screen learns of a new list.
    setProperty("norvikMayClose", !_state->saving());
    // The edit form has no recipients controls, so there is nothing more to update.
    if (_state->isEdit())
        return;
    _blocks->setCurrentIndex(_state->recipientsMode());
    _pick->setLabel(_state->pickRowText());
    // A chip may be the one being tapped: it goes after its tap has finished.
    while (QLayoutItem *item = _chipLayout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    for (const contacts::PickedContact &c : _state->picked()) {
        // A chip shows the contact's name, or the phone number when the name is empty.
        const QString shown = c.name.isEmpty() ? c.phone : c.name;
        auto *chip = new CCPrimaryButton(shown, {}, _chips);
        chip->setLeadingIcon(QStringLiteral("x"));
        chip->setAccessibleName(QStringLiteral("Remove ") + shown);
        // The phone number is copied into the lambda, and removal is keyed by it, not by the chip.
        const QString phone = c.phone;
        chip->setTapAction([this, phone] { _state->removePicked(phone); });
        _chipLayout->addWidget(chip);
    }
    // The chip area is hidden when nothing is picked, so it takes no space.
    _chips->setVisible(!_state->picked().isEmpty());
}
