#include "pages/dashboard_state.h"

#include "api/api_service.h"
#include "api/shared_service.h"
#include "api/socket_service.h"
#include "provider/inbox_provider.h"
#include "utils/image_decode.h"
#include "utils/json_read.h"

#include <QJsonObject>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcLink, "norvik.link")

namespace {

const QString kQrCode = QStringLiteral("qrCode");
const QString kQrCodeUrl = QStringLiteral("qrCodeUrl");
const QString kMessage = QStringLiteral("message");

} // namespace

InboxProvider *DashboardState::store() const {
    return _store;
}

DashboardState::DashboardState(InboxProvider *store, QObject *parent)
    : ScreenState(parent), _store(store) {}

DashboardState::View DashboardState::view() const {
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

    // Each handler runs only while this screen is open; a closed screen's handlers do nothing.
    auto &socket = SocketService::instance();
    QPointer self(this);
    const auto slot = [self](void (DashboardState::*handle)(const QJsonValue &)) {
        return [self, handle](const QJsonValue &p) {
            if (self && self->isOpen())
                (self.data()->*handle)(p);
        };
    };
    socket.onQrCode = slot(&DashboardState::_onQrCode);
    socket.onAuthStatus = slot(&DashboardState::_onAuthStatus);
    socket.onMessage = slot(&DashboardState::_onMessage);
    socket.onAiSuggestionReady = slot(&DashboardState::_onSuggestion);
    socket.onAiAutoSent = slot(&DashboardState::_onAutoSent);
    socket.connectAndListen();
    _joinAndRequest();
}

QCoro::Task<> DashboardState::_joinAndRequest() {
    const auto session = co_await guarded(SharedService::loginDetails());
    if (!session)
        co_return;
    if (!*session) {
        qCWarning(lcLink) << "no session stored; nothing to join";
        co_return;
    }
    SocketService::instance().joinSession(
        json::stringOr((*session)->value(QStringLiteral("instanceId"))));
    co_await _requestQr();
}

void DashboardState::_setFlags(bool linked, bool qrShown) {
    _linked = linked;
    _qrShown = qrShown;
}

void DashboardState::_redraw() {
    Q_EMIT changed();
    if (_linked)
        _loadNotice();
}

void DashboardState::_onQrCode(const QJsonValue &payload) {
    if (!payload.isObject())
        return;
    const QJsonObject o = payload.toObject();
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
    if (status == QLatin1String(kReady)) {
        _setFlags(true, true);
        _redraw();
    } else if (status == QLatin1String(kDisconnect)) {
        _setFlags(false, false);
        _redraw();
        _requestQr();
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
    const quint64 ticket = _noticeTicket.take();
    const auto text = co_await guarded(APIService::adminMessage);
    if (!text || !_noticeTicket.isLatest(ticket))
        co_return;
    const QString shown = text->trimmed().isEmpty() ? QString() : *text;
    if (shown == _notice)
        co_return;
    _notice = shown;
    Q_EMIT noticeChanged();
}
