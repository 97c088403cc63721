#pragma once
// A Socket.IO v5 client over Engine.IO v4, WebSocket transport only, for one namespace.
// It behaves like the reference client with its default options: it connects at once, answers
// the server's pings and treats a missed ping as a dead link, reconnects with a growing
// randomised delay and no attempt limit, and buffers events emitted while it is not connected.

#include "api/socketio/codec.h"

#include <QByteArray>
#include <QJsonArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>

class QNetworkRequest;

namespace socketio {

class Clock;

// The link under the client: a WebSocket in the program. The fuzzer puts its own in its place
// (Options::transport) to feed frames to the state machine without a network.
class Transport : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void open(const QNetworkRequest &request) = 0;
    virtual void sendText(const QString &frame) = 0;
    // No longer wanted: closes, politely when open, and deletes itself later (never within the
    // call, which may come from one of its own signals).
    virtual void retire() = 0;

Q_SIGNALS:
    void textReceived(const QString &frame);
    void binaryReceived(const QByteArray &data);
    // Closed by the other side, or failed.
    void lost();
};

struct Options {
    // The server's origin: http/ws or https/wss, host and port. Its path is not used.
    QUrl url;
    QString path = QStringLiteral("/socket.io/");
    QString nsp = QStringLiteral("/");
    // Extra headers on the WebSocket upgrade request.
    QList<QPair<QByteArray, QByteArray>> extraHeaders;
    bool reconnection = true;
    BackoffPolicy backoff;
    // Time allowed from starting an attempt to the server's open packet.
    int timeoutMs = 20000;
    // Uniform random numbers in [0, 1) for the reconnection jitter; the global generator when
    // empty.
    std::function<double()> random;
    // Incoming messages above this size close the link.
    qint64 maxMessageBytes = 100 * 1024 * 1024;
    // Makes the transport of each attempt, owned by `parent`; a WebSocket when empty.
    std::function<Transport *(const Options &options, QObject *parent)> transport;
};

class Client final : public QObject {
    Q_OBJECT
public:
    enum class State {
        Idle,        // not started, or between a failure and the next scheduled step
        Opening,     // transport connecting, waiting for the open packet
        Handshaking, // transport open, waiting for the namespace to accept us
        Connected,
        Waiting, // a reconnection attempt is scheduled
        Closed,  // closed for good (by us, or by the server's disconnect); open() restarts
    };
    Q_ENUM(State)

    // `clock` must outlive the client; the system clock is used when it is null.
    explicit Client(Options options, Clock *clock = nullptr, QObject *parent = nullptr);
    ~Client() override;

    // Starts connecting; does nothing while an attempt, a connection or a scheduled attempt
    // exists.
    void open();
    // Leaves the namespace and closes the transport; no automatic reconnection follows.
    void close();
    // Sends the event without asking for an acknowledgement; buffered while not connected and
    // flushed, in order, on the next connection.
    void emitEvent(const QString &name, const QJsonValue &payload = QJsonValue::Undefined);

    [[nodiscard]] State state() const { return _state; }
    [[nodiscard]] bool isConnected() const { return _state == State::Connected; }
    // The namespace session id given by the server, empty when not connected.
    [[nodiscard]] QString id() const { return _id; }
    // The Engine.IO session id of the current transport.
    [[nodiscard]] QString engineId() const { return _engineId; }
    [[nodiscard]] qsizetype bufferedCount() const { return _sendBuffer.size(); }
    [[nodiscard]] const Options &options() const { return _options; }
    // The address of the upgrade request.
    [[nodiscard]] QUrl handshakeUrl() const;

Q_SIGNALS:
    // The namespace accepted us (also after every automatic reconnection). Buffered events
    // have been sent when this is signalled.
    void connected();
    // The link was lost or closed: "transport close", "transport error", "ping timeout",
    // "parse error", "io server disconnect", "io client disconnect".
    void disconnected(const QString &reason);
    // An event from the server: its name and its arguments after the name.
    void event(const QString &name, const QJsonArray &args);
    // The server refused the namespace (no automatic reconnection follows).
    void connectError(const QJsonValue &data);
    // A reconnection attempt was scheduled after `delayMs`.
    void reconnectScheduled(int attempt, int delayMs);
    // A reconnection attempt starts now.
    void reconnectAttempt(int attempt);
    // An attempt failed before the transport opened.
    void openFailed(const QString &reason);

private:
    void startAttempt();
    void attemptFailed(const QString &reason);
    void scheduleReconnect();
    void onText(const QString &frame);
    void onBinary(const QByteArray &data);
    void onTransportGone();
    void engineOpened(const engine::Handshake &handshake);
    void onSocketPacket(QStringView text);
    void handlePacket(const Packet &packet);
    void resetPingDeadline();
    [[nodiscard]] bool pingExpired();
    void closeLink(const QString &reason, bool reconnect);
    void dropTransport();
    void sendFrame(const QString &frame);
    void cancelTimer(quint64 &id);

    Options _options;
    std::unique_ptr<Clock> _ownClock;
    Clock *_clock = nullptr;

    State _state = State::Idle;
    Transport *_ws = nullptr;
    // Bumped for every transport so that late callbacks of an old one are recognised.
    quint64 _generation = 0;
    int _attempts = 0;

    QString _engineId;
    QString _id;
    qint64 _pingInterval = 0;
    qint64 _pingTimeout = 0;
    qint64 _pingDeadline = 0;

    quint64 _openTimer = 0;
    quint64 _pingTimer = 0;
    quint64 _reconnectTimer = 0;
    quint64 _closeSoonTimer = 0;

    // Binary attachments still expected by the packet being read (they are skipped).
    int _pendingAttachments = 0;
    QStringList _sendBuffer;
};

} // namespace socketio
