// Direct sends, scheduled messages, campaign previews and contact-group broadcasts.

#include "api/api_service_decode.h"
#include "api/api_service_internal.h"

#include <QHttpMultiPart>
#include <QJsonArray>

using namespace apiinternal;

namespace {

const QString kMessages = QStringLiteral("messages");
const QString kContactGroups = QStringLiteral("contact-groups");
// The interval sent with both contact-group sends; callers cannot change it.
const QString kContactGroupInterval = QStringLiteral("10");

// The answer's `message` when it is a text.
std::optional<QString> messageText(const Answer &answer) {
    const ResultMap body = apidecode::decodeBody(answer.status, answer.contentType, answer.body);
    const QJsonValue message = body.value(QStringLiteral("message"));
    if (!message.isString())
        return std::nullopt;
    return message.toString();
}

QJsonArray textArray(const QStringList &texts) {
    QJsonArray out;
    for (const QString &t : texts)
        out.append(t);
    return out;
}

} // namespace

// The comma-separated recipients are sent twice: whole in the "to" query value and split into the
// numbers array. For example, "111,222" gives to=111,222 and ["111","222"], while an empty string
// gives [""], one empty number.
QCoro::Task<SendResult> APIService::sendMessage(QString recipients, QString message,
                                                int intervalTime, bool isGroupTab) {
    // Returned when there is no session, no answer, or no text message in the answer.
    static const QString kFailed = QStringLiteral("Error Sending");
    const auto s = co_await session();
    if (!s)
        co_return SendResult{kFailed};
    QStringList rest{kMessages, isGroupTab ? QStringLiteral("group") : QStringLiteral("chat")};
    Query query{{QStringLiteral("to"), recipients},
                {QStringLiteral("priority"), QStringLiteral("10")},
                {QStringLiteral("interval"), QString::number(intervalTime)}};
    const QStringList numbers = recipients.split(QLatin1Char(','));
    Request request;
    request.owner = s->owner;
    request.method = "POST";
    request.url = buildUrl(instancePath(*s, rest), withToken(*s, query));
    request.contentType = ContentType::JsonUtf8;
    request.body = JsonBody()
                       .add(QStringLiteral("numbers"), textArray(numbers))
                       .add(QStringLiteral("message"), message)
                       .bytes();
    const std::optional<Answer> answer = co_await send(std::move(request));
    if (!answer)
        co_return SendResult{kFailed};
    // On the group tab a 200 always reports "Message Sent" without reading the body. Every other
    // case takes the answer's message, or kFailed, together with the status.
    if (answer->status == 200 && isGroupTab)
        co_return SendResult{QStringLiteral("Message Sent"), answer->status};
    co_return SendResult{messageText(*answer).value_or(kFailed), answer->status};
}

QCoro::Task<SendResult> APIService::sendMessageAttachment(QString recipients, QString caption,
                                                          QString filePath, int interval,
                                                          bool isGroupTab) {
    static const QString kFailed = QStringLiteral("Error Sending Message");
    const auto s = co_await session();
    if (!s)
        co_return SendResult{kFailed};
    QStringList rest =
        isGroupTab ? QStringList{kMessages, QStringLiteral("group"), QStringLiteral("document")}
                   : QStringList{kMessages, QStringLiteral("document")};
    Query query{{QStringLiteral("interval"), QString::number(interval)}};
    Form form;
    // Here the recipients go into the form as the raw comma-separated text, not split into
    // separate values.
    form.addField(QStringLiteral("numbers"), recipients);
    form.addField(QStringLiteral("message"), QString());
    form.addField(QStringLiteral("caption"), caption);
    if (!form.addFile(QStringLiteral("file"), filePath))
        co_return SendResult{kFailed};
    const QUrl url = buildUrl(instancePath(*s, rest), withToken(*s, query));
    // release() hands ownership of the form to sendMultipart, which leaves the local Form empty.
    const std::optional<Answer> answer = co_await sendMultipart(url, form.release());
    if (!answer)
        co_return SendResult{kFailed};
    co_return SendResult{messageText(*answer).value_or(kFailed), answer->status};
}

QCoro::Task<bool> APIService::addScheduleMessage(QString recurrence, QString timezone,
                                                 QStringList recipients, QString message,
                                                 QList<FileAttachment> attachments, bool isGroup) {
    const auto s = co_await session();
    if (!s)
        co_return false;
    Form form;
    // Recipients become indexed fields, messageTo[0], messageTo[1] and so on, in list order.
    for (qsizetype i = 0; i < recipients.size(); ++i)
        form.addField(QStringLiteral("messageTo[%1]").arg(i), recipients.at(i));
    form.addField(QStringLiteral("instanceId"), s->instanceId);
    form.addField(QStringLiteral("token"), s->token);
    form.addField(QStringLiteral("recurrence"), recurrence);
    form.addField(QStringLiteral("timezone"), timezone);
    form.addField(QStringLiteral("message"), message);
    // "G" when isGroup is true, otherwise "M".
    form.addField(QStringLiteral("messageType"),
                  isGroup ? QStringLiteral("G") : QStringLiteral("M"));
    for (qsizetype i = 0; i < attachments.size(); ++i) {
        // Every file goes under the same field name "docs" with a lower-cased type, and
        // captions[i] pairs with the i-th file by order. Any unreadable attachment abandons the
        // whole schedule and returns false.
        if (!form.addFile(QStringLiteral("docs"), attachments.at(i).path, true))
            co_return false;
        form.addField(QStringLiteral("captions[%1]").arg(i), attachments.at(i).caption);
    }
    // The credentials travel in the form, so the address carries no query at all.
    const QUrl url = buildUrl({QStringLiteral("schedule-message")});
    const std::optional<Answer> answer = co_await sendMultipart(url, form.release());
    // Only an exact 200 counts as success; a missing answer or any other status gives false.
    co_return answer && answer->status == 200;
}

QCoro::Task<ResultMap> APIService::previewCampaign(std::optional<QString> caption, bool hasMedia,
                                                   QString message, QString messageType,
                                                   QStringList recipients) {
    JsonBody body;
    // Members go in the order numbers, messageType, message, then caption only when one is given,
    // then hasMedia last.
    body.add(QStringLiteral("numbers"), textArray(recipients))
        .add(QStringLiteral("messageType"), messageType)
        .add(QStringLiteral("message"), message);
    if (caption)
        body.add(QStringLiteral("caption"), *caption);
    body.add(QStringLiteral("hasMedia"), hasMedia);
    QStringList rest{QStringLiteral("campaigns"), QStringLiteral("preview")};
    co_return co_await sendJson("POST", std::move(rest), body.bytes());
}

QCoro::Task<ResultMap> APIService::sendToContactGroup(QString groupId, QString message) {
    QStringList rest{kContactGroups, groupId, QStringLiteral("send")};
    Query query{{QStringLiteral("interval"), kContactGroupInterval}};
    QByteArray body = JsonBody().add(QStringLiteral("message"), message).bytes();
    co_return co_await sendJson("POST", std::move(rest), std::move(body), std::move(query));
}

QCoro::Task<ResultMap> APIService::sendMediaToContactGroup(QString groupId, QString filePath,
                                                           QString caption) {
    // The caption field is added before the file, so it comes first in the form. An unreadable
    // file returns _networkError without sending anything.
    auto form = std::make_shared<Form>();
    form->addField(QStringLiteral("caption"), caption);
    if (!form->addFile(QStringLiteral("file"), filePath))
        co_return _networkError();
    QStringList rest{kContactGroups, groupId, QStringLiteral("send-media")};
    Query query{{QStringLiteral("interval"), kContactGroupInterval}};
    co_return co_await postForm(std::move(rest), std::move(query), std::move(form));
}

// ---- campaigns ----

QCoro::Task<ResultMap> APIService::listCampaigns() {
    QStringList rest{QStringLiteral("campaigns")};
    co_return co_await getMap(std::move(rest));
}

QCoro::Task<ResultMap> APIService::campaignAction(QString campaignId, QString action) {
    // The action becomes the last path segment unchecked, for example campaigns/<id>/<action>
    // under the instance prefix.
    QStringList rest{QStringLiteral("campaigns"), campaignId, action};
    co_return co_await postEmpty(std::move(rest));
}
