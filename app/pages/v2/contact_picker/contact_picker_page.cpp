/*
 * Builds the contact picker overlay and keeps it in step with ContactPickerState. The body is a
 * stack of four pages: spinner, ready, error and empty. The ready page holds the search field, a
 * select-all row and a list view drawn by PickerRowDelegate. A confirm bar with an AvatarStack of
 * the selected contacts sits below. Input goes straight to the state's actions. Each changed()
 * signal runs _sync, which reads every label, flag and page index back from the state. The
 * constructor opens the state, and the destructor disconnects before closing it.
 */
#include "pages/v2/contact_picker/contact_picker_page.h"

#include "pages/v2/contact_picker/contact_picker_state.h"
#include "platform/ui_host.h"
#include "theme/app_colors.h"
#include "theme/app_ink.h"
#include "theme/app_typography.h"
#include "utils/task_start.h"
#include "utils/text_direction.h"
#include "widgets/cc_accessible.h"
#include "widgets/cc_avatar.h"
#include "widgets/cc_buttons.h"
#include "widgets/cc_check.h"
#include "widgets/cc_contact_rows.h"
#include "widgets/cc_empty.h"
#include "widgets/cc_icon_button.h"
#include "widgets/cc_overlay_scaffold.h"
#include "widgets/cc_paint.h"
#include "widgets/cc_report_controls.h"
#include "widgets/cc_search_field.h"
#include "widgets/cc_spinner.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

constexpr int kHeaderHeight = 30;
constexpr int kRowHeight = 64;
constexpr qreal kAvatar = 44;
constexpr qreal kGap = 12;
constexpr int kEndSpace = 140;
constexpr qreal kStackAvatar = 28;
constexpr qreal kStackShift = 18;
constexpr qreal kRing = 2;
constexpr qreal kBadgeHeight = 18;
constexpr qreal kBadgeRadius = 6;
constexpr qreal kBadgeFill = 0.12;
constexpr qreal kBadgeBorder = 0.22;
constexpr int kMargin = 4;
constexpr int kBodyMargin = 16;

class PickerRowDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Headers are 30 px tall and contacts 64 px. The last row of either kind gets 140 px more, so
    // a final contact measures 204 px, leaving empty space below the list's end.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override {
        const bool header =
            index.data(PickerListModel::KindRole).toInt() == int(PickerListModel::Kind::Header);
        const bool last = index.row() == index.model()->rowCount() - 1;
        return {0, (header ? kHeaderHeight : kRowHeight) + (last ? kEndSpace : 0)};
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        QRectF r = QRectF(option.rect).adjusted(kMargin, 0, -kMargin, 0);
        // The painted area excludes the extra space added in sizeHint, so the last row's content
        // sits where a normal row's would.
        if (index.row() == index.model()->rowCount() - 1)
            r.setHeight(r.height() - kEndSpace);
        const QString name = index.data(PickerListModel::NameRole).toString();
        // Header rows carry their title in NameRole and draw only that text, with no avatar, check
        // or phone.
        if (index.data(PickerListModel::KindRole).toInt() == int(PickerListModel::Kind::Header)) {
            ccDrawText(p, r, AppType::overline(), name);
            p->restore();
            return;
        }
        const bool ticked = index.data(PickerListModel::SelectedRole).toBool();
        if (ticked) {
            p->setPen(Qt::NoPen);
            p->setBrush(AppColors::goldWash);
            // Selected rows get a gold wash inset 3 px top and bottom, and the focus ring uses the
            // same rectangle and radius.
            p->drawRoundedRect(r.adjusted(0, 3, 0, -3), 14, 14);
        }
        if (option.state & QStyle::State_HasFocus)
            ccDrawFocusRing(p, r.adjusted(0, 3, 0, -3), 14);
        CCAvatarData avatar;
        avatar.name = name;
        avatar.color = index.data(PickerListModel::ColorRole).value<QColor>();
        avatar.size = kAvatar;
        CCAvatar::paint(p, QPointF(r.left() + 8, r.center().y() - kAvatar / 2), avatar);
        // The text starts after an 8 px inset, the 44 px avatar and a 12 px gap, which is 64 px
        // from the row's left edge. The check sits 8 px from the right edge.
        const qreal left = r.left() + 8 + kAvatar + kGap;
        const qreal checkLeft = r.right() - CCCheck::kSize - 8;
        const QRectF boxRect(checkLeft, r.center().y() - CCCheck::kSize / 2, CCCheck::kSize,
                             CCCheck::kSize);
        CCCheck::paint(p, boxRect, ticked ? 1 : 0, AppColors::gold);
        const qreal mid = r.center().y();
        const CCTextStyle nameStyle = AppType::body().withWeight(700).withColor(AppColors::ink);
        qreal nameWidth = checkLeft - kGap - left;
        // A band with a badge takes the badge's width (text plus 12) and a 6 px gap out of the
        // name's width.
        if (const auto badge =
                ContactPickerState::badgeFor(index.data(PickerListModel::BandRole).toString())) {
            const CCTextStyle badgeStyle =
                AppType::overline().withColor(AppInk::of(badge->color)).withLetterSpacing(0.6);
            const QString text = badge->emoji + QLatin1Char(' ') + badge->label.toUpper();
            const qreal w = ccTextWidth(badgeStyle, text) + 12;
            nameWidth -= w + 6;
            // The badge follows the name's drawn width or the reduced width, whichever is smaller,
            // so a short name keeps its badge beside it. The badge's top is mid-20, which centres
            // its 18 px height in the 22 px name line.
            const QRectF b(left + qMin(nameWidth, ccTextWidth(nameStyle, name)) + 6,
                           mid - 22 + (22 - kBadgeHeight) / 2, w, kBadgeHeight);
            p->setBrush(AppColors::withOpacity(badge->color, kBadgeFill));
            p->setPen(QPen(AppColors::withOpacity(badge->color, kBadgeBorder), 1));
            p->drawRoundedRect(b, kBadgeRadius, kBadgeRadius);
            ccDrawText(p, b, badgeStyle, text, Qt::AlignCenter);
        }
        ccDrawText(p, QRectF(left, mid - 22, nameWidth, 22), nameStyle, name,
                   Qt::AlignLeft | Qt::AlignVCenter, ccDirOf(name));
        // The phone line spans the full width up to the check, since the badge sits only on the
        // name line.
        ccDrawText(p, QRectF(left, mid, checkLeft - kGap - left, 20), AppType::mono(),
                   index.data(PickerListModel::PhoneRole).toString());
        p->restore();
    }
};

// The confirm bar's overlapping avatars of the first selected contacts.
class AvatarStack final : public QWidget {
public:
    AvatarStack(ContactPickerState *state, QWidget *parent) : QWidget(parent), _state(state) {
        // Each avatar is 28 px with a 2 px ring on every side, so the widget is 32 px tall.
        setFixedHeight(int(kStackAvatar + 2 * kRing));
    }
    void refresh() {
        const int n = int(_state->shownAvatars().size());
        // Avatars overlap, each 18 px right of the previous. Three avatars need 32 + 2 × 18 = 68
        // px, and none need 0 px so the bar does not reserve space.
        setFixedWidth(n == 0 ? 0 : int(kStackAvatar + 2 * kRing + (n - 1) * kStackShift));
        QStringList names;
        for (const auto &c : _state->shownAvatars())
            names << c.name;
        setAccessibleName(names.join(QStringLiteral(", ")));
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        qreal x = 0;
        for (const auto &c : _state->shownAvatars()) {
            // A phone known to the contact list is coloured from its known name; any other phone
            // is drawn gold.
            const QString known = _state->nameOf(c.phone);
            p.setPen(Qt::NoPen);
            p.setBrush(AppColors::surface);
            // A surface-coloured disc under each avatar forms the ring that separates it from the
            // one it overlaps. Later avatars paint over earlier ones.
            p.drawEllipse(QRectF(x, 0, kStackAvatar + 2 * kRing, kStackAvatar + 2 * kRing));
            CCAvatarData avatar;
            avatar.name = c.name;
            avatar.color =
                known.isEmpty() ? AppColors::gold : ContactPickerState::_avatarColor(known);
            avatar.size = kStackAvatar;
            avatar.glow = false;
            CCAvatar::paint(&p, QPointF(x + kRing, kRing), avatar);
            x += kStackShift;
        }
    }

private:
    ContactPickerState *_state;
};

} // namespace

ContactPickerPage::ContactPickerPage(ContactPickerInputs inputs, QWidget *parent)
    : QWidget(parent), _state(new ContactPickerState(std::move(inputs), this)) {
    setObjectName(QStringLiteral("contactPickerPage"));
    setAccessibleName(QString::fromLatin1(ContactPickerState::kTitle));
    _model = new PickerListModel(_state, this);

    auto *body = new QWidget;
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(kBodyMargin, 0, kBodyMargin, 0);
    col->setSpacing(10);
    col->addWidget(reportui::label(_state->subtitle(), AppType::caption(), body));

    // The order of pages added here gives indices 0 spinner, 1 ready, 2 error and 3 empty, which
    // _sync relies on.
    _pages = new QStackedWidget(body);
    ccAddSpinnerPage(_pages);
    _pages->addWidget(buildReady());
    auto *retry = new CCPrimaryButton(QString::fromLatin1(ContactPickerState::kRetry),
                                      [this] { tasks::start(_state->_load()); });
    _pages->addWidget(new CCEmptyState(
        {QStringLiteral("circle-alert"), QString::fromUtf8(ContactPickerState::kErrorTitle),
         QString::fromLatin1(ContactPickerState::kErrorText), AppColors::red},
        retry, _pages));
    _pages->addWidget(new CCEmptyState(
        {QStringLiteral("users"), QString::fromLatin1(ContactPickerState::kEmptyTitle),
         QString::fromUtf8(ContactPickerState::kEmptyText), AppColors::gold},
        nullptr, _pages));
    col->addWidget(_pages, 1);

    _confirmBar = buildConfirmBar();
    _scaffold = new CCOverlayScaffold(QString::fromLatin1(ContactPickerState::kTitle), body,
                                      nullptr, _confirmBar);
    // The backdrop is the active window as it looks before the overlay is shown; with no active
    // window, none is set.
    if (QWidget *window = QApplication::activeWindow())
        _scaffold->setBackdrop(window->grab());
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(_scaffold);

    // The connection is made before open(), so changes raised while opening reach _sync. _sync is
    // then called once more so the widgets reflect the state even if nothing was emitted.
    connect(_state, &ContactPickerState::changed, this, &ContactPickerPage::_sync);
    setTabOrder(_scaffold->closeButton(), _search);
    setTabOrder(_search, _selectAll);
    setTabOrder(_selectAll, _list);
    setTabOrder(_list, _confirm);
    _state->open();
    _sync();
}

ContactPickerPage::~ContactPickerPage() {
    // Disconnecting first keeps signals emitted by close() from running _sync on a page that is
    // being destroyed.
    disconnect(_state, nullptr, this, nullptr);
    _state->close();
}

QWidget *ContactPickerPage::buildReady() {
    auto *ready = new QWidget;
    auto *col = new QVBoxLayout(ready);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    _search = new CCSearchField(QString::fromLatin1(ContactPickerState::kSearchHint), ready);
    _search->setObjectName(QStringLiteral("pickerSearch"));
    _search->setOnChanged([this](const QString &text) { _state->_onSearch(text); });
    _search->setOnClear([this] {
        // The field's change would wait for the delay; clearing applies at once.
        _search->setText(QString());
        _state->clearSearch();
    });
    col->addWidget(_search);

    auto *row = new QHBoxLayout;
    _selectAll = new CCCheck(false, AppColors::gold, ready);
    _selectAll->setObjectName(QStringLiteral("pickerSelectAll"));
    _selectAll->setOnTap([this] { _state->toggleAllFiltered(); });
    _selectAllLabel = reportui::label(QString(), AppType::body(), ready);
    _selectAllCount = reportui::label(QString(), AppType::mono(), ready);
    row->addWidget(_selectAll);
    row->addWidget(_selectAllLabel, 1);
    row->addWidget(_selectAllCount);
    col->addLayout(row);

    _listOrNone = new QStackedWidget(ready);
    _list = new QListView(_listOrNone);
    _list->setObjectName(QStringLiteral("pickerList"));
    _list->setAccessibleName(QStringLiteral("Contacts"));
    _list->setFrameShape(QFrame::NoFrame);
    _list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    _list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    _list->setModel(_model);
    _list->setItemDelegate(new PickerRowDelegate(_list));
    ccOpenRowsWith(_list, [this](const QModelIndex &i) {
        const QString phone = _model->phoneAt(i.row());
        // Rows without a phone are ignored, so activating one does not toggle a selection.
        if (!phone.isEmpty())
            _state->_toggle(phone);
    });
    _listOrNone->addWidget(_list);
    _noMatches = reportui::label(QString(), AppType::body(), _listOrNone);
    _noMatches->setAlignment(Qt::AlignCenter);
    _listOrNone->addWidget(_noMatches);
    col->addWidget(_listOrNone, 1);
    return ready;
}

QWidget *ContactPickerPage::buildConfirmBar() {
    auto *bar = new QWidget;
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto *stack = new AvatarStack(_state, bar);
    _avatars = stack;
    _more = reportui::label(QString(), AppType::caption(), bar);
    _confirm = new CCPrimaryButton(
        QString(), [this] { _state->_confirm(); }, bar);
    _confirm->setObjectName(QStringLiteral("pickerConfirm"));
    row->addWidget(stack);
    row->addWidget(_more);
    row->addStretch(1);
    row->addWidget(_confirm);
    return bar;
}

void ContactPickerPage::_sync() {
    using LS = ContactPickerState::LoadState;
    const LS state = _state->loadState();
    // A load state other than Loading, Ready or Error shows the empty page.
    _pages->setCurrentIndex(state == LS::Loading ? 0
                            : state == LS::Ready ? 1
                            : state == LS::Error ? 2
                                                 : 3);
    _confirmBar->setVisible(state == LS::Ready);
    _selectAll->setCheckedFlag(_state->allFilteredSelected());
    _selectAll->setAccessibleName(_state->selectAllLabel());
    reportui::setText(_selectAllLabel, _state->selectAllLabel());
    reportui::setText(_selectAllCount, _state->selectAllCount());
    // The "no matches" text replaces the list only when a query is active. Zero rows with no query
    // leave the list on screen.
    const bool none = _model->rowCount() == 0 && !_state->query().isEmpty();
    reportui::setText(_noMatches, _state->noMatchesText());
    _listOrNone->setCurrentIndex(none ? 1 : 0);
    static_cast<AvatarStack *>(_avatars)->refresh();
    reportui::setText(_more, _state->moreText());
    _more->setVisible(!_state->moreText().isEmpty());
    _confirm->setLabel(_state->confirmLabel());
    // Confirming needs at least one selection; the trailing arrow follows the same rule.
    _confirm->setEnabledFlag(!_state->selected().isEmpty());
    _confirm->setTrailingArrow(!_state->selected().isEmpty());
}
