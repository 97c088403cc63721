#pragma once
// What a screen's state asks of the user interface: notices, dialogs, sheets, progress and
// navigation. The view layer provides the real ones; tests use fakes that record and answer.

#include <QColor>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

namespace ui {

enum class Tone { Neutral, Success, Error, Warning };

struct Notice {
    QString text;
    Tone tone = Tone::Neutral;
    int durationMs = 4000;
    QString actionLabel; // "Undo", "Retry"; empty = no action
};

// How a notice ended.
enum class NoticeClose { Timeout, Action, Dismissed, Replaced };

struct DialogSpec {
    QString title;
    QString text;
    QString confirmLabel = QStringLiteral("OK");
    QString cancelLabel;      // empty = a one-button dialog
    bool destructive = false; // the confirm button is drawn in red
    bool dismissible = true;  // a tap outside (or Escape) closes it as a cancel
    QString icon;             // a line icon over the title, optional
    QColor accent = {};       // the icon's colour and the confirm button's fill; invalid = default
    bool wideConfirm = false; // the confirm button spans the dialog
};

struct SheetOption {
    QString value;
    QString label;
    QString description;
    bool enabled = true;
    QString icon;         // icon name, optional
    QColor accent = {};   // the icon's tile or, without an icon, a dot; invalid = neither
    bool chevron = false; // the row leads somewhere else
};

struct SheetSpec {
    QString title;
    QString subtitle;
    QList<SheetOption> options;
    QString selectedValue;
    bool dismissible = true;
    bool closeButton = false; // a close button beside the title
    bool dragHandle = false;  // the grip drawn at the top of a sheet
};

// A button of a confirm sheet: the value the sheet answers with when it is pressed.
struct SheetButton {
    enum class Style { Primary, Text, Destructive };
    QString value;
    QString label;
    Style style = Style::Primary;
};

// A bottom sheet that asks one question: a title, a text and its buttons, in order.
struct ConfirmSheetSpec {
    QString title;
    QString text;
    QList<SheetButton> buttons;
    bool dismissible = true; // Escape or a tap outside closes it without an answer
};

struct PromptSpec {
    QString title;
    QString label;
    QString initialText;
    QString hint;
    QString confirmLabel = QStringLiteral("Save");
    QString cancelLabel = QStringLiteral("Cancel");
    bool multiline = false;
    bool allowEmpty = true;
};

class UiHost {
public:
    virtual ~UiHost() = default;
    // Shows a transient notice; resolves when it closes. Showing a new notice closes the
    // current one (as Replaced), except that a notice offering an action (Undo) is closed only
    // by another one with an action: a plain notice shows beside it meanwhile.
    virtual QCoro::Task<NoticeClose> showNotice(Notice notice) = 0;
    // A dialog: true when confirmed, false when cancelled or dismissed.
    virtual QCoro::Task<bool> showDialog(DialogSpec request) = 0;
    // A bottom sheet of choices: the chosen option's value, or nothing when dismissed.
    virtual QCoro::Task<std::optional<QString>> showSheet(SheetSpec request) = 0;
    // A question as a bottom sheet: the pressed button's value, or nothing when dismissed.
    virtual QCoro::Task<std::optional<QString>> showConfirmSheet(ConfirmSheetSpec request) = 0;
    // A text prompt: the text, or nothing when cancelled.
    virtual QCoro::Task<std::optional<QString>> prompt(PromptSpec request) = 0;
    // A modal progress dialog; returns an id for hideProgress.
    virtual int showProgress(const QString &text) = 0;
    virtual void hideProgress(int id) = 0;
};

class Navigator {
public:
    virtual ~Navigator() = default;
    // Pushes the page of `route`; resolves with the value it was popped with (invalid when
    // closed without one).
    virtual QCoro::Task<QVariant> push(QString route, QVariantMap args = {}) = 0;
    // Replaces the top page.
    virtual void replace(const QString &route, const QVariantMap &args = {}) = 0;
    // Replaces the whole stack, so that back cannot return to any earlier page.
    virtual void replaceAll(const QString &route, const QVariantMap &args = {}) = 0;
    // Closes the top page with a result.
    virtual void pop(const QVariant &result = {}) = 0;
    virtual bool canPop() const = 0;
};

// The application's host and navigator; set by the root, replaced by fakes in tests.
UiHost *uiHost();
Navigator *navigator();
void setUiHost(UiHost *host);
void setNavigator(Navigator *nav);

} // namespace ui
