#pragma once
// Phone numbers are compared by their ASCII digits only, whatever spacing, "+" or dashes they
// were written with. The canonical form keeps a leading "+" too, and bulk recipients are taken
// as typed but for their blanks and "+".

#include <QString>
#include <QStringList>

namespace phone {

[[nodiscard]] QString digitsOnly(const QString &phone);

// Trimmed; a leading "+" kept; every character but the ASCII digits dropped. No digit at all
// gives the empty text, also for a "+" alone.
[[nodiscard]] QString normalizePhone(const QString &text);

// The entry with every blank and every "+" removed; any other character stays.
[[nodiscard]] QString withoutBlanksAndPlus(const QString &entry);

// Recipients of a bulk send: each entry without its blanks and "+", entries left empty dropped,
// duplicates removed keeping the first, in the given order.
[[nodiscard]] QStringList recipientList(const QStringList &entries);

} // namespace phone
