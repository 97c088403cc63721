/*
 * Builds the shared controls of pushed form screens and their modal date and time pickers.
 * LineField, TextArea, Toggle and ChoiceRow share one pattern: a `_showing` flag is raised while
 * the owner writes a value in, so the change signal that write fires is not reported back as the
 * user's edit. Toggle and ChoiceButton override nextCheckState so a click leaves the checked state
 * alone; the owner shows the outcome through setOn or setSelected. Each picker builds a
 * ShellOverlay card through pickerLayer, wires OK, Cancel and Enter to finish it with a value or
 * an invalid QVariant, and awaits the overlay's completion as a coroutine.
 */
#include "widgets/cc_screen_kit.h"

#include "platform/ui_host.h"
#include "utils/text_direction.h"
#include "widgets/cc_accessible.h"
#include "widgets/cc_icon_button.h"
#include "widgets/cc_paint.h"
#include "widgets/cc_text_label.h"
#include "widgets/shell/shell_controls.h"
#include "widgets/shell/shell_overlay.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QShortcut>
#include <QStandardItemModel>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <cmath>

namespace kit {

namespace {

constexpr int kHeaderTop = 14;
constexpr int kHeaderGap = 12;
constexpr int kChipHeight = 36;
constexpr int kChipPadH = 12;
constexpr int kChipIcon = 15;
constexpr int kChipRadius = 11;
constexpr int kToggleWidth = 46;
constexpr int kToggleHeight = 28;
constexpr int kToggleKnob = 22;
constexpr int kChoiceHeight = 40;
constexpr int kChoiceRadius = 12;
constexpr int kFieldLineHeight = 19;
constexpr int kFieldPadding = 26;

// Monospace fields use the mono style at size 13; both kinds are drawn in ink.
CCTextStyle fieldStyle(bool mono) {
    return mono ? AppType::mono().withSize(13).withColor(AppColors::ink)
                : AppType::body().withColor(AppColors::ink);
}

// Called on every text change, so the comparison keeps an unchanged direction from being set again
// on each keystroke.
void setDirection(QWidget *w, const QString &text) {
    const Qt::LayoutDirection dir = ccDirOf(text);
    if (w->layoutDirection() != dir)
        w->setLayoutDirection(dir);
}

// One of the choices of a ChoiceRow: filled in its colour when selected.
class ChoiceButton final : public CCTapButton {
public:
    ChoiceButton(const QString &label, const QColor &color, QWidget *parent)
        : CCTapButton(parent), _color(color) {
        // The role first: naming the button may already fix how assistive technology sees it.
        ccSetAccessibleRole(this, QAccessible::RadioButton);
        setText(label);
        setAccessibleName(label);
        setCheckable(true);
        // Auto-exclusive among buttons sharing the ChoiceRow as parent: checking one unchecks the
        // one checked before.
        setAutoExclusive(true);
        setFixedHeight(kChoiceHeight);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Inset by half a pixel so the 1-wide pen falls on whole pixels. When checked, the border
        // is the colour at 55% opacity, the fill is the colour at 14%, and the text is the colour
        // itself; otherwise the border is line, the fill is field, and the text is muted.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const bool on = isChecked();
        p.setPen(QPen(on ? AppColors::withOpacity(_color, 0.55) : AppColors::line, 1));
        p.setBrush(on ? AppColors::withOpacity(_color, 0.14) : AppColors::field);
        p.drawRoundedRect(box, kChoiceRadius, kChoiceRadius);
        ccDrawText(&p, box,
                   AppType::body().withWeight(700).withColor(on ? _color : AppColors::muted),
                   text(), Qt::AlignCenter);
        if (showFocusRing())
            ccDrawFocusRing(&p, box, kChoiceRadius);
    }
    // A click leaves the check state unchanged; the button shows as chosen only once
    // ChoiceRow::setSelected checks it.
    void nextCheckState() override {}

private:
    QColor _color;
};

} // namespace

// ---- header ----

ScreenHeader::ScreenHeader(const QString &title, QWidget *parent) : QWidget(parent) {
    _row = new QHBoxLayout(this);
    _row->setContentsMargins(kMargin, kHeaderTop, kMargin, 0);
    _row->setSpacing(kHeaderGap);
    // Pops the navigator's top screen; does nothing if ui::navigator() returns null.
    _back = new CCIconButton(QStringLiteral("arrow-left"), QStringLiteral("Back"), [] {
        if (auto *nav = ui::navigator())
            nav->pop();
    });
    _back->setObjectName(QStringLiteral("screenBack"));
    // One line with stretch 1, so the title takes the room between the back button and any
    // trailing controls.
    _title = label(title, AppType::displayLg(), this, 1);
    ccSetAccessibleRole(_title, QAccessible::Heading);
    _row->addWidget(_back, 0, Qt::AlignVCenter);
    _row->addWidget(_title, 1, Qt::AlignVCenter);
}

void ScreenHeader::setTitle(const QString &title) {
    _title->setText(title);
}

// Reparents the widget into the header and appends it after the title, so trailing controls sit at
// the end in the order they were added.
void ScreenHeader::addTrailing(QWidget *w) {
    w->setParent(this);
    _row->addWidget(w, 0, Qt::AlignVCenter);
}

CCPanelStyle panelStyle() {
    CCPanelStyle s;
    // Only the fill differs from a default CCPanelStyle.
    s.fill = AppColors::surface;
    return s;
}

ScrollColumn scrollColumn(QWidget *parent) {
    ScrollColumn c;
    c.area = new QScrollArea(parent);
    // A container, not a stop: Tab goes to what it holds.
    c.area->setFocusPolicy(Qt::NoFocus);
    // A resizable widget makes the content follow the area's width; together with the hidden
    // horizontal bar, the content scrolls only vertically. Callers add their widgets to `column`.
    c.area->setWidgetResizable(true);
    c.area->setFrameShape(QFrame::NoFrame);
    c.area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    c.content = new QWidget(c.area);
    c.column = new QVBoxLayout(c.content);
    // Sides 20, top 12, bottom 22, with 12 between items.
    c.column->setContentsMargins(kMargin, kFieldGap, kMargin, kSectionGap);
    c.column->setSpacing(kFieldGap);
    c.area->setWidget(c.content);
    return c;
}

CCTextLabel *label(const QString &text, const CCTextStyle &style, QWidget *parent, int maxLines) {
    auto *l = new CCTextLabel(text, style, parent);
    ccSetAccessibleRole(l, QAccessible::StaticText);
    l->setMaxLines(maxLines);
    return l;
}

CCTextLabel *sectionLabel(const QString &text, QWidget *parent) {
    auto *l = label(text, AppType::overline(), parent, 1);
    // Overrides the StaticText role that label() set.
    ccSetAccessibleRole(l, QAccessible::Heading);
    return l;
}

CCTextLabel *fieldLabel(const QString &text, QWidget *parent) {
    return label(text, AppType::caption().withWeight(700).withColor(AppColors::inkSoft), parent);
}

// ---- text fields ----

LineField::LineField(const QString &label, const QString &hint, bool rtlAware, bool mono,
                     QWidget *parent)
    : QLineEdit(parent), _rtlAware(rtlAware) {
    setAccessibleName(label);
    setPlaceholderText(hint);
    setFont(fieldStyle(mono).font());
    // Monospace text is laid out left to right from the start.
    if (mono)
        setLayoutDirection(Qt::LeftToRight);
    // textChanged fires for display() as well. The script is followed in both cases, but edited is
    // held back while `_showing` is up.
    connect(this, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (_rtlAware)
            followScript();
        if (!_showing)
            Q_EMIT edited(t);
    });
}

void LineField::followScript() {
    setDirection(this, text());
}

// Comparing first means identical text does not reset the cursor. The script is followed even when
// the text is unchanged.
void LineField::display(const QString &value) {
    if (text() != value) {
        _showing = true;
        setText(value);
        _showing = false;
    }
    if (_rtlAware)
        followScript();
}

TextArea::TextArea(const QString &label, const QString &hint, int lines, bool rtlAware, bool mono,
                   QWidget *parent)
    : QPlainTextEdit(parent), _rtlAware(rtlAware) {
    setAccessibleName(label);
    setPlaceholderText(hint);
    setFont(fieldStyle(mono).font());
    // Tab moves focus out instead of typing a tab character.
    setTabChangesFocus(true);
    // Example: 3 lines give 3 * 19 + 26 = 83; 0 or fewer lines count as 1, giving 45.
    setFixedHeight(std::max(1, lines) * kFieldLineHeight + kFieldPadding);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (_rtlAware)
            followScript();
        if (!_showing)
            Q_EMIT edited(toPlainText());
    });
}

// The widget's layout direction alone does not turn the document's paragraphs, so the default text
// option also gets the direction and a matching alignment (right-to-left text is aligned right).
// The option is rewritten only when the direction differs.
void TextArea::followScript() {
    const QString t = toPlainText();
    setDirection(this, t);
    QTextOption option = document()->defaultTextOption();
    const Qt::LayoutDirection dir = ccDirOf(t);
    if (option.textDirection() != dir) {
        option.setTextDirection(dir);
        option.setAlignment(dir == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
        document()->setDefaultTextOption(option);
    }
}

// The early return keeps identical text from being set again. The direction is followed by the
// textChanged handler, which runs even while `_showing` is up.
void TextArea::display(const QString &text) {
    if (toPlainText() == text)
        return;
    _showing = true;
    setPlainText(text);
    _showing = false;
}

// ---- drop-down ----

DropDown::DropDown(const QString &accessibleLabel, const QList<Option> &options, QWidget *parent)
    : QComboBox(parent) {
    setAccessibleName(accessibleLabel);
    setFont(AppType::body().withColor(AppColors::ink).font());
    // An empty label falls back to the value; the value is kept as item data, which value() and
    // findData read.
    for (const Option &o : options)
        addItem(o.label.isEmpty() ? o.value : o.label, o.value);
    // Row height is estimated as font height plus 12, and at least 1 so the division cannot be by
    // zero. Example: a font height of 18 gives rows of 30, so 350 / 30 = 11 items are visible.
    const int row = std::max(1, fontMetrics().height() + 12);
    setMaxVisibleItems(std::max(1, kMenuMaxHeight / row));
    // activated fires only for the user's choice, not for setCurrentIndex, so chosen reports only
    // picks the user makes.
    connect(this, &QComboBox::activated, this, [this](int index) {
        markCurrent();
        Q_EMIT chosen(itemData(index).toString());
    });
    markCurrent();
}

void DropDown::setValue(const QString &value) {
    int index = findData(value);
    if (index < 0) {
        // A stored value without a label shows its own text.
        addItem(value, value);
        // A second call with the same unknown value finds the appended item, so it is not added
        // twice.
        index = count() - 1;
    }
    // Setting the index programmatically does not emit activated, so chosen stays quiet.
    if (currentIndex() != index)
        setCurrentIndex(index);
    markCurrent();
}

QString DropDown::value() const {
    // With no items the data is invalid, which converts to an empty string.
    return currentData().toString();
}

void DropDown::markCurrent() {
    for (int i = 0; i < count(); ++i) {
        // An invalid QVariant clears the gold from items that are no longer current.
        setItemData(i, i == currentIndex() ? QVariant(AppColors::gold) : QVariant(),
                    Qt::ForegroundRole);
    }
}

// ---- icon tile ----

IconTile::IconTile(const QString &icon, const QColor &color, int size, int iconSize,
                   QWidget *parent)
    : QWidget(parent), _icon(icon), _color(color), _size(size), _iconSize(iconSize) {
    setFixedSize(size, size);
    // Clicks pass through to the widget beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void IconTile::set(const QString &icon, const QColor &color) {
    _icon = icon;
    _color = color;
    update();
}

void IconTile::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(AppColors::withOpacity(_color, 0.25), 1));
    p.setBrush(AppColors::withOpacity(_color, 0.14));
    // Corner radius is 30% of the side; a 40 tile gets 12.
    p.drawRoundedRect(box, _size * 0.3, _size * 0.3);
    QRectF icon(0, 0, _iconSize, _iconSize);
    icon.moveCenter(box.center());
    ccDrawIcon(&p, icon, _icon, _color);
}

// ---- chip ----

Chip::Chip(const QString &icon, bool mono, QWidget *parent)
    : CCTapButton(parent), _icon(icon), _mono(mono) {
    setFixedHeight(kChipHeight);
    // The fixed policy makes the width come from sizeHint, which follows the text.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void Chip::set(const QString &text, const QString &accessibleName, bool placeholder) {
    _text = text;
    _placeholder = placeholder;
    setText(text);
    setAccessibleName(accessibleName);
    // The text width changes sizeHint, so the layout is asked to measure again.
    updateGeometry();
    update();
}

QSize Chip::sizeHint() const {
    const CCTextStyle style = _mono ? AppType::mono().withSize(13) : AppType::body();
    const qreal icon = _icon.isEmpty() ? 0 : kChipIcon + 7;
    // Width is text width, plus 22 for an icon (15 plus a 7 gap), plus 24 of padding, rounded up,
    // plus 2. Example: text of 60.3 with an icon gives ceil(106.3) + 2 = 109.
    return {int(std::ceil(ccTextWidth(style, _text) + icon + 2 * kChipPadH)) + 2, kChipHeight};
}

void Chip::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(isDown() ? AppColors::gold : AppColors::line, 1));
    p.setBrush(isDown() ? AppColors::goldWash : AppColors::field);
    p.drawRoundedRect(box, kChipRadius, kChipRadius);
    QRectF inner = box.adjusted(kChipPadH, 0, -kChipPadH, 0);
    // Disabled takes precedence over placeholder: faint, then muted, then ink.
    const QColor fg =
        !isEnabled() ? AppColors::faint : (_placeholder ? AppColors::muted : AppColors::ink);
    if (!_icon.isEmpty()) {
        ccDrawIcon(&p,
                   QRectF(inner.left(), inner.center().y() - kChipIcon / 2.0, kChipIcon, kChipIcon),
                   _icon, _placeholder ? AppColors::muted : AppColors::gold);
        // The text starts 7 after the icon.
        inner.setLeft(inner.left() + kChipIcon + 7);
    }
    const CCTextStyle style =
        (_mono ? AppType::mono().withSize(13) : AppType::body()).withColor(fg);
    ccDrawText(&p, inner, style, _text, Qt::AlignLeft | Qt::AlignVCenter);
    if (showFocusRing())
        ccDrawFocusRing(&p, box, kChipRadius);
}

// ---- switch ----

Toggle::Toggle(const QString &accessibleName, QWidget *parent) : CCTapButton(parent) {
    ccSetAccessibleRole(this, QAccessible::CheckBox);
    setCheckable(true);
    setText(accessibleName);
    setAccessibleName(accessibleName);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Since nextCheckState does nothing, isChecked() still holds the old state here, so its
    // inverse is the state the user asked for.
    connect(this, &QAbstractButton::clicked, this, [this] { Q_EMIT flipped(!isChecked()); });
    // A checked state changed from outside (an accessible "toggle") is a flip like a click:
    // the owner still decides, so the switch shows the old state until it does.
    connect(this, &QAbstractButton::toggled, this, [this](bool on) {
        if (_showing)
            return;
        // Reverts the state with `_showing` raised, so this revert's own toggled signal returns at
        // the check above; the request is then reported.
        setOn(!on);
        Q_EMIT flipped(on);
    });
}

void Toggle::setOn(bool on) {
    if (isChecked() != on) {
        // Silences the toggled handler, which would otherwise revert the state and emit flipped.
        _showing = true;
        setChecked(on);
        _showing = false;
    }
    update();
}

void Toggle::setAccent(const QColor &color) {
    _accent = color;
    update();
}

QSize Toggle::sizeHint() const {
    return {kToggleWidth, kToggleHeight};
}

void Toggle::nextCheckState() {
    // The owner shows the outcome once it is known.
}

void Toggle::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The track is centred, so a widget larger than 46 by 28 still draws a switch of that size.
    const QRectF track((width() - kToggleWidth) / 2.0, (height() - kToggleHeight) / 2.0,
                       kToggleWidth, kToggleHeight);
    const bool on = isChecked();
    const qreal r = kToggleHeight / 2.0;
    p.setPen(on ? Qt::NoPen : QPen(AppColors::line, 1));
    // When on and disabled, the track is the accent at 45% opacity.
    p.setBrush(on ? (isEnabled() ? _accent : AppColors::withOpacity(_accent, 0.45))
                  : AppColors::chip);
    p.drawRoundedRect(track.adjusted(0.5, 0.5, -0.5, -0.5), r, r);
    const qreal gap = (kToggleHeight - kToggleKnob) / 2.0;
    // gap = (28 - 22) / 2 = 3, so the knob sits 3 in from whichever end matches the state.
    const qreal x = on ? track.right() - gap - kToggleKnob : track.left() + gap;
    p.setPen(Qt::NoPen);
    p.setBrush(on ? AppColors::white : (isEnabled() ? AppColors::muted : AppColors::faint));
    p.drawEllipse(QRectF(x, track.top() + gap, kToggleKnob, kToggleKnob));
    if (showFocusRing())
        ccDrawFocusRing(&p, track, r);
}

// ---- choice row ----

ChoiceRow::ChoiceRow(const QString &accessibleLabel, const QList<Item> &items, QWidget *parent)
    : QWidget(parent) {
    setAccessibleName(accessibleLabel);
    ccSetAccessibleRole(this, QAccessible::Grouping);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new ChoiceButton(items.at(i).label, items.at(i).color, this);
        // Captures the index by value; a click reports its position in `items`.
        connect(b, &QAbstractButton::clicked, this, [this, i] { Q_EMIT chosen(i); });
        // A choice checked from outside (an accessible "toggle") is chosen like a click.
        connect(b, &QAbstractButton::toggled, this, [this, i](bool on) {
            if (on && !_showing)
                Q_EMIT chosen(i);
        });
        // Stretch 1 on every button gives them equal widths.
        row->addWidget(b, 1);
        _buttons << b;
    }
}

void ChoiceRow::setSelected(int index) {
    _selected = index;
    // setChecked emits toggled but not clicked; `_showing` keeps toggled from emitting chosen.
    _showing = true;
    for (int i = 0; i < _buttons.size(); ++i)
        _buttons.at(i)->setChecked(i == index);
    _showing = false;
}

// ---- pickers ----

namespace {

// A centred layer with a title, one control and Cancel / OK; Escape cancels.
struct PickerLayer {
    shell::ShellOverlay *overlay = nullptr;
    // Returned so each picker can wire OK to read its own control.
    QPushButton *ok = nullptr;
};

PickerLayer pickerLayer(QWidget *window, const QString &title, QWidget *control) {
    PickerLayer layer;
    layer.overlay = new shell::ShellOverlay(window, shell::ShellOverlay::Placement::Centre, true);
    auto *overlay = layer.overlay;
    auto *card = overlay->card();
    card->setAccessibleName(title);
    // The control is reparented into the card before it joins the card's layout.
    control->setParent(card);
    auto *heading = label(title, AppType::displayMd().withSize(18), card, 1);
    overlay->cardLayout()->addWidget(heading);
    overlay->cardLayout()->addWidget(control);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    auto *cancel = shell::makeButton(QStringLiteral("Cancel"), shell::ButtonKind::Text, card);
    layer.ok = shell::makeButton(QStringLiteral("OK"), shell::ButtonKind::Primary, card);
    row->addWidget(cancel);
    row->addWidget(layer.ok);
    overlay->cardLayout()->addLayout(row);
    QObject::connect(cancel, &QPushButton::clicked, overlay,
                     [overlay] { overlay->finish(QVariant()); });
    return layer;
}

} // namespace

QCoro::Task<std::optional<QDate>> pickDate(QWidget *anchor, QDate initial, QDate first,
                                           QDate last) {
    QWidget *window = anchor ? anchor->window() : nullptr;
    // Without an anchor or window, nothing is shown and the result is empty.
    if (!window)
        co_return std::nullopt;
    auto *calendar = new QCalendarWidget;
    calendar->setAccessibleName(QStringLiteral("Date"));
    calendar->setDateRange(first, last);
    // An initial date outside the range is clamped, so one before `first` opens on `first`.
    // std::clamp requires that `first` is not after `last`.
    calendar->setSelectedDate(std::clamp(initial, first, last));
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setGridVisible(false);
    const PickerLayer layer = pickerLayer(window, QStringLiteral("Pick a date"), calendar);
    auto *overlay = layer.overlay;
    QObject::connect(layer.ok, &QPushButton::clicked, overlay,
                     [overlay, calendar] { overlay->finish(calendar->selectedDate()); });
    // Enter or a double click on a day picks it.
    QObject::connect(calendar, &QCalendarWidget::activated, overlay,
                     [overlay](QDate d) { overlay->finish(d); });
    const auto done = overlay->completion();
    overlay->open(calendar);
    const QVariant picked = co_await done;
    // Cancel finishes with an invalid QVariant, which becomes an empty result.
    if (!picked.isValid())
        co_return std::nullopt;
    co_return picked.toDate();
}

QCoro::Task<std::optional<QTime>> pickTime(QWidget *anchor, QTime initial) {
    QWidget *window = anchor ? anchor->window() : nullptr;
    if (!window)
        co_return std::nullopt;
    auto *edit = new QTimeEdit(initial);
    // Shown as two-digit 24-hour hours and minutes.
    edit->setDisplayFormat(QStringLiteral("HH:mm"));
    edit->setAccessibleName(QStringLiteral("Time"));
    edit->setFont(AppType::mono().withSize(16).withColor(AppColors::ink).font());
    const PickerLayer layer = pickerLayer(window, QStringLiteral("Pick a time"), edit);
    auto *overlay = layer.overlay;
    QObject::connect(layer.ok, &QPushButton::clicked, overlay,
                     [overlay, edit] { overlay->finish(edit->time()); });
    auto *enter = new QShortcut(QKeySequence(Qt::Key_Return), edit);
    // A widget shortcut fires only while the time edit has focus. It is bound to Return alone, not
    // the keypad's Enter.
    enter->setContext(Qt::WidgetShortcut);
    QObject::connect(enter, &QShortcut::activated, overlay,
                     [overlay, edit] { overlay->finish(edit->time()); });
    const auto done = overlay->completion();
    overlay->open(edit);
    // Cancel gives an empty result; OK or Return give the edit's time.
    const QVariant picked = co_await done;
    if (!picked.isValid())
        co_return std::nullopt;
    co_return picked.toTime();
}

} // namespace kit
