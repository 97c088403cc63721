#pragma once
// The real UI host: notices, dialogs, sheets, prompts, date pickers and progress drawn inside
// the window.

#include "platform/date_picker.h"
#include "platform/ui_host.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace shell {
class NoticeBar;
class ShellOverlay;
} // namespace shell

class WidgetUiHost final : public QObject, public ui::UiHost, public ui::DatePicker {
    Q_OBJECT
public:
    // Installs itself as the date picker.
    explicit WidgetUiHost(QWidget *window);
    ~WidgetUiHost() override;

    QCoro::Task<ui::NoticeClose> showNotice(ui::Notice notice) override;
    QCoro::Task<bool> showDialog(ui::DialogSpec request) override;
    QCoro::Task<std::optional<QString>> showSheet(ui::SheetSpec request) override;
    QCoro::Task<std::optional<QString>> showConfirmSheet(ui::ConfirmSheetSpec request) override;
    QCoro::Task<std::optional<QString>> prompt(ui::PromptSpec request) override;
    QCoro::Task<std::optional<QDate>> pickDate(ui::DatePickSpec request) override;
    int showProgress(const QString &text) override;
    void hideProgress(int id) override;

    // The notice shown last of those on screen, if any.
    [[nodiscard]] shell::NoticeBar *currentNotice() const;
    // Every notice on screen, from the bottom up.
    [[nodiscard]] QList<shell::NoticeBar *> notices() const;
    // The topmost open dialog, sheet, prompt or progress layer, if any.
    [[nodiscard]] shell::ShellOverlay *topOverlay() const;

Q_SIGNALS:
    // A notice or layer appeared (tests and screenshots wait for it).
    void noticeShown();
    void overlayShown();

private:
    void track(shell::ShellOverlay *overlay);
    // Stacks the open notices from the window's bottom edge: those offering an action first.
    void placeNotices();

    QPointer<QWidget> _window;
    // In the order shown.
    QList<QPointer<shell::NoticeBar>> _notices;
    QList<QPointer<shell::ShellOverlay>> _overlays;
    QHash<int, QPointer<shell::ShellOverlay>> _progress;
    int _nextProgressId = 1;
};
