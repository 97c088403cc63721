#pragma once
// Plumbing shared by the service operations: the session pair, building and sending requests,
// ordered JSON bodies and multipart forms. Only the api_service_*.cpp files include this.

#include "api/api_service.h"
#include "api/request_owner.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QLoggingCategory>
#include <QNetworkRequest>
#include <QUrl>
#include <chrono>
#include <memory>
#include <optional>

class QHttpMultiPart;

Q_DECLARE_LOGGING_CATEGORY(lcApi)

namespace apiinternal {

using Query = QList<std::pair<QString, QString>>;

// The stored session as two texts.
struct Session {
    QString instanceId;
    QString token;
    // Whoever started the operation: taken when the session is asked for, which every
    // operation does first, before anything is awaited.
    api::RequestOwner owner;
};
// Reads the session anew; nothing when none is stored.
QCoro::Task<std::optional<Session>> session();

// A JSON object written member by member in the order added (QJsonObject would sort them).
class JsonBody {
public:
    JsonBody &add(const QString &key, const QJsonValue &value);
    [[nodiscard]] QByteArray bytes() const;

private:
    QByteArray _members;
};
// A JSON value as compact text.
[[nodiscard]] QByteArray jsonText(const QJsonValue &value);

enum class ContentType {
    None,     // no Content-Type header
    Json,     // "application/json" (GETs that carry the header)
    JsonUtf8, // "application/json; charset=utf-8" (JSON bodies)
};

struct Request {
    QByteArray method = "GET";
    QUrl url;
    ContentType contentType = ContentType::None;
    std::optional<QByteArray> body; // set for POST/PUT/DELETE with a body (may be empty)
    // A read is not sent once its owner is gone, and is aborted when the owner goes while it
    // runs. Writes always run to the end: the service may already be acting on them.
    api::RequestOwner owner;
};

// What came back: nothing when no answer arrived (or the transfer stalled and was aborted).
struct Answer {
    int status = 0;
    QByteArray body;
    QByteArray contentType;
};

// Sends over the shared client and waits for the whole answer. Never throws.
QCoro::Task<std::optional<Answer>> send(Request request);
// Sends a multipart form (its ownership passes to the call). Never throws.
QCoro::Task<std::optional<Answer>> sendMultipart(QUrl url, QHttpMultiPart *form);

// send() and then the result map (the network-error map when no answer came).
QCoro::Task<ResultMap> fetchMap(Request request);

// A multipart form under construction. Files are streamed from disk.
class Form {
public:
    Form();
    ~Form();
    Form(const Form &) = delete;
    Form &operator=(const Form &) = delete;

    void addField(const QString &name, const QString &value);
    // False when the file cannot be opened for reading.
    [[nodiscard]] bool addFile(const QString &name, const QString &path,
                               bool lowerCaseType = false);
    // Hands the form over; the Form is empty afterwards.
    [[nodiscard]] QHttpMultiPart *release();

private:
    QHttpMultiPart *_form;
};

// Requests on "api/<instanceId>/<rest...>" with the token appended to the query; the network-error
// map when no session is stored or no answer came.
QCoro::Task<ResultMap> instanceRequest(QByteArray method, QStringList rest, Query query,
                                       ContentType type, std::optional<QByteArray> body);
QCoro::Task<ResultMap> getMap(QStringList rest, Query query = {});
// POST with an empty body and no content type.
QCoro::Task<ResultMap> postEmpty(QStringList rest);
QCoro::Task<ResultMap> deleteMap(QStringList rest);
// A JSON body with "application/json; charset=utf-8".
QCoro::Task<ResultMap> sendJson(QByteArray method, QStringList rest, QByteArray body,
                                Query query = {});
// A multipart POST on the instance; the network-error map when the form could not be built.
QCoro::Task<ResultMap> postForm(QStringList rest, Query query, std::shared_ptr<Form> form);

// Helpers for the per-instance addresses: "api/<instanceId>/<segments...>".
[[nodiscard]] QStringList instancePath(const Session &s, const QStringList &rest);
// The query with the token appended last under `token`.
[[nodiscard]] Query withToken(const Session &s, Query query = {});

} // namespace apiinternal
