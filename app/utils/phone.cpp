/*
 * Reduces phone text to ASCII digits, with or without a leading "+", and cleans and deduplicates
 * bulk recipient entries.
 */
#include "utils/phone.h"

#include <QSet>

namespace phone {

QString digitsOnly(const QString &phone) {
    QString out;
    out.reserve(phone.size());
    for (const QChar ch : phone) {
        // Only ASCII digits count; "+1 (555) 010" gives "1555010".
        if (ch.unicode() >= u'0' && ch.unicode() <= u'9')
            out.append(ch);
    }
    return out;
}

QString normalizePhone(const QString &text) {
    const QString trimmed = text.trimmed();
    const QString digits = digitsOnly(trimmed);
    if (digits.isEmpty())
        return {};
    // The "+" is looked for after trimming, so " +44 20" gives "+4420".
    return trimmed.startsWith(QLatin1Char('+')) ? QLatin1Char('+') + digits : digits;
}

QString withoutBlanksAndPlus(const QString &entry) {
    QString out;
    out.reserve(entry.size());
    for (const QChar ch : entry) {
        if (!ch.isSpace() && ch != QLatin1Char('+'))
            out.append(ch);
    }
    return out;
}

QStringList recipientList(const QStringList &entries) {
    QStringList out;
    QSet<QString> seen;
    for (const QString &entry : entries) {
        const QString cleaned = withoutBlanksAndPlus(entry);
        // Duplicates are found by cleaned text, so "+1 555" and "1555" merge but "1-555" stays
        // apart from them.
        if (cleaned.isEmpty() || seen.contains(cleaned))
            continue;
        seen.insert(cleaned);
        out << cleaned;
    }
    return out;
}

} // namespace phone
