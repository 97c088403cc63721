// libFuzzer target: the hand-written scanners of JSON text, which learn what QJsonObject forgets
// (the order in which an object's members are written, and how each value is written). On any
// text that QJsonDocument reads they must agree with it and with a second, flat reading of the
// text whose strings QJsonDocument decodes: the same members, in the order of the text, each
// value written as it parses. Other text need only be survived.
// The input is JSON text.

#include "fuzz_support.h"
#include "utils/json_read.h"
#include "utils/json_strict.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <cstring>
#include <optional>
#include <vector>

namespace {

constexpr int kMaxArrayKeys = 8;

// One token of valid JSON text, with the number of containers around it.
struct Token {
    char kind; // one of {}[]:, or '"' for a string, 'l' for a number or a literal
    qsizetype begin;
    qsizetype end;
    int level;
};

// The tokens of the first value of text that QJsonDocument has read; what follows it is left.
std::vector<Token> tokensOf(const QByteArray &t) {
    std::vector<Token> out;
    int level = 0;
    qsizetype i = 0;
    const qsizetype n = t.size();
    while (i < n) {
        const char c = t.at(i);
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            ++i;
        } else if (c == '{' || c == '[') {
            out.push_back({c, i, i + 1, level++});
            ++i;
        } else if (c == '}' || c == ']') {
            out.push_back({c, i, i + 1, --level});
            ++i;
            if (level == 0)
                break;
        } else if (c == ':' || c == ',') {
            out.push_back({c, i, i + 1, level});
            ++i;
        } else if (c == '"') {
            qsizetype j = i + 1;
            while (j < n && t.at(j) != '"')
                j += t.at(j) == '\\' ? 2 : 1;
            out.push_back({'"', i, j + 1, level});
            i = j + 1;
        } else {
            qsizetype j = i;
            while (j < n && !std::strchr(",]}: \t\r\n", t.at(j)))
                ++j;
            out.push_back({'l', i, j, level});
            i = j;
        }
    }
    return out;
}

class FlatReading {
public:
    explicit FlatReading(const QByteArray &text) : _t(text), _tokens(tokensOf(text)) {}

    // Each member of the top-level object with its value's text; the last of a repeated name.
    QHash<QString, QByteArray> literals() const {
        QHash<QString, QByteArray> out;
        for (const Member &m : members(0))
            out.insert(m.name, _t.mid(at(m.value).begin, at(m.end - 1).end - at(m.value).begin));
        return out;
    }

    // The member names of the first object element of the array member `arrayKey`.
    std::optional<QStringList> firstObjectKeys(const QString &arrayKey) const {
        std::optional<size_t> array;
        for (const Member &m : members(0)) {
            if (m.name == arrayKey)
                array = m.value;
        }
        if (!array || at(*array).kind != '[')
            return std::nullopt;
        size_t k = *array + 1;
        while (at(k).kind != ']') {
            if (at(k).kind == '{') {
                QStringList keys;
                for (const Member &m : members(k)) {
                    if (!keys.contains(m.name))
                        keys << m.name;
                }
                return keys;
            }
            k = valueEnd(k);
            if (at(k).kind == ',')
                ++k;
        }
        return std::nullopt;
    }

private:
    struct Member {
        QString name;
        size_t value; // the value's first token
        size_t end;   // one past its last
    };

    // Past the end reads as an unmatched close, which ends every walk.
    Token at(size_t k) const { return k < _tokens.size() ? _tokens[k] : Token{'}', 0, 0, -1}; }

    size_t valueEnd(size_t k) const {
        const Token first = at(k);
        if (first.kind != '{' && first.kind != '[')
            return k + 1;
        size_t j = k + 1;
        while (j < _tokens.size() && (_tokens[j].level != first.level ||
                                      (_tokens[j].kind != '}' && _tokens[j].kind != ']')))
            ++j;
        return j + 1;
    }

    std::vector<Member> members(size_t open) const {
        std::vector<Member> out;
        size_t k = open + 1;
        while (at(k).kind == '"') {
            const Token name = at(k);
            const auto decoded = json::parse(_t.mid(name.begin, name.end - name.begin));
            FUZZ_CHECK(decoded && decoded->isString());
            const size_t end = valueEnd(k + 2);
            out.push_back({decoded->toString(), k + 2, end});
            k = end;
            if (at(k).kind == ',')
                ++k;
        }
        return out;
    }

    const QByteArray &_t;
    std::vector<Token> _tokens;
};

QSet<QString> keySet(const QStringList &keys) {
    return QSet<QString>(keys.cbegin(), keys.cend());
}

void checkValid(const QByteArray &text, const QJsonObject &object) {
    const FlatReading flat(text);

    const auto literals = json::memberLiterals(text);
    FUZZ_CHECK(literals.has_value());
    FUZZ_CHECK(*literals == flat.literals());
    FUZZ_CHECK(keySet(literals->keys()) == keySet(object.keys()));
    for (auto it = literals->cbegin(); it != literals->cend(); ++it) {
        const auto reread = json::parse(it.value());
        FUZZ_CHECK(reread && *reread == object.value(it.key()));
    }

    QStringList arrayKeys{QStringLiteral("data"), QStringLiteral("missing")};
    for (const QString &key : object.keys()) {
        if (object.value(key).isArray() && arrayKeys.size() < kMaxArrayKeys)
            arrayKeys << key;
    }
    for (const QString &key : arrayKeys) {
        const auto keys = json::firstObjectKeys(text, key);
        FUZZ_CHECK(keys == flat.firstObjectKeys(key));
        std::optional<QJsonObject> first;
        for (const QJsonValue &e : json::array(object.value(key))) {
            if (e.isObject()) {
                first = e.toObject();
                break;
            }
        }
        FUZZ_CHECK(keys.has_value() == first.has_value());
        if (keys) {
            FUZZ_CHECK(keySet(*keys) == keySet(first->keys()));
            FUZZ_CHECK(keys->size() == first->size());
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray text = fuzz::bytes(data, size);
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error == QJsonParseError::NoError && doc.isObject()) {
        checkValid(text, doc.object());
        return 0;
    }
    // Whatever the text, a scanner never names a member twice.
    if (const auto keys = json::firstObjectKeys(text, QStringLiteral("data")))
        FUZZ_CHECK(keySet(*keys).size() == keys->size());
    (void)json::memberLiterals(text);
    return 0;
}
