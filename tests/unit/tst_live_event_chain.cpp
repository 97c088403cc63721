// Screens holding the realtime slots: each takes out exactly what it put in, in whatever order
// the screens close, so the handlers left in a slot are always those of screens still open.

#include "api/socket_service.h"

#include <QtTest>
#include <memory>

namespace {

// A handler that writes its name into a shared log.
SocketService::Handler logging(QStringList &log, const QString &name) {
    return [&log, name](const QJsonValue &) { log << name; };
}

QStringList deliver(QStringList &log) {
    log.clear();
    if (const auto handler = SocketService::instance().onMessage)
        handler(QJsonValue(QStringLiteral("m")));
    return log;
}

} // namespace

class TestLiveEventChain : public QObject {
    Q_OBJECT
    QStringList _log;

private Q_SLOTS:
    void init() {
        SocketService::instance().resetForTests();
        SocketService::instance().onMessage = logging(_log, QStringLiteral("base"));
    }
    void cleanup() { SocketService::instance().resetForTests(); }

    // A second home replaces the first one's handler; the second one closing gives the slot
    // back to the first, whichever home closes first.
    void replacedHomesHandBackWhatTheyTook_data() {
        QTest::addColumn<bool>("newerClosesFirst");
        QTest::newRow("newer home closes first (back from a hand-off)") << true;
        QTest::newRow("older home closes first (a home swapped for another)") << false;
    }

    void replacedHomesHandBackWhatTheyTook() {
        QFETCH(bool, newerClosesFirst);
        auto older = std::make_unique<LiveEventChain>();
        older->replace(&SocketService::onMessage, logging(_log, QStringLiteral("older")));
        auto newer = std::make_unique<LiveEventChain>();
        newer->replace(&SocketService::onMessage, logging(_log, QStringLiteral("newer")));
        QCOMPARE(deliver(_log), QStringList{QStringLiteral("newer")});

        if (newerClosesFirst) {
            newer.reset();
            QCOMPARE(deliver(_log), QStringList{QStringLiteral("older")});
            older.reset();
        } else {
            older->restore();
            QCOMPARE(deliver(_log), QStringList{QStringLiteral("newer")});
            newer->restore();
        }
        QCOMPARE(deliver(_log), QStringList{QStringLiteral("base")});
    }

    // A conversation chained behind a home that closes before it keeps running, now behind
    // what the home had found, and leaves that behind when it closes too.
    void aChainOutlivingWhatItChainedToSkipsIt() {
        LiveEventChain home;
        home.replace(&SocketService::onMessage, logging(_log, QStringLiteral("home")));
        LiveEventChain conversation;
        conversation.chain(&SocketService::onMessage, logging(_log, QStringLiteral("conv")));
        QCOMPARE(deliver(_log), (QStringList{QStringLiteral("home"), QStringLiteral("conv")}));

        home.restore();
        QCOMPARE(deliver(_log), (QStringList{QStringLiteral("base"), QStringLiteral("conv")}));
        conversation.restore();
        QCOMPARE(deliver(_log), QStringList{QStringLiteral("base")});
    }

    // A handler copied out of the slot (as a caller may keep it) passes events on once its
    // screen has restored, instead of reaching the closed screen.
    void aKeptCopyOnlyPassesEventsOn() {
        LiveEventChain home;
        home.replace(&SocketService::onMessage, logging(_log, QStringLiteral("home")));
        const SocketService::Handler kept = SocketService::instance().onMessage;
        home.restore();
        _log.clear();
        kept(QJsonValue());
        QCOMPARE(_log, QStringList{QStringLiteral("base")});
    }

    // A handler that closes its own screen while it runs: the event finishes, the next one
    // goes to what the screen found.
    void restoringFromInsideAnEvent() {
        LiveEventChain conversation;
        conversation.chain(&SocketService::onMessage, [this, &conversation](const QJsonValue &) {
            _log << QStringLiteral("conv");
            conversation.restore();
        });
        QCOMPARE(deliver(_log), (QStringList{QStringLiteral("base"), QStringLiteral("conv")}));
        QCOMPARE(deliver(_log), QStringList{QStringLiteral("base")});
    }
};

QTEST_GUILESS_MAIN(TestLiveEventChain)
#include "tst_live_event_chain.moc"
