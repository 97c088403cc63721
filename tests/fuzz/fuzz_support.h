#pragma once
// What the fuzz targets share: a check that stops the run with its condition when a property
// does not hold, the input as bytes or text, and a walk over every value of a JSON tree.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: property does not hold: %s\n", __FILE__, __LINE__,        \
                         #condition);                                                              \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

namespace fuzz {

// The input without a copy; valid for the current run only.
inline QByteArray bytes(const uint8_t *data, size_t size) {
    return QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
}

inline QString text(const uint8_t *data, size_t size) {
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

// Calls `fn` with `value` and every value inside it, down to `maxDepth` levels.
template <typename Fn> void forEachValue(const QJsonValue &value, int maxDepth, const Fn &fn) {
    fn(value);
    if (maxDepth <= 0)
        return;
    if (value.isObject()) {
        const QJsonObject o = value.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            forEachValue(it.value(), maxDepth - 1, fn);
    } else if (value.isArray()) {
        for (const QJsonValue &e : value.toArray())
            forEachValue(e, maxDepth - 1, fn);
    }
}

} // namespace fuzz
