// Runs against the desktop's real Secret Service (test.sh starts a session bus with an unlocked
// keyring).
#include "api/shared_service.h"
#include "facilities/keychain_credential_store.h"
#include "fake_service.h"
#include "flaky_credential_store.h"
#include "platform/registry.h"

#include <QCoroTask>
#include <QSignalSpy>
#include <QUuid>
#include <QtTest>

class TestKeychainStore : public QObject {
    Q_OBJECT
    QString _service;

private Q_SLOTS:
    void initTestCase() {
        // Without a session bus address the keyring cannot be reached, so QSKIP here in
        // initTestCase skips every test in the class instead of failing each one.
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            QSKIP("needs a session bus with a keyring (run through test.sh)");
        // A service name of its own, so the test never touches a real session.
        _service = QStringLiteral("NorvikTest-") + QUuid::createUuid().toString(QUuid::Id128);
    }

    // The keychain store is put into the registry after installStores runs, so it is the
    // credential store the registry holds during the test; it uses the per-run _service name that
    // the direct stores below also read.
    void init() {
        testsession::installStores();
        platform::registry().credentialStore = std::make_shared<KeychainCredentialStore>(_service);
    }

    // Round trip with a non-ASCII value. After remove, a read still reports ok but carries no
    // value, which is how a missing entry is told apart from a failed read.
    void writeReadRemove() {
        KeychainCredentialStore store(_service);
        const QString key = QStringLiteral("probe");
        QVERIFY(QCoro::waitFor(store.write(key, QStringLiteral("secret ✓"))));
        const auto r = QCoro::waitFor(store.read(key));
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.value.value_or(QString()), QStringLiteral("secret ✓"));
        QVERIFY(QCoro::waitFor(store.remove(key)));
        const auto gone = QCoro::waitFor(store.read(key));
        QVERIFY(gone.ok);
        QVERIFY(!gone.value.has_value());
    }

    // Login details must reach the keyring as JSON holding the token, leave nothing under the same
    // key in the key-value store and raise no protectedStoreUnavailable warning. After logout they
    // must be gone from the keyring as well.
    void sessionLivesInKeyringNotInPlainStore() {
        QSignalSpy warned(SessionStoreNotifier::instance(),
                          &SessionStoreNotifier::protectedStoreUnavailable);
        QCoro::waitFor(
            SharedService::setLoginDetails(QStringLiteral("inst"), QStringLiteral("tok")));
        QCOMPARE(warned.count(), 0);
        QVERIFY(!platform::registry().keyValueStore->contains(
            QString::fromLatin1(prefs::kLoginDetails)));
        KeychainCredentialStore direct(_service);
        const auto r = QCoro::waitFor(direct.read(QString::fromLatin1(prefs::kLoginDetails)));
        QVERIFY(r.value.has_value());
        QVERIFY(r.value->contains(QStringLiteral("\"tokenId\":\"tok\"")));
        QCoro::waitFor(SharedService::logout());
        QVERIFY(!QCoro::waitFor(direct.read(QString::fromLatin1(prefs::kLoginDetails))).value);
    }

    void readFailureThenLogoutRemovesTheStoredSession_data() {
        QTest::addColumn<int>("failures");
        QTest::newRow("one failed read") << 1;
        QTest::newRow("keyring stops answering") << 1000;
    }
    // failures is put on the wrapper as failReads once the session is stored. With either count,
    // loginDetails still yields the session, logout still clears the keyring entry, and no warning
    // is raised.
    void readFailureThenLogoutRemovesTheStoredSession() {
        QFETCH(int, failures);
        auto store = std::make_shared<FlakyCredentialStore>(
            std::make_shared<KeychainCredentialStore>(_service));
        platform::registry().credentialStore = store;
        QSignalSpy warned(SessionStoreNotifier::instance(),
                          &SessionStoreNotifier::protectedStoreUnavailable);
        QCoro::waitFor(
            SharedService::setLoginDetails(QStringLiteral("inst"), QStringLiteral("tok")));

        // This is set only after setLoginDetails, so the setup write is not affected.
        store->failReads = failures;
        // Requests keep their session.
        const auto s = QCoro::waitFor(SharedService::loginDetails());
        QVERIFY(s.has_value());
        QCOMPARE(s->value("instanceId").toString(), QStringLiteral("inst"));

        QCoro::waitFor(SharedService::logout());
        // This reads through a store without the flaky wrapper, so the check sees what the keyring
        // really holds.
        KeychainCredentialStore direct(_service);
        const auto left = QCoro::waitFor(direct.read(QString::fromLatin1(prefs::kLoginDetails)));
        QVERIFY2(left.ok, qPrintable(left.error));
        QVERIFY(!left.value.has_value());
        QCOMPARE(warned.count(), 0);
    }

    // A session left as plain JSON in the key-value store still counts as logged in. After
    // isLoggedIn the key-value store no longer holds it, yet loginDetails still returns its
    // instanceId.
    void legacySessionMigratesIntoKeyring() {
        auto kv = platform::registry().keyValueStore;
        kv->setValue(QString::fromLatin1(prefs::kLoginDetails),
                     QStringLiteral(R"({"instanceId":"legacy","tokenId":"t"})"));
        QVERIFY(QCoro::waitFor(SharedService::isLoggedIn()));
        QVERIFY(!kv->contains(QString::fromLatin1(prefs::kLoginDetails)));
        const auto s = QCoro::waitFor(SharedService::loginDetails());
        QCOMPARE(s->value("instanceId").toString(), QStringLiteral("legacy"));
        QCoro::waitFor(SharedService::logout());
    }
};

QTEST_MAIN(TestKeychainStore)
#include "tst_keychain_store.moc"
