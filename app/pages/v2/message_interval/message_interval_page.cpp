/*
 * Builds the send interval screen: a top bar, then a centred column with the label, a
 * minus–value–plus stepper inside a panel and a save button, all over the command-center
 * background. The buttons call the state's decrease, increase and save, and each changed() signal
 * runs _render, which copies the value, both buttons' enabled states and the save label and
 * enabled state back into the widgets. The state is opened at the end of the constructor and
 * _render then runs once by hand, because opening emits changed() only when the stored value
 * differs from the starting minimum.
 */
#include "pages/v2/message_interval/message_interval_page.h"

#include "pages/v2/message_interval/message_interval_state.h"
#include "theme/app_colors.h"
#include "theme/app_typography.h"
#include "widgets/cc_buttons.h"
#include "widgets/cc_icon_button.h"
#include "widgets/cc_panel.h"
#include "widgets/cc_settings_chrome.h"
#include "widgets/cc_text_label.h"
#include "widgets/command_center_background.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// The column grows with the window up to 520 pixels wide.
constexpr int kColumnMaxWidth = 520;
constexpr int kMarginH = 20;
constexpr int kMarginV = 8;
constexpr int kLabelGap = 10;
constexpr int kBlockGap = 24;
constexpr int kStepButton = 44;
constexpr int kStepIcon = 20;

} // namespace

MessageIntervalScreen::MessageIntervalScreen(QWidget *parent)
    : QWidget(parent), _state(new MessageIntervalState(this)) {
    setObjectName(QStringLiteral("messageIntervalScreen"));
    setAccessibleName(QString::fromLatin1(MessageIntervalState::kTitle));

    auto *page = new QWidget;
    auto *pageCol = new QVBoxLayout(page);
    pageCol->setContentsMargins(0, 0, 0, 0);
    pageCol->setSpacing(0);
    pageCol->addWidget(new SettingsTopBar(QString::fromLatin1(MessageIntervalState::kTitle), page));

    auto *body = new QWidget(page);
    QVBoxLayout *col = settings::centredColumn(body, kColumnMaxWidth,
                                               QMargins(kMarginH, kMarginV, kMarginH, kMarginV));
    // The column widget that owns the returned layout is the parent of the label, the panel and
    // the save button.
    QWidget *column = col->parentWidget();
    auto *label = new CCTextLabel(QString::fromLatin1(MessageIntervalState::kLabel),
                                  AppType::titleMd(), column);
    label->setMaxLines(1);
    col->addWidget(label);
    col->addSpacing(kLabelGap);

    // Created without a parent; it is handed to the CCPanel below as that panel's content.
    auto *stepper = new QWidget;
    auto *row = new QHBoxLayout(stepper);
    row->setContentsMargins(0, 0, 0, 0);
    CCIconButtonStyle step;
    step.size = kStepButton;
    step.iconSize = kStepIcon;
    step.fill = AppColors::surface;
    step.iconColor = AppColors::gold;
    _decrease = new CCIconButton(
        QStringLiteral("minus"), QString::fromLatin1(MessageIntervalState::kDecrease),
        [this] { _state->decrease(); }, step, stepper);
    _decrease->setObjectName(QStringLiteral("intervalDecrease"));
    _value = new CCTextLabel(QString(), AppType::statValue(), stepper);
    _value->setObjectName(QStringLiteral("intervalValue"));
    _value->setMaxLines(1);
    _value->setAlignment(Qt::AlignCenter);
    _value->setAccessibleDescription(QString::fromLatin1(MessageIntervalState::kLabel));
    _increase = new CCIconButton(
        QStringLiteral("plus"), QString::fromLatin1(MessageIntervalState::kIncrease),
        [this] { _state->increase(); }, step, stepper);
    _increase->setObjectName(QStringLiteral("intervalIncrease"));
    row->addWidget(_decrease);
    // The value takes all spare width, so both step buttons keep their 44-pixel size at the ends.
    row->addWidget(_value, 1);
    row->addWidget(_increase);
    auto *panel = new CCPanel(stepper, {}, column);
    panel->setAccessibleName(QString::fromLatin1(MessageIntervalState::kLabel));
    col->addWidget(panel);
    col->addSpacing(kBlockGap);

    _save = new CCPrimaryButton(
        QString::fromLatin1(MessageIntervalState::kSave), [this] { _state->save(); }, column);
    _save->setObjectName(QStringLiteral("intervalSave"));
    col->addWidget(_save);
    col->addStretch(1);
    pageCol->addWidget(body, 1);

    auto *background = new CommandCenterBackground(page, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(background);
    // Keyboard focus entering the screen lands on the increase button, which stays enabled below
    // the largest int, while decrease is disabled at the minimum.
    setFocusProxy(_increase);

    // Connected before open() so that a value change made while opening reaches _render.
    connect(_state, &MessageIntervalState::changed, this, &MessageIntervalScreen::_render);
    _state->open();
    _render();
}

void MessageIntervalScreen::_render() {
    // The focus leaves a button as it becomes disabled; it goes to the other one.
    const bool hadFocus = _decrease->hasFocus();
    _decrease->setEnabled(_state->canDecrease());
    if (hadFocus && !_decrease->isEnabled())
        _increase->setFocus(Qt::OtherFocusReason);
    // Increase is updated after focus may have moved to it, so at the minimum focus sits on a
    // button that stays enabled.
    _increase->setEnabled(_state->canIncrease());
    _value->setText(QString::number(_state->value()));
    _save->setLabel(_state->saveLabel());
    // Save is disabled while a save runs, matching the state's own refusal to save twice.
    _save->setEnabledFlag(!_state->saving());
}
