#pragma once
// Loose text matching for finding things by a few typed letters: case, accents, Arabic
// diacritics and tatweel are ignored, and the letters typed need only appear in order.

#include <QString>
#include <optional>

namespace fuzzy {

// The form both sides are compared in: canonical decomposition without its combining marks
// (accents, Arabic harakat), without tatweel, case-folded, with runs of spaces made one.
[[nodiscard]] QString normalized(const QString &text);

// How well `query` (already normalized, not empty) matches `text` (already normalized):
// nothing when its letters do not appear in order. Higher is better: the whole text, then a
// prefix, then a word start, then a run inside a word, then scattered letters.
[[nodiscard]] std::optional<int> score(const QString &query, const QString &text);

} // namespace fuzzy
