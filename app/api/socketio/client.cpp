/*
 * Drives a Socket.IO session for one namespace over an Engine.IO link. open() starts an attempt
 * that builds a transport, tags its callbacks with a generation number and arms an open timeout.
 * The Engine.IO open packet moves the state to Handshaking and sends the namespace connect, and
 * the server's connect reply moves it to Connected and flushes the buffered events. Incoming text
 * runs from onText through onSocketPacket to handlePacket. Every exit from a link goes through
 * dropTransport, which cancels timers, bumps the generation so late callbacks of the old transport
 * are ignored, and retires it; attemptFailed and closeLink then decide whether scheduleReconnect
 * arms a backoff timer, all timing going through the Clock.
 */
#include "api/socketio/client.h"

#include "api/socketio/clock.h"

#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkRequest>
#include <QPointer>
#include <QRandomGenerator>
#include <QTimer>
#include <QWebSocket>
#include <algorithm>
#include <limits>
#include <utility>

Q_LOGGING_CATEGORY(lcSocketIo, "norvik.socketio", QtInfoMsg)

namespace socketio {

namespace {

// How long a closing transport may wait for the server's close frame before it is dropped.
constexpr int kCloseGraceMs = 1000;

// Encoded once and sent in reply to each ping.
const QString kPong = engine::encode(engine::Type::Pong);

// Wraps Socket.IO packet text as the data of an Engine.IO message frame, the message type digit
// followed by the packet.
QString messageFrame(const QString &socketPacket) {
    return engine::encode(engine::Type::Message, socketPacket);
}

// The program's transport.
class WebSocketTransport final : public Transport {
public:
    // The QWebSocket is a child of the transport, so it goes when the transport is deleted;
    // oversized incoming messages or frames are refused by the socket itself.
    WebSocketTransport(qint64 maxMessageBytes, QObject *parent)
        : Transport(parent),
          _ws(new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this)) {
        _ws->setMaxAllowedIncomingMessageSize(quint64(maxMessageBytes));
        _ws->setMaxAllowedIncomingFrameSize(quint64(maxMessageBytes));
        connect(_ws, &QWebSocket::textMessageReceived, this, &Transport::textReceived);
        connect(_ws, &QWebSocket::binaryMessageReceived, this, &Transport::binaryReceived);
        connect(_ws, &QWebSocket::disconnected, this, &Transport::lost);
        // A socket error and a disconnection both become lost(), so the client handles one signal
        // for either; once the client drops the transport it disconnects these handlers, so a
        // second lost() from the same failure is not seen.
        connect(_ws, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
                [this](QAbstractSocket::SocketError error) {
                    qCDebug(lcSocketIo) << "transport error" << error;
                    Q_EMIT lost();
                });
    }

    void open(const QNetworkRequest &request) override { _ws->open(request); }
    void sendText(const QString &frame) override { _ws->sendTextMessage(frame); }

    // After the current signal has returned: politely if open (so that frames already written
    // still leave), and never for longer than the grace period.
    void retire() override {
        // Deferring through a zero-delay timer lets retire() be called from inside one of this
        // transport's own signals without deleting it mid-emission; an unconnected socket is
        // aborted and deleted at once, a connected one is deleted on disconnection or after the
        // grace period, whichever comes first.
        QTimer::singleShot(0, this, [this] {
            if (_ws->state() != QAbstractSocket::ConnectedState) {
                _ws->abort();
                deleteLater();
                return;
            }
            // Connected before close() is called so that a disconnection reported during that call
            // also schedules the deletion.
            connect(_ws, &QWebSocket::disconnected, this, &QObject::deleteLater);
            QTimer::singleShot(kCloseGraceMs, this, [this] {
                _ws->abort();
                deleteLater();
            });
            _ws->close();
        });
    }

private:
    QWebSocket *_ws;
};

} // namespace

// Without a clock the client makes and owns a SystemClock; empty random source and namespace
// options are filled in, so later code calls _options.random() and compares namespaces without
// checks.
Client::Client(Options options, Clock *clock, QObject *parent)
    : QObject(parent), _options(std::move(options)), _clock(clock) {
    if (!_clock) {
        _ownClock = std::make_unique<SystemClock>();
        _clock = _ownClock.get();
    }
    if (!_options.random)
        _options.random = [] { return QRandomGenerator::global()->generateDouble(); };
    if (_options.nsp.isEmpty())
        _options.nsp = QStringLiteral("/");
}

// Cancelling every timer keeps the clock from later running a callback that captures this
// destroyed client; the transport was created with this client as parent and is deleted with it.
Client::~Client() {
    cancelTimer(_openTimer);
    cancelTimer(_pingTimer);
    cancelTimer(_reconnectTimer);
    cancelTimer(_closeSoonTimer);
    if (_ws)
        QObject::disconnect(_ws, nullptr, this, nullptr);
}

QUrl Client::handshakeUrl() const {
    const QString scheme = _options.url.scheme().toLower();
    const bool secure = scheme == QLatin1String("https") || scheme == QLatin1String("wss");
    QUrl u;
    u.setScheme(secure ? QStringLiteral("wss") : QStringLiteral("ws"));
    u.setHost(_options.url.host());
    u.setPort(_options.url.port());
    u.setPath(_options.path);
    u.setQuery(QStringLiteral("EIO=%1&transport=websocket").arg(engine::kProtocol));
    return u;
}

// Idle also covers an attempt that failed with reconnection off, so open() can restart from there.
void Client::open() {
    if (_state != State::Idle && _state != State::Closed)
        return;
    startAttempt();
}

// The namespace disconnect is written only while an Engine.IO session exists, and before
// dropTransport, so that the polite close in retire() still lets it leave. The send buffer is
// kept, so events emitted before close() go out on the next open().
void Client::close() {
    cancelTimer(_reconnectTimer);
    const bool wasOpen = _state == State::Handshaking || _state == State::Connected;
    if (wasOpen) {
        Packet p;
        p.type = PacketType::Disconnect;
        p.nsp = _options.nsp;
        sendFrame(messageFrame(encode(p)));
    }
    const bool wasConnected = _state == State::Connected;
    dropTransport();
    _id.clear();
    _state = State::Closed;
    if (wasConnected)
        Q_EMIT disconnected(QStringLiteral("io client disconnect"));
}

// pingExpired() may schedule a close as a side effect; a frame emitted onto a link whose ping
// deadline has passed is buffered and sent after the next connection instead of being written to a
// dead socket.
void Client::emitEvent(const QString &name, const QJsonValue &payload) {
    const QString frame = messageFrame(encodeEvent(_options.nsp, name, payload));
    if (_state == State::Connected && !pingExpired())
        sendFrame(frame);
    else
        _sendBuffer.append(frame);
}

// ---- Attempts and reconnection ------------------------------------------------------------

void Client::startAttempt() {
    // A new generation per attempt: each handler below compares its captured value, so signals
    // from a transport that dropTransport has since replaced are ignored.
    _state = State::Opening;
    const quint64 gen = ++_generation;
    _ws = _options.transport ? _options.transport(_options, this)
                             : new WebSocketTransport(_options.maxMessageBytes, this);
    connect(_ws, &Transport::textReceived, this, [this, gen](const QString &frame) {
        if (gen == _generation)
            onText(frame);
    });
    connect(_ws, &Transport::binaryReceived, this, [this, gen](const QByteArray &data) {
        if (gen == _generation)
            onBinary(data);
    });
    connect(_ws, &Transport::lost, this, [this, gen] {
        if (gen == _generation)
            onTransportGone();
    });

    // Covers only the Opening state; engineOpened cancels it when the open packet arrives.
    _openTimer = _clock->callLater(_options.timeoutMs, [this, gen] {
        // Cleared first so the field never holds the id of a timer that has already fired.
        _openTimer = 0;
        if (gen == _generation && _state == State::Opening)
            attemptFailed(QStringLiteral("timeout"));
    });

    QNetworkRequest request(handshakeUrl());
    for (const auto &[name, value] : std::as_const(_options.extraHeaders))
        request.setRawHeader(name, value);
    // open() may report a failure at once; the handlers above take care of it, and the transport
    // outlives the call even when it is retired meanwhile.
    _ws->open(request);
}

// The transport is dropped and the state set to Idle before signalling, so a handler that calls
// open() starts a fresh attempt; the QPointer detects a handler that destroyed the client, after
// which no member is touched. With reconnection off the state stays Idle.
void Client::attemptFailed(const QString &reason) {
    qCDebug(lcSocketIo) << "connection attempt failed:" << reason;
    dropTransport();
    _state = State::Idle;
    QPointer self(this);
    Q_EMIT openFailed(reason);
    if (!self)
        return;
    if (_options.reconnection)
        scheduleReconnect();
}

void Client::scheduleReconnect() {
    // One attempt at a time: nothing new while one is scheduled or running.
    if (_state != State::Idle)
        return;
    // The backoff uses the count before the increment, so the first retry gets the minimum delay;
    // the signals report the count after it. Example: first failure gives exponent 0 and attempt
    // 1, the second exponent 1 and attempt 2.
    const int attempt = _attempts++;
    const int delay = backoffDelay(_options.backoff, attempt, _options.random());
    _state = State::Waiting;
    // The state is checked again after reconnectAttempt because a handler may close or destroy the
    // client.
    _reconnectTimer = _clock->callLater(delay, [this] {
        _reconnectTimer = 0;
        if (_state != State::Waiting)
            return;
        QPointer self(this);
        Q_EMIT reconnectAttempt(_attempts);
        if (!self || _state != State::Waiting)
            return;
        startAttempt();
    });
    // Signalled after the state is Waiting, so an open() from a handler is ignored.
    Q_EMIT reconnectScheduled(_attempts, delay);
}

// Losing the transport before the open packet is a failed attempt; after it, a lost link with
// reconnection. In other states nothing happens.
void Client::onTransportGone() {
    if (_state == State::Opening)
        attemptFailed(QStringLiteral("transport error"));
    else if (_state == State::Handshaking || _state == State::Connected)
        closeLink(QStringLiteral("transport close"), true);
}

// _attempts is reset so the backoff after losing an established link starts again from the minimum
// delay. A false `reconnect`, as for the server's namespace disconnect, leaves the client Closed.
void Client::closeLink(const QString &reason, bool reconnect) {
    const bool wasOpen = _state == State::Handshaking || _state == State::Connected;
    qCDebug(lcSocketIo) << "link closed:" << reason;
    dropTransport();
    _id.clear();
    _attempts = 0;
    const bool retry = reconnect && _options.reconnection;
    _state = retry ? State::Idle : State::Closed;
    QPointer self(this);
    if (wasOpen)
        Q_EMIT disconnected(reason);
    if (!self)
        return;
    // A handler may have reopened or closed the client meanwhile.
    if (retry && _state == State::Idle)
        scheduleReconnect();
}

// Run on every exit from an attempt or a link; the reconnect timer is left alone because
// scheduling is separate from the link. _ws is nulled before retire(), so sendFrame from a handler
// becomes a no-op.
void Client::dropTransport() {
    cancelTimer(_openTimer);
    cancelTimer(_pingTimer);
    cancelTimer(_closeSoonTimer);
    ++_generation;
    _pendingAttachments = 0;
    _pingDeadline = 0;
    _engineId.clear();
    if (Transport *ws = std::exchange(_ws, nullptr)) {
        QObject::disconnect(ws, nullptr, this, nullptr);
        ws->retire();
    }
}

// Takes the id by reference and zeroes it, keeping 0 as the mark of no pending timer.
void Client::cancelTimer(quint64 &id) {
    if (id)
        _clock->cancel(id);
    id = 0;
}

// Without a transport the frame is dropped; only emitEvent buffers.
void Client::sendFrame(const QString &frame) {
    if (_ws)
        _ws->sendText(frame);
}

// ---- Engine.IO ----------------------------------------------------------------------------

void Client::onText(const QString &frame) {
    const auto packet = engine::decode(frame);
    // An undecodable frame counts as a transport error, ending the attempt or the link.
    if (!packet) {
        if (_state == State::Opening)
            attemptFailed(QStringLiteral("transport error"));
        else
            closeLink(QStringLiteral("transport error"), true);
        return;
    }
    // True once the Engine.IO session exists.
    const bool open = _state == State::Handshaking || _state == State::Connected;
    switch (packet->type) {
    case engine::Type::Open:
        // A repeated open packet is ignored.
        if (_state != State::Opening)
            return;
        if (const auto handshake = engine::parseHandshake(packet->data))
            engineOpened(*handshake);
        else
            attemptFailed(QStringLiteral("parse error"));
        return;
    case engine::Type::Ping:
        sendFrame(kPong);
        // Pongs go out in any state, but the deadline only exists after engineOpened has armed it.
        if (open)
            resetPingDeadline();
        return;
    case engine::Type::Close:
        if (_state == State::Opening)
            attemptFailed(QStringLiteral("transport close"));
        else
            closeLink(QStringLiteral("transport close"), true);
        return;
    case engine::Type::Message:
        // Messages before the Engine.IO open are ignored; base64 binary frames decoded as messages
        // go the same way as binary WebSocket messages.
        if (!open)
            return;
        if (packet->isBinary)
            onBinary(packet->binary);
        else
            onSocketPacket(packet->data);
        return;
    // Nothing to do for these types.
    case engine::Type::Pong:
    case engine::Type::Upgrade:
    case engine::Type::Noop:
        return;
    }
}

void Client::onBinary(const QByteArray &) {
    if (_state != State::Handshaking && _state != State::Connected)
        return;
    // A binary message with no attachment expected breaks the protocol.
    if (_pendingAttachments == 0) {
        closeLink(QStringLiteral("parse error"), true);
        return;
    }
    // The attachment completes a binary packet, which this client does not deliver.
    --_pendingAttachments;
}

// Records the session and ping timing, arms the ping deadline and asks to join the namespace: for
// "/chat" the Socket.IO text is "0/chat,", for "/" just "0".
void Client::engineOpened(const engine::Handshake &handshake) {
    cancelTimer(_openTimer);
    _engineId = handshake.sid;
    _pingInterval = handshake.pingInterval;
    _pingTimeout = handshake.pingTimeout;
    _state = State::Handshaking;
    _attempts = 0;
    resetPingDeadline();
    Packet connectPacket;
    connectPacket.type = PacketType::Connect;
    connectPacket.nsp = _options.nsp;
    sendFrame(messageFrame(encode(connectPacket)));
}

void Client::resetPingDeadline() {
    cancelTimer(_pingTimer);
    // The link is dead if no ping arrives within interval plus timeout; example: 25000 and 20000
    // give a deadline 45000 ms ahead, pushed forward by each ping. The sum is capped at the int
    // range.
    const qint64 delay =
        std::min<qint64>(_pingInterval + _pingTimeout, std::numeric_limits<int>::max());
    _pingDeadline = _clock->nowMs() + delay;
    const quint64 gen = _generation;
    _pingTimer = _clock->callLater(delay, [this, gen] {
        _pingTimer = 0;
        if (gen == _generation)
            closeLink(QStringLiteral("ping timeout"), true);
    });
}

bool Client::pingExpired() {
    // The deadline timer may be late (a suspended machine); the clock decides.
    if (_pingDeadline == 0 || _clock->nowMs() <= _pingDeadline)
        return false;
    _pingDeadline = 0;
    // One close is enough, however many sends find the link dead before it runs.
    if (_closeSoonTimer)
        return true;
    const quint64 gen = _generation;
    // Deferred through the clock so that closeLink, which emits signals, does not run inside the
    // caller's emitEvent.
    _closeSoonTimer = _clock->callLater(0, [this, gen] {
        _closeSoonTimer = 0;
        if (gen == _generation)
            closeLink(QStringLiteral("ping timeout"), true);
    });
    return true;
}

// ---- Socket.IO ----------------------------------------------------------------------------

void Client::onSocketPacket(QStringView text) {
    if (_pendingAttachments > 0) {
        // Text where the attachments of a binary packet were due.
        closeLink(QStringLiteral("parse error"), true);
        return;
    }
    // Any malformed packet closes the link and reconnects.
    const Decoded decoded = decode(text);
    if (!decoded.ok()) {
        qCDebug(lcSocketIo) << "malformed packet:" << decoded.error;
        closeLink(QStringLiteral("parse error"), true);
        return;
    }
    handlePacket(decoded.packet);
}

void Client::handlePacket(const Packet &packet) {
    if (packet.type == PacketType::BinaryEvent || packet.type == PacketType::BinaryAck) {
        // Read past the attachments that follow as binary messages, then drop the packet.
        _pendingAttachments = packet.attachments;
        return;
    }
    // Packets for other namespaces are ignored.
    if (packet.nsp != _options.nsp)
        return;
    switch (packet.type) {
    case PacketType::Connect: {
        const QJsonValue sid = packet.data.toObject().value(QLatin1String("sid"));
        // Without a string sid the client stays in Handshaking and keeps the transport.
        if (!sid.isString()) {
            Q_EMIT connectError(QStringLiteral("the server does not speak this protocol version"));
            return;
        }
        _id = sid.toString();
        _state = State::Connected;
        // The buffer is emptied and sent before connected() is signalled, so handlers see it
        // flushed and any event they emit is sent directly.
        const QStringList pending = std::exchange(_sendBuffer, {});
        for (const QString &frame : pending)
            sendFrame(frame);
        Q_EMIT connected();
        return;
    }
    case PacketType::Disconnect:
        closeLink(QStringLiteral("io server disconnect"), false);
        return;
    case PacketType::Event: {
        // Events before the namespace accepted us, or without a payload, are dropped.
        if (_state != State::Connected || packet.data.isUndefined())
            return;
        QJsonArray args = packet.data.toArray();
        // The first element is the name; a numeric name becomes its JSON text, e.g. 42 becomes
        // "42".
        const QJsonValue name = args.takeAt(0);
        Q_EMIT event(name.isString() ? name.toString() : jsonText(name), args);
        return;
    }
    case PacketType::ConnectError: {
        // A refusal also ends a link the namespace had accepted: its session is gone, and
        // whoever was told "connected" is told it is over.
        const QJsonValue data = packet.data;
        // A refusal closes the client for good, with no reconnection scheduled.
        const bool wasConnected = _state == State::Connected;
        dropTransport();
        _id.clear();
        _state = State::Closed;
        QPointer self(this);
        if (wasConnected)
            Q_EMIT disconnected(QStringLiteral("io server disconnect"));
        if (self)
            Q_EMIT connectError(data);
        return;
    }
    // Acknowledgements are not used by this client.
    case PacketType::Ack:
    case PacketType::BinaryEvent:
    case PacketType::BinaryAck:
        return;
    }
}

} // namespace socketio
