#pragma once
// The device link screen's logic: it owns the realtime callbacks for the whole session, asks for
// a QR code, follows the link status, forwards live inbox events to the shared store and keeps
// the operators' notice for the linked view.

#include "api/socket_service.h"
#include "pages/screen_state.h"

#include <QByteArray>
#include <QCoroTask>
#include <QJsonValue>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <chrono>
#include <optional>

class InboxProvider;

class DashboardState final : public ScreenState {
    Q_OBJECT
public:
    static constexpr auto kStandbyTitle =
        "Instance WhatsApp #2222 is not authorized and sent on standby";
    static constexpr auto kStandbyWait = "Please wait for some time....";
    static constexpr auto kAlreadyLinked = "Session already logged in";
    static constexpr auto kAuthorizeHeading =
        "To send and receive messages, you have to authorize the instance.";
    static constexpr auto kStep1 = "1. Open WhatsApp on your phone";
    static constexpr auto kStep2 = "2. Tap Menu or settings and select Linked Devices";
    static constexpr auto kStep3 = "3. Point your phone to this screen to capture the code";
    static constexpr auto kQrNote = "A QR code is valid only for 45 seconds. Message sending will "
                                    "be available right after authorization.";
    static constexpr auto kReady = "ready";
    static constexpr auto kDisconnect = "disconnect";
    static constexpr auto kLiveOff = "Live updates are off, reconnecting. New messages and the "
                                     "link status may be out of date until then.";
    // A channel down for less than this is not worth a notice; the default is 3 s, and a
    // non-positive value restores it.
    static void setLiveOffDelay(std::chrono::milliseconds delay);

    // What the screen shows, from the two flags.
    enum class View { Standby, Linking, Linked };
    Q_ENUM(View)

    // `store` defaults to the application's shared inbox store (looked up once, on open()).
    explicit DashboardState(InboxProvider *store = nullptr, QObject *parent = nullptr);
    // Hands the realtime slots back if close() was not called.
    ~DashboardState() override;

    [[nodiscard]] QString qrCodeUrl() const { return _qrCodeUrl; }
    [[nodiscard]] bool linked() const { return _linked; }
    [[nodiscard]] bool qrShown() const { return _qrShown; }
    [[nodiscard]] View view() const;
    [[nodiscard]] InboxProvider *store() const;
    // The operators' notice for the linked view; empty = no bar.
    [[nodiscard]] QString notice() const { return _notice; }
    // Counts QR requests sent, for the view's own checks and tests.
    [[nodiscard]] int qrRequests() const { return _qrRequests; }
    // Live updates have been off for longer than the delay: the view says so.
    [[nodiscard]] bool liveOff() const { return _liveOff; }

    // The image bytes of a QR address, with or without its data-address prefix; nothing when the
    // rest is not standard Base64 or the text is longer than any QR code's.
    [[nodiscard]] static std::optional<QByteArray> decodeQrImage(const QString &address);

    // ---- the realtime handlers (the slots call these while the screen is open) ----
    void _onQrCode(const QJsonValue &payload);
    void _onAuthStatus(const QJsonValue &payload);
    void _onMessage(const QJsonValue &payload);
    void _onSuggestion(const QJsonValue &payload);
    void _onAutoSent(const QJsonValue &payload);

    // Asks the service for a QR code (or learns that the number is already linked).
    QCoro::Task<> _requestQr();
    // Fetches the operators' notice; the latest request wins.
    QCoro::Task<> _loadNotice();

Q_SIGNALS:
    void noticeChanged();
    void liveOffChanged();
    // A "message" event reached the store (the view may alert the user).
    void inbound(const QJsonValue &payload);

protected:
    // Fills the realtime slots, connects, reads the session, joins and asks for a QR code.
    void onOpen() override;
    // Hands the realtime slots back to whoever held them before this screen opened.
    void onClose() override;

private:
    void _setFlags(bool linked, bool qrShown);
    // The screen redraws; when the linked view is (re)built its notice is fetched anew.
    void _redraw();
    QCoro::Task<> _joinAndRequest();
    void _onLiveChanged(bool live);
    void _setLiveOff(bool off);
    // After live updates were off: what was missed meanwhile is fetched again.
    void _catchUp();

    QPointer<InboxProvider> _store;
    LiveEventChain _slots;
    QString _qrCodeUrl;
    bool _linked = false;
    bool _qrShown = false;
    QString _notice;
    int _qrRequests = 0;
    Ticket _noticeTicket;
    QTimer _liveOffDelay;
    bool _liveOff = false;
    // Live updates have arrived since the screen opened, so a later loss may have missed some.
    bool _wasLive = false;
};
