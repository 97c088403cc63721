// libFuzzer target: the realtime client's state machine, driven without a network through a
// transport of the target's own and a clock that only moves when told.
//
// The input is a script, one step a line; the first character says what happens:
//   T<frame>  a text frame arrives          B<bytes>  a binary frame arrives
//   L         the transport is lost          R<frame>  a frame arrives on a retired transport
//   A<ms>     time passes, timers fire       J<ms>     time jumps, no timer fires (a sleep)
//   E<name>   the program emits an event     O / C     the program opens / closes the client
//   P<flags>  how the program reacts (first line only): d reopen on disconnect, e reopen on a
//             refused namespace, c emit on connect, x close on an event, f every transport
//             fails as it opens, n no automatic reconnection
// After every step the client's state must agree with its transports and its timers.

#include "api/socketio/client.h"
#include "api/socketio/clock.h"
#include "fuzz_support.h"

#include <QNetworkRequest>
#include <functional>
#include <map>
#include <vector>

using namespace socketio;
using State = Client::State;

namespace {

// Timers by due time; ties fire in the order they were set.
class StepClock final : public Clock {
public:
    qint64 nowMs() const override { return _now; }
    TimerId callLater(qint64 ms, std::function<void()> fn) override {
        FUZZ_CHECK(ms >= 0);
        const TimerId id = _next++;
        _due.emplace(std::pair{_now + ms, id}, std::move(fn));
        return id;
    }
    void cancel(TimerId id) override {
        for (auto it = _due.begin(); it != _due.end(); ++it) {
            if (it->first.second == id) {
                _due.erase(it);
                return;
            }
        }
    }
    void advance(qint64 ms) {
        const qint64 target = _now + ms;
        // A client that keeps setting timers due now would never let time pass.
        for (int fired = 0; fired < 100 && !_due.empty() && _due.begin()->first.first <= target;
             ++fired) {
            auto first = _due.begin();
            _now = first->first.first;
            auto fn = std::move(first->second);
            _due.erase(first);
            fn();
        }
        _now = std::max(_now, target);
    }
    void jump(qint64 ms) { _now += ms; }
    [[nodiscard]] size_t pending() const { return _due.size(); }

private:
    std::map<std::pair<qint64, TimerId>, std::function<void()>> _due;
    TimerId _next = 1;
    qint64 _now = 1'000'000;
};

struct Script;

class ScriptTransport final : public Transport {
public:
    ScriptTransport(Script &script, QObject *parent) : Transport(parent), _script(script) {}
    void open(const QNetworkRequest &request) override;
    void sendText(const QString &frame) override {
        FUZZ_CHECK(!retired);
        sent.append(frame);
    }
    void retire() override {
        FUZZ_CHECK(!retired);
        retired = true;
    }
    // Frames and losses as the network would deliver them.
    void deliverText(const QString &frame) { Q_EMIT textReceived(frame); }
    void deliverBinary(const QByteArray &data) { Q_EMIT binaryReceived(data); }
    void deliverLoss() { Q_EMIT lost(); }

    bool retired = false;
    QStringList sent;

private:
    Script &_script;
};

struct Script {
    StepClock clock;
    std::vector<ScriptTransport *> transports;
    QString flags;
    double nextRandom = 0.0;

    [[nodiscard]] bool has(char flag) const { return flags.contains(QLatin1Char(flag)); }
    [[nodiscard]] ScriptTransport *live() const {
        return transports.empty() || transports.back()->retired ? nullptr : transports.back();
    }
    [[nodiscard]] ScriptTransport *retiredOne() const {
        for (ScriptTransport *t : transports)
            if (t->retired)
                return t;
        return nullptr;
    }
};

void ScriptTransport::open(const QNetworkRequest &request) {
    FUZZ_CHECK(request.url().isValid());
    if (_script.has('f'))
        Q_EMIT lost();
}

// Ten minutes of timers pass ping deadlines and several reconnection delays; a jump without
// timers may be as long as a holiday.
constexpr qint64 kMaxAdvanceMs = 10 * 60 * 1000;
constexpr qint64 kMaxJumpMs = 10LL * 24 * 3600 * 1000;

qint64 number(const QString &text, qint64 max) {
    return std::clamp<qint64>(text.toLongLong(), 0, max);
}

void checkAgreement(const Client &client, const Script &s) {
    const State state = client.state();
    const bool linkExpected =
        state == State::Opening || state == State::Handshaking || state == State::Connected;
    // A transport exists exactly while an attempt or a link does; every other one is retired.
    FUZZ_CHECK((s.live() != nullptr) == linkExpected);
    for (size_t i = 0; i + 1 < s.transports.size(); ++i)
        FUZZ_CHECK(s.transports[i]->retired);
    FUZZ_CHECK(client.isConnected() == (state == State::Connected));
    if (state != State::Connected)
        FUZZ_CHECK(client.id().isEmpty());
    if (!linkExpected)
        FUZZ_CHECK(client.engineId().isEmpty());
    // Nothing is left to fire once the client rests, and only the next attempt while it waits.
    if (state == State::Closed || state == State::Idle)
        FUZZ_CHECK(s.clock.pending() == 0);
    if (state == State::Waiting)
        FUZZ_CHECK(s.clock.pending() == 1);
}

void run(Client &client, Script &s, const QStringList &lines) {
    for (const QString &line : lines) {
        if (line.isEmpty() || line.at(0) == u'P')
            continue;
        const QChar op = line.at(0);
        const QString arg = line.mid(1);
        if (op == u'T' || op == u'B' || op == u'L') {
            ScriptTransport *t = s.live();
            if (!t)
                continue;
            if (op == u'T')
                t->deliverText(arg);
            else if (op == u'B')
                t->deliverBinary(arg.toUtf8());
            else
                t->deliverLoss();
        } else if (op == u'R') {
            ScriptTransport *old = s.retiredOne();
            if (!old)
                continue;
            const State before = client.state();
            const qsizetype buffered = client.bufferedCount();
            old->deliverText(arg);
            old->deliverLoss();
            // A retired transport is no longer heard.
            FUZZ_CHECK(client.state() == before && client.bufferedCount() == buffered);
        } else if (op == u'A') {
            s.clock.advance(number(arg, kMaxAdvanceMs));
        } else if (op == u'J') {
            s.clock.jump(number(arg, kMaxJumpMs));
        } else if (op == u'E') {
            client.emitEvent(arg, QJsonValue(arg));
        } else if (op == u'O') {
            client.open();
        } else if (op == u'C') {
            client.close();
            // Closed, unless the program's own disconnect handler opened it again.
            FUZZ_CHECK(client.state() == State::Closed || s.has('d'));
        }
        checkAgreement(client, s);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QStringList lines = fuzz::text(data, size).split(QLatin1Char('\n'));
    Script s;
    if (!lines.isEmpty() && lines.first().startsWith(QLatin1Char('P')))
        s.flags = lines.first().mid(1);

    Options options;
    options.url = QUrl(QStringLiteral("https://service.test"));
    options.extraHeaders = {{"foo", "bar"}};
    options.reconnection = !s.has('n');
    // Evenly spread, and the same for every run of the same input.
    options.random = [&s] {
        s.nextRandom = s.nextRandom + 0.37 >= 1.0 ? s.nextRandom - 0.63 : s.nextRandom + 0.37;
        return s.nextRandom;
    };
    options.transport = [&s](const Options &, QObject *parent) {
        auto *t = new ScriptTransport(s, parent);
        s.transports.push_back(t);
        return t;
    };
    {
        Client client(options, &s.clock);
        // How the program reacts, from inside the client's own signals.
        QObject::connect(&client, &Client::connected, &client, [&] {
            FUZZ_CHECK(client.state() == State::Connected);
            // The namespace was asked for on this transport, and what waited has been sent.
            FUZZ_CHECK(s.live() && s.live()->sent.contains(QStringLiteral("40")));
            FUZZ_CHECK(client.bufferedCount() == 0);
            if (s.has('c'))
                client.emitEvent(QStringLiteral("join"), QStringLiteral("instance"));
        });
        QObject::connect(&client, &Client::disconnected, &client, [&](const QString &reason) {
            FUZZ_CHECK(!reason.isEmpty());
            FUZZ_CHECK(client.state() != State::Connected);
            if (s.has('d'))
                client.open();
        });
        QObject::connect(&client, &Client::connectError, &client, [&] {
            if (s.has('e'))
                client.open();
        });
        QObject::connect(&client, &Client::event, &client,
                         [&](const QString &, const QJsonArray &) {
                             FUZZ_CHECK(client.state() == State::Connected);
                             if (s.has('x'))
                                 client.close();
                         });

        client.open();
        checkAgreement(client, s);
        run(client, s, lines);
    }
    // The client's timers go with it.
    FUZZ_CHECK(s.clock.pending() == 0);
    return 0;
}
