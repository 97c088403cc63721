/*
 * Draws the AI draft card and forwards what the user does to AiSuggestionCardState. The
 * constructor builds every child widget once. render() then runs on each `changed` signal and
 * pulls all the texts, visibility, enabled and busy flags from the state. The grounding list and
 * the reasons are rebuilt only when a key string made from their content changes. The action row
 * is rebuilt only when the list of row entries differs, but every pass refreshes each button's
 * accent, enabled and busy flags. CardButton, IconMark and LinkLine are small self-painting
 * widgets used only by the card.
 */
#include "pages/ai_suggestion_card.h"

#include "theme/app_typography.h"
#include "utils/task_start.h"
#include "utils/text_direction.h"
#include "widgets/cc_control.h"
#include "widgets/cc_growing_text_edit.h"
#include "widgets/cc_paint.h"
#include "widgets/cc_pill.h"
#include "widgets/cc_progress_hud.h"
#include "widgets/cc_text_label.h"
#include "widgets/media/media_style.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

using Button = AiSuggestionCardState::Button;
using ButtonStyle = AiSuggestionCardState::ButtonStyle;

namespace {

// The radius of the card's outline; kRadius and kPadding are used by the card itself, the other
// three by CardButton.
constexpr qreal kRadius = 18;
constexpr int kPadding = 14;
constexpr int kButtonHeight = 36;
constexpr int kIconButton = 36;
constexpr qreal kButtonRadius = 12;

// Send and SendEdited share an icon; the empty result after the switch covers a value outside the
// enumeration.
QString iconOf(Button b) {
    switch (b) {
    case Button::Send:
    case Button::SendEdited:
        return QStringLiteral("send-horizontal");
    case Button::Edit:
        return QStringLiteral("pencil");
    case Button::Regenerate:
        return QStringLiteral("refresh-cw");
    case Button::Dismiss:
        return QStringLiteral("x");
    case Button::Handoff:
        return QStringLiteral("hand");
    case Button::CancelEdit:
        return QStringLiteral("undo-2");
    }
    return {};
}

} // namespace

namespace card {

// A button of the card's rows: gold primary, accent primary, outlined or icon-only. While its
// action runs it shows a turning ring in place of its icon.
class CardButton final : public CCTapButton {
public:
    // An icon-only button gets a square fixed size and shows its label as a tooltip; every other
    // style gets its size from its label.
    CardButton(const AiSuggestionCardState::RowButton &entry, QWidget *parent)
        : CCTapButton(parent), _entry(entry) {
        setAccessibleName(entry.label);
        if (entry.style == ButtonStyle::Icon) {
            setToolTip(entry.label);
            setFixedSize(kIconButton, kIconButton);
        } else {
            const qreal w = ccTextWidth(AppType::body().withWeight(700), entry.label);
            // The label's width at body weight 700, rounded up, plus 46 pixels for the icon, gaps
            // and edges; a label 40.3 pixels wide gives a button 87 by 36.
            setFixedSize(int(std::ceil(w)) + 18 + 16 + 8 + 4, kButtonHeight);
        }
    }
    void setAccent(const QColor &c) {
        _accent = c;
        update();
    }
    void setBusy(bool busy) { _ring.set(this, busy); }
    [[nodiscard]] const AiSuggestionCardState::RowButton &entry() const { return _entry; }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset keeps the outline's strokes inside the widget's rect.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const bool on = isEnabled();
        QColor fg;
        switch (_entry.style) {
        case ButtonStyle::PrimaryGold:
            if (on) {
                p.setPen(Qt::NoPen);
                p.setBrush(ccGoldGradient(box));
                fg = AppColors::onGold;
            } else {
                // The disabled gold button drops the gradient for the chip fill and faint text.
                p.setPen(Qt::NoPen);
                p.setBrush(AppColors::chip);
                fg = AppColors::faint;
            }
            break;
        case ButtonStyle::PrimaryAccent:
            p.setPen(Qt::NoPen);
            p.setBrush(on ? AppColors::withOpacity(_accent, 0.85) : AppColors::chip);
            fg = on ? AppColors::white : AppColors::faint;
            break;
        case ButtonStyle::Outlined:
            p.setPen(QPen(on ? _accent : AppColors::line, 1.2));
            p.setBrush(Qt::NoBrush);
            fg = on ? _accent : AppColors::faint;
            break;
        case ButtonStyle::Icon:
            p.setPen(QPen(AppColors::withOpacity(_accent, 0.3), 1));
            p.setBrush(AppColors::withOpacity(_accent, on ? 0.1 : 0.04));
            fg = on ? _accent : AppColors::faint;
            break;
        }
        p.drawRoundedRect(box, kButtonRadius, kButtonRadius);
        // While pressed, an 8% ink layer is drawn over the whole button shape, whatever its style.
        if (isDown())
            p.fillPath(
                [&] {
                    QPainterPath path;
                    path.addRoundedRect(box, kButtonRadius, kButtonRadius);
                    return path;
                }(),
                AppColors::withOpacity(AppColors::ink, 0.08));

        const qreal iconSize = 16;
        QRectF icon;
        // An icon-only button centres its 16-pixel icon; the others put it 12 pixels from the left
        // and the label 8 pixels after it.
        if (_entry.style == ButtonStyle::Icon) {
            icon = QRectF(0, 0, iconSize, iconSize);
            icon.moveCenter(box.center());
        } else {
            icon = QRectF(box.left() + 12, box.center().y() - iconSize / 2, iconSize, iconSize);
            ccDrawText(
                &p,
                QRectF(icon.right() + 8, box.top(), box.right() - icon.right() - 8, box.height()),
                AppType::body().withWeight(700).withColor(fg), _entry.label,
                Qt::AlignLeft | Qt::AlignVCenter);
        }
        // While busy, the ring takes the icon's place, 1 pixel inside it, in the same colour as
        // the text.
        if (_ring.busy()) {
            _ring.paint(&p, icon.adjusted(1, 1, -1, -1), fg);
        } else {
            ccDrawIcon(&p, icon, iconOf(_entry.button), fg);
        }
        if (showFocusRing())
            ccDrawFocusRing(&p, box, kButtonRadius);
    }

private:
    AiSuggestionCardState::RowButton _entry;
    // Gold until the card calls setAccent.
    QColor _accent = AppColors::gold;
    media::BusyRing _ring;
};

// A tinted line icon of a fixed size.
class IconMark final : public QWidget {
public:
    // The widget is square, `size` pixels on each side, and the icon is drawn to fill it.
    IconMark(const QString &icon, int size, QWidget *parent) : QWidget(parent), _icon(icon) {
        setFixedSize(size, size);
        // Presses pass through to the widget underneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setColor(const QColor &c) {
        _color = c;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        ccDrawIcon(&p, rect(), _icon, _color);
    }

private:
    QString _icon;
    QColor _color = AppColors::gold;
};

// A line of text that can be tapped, with an optional leading icon.
class LinkLine final : public CCTapButton {
public:
    // Takes the full width but a fixed 24-pixel height.
    explicit LinkLine(QWidget *parent) : CCTapButton(parent) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(24);
    }
    void set(const QString &text, const QString &icon, const QColor &color) {
        _text = text;
        _icon = icon;
        _color = color;
        setAccessibleName(text);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QRectF r = rect();
        // With no icon the text starts at the left edge; with one, it starts 20 pixels in, after
        // the 14-pixel icon.
        if (!_icon.isEmpty()) {
            ccDrawIcon(&p, QRectF(r.left(), r.center().y() - 7, 14, 14), _icon, _color);
            r.setLeft(r.left() + 20);
        }
        ccDrawText(&p, r, AppType::caption().withWeight(700).withColor(_color), _text,
                   Qt::AlignLeft | Qt::AlignVCenter);
        if (showFocusRing())
            ccDrawFocusRing(&p, QRectF(rect()).adjusted(1, 1, -1, -1), 6);
    }

private:
    QString _text;
    QString _icon;
    QColor _color;
};

} // namespace card

using card::CardButton;
using card::LinkLine;

// The state is parented to the card, so it is destroyed with it.
AiSuggestionCard::AiSuggestionCard(const PendingSuggestion &suggestion, bool readOnly,
                                   AiSuggestionCardState::Actions actions, QWidget *parent)
    : QWidget(parent),
      _state(new AiSuggestionCardState(suggestion, readOnly, std::move(actions), this)) {
    setObjectName(QStringLiteral("aiSuggestionCard"));
    setAccessibleName(QStringLiteral("AI draft"));
    setAttribute(Qt::WA_TranslucentBackground);

    _layout = new QVBoxLayout(this);
    _layout->setContentsMargins(kPadding, kPadding - 2, kPadding, kPadding - 2);
    _layout->setSpacing(8);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(8);
    _sparkle = new card::IconMark(QStringLiteral("sparkles"), 14, this);
    header->addWidget(_sparkle);
    _title = new CCTextLabel(QStringLiteral("AI DRAFT"), AppType::overline(), this);
    _title->setMaxLines(1);
    header->addWidget(_title);
    // The pill reuses CardButton with the CancelEdit entry, so it gets the outlined look and the
    // cancel icon; its tap is wired separately below.
    _newerPill = new CardButton(
        {Button::CancelEdit, ButtonStyle::Outlined, QStringLiteral("Newer draft available")}, this);
    _newerPill->setFixedHeight(24);
    _newerPill->setObjectName(QStringLiteral("newerDraftPill"));
    // This calls _cancelEdit directly and not through press, so it skips buttonEnabled;
    // _cancelEdit itself refuses while an action is busy.
    _newerPill->setOnTap([this] { _state->_cancelEdit(); });
    header->addWidget(_newerPill);
    header->addStretch(1);
    _language = new CCPill(CCPillData{}, this);
    _match = new CCPill(CCPillData{}, this);
    header->addWidget(_language);
    header->addWidget(_match);
    _layout->addLayout(header);

    _newerLine = new LinkLine(this);
    _newerLine->setObjectName(QStringLiteral("newerDraftLine"));
    // showNewest does nothing unless a newer draft is held and no edit is open.
    _newerLine->setOnTap([this] { _state->showNewest(); });
    _layout->addWidget(_newerLine);

    _draft = new CCTextLabel(QString(), AppType::body().withColor(AppColors::ink), this);
    _draft->setObjectName(QStringLiteral("draftText"));
    _layout->addWidget(_draft);

    _edit = new CCGrowingTextEdit(kEditMinLines, kEditMaxLines, this);
    _edit->setObjectName(QStringLiteral("draftEdit"));
    _edit->setAccessibleName(QStringLiteral("Edit draft"));
    _edit->setTabChangesFocus(true);
    _layout->addWidget(_edit);
    // When editStarted fills the field with setPlainText, this fires with the same text, and
    // setEditText ignores it, so no extra `changed` is sent.
    connect(_edit, &QPlainTextEdit::textChanged, this,
            [this] { _state->setEditText(_edit->toPlainText()); });

    _groundedLine = new LinkLine(this);
    _groundedLine->setObjectName(QStringLiteral("groundedLine"));
    _groundedLine->setOnTap([this] { _state->toggleGrounded(); });
    _layout->addWidget(_groundedLine);
    // The 20-pixel left margin lines the rows up with the grounded line's text, which starts after
    // its chevron.
    _groundedList = new QWidget(this);
    // The layout installs itself on `_groundedList`, which is why it is reached through layout()
    // afterwards.
    new QVBoxLayout(_groundedList);
    _groundedList->layout()->setContentsMargins(20, 0, 0, 0);
    _groundedList->layout()->setSpacing(2);
    _layout->addWidget(_groundedList);

    _reasons = new QWidget(this);
    new QVBoxLayout(_reasons);
    _reasons->layout()->setContentsMargins(0, 0, 0, 0);
    _reasons->layout()->setSpacing(3);
    _layout->addWidget(_reasons);

    _row = new QWidget(this);
    _rowLayout = new QHBoxLayout(_row);
    _rowLayout->setContentsMargins(0, 2, 0, 0);
    _rowLayout->setSpacing(8);
    _layout->addWidget(_row);

    // The edit field is filled only on editStarted, not on every `changed`, so typing does not
    // reset the field's text or cursor.
    connect(_state, &AiSuggestionCardState::changed, this, &AiSuggestionCard::render);
    // editStarted follows the `changed` that made the field visible, so the focus lands on a shown
    // widget.
    connect(_state, &AiSuggestionCardState::editStarted, this, [this] {
        _edit->setPlainText(_state->editText());
        _edit->moveCursor(QTextCursor::End);
        _edit->setFocus(Qt::OtherFocusReason);
    });
    // The first render shows the initial state without waiting for a signal.
    render();
}

// A linear search over the buttons built for the current row; it returns null for an action the
// row does not offer, and always for a read-only card.
QWidget *AiSuggestionCard::button(Button b) const {
    for (auto *w : _rowButtons) {
        if (w->entry().button == b)
            return w;
    }
    return nullptr;
}

void AiSuggestionCard::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The accent follows the draft's safety verdict, so the outline and tint change with it.
    const QColor accent = _state->_accent();
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(AppColors::withOpacity(accent, 0.45), 1));
    p.setBrush(AppColors::surface);
    p.drawRoundedRect(box, kRadius, kRadius);
    // The same shape is drawn a second time with a 7% accent fill over the surface, which tints
    // the card.
    p.setBrush(AppColors::withOpacity(accent, 0.07));
    p.drawRoundedRect(box, kRadius, kRadius);
}

// The draft shown is `rendered()`, which can lag behind the newest draft given while an edit is
// open.
void AiSuggestionCard::render() {
    const auto *s = _state;
    const QColor accent = s->_accent();
    const PendingSuggestion &d = s->rendered();

    _title->setStyle(AppType::overline().withColor(accent));
    _sparkle->setColor(accent);
    _newerPill->setVisible(s->showNewerPill());
    _newerPill->setAccent(accent);
    // The newer-draft pill cannot be tapped while any action is busy.
    _newerPill->setEnabled(s->busy().isEmpty());

    CCPillData lang;
    lang.text = s->languageChip();
    lang.color = AppColors::slate;
    _language->setData(lang);
    // An empty language hides the chip.
    _language->setVisible(!lang.text.isEmpty());
    if (const auto match = s->matchChip()) {
        CCPillData m;
        m.text = *match;
        m.color = accent;
        _match->setData(m);
        _match->show();
    } else {
        _match->hide();
    }

    _newerLine->set(QStringLiteral("Newer draft available — tap to refresh"),
                    QStringLiteral("refresh-cw"), accent);
    _newerLine->setVisible(s->showNewerLine());

    // The label always gets the draft's text, even while hidden behind the edit field.
    _draft->setText(d.text);
    _draft->setVisible(!s->editing());
    _edit->setVisible(s->editing());
    // While an action runs, the field stays visible but cannot be typed in.
    _edit->setReadOnly(!s->busy().isEmpty());
    if (s->editing()) {
        // The direction goes onto both the widget and the document's default text option, so the
        // cursor and the text lines follow the same side; fit() then resizes the field to its new
        // content.
        _edit->setLayoutDirection(s->editDirection());
        QTextOption option = _edit->document()->defaultTextOption();
        option.setTextDirection(s->editDirection());
        _edit->document()->setDefaultTextOption(option);
        _edit->fit();
    }

    const QString grounded = s->groundedLine();
    _groundedLine->setVisible(!grounded.isEmpty());
    _groundedLine->set(grounded,
                       s->groundedOpen() ? QStringLiteral("chevron-down")
                                         : QStringLiteral("chevron-right"),
                       AppColors::inkSoft);
    // Tapping the grounded line is disabled when read-only; toggleGrounded refuses there too.
    _groundedLine->setEnabled(!s->readOnly());
    renderGrounding();
    renderReasons();
    renderRow();
    update();
}

// Visibility is set on every pass, but the rows are rebuilt only when the key changes.
void AiSuggestionCard::renderGrounding() {
    const auto items = _state->groundedItems();
    // The key is made from the open state, each item's title and score, and the accent's "#rrggbb"
    // name. For example, an open list with one item "Prices" scored "0.87" gives
    // "open|Prices/0.87" followed by that name.
    QString key = _state->groundedOpen() ? QStringLiteral("open") : QStringLiteral("closed");
    for (const auto &i : items)
        key += QLatin1Char('|') + i.title + QLatin1Char('/') + i.score.value_or(QString());
    key += _state->_accent().name();
    // The list shows only when it is open and has items, so an open but empty list stays hidden.
    _groundedList->setVisible(_state->groundedOpen() && !items.isEmpty());
    // An unchanged key means the shown rows already match, so nothing is deleted or rebuilt.
    if (key == _shownGroundingKey)
        return;
    _shownGroundingKey = key;
    QLayout *layout = _groundedList->layout();
    while (QLayoutItem *item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // A closed list is left empty after the old rows are deleted; reopening it changes the key and
    // rebuilds them.
    if (!_state->groundedOpen())
        return;
    for (const auto &i : items) {
        auto *row = new QWidget(_groundedList);
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        auto *title =
            new CCTextLabel(i.title, AppType::caption().withColor(AppColors::inkSoft), row);
        title->setMaxLines(1);
        // Each title sets its own direction from its text, not from the draft's language.
        title->setLayoutDirection(i.rtl ? Qt::RightToLeft : Qt::LeftToRight);
        h->addWidget(title, 1);
        if (i.score) {
            auto *score =
                new CCTextLabel(*i.score, AppType::mono().withColor(_state->_accent()), row);
            score->setMaxLines(1);
            h->addWidget(score);
        }
        layout->addWidget(row);
    }
}

// Rebuilt only when the lines or the accent change, just as in renderGrounding.
void AiSuggestionCard::renderReasons() {
    const QStringList lines = _state->reasonLines();
    const QString key = lines.join(QLatin1Char('\n')) + _state->_accent().name();
    // No reasons hides the block; the key check below still runs.
    _reasons->setVisible(!lines.isEmpty());
    if (key == _shownReasonsKey)
        return;
    _shownReasonsKey = key;
    QLayout *layout = _reasons->layout();
    while (QLayoutItem *item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // One direction from the draft's language is used for every line, so the icon sits on the
    // starting side and the text aligns to it.
    const Qt::LayoutDirection dir = _state->reasonsDirection();
    for (const QString &line : lines) {
        auto *row = new QWidget(_reasons);
        row->setLayoutDirection(dir);
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(6);
        auto *mark = new card::IconMark(QStringLiteral("triangle-alert"), 13, row);
        mark->setColor(_state->_accent());
        h->addWidget(mark, 0, Qt::AlignTop);
        auto *text = new CCTextLabel(
            line, AppType::caption().withWeight(600).withColor(_state->_accent()), row);
        text->setAlignment(dir == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
        h->addWidget(text, 1);
        layout->addWidget(row);
    }
}

// The row is compared as a whole list of entries; an unchanged row keeps its buttons and only has
// its flags refreshed.
void AiSuggestionCard::renderRow() {
    const auto row = _state->actionRow();
    _row->setVisible(!row.isEmpty());
    // When the row changes, new buttons replace the old ones.
    if (row != _shownRow) {
        _shownRow = row;
        // deleteLater waits for the event loop, so a button whose own tap changed the row (Edit
        // does) is not destroyed while its tap handler is still running.
        for (auto *b : _rowButtons)
            b->deleteLater();
        _rowButtons.clear();
        // Only the layout items are deleted here; the buttons are already queued for deletion
        // above.
        while (QLayoutItem *item = _rowLayout->takeAt(0))
            delete item;
        for (const auto &entry : row) {
            auto *b = new CardButton(entry, _row);
            const Button which = entry.button;
            // The lambda captures the button's action rather than the entry, and press is started
            // as a task so the tap returns without waiting for it.
            b->setOnTap([this, which] { tasks::start(_state->press(which)); });
            _rowLayout->addWidget(b);
            _rowButtons << b;
        }
        // The trailing stretch keeps the buttons packed to the left.
        _rowLayout->addStretch(1);
    }
    // Runs on every render, so the busy rings and enabled flags track the state even when the row
    // is unchanged.
    for (auto *b : _rowButtons) {
        b->setAccent(_state->_accent());
        b->setEnabled(_state->buttonEnabled(b->entry().button));
        b->setBusy(_state->buttonBusy(b->entry().button));
    }
}
