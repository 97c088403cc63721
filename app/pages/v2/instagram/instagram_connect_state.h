/*
 * Holds what InstagramConnectPage renders: the loading, busy and feature-off flags, the account
 * list and the load ticket, with updates announced through changed. The page starts _load,
 * _startConnect and _disconnect with tasks::start. _startConnect awaits the consent presenter, the
 * web login and the confirmation dialog in turn, then awaits _submitConnect. The string constants
 * are the screen's texts and are read by both the page and the state.
 */
#pragma once
// The Instagram connect screen: the connected accounts with their session status, connecting
// one through the web login (after a risk consent and a confirmation of the account), and
// disconnecting one.

#include "model/instagram_model.h"
#include "pages/screen_state.h"

#include <QCoroTask>
#include <QList>
#include <functional>

class InstagramConnectState final : public ScreenState {
    Q_OBJECT
public:
    // Most texts are converted with fromUtf8, but kConnect, kConnectAnother, kLoggedInAs and
    // kLoggedInTo go through fromLatin1, so those must stay plain ASCII.
    static constexpr auto kTitle = "Instagram";
    static constexpr auto kIntroTitle = "Instagram DMs in your inbox";
    static constexpr auto kIntroText =
        "Connect an Instagram account to receive and reply to its DMs from this inbox, with AI "
        "replies from your Knowledge Base.";
    static constexpr auto kOffTitle = "Not available yet";
    static constexpr auto kOffText = "Instagram Connect is rolling out. It isn’t enabled for your "
                                     "account yet — please check back soon.";
    static constexpr auto kNoAccounts = "No Instagram account connected";
    static constexpr auto kConnect = "Connect Instagram";
    static constexpr auto kConnectAnother = "Connect another account";
    static constexpr auto kReconnect = "Reconnect";
    static constexpr auto kDisconnectTip = "Disconnect";

    static constexpr auto kConsentTitle = "Connect Instagram";
    static constexpr auto kConsentText =
        "Instagram doesn't officially allow this. Connecting automates your account, which "
        "Instagram may detect and may restrict, suspend, or permanently ban — and a ban will "
        "also disconnect this inbox. You accept this risk.";
    static constexpr auto kConsentArabic =
        "إنستغرام لا يسمح بهذا رسمياً. ربط حسابك يجعله مُؤتمتاً، وقد يكتشف إنستغرام ذلك فيقيّد "
        "حسابك أو يوقفه أو يحظره نهائياً — والحظر سيقطع هذا الصندوق الوارد أيضاً. أنت تقبل هذه "
        "المخاطرة.";
    static constexpr auto kConsentTick = "I understand and accept the risk / أفهم وأقبل المخاطرة";
    static constexpr auto kConsentCancel = "Cancel";
    static constexpr auto kConsentContinue = "Continue";

    // confirmDialog joins the login line, the "@name" or account id, and the question;
    // kOtherAccount is its cancel label.
    static constexpr auto kConfirmTitle = "Confirm account";
    static constexpr auto kLoggedInAs = "You are logged in as:";
    static constexpr auto kLoggedInTo = "You are logged in to the Instagram account:";
    static constexpr auto kConfirmQuestion = "Connect this account?";
    static constexpr auto kOtherAccount = "Use a different account";
    static constexpr auto kConfirmConnect = "Connect";

    static constexpr auto kVerifying = "Instagram connected. Verifying the session…";
    // These notices are picked by server error code in errorNotice; kConnectFailed covers every
    // other failure that is not a 404.
    static constexpr auto kElsewhere = "That Instagram account is already connected to another "
                                       "inbox.";
    static constexpr auto kConsentRequired = "Consent is required to connect Instagram.";
    static constexpr auto kNoSession =
        "Could not read your Instagram session. Please try logging in again.";
    static constexpr auto kNotConfigured =
        "Instagram Connect is not available yet. Please try again later.";
    static constexpr auto kConnectFailed = "Could not connect Instagram. Please try again.";

    static constexpr auto kDisconnectTitle = "Disconnect Instagram";
    static constexpr auto kDisconnectAnonymous =
        "Disconnect this Instagram account? Its inbox stops syncing and the stored session is "
        "wiped. Your message history is kept.";
    static constexpr auto kDisconnected = "Instagram disconnected.";
    static constexpr auto kDisconnectFailed = "Could not disconnect. Please try again.";

    // Shows the risk consent; true only when the user ticked the box and chose "Continue".
    using ConsentPresenter = std::function<QCoro::Task<bool>()>;

    explicit InstagramConnectState(QObject *parent = nullptr);

    [[nodiscard]] bool loading() const { return _loading; }
    [[nodiscard]] bool busy() const { return _busy; }
    [[nodiscard]] bool featureOff() const { return _featureOff; }
    [[nodiscard]] const QList<IgAccount> &accounts() const { return _accounts; }
    // "Connect another account" once any account is active, else "Connect Instagram".
    [[nodiscard]] QString connectLabel() const;

    // Without a presenter nobody can consent, so nothing is connected.
    void setConsentPresenter(ConsentPresenter presenter);

    // The confirmation dialog for a harvest.
    [[nodiscard]] static ui::DialogSpec confirmDialog(const IgHarvest &harvest);
    // Names the account as @username when it has one, otherwise uses kDisconnectAnonymous; the
    // dialog is marked destructive.
    [[nodiscard]] static ui::DialogSpec disconnectDialog(const IgAccount &account);

    // Public so the page can start them directly; _submitConnect is also awaited by _startConnect
    // after the confirmation.
    QCoro::Task<> _load();
    QCoro::Task<> _startConnect();
    QCoro::Task<> _submitConnect(IgHarvest harvest);
    QCoro::Task<> _disconnect(IgAccount account);

protected:
    void onOpen() override;

private:
    void _setBusy(bool busy);

    ConsentPresenter _consent;
    // Starts true, so the page's first _render shows the spinner before any load has run.
    bool _loading = true;
    bool _busy = false;
    bool _featureOff = false;
    QList<IgAccount> _accounts;
    // Hands each _load a number it checks before applying its result, so only the latest load
    // takes effect.
    Ticket _loadTicket;
};
