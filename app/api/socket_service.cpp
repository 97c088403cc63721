#include "api/socket_service.h"

#include "api/app_config.h"
#include "api/socketio/client.h"

#include <QJsonArray>
#include <QLoggingCategory>
#include <exception>
#include <utility>

Q_LOGGING_CATEGORY(lcSocket, "norvik.socket")

namespace {

const QString kJoin = QStringLiteral("join");
const QString kScheduleJob = QStringLiteral("schedule-job");

// Reopening after the server ended or refused the connection. Slower than the client's own
// reconnection: the server chose to end it, and may be shedding load.
constexpr socketio::BackoffPolicy kReopenBackoff{1000, 30000, 2.0, 0.5};
// A connection that lasted this long was a good one: the next reopening starts from the
// shortest delay again.
constexpr qint64 kStableConnectionMs = 60'000;

} // namespace

SocketService &SocketService::instance() {
    // Lives until the program ends; never destroyed, so no late teardown races the event loop.
    static SocketService *service = new SocketService;
    return *service;
}

SocketService::SocketService() {
    _reopenTimer.setSingleShot(true);
    connect(&_reopenTimer, &QTimer::timeout, this, &SocketService::reopen);
}

void SocketService::connectAndListen() {
    if (_client)
        return;
    socketio::Options options;
    options.url = AppConfig::serviceUrl();
    options.extraHeaders = {{QByteArrayLiteral("foo"), QByteArrayLiteral("bar")}};
    _client = new socketio::Client(std::move(options), nullptr, this);

    connect(_client, &socketio::Client::connected, this, [this] {
        qCDebug(lcSocket) << "Connected to socket";
        _reopenTimer.stop();
        _connectedFor.start();
        if (_instanceId && _client)
            _client->emitEvent(kJoin, *_instanceId);
        setLive(true);
    });
    connect(_client, &socketio::Client::disconnected, this, [this](const QString &reason) {
        qCDebug(lcSocket) << "socket disconnected:" << reason;
        if (_connectedFor.isValid() && _connectedFor.elapsed() >= kStableConnectionMs)
            _reopenAttempts = 0;
        _connectedFor.invalidate();
        setLive(false);
        // Every other loss is retried by the client itself.
        if (reason == QLatin1String("io server disconnect"))
            scheduleReopen();
    });
    connect(_client, &socketio::Client::connectError, this, [this](const QJsonValue &data) {
        qCWarning(lcSocket).noquote() << "socket connection refused:" << socketio::jsonText(data);
        setLive(false);
        scheduleReopen();
    });
    connect(_client, &socketio::Client::event, this,
            [this](const QString &name, const QJsonArray &args) {
                dispatch(name, args.isEmpty() ? QJsonValue() : args.first());
            });
    _client->open();
}

void SocketService::joinSession(const QString &instanceId) {
    _instanceId = instanceId;
    if (!_client) {
        // Remembered: the join goes out with the first connection.
        qCWarning(lcSocket) << "join requested before the socket exists";
        return;
    }
    _client->emitEvent(kJoin, instanceId);
}

void SocketService::scheduleMessage() {
    if (!_client) {
        qCWarning(lcSocket) << "schedule-job dropped: no socket";
        return;
    }
    _client->emitEvent(kScheduleJob, QString());
}

void SocketService::setLive(bool live) {
    if (_live == live)
        return;
    _live = live;
    Q_EMIT liveChanged(live);
}

void SocketService::scheduleReopen() {
    if (!_client || _reopenTimer.isActive())
        return;
    const int delay =
        socketio::backoffDelay(kReopenBackoff, _reopenAttempts++, _client->options().random());
    qCDebug(lcSocket) << "reopening the socket in" << delay << "ms";
    _reopenTimer.start(delay);
}

void SocketService::reopen() {
    if (!_client)
        return;
    using State = socketio::Client::State;
    const State state = _client->state();
    // Closed for good, or stuck after a namespace answer it could not use: start afresh. Any
    // other state is the client's own reconnection, already under way.
    if (state == State::Closed || state == State::Handshaking) {
        _client->close();
        _client->open();
    } else if (state == State::Idle) {
        _client->open();
    }
}

void SocketService::resetForTests() {
    _reopenTimer.stop();
    _reopenAttempts = 0;
    _connectedFor.invalidate();
    _live = false;
    delete std::exchange(_client, nullptr);
    _instanceId.reset();
    onQrCode = nullptr;
    onAuthStatus = nullptr;
    onMessage = nullptr;
    onAiSuggestionReady = nullptr;
    onAiAutoSent = nullptr;
}

void SocketService::dispatch(const QString &event, const QJsonValue &payload) {
    Handler *slot = nullptr;
    if (event == QLatin1String("qrCode")) {
        slot = &onQrCode;
    } else if (event == QLatin1String("authStatus")) {
        qCDebug(lcSocket).noquote() << "authStatus" << socketio::jsonText(payload);
        slot = &onAuthStatus;
    } else if (event == QLatin1String("message")) {
        slot = &onMessage;
    } else if (event == QLatin1String("aiSuggestionReady")) {
        slot = &onAiSuggestionReady;
    } else if (event == QLatin1String("aiAutoSent")) {
        slot = &onAiAutoSent;
    }
    if (!slot || !*slot)
        return;
    // A copy: the handler may replace its own slot while it runs.
    const Handler handler = *slot;
    try {
        handler(payload);
    } catch (const std::exception &e) {
        qCWarning(lcSocket) << "handler for" << event << "failed:" << e.what();
    } catch (...) {
        qCWarning(lcSocket) << "handler for" << event << "failed";
    }
}

// One handler a chain installed, shared by the slot (or the link above it) and the chain that
// must later take it out.
struct LiveEventChain::Link {
    SocketService::Handler previous;
    SocketService::Handler own;
    bool callsPrevious = true;
};

namespace {

using LinkPtr = std::shared_ptr<LiveEventChain::Link>;

// What a chain puts in a slot: recognisable again, so that it can be found and taken out.
struct LinkHandler {
    LinkPtr link;
    void operator()(const QJsonValue &payload) const {
        // Copies: either handler may restore slots, and so change the link, while it runs.
        const SocketService::Handler previous =
            link->callsPrevious ? link->previous : SocketService::Handler();
        const SocketService::Handler own = link->own;
        if (previous)
            previous(payload);
        if (own)
            own(payload);
    }
};

LiveEventChain::Link *linkOf(const SocketService::Handler &handler) {
    const auto *installed = handler.target<LinkHandler>();
    return installed ? installed->link.get() : nullptr;
}

} // namespace

LiveEventChain::~LiveEventChain() {
    restore();
}

void LiveEventChain::chain(Slot slot, SocketService::Handler handler) {
    install(slot, std::move(handler), true);
}

void LiveEventChain::replace(Slot slot, SocketService::Handler handler) {
    install(slot, std::move(handler), false);
}

void LiveEventChain::install(Slot slot, SocketService::Handler handler, bool callsPrevious) {
    auto &socket = SocketService::instance();
    auto link = std::make_shared<Link>();
    link->previous = std::move(socket.*slot);
    link->own = std::move(handler);
    link->callsPrevious = callsPrevious;
    socket.*slot = LinkHandler{link};
    _installed.push_back({slot, std::move(link)});
}

void LiveEventChain::restore() {
    auto &socket = SocketService::instance();
    while (!_installed.empty()) {
        const Installed mine = std::move(_installed.back());
        _installed.pop_back();
        Link *const link = mine.link.get();
        SocketService::Handler &top = socket.*mine.slot;
        if (linkOf(top) == link) {
            top = link->previous;
        } else {
            // Something was installed above: the link right above this one skips it from now on.
            for (Link *above = linkOf(top); above; above = linkOf(above->previous)) {
                if (linkOf(above->previous) == link) {
                    above->previous = link->previous;
                    break;
                }
            }
        }
        // A copy of the handler kept anywhere else only passes events on from now on.
        link->own = nullptr;
        link->callsPrevious = true;
    }
}
