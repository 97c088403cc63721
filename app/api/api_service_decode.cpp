#include "api/api_service_decode.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QStringDecoder>
#include <new>

namespace apidecode {

namespace {

bool isUtf8(const QByteArray &charset) {
    return charset.isEmpty() || charset == "utf-8" || charset == "utf8";
}

// The text decoder drops a leading byte order mark; the JSON parser would reject it. The view
// shares the body's bytes.
QByteArray withoutUtf8Bom(const QByteArray &body) {
    if (!body.startsWith("\xEF\xBB\xBF"))
        return body;
    return QByteArray::fromRawData(body.constData() + 3, body.size() - 3);
}

} // namespace

QByteArray charsetOf(const QByteArray &contentType) {
    const QList<QByteArray> params = contentType.split(';');
    for (qsizetype i = 1; i < params.size(); ++i) {
        const QByteArray p = params.at(i).trimmed();
        const qsizetype eq = p.indexOf('=');
        if (eq < 0 || p.left(eq).trimmed().toLower() != "charset")
            continue;
        QByteArray v = p.mid(eq + 1).trimmed();
        if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"'))
            v = v.mid(1, v.size() - 2);
        return v.trimmed().toLower();
    }
    return {};
}

std::optional<QString> bodyText(const QByteArray &contentType, const QByteArray &body) {
    QByteArray charset = charsetOf(contentType);
    if (charset.isEmpty())
        charset = "utf-8";
    QStringDecoder decoder(charset.constData(), QStringDecoder::Flag::Stateless);
    if (!decoder.isValid())
        return std::nullopt;
    QString text = decoder.decode(body);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::optional<QJsonObject> bodyObject(const QByteArray &contentType, const QByteArray &body) {
    const QByteArray charset = charsetOf(contentType);
    QJsonParseError error{};
    QJsonDocument doc;
    if (isUtf8(charset)) {
        // Nearly every answer: the parser reads the bytes where they are and rejects malformed
        // UTF-8 itself, so no text copy of the body is ever made.
        doc = QJsonDocument::fromJson(withoutUtf8Bom(body), &error);
    } else {
        const auto text = bodyText(contentType, body);
        if (!text)
            return std::nullopt;
        doc = QJsonDocument::fromJson(text->toUtf8(), &error);
    }
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

ResultMap decodeBody(int status, const QByteArray &contentType, const QByteArray &body) {
    ResultMap map;
    try {
        map = bodyObject(contentType, body).value_or(ResultMap());
    } catch (const std::bad_alloc &) {
        // A body too large to decode is treated like any other body that is not an object.
        map = ResultMap();
    }
    map.insert(QStringLiteral("_ok"), status >= 200 && status <= 299);
    map.insert(QStringLiteral("_status"), status);
    return map;
}

} // namespace apidecode
