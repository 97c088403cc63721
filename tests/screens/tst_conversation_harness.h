/*
 * Builds the test world for a conversation screen: a scripted FakeService, a fake UI host, an
 * InboxProvider of its own, and the SocketService callbacks. Requests are keyed by method plus
 * path without the "api/<instance>" prefix. The service answers from a one-time queue first, then
 * from lasting answers, else with an empty JSON object. Socket events are recorded as the home
 * shell would see them and passed on to the store. A test usually calls seedStore(), then open(),
 * then checks keys(), lastTo() and row(). The destructor clears the socket callbacks, which
 * capture this Harness.
 */
#pragma once
// A conversation screen's world for tests: a scripted service, the fake UI host, an inbox store
// of its own and the realtime slots with a stand-in for the home shell's handlers.

#include "api/app_config.h"
#include "api/socket_service.h"
#include "fixtures/fake_service.h"
#include "fixtures/fake_ui_host.h"
#include "pages/v2/conversation/conversation_state.h"
#include "provider/composer_drafts.h"
#include "provider/inbox_provider.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>
#include <memory>

namespace convtest {

// "GET conversations/961/thread": the method and the path after "api/<instance>/".
inline QString keyOf(const FakeRequest &r) {
    // segments.mid(2) drops the leading "api" and the instance segments.
    return QString::fromLatin1(r.method) + QLatin1Char(' ') + r.segments.mid(2).join(u'/');
}

inline QJsonObject obj(const char *jsonText) {
    // Text that is not a JSON object yields an empty object, since QJsonDocument::fromJson returns
    // a null document on a parse error.
    return QJsonDocument::fromJson(QByteArray(jsonText)).object();
}

inline ConversationInputs whatsapp(const QString &phone = QStringLiteral("+961 70 123 456"),
                                   const QString &name = QStringLiteral("Rami")) {
    ConversationInputs in;
    in.customerPhone = phone;
    in.name = name;
    in.mode = QStringLiteral("suggest");
    in.channel = QStringLiteral("whatsapp");
    return in;
}

// Passing std::nullopt or an empty id gives an Instagram chat with no conversation yet. open()
// then does not wait for a read mark.
inline ConversationInputs instagram(std::optional<QString> conversationId = QStringLiteral("ig-1"),
                                    const QString &participant = QStringLiteral("p-77")) {
    ConversationInputs in;
    in.name = QStringLiteral("Lina");
    in.mode = QStringLiteral("suggest");
    in.channel = QStringLiteral("instagram");
    in.conversationId = conversationId;
    in.participantId = participant;
    in.participantHandle = QStringLiteral("lina.shop");
    return in;
}

inline QJsonObject draftJson(const QString &id, const QString &text,
                             const QString &verdict = QStringLiteral("strong")) {
    return QJsonObject{{"text", text},
                       {"language", "en"},
                       {"aiRequestId", id},
                       {"strongMatch", true},
                       {"safety", QJsonObject{{"verdict", verdict}, {"reasons", QJsonArray()}}}};
}

// Members are built in declaration order, so the service and UI exist before the store, and the
// service is destroyed last.
struct Harness {
    FakeService svc;
    ScopedFakeUi ui;
    InboxProvider store;
    // Lasting answers by key, and answers used once, before the lasting one.
    QHash<QString, FakeAnswer> answers;
    QHash<QString, QQueue<FakeAnswer>> once;
    // What the home shell's handlers received.
    QList<QJsonValue> shellMessages;
    QList<QJsonValue> shellSuggestions;
    QList<QJsonValue> shellAutoSent;

    Harness() {
        AppConfig::setServiceUrl(svc.url());
        testsession::set(QStringLiteral("inst"), QStringLiteral("tok"));
        svc.setHandler([this](const FakeRequest &r) -> std::optional<FakeAnswer> {
            const QString key = keyOf(r);
            // A queued answer is used once before the lasting answer for the same key; after the
            // queue empties, the lasting answer applies again.
            if (once.contains(key) && !once[key].isEmpty())
                return once[key].dequeue();
            if (answers.contains(key))
                return answers.value(key);
            return FakeAnswer::json(QJsonObject{});
        });
        auto &socket = SocketService::instance();
        socket.onMessage = [this](const QJsonValue &p) {
            shellMessages << p;
            // Each event is recorded first and then applied to the store, as the home shell's
            // handlers would do.
            store.applyInboundEvent(p);
        };
        socket.onAiSuggestionReady = [this](const QJsonValue &p) {
            shellSuggestions << p;
            store.applySuggestionEvent(p);
        };
        socket.onAiAutoSent = [this](const QJsonValue &p) {
            shellAutoSent << p;
            store.applyAutoSentEvent(p);
        };
    }
    ~Harness() {
        ComposerDrafts::shared().clear();
        auto &socket = SocketService::instance();
        // The callbacks capture this Harness, so they are reset before it goes away.
        socket.onMessage = nullptr;
        socket.onAiSuggestionReady = nullptr;
        socket.onAiAutoSent = nullptr;
    }

    // Fills the store with these conversations (through its own refresh).
    void seedStore(const QJsonArray &rows) {
        // Queued for a single use, so a later "GET conversations" falls back to `answers` or an
        // empty object.
        once[QStringLiteral("GET conversations")].enqueue(
            FakeAnswer::json(QJsonObject{{"data", rows}, {"total", rows.size()}}));
        QCoro::waitFor(store.refresh());
        // Clears the refresh's own request so later key checks see only what the screen sends.
        svc.clearRequests();
    }

    // Opens a screen and waits for its first load and its read mark.
    std::unique_ptr<ConversationState> open(const ConversationInputs &in) {
        // The store is passed as a pointer; the Harness owns it and must outlive the returned
        // state.
        auto s = std::make_unique<ConversationState>(in, &store);
        s->open();
        if (!in.isInstagram() || in.conversationId.value_or(QString()).size() > 0) {
            const QString readKey =
                in.isInstagram()
                    ? QStringLiteral("POST ig/conversations/%1/read").arg(*in.conversationId)
                    : QStringLiteral("POST conversations/%1/read").arg(in.customerPhone);
            // QTRY_VERIFY leaves its enclosing function with a plain return on failure, so it sits
            // in a void lambda inside this function that returns a value.
            [&] { QTRY_VERIFY(keys().contains(readKey)); }();
        }
        [&] { QTRY_VERIFY(!s->loading()); }();
        // Flushes queued events left after the load finishes.
        QCoreApplication::processEvents();
        return s;
    }

    QStringList keys() const {
        QStringList out;
        for (const auto &r : svc.requests())
            out << keyOf(r);
        return out;
    }
    // Requests other than the picture look-ups that opening starts.
    QStringList actionKeys() const {
        QStringList out;
        for (const auto &k : keys()) {
            if (k != QLatin1String("GET avatars"))
                out << k;
        }
        return out;
    }
    FakeRequest lastTo(const QString &key) const {
        for (qsizetype i = svc.requests().size() - 1; i >= 0; --i) {
            if (keyOf(svc.requests()[i]) == key)
                return svc.requests()[i];
        }
        // Returns a default FakeRequest when no request has that key.
        return {};
    }
    QString lastNotice() const { return ui.host.lastNoticeText(); }

    // Matches either the phone or the conversation id, so one lookup serves WhatsApp and Instagram
    // rows; returns null if none match.
    const Conversation *row(const QString &phoneOrId) const {
        for (const auto &c : store.conversations()) {
            if (c.customerPhone == phoneOrId || c.conversationId == phoneOrId)
                return &c;
        }
        return nullptr;
    }
};

} // namespace convtest
