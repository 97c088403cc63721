/*
 * Builds the webhook settings screen and the flowing row of pills it uses. Three faces share one
 * stacked layout, added in this order: a loading spinner, the scrolling settings column and the
 * load-failed face. _render picks one through settings::loadFace from the state's loading and
 * failure flags. The URL field pushes every text change into WebhookSettingsState::setField,
 * Return and the save button start the state's save coroutine, and each changed signal re-runs
 * _render, which copies the state back into the field, the clear button, the active line and the
 * save button. flowPositions is a free function, so PillFlow's height for a width, its size hints
 * and its placement on resize all break lines the same way.
 */
#include "pages/v2/webhook/webhook_settings_page.h"

#include "pages/v2/webhook/webhook_settings_state.h"
#include "theme/app_colors.h"
#include "theme/app_ink.h"
#include "theme/app_typography.h"
#include "utils/task_start.h"
#include "widgets/cc_buttons.h"
#include "widgets/cc_empty.h"
#include "widgets/cc_icon_button.h"
#include "widgets/cc_paint.h"
#include "widgets/cc_panel.h"
#include "widgets/cc_pill.h"
#include "widgets/cc_settings_chrome.h"
#include "widgets/cc_spinner.h"
#include "widgets/cc_text_label.h"
#include "widgets/command_center_background.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace webhook {

namespace {

constexpr int kColumnMaxWidth = 640;
constexpr int kMarginH = 20;
constexpr int kMarginV = 8;
constexpr int kBlockGap = 18;
constexpr int kLabelGap = 8;
constexpr int kInfoIcon = 22;
constexpr int kInfoGap = 12;
constexpr int kFieldPad = 6;
constexpr qreal kFieldRadius = 13;
constexpr int kFieldTextSize = 13;
constexpr int kClearSize = 30;
constexpr int kClearIcon = 16;
constexpr int kActiveIcon = 16;
constexpr int kActiveGap = 6;
constexpr int kPillGap = 6;
constexpr int kSpinner = 36;

// An icon of a fixed size in one colour.
class Glyph final : public QWidget {
public:
    // A fixed square of the given size; the icon is painted to fill the whole rect.
    Glyph(const QString &icon, const QColor &color, int size, QWidget *parent)
        : QWidget(parent), _icon(icon), _color(color) {
        setFixedSize(size, size);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        ccDrawIcon(&p, QRectF(rect()), _icon, _color);
    }

private:
    QString _icon;
    QColor _color;
};

CCTextLabel *label(const QString &text, QWidget *parent) {
    // Section titles are held to a single line.
    auto *l = new CCTextLabel(text, AppType::titleMd(), parent);
    l->setMaxLines(1);
    return l;
}

} // namespace

// Places boxes left to right in lines no wider than `width`, with `gap` between boxes and between
// lines, and returns each box's top-left; `height`, when given, receives the total height. Example
// with width 100, gap 6 and boxes 40×20, 40×20, 40×24: the first two go at x 0 and 46, the third
// would end at 92 + 40 = 132, so it starts a new line at y 20 + 6 = 26, and the height is 26 + 24
// = 50.
QList<QPoint> flowPositions(const QList<QSize> &sizes, int width, int gap, int *height) {
    QList<QPoint> out;
    int x = 0;
    int y = 0;
    int line = 0;
    for (const QSize &s : sizes) {
        // A box wider than the whole line still gets a line of its own.
        if (x > 0 && x + s.width() > width) {
            x = 0;
            y += line + gap;
            line = 0;
        }
        out << QPoint(x, y);
        x += s.width() + gap;
        line = std::max(line, s.height());
    }
    // An empty list is 0 tall; otherwise the height ends at the bottom of the last line, with no
    // trailing gap.
    if (height)
        *height = sizes.isEmpty() ? 0 : y + line;
    return out;
}

// The pills are made once, as children, in the order of `texts`; layout only moves them.
PillFlow::PillFlow(const QStringList &texts, QWidget *parent) : QWidget(parent) {
    // Expanding width lets the row take the column's width and wrap inside it.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    for (const QString &text : texts) {
        CCPillData data;
        data.text = text;
        data.color = AppColors::slate;
        data.upperCase = true;
        _pills << new CCPill(data, this);
    }
}

QList<QSize> PillFlow::sizes() const {
    QList<QSize> out;
    for (const CCPill *pill : _pills)
        out << pill->sizeHint();
    return out;
}

int PillFlow::heightForWidth(int width) const {
    int height = 0;
    (void)flowPositions(sizes(), width, kPillGap, &height);
    return height;
}

// Asks for every pill on one line: the width adds a gap after each pill, one more than needed, so
// at that width all fit and the height is one line's.
QSize PillFlow::sizeHint() const {
    int width = 0;
    for (const QSize &s : sizes())
        width += s.width() + kPillGap;
    return {width, heightForWidth(width)};
}

// The narrowest useful width is the widest pill; at that width each pill usually takes a line of
// its own, so the height stacks them.
QSize PillFlow::minimumSizeHint() const {
    int widest = 0;
    for (const QSize &s : sizes())
        widest = std::max(widest, s.width());
    return {widest, heightForWidth(widest)};
}

void PillFlow::resizeEvent(QResizeEvent *event) {
    // Sizes are read afresh and placed for the current width, so a pill whose size hint changed is
    // placed by its new size.
    const QList<QSize> boxes = sizes();
    const QList<QPoint> at = flowPositions(boxes, width(), kPillGap, nullptr);
    for (int i = 0; i < _pills.size(); ++i)
        _pills[i]->setGeometry(QRect(at[i], boxes[i]));
    QWidget::resizeEvent(event);
}

} // namespace webhook

// The page, with its top bar over the stacked body, is built first and then handed to a
// CommandCenterBackground, which fills this widget.
WebhookSettingsScreen::WebhookSettingsScreen(QWidget *parent)
    : QWidget(parent), _state(new WebhookSettingsState(this)) {
    using namespace webhook;
    setObjectName(QStringLiteral("webhookSettingsScreen"));
    setAccessibleName(QString::fromLatin1(WebhookSettingsState::kTitle));

    auto *page = new QWidget;
    auto *pageCol = new QVBoxLayout(page);
    pageCol->setContentsMargins(0, 0, 0, 0);
    pageCol->setSpacing(0);
    auto *bar = new SettingsTopBar(QString::fromLatin1(WebhookSettingsState::kTitle), page);
    pageCol->addWidget(bar);
    auto *body = new QWidget(page);
    _views = new QStackedLayout(body);
    pageCol->addWidget(body, 1);

    // While loading: a spinner only.
    auto *loading = new QWidget(body);
    auto *loadingCol = new QVBoxLayout(loading);
    _spinner = new CCSpinner(kSpinner, loading);
    _spinner->setObjectName(QStringLiteral("webhookSpinner"));
    _spinner->setAccessibleName(QStringLiteral("Loading"));
    loadingCol->addWidget(_spinner, 0, Qt::AlignCenter);
    _views->addWidget(loading);

    QVBoxLayout *col = nullptr;
    // scrollingColumn returns the scroll area and hands back, through `col`, the column's layout;
    // the bottom margin adds one block gap under the save button.
    auto *scroll = settings::scrollingColumn(
        body, kColumnMaxWidth, QMargins(kMarginH, kMarginV, kMarginH, kMarginV + kBlockGap), &col);
    // The column's widget is the parent the sections below are created under.
    QWidget *column = col->parentWidget();

    // 1. What the webhook does.
    auto *info = new QWidget;
    auto *infoRow = new QHBoxLayout(info);
    infoRow->setContentsMargins(0, 0, 0, 0);
    infoRow->setSpacing(kInfoGap);
    infoRow->addWidget(new Glyph(QStringLiteral("webhook"), AppColors::gold, kInfoIcon, info), 0,
                       Qt::AlignTop);
    auto *infoText =
        new CCTextLabel(QString::fromLatin1(WebhookSettingsState::kInfo), AppType::body(), info);
    infoRow->addWidget(infoText, 1);
    col->addWidget(new CCPanel(info, {}, column));
    col->addSpacing(kBlockGap);

    // 2. The address.
    auto *urlLabel = label(QString::fromLatin1(WebhookSettingsState::kUrlLabel), column);
    col->addWidget(urlLabel);
    col->addSpacing(kLabelGap);
    auto *fieldBox = new QWidget;
    auto *fieldRow = new QHBoxLayout(fieldBox);
    fieldRow->setContentsMargins(kFieldPad, 0, 0, 0);
    fieldRow->setSpacing(kFieldPad);
    _field = new QLineEdit(fieldBox);
    _field->setObjectName(QStringLiteral("webhookUrlField"));
    _field->setAccessibleName(QString::fromLatin1(WebhookSettingsState::kUrlLabel));
    _field->setPlaceholderText(QString::fromLatin1(WebhookSettingsState::kHint));
    _field->setFrame(false);
    // An address: no corrections, no suggestions, the keyboard for addresses.
    _field->setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoPredictiveText |
                                Qt::ImhNoAutoUppercase);
    _field->setFont(AppType::mono().withSize(kFieldTextSize).font());
    // Transparent and borderless, so the surrounding panel draws the field's fill, border and
    // rounded corners.
    _field->setStyleSheet(QStringLiteral(
        "QLineEdit { background: transparent; border: none; padding: 8px 0px; margin: 0px; }"));
    // The palette sets the text, placeholder and selection colours, which the stylesheet leaves
    // alone.
    QPalette pal = _field->palette();
    pal.setColor(QPalette::Text, AppColors::ink);
    pal.setColor(QPalette::PlaceholderText, AppInk::of(AppColors::muted));
    pal.setColor(QPalette::Highlight, AppColors::goldWash);
    pal.setColor(QPalette::HighlightedText, AppColors::ink);
    _field->setPalette(pal);
    fieldRow->addWidget(_field, 1);
    CCIconButtonStyle clearStyle;
    clearStyle.size = kClearSize;
    clearStyle.iconSize = kClearIcon;
    clearStyle.fill = Qt::transparent;
    clearStyle.border = Qt::transparent;
    clearStyle.iconColor = AppColors::muted;
    _clear = new CCIconButton(
        QStringLiteral("x"), QStringLiteral("Clear"),
        [this] {
            // Clearing goes through the state, not the field; the empty text comes back through
            // _render, and focus returns to the field for typing.
            _state->clearField();
            _field->setFocus(Qt::OtherFocusReason);
        },
        clearStyle, fieldBox);
    _clear->setObjectName(QStringLiteral("webhookClear"));
    _clear->setToolTip(QStringLiteral("Clear"));
    fieldRow->addWidget(_clear, 0, Qt::AlignVCenter);
    CCPanelStyle fieldStyle;
    fieldStyle.padding = QMarginsF(kFieldPad, kFieldPad, kFieldPad, kFieldPad);
    fieldStyle.radius = kFieldRadius;
    auto *fieldPanel = new CCPanel(fieldBox, fieldStyle, column);
    fieldPanel->setAccessibleName(QString::fromLatin1(WebhookSettingsState::kUrlLabel));
    col->addWidget(fieldPanel);

    // 3. Whether one is active.
    _active = new QWidget(column);
    _active->setObjectName(QStringLiteral("webhookActive"));
    _active->setAccessibleName(QString::fromLatin1(WebhookSettingsState::kActive));
    auto *activeRow = new QHBoxLayout(_active);
    activeRow->setContentsMargins(2, kLabelGap, 0, 0);
    activeRow->setSpacing(kActiveGap);
    activeRow->addWidget(
        new Glyph(QStringLiteral("circle-check"), AppColors::green, kActiveIcon, _active));
    auto *activeText =
        new CCTextLabel(QString::fromLatin1(WebhookSettingsState::kActive),
                        AppType::body().withColor(AppColors::green).withWeight(600), _active);
    activeText->setMaxLines(1);
    activeRow->addWidget(activeText, 1);
    col->addWidget(_active);
    col->addSpacing(kBlockGap);

    // 4. What is posted.
    col->addWidget(label(QString::fromLatin1(WebhookSettingsState::kPayloadLabel), column));
    col->addSpacing(kLabelGap);
    auto *payload = new QWidget;
    auto *payloadCol = new QVBoxLayout(payload);
    payloadCol->setContentsMargins(0, 0, 0, 0);
    payloadCol->setSpacing(kLabelGap + 2);
    payloadCol->addWidget(new CCTextLabel(QString::fromLatin1(WebhookSettingsState::kPayloadIntro),
                                          AppType::body(), payload));
    // The pills list the state's payload fields and wrap to the column's width.
    _pills = new PillFlow(WebhookSettingsState::payloadFields(), payload);
    _pills->setObjectName(QStringLiteral("webhookPayloadFields"));
    _pills->setAccessibleName(QString::fromLatin1(WebhookSettingsState::kPayloadLabel));
    payloadCol->addWidget(_pills);
    auto *payloadPanel = new CCPanel(payload, {}, column);
    payloadPanel->setAccessibleName(QString::fromLatin1(WebhookSettingsState::kPayloadLabel));
    col->addWidget(payloadPanel);
    col->addSpacing(kBlockGap + 4);

    // 5. Saving.
    _save = new CCPrimaryButton(
        QString::fromLatin1(WebhookSettingsState::kSave), [this] { tasks::start(_state->save()); },
        column);
    _save->setObjectName(QStringLiteral("webhookSave"));
    _save->setLeadingIcon(QStringLiteral("save"));
    col->addWidget(_save);
    col->addStretch(1);
    _views->addWidget(scroll);

    _failed = settings::loadFailedFace(
        QString::fromUtf8(WebhookSettingsState::kLoadFailedTitle),
        QString::fromLatin1(WebhookSettingsState::kLoadFailedText), [this] { _state->retry(); },
        body);
    _views->addWidget(_failed);

    // Focusing the screen puts the cursor in the URL field.
    setFocusProxy(_field);
    auto *background = new CommandCenterBackground(page, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(background);

    // Whatever way the text arrived (keys, paste, drop, assistive technology); the state's own
    // text coming back through _render changes nothing.
    connect(_field, &QLineEdit::textChanged, _state, &WebhookSettingsState::setField);
    // Return in the field saves, just as the button does.
    connect(_field, &QLineEdit::returnPressed, _state, [this] { tasks::start(_state->save()); });
    // Connecting before open() lets any change emitted while opening reach _render; the explicit
    // call afterwards draws the first state in every case.
    connect(_state, &WebhookSettingsState::changed, this, &WebhookSettingsScreen::_render);
    _state->open();
    _render();
}

void WebhookSettingsScreen::_render() {
    _views->setCurrentIndex(settings::loadFace(_state->loading(), _state->loadFailed()));
    // Writing only when the text differs keeps setText, which moves the cursor to the end, from
    // running on the field's own edits as they echo back.
    if (_field->text() != _state->field())
        _field->setText(_state->field());
    // The clear button appears only while there is text to clear.
    _clear->setVisible(!_state->field().isEmpty());
    _active->setVisible(_state->hasActiveWebhook());
    _save->setLabel(_state->saveLabel());
    // The label and the enabled flag both come from the state, so the button reflects whether a
    // save is possible.
    _save->setEnabledFlag(_state->canSave());
}
