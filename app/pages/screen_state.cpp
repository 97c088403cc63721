/*
 * Carries a screen through one open and one close, and wraps awaited work so callers learn whether
 * the screen is still open when it ends. The screen's requests belong to a child QObject; close
 * deletes it, which aborts them. Each dialog helper first checks for a UI host and an open screen,
 * then awaits through guarded. A screen that closed meanwhile therefore yields false or nothing,
 * never a stale answer.
 */
#include "pages/screen_state.h"

ScreenState::ScreenState(QObject *parent) : QObject(parent), _requests(new QObject(this)) {}

ScreenState::~ScreenState() {
    close();
}

void ScreenState::open() {
    if (_opened || _closed)
        return;
    _opened = true;
    onOpen();
}

void ScreenState::close() {
    if (_closed)
        return;
    // onClose runs only for a screen that was actually opened; a screen closed, or destroyed,
    // before open() skips it.
    const bool wasOpen = _opened;
    _closed = true;
    // Aborting resumes the awaiting coroutines at once; they find the screen closed.
    delete std::exchange(_requests, nullptr);
    if (wasOpen)
        onClose();
}

bool ScreenState::stillHere(const QPointer<ScreenState> &self) {
    return self && self->isOpen();
}

QCoro::Task<bool> ScreenState::guarded(QCoro::Task<> task) {
    // A QPointer rather than this: the screen may be destroyed while the task runs, and stillHere
    // then sees null instead of reading freed memory.
    QPointer<ScreenState> self(this);
    co_await std::move(task);
    co_return stillHere(self);
}

void ScreenState::toast(const QString &text, ui::Tone tone, int durationMs) {
    auto *host = ui::uiHost();
    if (!host || !isOpen())
        return;
    ui::Notice n;
    n.text = text;
    n.tone = tone;
    n.durationMs = durationMs;
    tasks::start(host->showNotice(std::move(n)));
}

QCoro::Task<bool> ScreenState::confirm(ui::DialogSpec wanted) {
    auto *host = ui::uiHost();
    if (!host || !isOpen())
        co_return false;
    // A dialog that returns no answer and a screen that closed both end up here as an empty
    // optional, and both count as not confirmed.
    const std::optional<bool> pressed = co_await guarded(host->showDialog(std::move(wanted)));
    co_return pressed.value_or(false);
}

QCoro::Task<std::optional<QString>> ScreenState::choose(ui::SheetSpec wanted) {
    auto *host = ui::uiHost();
    if (!host || !isOpen())
        co_return std::nullopt;
    const auto chosen = co_await guarded(host->showSheet(std::move(wanted)));
    if (!chosen)
        co_return std::nullopt;
    co_return *chosen;
}

QCoro::Task<std::optional<QString>> ScreenState::confirmSheet(ui::ConfirmSheetSpec wanted) {
    auto *host = ui::uiHost();
    if (!host || !isOpen())
        co_return std::nullopt;
    auto asking = host->showConfirmSheet(std::move(wanted));
    const auto chosen = co_await guarded(std::move(asking));
    if (!chosen)
        co_return std::nullopt;
    co_return *chosen;
}

QCoro::Task<bool> ScreenState::ask(QString title, QString text, QString yes, QString no) {
    static const QString kYes = QStringLiteral("yes");
    ui::ConfirmSheetSpec wanted;
    wanted.title = std::move(title);
    wanted.text = std::move(text);
    wanted.buttons = {{kYes, std::move(yes), ui::SheetButton::Style::Primary},
                      {QStringLiteral("no"), std::move(no), ui::SheetButton::Style::Text}};
    const std::optional<QString> answer = co_await confirmSheet(std::move(wanted));
    // An empty answer never equals "yes", so a dismissed sheet or a closed screen gives false.
    co_return answer == kYes;
}

void ScreenState::_taskThrew() {
    clearBusy();
    Q_EMIT changed();
}
