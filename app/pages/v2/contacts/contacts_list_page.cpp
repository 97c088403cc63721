/*
 * Builds the contacts screen over ContactsListState: header buttons, a total panel, search, sort
 * chips and a stacked body. Search text, chip taps, pull-to-refresh, scroll positions and export
 * taps go to the state. Each changed signal redraws the page through _sync. ContactRowDelegate
 * paints the list rows from ContactListModel roles, including a shorter "Loading more" row. The
 * state is opened at the end of the constructor and synced once so the first frame matches it.
 */
#include "pages/v2/contacts/contacts_list_page.h"

#include "pages/v2/contacts/contacts_list_state.h"
#include "theme/app_colors.h"
#include "theme/app_typography.h"
#include "utils/task_start.h"
#include "utils/text_direction.h"
#include "widgets/cc_avatar.h"
#include "widgets/cc_buttons.h"
#include "widgets/cc_charts.h"
#include "widgets/cc_contact_rows.h"
#include "widgets/cc_empty.h"
#include "widgets/cc_icon_button.h"
#include "widgets/cc_list_accessible.h"
#include "widgets/cc_paint.h"
#include "widgets/cc_panel.h"
#include "widgets/cc_pull_to_refresh.h"
#include "widgets/cc_report_controls.h"
#include "widgets/cc_screen_kit.h"
#include "widgets/cc_scroll_end.h"
#include "widgets/cc_search_field.h"
#include "widgets/cc_spinner.h"

#include <QHBoxLayout>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

constexpr int kMargin = kit::kMargin;
// A row is 68 high so the two text lines, 22 above and 20 below the centre, fit with room to
// spare.
constexpr int kRowHeight = 68;
constexpr int kMoreHeight = 44;
constexpr qreal kAvatar = 44;
constexpr qreal kGap = 12;
constexpr qreal kChevron = 16;
constexpr int kSmallSpinner = 18;
constexpr int kChipGap = 8;

// A contact row: avatar, bold name, the phone in the monospace style, a chevron.
class ContactRowDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Width 0 lets the view stretch the row. More rows are shorter, which is why the list turns
    // uniform item sizes off.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override {
        const bool more =
            index.data(ContactListModel::KindRole).toInt() == int(ContactListModel::Kind::More);
        return {0, more ? kMoreHeight : kRowHeight};
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // The row is inset by the page margin on both sides, so rows line up with the search and
        // chips.
        const QRectF r = QRectF(option.rect).adjusted(kMargin, 0, -kMargin, 0);
        if (index.data(ContactListModel::KindRole).toInt() == int(ContactListModel::Kind::More)) {
            ccDrawText(p, r, AppType::caption().withColor(AppColors::muted),
                       QStringLiteral("Loading more\u2026"), Qt::AlignCenter);
            p->restore();
            return;
        }
        // The ring is drawn slightly wider than the inset row so it surrounds the avatar and
        // chevron.
        if (option.state & QStyle::State_HasFocus)
            ccDrawFocusRing(p, r.adjusted(-4, 2, 4, -2), 12);
        const QString name = index.data(ContactListModel::NameRole).toString();
        const QString username = index.data(ContactListModel::UsernameRole).toString();
        CCAvatarData avatar;
        avatar.name = name;
        avatar.color = index.data(ContactListModel::ColorRole).value<QColor>();
        avatar.size = kAvatar;
        CCAvatar::paint(p, QPointF(r.left(), r.center().y() - kAvatar / 2), avatar);
        const qreal textLeft = r.left() + kAvatar + kGap;
        const QRectF text(textLeft, r.top(), r.right() - textLeft - kChevron - kGap, r.height());
        const CCTextStyle nameStyle = AppType::body().withWeight(700).withColor(AppColors::ink);
        // Without a username the name is centred vertically. With one, the name sits in 22 px
        // above the centre and the username in 20 px below it. The name's text direction comes
        // from its own text.
        if (username.isEmpty()) {
            ccDrawText(p, text, nameStyle, name, Qt::AlignLeft | Qt::AlignVCenter, ccDirOf(name));
        } else {
            const qreal mid = r.center().y();
            ccDrawText(p, QRectF(text.left(), mid - 22, text.width(), 22), nameStyle, name,
                       Qt::AlignLeft | Qt::AlignVCenter, ccDirOf(name));
            ccDrawText(p, QRectF(text.left(), mid, text.width(), 20),
                       AppType::mono().withColor(AppColors::muted), username);
        }
        // The chevron sits at the right edge; the text rectangle already leaves its width plus a
        // gap free.
        ccDrawIcon(p,
                   QRectF(r.right() - kChevron, r.center().y() - kChevron / 2, kChevron, kChevron),
                   QStringLiteral("chevron-right"), AppColors::faint);
        // The separator starts at the text, not under the avatar.
        p->setPen(AppColors::lineSoft);
        p->drawLine(QPointF(textLeft, r.bottom()), QPointF(r.right(), r.bottom()));
        p->restore();
    }
};

} // namespace

ContactsListPage::ContactsListPage(QWidget *parent)
    : QWidget(parent), _state(new ContactsListState(this)) {
    setObjectName(QStringLiteral("contactsListPage"));
    setAccessibleName(QString::fromLatin1(ContactsListState::kTitle));
    _model = new ContactListModel(_state, this);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    // Everything visible hangs from _screen, which the destructor deletes on its own.
    _screen = new QWidget(this);
    root->addWidget(_screen);
    auto *col = new QVBoxLayout(_screen);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(kit::kFieldGap);

    auto *header = new kit::ScreenHeader(QString::fromLatin1(ContactsListState::kTitle), _screen);
    auto *refresh = CCPullToRefresh::makeButton(header);
    header->addTrailing(refresh);
    _export = new RoundHeaderButton(QStringLiteral("download"),
                                    QString::fromLatin1(ContactsListState::kExportLabel), header);
    _export->setObjectName(QStringLiteral("contactsExport"));
    // The export runs as a task; its busy state reaches the button through _sync.
    _export->setOnTap([this] { tasks::start(_state->exportExcel()); });
    header->addTrailing(_export);
    col->addWidget(header);

    // The count of all contacts.
    auto *summary = new QWidget;
    auto *summaryRow = new QHBoxLayout(summary);
    summaryRow->setContentsMargins(0, 0, 0, 0);
    summaryRow->setSpacing(kit::kFieldGap);
    auto *usersIcon = new CCGroupAvatar(kAvatar, summary);
    usersIcon->setAccessibleName(QString::fromLatin1(ContactsListState::kCaption));
    summaryRow->addWidget(usersIcon);
    auto *numbers = new QVBoxLayout;
    numbers->setSpacing(0);
    _total = new CCAnimatedNumber(0, AppType::statValue(), AppColors::gold, summary);
    _total->setObjectName(QStringLiteral("contactsTotal"));
    numbers->addWidget(_total);
    numbers->addWidget(reportui::label(QString::fromLatin1(ContactsListState::kCaption),
                                       AppType::caption(), summary));
    summaryRow->addLayout(numbers, 1);
    auto *panel = new CCPanel(summary, kit::panelStyle(), _screen);
    auto *panelRow = new QHBoxLayout;
    panelRow->setContentsMargins(kMargin, 0, kMargin, 0);
    panelRow->addWidget(panel);
    col->addLayout(panelRow);

    _search = new CCSearchField(QString::fromLatin1(ContactsListState::kSearchHint), _screen);
    _search->setObjectName(QStringLiteral("contactsSearch"));
    // Each keystroke goes straight to the state.
    _search->setOnChanged([this](const QString &text) { _state->_onSearchChanged(text); });
    // Clearing empties the field and the search; the state reloads once for both.
    const auto clearSearch = [this] {
        _search->setText(QString());
        _state->_onSearchChanged(QString());
    };
    _search->setOnClear(clearSearch);
    auto *searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(kMargin, 0, kMargin, 0);
    searchRow->addWidget(_search);
    col->addLayout(searchRow);

    auto *chips = new QHBoxLayout;
    chips->setContentsMargins(kMargin, 0, kMargin, 0);
    chips->setSpacing(kChipGap);
    // _chips is filled in sortChoices order; _sync relies on this, since it matches chip i with
    // choice i.
    for (const ContactsListState::SortChoice &choice : ContactsListState::sortChoices()) {
        auto *chip = new ChoiceChip(QString::fromUtf8(choice.label), _screen);
        const QString value = QString::fromLatin1(choice.value);
        chip->setOnTap([this, value] { _state->_onSortChanged(value); });
        chips->addWidget(chip);
        _chips << chip;
    }
    chips->addStretch(1);
    col->addLayout(chips);

    _body = new QStackedWidget(_screen);
    // _sync's body indices rely on this order of pages: 0 spinner, 1 empty panel, 2 list.
    ccAddSpinnerPage(_body);

    // The empty panel's button runs the same clear as the field's own clear button; _sync shows it
    // only while searching.
    _clear = new CCPrimaryButton(QString::fromLatin1(ContactsListState::kClearSearch), clearSearch);
    _empty = new CCEmptyState({QStringLiteral("users"),
                               QString::fromLatin1(ContactsListState::kEmptyTitle),
                               QString::fromUtf8(ContactsListState::kEmptyText)},
                              _clear, _body);
    _body->addWidget(_empty);

    _list = new QListView(_body);
    _list->setObjectName(QStringLiteral("contactsList"));
    _list->setAccessibleName(QStringLiteral("Contacts list"));
    _list->setFrameShape(QFrame::NoFrame);
    _list->setUniformItemSizes(false);
    _list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    _list->setModel(_model);
    _list->setItemDelegate(new ContactRowDelegate(_list));
    _list->viewport()->setAutoFillBackground(false);
    _list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    ccSetRowActions(_list, {});
    _body->addWidget(_list);
    col->addWidget(_body, 1);

    // Pulling the list down refetches the data.
    ccAttachPullToRefresh(this, _list, refresh, [this] { tasks::start(_state->_fetchData()); });
    // Scrolls the user made and scrolls the code made reach the state through different calls.
    ccWatchScrollEnd(_list, [this](int offset, int maximum, bool byUser) {
        if (byUser)
            _state->userScrolled(offset, maximum);
        else
            _state->onScrolled(offset, maximum);
    });
    connect(_state, &ContactsListState::changed, this, &ContactsListPage::_sync);

    // Keyboard focus runs back, refresh, export, search, each chip, then the list.
    setTabOrder(header->backButton(), refresh);
    setTabOrder(refresh, _export);
    setTabOrder(_export, _search);
    QWidget *previous = _search;
    for (ChoiceChip *chip : std::as_const(_chips)) {
        setTabOrder(previous, chip);
        previous = chip;
    }
    setTabOrder(previous, _list);
    // Opening comes before the first _sync so the page starts from the state's state after
    // opening.
    _state->open();
    _sync();
}

ContactsListPage::ContactsListPage(const ContactsListInputs &inputs, QWidget *parent)
    : ContactsListPage(parent) {
    // Delegates to the main constructor, so the export starts only after the state is open.
    if (inputs.exportNow)
        tasks::start(_state->exportExcel());
}

ContactsListPage::~ContactsListPage() {
    // Disconnecting first keeps any later changed signal from the state from calling _sync on
    // widgets that are being deleted.
    disconnect(_state, nullptr, this, nullptr);
    delete _screen;
}

void ContactsListPage::mousePressEvent(QMouseEvent *event) {
    // A tap outside the controls takes the keyboard focus away.
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    QWidget::mousePressEvent(event);
}

void ContactsListPage::_sync() {
    // A chip is selected when its choice's value equals the state's sort.
    _export->setBusy(_state->exporting());
    _total->setValue(_state->total());
    const auto &choices = ContactsListState::sortChoices();
    for (int i = 0; i < _chips.size(); ++i)
        _chips.at(i)->setSelected(_state->sort() == QLatin1String(choices.at(i).value));
    // Loading wins over the contents. With no contacts, a search shows the no-results panel with
    // its clear button; otherwise the no-contacts panel is shown without it.
    if (_state->loading()) {
        _body->setCurrentIndex(0);
    } else if (_state->contacts().isEmpty()) {
        const bool searching = !_state->searchText().isEmpty();
        _empty->setData(
            searching ? CCEmptyStateData{QStringLiteral("search"),
                                         QString::fromLatin1(ContactsListState::kNoResultsTitle),
                                         QString::fromLatin1(ContactsListState::kNoResultsText)}
                      : CCEmptyStateData{QStringLiteral("users"),
                                         QString::fromLatin1(ContactsListState::kEmptyTitle),
                                         QString::fromUtf8(ContactsListState::kEmptyText)});
        _clear->setVisible(searching);
        _body->setCurrentIndex(1);
    } else {
        _body->setCurrentIndex(2);
    }
}
