/*
 * Builds the palette's widgets on top of a CommandPaletteState: a line edit whose text becomes the
 * state's query, and a list view that reads the state's results through a thin model and is
 * painted by a custom delegate. Data flows one way. The state replaces its results and emits
 * resultsReplaced, which resets the model; then changed makes the view move the list's current row
 * and refresh the field's accessible description. Keys reaching either the field or the list go
 * through one event filter and become moves, an activation or a close request. openCommandPalette
 * wires the state, the view and a centred shell overlay together and ties their lifetimes.
 */
#include "pages/command_palette.h"

#include "theme/app_colors.h"
#include "theme/app_typography.h"
#include "utils/text_direction.h"
#include "widgets/cc_list_accessible.h"
#include "widgets/cc_paint.h"
#include "widgets/shell/shell_overlay.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// Page Up and Page Down move by kListHeight / kRowHeight rows, which is 360 / 52 = 6 in integer
// division.
constexpr int kListHeight = 360;
constexpr int kRowHeight = 52;
constexpr int kHeadingHeight = 26;
constexpr int kRowPad = 12;
constexpr int kRowRadius = 10;

// Paints each result row by hand. The row holds an optional upper-cased group heading, a rounded
// highlight when selected, the title over the detail, and the group name on the end side.
class PaletteDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // A row that starts a group is taller by the heading strip: 52 + 26 = 78 pixels instead of 52.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        const bool heading = !index.data(CommandPaletteModel::HeadingRole).toString().isEmpty();
        return {option.rect.width(), kRowHeight + (heading ? kHeadingHeight : 0)};
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        QRectF r = option.rect;
        const QString heading = index.data(CommandPaletteModel::HeadingRole).toString();
        // The heading takes the top kHeadingHeight of the row, and the rest of the drawing works
        // in the remaining rect below it.
        if (!heading.isEmpty()) {
            const QRectF h(r.left() + kRowPad, r.top(), r.width() - 2 * kRowPad, kHeadingHeight);
            ccDrawText(p, h, AppType::overline().withColor(AppColors::muted), heading.toUpper());
            r.setTop(r.top() + kHeadingHeight);
        }
        const QRectF box = r.adjusted(2, 2, -2, -2);
        if (option.state & QStyle::State_Selected) {
            p->setPen(Qt::NoPen);
            p->setBrush(AppColors::goldWash);
            p->drawRoundedRect(box, kRowRadius, kRowRadius);
        }
        const QString title = index.data(Qt::DisplayRole).toString();
        const QString detail = index.data(CommandPaletteModel::DetailRole).toString();
        const QString group = index.data(CommandPaletteModel::GroupRole).toString();
        // The group name gets its measured caption width plus one pad, and the text column is
        // narrowed by the same amount so the title never runs under it.
        const qreal groupWidth = ccTextWidth(AppType::caption(), group) + kRowPad;
        const QRectF text = box.adjusted(kRowPad, 4, -kRowPad - groupWidth, -4);
        // With a detail, the title and the detail each take half the text height. Without one, the
        // title is centred in the full height.
        const qreal half = text.height() / 2;
        ccDrawText(
            p,
            QRectF(text.left(), text.top(), text.width(), detail.isEmpty() ? text.height() : half),
            AppType::titleMd().withColor(AppColors::ink), title, Qt::AlignLeft | Qt::AlignVCenter,
            ccDirOf(title));
        if (!detail.isEmpty())
            ccDrawText(p, QRectF(text.left(), text.top() + half, text.width(), half),
                       AppType::caption().withColor(AppColors::muted), detail,
                       Qt::AlignLeft | Qt::AlignVCenter, ccDirOf(detail));
        ccDrawText(p,
                   QRectF(box.right() - kRowPad - groupWidth, box.top(), groupWidth, box.height()),
                   AppType::caption().withColor(AppColors::muted), group,
                   Qt::AlignRight | Qt::AlignVCenter);
        p->restore();
    }
};

} // namespace

CommandPaletteModel::CommandPaletteModel(CommandPaletteState *state, QObject *parent)
    : QAbstractListModel(parent), _state(state) {}

// The list is flat: any valid parent has no children.
int CommandPaletteModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(_state->results().size());
}

QVariant CommandPaletteModel::data(const QModelIndex &index, int role) const {
    const int row = index.row();
    // Rows past the current results answer nothing. This guards against a view still asking about
    // rows from before a reset.
    if (!index.isValid() || row >= _state->results().size())
        return {};
    const auto &e = _state->results()[row];
    switch (role) {
    case Qt::DisplayRole:
        return e.title;
    case Qt::AccessibleTextRole:
        return _state->accessibleText(row);
    case DetailRole:
        return e.detail;
    case GroupRole:
        return CommandPaletteState::groupName(e.group);
    case HeadingRole:
        // Empty for most rows; the delegate uses a non-empty heading both to add height and to
        // draw it.
        return _state->headingAbove(row);
    default:
        return {};
    }
}

// The state owns the rows, so there is nothing to change here. Resetting only makes attached views
// drop their cached rows and re-read rowCount and data.
void CommandPaletteModel::reset() {
    beginResetModel();
    endResetModel();
}

CommandPaletteView::CommandPaletteView(CommandPaletteState *state, QWidget *parent)
    : QWidget(parent), _state(state), _model(new CommandPaletteModel(state, this)),
      _field(new QLineEdit(this)), _list(new QListView(this)) {
    setObjectName(QStringLiteral("commandPalette"));
    _field->setObjectName(QStringLiteral("commandPaletteField"));
    _field->setAccessibleName(QString::fromUtf8(CommandPaletteState::kFieldName));
    _field->setPlaceholderText(QString::fromUtf8(CommandPaletteState::kPlaceholder));
    _field->setClearButtonEnabled(true);
    // The field and the list share one event filter, so the navigation keys behave the same
    // whichever one has the focus.
    _field->installEventFilter(this);

    _list->setObjectName(QStringLiteral("commandPaletteList"));
    _list->setAccessibleName(QStringLiteral("Results"));
    _list->setModel(_model);
    _list->setItemDelegate(new PaletteDelegate(_list));
    _list->setFrameShape(QFrame::NoFrame);
    _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    _list->setSelectionMode(QAbstractItemView::SingleSelection);
    _list->setFixedHeight(kListHeight);
    _list->installEventFilter(this);
    // Activating a row this way and clicking it (connected below) both go to the state's activate
    // with the row number.
    ccSetRowActions(_list, {[this](const QModelIndex &i) { _state->activate(i.row()); }, {}});

    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    col->addWidget(_field);
    col->addWidget(_list);

    // Every way text arrives counts: typing, pasting, an input method, set-text from a reader.
    connect(_field, &QLineEdit::textChanged, _state, &CommandPaletteState::setQuery);
    connect(_list, &QListView::clicked, this,
            [this](const QModelIndex &i) { _state->activate(i.row()); });
    // This is connected before changed. _filter emits resultsReplaced first, so the model already
    // has the new row count when _render asks it for an index.
    connect(_state, &CommandPaletteState::resultsReplaced, _model, &CommandPaletteModel::reset);
    connect(_state, &ScreenState::changed, this, &CommandPaletteView::_render);
    _render();
}

void CommandPaletteView::_render() {
    const int current = _state->current();
    // With no results, current is -1 and the list is left untouched.
    if (current >= 0) {
        const QModelIndex index = _model->index(current, 0);
        _list->setCurrentIndex(index);
        _list->scrollTo(index);
    }
    // A screen reader hears the count and the chosen result from the field it is in.
    QString description = _state->countText();
    if (current >= 0)
        description += QStringLiteral(". ") + _state->accessibleText(current);
    // The description is set, and the change announced, only when the text really differs, so a
    // screen reader does not hear the same count twice.
    if (_field->accessibleDescription() != description) {
        _field->setAccessibleDescription(description);
        QAccessibleEvent ev(_field, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&ev);
    }
}

bool CommandPaletteView::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // The keypad flag is masked out so the arrow and Enter keys on the numeric keypad count as
    // unmodified. Any other modifier lets the key pass on.
    const auto mods = key->modifiers() & ~Qt::KeypadModifier;
    if (mods != Qt::NoModifier)
        return QWidget::eventFilter(watched, event);
    switch (key->key()) {
    case Qt::Key_Down:
        _state->move(1);
        return true;
    case Qt::Key_Up:
        _state->move(-1);
        return true;
    case Qt::Key_PageDown:
        _state->move(kListHeight / kRowHeight);
        return true;
    case Qt::Key_PageUp:
        _state->move(-kListHeight / kRowHeight);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // When Enter reaches the list, the list's current row is copied into the state first, so
        // Enter opens the row the list shows as current.
        if (watched == _list && _list->currentIndex().isValid())
            _state->setCurrent(_list->currentIndex().row());
        _state->activateCurrent();
        return true;
    case Qt::Key_Escape:
        Q_EMIT closeRequested();
        return true;
    default:
        // Any other key, typing included, goes on to the field or the list as usual.
        return QWidget::eventFilter(watched, event);
    }
}

shell::ShellOverlay *openCommandPalette(QWidget *from, bool linked,
                                        CommandPaletteState::Openers openers,
                                        InboxProvider *store) {
    QWidget *window = from ? from->window() : nullptr;
    // With no widget, or a widget with no window, nothing is opened and the caller gets nullptr.
    if (!window)
        return nullptr;
    auto *overlay = new shell::ShellOverlay(window, shell::ShellOverlay::Placement::Centre, true);
    overlay->setObjectName(QStringLiteral("commandPaletteLayer"));
    overlay->card()->setAccessibleName(QString::fromUtf8(CommandPaletteState::kTitle));
    auto *state = new CommandPaletteState(store);
    state->setLinked(linked);
    state->setOpeners(std::move(openers));
    auto *view = new CommandPaletteView(state, overlay->card());
    // The state is created without a parent and then given the view as its parent, so it is
    // deleted along with the view inside the overlay's card.
    state->setParent(view);
    overlay->cardLayout()->addWidget(view);
    QObject::connect(view, &CommandPaletteView::closeRequested, overlay,
                     [overlay] { overlay->finish({}); });
    QObject::connect(state, &CommandPaletteState::finished, overlay,
                     [overlay] { overlay->finish(true); });
    // The state stops listening as soon as the layer closes, before it is deleted.
    QObject::connect(overlay, &shell::ShellOverlay::finished, state, [state] { state->close(); });
    // Opening the state first runs its first filter, so the list already holds the recent and
    // fixed entries when the overlay opens with the field.
    state->open();
    overlay->open(view->field());
    return overlay;
}
