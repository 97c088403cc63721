/*
 * Builds the AI settings screen on top of AiSettingsState and only displays what that state holds.
 * A stack switches between a spinner, the scrolling column of switches and a load-failed face with
 * "Retry". Each `changed` signal from the state runs `_sync`, which re-reads the state's getters
 * to set the switches, the auto-reply row's dimming, the paused tag and the row's caption. A
 * toggle flip is handed straight to a state coroutine through `tasks::start`. `showConsent` is the
 * presenter given to the state: it builds the consent overlay and resolves to the user's answer
 * when the overlay finishes.
 */
#include "pages/v2/ai_settings/ai_settings_page.h"

#include "utils/task_start.h"
#include "widgets/cc_accessible.h"
#include "widgets/cc_check.h"
#include "widgets/cc_empty.h"
#include "widgets/cc_panel.h"
#include "widgets/cc_pill.h"
#include "widgets/cc_screen_kit.h"
#include "widgets/cc_settings_chrome.h"
#include "widgets/cc_spinner.h"
#include "widgets/cc_text_label.h"
#include "widgets/shell/shell_controls.h"
#include "widgets/shell/shell_overlay.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int kSpinner = 28;
// Opacity of the auto-reply row while it is inactive; `_sync` sets it on the row's opacity effect,
// and full opacity otherwise.
constexpr qreal kInactiveOpacity = 0.55;
constexpr int kRowGap = 14;
// Maximum width of the consent dialog's card.
constexpr int kConsentWidth = 460;

// A switch row: the title (with room for a tag), the text under it, the switch at the end.
struct SwitchRow {
    QWidget *row = nullptr;
    QHBoxLayout *titleLine = nullptr;
    CCTextLabel *text = nullptr;
    kit::Toggle *toggle = nullptr;
};

// Returns the row's parts rather than only the row, so callers can set the caption, insert a tag
// into the title line and connect the toggle. The title is also given to the toggle's constructor.
SwitchRow switchRow(const QString &title, QWidget *parent) {
    SwitchRow r;
    r.row = new QWidget(parent);
    auto *line = new QHBoxLayout(r.row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(kRowGap);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    r.titleLine = new QHBoxLayout;
    r.titleLine->setSpacing(8);
    r.titleLine->addWidget(kit::label(title, AppType::titleMd(), r.row, 1));
    // The stretch after the title keeps the title and any tag inserted at index 1 together on the
    // left.
    r.titleLine->addStretch(1);
    texts->addLayout(r.titleLine);
    // The caption starts empty: the assistant row gets fixed text, while `_sync` rewrites the
    // auto-reply row's caption on every change.
    r.text = kit::label(QString(), AppType::caption(), r.row);
    texts->addWidget(r.text);
    line->addLayout(texts, 1);
    r.toggle = new kit::Toggle(title, r.row);
    line->addWidget(r.toggle, 0, Qt::AlignVCenter);
    return r;
}

// Runs an action when the watched widget is clicked (the consent box's text ticks the box).
class ClickFilter final : public QObject {
public:
    ClickFilter(std::function<void()> action, QObject *parent)
        : QObject(parent), _action(std::move(action)) {}

protected:
    // Only a mouse release runs the action, and returning true keeps the watched widget from also
    // handling it; every other event passes through unchanged.
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::MouseButtonRelease) {
            _action();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> _action;
};

} // namespace

// The state gets a null store, so it falls back to the application-wide inbox store, and it is
// parented to the page so it goes when the page goes.
AiSettingsPage::AiSettingsPage(QWidget *parent)
    : QWidget(parent), _state(new AiSettingsState(nullptr, this)) {
    setObjectName(QStringLiteral("AiSettingsPage"));
    setAccessibleName(QString::fromLatin1(AiSettingsState::kTitle));
    // The state asks for consent through this presenter without knowing any widget; the page
    // passes itself as the anchor, so the dialog opens over the page's window.
    _state->setConsentPresenter([this](AiSettingsState::ConsentSpec wanted) {
        return showConsent(this, std::move(wanted));
    });

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(kit::kFieldGap);
    root->addWidget(new kit::ScreenHeader(QString::fromLatin1(AiSettingsState::kTitle), this));
    _stack = new QStackedWidget(this);
    _progress = new CCSpinner(kSpinner, _stack);
    const kit::ScrollColumn scroll = kit::scrollColumn(_stack);
    _content = scroll.area;
    // The order of these `addWidget` calls fixes the indices that `_sync` picks through
    // `settings::loadFace`.
    _stack->addWidget(_progress);
    _stack->addWidget(_content);
    _failed = settings::loadFailedFace(
        QString::fromUtf8(AiSettingsState::kLoadFailedTitle),
        QString::fromLatin1(AiSettingsState::kLoadFailedText), [this] { _state->retry(); }, _stack);
    _stack->addWidget(_failed);
    root->addWidget(_stack, 1);

    auto *switches = new QWidget;
    auto *col = new QVBoxLayout(switches);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(kRowGap);
    const SwitchRow assistant =
        switchRow(QString::fromLatin1(AiSettingsState::kAssistantTitle), switches);
    assistant.text->setText(QString::fromLatin1(AiSettingsState::kAssistantText));
    _assistant = assistant.toggle;
    _assistant->setObjectName(QStringLiteral("aiAssistantSwitch"));
    // The coroutine runs detached; the state drops the change unless it is loaded and no other
    // change is under way.
    connect(_assistant, &kit::Toggle::flipped, this,
            [this](bool on) { tasks::start(_state->setAssistantEnabled(on)); });
    col->addWidget(assistant.row);

    const SwitchRow autoReply =
        switchRow(QString::fromLatin1(AiSettingsState::kAutoTitle), switches);
    CCPillData paused;
    paused.text = QString::fromLatin1(AiSettingsState::kPaused);
    paused.color = AppColors::amber;
    _paused = new CCPill(paused, autoReply.row);
    _paused->setAccessibleName(paused.text);
    // Index 1 puts the pill right after the title and before the stretch.
    autoReply.titleLine->insertWidget(1, _paused, 0, Qt::AlignVCenter);
    _autoRow = autoReply.row;
    // The effect is created once here; `_sync` only changes its opacity.
    _autoRow->setGraphicsEffect(new QGraphicsOpacityEffect(_autoRow));
    _autoText = autoReply.text;
    _autoReply = autoReply.toggle;
    _autoReply->setObjectName(QStringLiteral("autoReplySwitch"));
    connect(_autoReply, &kit::Toggle::flipped, this,
            [this](bool on) { tasks::start(_state->_onAutoReplyToggle(on)); });
    col->addWidget(_autoRow);
    scroll.column->addWidget(new CCPanel(switches, kit::panelStyle(), scroll.content));

    auto *off = new QWidget;
    auto *offCol = new QVBoxLayout(off);
    offCol->setContentsMargins(0, 0, 0, 0);
    offCol->setSpacing(6);
    offCol->addWidget(
        kit::label(QString::fromLatin1(AiSettingsState::kOffTitle), AppType::titleMd(), off, 1));
    offCol->addWidget(
        kit::label(QString::fromUtf8(AiSettingsState::kOffText), AppType::body(), off));
    scroll.column->addWidget(new CCPanel(off, kit::panelStyle(), scroll.content));
    scroll.column->addStretch(1);

    // Connected before `open` so the `changed` the load emits reaches `_sync`; the direct `_sync`
    // then paints the starting state, the spinner while loading.
    connect(_state, &AiSettingsState::changed, this, &AiSettingsPage::_sync);
    _state->open();
    _sync();
}

AiSettingsPage::~AiSettingsPage() {
    // Cuts the state's signals from this page before the page's members are torn down, so a
    // `changed` emitted while the child state is destroyed cannot run `_sync`.
    disconnect(_state, nullptr, this, nullptr);
}

// Whichever of the spinner, the scroll area or the error face is showing.
QWidget *AiSettingsPage::currentArea() const {
    return _stack->currentWidget();
}

void AiSettingsPage::_sync() {
    _stack->setCurrentIndex(settings::loadFace(_state->loading(), _state->loadFailed()));
    _assistant->setOn(_state->ai().enabled);
    _assistant->setEnabled(_state->canChange());
    const bool active = _state->autoRowActive();
    _autoReply->setOn(_state->autoSwitchOn());
    // The auto-reply switch takes input only while its row is active and the state accepts
    // changes; while inactive it also shows off, since `autoSwitchOn` needs an active row.
    _autoReply->setEnabled(active && _state->canChange());
    // The cast finds the opacity effect set up in the constructor; if the row's effect is some
    // other kind, the opacity is left alone.
    if (auto *effect = qobject_cast<QGraphicsOpacityEffect *>(_autoRow->graphicsEffect()))
        effect->setOpacity(active ? 1.0 : kInactiveOpacity);
    _paused->setVisible(_state->showsPaused());
    _autoText->setText(_state->autoText());
    // The accessible description repeats the caption, so a screen reader hears why the switch may
    // be inactive.
    _autoReply->setAccessibleDescription(_state->autoText());
}

QCoro::Task<bool> AiSettingsPage::showConsent(QWidget *anchor,
                                              AiSettingsState::ConsentSpec wanted) {
    // With no anchor or no window, the task resolves false without showing anything.
    QWidget *window = anchor ? anchor->window() : nullptr;
    if (!window)
        co_return false;
    // A tap outside does not close it; Escape and "Cancel" do.
    auto *overlay = new shell::ShellOverlay(window, shell::ShellOverlay::Placement::Centre, false);
    auto *card = overlay->card();
    card->setAccessibleName(wanted.title);
    card->setMaximumWidth(kConsentWidth);
    QVBoxLayout *col = overlay->cardLayout();

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    titleRow->addWidget(new kit::IconTile(QStringLiteral("zap"), AppColors::gold, 34, 18, card));
    auto *title = kit::label(wanted.title, AppType::displayMd().withSize(18), card, 2);
    ccSetAccessibleRole(title, QAccessible::Heading);
    titleRow->addWidget(title, 1);
    col->addLayout(titleRow);
    col->addWidget(kit::label(wanted.intro, AppType::body(), card));
    col->addWidget(kit::label(wanted.beforeLabel, AppType::body().withWeight(700), card));
    // One caption label per bullet, in list order.
    for (const QString &bullet : std::as_const(wanted.bullets))
        col->addWidget(kit::label(bullet, AppType::caption().withColor(AppColors::inkSoft), card));
    // The readiness chip appears only when the state knows the active knowledge count.
    if (wanted.chip) {
        CCPillData chip;
        chip.text = wanted.chip->text;
        chip.color = wanted.chip->color;
        auto *pill = new CCPill(chip, card);
        pill->setAccessibleName(chip.text);
        col->addWidget(pill, 0, Qt::AlignLeft);
    }
    CCPanelStyle warnStyle;
    warnStyle.fill = AppColors::withOpacity(AppColors::amber, 0.1);
    warnStyle.border = AppColors::withOpacity(AppColors::amber, 0.4);
    warnStyle.padding = QMarginsF(12, 10, 12, 10);
    col->addWidget(new CCPanel(
        kit::label(wanted.warning, AppType::caption().withColor(AppColors::amber), nullptr),
        warnStyle, card));

    auto *checkRow = new QHBoxLayout;
    checkRow->setSpacing(10);
    // The box starts unticked, matching the confirm button starting disabled.
    auto *check = new CCCheck(false, AppColors::green, card);
    // The role first: naming it may already fix how assistive technology sees it.
    ccSetAccessibleRole(check, QAccessible::CheckBox);
    check->setAccessibleName(wanted.checkLabel);
    auto *checkLabel = kit::label(wanted.checkLabel, AppType::body(), card);
    checkRow->addWidget(check, 0, Qt::AlignTop);
    checkRow->addWidget(checkLabel, 1);
    col->addLayout(checkRow);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = shell::makeButton(wanted.cancelLabel, shell::ButtonKind::Text, card);
    auto *enable = shell::makeButton(wanted.confirmLabel, shell::ButtonKind::Primary, card);
    enable->setObjectName(QStringLiteral("enableAutoReply"));
    // Green with white text while enabled, the faint colour while disabled.
    enable->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; }"
                       "QPushButton:disabled { background: %3; }")
            .arg(AppColors::green.name(), AppColors::white.name(), AppColors::faint.name()));
    enable->setEnabled(false);
    buttons->addWidget(cancel);
    buttons->addWidget(enable);
    col->addLayout(buttons);

    // Shared by a tap on the box and a click on its text, so both flip the same checked state.
    const auto toggle = [check] { check->setCheckedFlag(!check->isChecked()); };
    QObject::connect(check, &CCTapButton::tapped, card, toggle);
    // "Enable Auto Reply" follows the box however it was ticked: a tap, its text, or an
    // accessible action that changes the checked state directly.
    QObject::connect(check, &QAbstractButton::toggled, enable, &QWidget::setEnabled);
    // The filter is parented to the label, so it is deleted with it.
    checkLabel->installEventFilter(new ClickFilter(toggle, checkLabel));
    QObject::connect(cancel, &QPushButton::clicked, overlay, [overlay] { overlay->finish(false); });
    QObject::connect(enable, &QPushButton::clicked, overlay,
                     [overlay, check] { overlay->finish(check->isChecked()); });
    // Scoped to the card and its children, so Escape cancels only while focus is inside the
    // dialog.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), card);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(escape, &QShortcut::activated, overlay, [overlay] { overlay->finish(false); });
    // Records whether the anchor survives the wait; if it is destroyed while the dialog is up, the
    // result is false whatever was answered.
    QPointer<QWidget> alive(anchor);
    // The completion is taken before the overlay opens and awaited after.
    const auto done = overlay->completion();
    overlay->open(check);
    const QVariant answer = co_await done;
    co_return alive &&answer.toBool();
}
