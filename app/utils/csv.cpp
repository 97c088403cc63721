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

void appendField(QString &out, const QString &value) {
    if (!needsQuotes(value)) {
        out += value;
        return;
    }
    out += u'"';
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
        file.cancelWriting();
        return {false, error};
    }
    if (!file.commit())
        return {false, file.errorString()};
    return {true, {}};
}

} // namespace csv
