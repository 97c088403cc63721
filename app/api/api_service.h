#pragma once
// Every operation of the service's REST interface. Operations never throw: each answers with
// its result map or the failure value its documentation names.

#include "api/result_map.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QString>
#include <QStringList>
#include <QUrlQuery>
#include <QVariant>
#include <chrono>
#include <optional>
#include <variant>

class QNetworkReply;

// A file to send in a multipart form (scheduled messages).
struct FileAttachment {
    QString path;
    QString caption;
};

// What a direct send answered: the text the bulk screens show (the answer's `message`, or the
// operation's failure text) and the HTTP status, 0 when no answer came. Only a 2xx status means
// the service took the message.
struct SendResult {
    QString text;
    int status = 0;
    [[nodiscard]] bool ok() const { return status >= 200 && status < 300; }
};

// getContacts / getGroups answer "a list", "nothing" or false.
struct ListResult {
    enum class Kind { List, Nothing, Failed };
    Kind kind = Kind::Failed;
    QJsonArray items;
    [[nodiscard]] bool isList() const { return kind == Kind::List; }
    [[nodiscard]] bool failed() const { return kind == Kind::Failed; }
};

class APIService {
public:
    // ---- shared client ----
    static QNetworkAccessManager &client();
    [[nodiscard]] static ResultMap _decodeResponse(QNetworkReply *reply);
    [[nodiscard]] static ResultMap _networkError();
    [[nodiscard]] static QString getMimeType(const QString &path);
    // An address on the service: "api/" + the given path segments (each percent-encoded as one
    // segment), with the query (values UTF-8 percent-encoded, space as "+"). An empty address
    // when a segment is empty, "." or "..": such an identifier cannot name a resource safely, and
    // operations then answer with their failure value without sending anything.
    [[nodiscard]] static QUrl buildUrl(const QStringList &segments,
                                       const QList<std::pair<QString, QString>> &query = {});
    // The same address with `token` and `tokenId` values hidden, for log lines.
    [[nodiscard]] static QString redacted(const QUrl &url);
    // A request that moves no bytes for this long is aborted and answers as a network error.
    // A non-positive value restores the default of 30 s.
    static void setTransferIdleLimit(std::chrono::milliseconds limit);
    [[nodiscard]] static std::chrono::milliseconds transferIdleLimit();
    // An answer larger than this is abandoned and answers as a network error, so a runaway body
    // cannot exhaust memory. A non-positive value restores the default of 256 MiB.
    static void setAnswerSizeLimit(qint64 bytes);

    // ---- session and instance ----
    [[nodiscard]] static QCoro::Task<bool> validateInstance(QString instanceId, QString token);
    [[nodiscard]] static QCoro::Task<std::optional<QJsonObject>> getQRCode();
    [[nodiscard]] static QCoro::Task<QString> adminMessage();
    [[nodiscard]] static QCoro::Task<bool> deleteAccount();

    // ---- WhatsApp conversations and AI replies ----
    [[nodiscard]] static QCoro::Task<ResultMap> getConversations(QString filter, int page);
    [[nodiscard]] static QCoro::Task<ResultMap> getConversationThread(QString customerPhone);
    [[nodiscard]] static QCoro::Task<ResultMap> markConversationRead(QString customerPhone);
    [[nodiscard]] static QCoro::Task<ResultMap> deleteConversation(QString customerPhone);
    [[nodiscard]] static QCoro::Task<ResultMap> setConversationMode(QString customerPhone,
                                                                    QString mode);
    [[nodiscard]] static QCoro::Task<ResultMap>
    resolveSuggestion(QString customerPhone, QString action, QString aiRequestId,
                      std::optional<QString> finalText = std::nullopt);
    [[nodiscard]] static QCoro::Task<ResultMap> regenerateSuggestion(QString customerPhone);
    [[nodiscard]] static QCoro::Task<ResultMap> getAvatars(QStringList phones);

    // ---- Instagram ----
    [[nodiscard]] static QCoro::Task<ResultMap> igListAccounts();
    [[nodiscard]] static QCoro::Task<ResultMap> igConnect(QJsonObject bundle, QString deviceUA,
                                                          QString igUsername);
    [[nodiscard]] static QCoro::Task<ResultMap> igDisconnect(QString accountId);
    [[nodiscard]] static QCoro::Task<ResultMap> igGetConversationThread(QString conversationId);
    [[nodiscard]] static QCoro::Task<ResultMap> igMarkConversationRead(QString conversationId);
    [[nodiscard]] static QCoro::Task<ResultMap> igDeleteConversation(QString conversationId);
    [[nodiscard]] static QCoro::Task<ResultMap> setIgConversationMode(QString conversationId,
                                                                      QString mode);
    [[nodiscard]] static QCoro::Task<ResultMap>
    igResolveSuggestion(QString conversationId, QString action, QString aiRequestId,
                        std::optional<QString> finalText = std::nullopt);
    [[nodiscard]] static QCoro::Task<ResultMap> igReply(QString conversationId, QString text);
    [[nodiscard]] static QString igAvatarUrl(const QString &ref);
    static QCoro::Task<> primeIgCredentials();
    // The idempotency key of one igReply call.
    [[nodiscard]] static QString igIdempotencyKey(const QString &text);

    // ---- sending ----
    [[nodiscard]] static QCoro::Task<SendResult>
    sendMessage(QString recipients, QString message, int intervalTime = 2, bool isGroupTab = false);
    [[nodiscard]] static QCoro::Task<SendResult>
    sendMessageAttachment(QString recipients, QString caption, QString filePath, int interval,
                          bool isGroupTab = false);
    [[nodiscard]] static QCoro::Task<bool>
    addScheduleMessage(QString recurrence, QString timezone, QStringList recipients,
                       QString message, QList<FileAttachment> attachments, bool isGroup);
    [[nodiscard]] static QCoro::Task<ResultMap> previewCampaign(std::optional<QString> caption,
                                                                bool hasMedia, QString message,
                                                                QString messageType,
                                                                QStringList recipients);
    [[nodiscard]] static QCoro::Task<ResultMap> sendToContactGroup(QString groupId,
                                                                   QString message);
    [[nodiscard]] static QCoro::Task<ResultMap>
    sendMediaToContactGroup(QString groupId, QString filePath, QString caption);

    // ---- campaigns ----
    [[nodiscard]] static QCoro::Task<ResultMap> listCampaigns();
    [[nodiscard]] static QCoro::Task<ResultMap> campaignAction(QString campaignId, QString action);

    // ---- contacts, WhatsApp groups, contact groups ----
    [[nodiscard]] static QCoro::Task<ListResult> getContacts();
    [[nodiscard]] static QCoro::Task<ListResult> getGroups();
    [[nodiscard]] static QCoro::Task<ResultMap> reputationBands(QStringList phones);
    [[nodiscard]] static QCoro::Task<ResultMap> listContactGroups(int page);
    [[nodiscard]] static QCoro::Task<ResultMap> getContactGroup(QString groupId);
    [[nodiscard]] static QCoro::Task<ResultMap>
    createContactGroup(QString description, QString name,
                       std::optional<QString> numbers = std::nullopt);
    [[nodiscard]] static QCoro::Task<ResultMap>
    updateContactGroup(QString groupId, QString description, QString name);
    [[nodiscard]] static QCoro::Task<ResultMap> deleteContactGroup(QString groupId);
    [[nodiscard]] static QCoro::Task<ResultMap> addGroupMembers(QString groupId, QString numbers);
    [[nodiscard]] static QCoro::Task<ResultMap> removeGroupMembers(QString groupId,
                                                                   QStringList numbers);

    // ---- knowledge, AI and business profile ----
    [[nodiscard]] static QCoro::Task<ResultMap> getKnowledgeSummary();
    [[nodiscard]] static QCoro::Task<ResultMap> listKnowledge(int page, QString type);
    [[nodiscard]] static QCoro::Task<ResultMap> createKnowledgeItem(QJsonObject item);
    [[nodiscard]] static QCoro::Task<ResultMap> updateKnowledgeItem(QString itemId,
                                                                    QJsonObject item);
    [[nodiscard]] static QCoro::Task<ResultMap> deleteKnowledgeItem(QString itemId);
    [[nodiscard]] static QCoro::Task<ResultMap> uploadKnowledgeImage(QString itemId,
                                                                     QString filePath);
    [[nodiscard]] static QCoro::Task<ResultMap> deleteKnowledgeImage(QString itemId, QString key);
    [[nodiscard]] static QCoro::Task<ResultMap> testAi(QString question);
    [[nodiscard]] static QCoro::Task<ResultMap> getCompanyProfile();
    [[nodiscard]] static QCoro::Task<ResultMap> saveCompanyProfile(QJsonObject profile);

    // ---- analytics and webhook ----
    [[nodiscard]] static QCoro::Task<ResultMap> getAnalyticsSummary(QString from, QString to);
    [[nodiscard]] static QCoro::Task<ResultMap> getWebhookUrl();
    [[nodiscard]] static QCoro::Task<ResultMap> setWebhookUrl(std::optional<QString> webhookUrl);

    // ---- requests screens build themselves: GET/DELETE with `tokenId`, read raw ----
    struct RawResponse {
        int status = 0; // 0 when no answer came
        QByteArray body;
        QString contentType;
        [[nodiscard]] bool answered() const { return status != 0; }
    };
    // GET/DELETE "api/<segments>" with query = leading, then `instanceId` and `tokenId` from the
    // stored session, then trailing. No session or no answer gives status 0.
    [[nodiscard]] static QCoro::Task<RawResponse>
    rawTokenIdRequest(QByteArray method, QStringList segments,
                      QList<std::pair<QString, QString>> leading,
                      QList<std::pair<QString, QString>> trailing = {});
};
