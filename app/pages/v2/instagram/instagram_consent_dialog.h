#pragma once
// The risk consent shown before the Instagram login: the warning in English and Arabic, a tick
// box that must be ticked each time, "Cancel" and "Continue". A click outside does not close
// it; Escape answers "Cancel".

#include <QCoroTask>
#include <QPointer>
#include <functional>

class QCheckBox;
class QPushButton;
class QWidget;

namespace shell {
class ShellOverlay;
}

class InstagramConsentDialog final {
public:
    // Builds the dialog over `window`; not shown until ask().
    explicit InstagramConsentDialog(QWidget *window);
    [[nodiscard]] QCheckBox *tick() const { return _tick; }
    [[nodiscard]] QPushButton *continueButton() const { return _continue; }
    [[nodiscard]] QPushButton *cancelButton() const { return _cancel; }
    [[nodiscard]] shell::ShellOverlay *overlay() const;
    // Shows it; true only when the box was ticked and "Continue" chosen.
    QCoro::Task<bool> ask();

private:
    QPointer<shell::ShellOverlay> _overlay;
    QCheckBox *_tick = nullptr;
    QPushButton *_cancel = nullptr;
    QPushButton *_continue = nullptr;
};

// The presenter the connect screen's state uses: the dialog over `anchor`'s window, false once
// `anchor` is gone.
[[nodiscard]] std::function<QCoro::Task<bool>()> instagramConsentPresenter(QWidget *anchor);
