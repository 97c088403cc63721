#pragma once
// Comma-separated files: one writer for every export. Rows end with CR LF, and a field is quoted
// only when it holds a comma, a double quote or a line break (quotes inside are doubled). A field
// that a spreadsheet would run as a formula is written with a leading apostrophe, so that text
// from outside opens as text.

#include <QList>
#include <QString>
#include <QStringList>

namespace csv {

// One field as it stands in the file.
[[nodiscard]] QString field(const QString &value);
// Whether a spreadsheet would read the value as a formula: it begins with "=", "+", "-", "@",
// a tab or a carriage return, and it is not a plain number or phone number.
[[nodiscard]] bool startsFormula(QStringView value);
// One row, its line end included.
[[nodiscard]] QString row(const QStringList &fields);
// The whole text of the rows.
[[nodiscard]] QString text(const QList<QStringList> &rows);

// How a write ended: `ok`, or the reason it failed.
struct WriteResult {
    bool ok = false;
    QString error;
};

// Writes the rows to `path` as UTF-8. The file appears whole or not at all: an existing file
// there is replaced only once everything was written.
[[nodiscard]] WriteResult write(const QString &path, const QList<QStringList> &rows);
// The same for a text already built with row() or text().
[[nodiscard]] WriteResult writeText(const QString &path, const QString &text);

} // namespace csv
