/*
 * Asks for pasted numbers in a multiline prompt through the UI host and returns the trimmed text.
 * It returns nothing when there is no host or the screen is not open, and also when the prompt
 * gives no text or the screen closes while it is shown.
 */
#include "pages/paste_numbers_actions.h"

#include "platform/ui_host.h"

namespace groupdialogs {

QCoro::Task<std::optional<QString>> pasteNumbers(ScreenState *screen, QString title,
                                                 QString actionLabel) {
    auto *host = ui::uiHost();
    if (!host || !screen->isOpen())
        co_return std::nullopt;
    ui::PromptSpec wanted;
    wanted.title = std::move(title);
    wanted.hint = QString::fromUtf8(kPasteHint);
    wanted.confirmLabel = std::move(actionLabel);
    wanted.cancelLabel = QStringLiteral("Cancel");
    wanted.multiline = true;
    auto asking = host->prompt(std::move(wanted));
    const auto text = co_await screen->guarded(std::move(asking));
    // The outer optional is empty when the screen closed during the prompt; the inner one is empty
    // when the prompt itself gave back no text.
    if (!text || !*text)
        co_return std::nullopt;
    co_return (*text)->trimmed();
}

} // namespace groupdialogs
