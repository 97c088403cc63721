/*
 * Keeps the device-link state behind the dashboard: whether the number is linked, whether a code
 * has arrived, the code's address, the operators' notice, and whether live updates are off. onOpen
 * takes over the socket slots, connects, joins the stored session and asks for a code. Socket
 * events and that request set the flags and emit changed; view() turns the flags into Standby,
 * Linking or Linked. Drops in the connection go through a single-shot delay, so a short drop never
 * raises liveOff. A return after a drop triggers a catch-up. onClose stops the delay and restores
 * the slots.
 */
#include "pages/dashboard_state.h"

#include "api/api_service.h"
#include "api/shared_service.h"
#include "api/socket_service.h"
#include "provider/inbox_provider.h"
#include "utils/image_decode.h"
#include "utils/json_read.h"
#include "utils/task_start.h"

#include <QJsonObject>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcLink, "norvik.link")

namespace {

const QString kQrCode = QStringLiteral("qrCode");
const QString kQrCodeUrl = QStringLiteral("qrCodeUrl");
const QString kMessage = QStringLiteral("message");

constexpr std::chrono::milliseconds kDefaultLiveOffDelay{3000};
// One delay is shared by every instance in the process.
std::chrono::milliseconds gLiveOffDelay = kDefaultLiveOffDelay;

} // namespace

void DashboardState::setLiveOffDelay(std::chrono::milliseconds delay) {
    // A zero or negative delay resets it to the 3000 ms default.
    gLiveOffDelay = delay.count() > 0 ? delay : kDefaultLiveOffDelay;
}

InboxProvider *DashboardState::store() const {
    return _store;
}

DashboardState::DashboardState(InboxProvider *store, QObject *parent)
    : ScreenState(parent), _store(store) {
    _liveOffDelay.setSingleShot(true);
    // Before setting liveOff, this checks again that the state is open and the socket is still not
    // live, because the timeout can come after a reconnect or a close.
    connect(&_liveOffDelay, &QTimer::timeout, this, [this] {
        if (isOpen() && !SocketService::instance().isLive())
            _setLiveOff(true);
    });
}

DashboardState::~DashboardState() {
    close();
}

DashboardState::View DashboardState::view() const {
    // Being linked outranks the QR flag; for example, "ready" sets both flags, but the view is
    // Linked.
    if (_linked)
        return View::Linked;
    return _qrShown ? View::Linking : View::Standby;
}

std::optional<QByteArray> DashboardState::decodeQrImage(const QString &address) {
    // The text comes from the service: a longer one than any QR code is refused unread.
    return imagedecode::base64Bytes(address, imagedecode::kQrTextMaxChars);
}

void DashboardState::onOpen() {
    if (!_store)
        _store = &InboxProvider::shared();

    // Another home may already hold the slots (the one this screen replaces on the stack);
    // it gets them back when this one closes.
    _slots.replace(&SocketService::onQrCode, whileOpen(&DashboardState::_onQrCode));
    _slots.replace(&SocketService::onAuthStatus, whileOpen(&DashboardState::_onAuthStatus));
    _slots.replace(&SocketService::onMessage, whileOpen(&DashboardState::_onMessage));
    _slots.replace(&SocketService::onAiSuggestionReady, whileOpen(&DashboardState::_onSuggestion));
    _slots.replace(&SocketService::onAiAutoSent, whileOpen(&DashboardState::_onAutoSent));
    auto &socket = SocketService::instance();
    socket.connectAndListen();
    connect(&socket, &SocketService::liveChanged, this, &DashboardState::_onLiveChanged);
    // If the socket is not live at open, the delay starts now; a liveChanged(true) before it fires
    // stops it.
    _wasLive = socket.isLive();
    if (!_wasLive)
        _liveOffDelay.start(gLiveOffDelay);
    start(_joinAndRequest());
}

void DashboardState::onClose() {
    _liveOffDelay.stop();
    _slots.restore();
}

void DashboardState::_onLiveChanged(bool live) {
    if (!isOpen())
        return;
    if (!live) {
        // Only the first drop starts the delay; while it is pending or liveOff is already set,
        // later drops change nothing.
        if (!_liveOff && !_liveOffDelay.isActive())
            _liveOffDelay.start(gLiveOffDelay);
        return;
    }
    _liveOffDelay.stop();
    // Catch-up runs only if something may have been missed. If the first live after open comes
    // before the delay fires, both flags are false, and the request started in onOpen already
    // covers it.
    const bool missed = _wasLive || _liveOff;
    _wasLive = true;
    _setLiveOff(false);
    if (missed)
        _catchUp();
}

void DashboardState::_setLiveOff(bool off) {
    if (_liveOff == off)
        return;
    _liveOff = off;
    qCDebug(lcLink) << (off ? "live updates are off" : "live updates are back");
    Q_EMIT liveOffChanged();
}

void DashboardState::_catchUp() {
    // When linked, the store refreshes its data; otherwise a fresh QR code is requested.
    if (_linked) {
        if (_store)
            tasks::start(_store->refresh());
    } else {
        start(_requestQr());
    }
}

QCoro::Task<> DashboardState::_joinAndRequest() {
    const auto session = co_await guarded(SharedService::loginDetails());
    // An empty outer result ends quietly; an empty inner one means no session is stored and is
    // logged.
    if (!session)
        co_return;
    if (!*session) {
        qCWarning(lcLink) << "no session stored; nothing to join";
        co_return;
    }
    SocketService::instance().joinSession(
        json::stringOr((*session)->value(QStringLiteral("instanceId"))));
    // The code is requested only after the join, in the same task.
    co_await _requestQr();
}

void DashboardState::_setFlags(bool linked, bool qrShown) {
    _linked = linked;
    _qrShown = qrShown;
}

void DashboardState::_redraw() {
    Q_EMIT changed();
    // Each redraw while linked loads the notice again.
    if (_linked)
        start(_loadNotice());
}

void DashboardState::_onQrCode(const QJsonValue &payload) {
    if (!payload.isObject())
        return;
    const QJsonObject o = payload.toObject();
    // The event must carry qrCode as text, although the address shown comes from qrCodeUrl.
    if (!o.value(kQrCode).isString()) {
        qCWarning(lcLink) << "QR code event without a text code ignored";
        return;
    }
    _qrCodeUrl = json::stringOr(o.value(kQrCodeUrl));
    _qrShown = true;
    _redraw();
}

void DashboardState::_onAuthStatus(const QJsonValue &payload) {
    if (!payload.isString())
        return;
    const QString status = payload.toString();
    // "Ready" leads to Linked. A disconnect clears both flags, so the view goes back to Standby
    // until the new code requested below arrives.
    if (status == QLatin1String(kReady)) {
        _setFlags(true, true);
        _redraw();
    } else if (status == QLatin1String(kDisconnect)) {
        _setFlags(false, false);
        _redraw();
        start(_requestQr());
    }
}

void DashboardState::_onMessage(const QJsonValue &payload) {
    if (_store)
        _store->applyInboundEvent(payload);
    Q_EMIT inbound(payload);
}

void DashboardState::_onSuggestion(const QJsonValue &payload) {
    if (_store)
        _store->applySuggestionEvent(payload);
}

void DashboardState::_onAutoSent(const QJsonValue &payload) {
    if (_store)
        _store->applyAutoSentEvent(payload);
}

QCoro::Task<> DashboardState::_requestQr() {
    ++_qrRequests;
    const auto reply = co_await guarded(APIService::getQRCode);
    if (!reply || !*reply)
        co_return;
    const QJsonObject &answer = **reply;
    const QJsonValue code = answer.value(kQrCode);
    // A qrCode key means the answer is a code; without one, the message is checked for the
    // already-linked case.
    if (!code.isUndefined()) {
        // A code that is not a text is a broken answer, not a QR code to show.
        if (!code.isString())
            co_return;
        _qrCodeUrl = json::stringOr(answer.value(kQrCodeUrl));
        _qrShown = true;
        _redraw();
        co_return;
    }
    const QJsonValue message = answer.value(kMessage);
    if (message.isString() && message.toString() == QLatin1String(kAlreadyLinked)) {
        _setFlags(true, true);
        _redraw();
    }
}

QCoro::Task<> DashboardState::_loadNotice() {
    // Each load takes a new ticket, so when loads overlap, only the reply to the newest one is
    // applied.
    const quint64 ticket = _noticeTicket.take();
    const auto text = co_await guarded(APIService::adminMessage);
    if (!text || !_noticeTicket.isLatest(ticket))
        co_return;
    // Whitespace-only text counts as no notice; for example, "  " becomes empty.
    const QString shown = text->trimmed().isEmpty() ? QString() : *text;
    // No signal is sent when the notice has not changed.
    if (shown == _notice)
        co_return;
    _notice = shown;
    Q_EMIT noticeChanged();
}
