#include "utils/csv.h"

#include <QSaveFile>

namespace csv {

namespace {
const QString kLineEnd = QStringLiteral("\r\n");

bool needsQuotes(const QString &value) {
    for (const QChar c : value) {
        if (c == u',' || c == u'"' || c == u'\n' || c == u'\r')
            return true;
    }
    return false;
}
} // namespace

QString field(const QString &value) {
    if (!needsQuotes(value))
        return value;
    QString quoted = value;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString row(const QStringList &fields) {
    QString out;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += u',';
        out += field(fields.at(i));
    }
    out += kLineEnd;
    return out;
}

QString text(const QList<QStringList> &rows) {
    QString out;
    for (const QStringList &fields : rows)
        out += row(fields);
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
