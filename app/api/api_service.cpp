// The shared client and the request plumbing every operation goes through.

#include "api/api_service.h"

#include "api/api_service_decode.h"
#include "api/api_service_internal.h"
#include "api/app_config.h"
#include "api/shared_service.h"
#include "utils/json_read.h"

#include <QCoroNetworkReply>
#include <QFile>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMimeDatabase>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

Q_LOGGING_CATEGORY(lcApi, "norvik.api", QtInfoMsg)

namespace {

// watchTransfer reads the idle limit when each request starts, so a change made through
// setTransferIdleLimit applies only to requests started afterwards.
constexpr std::chrono::milliseconds kDefaultTransferIdleLimit{30'000};
std::chrono::milliseconds gTransferIdleLimit = kDefaultTransferIdleLimit;
// Far above any answer the service gives; only a runaway body reaches it.
constexpr qint64 kDefaultAnswerSizeLimit = 256LL * 1024 * 1024;
// Read twice for each request: by watchTransfer when the transfer starts, and again by collect
// when the answer is read.
qint64 gAnswerSizeLimit = kDefaultAnswerSizeLimit;

// These are the RFC 3986 unreserved characters, the only bytes the encoders below pass through
// unchanged. Every byte of a multi-byte UTF-8 sequence falls outside all these ranges and is
// escaped.
bool isUnreserved(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

// Writes one byte as "%" plus two upper-case hex digits, high nibble first. For example, a space
// (0x20) becomes "%20".
QByteArray hexEscape(uchar c) {
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out("%");
    out += hex[c >> 4];
    out += hex[c & 0xF];
    return out;
}

// One path segment: everything but the unreserved characters escaped, so "/", "?" or "#" in an
// identifier stay inside it.
QByteArray encodeSegment(const QString &segment) {
    const QByteArray utf8 = segment.toUtf8();
    QByteArray out;
    out.reserve(utf8.size());
    // Works on UTF-8 bytes, so "a/b" becomes "a%2Fb" and a space becomes "%20", never "+".
    for (const char c : utf8) {
        if (isUnreserved(c))
            out += c;
        else
            out += hexEscape(uchar(c));
    }
    return out;
}

// "." and ".." cannot be sent as names (addresses normalise them away, moving up the path), and
// an empty segment may be collapsed by the service into its parent.
bool isAddressableSegment(const QString &segment) {
    return !segment.isEmpty() && segment != QLatin1String(".") && segment != QLatin1String("..");
}

// A query key or value as a form would send it: UTF-8, space as "+".
QByteArray encodeQueryPart(const QString &s) {
    const QByteArray utf8 = s.toUtf8();
    QByteArray out;
    out.reserve(utf8.size());
    // Example: "Ann Lee&co" becomes "Ann+Lee%26co". A literal "+" is not unreserved, so it is sent
    // as "%2B" and cannot be read back as a space.
    for (const char c : utf8) {
        if (isUnreserved(c))
            out += c;
        else if (c == ' ')
            out += '+';
        else
            out += hexEscape(uchar(c));
    }
    return out;
}

// Joins the pairs in list order with "&" and always writes "=", even for an empty value. Duplicate
// keys are kept, and an empty list gives an empty array.
QByteArray encodeQuery(const QList<std::pair<QString, QString>> &query) {
    QByteArray out;
    for (const auto &[key, value] : query) {
        if (!out.isEmpty())
            out += '&';
        out += encodeQueryPart(key);
        out += '=';
        out += encodeQueryPart(value);
    }
    return out;
}

// Takes a key as it appears in an encoded query and undoes both "+" and percent escapes before an
// exact, case-sensitive comparison. An escaped spelling of a secret key is therefore still
// matched.
bool isSecretKey(const QByteArray &encodedKey) {
    QByteArray k = encodedKey;
    k.replace('+', ' ');
    const QByteArray decoded = QByteArray::fromPercentEncoding(k);
    return decoded == "token" || decoded == "tokenId";
}

// Aborts a reply once no bytes have moved for the idle limit (any progress restarts the clock),
// or once its answer grows past the size limit.
void watchTransfer(QNetworkReply *reply) {
    // The limit is captured now, so a later setAnswerSizeLimit does not affect a transfer already
    // under way. The check fires on either the bytes received so far or the announced total,
    // whichever first exceeds the limit.
    const qint64 sizeLimit = gAnswerSizeLimit;
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [reply, sizeLimit](qint64 received, qint64 total) {
                         if (received > sizeLimit || total > sizeLimit) {
                             qCDebug(lcApi) << "answer too large, aborting"
                                            << APIService::redacted(reply->url());
                             reply->abort();
                         }
                     });
    // Parented to the reply, so it is destroyed with it. Because it is single-shot, each restart
    // grants a full new idle period.
    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    timer->setInterval(gTransferIdleLimit);
    QObject::connect(timer, &QTimer::timeout, reply, [reply] {
        qCDebug(lcApi) << "transfer stalled, aborting" << APIService::redacted(reply->url());
        reply->abort();
    });
    // Each connection uses the timer as its context, so progress signals that arrive after the
    // timer is gone call nothing. New headers count as progress too.
    const auto restart = [timer] { timer->start(); };
    QObject::connect(reply, &QNetworkReply::uploadProgress, timer, restart);
    QObject::connect(reply, &QNetworkReply::downloadProgress, timer, restart);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, timer, restart);
    // Stopping on finish keeps a pending timeout from aborting a reply that has already completed.
    QObject::connect(reply, &QNetworkReply::finished, timer, &QTimer::stop);
    timer->start();
}

// An answer the service actually sent; nothing for connection failures and aborted transfers.
std::optional<apiinternal::Answer> collect(QNetworkReply *reply) {
    if (!reply)
        return std::nullopt;
    const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const auto error = reply->error();
    // Codes below 200 are transport and proxy failures; an answer cut short is no answer.
    const bool transportFailure = error != QNetworkReply::NoError && int(error) < 200;
    // An abort from watchTransfer or from a departed owner reports OperationCanceledError, which
    // is below 200, so it yields nothing. HTTP error statuses such as 404 map to codes above 200
    // and are kept as answers.
    if (!statusAttr.isValid() || transportFailure) {
        qCDebug(lcApi) << "no answer from" << APIService::redacted(reply->url()) << error;
        return std::nullopt;
    }
    // Measures the bytes still unread. An oversized body gives no answer at all rather than a
    // partial one.
    if (reply->bytesAvailable() > gAnswerSizeLimit) {
        qCDebug(lcApi) << "answer too large from" << APIService::redacted(reply->url());
        return std::nullopt;
    }
    apiinternal::Answer a;
    a.status = statusAttr.toInt();
    a.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    if (a.contentType.isEmpty())
        a.contentType = reply->rawHeader("Content-Type");
    a.body = reply->readAll();
    return a;
}

// Strips trailing "/" or "\" and returns what follows the last separator of either kind, so
// "dir/photo.jpg/" gives "photo.jpg". With no separator, lastIndexOf gives -1 and mid(0) returns
// the whole path.
QString lastSegment(const QString &path) {
    QString p = path;
    while (p.endsWith(QLatin1Char('/')) || p.endsWith(QLatin1Char('\\')))
        p.chop(1);
    const qsizetype slash =
        std::max(p.lastIndexOf(QLatin1Char('/')), p.lastIndexOf(QLatin1Char('\\')));
    return p.mid(slash + 1);
}

// A header parameter value in quotes; quotes and line breaks cannot end the header early.
QByteArray quotedParam(const QString &value) {
    QByteArray v = value.toUtf8();
    // A name such as a"b is sent as "a%22b", quotes included.
    v.replace('\r', "").replace('\n', "").replace('"', "%22");
    return '"' + v + '"';
}

} // namespace

// ---- shared client ----

QNetworkAccessManager &APIService::client() {
    // Created on first use and kept for the life of the program.
    static auto *manager = new QNetworkAccessManager;
    return *manager;
}

ResultMap APIService::_decodeResponse(QNetworkReply *reply) {
    if (!reply)
        return _networkError();
    // A reply without a status attribute reads as 0, and that 0 is passed to decodeBody like any
    // other status.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    QByteArray contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    if (contentType.isEmpty())
        contentType = reply->rawHeader("Content-Type");
    return apidecode::decodeBody(status, contentType, reply->readAll());
}

ResultMap APIService::_networkError() {
    return result::networkError();
}

QString APIService::getMimeType(const QString &path) {
    static const QString kFallback = QStringLiteral("application/octet-stream");
    const QString name = lastSegment(path);
    // Only the final path part is matched. A name without a dot gets the fallback without
    // consulting the database: "notes" is sent as application/octet-stream, while "scan.pdf" gets
    // the database's first match.
    if (!name.contains(QLatin1Char('.')))
        return kFallback;
    const QList<QMimeType> types = QMimeDatabase().mimeTypesForFileName(name);
    if (types.isEmpty() || !types.constFirst().isValid())
        return kFallback;
    return types.constFirst().name();
}

QUrl APIService::buildUrl(const QStringList &segments,
                          const QList<std::pair<QString, QString>> &query) {
    // Every segment is checked before anything is built, so one bad segment anywhere yields an
    // empty URL. send and sendMultipart treat that as a failure before opening any connection.
    for (const QString &segment : segments) {
        if (!isAddressableSegment(segment)) {
            qCDebug(lcApi) << "refusing an address with an empty or dot segment";
            return QUrl();
        }
    }
    // The configured base path is kept, so a base of "/v1" yields "/v1/api/<segments>". The slash
    // is added only when missing, so it never doubles.
    QUrl url = AppConfig::serviceUrl();
    QByteArray path = url.path(QUrl::FullyEncoded).toUtf8();
    if (!path.endsWith('/'))
        path += '/';
    path += "api";
    for (const QString &segment : segments) {
        path += '/';
        path += encodeSegment(segment);
    }
    // The path is already percent-encoded here and is set exactly as built.
    url.setPath(QString::fromLatin1(path), QUrl::StrictMode);
    // An empty query also clears any query the base URL carried. Example: segments {"inst 1",
    // "groups"} with query {page: 1} give ".../api/inst%201/groups?page=1".
    if (query.isEmpty())
        url.setQuery(QString());
    else
        url.setQuery(QString::fromLatin1(encodeQuery(query)), QUrl::StrictMode);
    return url;
}

QString APIService::redacted(const QUrl &url) {
    QUrl copy = url;
    // User info is dropped entirely, and the query is then split on "&" so each pair can be
    // checked on its own.
    copy.setUserInfo(QString());
    if (!copy.hasQuery())
        return copy.toString(QUrl::FullyEncoded);
    QList<QByteArray> pairs = copy.query(QUrl::FullyEncoded).toUtf8().split('&');
    for (QByteArray &pair : pairs) {
        const qsizetype eq = pair.indexOf('=');
        // A pair without "=" is treated as a bare key, and a secret one gains "=***". For example,
        // "page=2&tokenId=abc" is logged as "page=2&tokenId=***".
        const QByteArray key = eq < 0 ? pair : pair.left(eq);
        if (isSecretKey(key))
            pair = key + "=***";
    }
    copy.setQuery(QString::fromLatin1(pairs.join('&')), QUrl::StrictMode);
    return copy.toString(QUrl::FullyEncoded);
}

void APIService::setTransferIdleLimit(std::chrono::milliseconds limit) {
    gTransferIdleLimit = limit.count() > 0 ? limit : kDefaultTransferIdleLimit;
}

std::chrono::milliseconds APIService::transferIdleLimit() {
    return gTransferIdleLimit;
}

void APIService::setAnswerSizeLimit(qint64 bytes) {
    gAnswerSizeLimit = bytes > 0 ? bytes : kDefaultAnswerSizeLimit;
}

// ---- plumbing ----

namespace apiinternal {

// Keeps the instance id, the token and the calling owner from the stored login details. When no
// details are stored it gives nullopt, which every caller below turns into a failure.
QCoro::Task<std::optional<Session>> session() {
    // Taken before the first suspension, so it records the owner current at the call, not one
    // current when the await resumes.
    const api::RequestOwner owner = api::RequestOwner::current();
    const std::optional<QJsonObject> details = co_await SharedService::loginDetails();
    if (!details)
        co_return std::nullopt;
    Session s;
    s.instanceId = json::text(details->value(QStringLiteral("instanceId")));
    s.token = json::text(details->value(QStringLiteral("tokenId")));
    s.owner = owner;
    co_return s;
}

QByteArray jsonText(const QJsonValue &value) {
    // Wrapping in an array lets QJsonDocument write any value, including texts and numbers.
    QJsonArray wrapper;
    wrapper.append(value);
    QByteArray text = QJsonDocument(wrapper).toJson(QJsonDocument::Compact);
    // Drops the surrounding brackets: a text hi becomes ["hi"] and then "hi", with its quotes and
    // JSON escapes intact.
    return text.mid(1, text.size() - 2);
}

// Members are appended in call order with no check for repeated keys, so adding a key twice writes
// it twice. Example: add("a", 1).add("b", "x") and then bytes() gives {"a":1,"b":"x"}; with no
// members it gives {}.
JsonBody &JsonBody::add(const QString &key, const QJsonValue &value) {
    if (!_members.isEmpty())
        _members += ',';
    _members += jsonText(key);
    _members += ':';
    _members += jsonText(value);
    return *this;
}

QByteArray JsonBody::bytes() const {
    return '{' + _members + '}';
}

// The instance id is the first segment, so an empty stored id makes buildUrl refuse the address
// and the request fails without being sent.
QStringList instancePath(const Session &s, const QStringList &rest) {
    QStringList segments{s.instanceId};
    segments += rest;
    return segments;
}

// The token is appended last, after the caller's own query pairs.
Query withToken(const Session &s, Query query) {
    query.append({QStringLiteral("token"), s.token});
    return query;
}

namespace {

// Sets up the transfer watch, waits for the reply to finish, reads the answer and schedules the
// reply for deletion.
QCoro::Task<std::optional<Answer>> finish(QNetworkReply *reply, QObject *abortWith = nullptr) {
    // The reply can be deleted while this coroutine is suspended. The guard turns that case into a
    // null check.
    QPointer<QNetworkReply> guard(reply);
    watchTransfer(reply);
    // When the owner object is destroyed, the reply is aborted. Using the reply as the connection
    // context removes the connection once the reply is gone.
    if (abortWith)
        QObject::connect(abortWith, &QObject::destroyed, reply, &QNetworkReply::abort);
    co_await reply;
    if (!guard)
        co_return std::nullopt;
    std::optional<Answer> answer;
    // Any exception thrown while reading becomes no answer, so failures stay inside the optional
    // result.
    try {
        answer = collect(guard);
    } catch (...) {
        answer = std::nullopt;
    }
    // Freed on a later event-loop pass. On the path where the guard went null, there is nothing
    // left to free.
    guard->deleteLater();
    co_return answer;
}

} // namespace

QCoro::Task<std::optional<Answer>> send(Request request) {
    // Only reads are tied to the owner. A GET without a body is skipped if the owner is already
    // gone and aborted if it goes while in flight; writes run regardless.
    const bool read = request.method == "GET" && !request.body;
    if (request.url.isEmpty() || (read && request.owner.gone()))
        co_return std::nullopt;
    QNetworkRequest req(request.url);
    switch (request.contentType) {
    case ContentType::None:
        break;
    case ContentType::Json:
        req.setRawHeader("Content-Type", "application/json");
        break;
    case ContentType::JsonUtf8:
        req.setRawHeader("Content-Type", "application/json; charset=utf-8");
        break;
    }
    qCDebug(lcApi).noquote() << request.method << APIService::redacted(request.url);
    QNetworkAccessManager &nam = APIService::client();
    QNetworkReply *reply = nullptr;
    // GET and DELETE without a body use the dedicated calls. Any other method, or a DELETE with a
    // body such as removeGroupMembers, goes through sendCustomRequest, with an empty body when
    // none was given.
    if (request.method == "GET" && !request.body)
        reply = nam.get(req);
    else if (request.method == "DELETE" && !request.body)
        reply = nam.deleteResource(req);
    else
        reply = nam.sendCustomRequest(req, request.method, request.body.value_or(QByteArray()));
    co_return co_await finish(reply, read ? request.owner.object() : nullptr);
}

// Takes ownership of the form. It is deleted here when the address is empty; otherwise it is
// reparented to the reply and freed along with it.
QCoro::Task<std::optional<Answer>> sendMultipart(QUrl url, QHttpMultiPart *form) {
    if (url.isEmpty()) {
        delete form;
        co_return std::nullopt;
    }
    QNetworkRequest req(url);
    qCDebug(lcApi).noquote() << "POST (multipart)" << APIService::redacted(url);
    QNetworkReply *reply = APIService::client().post(req, form);
    form->setParent(reply);
    co_return co_await finish(reply);
}

// Any answer, whatever its status, goes to decodeBody. Only a missing answer becomes the network
// error.
QCoro::Task<ResultMap> fetchMap(Request request) {
    const std::optional<Answer> answer = co_await send(std::move(request));
    if (!answer)
        co_return APIService::_networkError();
    co_return apidecode::decodeBody(answer->status, answer->contentType, answer->body);
}

// With no session this gives the network error. A refused address reaches send as an empty URL,
// which yields no answer and so also becomes the network error.
QCoro::Task<ResultMap> instanceRequest(QByteArray method, QStringList rest, Query query,
                                       ContentType type, std::optional<QByteArray> body) {
    const auto s = co_await session();
    if (!s)
        co_return APIService::_networkError();
    Request request;
    request.method = method;
    request.url = APIService::buildUrl(instancePath(*s, rest), withToken(*s, query));
    request.contentType = type;
    request.body = std::move(body);
    request.owner = s->owner;
    co_return co_await fetchMap(std::move(request));
}

QCoro::Task<ResultMap> getMap(QStringList rest, Query query) {
    return instanceRequest("GET", std::move(rest), std::move(query), ContentType::None,
                           std::nullopt);
}

// POST with an empty body and no content type.
QCoro::Task<ResultMap> postEmpty(QStringList rest) {
    // Passes an empty body rather than nullopt. POST goes through sendCustomRequest and sends zero
    // bytes.
    return instanceRequest("POST", std::move(rest), {}, ContentType::None, QByteArray());
}

QCoro::Task<ResultMap> deleteMap(QStringList rest) {
    // With no body, send uses deleteResource.
    return instanceRequest("DELETE", std::move(rest), {}, ContentType::None, std::nullopt);
}

QCoro::Task<ResultMap> sendJson(QByteArray method, QStringList rest, QByteArray body, Query query) {
    return instanceRequest(method, std::move(rest), std::move(query), ContentType::JsonUtf8,
                           std::move(body));
}

// If the session is missing, the form is never released and stays with the Form object.
QCoro::Task<ResultMap> postForm(QStringList rest, Query query, std::shared_ptr<Form> form) {
    const auto s = co_await session();
    if (!s)
        co_return APIService::_networkError();
    const QUrl url = APIService::buildUrl(instancePath(*s, rest), withToken(*s, query));
    // release hands the multipart to sendMultipart, which owns it from then on.
    const std::optional<Answer> answer = co_await sendMultipart(url, form->release());
    if (!answer)
        co_return APIService::_networkError();
    co_return apidecode::decodeBody(answer->status, answer->contentType, answer->body);
}

// The Form owns the multipart until release is called.
Form::Form() : _form(new QHttpMultiPart(QHttpMultiPart::FormDataType)) {}

// After release, _form is null, so this delete does nothing.
Form::~Form() {
    delete _form;
}

void Form::addField(const QString &name, const QString &value) {
    QHttpPart part;
    part.setRawHeader("Content-Disposition", "form-data; name=" + quotedParam(name));
    part.setBody(value.toUtf8());
    _form->append(part);
}

// Returns false and appends nothing when the file cannot be opened.
bool Form::addFile(const QString &name, const QString &path, bool lowerCaseType) {
    // Parented to the multipart, so the file stays open for the upload and is freed with the form.
    auto *file = new QFile(path, _form);
    if (!file->open(QIODevice::ReadOnly)) {
        qCDebug(lcApi) << "cannot open upload" << file->errorString();
        delete file;
        return false;
    }
    QString type = APIService::getMimeType(path);
    const qsizetype slash = type.indexOf(QLatin1Char('/'));
    QString major = slash < 0 ? type : type.left(slash);
    QString minor = slash < 0 ? QString() : type.mid(slash + 1);
    // Each half of the type can be lower-cased on request. For example, image/JPEG is sent as
    // image/jpeg when lowerCaseType is set.
    if (lowerCaseType) {
        major = major.toLower();
        minor = minor.toLower();
    }
    QHttpPart part;
    part.setRawHeader("Content-Disposition", "form-data; name=" + quotedParam(name) +
                                                 "; filename=" + quotedParam(lastSegment(path)));
    part.setRawHeader("Content-Type", (major + QLatin1Char('/') + minor).toUtf8());
    part.setBodyDevice(file);
    _form->append(part);
    return true;
}

// Hands the multipart to the caller, who owns it from then on; the Form keeps no pointer to it.
QHttpMultiPart *Form::release() {
    QHttpMultiPart *form = _form;
    _form = nullptr;
    return form;
}

} // namespace apiinternal
