/*
 * Declares the widget that presents a BusinessProfileState. It keeps pointers to its controls, and
 * its accessors hand them out: text fields by the profile key they save under, and the hours
 * controls by day index. DayRow groups the widgets of one weekday row, and _days holds one row per
 * day. The stack, progress, content and error pointers hold the page's separate areas.
 */
#pragma once
// The business profile form: identity, location and time, voice, working hours, contact and
// handoff, saved whole. The logic is BusinessProfileState.

#include <QHash>
#include <QList>
#include <QWidget>

class BusinessProfileState;
class CCEmptyState;
class CCPrimaryButton;
class CCSegmentedControl;
class CCTextLabel;
class QComboBox;
class QStackedWidget;

namespace kit {
class Chip;
class DropDown;
class Toggle;
} // namespace kit

class BusinessProfilePage final : public QWidget {
    Q_OBJECT
public:
    explicit BusinessProfilePage(QWidget *parent = nullptr);
    ~BusinessProfilePage() override;

    [[nodiscard]] BusinessProfileState *state() const { return _state; }
    // The text field saved under a profile key ("businessName", "city", ...).
    [[nodiscard]] QWidget *field(const QString &key) const { return _fields.value(key); }
    [[nodiscard]] kit::DropDown *industry() const { return _industry; }
    [[nodiscard]] QComboBox *timezone() const { return _timezone; }
    [[nodiscard]] CCSegmentedControl *languages() const { return _language; }
    [[nodiscard]] CCSegmentedControl *tones() const { return _tone; }
    // QList::value returns a default DayRow for a day outside the list, so these three accessors
    // give nullptr for a bad index instead of failing.
    [[nodiscard]] kit::Toggle *daySwitch(int day) const { return _days.value(day).toggle; }
    [[nodiscard]] kit::Chip *openChip(int day) const { return _days.value(day).open; }
    [[nodiscard]] kit::Chip *closeChip(int day) const { return _days.value(day).close; }
    [[nodiscard]] CCPrimaryButton *saveButton() const { return _save; }
    [[nodiscard]] QWidget *currentArea() const;
    // Shown when the profile could not be loaded, with "Retry".
    [[nodiscard]] CCEmptyState *loadError() const { return _failed; }

private:
    // All pointers start as nullptr, which is what the day accessors return for a missing row.
    struct DayRow {
        CCTextLabel *name = nullptr;
        kit::Toggle *toggle = nullptr;
        kit::Chip *open = nullptr;
        kit::Chip *close = nullptr;
        QWidget *dash = nullptr;
        QWidget *closed = nullptr;
    };

    QWidget *_text(const char *key, const QString &label, const QString &hint, int lines,
                   bool rtlAware, bool mono);
    void _sync();

    BusinessProfileState *_state;
    QStackedWidget *_stack = nullptr;
    QWidget *_progress = nullptr;
    QWidget *_content = nullptr;
    CCEmptyState *_failed = nullptr;
    // Keyed by profile key; field returns nullptr for a key with no entry.
    QHash<QString, QWidget *> _fields;
    kit::DropDown *_industry = nullptr;
    QComboBox *_timezone = nullptr;
    CCSegmentedControl *_language = nullptr;
    CCSegmentedControl *_tone = nullptr;
    QList<DayRow> _days;
    CCPrimaryButton *_save = nullptr;
};
