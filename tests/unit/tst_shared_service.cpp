/*
 * Tests how SharedService keeps the login session: in the protected credential store held by
 * platform::registry(), never in the plain key-value store. It covers a legacy plain session
 * moving across, falling back to memory with one warning when the protected store fails, and
 * retrying removal on logout. It also checks that logout resets navigation and clears the
 * account's token and drafts, and covers the interval-time and desk-nav preferences. init()
 * reinstalls the stores before every test, and each test drives the coroutine API synchronously
 * through QCoro::waitFor.
 */
#include "api/api_service.h"
#include "api/shared_service.h"
#include "fake_service.h"
#include "fake_ui_host.h"
#include "flaky_credential_store.h"
#include "platform/default_facilities.h"
#include "platform/registry.h"
#include "provider/composer_drafts.h"

#include <QCoroTask>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A protected store that is never reachable, as without D-Bus or a keyring.
class UnreachableStore final : public platform::CredentialStoreFacility {
public:
    // Counts write attempts; every one of them reports failure.
    int writes = 0;
    // Each read yields no value and an error text, which is how an unreachable keyring looks to
    // SharedService.
    QCoro::Task<platform::CredentialRead> read(QString) override {
        platform::CredentialRead r;
        r.error = QStringLiteral("Cannot autolaunch D-Bus");
        co_return r;
    }
    QCoro::Task<bool> write(QString, QString) override {
        ++writes;
        co_return false;
    }
    QCoro::Task<bool> remove(QString) override { co_return false; }
};

// The one key the session lives under in both stores, so tests can check that the plain store
// never holds it.
const QString kKey = QString::fromLatin1(prefs::kLoginDetails);

// A working store whose calls fail when a test says so.
struct FlakyStore {
    // The memory store underneath keeps what really persisted; the flaky wrapper forwards to it
    // except when its failure counters say to fail.
    std::shared_ptr<platform::MemoryCredentialStore> inner =
        std::make_shared<platform::MemoryCredentialStore>();
    std::shared_ptr<FlakyCredentialStore> store = std::make_shared<FlakyCredentialStore>(inner);
    // Installs the wrapper as the registry's credential store, so every SharedService call later
    // in the test goes through it.
    FlakyStore() { platform::registry().credentialStore = store; }
    FlakyCredentialStore *operator->() const { return store.get(); }
    // Reads the inner store directly, past any injected failures, so it reports what is truly
    // stored rather than what a failing read returns.
    bool holdsSession() const { return QCoro::waitFor(inner->read(kKey)).value.has_value(); }
};

// A failure count large enough that the store fails every call of its kind for the rest of a test.
constexpr int kAlways = 1000;

} // namespace

class TestSharedService : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { testsession::installStores(); }

    void emptyStoreIsLoggedOut() {
        QVERIFY(!QCoro::waitFor(SharedService::isLoggedIn()));
        QVERIFY(!QCoro::waitFor(SharedService::loginDetails()).has_value());
    }

    void secondLoginReplacesFirst() {
        // The token "t2 " keeps its trailing space, so the comparison below proves the stored
        // value is returned verbatim.
        QCoro::waitFor(SharedService::setLoginDetails(QStringLiteral("one"), QStringLiteral("t1")));
        QCoro::waitFor(
            SharedService::setLoginDetails(QStringLiteral("two"), QStringLiteral("t2 ")));
        QVERIFY(QCoro::waitFor(SharedService::isLoggedIn()));
        const auto s = QCoro::waitFor(SharedService::loginDetails());
        QVERIFY(s.has_value());
        QCOMPARE(s->value("instanceId").toString(), QStringLiteral("two"));
        QCOMPARE(s->value("tokenId").toString(), QStringLiteral("t2 "));
        // The session never reaches the plain store.
        QVERIFY(!platform::registry().keyValueStore->contains(kKey));
    }

    void damagedSessionStillCountsAsLoggedIn() {
        // Writes unparsable JSON straight into the store: something is stored, so isLoggedIn is
        // true, yet loginDetails cannot build a session from it.
        QCoro::waitFor(platform::registry().credentialStore->write(kKey, QStringLiteral("{oops")));
        QVERIFY(QCoro::waitFor(SharedService::isLoggedIn()));
        QVERIFY(!QCoro::waitFor(SharedService::loginDetails()).has_value());
    }

    void legacyPlainSessionMovesOnce() {
        auto &r = platform::registry();
        const QString legacy = QStringLiteral(R"({"instanceId":"old","tokenId":"tok"})");
        // A session left in the plain store is read once, copied verbatim into the protected store
        // and removed from the plain one.
        r.keyValueStore->setValue(kKey, legacy);
        const auto s = QCoro::waitFor(SharedService::loginDetails());
        QVERIFY(s.has_value());
        QCOMPARE(s->value("instanceId").toString(), QStringLiteral("old"));
        QVERIFY(!r.keyValueStore->contains(kKey));
        const auto stored = QCoro::waitFor(r.credentialStore->read(kKey));
        QCOMPARE(stored.value.value_or(QString()), legacy);
    }

    void unreachableStoreKeepsSessionInMemoryAndWarnsOnce() {
        auto store = std::make_shared<UnreachableStore>();
        platform::registry().credentialStore = store;
        QSignalSpy warned(SessionStoreNotifier::instance(),
                          &SessionStoreNotifier::protectedStoreUnavailable);

        // The first failed read only means nothing was found, so no warning is raised before a
        // login exists to be lost.
        QVERIFY(!QCoro::waitFor(SharedService::isLoggedIn()));
        QCOMPARE(warned.count(), 0); // nothing was lost yet
        QCoro::waitFor(SharedService::setLoginDetails(QStringLiteral("id"), QStringLiteral("tok")));
        QCoro::waitFor(
            SharedService::setLoginDetails(QStringLiteral("id2"), QStringLiteral("tok")));
        // Two writes fail, yet the signal fires once; the session is kept in memory, and the
        // second login replaces the first there.
        QCOMPARE(warned.count(), 1);
        QVERIFY(QCoro::waitFor(SharedService::isLoggedIn()));
        QCOMPARE(QCoro::waitFor(SharedService::loginDetails())->value("instanceId").toString(),
                 QStringLiteral("id2"));
        // Never written in the clear.
        QVERIFY(!platform::registry().keyValueStore->contains(kKey));
    }

    // A store that answered once this run is never traded for memory because a read failed.
    void failedReadsMidRunKeepTheSessionAndLogoutRemovesIt_data() {
        QTest::addColumn<int>("failures");
        QTest::newRow("one failed read") << 1;
        QTest::newRow("store stops answering") << kAlways;
    }
    void failedReadsMidRunKeepTheSessionAndLogoutRemovesIt() {
        QFETCH(int, failures);
        ScopedFakeUi fake;
        FlakyStore store;
        QSignalSpy warned(SessionStoreNotifier::instance(),
                          &SessionStoreNotifier::protectedStoreUnavailable);
        QCoro::waitFor(SharedService::setLoginDetails(QStringLiteral("id"), QStringLiteral("tok")));

        // Set after the login so that write succeeds; only the reads that follow fail, once or for
        // the rest of the test.
        store->failReads = failures;
        const auto s = QCoro::waitFor(SharedService::loginDetails());
        QVERIFY(s.has_value());
        QCOMPARE(s->value("tokenId").toString(), QStringLiteral("tok"));
        QVERIFY(QCoro::waitFor(SharedService::isLoggedIn()));

        QCoro::waitFor(SharedService::logout());
        QVERIFY(!store.holdsSession());
        QVERIFY(!QCoro::waitFor(SharedService::isLoggedIn()));
        // A store that answered earlier is not treated as unreachable, so neither a warning signal
        // nor a UI notice appears.
        QCOMPARE(warned.count(), 0);
        QCOMPARE(fake.host.notices.size(), 0);
    }

    // The session went to memory because a write failed; the store still holds an older one.
    void logoutAfterFallingBackStillClearsTheProtectedStore() {
        ScopedFakeUi fake;
        FlakyStore store;
        QCoro::waitFor(SharedService::setLoginDetails(QStringLiteral("old"), QStringLiteral("t")));
        // From here writes fail, so "new" lives only in memory while the store still holds "old";
        // logout must remove that older copy too.
        store->failWrites = kAlways;
        QCoro::waitFor(SharedService::setLoginDetails(QStringLiteral("new"), QStringLiteral("t")));
        QCOMPARE(QCoro::waitFor(SharedService::loginDetails())->value("instanceId").toString(),
                 QStringLiteral("new"));

        QCoro::waitFor(SharedService::logout());
        QVERIFY(!store.holdsSession());
        QVERIFY(!QCoro::waitFor(SharedService::isLoggedIn()));
    }

    void logoutThatCannotRemoveTheSessionSaysSo() {
        ScopedFakeUi fake;
        FlakyStore store;
        QCoro::waitFor(SharedService::setLoginDetails(QStringLiteral("id"), QStringLiteral("tok")));
        // Removal always fails: logout tries more than once, still navigates to /login, and leaves
        // a warning notice with the fixed text.
        store->failRemoves = kAlways;
        QCoro::waitFor(SharedService::logout());
        QVERIFY(store->removes > 1); // retried before giving up
        QCOMPARE(fake.nav.top(), QStringLiteral("/login"));
        QCOMPARE(fake.host.lastNoticeText(),
                 QString::fromLatin1(SharedService::kSessionNotRemovedText));
        QCOMPARE(fake.host.notices.last().notice.tone, ui::Tone::Warning);
    }

    // The next account must see nothing of this one: no picture address with the old token, no
    // unsent reply to the old account's customers.
    void logoutForgetsWhatBelongsToTheAccount() {
        QCoro::waitFor(SharedService::setLoginDetails(QStringLiteral("id"), QStringLiteral("tok")));
        // Priming reads the stored token into the Instagram avatar address; after logout the
        // address is empty and the draft keyed by the chat is gone.
        QCoro::waitFor(APIService::primeIgCredentials());
        QVERIFY(APIService::igAvatarUrl(QStringLiteral("r")).contains(QStringLiteral("token=tok")));
        ComposerDrafts::shared().setText(QStringLiteral("wa:15550001"), QStringLiteral("unsent"));
        QCoro::waitFor(SharedService::logout());
        QCOMPARE(APIService::igAvatarUrl(QStringLiteral("r")), QString());
        QCOMPARE(ComposerDrafts::shared().text(QStringLiteral("wa:15550001")), QString());
    }

    void logoutClearsSessionAndWholeStack() {
        ScopedFakeUi fake;
        fake.nav.replaceAll(QStringLiteral("/dashboard"));
        // Two pages on the stack; logout must leave /login as the only entry, while the interval
        // preference set to 5 stays.
        fake.nav.stack.append({QStringLiteral("/settings"), {}});
        platform::registry().keyValueStore->setValue(
            QString::fromLatin1(prefs::kMessageIntervalTime), 5);
        QCoro::waitFor(SharedService::setLoginDetails(QStringLiteral("id"), QStringLiteral("tok")));
        QCoro::waitFor(SharedService::logout());
        QVERIFY(!QCoro::waitFor(SharedService::isLoggedIn()));
        QCOMPARE(fake.nav.stack.size(), 1);
        QCOMPARE(fake.nav.top(), QStringLiteral("/login"));
        QCOMPARE(SharedPreferenceService::getIntervalTime(), 5); // survives log-out
    }

    void intervalTime_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("expected");
        // Absent, below-minimum, negative and non-numeric values all read as 2; a valid saved
        // value such as 7 is returned as is.
        QTest::newRow("absent") << QVariant() << 2;
        QTest::newRow("saved 7") << QVariant(7) << 7;
        QTest::newRow("below the lowest reads as the lowest") << QVariant(1) << 2;
        QTest::newRow("negative") << QVariant(-3) << 2;
        QTest::newRow("unreadable") << QVariant(QStringLiteral("soon")) << 2;
    }
    void intervalTime() {
        QFETCH(QVariant, stored);
        QFETCH(int, expected);
        // The absent row writes nothing, so the default path is taken with no stored value at all.
        if (stored.isValid())
            platform::registry().keyValueStore->setValue(
                QString::fromLatin1(prefs::kMessageIntervalTime), stored);
        QCOMPARE(SharedPreferenceService::getIntervalTime(), expected);
    }

    void deskNavCollapsedRoundTrip() {
        // Never set reads as no value rather than false; the setter returns true when the value
        // was saved.
        QVERIFY(!SharedPreferenceService::deskNavCollapsed().has_value());
        QVERIFY(SharedPreferenceService::setDeskNavCollapsed(false));
        QCOMPARE(SharedPreferenceService::deskNavCollapsed(), std::optional<bool>(false));
    }
};

QTEST_GUILESS_MAIN(TestSharedService)
#include "tst_shared_service.moc"
