// How the program starts: --help and --version without a display, one running instance per user
// (a later launch with the same options raises the running window and ends; one with other
// options says so and fails), and where it finds its web view module.
#include "facilities/lazy_web_view.h"
#include "main_window.h"
#include "single_instance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>
#include <algorithm>
#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Each test gets its own key, and the socket name is built from the key, so no test can meet a
// socket from another test, another run or a running copy of the program.
QString uniqueKey() {
    return QStringLiteral("test-") + QUuid::createUuid().toString(QUuid::Id128);
}

// A child started with this environment looks for the running instance under the same key the test
// claimed. Everything else is inherited from this process.
QProcessEnvironment launchEnvironment(const QString &key) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("NORVIK_INSTANCE_KEY"), key);
    return env;
}

// What a crashed run leaves: a socket file nobody listens on.
bool leaveStaleSocket(const QString &path) {
    // Binding a Unix socket creates its file; closing it without listen leaves the file with
    // nobody accepting. The path must be shorter than sun_path so a terminating zero from the {}
    // initialisation remains after the copy.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (fd < 0 || name.size() >= qsizetype(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, name.constData(), name.size());
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    // Both the bind and the file still existing after close are needed for true.
    return bound && QFileInfo::exists(path);
}

// This waits at most 5000 ms; false means nothing accepted under that server name.
bool connectPeer(QLocalSocket &peer, const SingleInstance &instance) {
    peer.connectToServer(instance.serverName());
    return peer.waitForConnected(5000);
}

} // namespace

// These tests either start the built program as a child process or drive SingleInstance directly
// through a QLocalSocket peer.
class TestProgramLaunch : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every row must exit 0 and print its text on stdout. The last row shows that -h is still
    // honoured when another option comes before it.
    void helpAndVersionNeedNoDisplay_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("expected");
        QTest::newRow("--version") << QStringList{"--version"} << "Norvik " NORVIK_VERSION;
        QTest::newRow("-v") << QStringList{"-v"} << "Norvik " NORVIK_VERSION;
        QTest::newRow("--help") << QStringList{"--help"} << "--service <URL>";
        QTest::newRow("-h after an option")
            << QStringList{"--service=https://example.test/", "-h"} << "Usage:";
    }
    void helpAndVersionNeedNoDisplay() {
        QFETCH(QStringList, args);
        QFETCH(QString, expected);
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Every variable that points to a display or platform is removed, so success shows that
        // these options need none.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(NORVIK_PROGRAM), args);
        QVERIFY(program.waitForFinished(30000));
        const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QVERIFY2(program.exitCode() == 0, program.readAllStandardError().constData());
        QVERIFY2(out.contains(expected), qPrintable(out));
    }

    // A real window is minimised behind another active window. This process claims the key and
    // forwards activationRequested to bringToFront, then starts the program under the same key
    // with an activation token. The child must say "already running" on stderr and exit 0, the
    // token must arrive as the signal's first argument, and the window must come back unminimised
    // and active.
    void secondLaunchRaisesTheRunningWindowAndEnds() {
        const QString key = uniqueKey();
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Out of the way, with another window holding the focus.
        window.setWindowState(Qt::WindowMinimized);
        QWidget other;
        other.show();
        other.activateWindow();
        QTRY_VERIFY(other.isActiveWindow());

        SingleInstance instance(key);
        // The claim uses the fingerprint that optionsFingerprint() gives in this process; a child
        // started with no options matches it.
        QCOMPARE(instance.claim({}, SingleInstance::optionsFingerprint()),
                 SingleInstance::Claim::Primary);
        QSignalSpy asked(&instance, &SingleInstance::activationRequested);
        connect(&instance, &SingleInstance::activationRequested, &window,
                &MainWindow::bringToFront);

        QProcess second;
        QProcessEnvironment env = launchEnvironment(key);
        env.insert(QStringLiteral("XDG_ACTIVATION_TOKEN"), QStringLiteral("launcher-token-7"));
        second.setProcessEnvironment(env);
        QSignalSpy finished(&second, &QProcess::finished);
        second.start(QStringLiteral(NORVIK_PROGRAM));
        QVERIFY(finished.wait(60000));
        const QByteArray said = second.readAllStandardError();
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QVERIFY2(second.exitCode() == 0, said.constData());
        QVERIFY2(said.contains("already running"), said.constData());

        QCOMPARE(asked.count(), 1);
        QCOMPARE(asked.first().first().toByteArray(), QByteArray("launcher-token-7"));
        QVERIFY(!(window.windowState() & Qt::WindowMinimized));
        QVERIFY(window.isVisible());
        // Activation reaches the window through the window system, so this is polled rather than
        // checked once.
        QTRY_VERIFY(window.isActiveWindow());
    }

    // The running instance here uses the built-in addresses, as a plain launch does.
    void secondLaunchWithOtherOptionsFails_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("handedOver");
        QTest::newRow("the built-in service, spelled out")
            << QStringList{QStringLiteral("--service"), QStringLiteral("api.norvik.app")} << true;
        QTest::newRow("another service")
            << QStringList{QStringLiteral("--service"),
                           QStringLiteral("https://staging.norvik.app")}
            << false;
        QTest::newRow("another website")
            << QStringList{QStringLiteral("--website=http://127.0.0.1:4100/")} << false;
        QTest::newRow("another Instagram")
            << QStringList{QStringLiteral("--instagram"),
                           QStringLiteral("https://ig.example.test/")}
            << false;
    }
    // When handedOver is true, the built-in service named explicitly must give the same
    // fingerprint as naming nothing: the child exits 0 and one request arrives. Any other address
    // makes the child exit non-zero with the "other options" message, and no request arrives.
    void secondLaunchWithOtherOptionsFails() {
        QFETCH(QStringList, args);
        QFETCH(bool, handedOver);
        const QString key = uniqueKey();
        SingleInstance instance(key);
        QCOMPARE(instance.claim({}, SingleInstance::optionsFingerprint()),
                 SingleInstance::Claim::Primary);
        QSignalSpy asked(&instance, &SingleInstance::activationRequested);

        QProcess second;
        second.setProcessEnvironment(launchEnvironment(key));
        QSignalSpy finished(&second, &QProcess::finished);
        second.start(QStringLiteral(NORVIK_PROGRAM), args);
        QVERIFY(finished.wait(60000));
        const QByteArray said = second.readAllStandardError();
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        if (handedOver) {
            QVERIFY2(second.exitCode() == 0, said.constData());
            QTRY_COMPARE(asked.count(), 1);
        } else {
            QVERIFY2(second.exitCode() != 0, said.constData());
            QVERIFY2(said.contains("already running with other options"), said.constData());
            QCOMPARE(asked.count(), 0);
        }
    }

    // What a running instance answers when no options or other options come with a request.
    void requestsCarryTheirOptions_data() {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QByteArray>("token");
        QTest::newRow("same options, token after") << QByteArray("activate options=abc123 tok-1\n")
                                                   << QByteArray("ok\n") << QByteArray("tok-1");
        QTest::newRow("token before options") << QByteArray("activate tok-2 options=abc123\n")
                                              << QByteArray("ok\n") << QByteArray("tok-2");
        QTest::newRow("none named")
            << QByteArray("activate tok-3\n") << QByteArray("ok\n") << QByteArray("tok-3");
        QTest::newRow("other options") << QByteArray("activate options=def456 tok-4\n")
                                       << QByteArray("other-options\n") << QByteArray();
    }
    // Each request is a line starting with "activate"; options=<fingerprint> may come before or
    // after the token or be left out. Matching or absent options get "ok\n" and one
    // activationRequested carrying the token. A different fingerprint gets "other-options\n" and
    // no signal.
    void requestsCarryTheirOptions() {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, token);
        SingleInstance instance(uniqueKey());
        // "abc123" is the fingerprint the requests in the data rows are compared against.
        QCOMPARE(instance.claim({}, "abc123"), SingleInstance::Claim::Primary);
        QSignalSpy asked(&instance, &SingleInstance::activationRequested);
        QLocalSocket peer;
        QVERIFY(connectPeer(peer, instance));
        peer.write(request);
        QTRY_VERIFY(peer.canReadLine());
        QCOMPARE(peer.readLine(), answer);
        if (token.isEmpty()) {
            QCOMPARE(asked.count(), 0);
        } else {
            QCOMPARE(asked.count(), 1);
            QCOMPARE(asked.first().first().toByteArray(), token);
        }
    }

    // A socket file nobody listens on must not stop the claim: the instance still becomes primary
    // and answers under that same name. A bare "activate" gets ok and a signal whose token is
    // empty.
    void staleSocketFromACrashIsReplaced() {
        SingleInstance instance(uniqueKey());
        QVERIFY(leaveStaleSocket(instance.serverName()));
        QCOMPARE(instance.claim(), SingleInstance::Claim::Primary);

        QSignalSpy asked(&instance, &SingleInstance::activationRequested);
        QLocalSocket peer;
        QVERIFY(connectPeer(peer, instance));
        peer.write("activate\n");
        QTRY_VERIFY(peer.canReadLine());
        QCOMPARE(peer.readLine(), QByteArray("ok\n"));
        QCOMPARE(asked.count(), 1);
        QVERIFY(asked.first().first().toByteArray().isEmpty());
    }

    // The running instance is busy (here: the same thread, blocked in the later claim): the
    // later launch must neither take over the live socket nor report a hand-over.
    void unansweringInstanceKeepsItsSocket() {
        // Both objects share one key and one thread, so running cannot answer while later.claim()
        // waits. later therefore gets Unanswered rather than Primary or a hand-over. Afterwards
        // running must still own the socket and handle a new request.
        const QString key = uniqueKey();
        SingleInstance running(key);
        QCOMPARE(running.claim(), SingleInstance::Claim::Primary);
        SingleInstance later(key);
        QCOMPARE(later.claim(), SingleInstance::Claim::Unanswered);

        QSignalSpy asked(&running, &SingleInstance::activationRequested);
        QLocalSocket peer;
        QVERIFY(connectPeer(peer, running));
        peer.write("activate token\n");
        // any_of is used rather than a count because the request later left on the socket may also
        // be handled once the event loop runs.
        QTRY_VERIFY(std::any_of(asked.cbegin(), asked.cend(), [](const QList<QVariant> &args) {
            return args.first().toByteArray() == "token";
        }));
    }

    void otherRequestsAreDropped_data() {
        QTest::addColumn<QByteArray>("request");
        QTest::newRow("unknown command") << QByteArray("quit\n");
        QTest::newRow("command as a prefix") << QByteArray("activatex\n");
        QTest::newRow("endless line") << QByteArray(4096, 'a');
    }
    // An unknown word, a word that only starts with "activate", and 4096 bytes with no newline:
    // each time the instance closes the connection within 3 s, raises no request and sends no ok.
    void otherRequestsAreDropped() {
        QFETCH(QByteArray, request);
        SingleInstance instance(uniqueKey());
        QCOMPARE(instance.claim(), SingleInstance::Claim::Primary);
        QSignalSpy asked(&instance, &SingleInstance::activationRequested);
        QLocalSocket peer;
        QSignalSpy closed(&peer, &QLocalSocket::disconnected);
        QVERIFY(connectPeer(peer, instance));
        peer.write(request);
        QVERIFY(closed.wait(3000));
        QCOMPARE(asked.count(), 0);
        QVERIFY(!peer.readAll().contains("ok"));
    }

    void instanceKeyStaysAName_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("none") << QString() << QString();
        QTest::newRow("plain") << "ci_run-2"
                               << "-ci_run-2";
        QTest::newRow("path") << "../../etc/x"
                              << "-etcx";
        QTest::newRow("only separators") << "/../" << QString();
        QTest::newRow("non-ASCII") << QStringLiteral("ké y") << "-ky";
    }
    // The name is the fixed prefix plus the user id, in XDG_RUNTIME_DIR when that is a folder and
    // the temp folder otherwise. A dash and the key are added after the key is stripped to
    // characters like those in "ci_run-2". Traced: "../../etc/x" keeps e, t, c and x, giving
    // "-etcx". "/../" keeps nothing, so there is no suffix, as with no key. "ké y" loses the é and
    // the space, giving "-ky".
    void instanceKeyStaysAName() {
        QFETCH(QString, key);
        QFETCH(QString, suffix);
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        const QString dir =
            !runtime.isEmpty() && QFileInfo(runtime).isDir() ? runtime : QDir::tempPath();
        const QString name = SingleInstance(key).serverName();
        QCOMPARE(name, QDir(dir).filePath(QStringLiteral("norvik-%1").arg(::getuid()) + suffix));
    }

    // Beside the program only in the folder it was built in; installed, only the private
    // library folder, whatever lies beside it.
    void moduleFoundInBuildAndInstalledLayouts_data() {
        QTest::addColumn<bool>("buildFolder");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QString>("expected");
        const QString beside = QStringLiteral("bin/libnorvik_webview.so");
        const QString installed = QStringLiteral("lib/norvik/libnorvik_webview.so");
        QTest::newRow("build folder") << true << QStringList{beside} << beside;
        QTest::newRow("installed") << false << QStringList{installed} << installed;
        QTest::newRow("installed, one planted beside")
            << false << QStringList{installed, beside} << installed;
        QTest::newRow("installed, only one beside") << false << QStringList{beside} << installed;
    }
    // The temporary prefix gets bin, the private library folder and build, with empty files at the
    // listed paths. The file beside the program counts only when built is the program's own
    // folder. Otherwise the private library path is returned, even when that file is absent ("only
    // one beside") or when another file lies beside the program.
    void moduleFoundInBuildAndInstalledLayouts() {
        QFETCH(bool, buildFolder);
        QFETCH(QStringList, present);
        QFETCH(QString, expected);
        QTemporaryDir prefix;
        QDir root(prefix.path());
        QVERIFY(root.mkpath(QStringLiteral("bin")) && root.mkpath(QStringLiteral("lib/norvik")) &&
                root.mkpath(QStringLiteral("build")));
        for (const QString &file : present) {
            QFile f(root.filePath(file));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        const QString program = root.filePath(QStringLiteral("bin"));
        // The same folder under another spelling still counts as the build folder.
        const QString built = buildFolder ? program + QStringLiteral("/../bin/")
                                          : root.filePath(QStringLiteral("build"));
        QCOMPARE(LazyWebViewFacility::findModule(program, built), root.filePath(expected));
    }
};

QTEST_MAIN(TestProgramLaunch)
#include "tst_program_launch.moc"
