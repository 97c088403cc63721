#pragma once
// A calendar to pick one day from. The view layer provides it with the window's UI host; tests
// install a fake.

#include <QCoroTask>
#include <QDate>
#include <QString>
#include <optional>

namespace ui {

struct DatePickSpec {
    QString title;
    QDate initial; // shown first; moved into [first, last] when outside
    QDate first;
    QDate last;
};

class DatePicker {
public:
    virtual ~DatePicker() = default;
    // The chosen day, or nothing when cancelled or dismissed.
    virtual QCoro::Task<std::optional<QDate>> pickDate(DatePickSpec request) = 0;
};

// The installed picker; null when none is.
DatePicker *datePicker();
void setDatePicker(DatePicker *picker);

} // namespace ui
