/*
 * Serves the app's UI requests with widgets inside the window it was built for. Each request
 * builds its controls on a ShellOverlay card or a NoticeBar, opens it and registers it. A
 * coroutine request then awaits the layer's Completion and turns the QVariant into the caller's
 * result. Overlays and notices are held through QPointer lists, so deleted ones read as null and
 * are pruned when the next layer is tracked or the next notice is shown. Open notices are stacked
 * with the action-offering ones lowest and re-stacked whenever one closes. Progress layers are
 * kept by id until hideProgress finishes them.
 */
#include "widgets/shell/widget_ui_host.h"

#include "theme/app_colors.h"
#include "widgets/cc_icon_button.h"
#include "widgets/cc_paint.h"
#include "widgets/cc_spinner.h"
#include "widgets/cc_text_label.h"
#include "widgets/shell/notice_bar.h"
#include "widgets/shell/shell_controls.h"
#include "widgets/shell/shell_overlay.h"
#include "widgets/shell/shell_style.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QVBoxLayout>

using shell::ShellOverlay;

namespace {

constexpr int kPromptMultilineHeight = 120;
constexpr int kDialogIconDisc = 56;
constexpr int kDialogIconSize = 28;
// The disc is drawn in the icon's colour at 12% opacity, and the glyph on it at full strength.
constexpr qreal kDialogIconTint = 0.12;
constexpr int kProgressSpinner = 28;
// Between notices stacked above one another.
constexpr int kNoticeGap = 8;

QLabel *titleLabel(const QString &text, QWidget *parent) {
    auto *l = new CCLabel(text, parent);
    l->setObjectName(QStringLiteral("shellTitle"));
    l->setWordWrap(true);
    // Titles use weight 500 in place of the 600 that serif() uses by default.
    l->setFont(shell::style::serif(18, 500));
    l->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::ink.name()));
    return l;
}

QLabel *bodyLabel(const QString &text, QWidget *parent, const QColor &color = AppColors::inkSoft,
                  qreal size = 13) {
    auto *l = new CCLabel(text, parent);
    l->setWordWrap(true);
    l->setFont(shell::style::sans(size));
    l->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
    // Mouse selection lets the user copy a message's text.
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

// The icon over a dialog's title, on a disc of its colour.
class DialogIcon final : public QWidget {
public:
    DialogIcon(const QString &icon, const QColor &color, QWidget *parent)
        : QWidget(parent), _icon(icon), _color(color) {
        setFixedSize(kDialogIconDisc, kDialogIconDisc);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::withOpacity(_color, kDialogIconTint));
        p.drawEllipse(QRectF(rect()));
        const QRectF glyph(QPointF(0, 0), QSizeF(kDialogIconSize, kDialogIconSize));
        // The 28px glyph rectangle is shifted so its centre meets the 56px disc's centre, leaving
        // 14px on each side.
        ccDrawIcon(&p, glyph.translated(QRectF(rect()).center() - glyph.center()), _icon, _color);
    }

private:
    QString _icon;
    QColor _color;
};
// Text and Destructive map directly; Primary, and any value the switch does not list, reaches the
// Primary return.
shell::ButtonKind buttonKind(ui::SheetButton::Style style) {
    switch (style) {
    case ui::SheetButton::Style::Destructive:
        return shell::ButtonKind::Destructive;
    case ui::SheetButton::Style::Text:
        return shell::ButtonKind::Text;
    case ui::SheetButton::Style::Primary:
        break;
    }
    return shell::ButtonKind::Primary;
}

// A question's title and text on a layer's card, which screen readers meet as a dialog named
// by the title and described by the text.
void addQuestion(ShellOverlay *overlay, const QString &title, const QString &text,
                 Qt::Alignment align = Qt::AlignLeft) {
    auto *card = overlay->card();
    // Without a title the text names the card, so a screen reader still has a name to announce.
    card->setAccessibleName(title.isEmpty() ? text : title);
    card->setAccessibleDescription(text);
    if (!title.isEmpty()) {
        auto *label = titleLabel(title, card);
        label->setAlignment(align);
        overlay->cardLayout()->addWidget(label);
    }
    if (!text.isEmpty()) {
        auto *label = bodyLabel(text, card);
        label->setAlignment(align);
        overlay->cardLayout()->addWidget(label);
    }
}

// The text a layer ended with; nothing when it was dismissed.
QCoro::Task<std::optional<QString>> chosenText(shell::Completion<QVariant> done) {
    // An invalid value means the layer ended with no choice (dismissal, close or cancel button, or
    // destruction); any valid value is returned in its string form.
    const QVariant value = co_await done;
    if (!value.isValid())
        co_return std::nullopt;
    co_return value.toString();
}

// The selection highlight in the field uses the gold accent.
QString fieldCss() {
    return QStringLiteral("background: %1; color: %2; border: 1px solid %3; border-radius: 13px;"
                          " padding: 10px 12px; selection-background-color: %4;")
        .arg(AppColors::field.name(), AppColors::ink.name(), AppColors::line.name(),
             AppColors::gold.name());
}

} // namespace

WidgetUiHost::WidgetUiHost(QWidget *window) : QObject(window), _window(window) {
    // Only the date picker is registered here; the destructor clears either registration that
    // still points at this host.
    ui::setDatePicker(this);
}

WidgetUiHost::~WidgetUiHost() {
    if (ui::uiHost() == this)
        ui::setUiHost(nullptr);
    if (ui::datePicker() == this)
        ui::setDatePicker(nullptr);
}

shell::NoticeBar *WidgetUiHost::currentNotice() const {
    // Walks from the newest entry, so the most recent open notice wins; null entries from deleted
    // bars and closed bars are skipped.
    for (auto it = _notices.crbegin(); it != _notices.crend(); ++it) {
        if (*it && !(*it)->isClosed())
            return *it;
    }
    return nullptr;
}

QList<shell::NoticeBar *> WidgetUiHost::notices() const {
    QList<shell::NoticeBar *> out;
    // Two passes put every open action notice before every plain one, each group in arrival order.
    // Example: plain A, action B and plain C give B, A, C.
    for (const bool actions : {true, false}) {
        for (const auto &bar : _notices) {
            if (bar && !bar->isClosed() && bar->offersAction() == actions)
                out << bar;
        }
    }
    return out;
}

void WidgetUiHost::placeNotices() {
    int lift = 0;
    // Each notice is lifted by the heights of those before it plus 8px gaps. Example: bars 40 and
    // 48 high get lifts 0 and 48, and a third bar gets 104.
    for (shell::NoticeBar *bar : notices()) {
        bar->setLift(lift);
        lift += bar->height() + kNoticeGap;
    }
}

shell::ShellOverlay *WidgetUiHost::topOverlay() const {
    for (auto it = _overlays.crbegin(); it != _overlays.crend(); ++it) {
        if (*it && !(*it)->isFinished())
            return *it;
    }
    return nullptr;
}

void WidgetUiHost::track(ShellOverlay *overlay) {
    // Finished or deleted layers are dropped first, so the list holds only live layers and the new
    // one.
    _overlays.removeIf([](const QPointer<ShellOverlay> &o) { return !o || o->isFinished(); });
    _overlays.append(overlay);
    // A notice stays readable above a layer opened after it.
    for (shell::NoticeBar *bar : notices())
        bar->raise();
    // track runs after open() raised the layer, so raising the notices here puts them above it.
    Q_EMIT overlayShown();
}

QCoro::Task<ui::NoticeClose> WidgetUiHost::showNotice(ui::Notice notice) {
    if (!_window)
        co_return ui::NoticeClose::Dismissed;
    auto *bar = new shell::NoticeBar(_window, notice);
    const auto done = bar->completion();
    // A notice offering an action (Undo) waits its whole time for the user's answer: a plain
    // notice shown meanwhile goes above it rather than closing it. A new notice replaces the
    // plain one on screen, and one with an action replaces everything.
    QList<QPointer<shell::NoticeBar>> replaced;
    for (const auto &open : std::as_const(_notices)) {
        // Example: with plain P and action A open, a new plain notice replaces only P, while a new
        // action notice replaces both.
        if (open && !open->isClosed() && (bar->offersAction() || !open->offersAction()))
            replaced << open;
    }
    // Closed bars, deleted bars and the bars being replaced leave the list before the new bar
    // joins it.
    _notices.removeIf([&replaced](const QPointer<shell::NoticeBar> &n) {
        return !n || n->isClosed() || replaced.contains(n);
    });
    _notices.append(bar);
    // Every close re-stacks the bars that are still open.
    connect(bar, &shell::NoticeBar::closed, this, &WidgetUiHost::placeNotices);
    bar->open();
    placeNotices();
    // Whoever waited for a replaced notice hears of it after this one is in place.
    for (const auto &gone : std::as_const(replaced)) {
        if (gone)
            gone->close(ui::NoticeClose::Replaced);
    }
    Q_EMIT noticeShown();
    // The task ends with the way the bar closed, which is Replaced when a later notice took its
    // place.
    const ui::NoticeClose how = co_await done;
    co_return how;
}

QCoro::Task<bool> WidgetUiHost::showDialog(ui::DialogSpec request) {
    if (!_window)
        co_return false;
    // When dismissible, an outside click or Escape ends the dialog with no value, and the caller
    // reads that as false.
    auto *overlay = new ShellOverlay(_window, ShellOverlay::Placement::Centre, request.dismissible);
    const auto done = overlay->completion();
    auto *card = overlay->card();
    auto *col = overlay->cardLayout();
    // A dialog with an icon is centred under it.
    const bool iconic = !request.icon.isEmpty();
    if (iconic) {
        auto *icon = new DialogIcon(
            request.icon, request.accent.isValid() ? request.accent : AppColors::gold, card);
        col->addWidget(icon, 0, Qt::AlignHCenter);
    }
    addQuestion(overlay, request.title, request.text, iconic ? Qt::AlignHCenter : Qt::AlignLeft);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    // A wide confirm takes the spare width itself through its stretch of 1 below; otherwise a
    // leading stretch pushes the buttons to the right.
    if (!request.wideConfirm)
        row->addStretch(1);
    QPushButton *cancel = nullptr;
    if (!request.cancelLabel.isEmpty()) {
        cancel = shell::makeButton(request.cancelLabel, shell::ButtonKind::Text, card);
        QObject::connect(cancel, &QPushButton::clicked, overlay,
                         [overlay] { overlay->finish(false); });
        row->addWidget(cancel);
        // Escape answers with the safe choice even where a tap outside must not close.
        if (!request.dismissible) {
            // The shortcut belongs to the card with children context, so it fires only while focus
            // is inside this card.
            auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), card);
            escape->setContext(Qt::WidgetWithChildrenShortcut);
            QObject::connect(escape, &QShortcut::activated, cancel, &QPushButton::click);
        }
    }
    QPushButton *confirm = nullptr;
    // A destructive answer is red whatever the dialog's accent.
    if (request.accent.isValid() && !request.destructive)
        confirm = shell::makeFilledButton(request.confirmLabel, request.accent, card);
    else
        confirm = shell::makeButton(request.confirmLabel,
                                    request.destructive ? shell::ButtonKind::Destructive
                                                        : shell::ButtonKind::Primary,
                                    card);
    QObject::connect(confirm, &QPushButton::clicked, overlay, [overlay] { overlay->finish(true); });
    row->addWidget(confirm, request.wideConfirm ? 1 : 0);
    col->addSpacing(6);
    col->addLayout(row);
    // A destructive question starts on the safe answer.
    overlay->open(request.destructive && cancel ? cancel : confirm);
    // Tracking after open() matters: open() raises the layer, and track then raises the notices
    // above it.
    track(overlay);
    const QVariant value = co_await done;
    // Only the confirm button stores true; cancel, Escape, dismissal and destruction all give
    // false, since an empty QVariant converts to false.
    co_return value.toBool();
}

QCoro::Task<std::optional<QString>> WidgetUiHost::showSheet(ui::SheetSpec request) {
    if (!_window)
        co_return std::nullopt;
    auto *overlay = new ShellOverlay(_window, ShellOverlay::Placement::Bottom, request.dismissible);
    const auto done = overlay->completion();
    auto *card = overlay->card();
    auto *col = overlay->cardLayout();
    // The bottom margin of 20 + 20 = 40 keeps the rows above the strip of card that hangs below
    // the window edge.
    col->setContentsMargins(16, 20, 16, 20 + shell::style::kCardRadius);
    col->setSpacing(4);
    card->setAccessibleName(request.title);
    card->setAccessibleDescription(request.subtitle);
    if (request.dragHandle) {
        auto *grip = new QFrame(card);
        grip->setFixedSize(36, 4);
        grip->setStyleSheet(
            QStringLiteral("background: %1; border-radius: 2px;").arg(AppColors::muted.name()));
        col->addWidget(grip, 0, Qt::AlignHCenter);
        col->addSpacing(8);
    }
    // The head row appears for a title, a close button or both; with only a close button, the
    // title label stays empty but still takes the width to the button's left.
    if (!request.title.isEmpty() || request.closeButton) {
        auto *head = new QHBoxLayout;
        head->setContentsMargins(0, 0, 8, 0);
        auto *t = titleLabel(request.title, card);
        t->setContentsMargins(16, 0, 16, 0);
        head->addWidget(t, 1);
        if (request.closeButton) {
            auto *close = new CCIconButton(
                QStringLiteral("x"), QStringLiteral("Close"),
                [overlay] { overlay->finish(QVariant()); }, {}, card);
            close->setObjectName(QStringLiteral("shellSheetClose"));
            head->addWidget(close, 0, Qt::AlignVCenter);
        }
        col->addLayout(head);
    }
    if (!request.subtitle.isEmpty()) {
        auto *s = bodyLabel(request.subtitle, card, AppColors::muted, 12.5);
        s->setContentsMargins(16, 0, 16, 6);
        col->addWidget(s);
    }
    shell::SheetOptionRow *first = nullptr;
    shell::SheetOptionRow *current = nullptr;
    for (const auto &option : request.options) {
        auto *optionRow = new shell::SheetOptionRow(option.value, option.label, option.description,
                                                    option.value == request.selectedValue, card);
        optionRow->setEnabled(option.enabled);
        optionRow->setDecoration(option.icon, option.accent, option.chevron);
        // Each row's lambda captures its own copy of the value, so every row reports its own
        // option.
        const QString value = option.value;
        QObject::connect(optionRow, &QAbstractButton::clicked, overlay,
                         [overlay, value] { overlay->finish(value); });
        col->addWidget(optionRow);
        if (option.enabled && !first)
            first = optionRow;
        if (option.enabled && option.value == request.selectedValue)
            current = optionRow;
    }
    // Focus starts on the current option, else on the first enabled row; with neither, open()
    // falls back to the first tab stop, such as the close button.
    overlay->open(current ? current : first);
    track(overlay);
    co_return co_await chosenText(done);
}

QCoro::Task<std::optional<QString>> WidgetUiHost::showConfirmSheet(ui::ConfirmSheetSpec request) {
    if (!_window)
        co_return std::nullopt;
    auto *overlay = new ShellOverlay(_window, ShellOverlay::Placement::Bottom, request.dismissible);
    const auto done = overlay->completion();
    auto *card = overlay->card();
    auto *col = overlay->cardLayout();
    col->setContentsMargins(24, 24, 24, 20 + shell::style::kCardRadius);
    addQuestion(overlay, request.title, request.text);
    col->addSpacing(8);
    // The buttons stack across the sheet's width, in the order given. A question with a
    // destructive answer starts on the safe one, as a dialog does.
    const bool destructive =
        std::any_of(request.buttons.cbegin(), request.buttons.cend(),
                    [](const auto &b) { return b.style == ui::SheetButton::Style::Destructive; });
    // Example: with buttons Keep (Primary), Delete (Destructive) and Cancel (Text), focus starts
    // on Cancel; with no destructive button, it starts on the first Primary one. When no button
    // has the wanted style, focus starts on the first button.
    const auto startsHere =
        destructive ? ui::SheetButton::Style::Text : ui::SheetButton::Style::Primary;
    QPushButton *first = nullptr;
    QPushButton *initial = nullptr;
    for (const ui::SheetButton &b : request.buttons) {
        auto *button = shell::makeButton(b.label, buttonKind(b.style), card);
        const QString value = b.value;
        QObject::connect(button, &QPushButton::clicked, overlay,
                         [overlay, value] { overlay->finish(value); });
        // Each button is added straight to the column, so the buttons stack in the order given.
        col->addWidget(button);
        if (!first)
            first = button;
        if (!initial && b.style == startsHere)
            initial = button;
    }
    overlay->open(initial ? initial : first);
    track(overlay);
    co_return co_await chosenText(done);
}

QCoro::Task<std::optional<QString>> WidgetUiHost::prompt(ui::PromptSpec request) {
    if (!_window)
        co_return std::nullopt;
    // A prompt is always dismissible, so an outside click or Escape gives no text.
    auto *overlay = new ShellOverlay(_window, ShellOverlay::Placement::Centre, true);
    const auto done = overlay->completion();
    auto *card = overlay->card();
    auto *col = overlay->cardLayout();
    card->setAccessibleName(request.title.isEmpty() ? request.label : request.title);
    if (!request.title.isEmpty())
        col->addWidget(titleLabel(request.title, card));
    QLabel *label = nullptr;
    if (!request.label.isEmpty()) {
        label = bodyLabel(request.label, card, AppColors::muted, 12);
        col->addWidget(label);
    }

    QWidget *field = nullptr;
    std::function<QString()> textOf;
    if (request.multiline) {
        auto *edit = new QPlainTextEdit(request.initialText, card);
        edit->setPlaceholderText(request.hint);
        // Tab leaves the multi-line field instead of typing a tab, so the layer's Tab cycling can
        // reach the buttons.
        edit->setTabChangesFocus(true);
        edit->setMinimumHeight(kPromptMultilineHeight);
        textOf = [edit] { return edit->toPlainText(); };
        field = edit;
    } else {
        auto *edit = new QLineEdit(request.initialText, card);
        edit->setPlaceholderText(request.hint);
        // The starting text is selected, so typing replaces it.
        edit->selectAll();
        textOf = [edit] { return edit->text(); };
        field = edit;
    }
    field->setObjectName(QStringLiteral("shellPromptField"));
    field->setFont(shell::style::sans(13));
    field->setStyleSheet(fieldCss());
    // The field is named by the label, or by the title when there is no label.
    field->setAccessibleName(request.label.isEmpty() ? request.title : request.label);
    // The buddy ties the label to the field for its keyboard shortcut.
    if (label)
        label->setBuddy(field);
    col->addWidget(field);

    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch(1);
    auto *cancel = shell::makeButton(request.cancelLabel, shell::ButtonKind::Text, card);
    auto *confirm = shell::makeButton(request.confirmLabel, shell::ButtonKind::Primary, card);
    row->addWidget(cancel);
    row->addWidget(confirm);
    col->addSpacing(6);
    col->addLayout(row);

    const bool allowEmpty = request.allowEmpty;
    // Confirm is enabled only when empty answers are allowed or the trimmed text is not empty; a
    // field holding only spaces keeps it disabled unless allowEmpty is set.
    auto refresh = [confirm, textOf, allowEmpty] {
        confirm->setEnabled(allowEmpty || !textOf().trimmed().isEmpty());
    };
    // Return and Ctrl+Return also go through this check of the button's state, so they cannot
    // submit what the button refuses; the text is returned untrimmed.
    auto accept = [overlay, confirm, textOf] {
        if (confirm->isEnabled())
            overlay->finish(textOf());
    };
    // Run once now, so the button starts in the right state for the initial text.
    refresh();
    if (auto *line = qobject_cast<QLineEdit *>(field)) {
        QObject::connect(line, &QLineEdit::textChanged, overlay, refresh);
        QObject::connect(line, &QLineEdit::returnPressed, overlay, accept);
    } else if (auto *text = qobject_cast<QPlainTextEdit *>(field)) {
        QObject::connect(text, &QPlainTextEdit::textChanged, overlay, refresh);
        // Return makes a new line in a long text; Ctrl+Return saves it.
        auto *save = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), text);
        // Fires only while the text edit itself has focus.
        save->setContext(Qt::WidgetShortcut);
        QObject::connect(save, &QShortcut::activated, overlay, accept);
    }
    QObject::connect(confirm, &QPushButton::clicked, overlay, accept);
    QObject::connect(cancel, &QPushButton::clicked, overlay,
                     [overlay] { overlay->finish(QVariant()); });

    // Focus starts in the field.
    overlay->open(field);
    track(overlay);
    co_return co_await chosenText(done);
}

// Gives the chosen date, or nothing when the picker is cancelled or dismissed.
QCoro::Task<std::optional<QDate>> WidgetUiHost::pickDate(ui::DatePickSpec request) {
    if (!_window)
        co_return std::nullopt;
    auto *overlay = new ShellOverlay(_window, ShellOverlay::Placement::Centre, true);
    const auto done = overlay->completion();
    auto *card = overlay->card();
    auto *col = overlay->cardLayout();
    card->setAccessibleName(request.title);
    if (!request.title.isEmpty())
        col->addWidget(titleLabel(request.title, card));
    auto *calendar = new QCalendarWidget(card);
    calendar->setObjectName(QStringLiteral("shellDatePicker"));
    calendar->setAccessibleName(request.title.isEmpty() ? QStringLiteral("Date") : request.title);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setGridVisible(false);
    // A fixed US English locale sets the calendar's month and day names, whatever the system
    // locale is.
    calendar->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    if (request.first.isValid())
        calendar->setMinimumDate(request.first);
    if (request.last.isValid())
        calendar->setMaximumDate(request.last);
    calendar->setSelectedDate(request.initial.isValid() ? request.initial : QDate::currentDate());
    calendar->setStyleSheet(
        QStringLiteral("QCalendarWidget QWidget { background: %1; color: %2;"
                       " selection-background-color: %3; selection-color: %4; }"
                       " QCalendarWidget QToolButton { color: %2; background: transparent; }"
                       " QCalendarWidget QAbstractItemView:disabled { color: %5; }")
            .arg(AppColors::surface.name(), AppColors::ink.name(), AppColors::gold.name(),
                 AppColors::onGold.name(), AppColors::faint.name()));
    col->addWidget(calendar);

    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch(1);
    // The button labels are fixed English texts, like the calendar's locale.
    auto *cancel = shell::makeButton(QStringLiteral("Cancel"), shell::ButtonKind::Text, card);
    auto *confirm = shell::makeButton(QStringLiteral("OK"), shell::ButtonKind::Primary, card);
    row->addWidget(cancel);
    row->addWidget(confirm);
    col->addSpacing(6);
    col->addLayout(row);
    // The date travels as a QVariant, and the await below turns it back with toDate().
    const auto accept = [overlay, calendar] { overlay->finish(calendar->selectedDate()); };
    // Enter or a double click on a day picks it, as OK does.
    QObject::connect(calendar, &QCalendarWidget::activated, overlay, accept);
    QObject::connect(confirm, &QPushButton::clicked, overlay, accept);
    QObject::connect(cancel, &QPushButton::clicked, overlay,
                     [overlay] { overlay->finish(QVariant()); });
    // Focus starts on the calendar, so the arrow keys move the day at once.
    overlay->open(calendar);
    track(overlay);
    const QVariant value = co_await done;
    if (!value.isValid())
        co_return std::nullopt;
    co_return value.toDate();
}

int WidgetUiHost::showProgress(const QString &text) {
    // The id is taken even when there is no window, so a later hideProgress with it finds nothing
    // and does nothing.
    const int id = _nextProgressId++;
    if (!_window)
        return id;
    // Not dismissible, no buttons and no awaited completion: only hideProgress, or the window's
    // deletion taking its child layer with it, ends this layer.
    auto *overlay = new ShellOverlay(_window, ShellOverlay::Placement::Centre, false);
    auto *card = overlay->card();
    card->setAccessibleName(text);
    auto *row = new QHBoxLayout;
    row->setSpacing(16);
    auto *busy = new CCSpinner(kProgressSpinner, card);
    busy->setAccessibleName(text);
    row->addWidget(busy);
    auto *label = bodyLabel(text, card, AppColors::ink, 14);
    label->setObjectName(QStringLiteral("shellProgressText"));
    row->addWidget(label, 1);
    overlay->cardLayout()->addLayout(row);
    _progress.insert(id, overlay);
    overlay->open();
    track(overlay);
    return id;
}

void WidgetUiHost::hideProgress(int id) {
    // take removes the id, so a second call, or a call with an unknown id, finds nothing to
    // finish.
    const QPointer<ShellOverlay> overlay = _progress.take(id);
    if (overlay)
        overlay->finish(QVariant());
}
