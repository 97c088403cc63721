// libFuzzer target: arbitrary answers through the body decoding and every lenient reader.
//
// Input layout: byte 0 picks the status, byte 1 the length n (0..63) of the Content-Type that
// follows in the next n bytes; the rest is the body.

#include "api/api_service_decode.h"
#include "fuzz_support.h"
#include "utils/json_read.h"

#include <QJsonArray>
#include <cstddef>
#include <cstdint>

namespace {

constexpr int kStatuses[] = {0, 200, 201, 204, 299, 300, 400, 404, 500, 503};
constexpr int kMaxDepth = 6;

void readValue(const QJsonValue &v) {
    (void)json::text(v, QStringLiteral("fallback"));
    (void)json::optText(v);
    (void)json::nonEmptyText(v);
    (void)json::intFromNumber(v);
    (void)json::optInt(v);
    (void)json::integer(v, -1);
    (void)json::optNumber(v);
    (void)json::number(v, -1.0);
    (void)json::optBool(v);
    (void)json::boolean(v, true);
    (void)json::setOnlyByTrue(v, false);
    (void)json::clearedOnlyByFalse(v, true);
    (void)json::textList(v);
    (void)json::object(v);
    (void)json::array(v);
    (void)json::dateTime(v);
    (void)json::numberOnly(v);
    (void)json::truncatedInt(v);
    const QString t = json::text(v);
    for (const qsizetype n : {qsizetype(0), qsizetype(1), qsizetype(7), t.size() / 2})
        (void)json::truncated(t, n);
}

void readAll(const QJsonValue &root) {
    fuzz::forEachValue(root, kMaxDepth, [](const QJsonValue &v) {
        readValue(v);
        const QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            (void)json::presentButNotArray(o, it.key());
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2)
        return 0;
    const int status = kStatuses[data[0] % std::size(kStatuses)];
    const size_t typeLength = std::min<size_t>(data[1] % 64, size - 2);
    const QByteArray contentType(reinterpret_cast<const char *>(data + 2), qsizetype(typeLength));
    const QByteArray body(reinterpret_cast<const char *>(data + 2 + typeLength),
                          qsizetype(size - 2 - typeLength));

    const ResultMap map = apidecode::decodeBody(status, contentType, body);
    // The status always decides; the body can never forge it.
    FUZZ_CHECK(map.value(QStringLiteral("_status")).toInt() == status);
    FUZZ_CHECK(map.value(QStringLiteral("_ok")).toBool() == (status >= 200 && status <= 299));
    readAll(map);
    (void)apidecode::charsetOf(contentType);
    (void)apidecode::bodyObject(contentType, body);

    if (const auto parsed = json::parse(body))
        readAll(*parsed);
    return 0;
}
