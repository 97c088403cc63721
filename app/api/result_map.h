#pragma once
// The result map every service operation answers with: the decoded body object plus `_ok`
// (status 200..299) and `_status` (0 when no answer came).

#include <QJsonObject>
#include <QString>

using ResultMap = QJsonObject;

namespace result {

inline constexpr auto kNetworkErrorText = "Network error. Please try again.";

[[nodiscard]] inline bool ok(const ResultMap &m) {
    return m.value(QStringLiteral("_ok")).toBool();
}

[[nodiscard]] inline int status(const ResultMap &m) {
    return m.value(QStringLiteral("_status")).toInt();
}

// The answer's `message`, else its `error`, when either is a non-empty text; else the fallback.
[[nodiscard]] inline QString messageOr(const ResultMap &m, const QString &fallback) {
    for (const auto &key : {QStringLiteral("message"), QStringLiteral("error")}) {
        const QJsonValue v = m.value(key);
        if (v.isString() && !v.toString().isEmpty())
            return v.toString();
    }
    return fallback;
}

[[nodiscard]] inline ResultMap networkError() {
    return ResultMap{{QStringLiteral("_ok"), false},
                     {QStringLiteral("_status"), 0},
                     {QStringLiteral("message"), QString::fromLatin1(kNetworkErrorText)}};
}

} // namespace result
