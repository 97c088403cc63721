#pragma once
// One running program per user. Two would hold two live connections and race on the stored
// session, so a later launch hands its activation to the running one over a local socket and
// ends. A later launch with other options (another service, say) is not handed over: the user
// would believe they were on what they asked for.

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

class SingleInstance final : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        // This process is the running instance; later launches reach it.
        Primary,
        // Another instance of this user took the activation; this process should end.
        HandedOver,
        // Another instance runs with other options and did not take the activation; this
        // process should end with a failure.
        OtherOptions,
        // Another instance is there but did not answer; this process should end with a failure.
        Unanswered,
        // No socket could be had. This process runs on its own.
        Unavailable,
    };

    // `key` separates private instances (tests) from the user's own; only letters, digits, '-'
    // and '_' of it are kept.
    explicit SingleInstance(const QString &key = {}, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Hands `activationToken` (the launcher's startup token, may be empty) to a running
    // instance, or becomes the instance that later launches hand theirs to. `options` stands for
    // this launch's options (letters and digits, see optionsFingerprint): a running instance
    // takes the activation only when its own are the same, or when either side names none.
    Claim claim(const QByteArray &activationToken = {}, const QByteArray &options = {});

    // A short fingerprint of what makes one run differ from another: the addresses it talks to
    // (the service, the website, Instagram), as configured now.
    [[nodiscard]] static QByteArray optionsFingerprint();

    // The socket's full path: in the user's runtime folder when there is one, named by user.
    QString serverName() const { return _serverName; }

    // The key from NORVIK_INSTANCE_KEY, for tests that must not meet the user's own instance.
    static QString keyFromEnvironment();

Q_SIGNALS:
    // A later launch asked to be shown instead; `activationToken` is its startup token.
    void activationRequested(const QByteArray &activationToken);

private:
    void serve(QLocalSocket *peer);

    QString _serverName;
    QByteArray _options;
    QLocalServer *_server = nullptr;
};
