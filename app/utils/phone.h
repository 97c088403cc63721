#pragma once
// Phone numbers are compared by their ASCII digits only, whatever spacing, "+" or dashes they
// were written with.

#include <QString>

namespace phone {

[[nodiscard]] QString digitsOnly(const QString &phone);

} // namespace phone
