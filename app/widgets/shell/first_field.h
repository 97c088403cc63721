#pragma once
// A form names the field the keyboard starts on; a page shown the first time focuses it rather
// than its first control (a Back button, a container).

class QWidget;

namespace shell {

void setFirstField(QWidget *page, QWidget *field);
// The field `page` named, while it can take the keyboard; nothing otherwise.
[[nodiscard]] QWidget *firstField(QWidget *page);

} // namespace shell
