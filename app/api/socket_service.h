#pragma once
// The one realtime connection. It does not interpret events: each payload goes to whichever
// handler a screen has put in the matching slot.

#include <QElapsedTimer>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace socketio {
class Client;
}

class SocketService final : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const QJsonValue &payload)>;

    static SocketService &instance();

    // The five slots; any screen may set or replace them at any time. An empty slot drops.
    Handler onQrCode;
    Handler onAuthStatus;
    Handler onMessage;
    Handler onAiSuggestionReady;
    Handler onAiAutoSent;

    // Creates the connection once; a second call while one exists does nothing.
    void connectAndListen();
    // Remembers the instance and emits "join" with it (again on every reconnection).
    void joinSession(const QString &instanceId);
    // Emits "schedule-job" with an empty text.
    void scheduleMessage();

    [[nodiscard]] std::optional<QString> instanceId() const { return _instanceId; }
    [[nodiscard]] bool hasSocket() const { return _client != nullptr; }
    [[nodiscard]] socketio::Client *client() const { return _client; }
    // Live events arrive: the connection is up (and the remembered instance joined on it).
    [[nodiscard]] bool isLive() const { return _live; }

    // Tests: drop the connection and forget everything, as at program start.
    void resetForTests();

Q_SIGNALS:
    // Live events start or stop arriving. Events the service sent while they were off are lost;
    // whoever shows live data reloads it when they come back.
    void liveChanged(bool live);

private:
    SocketService();
    void dispatch(const QString &event, const QJsonValue &payload);
    void setLive(bool live);
    // The client does not come back by itself after the server said "disconnect" or refused
    // the namespace; this opens it again after a growing delay.
    void scheduleReopen();
    void reopen();

    socketio::Client *_client = nullptr;
    std::optional<QString> _instanceId;
    bool _live = false;
    QTimer _reopenTimer;
    int _reopenAttempts = 0;
    QElapsedTimer _connectedFor;
};

// A screen's hold on the realtime slots. `chain` puts a handler behind the one it finds: the
// one found (the home shell's, which feeds the inbox store) runs first, then the screen's.
// `replace` takes a slot over for as long as the screen holds it (a home shell replacing
// another). Restoring, when asked or when the chain goes, takes out exactly what this chain put
// in and hands its slots back to what it found, also when screens close in another order than
// they opened (a new home opening before the old one closed): a handler installed above this
// one then skips it from now on instead of being overwritten.
class LiveEventChain final {
public:
    using Slot = SocketService::Handler SocketService::*;

    LiveEventChain() = default;
    ~LiveEventChain();
    LiveEventChain(const LiveEventChain &) = delete;
    LiveEventChain &operator=(const LiveEventChain &) = delete;

    void chain(Slot slot, SocketService::Handler handler);
    void replace(Slot slot, SocketService::Handler handler);
    // Takes out every handler this chain installed, newest first.
    void restore();
    [[nodiscard]] bool isChained() const { return !_installed.empty(); }

    struct Link;

private:
    void install(Slot slot, SocketService::Handler handler, bool callsPrevious);

    struct Installed {
        Slot slot;
        std::shared_ptr<Link> link;
    };
    std::vector<Installed> _installed;
};
