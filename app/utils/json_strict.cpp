/*
 * Strict member readers sit on the lenient ones in json_read.h and give nothing, not a default,
 * for a present value of the wrong JSON type. The rest is a byte-level scanner over raw JSON text
 * that builds no values and recovers what a parsed object loses: member order and each value's
 * written text. The two scanning functions each make a fresh KeyScanner, whose only state is an
 * offset into the caller's bytes.
 */
#include "utils/json_strict.h"

#include "utils/json_read.h"

#include <utility>

namespace json {

// A missing member and a JSON null both count, so both take the caller's fallback in the strict
// readers.
bool absent(const QJsonValue &v) {
    return v.isUndefined() || v.isNull();
}

// A present non-string, a number 12 for instance, gives nothing through stringOnly; only absence
// falls back.
std::optional<QString> strictString(const QJsonValue &v, const QString &fallback) {
    if (absent(v))
        return fallback;
    return stringOnly(v);
}

// A text "12" or a boolean gives nothing here, since intFromNumber reads JSON numbers alone.
std::optional<qint64> strictInt(const QJsonValue &v, qint64 fallback) {
    if (absent(v))
        return fallback;
    return intFromNumber(v);
}

namespace {

// Walks JSON text without building values, to learn what QJsonObject forgets: the order of
// member names and how each value was written.
class KeyScanner {
public:
    explicit KeyScanner(const QByteArray &text) : _s(text) {}

    // Each literal runs from the value's first byte to just past its last, without surrounding
    // blanks, because members() skips them before the callback. For {"a": 12.0} the map holds a ->
    // "12.0"; for {"a":1,"a":2} insert replaces the first entry, leaving a -> "2".
    std::optional<QHash<QString, QByteArray>> memberLiterals() {
        skipSpace();
        if (!take('{'))
            return std::nullopt;
        QHash<QString, QByteArray> out;
        if (!members([&](const QString &key) {
                const qsizetype start = _i;
                if (!skipValue(0))
                    return false;
                out.insert(key, _s.mid(start, _i - start));
                return true;
            }))
            return std::nullopt;
        return out;
    }

    // Two passes: the first walks the whole top object and records where the last arrayKey value
    // starts, the second rewinds there and reads the array up to its first object element. For
    // {"rows":[1,{"b":0,"a":1}]} and "rows" the result is ["b","a"].
    std::optional<QStringList> firstObjectKeys(const QString &arrayKey) {
        skipSpace();
        if (!take('{'))
            return std::nullopt;
        // Like QJsonObject, a repeated member counts by its last value.
        std::optional<qsizetype> arrayAt;
        if (!members([&](const QString &key) {
                if (key == arrayKey)
                    arrayAt = _i;
                return skipValue(0);
            }))
            return std::nullopt;
        // No arrayKey member, an empty array and an array without an object element all give
        // nothing, never an empty list.
        if (!arrayAt)
            return std::nullopt;
        _i = *arrayAt;
        skipSpace();
        if (!take('['))
            return std::nullopt;
        skipSpace();
        if (take(']'))
            return std::nullopt;
        while (true) {
            skipSpace();
            if (peek() == '{') {
                ++_i;
                QStringList keys;
                if (!members([&](const QString &key) {
                        if (!keys.contains(key))
                            keys << key;
                        return skipValue(0);
                    }))
                    return std::nullopt;
                return keys;
            }
            if (!skipValue(0))
                return std::nullopt;
            skipSpace();
            if (take(']'))
                return std::nullopt;
            if (!take(','))
                return std::nullopt;
        }
    }

private:
    // Deeper than QJsonDocument reads (1024 levels), so that any text it reads is scanned too.
    static constexpr int kMaxDepth = 1100;

    char peek() const { return _i < _s.size() ? _s.at(_i) : '\0'; }
    bool take(char c) {
        if (peek() != c)
            return false;
        ++_i;
        return true;
    }
    static int hexDigit(char c) {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }
    void skipSpace() {
        while (_i < _s.size() &&
               (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r'))
            ++_i;
    }

    // The members of an object whose "{" was taken: each name goes to `onMember`, which must
    // consume the value.
    template <typename F> bool members(F &&onMember) {
        skipSpace();
        if (take('}'))
            return true;
        while (true) {
            skipSpace();
            const auto key = string();
            skipSpace();
            // A name that is not a JSON string or a missing ':' fails the whole object; a trailing
            // comma fails here too, as string() then meets '}'.
            if (!key || !take(':'))
                return false;
            skipSpace();
            if (!onMember(*key))
                return false;
            skipSpace();
            if (take('}'))
                return true;
            if (!take(','))
                return false;
        }
    }

    // Unescaped bytes are gathered into runs and decoded from UTF-8 together, so a multi-byte
    // character is never cut; each escape flushes the run before it. Text that ends before the
    // closing quote or inside an escape gives nothing.
    std::optional<QString> string() {
        if (!take('"'))
            return std::nullopt;
        QString out;
        qsizetype runStart = _i;
        const auto flush = [&] { out += QString::fromUtf8(_s.mid(runStart, _i - runStart)); };
        while (_i < _s.size()) {
            const char c = _s.at(_i);
            if (c == '"') {
                flush();
                ++_i;
                return out;
            }
            if (c != '\\') {
                ++_i;
                continue;
            }
            flush();
            if (_i + 1 >= _s.size())
                return std::nullopt;
            const char e = _s.at(_i + 1);
            _i += 2;
            switch (e) {
            case '"':
            case '\\':
            case '/':
                out += QLatin1Char(e);
                break;
            case 'b':
                out += u'\b';
                break;
            case 'f':
                out += u'\f';
                break;
            case 'n':
                out += u'\n';
                break;
            case 'r':
                out += u'\r';
                break;
            case 't':
                out += u'\t';
                break;
            case 'u': {
                char16_t unit = 0;
                // Exactly four hex digits must follow; a cut escape meets '\0' from peek and gives
                // nothing.
                for (int k = 0; k < 4; ++k) {
                    const int digit = hexDigit(peek());
                    if (digit < 0)
                        return std::nullopt;
                    unit = char16_t(unit * 16 + digit);
                    ++_i;
                }
                // A surrogate pair arrives as two escapes, and two QChars make it again.
                out += QChar(unit);
                break;
            }
            default:
                // QJsonDocument takes any other escaped byte as the character it stands for.
                out += QLatin1Char(e);
                break;
            }
            runStart = _i;
        }
        return std::nullopt;
    }

    // Depth rises by one per nested object or array; beyond kMaxDepth the scan fails instead of
    // recursing further.
    bool skipValue(int depth) {
        if (depth > kMaxDepth)
            return false;
        skipSpace();
        const char c = peek();
        if (c == '"')
            return string().has_value();
        if (c == '{') {
            ++_i;
            return members([&](const QString &) { return skipValue(depth + 1); });
        }
        if (c == '[') {
            ++_i;
            skipSpace();
            if (take(']'))
                return true;
            while (true) {
                if (!skipValue(depth + 1))
                    return false;
                skipSpace();
                if (take(']'))
                    return true;
                if (!take(','))
                    return false;
            }
        }
        // A number or a literal: everything up to the next separator.
        const qsizetype start = _i;
        const auto separator = [](char ch) {
            return ch == ',' || ch == ']' || ch == '}' || ch == ' ' || ch == '\t' || ch == '\n' ||
                   ch == '\r';
        };
        while (_i < _s.size() && !separator(peek()))
            ++_i;
        // Any non-empty run counts as a value; an empty one, as at a stray ',' or the end of the
        // text, fails.
        return _i > start;
    }

    // Held by reference, so the text must outlive the scanner, as it does for the temporaries made
    // below.
    const QByteArray &_s;
    qsizetype _i = 0;
};

} // namespace

std::optional<QStringList> firstObjectKeys(const QByteArray &text, const QString &arrayKey) {
    return KeyScanner(text).firstObjectKeys(arrayKey);
}

std::optional<QHash<QString, QByteArray>> memberLiterals(const QByteArray &text) {
    return KeyScanner(text).memberLiterals();
}

} // namespace json
