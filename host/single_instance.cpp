#include "single_instance.h"

#include "api/app_config.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QLoggingCategory>
#include <QTimer>
#include <memory>

#include <sys/socket.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcInstance, "norvik.instance")

namespace {

constexpr int kConnectMs = 1000;
// A running instance answers from its event loop; a busy start-up can hold that for a while.
constexpr int kAnswerMs = 5000;
constexpr int kLockMs = 3000;
// What a peer may send before it is cut off: one short line.
constexpr qsizetype kMaxRequest = 512;
constexpr int kPeerMs = 5000;

constexpr QByteArrayView kActivate = "activate";
constexpr QByteArrayView kOptions = "options=";
constexpr QByteArrayView kAnswer = "ok\n";
constexpr QByteArrayView kOtherOptions = "other-options\n";

QString keepNameChars(const QString &text) {
    QString out;
    for (const QChar c : text)
        if ((c.isLetterOrNumber() && c.unicode() < 0x80) || c == u'-' || c == u'_')
            out += c;
    return out.left(64);
}

// Startup tokens are opaque printable ASCII; anything else is dropped rather than passed on.
QByteArray keepTokenChars(QByteArrayView token) {
    QByteArray out;
    for (const char c : token)
        if (c > ' ' && c < 0x7f)
            out += c;
    return out.left(256);
}

QByteArray keepFingerprintChars(QByteArrayView options) {
    QByteArray out;
    for (const char c : options)
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
            out += c;
    return out.left(64);
}

// Whoever listens on the socket must be this user: in a shared temporary folder another user
// could have put a socket of theirs under the name.
bool servedBySameUser(const QLocalSocket &socket) {
#ifdef SO_PEERCRED
    ucred cred{};
    socklen_t size = sizeof cred;
    if (::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0)
        return false;
    return cred.uid == ::getuid();
#else
    Q_UNUSED(socket);
    return true;
#endif
}

} // namespace

SingleInstance::SingleInstance(const QString &key, QObject *parent) : QObject(parent) {
    // The runtime folder is the user's own; without one, the name carries the user instead.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString dir =
        !runtime.isEmpty() && QFileInfo(runtime).isDir() ? runtime : QDir::tempPath();
    QString name = QStringLiteral("norvik-%1").arg(::getuid());
    if (const QString k = keepNameChars(key); !k.isEmpty())
        name += u'-' + k;
    _serverName = QDir(dir).filePath(name);
}

SingleInstance::~SingleInstance() = default;

QByteArray SingleInstance::optionsFingerprint() {
    const QString addresses = AppConfig::serviceUrl().toString() + u'\n' +
                              AppConfig::websiteUrl().toString() + u'\n' +
                              AppConfig::instagramUrl().toString();
    return QCryptographicHash::hash(addresses.toUtf8(), QCryptographicHash::Sha256)
        .toHex()
        .left(32);
}

QString SingleInstance::keyFromEnvironment() {
    return keepNameChars(qEnvironmentVariable("NORVIK_INSTANCE_KEY"));
}

SingleInstance::Claim SingleInstance::claim(const QByteArray &activationToken,
                                            const QByteArray &options) {
    _options = keepFingerprintChars(options);
    // Two launches at once must not both find no server and both start one.
    QLockFile lock(_serverName + QStringLiteral(".lock"));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(kLockMs))
        qCWarning(lcInstance) << "instance lock not taken:" << lock.error();

    QLocalSocket socket;
    socket.connectToServer(_serverName);
    if (socket.waitForConnected(kConnectMs)) {
        if (!servedBySameUser(socket)) {
            qCWarning(lcInstance).noquote()
                << "the instance socket" << _serverName << "belongs to another user";
            return Claim::Unavailable;
        }
        QByteArray request = kActivate.toByteArray();
        if (!_options.isEmpty())
            request += ' ' + kOptions.toByteArray() + _options;
        if (const QByteArray token = keepTokenChars(activationToken); !token.isEmpty())
            request += ' ' + token;
        socket.write(request + '\n');
        QByteArray answer;
        while (!answer.contains('\n') && answer.size() < kMaxRequest &&
               socket.waitForReadyRead(kAnswerMs))
            answer += socket.readAll();
        if (answer == kAnswer)
            return Claim::HandedOver;
        if (answer == kOtherOptions)
            return Claim::OtherOptions;
        qCWarning(lcInstance) << "the running instance did not answer";
        return Claim::Unanswered;
    }
    if (socket.error() != QLocalSocket::ServerNotFoundError &&
        socket.error() != QLocalSocket::ConnectionRefusedError) {
        qCWarning(lcInstance).noquote() << "instance socket:" << socket.errorString();
        return Claim::Unavailable;
    }

    // Nobody answers: a socket file left by a run that crashed is removed before listening.
    QLocalServer::removeServer(_serverName);
    auto server = std::make_unique<QLocalServer>(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(_serverName)) {
        qCWarning(lcInstance).noquote() << "instance socket not opened:" << server->errorString();
        return Claim::Unavailable;
    }
    _server = server.release();
    connect(_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *peer = _server->nextPendingConnection())
            serve(peer);
    });
    return Claim::Primary;
}

void SingleInstance::serve(QLocalSocket *peer) {
    connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
    // A peer that never finishes its line is dropped.
    QTimer::singleShot(kPeerMs, peer, [peer] { peer->abort(); });
    connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
        if (!peer->canReadLine()) {
            if (peer->bytesAvailable() > kMaxRequest)
                peer->abort();
            return;
        }
        // "activate [options=<fingerprint>] [<token>]"
        const QList<QByteArray> words = peer->readLine(kMaxRequest).simplified().split(' ');
        if (words.first() != kActivate) {
            peer->abort();
            return;
        }
        QByteArray options;
        QByteArray token;
        for (qsizetype i = 1; i < words.size(); ++i) {
            if (words.at(i).startsWith(kOptions))
                options = keepFingerprintChars(words.at(i).mid(kOptions.size()));
            else if (token.isEmpty())
                token = keepTokenChars(words.at(i));
        }
        if (!options.isEmpty() && !_options.isEmpty() && options != _options) {
            peer->write(kOtherOptions.toByteArray());
            peer->disconnectFromServer();
            return;
        }
        peer->write(kAnswer.toByteArray());
        peer->disconnectFromServer();
        Q_EMIT activationRequested(token);
    });
}
