// The realtime channel's wire format: Engine.IO frames, Socket.IO packets, reconnection delays.

#include "api/socketio/codec.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace socketio;

namespace {

// Undefined shows as "-", anything else as its JSON text.
QString show(const QJsonValue &v) {
    // "-" can never be the JSON text of a real value, so the tables can use it for "no data"
    // without clashing with null, "" or any other payload.
    return v.isUndefined() ? QStringLiteral("-") : jsonText(v);
}

} // namespace

class TestSocketIoCodec : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row is a raw Engine.IO text frame. The leading digit is the frame type and everything
    // after it is the data, kept as opaque text. Rows marked invalid only check that decoding
    // fails.
    void engineFrames_data() {
        QTest::addColumn<QString>("frame");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("data");

        QTest::newRow("open") << QStringLiteral("0{\"sid\":\"a\"}") << true << 0
                              << QStringLiteral("{\"sid\":\"a\"}");
        QTest::newRow("close") << QStringLiteral("1") << true << 1 << QString();
        QTest::newRow("ping") << QStringLiteral("2") << true << 2 << QString();
        QTest::newRow("ping probe")
            << QStringLiteral("2probe") << true << 2 << QStringLiteral("probe");
        QTest::newRow("pong") << QStringLiteral("3") << true << 3 << QString();
        // The Engine.IO type 4 is stripped, and the remaining text is a whole Socket.IO packet
        // (here an event) that this layer leaves undecoded.
        QTest::newRow("message") << QStringLiteral("42[\"a\"]") << true << 4
                                 << QStringLiteral("2[\"a\"]");
        QTest::newRow("noop") << QStringLiteral("6") << true << 6 << QString();
        // Empty input, a type of 7 and a non-digit first character must all fail rather than yield
        // a default frame. The type and data columns are unused for these rows.
        QTest::newRow("empty") << QString() << false << 0 << QString();
        QTest::newRow("type 7") << QStringLiteral("7") << false << 0 << QString();
        QTest::newRow("letter") << QStringLiteral("x42") << false << 0 << QString();
    }
    void engineFrames() {
        QFETCH(QString, frame);
        QFETCH(bool, valid);
        QFETCH(int, type);
        QFETCH(QString, data);
        // decode returns an optional, and the checks after the validity comparison only run when a
        // frame was expected.
        const auto p = engine::decode(frame);
        QCOMPARE(p.has_value(), valid);
        if (!valid)
            return;
        QCOMPARE(static_cast<int>(p->type), type);
        QCOMPARE(p->data, data);
        // Text frames that do not open with 'b' carry text, so isBinary stays false.
        QVERIFY(!p->isBinary);
        // Re-encoding the decoded type and data must reproduce the exact frame, so encode adds no
        // separator and drops nothing. For example, type 2 with data "probe" gives back "2probe".
        QCOMPARE(engine::encode(p->type, p->data), frame);
    }

    // A frame opening with 'b' carries base64 after the marker. It decodes as a Message with
    // isBinary set, and the bytes land in binary rather than in data.
    void base64TextFrameIsBinaryMessage() {
        const auto p = engine::decode(QStringLiteral("bAQID"));
        QVERIFY(p);
        QCOMPARE(p->type, engine::Type::Message);
        QVERIFY(p->isBinary);
        QCOMPARE(p->binary, QByteArray("\x01\x02\x03", 3));
    }

    // Rows are handshake bodies, the JSON carried by an open frame. The numeric columns only
    // matter for valid rows.
    void handshake_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint64>("interval");
        QTest::addColumn<qint64>("timeout");
        QTest::addColumn<qint64>("maxPayload");

        QTest::newRow("reference server")
            << QStringLiteral(
                   "{\"sid\":\"lv_VI97HAXpY6yYWAAAC\",\"upgrades\":[],\"pingInterval\":25000,"
                   "\"pingTimeout\":20000,\"maxPayload\":1000000}")
            << true << qint64(25000) << qint64(20000) << qint64(1000000);
        // maxPayload is optional and reads as 0 when absent, while sid and both ping times are
        // required.
        QTest::newRow("no maxPayload")
            << QStringLiteral("{\"sid\":\"s\",\"pingInterval\":300,\"pingTimeout\":200}") << true
            << qint64(300) << qint64(200) << qint64(0);
        QTest::newRow("no sid") << QStringLiteral("{\"pingInterval\":1,\"pingTimeout\":1}") << false
                                << qint64(0) << qint64(0) << qint64(0);
        // Ping times must be JSON numbers (a quoted "300" is refused) and must not be negative. A
        // body that is not a JSON object, such as an array or broken JSON, is refused too.
        QTest::newRow("times as text")
            << QStringLiteral("{\"sid\":\"s\",\"pingInterval\":\"300\",\"pingTimeout\":200}")
            << false << qint64(0) << qint64(0) << qint64(0);
        QTest::newRow("negative time")
            << QStringLiteral("{\"sid\":\"s\",\"pingInterval\":-1,\"pingTimeout\":200}") << false
            << qint64(0) << qint64(0) << qint64(0);
        QTest::newRow("array") << QStringLiteral("[]") << false << qint64(0) << qint64(0)
                               << qint64(0);
        QTest::newRow("garbage") << QStringLiteral("{sid:1") << false << qint64(0) << qint64(0)
                                 << qint64(0);
    }
    void handshake() {
        QFETCH(QString, body);
        QFETCH(bool, valid);
        // parseHandshake returns an empty optional on any failure, so a rejected body yields no
        // partial values.
        const auto h = engine::parseHandshake(body);
        QCOMPARE(h.has_value(), valid);
        if (!valid)
            return;
        QFETCH(qint64, interval);
        QFETCH(qint64, timeout);
        QFETCH(qint64, maxPayload);
        // Any accepted handshake carries a non-empty session id.
        QVERIFY(!h->sid.isEmpty());
        QCOMPARE(h->pingInterval, interval);
        QCOMPARE(h->pingTimeout, timeout);
        QCOMPARE(h->maxPayload, maxPayload);
    }

    // Rows give a Socket.IO text packet and the fields it must decode into. Read from the rows,
    // the layout is: the type digit, then for binary types a count and '-', then an optional
    // namespace ending in ',' or at the end of text, then an optional ack id in digits, and
    // finally JSON data.
    void decodePackets_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("nsp");
        QTest::addColumn<qint64>("id"); // -1: none
        QTest::addColumn<int>("attachments");
        QTest::addColumn<QString>("data"); // "-": none

        // Without a namespace the packet belongs to "/". A missing id shows as -1 through value_or
        // in decodePackets.
        QTest::newRow("connect ok")
            << QStringLiteral("0{\"sid\":\"abc\"}") << 0 << QStringLiteral("/") << qint64(-1) << 0
            << QStringLiteral("{\"sid\":\"abc\"}");
        QTest::newRow("connect other nsp")
            << QStringLiteral("0/admin,{\"sid\":\"x\"}") << 0 << QStringLiteral("/admin")
            << qint64(-1) << 0 << QStringLiteral("{\"sid\":\"x\"}");
        QTest::newRow("connect no data") << QStringLiteral("0") << 0 << QStringLiteral("/")
                                         << qint64(-1) << 0 << QStringLiteral("-");
        QTest::newRow("disconnect") << QStringLiteral("1") << 1 << QStringLiteral("/") << qint64(-1)
                                    << 0 << QStringLiteral("-");
        // A namespace may run to the end of the text when no data follows, so no trailing comma is
        // needed.
        QTest::newRow("disconnect nsp no comma")
            << QStringLiteral("1/chat") << 1 << QStringLiteral("/chat") << qint64(-1) << 0
            << QStringLiteral("-");
        QTest::newRow("event object")
            << QStringLiteral("2[\"message\",{\"from\":\"+1 555\"}]") << 2 << QStringLiteral("/")
            << qint64(-1) << 0 << QStringLiteral("[\"message\",{\"from\":\"+1 555\"}]");
        QTest::newRow("event arabic text")
            << QStringLiteral("2[\"message\",\"مرحبا بك\"]") << 2 << QStringLiteral("/")
            << qint64(-1) << 0 << QStringLiteral("[\"message\",\"مرحبا بك\"]");
        QTest::newRow("event name only")
            << QStringLiteral("2[\"qrCode\"]") << 2 << QStringLiteral("/") << qint64(-1) << 0
            << QStringLiteral("[\"qrCode\"]");
        // The first array element is the event name. A number is accepted as a name here, unlike
        // null or an object, which rejectPackets refuses.
        QTest::newRow("event numeric name")
            << QStringLiteral("2[42,true]") << 2 << QStringLiteral("/") << qint64(-1) << 0
            << QStringLiteral("[42,true]");
        // 1712345678901 lies outside the 32-bit range, so this row checks that the number comes
        // back as the same digits, not rounded and not in exponent form.
        QTest::newRow("event big integer kept")
            << QStringLiteral("2[\"m\",{\"t\":1712345678901}]") << 2 << QStringLiteral("/")
            << qint64(-1) << 0 << QStringLiteral("[\"m\",{\"t\":1712345678901}]");
        // Digits right after the type (and after any namespace) are the ack id, so "212[...]" is
        // an event with id 12.
        QTest::newRow("event asking ack")
            << QStringLiteral("212[\"x\"]") << 2 << QStringLiteral("/") << qint64(12) << 0
            << QStringLiteral("[\"x\"]");
        QTest::newRow("event nsp and id")
            << QStringLiteral("2/chat,7[\"x\",null]") << 2 << QStringLiteral("/chat") << qint64(7)
            << 0 << QStringLiteral("[\"x\",null]");
        QTest::newRow("event without data") << QStringLiteral("2") << 2 << QStringLiteral("/")
                                            << qint64(-1) << 0 << QStringLiteral("-");
        // An ack may carry an empty array, which an event may not.
        QTest::newRow("ack empty") << QStringLiteral("3[]") << 3 << QStringLiteral("/")
                                   << qint64(-1) << 0 << QStringLiteral("[]");
        QTest::newRow("ack with id") << QStringLiteral("35[\"r\"]") << 3 << QStringLiteral("/")
                                     << qint64(5) << 0 << QStringLiteral("[\"r\"]");
        QTest::newRow("connect error object")
            << QStringLiteral("4{\"message\":\"nope\"}") << 4 << QStringLiteral("/") << qint64(-1)
            << 0 << QStringLiteral("{\"message\":\"nope\"}");
        // A connect error may carry a bare JSON string as well as an object.
        QTest::newRow("connect error text")
            << QStringLiteral("4\"nope\"") << 4 << QStringLiteral("/") << qint64(-1) << 0
            << QStringLiteral("\"nope\"");
        // Binary types put the attachment count before '-', so "51-" is a binary event with one
        // attachment. The placeholder object stays in data untouched.
        QTest::newRow("binary event")
            << QStringLiteral("51-[\"file\",{\"_placeholder\":true,\"num\":0}]") << 5
            << QStringLiteral("/") << qint64(-1) << 1
            << QStringLiteral("[\"file\",{\"_placeholder\":true,\"num\":0}]");
        // For binary packets the order is count, '-', namespace with ',', then id. So "62-/a,3" is
        // a binary ack with 2 attachments, namespace "/a" and id 3.
        QTest::newRow("binary ack nsp id")
            << QStringLiteral("62-/a,3[1,2]") << 6 << QStringLiteral("/a") << qint64(3) << 2
            << QStringLiteral("[1,2]");
    }
    void decodePackets() {
        QFETCH(QString, text);
        QFETCH(int, type);
        QFETCH(QString, nsp);
        QFETCH(qint64, id);
        QFETCH(int, attachments);
        QFETCH(QString, data);
        const Decoded d = decode(text);
        // On failure the decoder's error text is printed, so a broken row shows why it was
        // refused.
        QVERIFY2(d.ok(), qPrintable(d.error));
        QCOMPARE(static_cast<int>(d.packet.type), type);
        QCOMPARE(d.packet.nsp, nsp);
        // value_or(-1) maps a missing id onto the -1 used in the table, so the column needs no
        // separate has-id flag.
        QCOMPARE(d.packet.id.value_or(-1), id);
        QCOMPARE(d.packet.attachments, attachments);
        // show turns absent data into "-" and present data into compact JSON, so any change in
        // spacing or key order from decode fails here.
        QCOMPARE(show(d.packet.data), data);
    }

    // Every row must be refused by decode. The rows cover framing errors, event data that is not a
    // non-empty array with a string or number name, reserved names, JSON that is cut short or
    // followed by extra text, data of the wrong shape for its type, and bad attachment counts.
    void rejectPackets_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("unknown type") << QStringLiteral("7[\"a\"]");
        QTest::newRow("not a digit") << QStringLiteral("x");
        QTest::newRow("event empty array") << QStringLiteral("2[]");
        QTest::newRow("event object") << QStringLiteral("2{\"a\":1}");
        QTest::newRow("event text") << QStringLiteral("2\"message\"");
        QTest::newRow("event bare value") << QStringLiteral("2true");
        QTest::newRow("event null name") << QStringLiteral("2[null,1]");
        QTest::newRow("event object name") << QStringLiteral("2[{},1]");
        // connect and disconnect cannot be used as event names, even with extra arguments.
        QTest::newRow("event reserved name") << QStringLiteral("2[\"connect\"]");
        QTest::newRow("event reserved disconnect") << QStringLiteral("2[\"disconnect\",1]");
        QTest::newRow("truncated json") << QStringLiteral("2[\"a\"");
        // Data must be exactly one JSON value; any text after it makes the whole packet fail.
        QTest::newRow("trailing garbage") << QStringLiteral("2[\"a\"]x");
        QTest::newRow("two values after id") << QStringLiteral("21,2");
        // Connect data must be an object, a disconnect carries none, a connect error cannot be an
        // array, and an ack must be an array.
        QTest::newRow("connect array") << QStringLiteral("0[]");
        QTest::newRow("connect text") << QStringLiteral("0\"x\"");
        QTest::newRow("disconnect with data") << QStringLiteral("1{}");
        QTest::newRow("connect error array") << QStringLiteral("4[1]");
        QTest::newRow("ack object") << QStringLiteral("3{}");
        QTest::newRow("binary no count") << QStringLiteral("5-[\"a\"]");
        // The attachment count must be present, non-zero and followed by '-'. A count of 11 and a
        // twelve-digit count are refused, while 1 and 2 are accepted elsewhere.
        QTest::newRow("binary zero") << QStringLiteral("50-[\"a\"]");
        QTest::newRow("binary too many") << QStringLiteral("511-[\"a\"]");
        QTest::newRow("binary no dash") << QStringLiteral("51[\"a\"]");
        QTest::newRow("binary huge count") << QStringLiteral("599999999999-[\"a\"]");
    }
    void rejectPackets() {
        QFETCH(QString, text);
        QVERIFY(!decode(text).ok());
    }

    // Rows build a Packet field by field and give the exact text encode must produce.
    void encodePackets_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("nsp");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<int>("attachments");
        QTest::addColumn<QString>("data"); // "-": none
        QTest::addColumn<QString>("expected");

        QTest::newRow("connect") << 0 << QStringLiteral("/") << qint64(-1) << 0
                                 << QStringLiteral("-") << QStringLiteral("0");
        // A namespace other than "/" is followed by ',' even when nothing comes after it, while
        // "/" is left out entirely.
        QTest::newRow("connect nsp") << 0 << QStringLiteral("/admin") << qint64(-1) << 0
                                     << QStringLiteral("-") << QStringLiteral("0/admin,");
        QTest::newRow("disconnect") << 1 << QStringLiteral("/") << qint64(-1) << 0
                                    << QStringLiteral("-") << QStringLiteral("1");
        QTest::newRow("join") << 2 << QStringLiteral("/") << qint64(-1) << 0
                              << QStringLiteral("[\"join\",\"demo-instance\"]")
                              << QStringLiteral("2[\"join\",\"demo-instance\"]");
        QTest::newRow("event nsp id")
            << 2 << QStringLiteral("/chat") << qint64(5) << 0 << QStringLiteral("[\"m\",{\"a\":1}]")
            << QStringLiteral("2/chat,5[\"m\",{\"a\":1}]");
        QTest::newRow("binary event")
            << 5 << QStringLiteral("/") << qint64(-1) << 1
            << QStringLiteral("[\"f\",{\"_placeholder\":true,\"num\":0}]")
            << QStringLiteral("51-[\"f\",{\"_placeholder\":true,\"num\":0}]");
    }
    void encodePackets() {
        QFETCH(int, type);
        QFETCH(QString, nsp);
        QFETCH(qint64, id);
        QFETCH(int, attachments);
        QFETCH(QString, data);
        QFETCH(QString, expected);
        Packet p;
        p.type = static_cast<PacketType>(type);
        p.nsp = nsp;
        // A negative id in the table means none, so p.id stays empty and no id digits are written.
        if (id >= 0)
            p.id = id;
        p.attachments = attachments;
        if (data != QLatin1String("-"))
            p.data = *parseJson(data);
        QCOMPARE(encode(p), expected);

        // What we write, we read back unchanged.
        const Decoded back = decode(expected);
        QVERIFY2(back.ok(), qPrintable(back.error));
        QCOMPARE(back.packet.type, p.type);
        QCOMPARE(back.packet.nsp, p.nsp);
        // Ids compare as optionals, so an absent id must still be absent after the round trip.
        QCOMPARE(back.packet.id, p.id);
        QCOMPARE(back.packet.attachments, p.attachments);
        // Data compares through show, so absent data must come back absent, not as null.
        QCOMPARE(show(back.packet.data), show(p.data));
    }

    // Rows cover the event text built by encodeEvent on the default namespace: the name first,
    // then the payload as the single argument.
    void emitsOfTheService_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QJsonValue>("payload");
        QTest::addColumn<QString>("expected");
        QTest::newRow("join") << QStringLiteral("join") << QJsonValue(QStringLiteral("inst-1"))
                              << QStringLiteral("2[\"join\",\"inst-1\"]");
        QTest::newRow("schedule-job empty text")
            << QStringLiteral("schedule-job") << QJsonValue(QString())
            << QStringLiteral("2[\"schedule-job\",\"\"]");
        // An undefined payload leaves the argument out entirely, whereas an empty string is still
        // sent as "".
        QTest::newRow("no payload")
            << QStringLiteral("ping-me") << QJsonValue(QJsonValue::Undefined)
            << QStringLiteral("2[\"ping-me\"]");
        QTest::newRow("quotes and unicode")
            << QStringLiteral("join") << QJsonValue(QStringLiteral("a\"b\\c\nد"))
            << QStringLiteral("2[\"join\",\"a\\\"b\\\\c\\nد\"]");
    }
    void emitsOfTheService() {
        QFETCH(QString, name);
        QFETCH(QJsonValue, payload);
        QFETCH(QString, expected);
        QCOMPARE(encodeEvent(QStringLiteral("/"), name, payload), expected);
    }

    // parseJson accepts any single JSON value, scalars included, and jsonText prints it compactly.
    // The canonical column is that compact form.
    void anyJsonValue_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("canonical");
        QTest::newRow("integer") << QStringLiteral("1") << true << QStringLiteral("1");
        // Whitespace around the value is allowed and dropped.
        QTest::newRow("spaced") << QStringLiteral(" \n1 ") << true << QStringLiteral("1");
        QTest::newRow("fraction") << QStringLiteral("2.5") << true << QStringLiteral("2.5");
        QTest::newRow("true") << QStringLiteral("true") << true << QStringLiteral("true");
        QTest::newRow("null") << QStringLiteral("null") << true << QStringLiteral("null");
        QTest::newRow("text") << QStringLiteral("\"x\"") << true << QStringLiteral("\"x\"");
        QTest::newRow("object") << QStringLiteral("{ \"a\" : [1] }") << true
                                << QStringLiteral("{\"a\":[1]}");
        // More than one value, a stray closing bracket followed by another value, blank text, a
        // bare word and an unclosed array are all refused.
        QTest::newRow("two values") << QStringLiteral("1,2") << false << QString();
        QTest::newRow("closing bracket") << QStringLiteral("1],[2") << false << QString();
        QTest::newRow("blank") << QStringLiteral("  ") << false << QString();
        QTest::newRow("bare word") << QStringLiteral("undefined") << false << QString();
        QTest::newRow("open array") << QStringLiteral("[1") << false << QString();
    }
    void anyJsonValue() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QString, canonical);
        const auto v = parseJson(text);
        QCOMPARE(v.has_value(), valid);
        if (valid)
            QCOMPARE(jsonText(*v), canonical);
    }

    // Values checked against the reference client's own backoff for the same random numbers.
    void backoffDelays_data() {
        // The expected delays fit this rule. The base is 1000 ms doubled per attempt, and the
        // spread is random times half the base. The first decimal digit of random picks the side:
        // even subtracts, odd adds. The result is truncated, then capped at 5000.
        QTest::addColumn<int>("attempt");
        QTest::addColumn<double>("random");
        QTest::addColumn<int>("expected");
        QTest::newRow("first, no jitter") << 0 << 0.0 << 1000;
        QTest::newRow("first, even digit shortens") << 0 << 0.05 << 975;
        // For attempt 0 with 0.15, the spread is 0.15 × 500 = 75 and digit 1 is odd, so the delay
        // is 1000 + 75 = 1075. With 0.999 the spread is 499.5, and 1499.5 truncates to 1499.
        QTest::newRow("first, odd digit lengthens") << 0 << 0.15 << 1075;
        QTest::newRow("first, longest") << 0 << 0.999 << 1499;
        QTest::newRow("first, shortest side") << 0 << 0.85 << 575;
        QTest::newRow("second") << 1 << 0.0 << 2000;
        QTest::newRow("second jittered") << 1 << 0.35 << 2350;
        QTest::newRow("third") << 2 << 0.0 << 4000;
        QTest::newRow("third up") << 2 << 0.15 << 4300;
        // For attempt 2 with 0.45, the base is 4000 and the spread is 0.45 × 2000 = 900. Digit 4
        // is even, so the delay is 4000 − 900 = 3100.
        QTest::newRow("third down") << 2 << 0.45 << 3100;
        QTest::newRow("fourth capped") << 3 << 0.0 << 5000;
        // Attempt 3 has a base of 8000, above the cap. With 0.85, the spread of 3400 is subtracted
        // (digit 8), giving 4600, which stays under 5000. With 0.95, the sum 11800 is capped to
        // 5000.
        QTest::newRow("fourth jittered below cap") << 3 << 0.85 << 4600;
        QTest::newRow("fourth jittered capped") << 3 << 0.95 << 5000;
        QTest::newRow("fifth always capped") << 4 << 0.85 << 5000;
        // A very large attempt number still yields exactly the cap, whatever the random value.
        QTest::newRow("thousandth") << 1000 << 0.0 << 5000;
        QTest::newRow("thousandth jittered") << 1000 << 0.85 << 5000;
    }
    void backoffDelays() {
        QFETCH(int, attempt);
        QFETCH(double, random);
        QFETCH(int, expected);
        // A default-constructed BackoffPolicy supplies the base, growth, spread and cap these rows
        // assume.
        QCOMPARE(backoffDelay(BackoffPolicy{}, attempt, random), expected);
    }

    // Sweeps attempts 0 to 11 and random values 0.000 to 0.999, checking that every delay lies
    // between half and one and a half times the base, with both bounds clipped to 5000.
    void backoffStaysInItsBand() {
        const BackoffPolicy policy;
        for (int attempt = 0; attempt < 12; ++attempt) {
            // 1 << attempt stays far inside int for attempts below 12; the largest base is 1000 ×
            // 2048 = 2048000.
            const double base = 1000.0 * (1 << attempt);
            for (int k = 0; k < 1000; ++k) {
                const double r = k / 1000.0;
                const int d = backoffDelay(policy, attempt, r);
                // The lower bound is capped too. From attempt 4 (base 16000, half 8000) the only
                // allowed value is 5000.
                QVERIFY(d >= std::min(base * 0.5, 5000.0));
                QVERIFY(d <= std::min(base * 1.5, 5000.0));
            }
        }
    }
};

// QTEST_GUILESS_MAIN runs the slots without a GUI application object, since the codec draws
// nothing.
QTEST_GUILESS_MAIN(TestSocketIoCodec)
#include "tst_socketio_codec.moc"
