/*
 * Turns rows of text into comma-separated text and writes it to disk. appendField escapes one cell
 * and appendRow joins cells with commas and ends the line with CR LF; field, row and text are thin
 * entry points over those two. startsFormula, with isPlainNumber, decides which cells get a
 * leading apostrophe. writeText goes through QSaveFile, so the file at the path is replaced only
 * once every byte was written and the commit succeeds.
 */
#include "utils/csv.h"

#include <QSaveFile>

namespace csv {

namespace {
const QString kLineEnd = QStringLiteral("\r\n");

bool needsQuotes(QStringView value) {
    // Qt's own searches: an export runs this on every cell.
    return value.contains(u',') || value.contains(u'"') || value.contains(u'\n') ||
           value.contains(u'\r');
}

// A sign, then only digits, blanks and dots: nothing a spreadsheet could run, and phone
// columns ("+971 50 111 2222") and negative amounts keep their look.
bool isPlainNumber(QStringView value) {
    // Set by the first digit, so a value made only of blanks, dots or a sign is not a number.
    bool digit = false;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c.unicode() >= '0' && c.unicode() <= '9')
            digit = true;
        else if (!(c == u' ' || c == u'.' || (i == 0 && (c == u'+' || c == u'-'))))
            return false;
    }
    return digit;
}

void appendField(QString &out, const QString &value) {
    // When a cell needs both, the apostrophe goes inside the quotes: =SUM(A1,B1) is written as
    // "'=SUM(A1,B1)".
    const bool formula = startsFormula(value);
    if (!needsQuotes(value)) {
        if (formula)
            out += u'\'';
        out += value;
        return;
    }
    out += u'"';
    if (formula)
        out += u'\'';
    out += QString(value).replace(u'"', QStringLiteral("\"\""));
    out += u'"';
}

void appendRow(QString &out, const QStringList &fields) {
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += u',';
        appendField(out, fields.at(i));
    }
    out += kLineEnd;
}
} // namespace

bool startsFormula(QStringView value) {
    if (value.isEmpty())
        return false;
    switch (value.front().unicode()) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r':
        // Example: "-12.5" and "+971 50 111 2222" are plain numbers and stay as they are, while
        // "-A1" or "=1+2" is not, so it gets the apostrophe.
        return !isPlainNumber(value);
    default:
        return false;
    }
}

QString field(const QString &value) {
    QString out;
    appendField(out, value);
    return out;
}

QString row(const QStringList &fields) {
    QString out;
    appendRow(out, fields);
    return out;
}

QString text(const QList<QStringList> &rows) {
    QString out;
    for (const QStringList &fields : rows)
        appendRow(out, fields);
    return out;
}

WriteResult write(const QString &path, const QList<QStringList> &rows) {
    return writeText(path, text(rows));
}

WriteResult writeText(const QString &path, const QString &text) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {false, file.errorString()};
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size()) {
        const QString error = file.errorString();
        // Cancelling keeps the half-written temporary file from ever replacing what is already at
        // the path.
        file.cancelWriting();
        return {false, error};
    }
    if (!file.commit())
        return {false, file.errorString()};
    return {true, {}};
}

} // namespace csv
