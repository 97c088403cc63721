#pragma once
// Turning an answer's status, content type and bytes into the result map. Kept free of any
// network type so that it can be exercised on arbitrary bytes.

#include "api/result_map.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace apidecode {

// The charset parameter of a Content-Type value, lower-cased; empty when none is declared.
[[nodiscard]] QByteArray charsetOf(const QByteArray &contentType);

// The body as text in the declared charset (UTF-8 when none is declared); nothing when the
// charset is unknown or the bytes are not valid in it.
[[nodiscard]] std::optional<QString> bodyText(const QByteArray &contentType,
                                              const QByteArray &body);

// The body as a JSON object; nothing when it is not text in its charset or not a JSON object.
[[nodiscard]] std::optional<QJsonObject> bodyObject(const QByteArray &contentType,
                                                    const QByteArray &body);

// The body's JSON object (empty for anything else) with `_ok` and `_status` written over it.
[[nodiscard]] ResultMap decodeBody(int status, const QByteArray &contentType,
                                   const QByteArray &body);

} // namespace apidecode
