/*
 * Scores how well a few typed letters match a text. normalized folds both sides into one
 * comparable form. score then ranks the match in fixed tiers: the whole text at 1000, a prefix
 * near 800, a word start near 600, a run inside a word near 400, and scattered letters capped at
 * 399. Within a tier, a shorter text or an earlier hit scores higher.
 */
#include "utils/fuzzy_match.h"

namespace fuzzy {

namespace {

constexpr char16_t kTatweel = 0x0640;

constexpr int kExact = 1000;
constexpr int kPrefix = 800;
constexpr int kWordStart = 600;
constexpr int kInside = 400;
constexpr int kPerLetter = 4;
constexpr int kConsecutive = 6;
constexpr int kBoundary = 8;
constexpr int kGapCost = 1;

bool isMark(QChar c) {
    const auto cat = c.category();
    return cat == QChar::Mark_NonSpacing || cat == QChar::Mark_SpacingCombining ||
           cat == QChar::Mark_Enclosing;
}

bool startsWord(const QString &text, qsizetype at) {
    return at == 0 || !text.at(at - 1).isLetterOrNumber();
}

} // namespace

QString normalized(const QString &text) {
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    bool space = false;
    for (const QChar c : decomposed) {
        if (isMark(c) || c.unicode() == kTatweel)
            continue;
        if (c.isSpace()) {
            // A space is held back until the next kept character, so leading and trailing blanks
            // vanish and any run becomes one: "  Café  Noir " becomes "cafe noir".
            space = !out.isEmpty();
            continue;
        }
        if (space)
            out.append(QLatin1Char(' '));
        space = false;
        out.append(c);
    }
    return out.toCaseFolded();
}

std::optional<int> score(const QString &query, const QString &text) {
    if (query.isEmpty() || query.size() > text.size())
        return std::nullopt;
    if (text == query)
        return kExact;
    // A run of the query's letters: the earliest one that starts a word beats the first one.
    qsizetype at = text.indexOf(query);
    if (at >= 0) {
        const qsizetype first = at;
        while (at > 0 && !startsWord(text, at)) {
            at = text.indexOf(query, at + 1);
            if (at < 0)
                break;
        }
        if (at == 0)
            return kPrefix - int(text.size() - query.size()) / 4;
        if (at > 0)
            return kWordStart - int(at) / 2;
        return kInside - int(first) / 2;
    }
    // Scattered letters, each taken as early as possible, word starts and runs counted.
    int total = 0;
    // Starting at -2 keeps the first letter from ever counting as consecutive.
    qsizetype last = -2;
    qsizetype pos = 0;
    for (const QChar q : query) {
        const qsizetype found = text.indexOf(q, pos);
        if (found < 0)
            return std::nullopt;
        total += kPerLetter;
        if (found == last + 1)
            total += kConsecutive;
        if (startsWord(text, found))
            total += kBoundary;
        if (last >= 0)
            total -= int(found - last - 1) * kGapCost;
        last = found;
        pos = found + 1;
    }
    return qMin(total, kInside - 1);
}

} // namespace fuzzy
