/*
 * Holds the installed picker in one file-level pointer, not owned; null uninstalls it.
 */
#include "platform/date_picker.h"

namespace ui {

namespace {
DatePicker *gPicker = nullptr;
} // namespace

DatePicker *datePicker() {
    return gPicker;
}

void setDatePicker(DatePicker *picker) {
    gPicker = picker;
}

} // namespace ui
