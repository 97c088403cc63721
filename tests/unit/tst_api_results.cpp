// What the service operations make of the answers they get: result maps, the operations' own
// result rules, failure values, paging, uploads, safe addresses and the stalled-transfer limit.

#include "api/api_service.h"
#include "api/app_config.h"
#include "api/shared_service.h"
#include "fixtures/fake_service.h"

#include <QCoroNetworkReply>
#include <QNetworkReply>
#include <QTcpServer>
#include <QtTest>
#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using Query = QList<std::pair<QString, QString>>;

// Drives the service operations against a local fake server and checks what each one returns:
// decoded result maps, each operation's own success and failure values, contact paging, multipart
// upload forms, the addresses that are built and the idle-transfer limit. initTestCase creates one
// FakeService for the whole run. init runs before every test and every data row: it clears that
// server, points the service base address at it, stores the kInstance/kToken session and puts the
// idle limit back to zero. Each test registers answers with on, enqueue, setDefault or setHandler.
// It then awaits one or more operations synchronously through QCoro::waitFor and checks both the
// result and the requests the server recorded.
const QString kInstance = QStringLiteral("inst-1");
// The tests expect this token in request queries and form fields, but never in redacted addresses
// or in log lines.
const QString kToken = QStringLiteral("secret-tok");

// Every file goes into one function-static temporary directory, so the returned paths stay valid
// until the process exits. Calling it again with the same name reuses the same path. qFatal stops
// the whole run if the file cannot be opened, so later checks never see a missing file. The QFile
// destructor closes the file before the path is used.
QString writeFile(const QString &name, const QByteArray &content) {
    static QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    f.write(content);
    return path;
}

// The tests expect this map whenever no HTTP answer could be decoded: a refused or dropped
// connection, a stall, an oversized answer, a missing session or a refused identifier. It has _ok
// false, _status 0 and one fixed message.
QJsonObject netError() {
    return QJsonObject{
        {QStringLiteral("_ok"), false},
        {QStringLiteral("_status"), 0},
        {QStringLiteral("message"), QStringLiteral("Network error. Please try again.")}};
}

// Builds count contact objects whose phone is 1000 plus the running index, so contacts(0, 3) gives
// "1000", "1001", "1002". The paging tests compare the last phone with 1000 + expectedCount - 1,
// which shows the pages were joined in order with no gap or repeat.
QJsonArray contacts(int from, int count) {
    QJsonArray a;
    for (int i = from; i < from + count; ++i)
        a.append(QJsonObject{{QStringLiteral("phone"), QString::number(1000 + i)}});
    return a;
}

// A base address on which nothing listens.
QUrl refusedUrl() {
    // Listening on port 0 lets the system choose a free port. Closing right away leaves that port
    // with no listener, so a connection to it is refused instead of left waiting.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port));
}

// Runs every failure-valued operation and checks each answers with its own failure value.
void expectFailureValues(const ResultMap &expectedMap) {
    // The uploads need a real, readable file so that they get as far as the network. With a
    // missing file they would give the same value without sending anything (see
    // unreadableFileSendsNothing).
    const QString pdf = writeFile(QStringLiteral("f.pdf"), "x");
    QCOMPARE(QCoro::waitFor(APIService::getWebhookUrl()), expectedMap);
    QCOMPARE(
        QCoro::waitFor(APIService::sendMediaToContactGroup(QStringLiteral("g"), pdf, QString())),
        expectedMap);
    QCOMPARE(QCoro::waitFor(APIService::validateInstance(QStringLiteral("i"), QStringLiteral("t"))),
             false);
    QCOMPARE(QCoro::waitFor(APIService::getQRCode()), std::nullopt);
    QCOMPARE(QCoro::waitFor(APIService::adminMessage()), QString());
    QCOMPARE(QCoro::waitFor(APIService::deleteAccount()), false);
    QCOMPARE(QCoro::waitFor(APIService::sendMessage(QStringLiteral("1"), QStringLiteral("m"))).text,
             QStringLiteral("Error Sending"));
    QCOMPARE(
        QCoro::waitFor(APIService::sendMessageAttachment(QStringLiteral("1"), QString(), pdf, 2))
            .text,
        QStringLiteral("Error Sending Message"));
    QCOMPARE(QCoro::waitFor(APIService::addScheduleMessage(
                 QStringLiteral("once"), QStringLiteral("UTC"), QStringList{QStringLiteral("1")},
                 QStringLiteral("m"), {}, false)),
             false);
    QVERIFY(QCoro::waitFor(APIService::getContacts()).failed());
    QVERIFY(QCoro::waitFor(APIService::getGroups()).failed());
    QCOMPARE(
        QCoro::waitFor(APIService::rawTokenIdRequest("GET", QStringList{QStringLiteral("x")}, {}))
            .status,
        0);
}

} // namespace

// QtTest runs the private slots in the order they are declared. It calls init before each one and
// runs a slot once per row of its _data slot, so the tests that depend on order rely on that
// order.
class TestApiResults : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once, before any test. Parenting the server to the test object keeps it alive for the
    // whole run.
    void initTestCase() {
        _server = new FakeService(this);
        testsession::installStores();
    }

    // The base address is set again because some tests point it at refusedUrl. The session is set
    // again because some tests change it or clear it, and the idle limit is reset because some
    // tests raise it.
    void init() {
        _server->clear();
        AppConfig::setServiceUrl(_server->url());
        testsession::set(kInstance, kToken);
        APIService::setTransferIdleLimit(std::chrono::milliseconds(0));
    }

    // Runs first: the picture cache is empty until primed, then survives a new login.
    void igAvatarUrlUsesPrimedPair() {
        // Before any priming, the address is empty even though a session is stored.
        QCOMPARE(APIService::igAvatarUrl(QStringLiteral("r1")), QString());
        QCoro::waitFor(APIService::primeIgCredentials());
        // The reference holds a space and a slash. The expected query shows the space encoded as +
        // and the slash as %2F, with the token added after the ref.
        const QUrl url(APIService::igAvatarUrl(QStringLiteral("pic ref/1")));
        QCOMPARE(url.path(), QStringLiteral("/api/inst-1/ig/avatar"));
        QCOMPARE(url.query(QUrl::FullyEncoded), QStringLiteral("ref=pic+ref%2F1&token=secret-tok"));
        QCOMPARE(url.host(), _server->url().host());

        // After the session switches to another instance and priming runs again, the address still
        // carries inst-1, so the pair cached first is kept.
        testsession::set(QStringLiteral("other"), QStringLiteral("tok2"));
        QCoro::waitFor(APIService::primeIgCredentials());
        QVERIFY(
            APIService::igAvatarUrl(QStringLiteral("r")).contains(QStringLiteral("/api/inst-1/")));
        // Neither building these addresses nor the two primings sent anything to the fake server.
        QCOMPARE(_server->requests().size(), 0);
    }

    // Each row gives an HTTP status, a content type and a raw body. The expected value is the
    // whole decoded map, so any extra or missing key fails the row.
    void decodeRules_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QJsonObject>("expected");

        // Builds the expected map from the body's keys plus the _ok and _status keys that the
        // decoder adds; _ok follows the status code.
        const auto map = [](bool ok, int status, QJsonObject extra = {}) {
            extra.insert(QStringLiteral("_ok"), ok);
            extra.insert(QStringLiteral("_status"), status);
            return extra;
        };
        QTest::newRow("204 empty body") << 204 << QByteArray() << QByteArray() << map(true, 204);
        QTest::newRow("500 html page")
            << 500 << QByteArray("text/html") << QByteArray("<html><body>Oops</body></html>")
            << map(false, 500);
        // The _ok and _status keys in the body are replaced by the values taken from the real
        // status. Here 200 gives _ok true and _status 200, while n survives.
        QTest::newRow("200 with _ok false: status decides")
            << 200 << QByteArray("application/json")
            << QByteArray(R"({"_ok": false, "_status": 7, "n": 1})")
            << map(true, 200, {{QStringLiteral("n"), 1}});
        // An error status keeps the body's own fields next to _ok false, so callers can read the
        // message and error code.
        QTest::newRow("error status keeps the error object")
            << 422 << QByteArray("application/json")
            << QByteArray(R"({"message":"bad phone","error":"E1"})")
            << map(false, 422,
                   {{QStringLiteral("message"), QStringLiteral("bad phone")},
                    {QStringLiteral("error"), QStringLiteral("E1")}});
        // Only an object body adds keys. Arrays, bare numbers, bare strings and cut-off JSON leave
        // just the two status keys, and the status is still reported.
        QTest::newRow("array dropped")
            << 200 << QByteArray("application/json") << QByteArray("[1,2,3]") << map(true, 200);
        QTest::newRow("number dropped")
            << 200 << QByteArray("application/json") << QByteArray("42") << map(true, 200);
        QTest::newRow("text dropped")
            << 200 << QByteArray("application/json") << QByteArray("\"ok\"") << map(true, 200);
        QTest::newRow("truncated json") << 200 << QByteArray("application/json")
                                        << QByteArray(R"({"a": [1, 2)") << map(true, 200);
        // The declared Latin-1 charset decides how the single byte is read, giving the accented
        // name shown.
        QTest::newRow("latin-1 declared")
            << 200 << QByteArray("application/json; charset=ISO-8859-1")
            << QByteArray("{\"name\":\"Jos\xE9\"}")
            << map(true, 200, {{QStringLiteral("name"), QStringLiteral("José")}});
        // A charset value in quotes, written without a space after the semicolon, is still
        // recognised.
        QTest::newRow("quoted charset")
            << 200 << QByteArray("application/json;charset=\"utf-8\"")
            << QByteArray("{\"n\":\"\xD9\x85\"}")
            << map(true, 200, {{QStringLiteral("n"), QStringLiteral("م")}});
        // With no charset parameter the body is read as UTF-8.
        QTest::newRow("no charset is utf-8")
            << 200 << QByteArray("application/json") << QByteArray("{\"n\":\"\xC3\xA9\"}")
            << map(true, 200, {{QStringLiteral("n"), QStringLiteral("é")}});
        // A missing Content-Type header still lets a JSON object body through.
        QTest::newRow("no content type at all") << 200 << QByteArray() << QByteArray("{\"n\":1}")
                                                << map(true, 200, {{QStringLiteral("n"), 1}});
        // Bytes that are invalid in the declared charset drop the whole body instead of letting a
        // damaged value through.
        QTest::newRow("bytes invalid in charset")
            << 200 << QByteArray("application/json; charset=utf-8")
            << QByteArray("{\"n\":\"\xC3\x28\"}") << map(true, 200);
        // A leading UTF-8 byte order mark is skipped and the object after it is decoded.
        QTest::newRow("utf-8 byte order mark")
            << 200 << QByteArray("application/json") << QByteArray("\xEF\xBB\xBF{\"n\":1}")
            << map(true, 200, {{QStringLiteral("n"), 1}});
        // Malformed UTF-8 drops the body in each of these rows, whether the charset is declared or
        // not.
        QTest::newRow("invalid utf-8, no charset")
            << 200 << QByteArray("application/json") << QByteArray("{\"n\":\"\xFF\"}")
            << map(true, 200);
        QTest::newRow("overlong utf-8") << 200 << QByteArray("application/json")
                                        << QByteArray("{\"n\":\"\xC0\xAF\"}") << map(true, 200);
        QTest::newRow("utf-8 surrogate")
            << 200 << QByteArray("application/json; charset=UTF-8")
            << QByteArray("{\"n\":\"\xED\xA0\x80\"}") << map(true, 200);
        // An unrecognised charset name drops the body but keeps the status keys.
        QTest::newRow("unknown charset") << 200 << QByteArray("application/json; charset=x-klingon")
                                         << QByteArray("{\"n\":1}") << map(true, 200);
        // An object wrapping 5000 levels of arrays is not decoded, and the answer still reports
        // _ok true with its status.
        QTest::newRow("nesting too deep")
            << 200 << QByteArray("application/json")
            << (QByteArray("{\"a\":") + QByteArray(5000, '[') + QByteArray(5000, ']') + "}")
            << map(true, 200);
        // An integer too large for a double to hold exactly must come back unchanged as a 64-bit
        // integer.
        QTest::newRow("big integer kept")
            << 200 << QByteArray("application/json") << QByteArray(R"({"id": 9007199254740993})")
            << map(true, 200, {{QStringLiteral("id"), qint64(9007199254740993LL)}});
    }

    // The rows go through getWebhookUrl, whose result the tests compare whole with the decoded
    // map, so this route tests the shared decoding rules.
    void decodeRules() {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QJsonObject, expected);
        _server->on("GET", QStringLiteral("/api/inst-1/webhook"),
                    FakeAnswer::raw(body, status, contentType));
        QCOMPARE(QCoro::waitFor(APIService::getWebhookUrl()), expected);
    }

    // The reply-based entry point reads the charset from the answer's own header.
    void decodeResponseReadsTheReply() {
        // The path sits outside /api/. The 409 answer declares Latin-1, so this checks that the
        // charset and the status both come from the reply's own headers.
        _server->on(
            "GET", QStringLiteral("/probe"),
            FakeAnswer::raw("{\"n\":\"\xE9\"}", 409, "application/json; charset=iso-8859-1"));
        QNetworkReply *reply = APIService::client().get(
            QNetworkRequest(_server->url().resolved(QUrl(QStringLiteral("probe")))));
        // _decodeResponse is handed a reply that has finished, which is the state the service's
        // own operations pass it in.
        QCoro::waitFor(qCoro(reply).waitForFinished());
        const ResultMap map = APIService::_decodeResponse(reply);
        // The map is compared after deleteLater, so the decoded result does not depend on the
        // reply being kept alive.
        reply->deleteLater();
        QCOMPARE(map, (QJsonObject{{QStringLiteral("n"), QStringLiteral("é")},
                                   {QStringLiteral("_ok"), false},
                                   {QStringLiteral("_status"), 409}}));
        // A null reply gives the same map as a network failure.
        QCOMPARE(APIService::_decodeResponse(nullptr), netError());
    }

    // 60000 rows of about 40 bytes each make an answer of a few megabytes. All of them must
    // arrive, which places the size cap above this.
    void hugeBodyIsDecoded() {
        QJsonArray rows;
        for (int i = 0; i < 60000; ++i)
            rows.append(
                QJsonObject{{QStringLiteral("phone"), QString::number(i)},
                            {QStringLiteral("name"), QStringLiteral("Customer name %1").arg(i)}});
        _server->on("GET", QStringLiteral("/api/inst-1/webhook"),
                    FakeAnswer::json(QJsonObject{{QStringLiteral("data"), rows}}));
        const ResultMap r = QCoro::waitFor(APIService::getWebhookUrl());
        QCOMPARE(r.value(QStringLiteral("data")).toArray().size(), 60000);
        QCOMPARE(r.value(QStringLiteral("_ok")).toBool(), true);
    }

    // Nothing listens on the port, so every operation fails before any HTTP answer exists.
    void connectionRefusedGivesFailureValues() {
        AppConfig::setServiceUrl(refusedUrl());
        expectFailureValues(netError());
    }

    // Every request reaches the server, but the connection closes without an answer.
    void droppedConnectionGivesFailureValues() {
        _server->setDefault(FakeAnswer::dropped());
        expectFailureValues(netError());
    }

    // With the session cleared, the operations that need a session return their failure values
    // without sending anything. The recorded paths show that only the two requests that need no
    // session went out, in the order expectFailureValues calls them.
    void noSessionSendsNothing() {
        testsession::clear();
        expectFailureValues(netError());
        // The login check and the notice need no stored session; nothing else went out.
        QStringList paths;
        for (const auto &r : _server->requests())
            paths << r.path;
        QCOMPARE(paths, (QStringList{QStringLiteral("/api/validate-instance"),
                                     QStringLiteral("/api/admin-message")}));
    }

    // A server that never answers, with a 300 ms idle limit. The check against 250 ms only
    // confirms that the operation waited for the limit instead of failing at once.
    void stalledTransferIsAborted() {
        APIService::setTransferIdleLimit(std::chrono::milliseconds(300));
        _server->setDefault(FakeAnswer::silent());
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(QCoro::waitFor(APIService::getWebhookUrl()), netError());
        QVERIFY(clock.elapsed() >= 250);
        // A POST send that stalls the same way ends with the send failure text.
        QCOMPARE(
            QCoro::waitFor(APIService::sendMessage(QStringLiteral("1"), QStringLiteral("m"))).text,
            QStringLiteral("Error Sending"));
    }

    // The cap sits far above any real answer (hugeBodyIsDecoded shows one well within it) and
    // far below what would exhaust memory; an upload's answer is capped the same way.
    void oversizedAnswerIsAbandoned() {
        // The padding alone equals the limit, and the 8-byte opening plus the 2-byte closing make
        // the body limit + 10 bytes, just over the cap.
        const QByteArray runaway =
            "{\"pad\":\"" + QByteArray(APIService::kAnswerSizeLimit, 'x') + "\"}";
        _server->on("GET", QStringLiteral("/api/inst-1/webhook"), FakeAnswer::raw(runaway));
        _server->on("POST", QStringLiteral("/api/inst-1/messages/document"),
                    FakeAnswer::raw(runaway));
        // The over-limit answer is dropped whole and reported as a network failure, not handed on
        // as partly read JSON.
        QCOMPARE(QCoro::waitFor(APIService::getWebhookUrl()), netError());
        const QString pdf = writeFile(QStringLiteral("f.pdf"), "x");
        QCOMPARE(QCoro::waitFor(
                     APIService::sendMessageAttachment(QStringLiteral("1"), QString(), pdf, 2))
                     .text,
                 QStringLiteral("Error Sending Message"));

        // A small answer afterwards decodes normally, so the abandoned transfers leave the client
        // usable.
        _server->on("GET", QStringLiteral("/api/inst-1/webhook"),
                    FakeAnswer::raw(R"({"webhookUrl":"u"})"));
        const ResultMap small = QCoro::waitFor(APIService::getWebhookUrl());
        QCOMPARE(small.value(QStringLiteral("webhookUrl")).toString(), QStringLiteral("u"));
    }

    // The answer is held back 300 ms while the idle limit is 2000 ms, so the limit must not cut
    // off a slow answer that is still within it.
    void slowAnswerWithinLimitArrives() {
        APIService::setTransferIdleLimit(std::chrono::milliseconds(2000));
        FakeAnswer slow =
            FakeAnswer::json(QJsonObject{{QStringLiteral("webhookUrl"), QStringLiteral("u")}});
        slow.delayMs = 300;
        _server->on("GET", QStringLiteral("/api/inst-1/webhook"), slow);
        const ResultMap r = QCoro::waitFor(APIService::getWebhookUrl());
        QCOMPARE(r.value(QStringLiteral("webhookUrl")).toString(), QStringLiteral("u"));
    }

    // Each identifier must arrive as exactly one path segment that decodes back to itself,
    // whatever slashes, dots, percent signs, query or fragment marks, backslashes, spaces or
    // non-Latin letters it holds.
    void identifiersStayOneSegment_data() {
        QTest::addColumn<QString>("id");
        QTest::newRow("slash") << QStringLiteral("a/b");
        QTest::newRow("three dots") << QStringLiteral("...");
        QTest::newRow("climb") << QStringLiteral("../../admin");
        QTest::newRow("query and fragment") << QStringLiteral("x?token=evil#f");
        QTest::newRow("encoded slash") << QStringLiteral("a%2Fb");
        QTest::newRow("backslash and space") << QStringLiteral("a\\b c");
        QTest::newRow("arabic") << QStringLiteral("محادثة");
    }

    // The identifier is used once as a conversation id, once as a campaign id and once, through
    // the session, as the instance id. This covers both the path segments an operation builds and
    // the instance segment taken from the stored session.
    void identifiersStayOneSegment() {
        QFETCH(QString, id);
        QCoro::waitFor(APIService::getConversationThread(id));
        QCoro::waitFor(APIService::campaignAction(id, QStringLiteral("pause")));
        testsession::set(id, kToken);
        QCoro::waitFor(APIService::getWebhookUrl());
        // The first two operations may return before the server has recorded their requests, so
        // the test waits until three are recorded before reading them.
        QVERIFY(_server->waitForRequests(3));
        const auto &rs = _server->requests();
        QCOMPARE(rs.at(0).segments,
                 (QStringList{QStringLiteral("api"), kInstance, QStringLiteral("conversations"), id,
                              QStringLiteral("thread")}));
        // The query is exactly limit=50 and then the token, so a ? or # inside the identifier adds
        // nothing to it.
        QCOMPARE(rs.at(0).query, (Query{{QStringLiteral("limit"), QStringLiteral("50")},
                                        {QStringLiteral("token"), kToken}}));
        QCOMPARE(rs.at(1).segments,
                 (QStringList{QStringLiteral("api"), kInstance, QStringLiteral("campaigns"), id,
                              QStringLiteral("pause")}));
        QCOMPARE(rs.at(2).segments,
                 (QStringList{QStringLiteral("api"), id, QStringLiteral("webhook")}));
    }

    // These cannot be carried as names: nothing is sent and the failure value comes back.
    void dotAndEmptyIdentifiersAreRefused_data() {
        // Each of these rows must make every operation below return its failure value without
        // sending a request.
        QTest::addColumn<QString>("id");
        QTest::newRow("empty") << QString();
        QTest::newRow("dot") << QStringLiteral(".");
        QTest::newRow("dot dot") << QStringLiteral("..");
    }

    void dotAndEmptyIdentifiersAreRefused() {
        QFETCH(QString, id);
        // Any request that did go out would get a success answer, so a wrong result would show up
        // in the comparisons as well as in the request count.
        _server->setDefault(FakeAnswer::raw(R"({"deleted":"everything"})"));
        QCOMPARE(QCoro::waitFor(APIService::deleteConversation(id)), netError());
        QCOMPARE(QCoro::waitFor(APIService::getConversationThread(id)), netError());
        QCOMPARE(QCoro::waitFor(APIService::igDeleteConversation(id)), netError());
        const QString pdf = writeFile(QStringLiteral("f.pdf"), "x");
        // The upload checks the identifier as well as the file, so a readable file still gets no
        // request out.
        QCOMPARE(QCoro::waitFor(APIService::uploadKnowledgeImage(id, pdf)), netError());
        QCOMPARE(
            QCoro::waitFor(APIService::rawTokenIdRequest(
                               "DELETE", QStringList{QStringLiteral("schedule-messages"), id}, {}))
                .status,
            0);
        // buildUrl itself refuses such an identifier by returning an empty URL.
        QVERIFY(APIService::buildUrl({QStringLiteral("x"), id}).isEmpty());
        // Not one of the six calls reached the server.
        QCOMPARE(_server->requests().size(), 0);
    }

    // The secret holds a space, so the check also covers its encoded form. tokenish shares the
    // prefix but must be kept, which shows that only the names token and tokenId are hidden.
    void redactedHidesTokens() {
        const QUrl url =
            APIService::buildUrl({QStringLiteral("all-contacts")},
                                 {{QStringLiteral("page"), QStringLiteral("1")},
                                  {QStringLiteral("token"), QStringLiteral("s3cr et")},
                                  {QStringLiteral("tokenId"), QStringLiteral("s3cr et")},
                                  {QStringLiteral("tokenish"), QStringLiteral("keep")}});
        const QString text = APIService::redacted(url);
        QVERIFY2(!text.contains(QStringLiteral("s3cr")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("page=1")));
        QVERIFY(text.contains(QStringLiteral("tokenish=keep")));
        // The redacted text still shows the path, which the test expects to start with /api/.
        QVERIFY(text.contains(QStringLiteral("/api/all-contacts")));
    }

    // Debug output of the client, switched fully on, never shows the token.
    void tokenNeverLogged() {
        // The handler is a plain function pointer, so the lambda cannot capture anything. A
        // function-static list lets it gather lines, and clear() empties it in case the slot runs
        // twice.
        static QStringList lines;
        lines.clear();
        // The filter rule turns on debug output for the client's logging category.
        QLoggingCategory::setFilterRules(QStringLiteral("norvik.api.debug=true"));
        const auto previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &m) { lines << m; });
        const QString pdf = writeFile(QStringLiteral("f.pdf"), "x");
        // The calls cover a paged list request, a multipart upload, a raw token request, a refused
        // connection and, below, a stall at a 100 ms limit, so every logging path runs once.
        QCoro::waitFor(APIService::getContacts());
        QCoro::waitFor(APIService::sendMessageAttachment(QStringLiteral("1"), QString(), pdf, 2));
        QCoro::waitFor(APIService::rawTokenIdRequest(
            "GET", QStringList{QStringLiteral("message-reports")}, {}));
        AppConfig::setServiceUrl(refusedUrl());
        QCoro::waitFor(APIService::getWebhookUrl());
        APIService::setTransferIdleLimit(std::chrono::milliseconds(100));
        AppConfig::setServiceUrl(_server->url());
        _server->setDefault(FakeAnswer::silent());
        QCoro::waitFor(APIService::getWebhookUrl());
        // The previous handler and the filter rules are restored before the checks, so QtTest's
        // own failure messages are not captured and later tests log as usual.
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
        // Requiring at least five lines shows that logging actually ran; an empty list would pass
        // the token check without testing anything.
        QVERIFY(lines.size() >= 5);
        for (const QString &line : std::as_const(lines))
            QVERIFY2(!line.contains(kToken), qPrintable(line));
    }

    // Only status 200 with data.status equal to the exact string "valid" counts. Upper case,
    // another word, a number, text in place of an object, an error status or an HTML body all
    // fail.
    void validateInstanceStoresOnlyValidPairs_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("valid");
        QTest::newRow("valid") << 200 << QByteArray(R"({"data":{"status":"valid"}})") << true;
        QTest::newRow("other status text")
            << 200 << QByteArray(R"({"data":{"status":"invalid"}})") << false;
        QTest::newRow("case differs")
            << 200 << QByteArray(R"({"data":{"status":"VALID"}})") << false;
        QTest::newRow("status not text") << 200 << QByteArray(R"({"data":{"status":1}})") << false;
        QTest::newRow("data is text") << 200 << QByteArray(R"({"data":"valid"})") << false;
        QTest::newRow("error status")
            << 401 << QByteArray(R"({"data":{"status":"valid"}})") << false;
        QTest::newRow("html") << 200 << QByteArray("<html>valid</html>") << false;
    }

    // The stored login must change to the new pair only after a valid answer. Otherwise the pair
    // init stored stays.
    void validateInstanceStoresOnlyValidPairs() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, valid);
        // No content type is given, so the HTML row also tests a body that cannot be parsed as
        // JSON.
        _server->on("GET", QStringLiteral("/api/validate-instance"), FakeAnswer::raw(body, status));
        QCOMPARE(QCoro::waitFor(APIService::validateInstance(QStringLiteral("new-i"),
                                                             QStringLiteral("new t"))),
                 valid);
        // loginDetails returns an optional, which must hold a value because init always stores a
        // session.
        const auto stored = QCoro::waitFor(SharedService::loginDetails());
        QVERIFY(stored);
        QCOMPARE(stored->value(QStringLiteral("instanceId")).toString(),
                 valid ? QStringLiteral("new-i") : kInstance);
        QCOMPARE(stored->value(QStringLiteral("tokenId")).toString(),
                 valid ? QStringLiteral("new t") : kToken);
    }

    void smallResultRules() {
        const QString qr = QStringLiteral("/api/inst-1/instance/qrCode");
        // getQRCode returns the whole map for a 200 object answer, and nullopt for an error status
        // or for an array body.
        _server->on("GET", qr, FakeAnswer::raw(R"({"qrCode":"data:x","message":"scan"})"));
        const auto code = QCoro::waitFor(APIService::getQRCode());
        QVERIFY(code);
        QCOMPARE(code->value(QStringLiteral("qrCode")).toString(), QStringLiteral("data:x"));
        _server->on("GET", qr, FakeAnswer::raw(R"({"qrCode":"x"})", 500));
        QCOMPARE(QCoro::waitFor(APIService::getQRCode()), std::nullopt);
        _server->on("GET", qr, FakeAnswer::raw("[1]"));
        QCOMPARE(QCoro::waitFor(APIService::getQRCode()), std::nullopt);

        const QString admin = QStringLiteral("/api/admin-message");
        // adminMessage returns data only when it is a string and the status is a success. An
        // object in data or a 503 gives an empty string.
        _server->on("GET", admin, FakeAnswer::raw(R"({"data":"Maintenance at 9"})"));
        QCOMPARE(QCoro::waitFor(APIService::adminMessage()), QStringLiteral("Maintenance at 9"));
        _server->on("GET", admin, FakeAnswer::raw(R"({"data":{"text":"x"}})"));
        QCOMPARE(QCoro::waitFor(APIService::adminMessage()), QString());
        _server->on("GET", admin, FakeAnswer::raw(R"({"data":"x"})", 503));
        QCOMPARE(QCoro::waitFor(APIService::adminMessage()), QString());

        const QString del = QStringLiteral("/api/customer-delete-account");
        // Only a 200 answer counts as a deleted account; 204 with the same empty body gives false.
        _server->on("GET", del, FakeAnswer::empty(200));
        QCOMPARE(QCoro::waitFor(APIService::deleteAccount()), true);
        _server->on("GET", del, FakeAnswer::empty(204));
        QCOMPARE(QCoro::waitFor(APIService::deleteAccount()), false);

        const QString groups = QStringLiteral("/api/inst-1/groups");
        // getGroups gives a List for a groupDetails array. It gives Nothing for an object there or
        // for a 403 answer, and Failed when the body cannot be decoded at all, such as HTML.
        _server->on("GET", groups,
                    FakeAnswer::raw(R"({"groupDetails":[{"id":"g1"},{"id":"g2"}]})"));
        auto g = QCoro::waitFor(APIService::getGroups());
        QVERIFY(g.isList());
        QCOMPARE(g.items.size(), 2);
        _server->on("GET", groups, FakeAnswer::raw(R"({"groupDetails":{"id":"g1"}})"));
        QCOMPARE(QCoro::waitFor(APIService::getGroups()).kind, ListResult::Kind::Nothing);
        _server->on("GET", groups, FakeAnswer::raw(R"({"groupDetails":[]})", 403));
        QCOMPARE(QCoro::waitFor(APIService::getGroups()).kind, ListResult::Kind::Nothing);
        _server->on("GET", groups, FakeAnswer::html(200));
        QVERIFY(QCoro::waitFor(APIService::getGroups()).failed());
    }

    // With the group flag set, a 200 answer always gives the fixed text "Message Sent", whatever
    // the body. 201 or a chat send uses the body's message string. No string message gives "Error
    // Sending".
    void sendMessageResult_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("group");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ok chat gives message") << 200 << QByteArray(R"({"message":"Queued 2"})")
                                               << false << QStringLiteral("Queued 2");
        QTest::newRow("ok group fixed text") << 200 << QByteArray(R"({"message":"Queued"})") << true
                                             << QStringLiteral("Message Sent");
        QTest::newRow("ok group any body")
            << 200 << QByteArray("<html/>") << true << QStringLiteral("Message Sent");
        QTest::newRow("201 group gives message")
            << 201 << QByteArray(R"({"message":"Created"})") << true << QStringLiteral("Created");
        QTest::newRow("error status message")
            << 400 << QByteArray(R"({"message":"Invalid number"})") << false
            << QStringLiteral("Invalid number");
        QTest::newRow("error html")
            << 500 << QByteArray("<html>err</html>") << false << QStringLiteral("Error Sending");
        QTest::newRow("ok no message")
            << 200 << QByteArray(R"({"status":"ok"})") << false << QStringLiteral("Error Sending");
        QTest::newRow("message not text")
            << 200 << QByteArray(R"({"message":42})") << false << QStringLiteral("Error Sending");
    }

    void sendMessageResult() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, group);
        QFETCH(QString, expected);
        // Every request gets this answer, so the route the operation chooses for group or chat
        // sends makes no difference.
        _server->setDefault(FakeAnswer::raw(body, status));
        QCOMPARE(QCoro::waitFor(APIService::sendMessage(QStringLiteral("111,222"),
                                                        QStringLiteral("m"), 2, group))
                     .text,
                 expected);
    }

    // The comma-joined recipients go out twice: unchanged as the to query value, and split at the
    // commas into the numbers array of the JSON body.
    void twoRecipientsInSendMessage() {
        _server->setDefault(FakeAnswer::raw(R"({"message":"ok"})"));
        QCoro::waitFor(
            APIService::sendMessage(QStringLiteral("201001,201002"), QStringLiteral("hi")));
        const FakeRequest r = _server->last();
        QCOMPARE(r.queryValue(QStringLiteral("to")), QStringLiteral("201001,201002"));
        QCOMPARE(r.json()[QStringLiteral("numbers")].toArray(),
                 (QJsonArray{QStringLiteral("201001"), QStringLiteral("201002")}));
    }

    // The body's message string is returned for success and error statuses alike. An HTML body or
    // one with no message gives "Error Sending Message".
    void sendMessageAttachmentResult_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ok") << 200 << QByteArray(R"({"message":"Document sent"})")
                            << QStringLiteral("Document sent");
        QTest::newRow("error status message")
            << 413 << QByteArray(R"({"message":"Too large"})") << QStringLiteral("Too large");
        QTest::newRow("html") << 200 << QByteArray("<html/>")
                              << QStringLiteral("Error Sending Message");
        QTest::newRow("no message")
            << 200 << QByteArray("{}") << QStringLiteral("Error Sending Message");
    }

    void sendMessageAttachmentResult() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        _server->setDefault(FakeAnswer::raw(body, status));
        // A real file is needed so the upload reaches the server and the answer decides the
        // result.
        const QString path = writeFile(QStringLiteral("a.png"), "png");
        QCOMPARE(QCoro::waitFor(
                     APIService::sendMessageAttachment(QStringLiteral("1"), QString(), path, 2))
                     .text,
                 expected);
    }

    // A directory and a missing path are both refused before sending. For the schedule form, one
    // missing file among two refuses the whole form, so the readable file is not sent either.
    void unreadableFileSendsNothing() {
        const QString missing = QStringLiteral("/nonexistent/dir/file.pdf");
        QCOMPARE(QCoro::waitFor(APIService::sendMessageAttachment(QStringLiteral("1"), QString(),
                                                                  QDir::tempPath(), 2))
                     .text,
                 QStringLiteral("Error Sending Message"));
        QCOMPARE(QCoro::waitFor(
                     APIService::sendMessageAttachment(QStringLiteral("1"), QString(), missing, 2))
                     .text,
                 QStringLiteral("Error Sending Message"));
        QCOMPARE(QCoro::waitFor(
                     APIService::sendMediaToContactGroup(QStringLiteral("g"), missing, QString())),
                 netError());
        QCOMPARE(QCoro::waitFor(APIService::uploadKnowledgeImage(QStringLiteral("k"), missing)),
                 netError());
        const QList<FileAttachment> files{{writeFile(QStringLiteral("ok.pdf"), "x"), QString()},
                                          {missing, QString()}};
        QCOMPARE(QCoro::waitFor(APIService::addScheduleMessage(
                     QStringLiteral("once"), QStringLiteral("UTC"),
                     QStringList{QStringLiteral("1")}, QStringLiteral("m"), files, false)),
                 false);
        // None of the five calls reached the server.
        QCOMPARE(_server->requests().size(), 0);
    }

    // A FIFO where a file was expected: refused when the form is built, never waited on.
    void fifoUploadIsRefused() {
        QTemporaryDir dir;
        const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("pipe.pdf")));
        // The FIFO is created with owner read and write permission, and the test stops at once if
        // it cannot be made.
        QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
        // Should a send wait in open() for a writer, one keeps coming along, so that the test
        // fails on what was sent instead of hanging.
        std::atomic<bool> finished{false};
        // With O_NONBLOCK, opening a FIFO for writing fails at once unless a reader has it open,
        // so this thread never blocks. A successful open and close releases a reader waiting in
        // open() and gives it end of file. The loop gives up after 400 rounds of 50 ms.
        std::thread writer([&] {
            for (int i = 0; i < 400 && !finished; ++i) {
                const int fd = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0)
                    ::close(fd);
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
        const QString path = QFile::decodeName(fifo);
        const SendResult sent = QCoro::waitFor(
            APIService::sendMessageAttachment(QStringLiteral("1"), QString(), path, 2));
        const ResultMap image =
            QCoro::waitFor(APIService::uploadKnowledgeImage(QStringLiteral("k"), path));
        // The writer is stopped and joined before the checks, because it holds references to
        // finished and fifo, which are locals of this slot.
        finished = true;
        writer.join();
        QCOMPARE(sent.text, QStringLiteral("Error Sending Message"));
        QCOMPARE(image, netError());
        QCOMPARE(_server->requests().size(), 0);
    }

    // A redirect may lead a request, with the token in its address or body, only to the same
    // origin.
    void redirectsStayOnTheServiceOrigin_data() {
        QTest::addColumn<bool>("post");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("sameOrigin");
        QTest::newRow("GET, 302 elsewhere") << false << 302 << false;
        QTest::newRow("POST, 307 elsewhere") << true << 307 << false;
        QTest::newRow("GET, 302 same origin") << false << 302 << true;
    }
    void redirectsStayOnTheServiceOrigin() {
        QFETCH(bool, post);
        QFETCH(int, status);
        QFETCH(bool, sameOrigin);
        // A second fake server listens on its own port, so it is a different origin. It would
        // answer "moved" to any request that reached it.
        FakeService elsewhere;
        elsewhere.setDefault(FakeAnswer::raw(R"({"webhookUrl":"moved","message":"moved"})"));
        // This route answers the same-origin redirect. It is more specific than the default, so
        // the followed request is not redirected again.
        _server->on("GET", QStringLiteral("/moved"),
                    FakeAnswer::raw(R"({"webhookUrl":"moved","message":"moved"})"));
        const QUrl target =
            (sameOrigin ? _server->url() : elsewhere.url()).resolved(QUrl(QStringLiteral("moved")));
        // Every other request to the service gets a redirect with the chosen status and a Location
        // header.
        FakeAnswer redirect = FakeAnswer::empty(status);
        redirect.headers = {{"Location", target.toEncoded()}};
        _server->setDefault(redirect);

        QString answer;
        if (post) {
            answer =
                QCoro::waitFor(APIService::sendMessage(QStringLiteral("1"), QStringLiteral("m")))
                    .text;
        } else {
            answer = QCoro::waitFor(APIService::getWebhookUrl())
                         .value(QStringLiteral("webhookUrl"))
                         .toString();
        }
        // The other server must never see the request. A refused cross-origin redirect leaves
        // either an empty webhook value or the send failure text, never "moved".
        QCOMPARE(elsewhere.requests().size(), 0);
        if (sameOrigin)
            QCOMPARE(answer, QStringLiteral("moved"));
        else
            QVERIFY2(answer.isEmpty() || answer == QLatin1String("Error Sending"),
                     qPrintable(answer));
    }

    // A file with no extension is sent under its own name, as application/octet-stream, with its
    // bytes unchanged.
    void fileWithoutExtensionIsOctetStream() {
        const QString path = writeFile(QStringLiteral("README"), "plain");
        QCoro::waitFor(
            APIService::sendMediaToContactGroup(QStringLiteral("g1"), path, QStringLiteral("c")));
        const auto part = _server->last().part(QStringLiteral("file"));
        QVERIFY(part);
        QCOMPARE(part->filename, QStringLiteral("README"));
        QCOMPARE(part->contentType, QByteArray("application/octet-stream"));
        QCOMPARE(part->body, QByteArray("plain"));
    }

    // The form has no query string, and its parts come in a fixed order. First the indexed
    // recipients, then instanceId, token, recurrence, timezone, message and messageType, then for
    // each attachment a docs part followed by its indexed caption.
    void scheduleWithThreeRecipientsAndTwoAttachments() {
        _server->on("POST", QStringLiteral("/api/schedule-message"),
                    FakeAnswer::raw(R"({"ok":true})"));
        const QString a = writeFile(QStringLiteral("Sheet.XLSM"), "xlsm bytes");
        const QString b = writeFile(QStringLiteral("photo.jpg"), "jpg bytes");
        const QList<FileAttachment> files{{a, QStringLiteral("the sheet")},
                                          {b, QStringLiteral("صورة")}};
        const QStringList to{QStringLiteral("111"), QStringLiteral("222"), QStringLiteral("333")};
        QVERIFY(QCoro::waitFor(
            APIService::addScheduleMessage(QStringLiteral("weekly"), QStringLiteral("Africa/Cairo"),
                                           to, QStringLiteral("hello"), files, true)));
        const FakeRequest r = _server->last();
        QCOMPARE(r.query, Query{});
        QCOMPARE(r.partNames(),
                 (QStringList{"messageTo[0]", "messageTo[1]", "messageTo[2]", "instanceId", "token",
                              "recurrence", "timezone", "message", "messageType", "docs",
                              "captions[0]", "docs", "captions[1]"}));
        const auto text = [&r](const char *name) {
            return r.part(QString::fromLatin1(name))->text();
        };
        QCOMPARE(text("messageTo[2]"), QStringLiteral("333"));
        QCOMPARE(text("instanceId"), kInstance);
        QCOMPARE(text("token"), kToken);
        QCOMPARE(text("recurrence"), QStringLiteral("weekly"));
        QCOMPARE(text("timezone"), QStringLiteral("Africa/Cairo"));
        // The last argument true gives messageType G; the call below passes false and gets M.
        QCOMPARE(text("messageType"), QStringLiteral("G"));
        QCOMPARE(text("captions[1]"), QStringLiteral("صورة"));
        const auto docs = r.partsNamed(QStringLiteral("docs"));
        QCOMPARE(docs.size(), 2);
        QCOMPARE(docs.at(0).filename, QStringLiteral("Sheet.XLSM"));
        // The schedule form sends the upper-case extension's type in lower case.
        QCOMPARE(docs.at(0).contentType,
                 QByteArray("application/vnd.ms-excel.sheet.macroenabled.12"));
        QCOMPARE(docs.at(0).body, QByteArray("xlsm bytes"));
        QCOMPARE(docs.at(1).contentType, QByteArray("image/jpeg"));

        // Other uploads keep the table's spelling; only the schedule form lower-cases it.
        QCoro::waitFor(APIService::sendMediaToContactGroup(QStringLiteral("g1"), a, QString()));
        QCOMPARE(_server->last().part(QStringLiteral("file"))->contentType,
                 QByteArray("application/vnd.ms-excel.sheet.macroEnabled.12"));

        // 201 counts as failure here: only a 200 answer makes addScheduleMessage return true.
        _server->on("POST", QStringLiteral("/api/schedule-message"),
                    FakeAnswer::raw(R"({"ok":true})", 201));
        QVERIFY(!QCoro::waitFor(APIService::addScheduleMessage(
            QStringLiteral("once"), QStringLiteral("UTC"), to, QStringLiteral("m"), {}, false)));
        QCOMPARE(_server->last().part(QStringLiteral("messageType"))->text(), QStringLiteral("M"));
    }

    // The server holds 230 contacts. Only a total that is a whole number, as a number or as
    // numeric text, leads to more pages. A missing, unparsable, fractional or null total stops
    // after the first page of 100.
    void contactPaging_data() {
        QTest::addColumn<QJsonValue>("total");
        QTest::addColumn<int>("expectedCount");
        QTest::addColumn<QStringList>("pageSizes");
        QTest::newRow("total 230") << QJsonValue(230) << 230 << QStringList{"100", "100", "100"};
        QTest::newRow("total as text")
            << QJsonValue(QStringLiteral("230")) << 230 << QStringList{"100", "100", "100"};
        QTest::newRow("no total") << QJsonValue(QJsonValue::Undefined) << 100 << QStringList{"100"};
        QTest::newRow("total unparsable")
            << QJsonValue(QStringLiteral("many")) << 100 << QStringList{"100"};
        QTest::newRow("total fraction") << QJsonValue(230.5) << 100 << QStringList{"100"};
        QTest::newRow("total null") << QJsonValue(QJsonValue::Null) << 100 << QStringList{"100"};
    }

    void contactPaging() {
        QFETCH(QJsonValue, total);
        QFETCH(int, expectedCount);
        QFETCH(QStringList, pageSizes);
        constexpr int kHeld = 230;
        // Each page starts at from = (page - 1) * size and holds min(size, 230 - from) contacts,
        // never fewer than zero. With size 100 that gives 100, 100 and 30 items, so a total of 230
        // makes three requests and ends at phone 1229.
        _server->setHandler([total](const FakeRequest &r) -> std::optional<FakeAnswer> {
            const int page = r.queryValue(QStringLiteral("page")).toInt();
            const int size = r.queryValue(QStringLiteral("pageSize")).toInt();
            const int from = (page - 1) * size;
            QJsonObject body{{QStringLiteral("data"),
                              contacts(from, std::max(0, std::min(size, kHeld - from)))}};
            if (!total.isUndefined())
                body.insert(QStringLiteral("total"), total);
            return FakeAnswer::json(body);
        });
        const ListResult result = QCoro::waitFor(APIService::getContacts());
        QVERIFY(result.isList());
        QCOMPARE(result.items.size(), expectedCount);
        QStringList sizes, pages;
        for (const auto &r : _server->requests()) {
            sizes << r.queryValue(QStringLiteral("pageSize"));
            pages << r.queryValue(QStringLiteral("page"));
        }
        // Every request asks for 100, even for the third page, which returns only 30.
        QCOMPARE(sizes, pageSizes);
        // Pages are numbered from 1, and the last page number equals the number of requests.
        QCOMPARE(pages.first(), QStringLiteral("1"));
        QCOMPARE(pages.last(), QString::number(pageSizes.size()));
        QCOMPARE(result.items.last().toObject().value(QStringLiteral("phone")).toString(),
                 QString::number(1000 + expectedCount - 1));
    }

    // The page number stays 2 even though the page size changed from the default to 50 (2000 -
    // 1950).
    void contactPagingCapAndClamp() {
        // A first page far larger than asked leaves 50 to fetch; the cap then stops at 2000.
        _server->enqueue("GET", QStringLiteral("/api/all-contacts"),
                         FakeAnswer::json(QJsonObject{{QStringLiteral("data"), contacts(0, 1950)},
                                                      {QStringLiteral("total"), 9000}}));
        _server->enqueue("GET", QStringLiteral("/api/all-contacts"),
                         FakeAnswer::json(QJsonObject{{QStringLiteral("data"), contacts(1950, 50)},
                                                      {QStringLiteral("total"), 9000}}));
        const ListResult result = QCoro::waitFor(APIService::getContacts());
        QCOMPARE(result.items.size(), 2000);
        QCOMPARE(_server->requests().size(), 2);
        QCOMPARE(_server->requests().at(1).queryValue(QStringLiteral("pageSize")),
                 QStringLiteral("50"));
        QCOMPARE(_server->requests().at(1).queryValue(QStringLiteral("page")), QStringLiteral("2"));
    }

    // After a first page of 100 out of 300, an error status or an empty or non-list data field on
    // page 2 stops with the 100 gathered. An HTML body, an array body or a dropped connection
    // turns the whole result into Failed with no items.
    void contactPagingStops_data() {
        QTest::addColumn<FakeAnswer>("secondPage");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("count");
        QTest::newRow("error status keeps gathered")
            << FakeAnswer::raw(R"({"message":"x"})", 500) << int(ListResult::Kind::List) << 100;
        QTest::newRow("empty data stops")
            << FakeAnswer::raw(R"({"data":[],"total":300})") << int(ListResult::Kind::List) << 100;
        QTest::newRow("data not a list stops") << FakeAnswer::raw(R"({"data":{"a":1},"total":300})")
                                               << int(ListResult::Kind::List) << 100;
        QTest::newRow("html fails") << FakeAnswer::html(200) << int(ListResult::Kind::Failed) << 0;
        QTest::newRow("array body fails")
            << FakeAnswer::raw("[1,2]") << int(ListResult::Kind::Failed) << 0;
        QTest::newRow("dropped fails")
            << FakeAnswer::dropped() << int(ListResult::Kind::Failed) << 0;
    }

    void contactPagingStops() {
        QFETCH(FakeAnswer, secondPage);
        QFETCH(int, kind);
        QFETCH(int, count);
        const QString path = QStringLiteral("/api/all-contacts");
        _server->enqueue("GET", path,
                         FakeAnswer::json(QJsonObject{{QStringLiteral("data"), contacts(0, 100)},
                                                      {QStringLiteral("total"), 300}}));
        // Lasting rather than queued: the client may resend a request whose connection dropped.
        _server->setDefault(secondPage);
        const ListResult result = QCoro::waitFor(APIService::getContacts());
        QCOMPARE(int(result.kind), kind);
        QCOMPARE(result.items.size(), count);
        // At least two requests are expected, since a dropped connection may be sent again.
        QVERIFY(_server->requests().size() >= 2);
        // Each request after the first asks for page 2, so paging never restarts at page 1 and
        // never moves on to page 3.
        for (qsizetype i = 1; i < _server->requests().size(); ++i)
            QCOMPARE(_server->requests().at(i).queryValue(QStringLiteral("page")),
                     QStringLiteral("2"));
    }

    // An error status on the first page gives Nothing, not Failed, because the answer was decoded.
    void contactPagingFirstPageError() {
        _server->setDefault(FakeAnswer::raw(R"({"message":"denied"})", 401));
        QCOMPARE(QCoro::waitFor(APIService::getContacts()).kind, ListResult::Kind::Nothing);
    }

    // The type follows the extension regardless of case. A dot in a directory name is ignored, and
    // no extension, an unknown one or an empty path gives application/octet-stream.
    void mimeTypes_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("pdf") << QStringLiteral("/tmp/a/report.pdf")
                             << QStringLiteral("application/pdf");
        QTest::newRow("jpg") << QStringLiteral("photo.jpg") << QStringLiteral("image/jpeg");
        QTest::newRow("upper-case extension")
            << QStringLiteral("SCAN.PNG") << QStringLiteral("image/png");
        QTest::newRow("no extension")
            << QStringLiteral("/tmp/a.dir/Makefile") << QStringLiteral("application/octet-stream");
        QTest::newRow("unknown extension")
            << QStringLiteral("x.qqzz") << QStringLiteral("application/octet-stream");
        QTest::newRow("empty") << QString() << QStringLiteral("application/octet-stream");
    }

    void mimeTypes() {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(APIService::getMimeType(path), expected);
    }

private:
    // Created in initTestCase and owned by the test object through its parent.
    FakeService *_server = nullptr;
};

// Runs the tests under a QCoreApplication, which supplies the event loop that the network replies
// and QCoro::waitFor depend on.
QTEST_GUILESS_MAIN(TestApiResults)
#include "tst_api_results.moc"
