#include "pages/v2/bulk/send_message_state.h"

#include "api/api_service.h"
#include "api/shared_service.h"
#include "platform/ui_host.h"
#include "utils/json_read.h"
#include "utils/phone.h"
#include "utils/task_start.h"
#include "utils/text_direction.h"

#include <QRegularExpression>
#include <QTimer>
#include <algorithm>

namespace {

const QString kGroupSuffix = QStringLiteral("@g.us");

// What a bulk send did. A refused step ends the sequence.
struct BulkSend {
    int filesSent = 0;
    bool textSent = false;
    std::optional<QString> failure;
};

// The files in order, then the text, each to every recipient. The sequence runs to its end even
// when the user leaves the screen meanwhile: what they asked to send goes out.
QCoro::Task<BulkSend> sendBulk(QString recipients, QList<MediaAttachment> files, QString text,
                               int interval, bool groups) {
    BulkSend done;
    for (const MediaAttachment &file : files) {
        const SendResult answer = co_await APIService::sendMessageAttachment(
            recipients, file.caption(), file.path(), interval, groups);
        if (!answer.ok()) {
            done.failure = answer.text;
            co_return done;
        }
        ++done.filesSent;
    }
    if (text.isEmpty())
        co_return done;
    const SendResult answer = co_await APIService::sendMessage(recipients, text, interval, groups);
    if (!answer.ok()) {
        done.failure = answer.text;
        co_return done;
    }
    done.textSent = true;
    co_return done;
}

// A send that failed after its screen had closed is still told about.
void noticeStopped(const QString &error) {
    if (auto *host = ui::uiHost()) {
        ui::Notice n;
        n.text = QStringLiteral("Your bulk message wasn't sent: %1").arg(error);
        n.tone = ui::Tone::Error;
        n.durationMs = ScreenState::kNoticeMs * 2;
        tasks::start(host->showNotice(std::move(n)));
    }
}

} // namespace

SendMessageState::SendMessageState(SendMessageInputs inputs, QObject *parent)
    : ScreenState(parent), _in(std::move(inputs)), _riskPresenter(risk::hostPresenter()),
      _confirmation(new QTimer(this)) {
    // The controller calls back from its own queue, and goes with this state.
    _attach = new MediaAttachmentController(
        [this](const QList<MediaAttachment> &) {
            _recomputeSendEnabled();
            Q_EMIT changed();
        },
        this);
    _confirmation->setSingleShot(true);
    _confirmation->setInterval(kConfirmationMs);
    connect(_confirmation, &QTimer::timeout, this, &SendMessageState::confirmationElapsed);
}

SendMessageState::~SendMessageState() {
    close();
}

void SendMessageState::onClose() {
    _confirmation->stop();
}

// ---- inputs ----

QList<SendMessageState::Chip> SendMessageState::chips() const {
    QList<Chip> out;
    for (const auto &c : _in.contacts.value_or(QList<SendMessageInputs::SelectedContact>{})) {
        const QString first = c.name.section(QLatin1Char(' '), 0, 0);
        const QString text = first.isEmpty() ? c.name : first;
        out << Chip{text, false, ccDirOf(text)};
    }
    for (const auto &g : _in.groups.value_or(QList<SendMessageInputs::SelectedGroup>{})) {
        const QString text = json::truncated(g.name, kGroupChipChars);
        out << Chip{text, true, ccDirOf(text)};
    }
    return out;
}

QStringList SendMessageState::insertTokens() {
    return {QStringLiteral("{name}"), QStringLiteral("{date}"), QStringLiteral("\U0001F525 Offer"),
            QStringLiteral("Greeting")};
}

void SendMessageState::setRiskPresenter(risk::Presenter presenter) {
    _riskPresenter = presenter ? std::move(presenter) : risk::hostPresenter();
}

// ---- composer ----

void SendMessageState::setMessageText(const QString &text) {
    if (text == _message)
        return;
    _message = text;
    _recomputeSendEnabled();
    Q_EMIT changed();
}

void SendMessageState::setNumbersText(const QString &text) {
    if (text == _numbers)
        return;
    _numbers = text;
    Q_EMIT changed();
}

SendMessageState::Insertion SendMessageState::insertToken(const QString &text, int start, int end,
                                                          const QString &token) {
    const int size = int(text.size());
    if (start < 0 || end < 0)
        start = end = size;
    start = std::clamp(start, 0, size);
    end = std::clamp(end, 0, size);
    if (start > end)
        std::swap(start, end);
    QString inserted = token;
    if (start > 0 && !text.at(start - 1).isSpace())
        inserted.prepend(QLatin1Char(' '));
    return {text.left(start) + inserted + text.mid(end), start + int(inserted.size())};
}

void SendMessageState::_recomputeSendEnabled() {
    _sendEnabled = !_message.trimmed().isEmpty() || _attach->hasAttachments();
}

// ---- sending ----

QStringList SendMessageState::recipientList() const {
    QStringList entries;
    switch (mode()) {
    case Mode::Groups:
        for (const auto &g : _in.groups.value_or(QList<SendMessageInputs::SelectedGroup>{}))
            entries << QString(g.id).remove(kGroupSuffix);
        break;
    case Mode::Contacts:
        for (const auto &c : _in.contacts.value_or(QList<SendMessageInputs::SelectedContact>{}))
            entries << c.phoneNumber;
        break;
    case Mode::ManualNumbers: {
        // The service fans out at commas and semicolons as well: "a,b" on one line is two
        // recipients, and the risk rule must count them so.
        static const QRegularExpression separators(QStringLiteral("[\\r\\n,;]"));
        entries = _numbers.trimmed().split(separators);
        break;
    }
    }
    return phone::recipientList(entries);
}

QCoro::Task<> SendMessageState::_notice(QString text) {
    ui::DialogSpec wanted;
    wanted.title = QString::fromLatin1(kNoticeTitle);
    wanted.text = std::move(text);
    (void)co_await confirm(std::move(wanted));
}

void SendMessageState::_setBusy(bool busy, bool sending) {
    _busy = busy;
    _sending = sending;
    Q_EMIT changed();
}

QCoro::Task<> SendMessageState::_send() {
    if (_busy || _sent || !_sendEnabled)
        co_return;
    // Taken before anything is awaited, so that a double click or a second Ctrl+Enter finds the
    // send under way.
    _setBusy(true, false);
    auto once = _sendOnce();
    if (co_await guarded(std::move(once)))
        _setBusy(false, false);
}

QCoro::Task<> SendMessageState::_sendOnce() {
    if (mode() == Mode::ManualNumbers && _numbers.isEmpty()) {
        co_await _notice(QString::fromLatin1(kEnterNumbers));
        co_return;
    }
    const QStringList recipients = recipientList();
    if (recipients.isEmpty()) {
        co_await _notice(QString::fromLatin1(kNoRecipients));
        co_return;
    }
    const auto groups = _in.groups.value_or(QList<SendMessageInputs::SelectedGroup>{});
    if (mode() == Mode::Groups &&
        std::any_of(groups.cbegin(), groups.cend(), [](const SendMessageInputs::SelectedGroup &g) {
            return contacts::isPlaceholderGroupId(g.id);
        })) {
        co_await _notice(QString::fromLatin1(kSampleGroups));
        co_return;
    }
    // The cover goes up before the preview is asked for: the screen cannot be left while the
    // service or the user still has to answer, so the send never goes missing with it.
    _setBusy(true, true);
    if (mode() != Mode::Groups && recipients.size() >= 2) {
        const std::optional<bool> cleared = co_await _riskCheck(recipients);
        if (!cleared.value_or(false))
            co_return;
    }

    // Read at each send, so a newly saved interval applies to the next one.
    const int interval = SharedPreferenceService::getIntervalTime();
    const QList<MediaAttachment> files = _attach->attachments();
    // Built as locals: GCC 12 can destroy such temporaries twice inside a co_await.
    auto task = sendBulk(recipients.join(QLatin1Char(',')), files, _message, interval,
                         mode() == Mode::Groups);
    std::function<void(const BulkSend &)> whenGone = [](const BulkSend &sent) {
        if (sent.failure)
            noticeStopped(*sent.failure);
    };
    const auto done = co_await guarded(std::move(task), std::move(whenGone));
    if (!done)
        co_return;
    // The files the service took leave the strip, so a retry never sends them twice.
    for (int i = 0; i < done->filesSent; ++i) {
        const qsizetype at = _attach->attachments().indexOf(files.at(i));
        if (at >= 0)
            _attach->removeAttachment(int(at));
    }
    if (done->failure) {
        // The text and the files that did not go out stay for another try.
        _setBusy(true, false);
        co_await _notice(*done->failure);
        co_return;
    }
    _sent = true;
    _attach->clearAttachments();
    _confirmation->start();
}

QCoro::Task<std::optional<bool>> SendMessageState::_riskCheck(QStringList recipients) {
    const QList<MediaAttachment> files = _attach->attachments();
    const bool hasMedia = !files.isEmpty();
    std::optional<QString> caption;
    if (hasMedia)
        caption = files.first().caption();
    const QString messageType = hasMedia ? QStringLiteral("DOCUMENT") : QStringLiteral("TEXT");
    const QString message = _message;
    const auto reply = co_await guarded(APIService::previewCampaign, caption, hasMedia, message,
                                        messageType, recipients);
    // The cover keeps the user here; a screen taken away all the same (a log-out) sends
    // nothing, since nobody is left to confirm, and says so.
    if (!reply) {
        noticeStopped(QString::fromLatin1(kClosedBeforeSend));
        co_return std::nullopt;
    }
    // No usable preview never blocks a send.
    if (!result::ok(*reply))
        co_return true;
    const CampaignPreview preview = CampaignPreview::fromMap(*reply);
    if (!preview.shouldWarn())
        co_return true;
    const auto answer = co_await guarded(_riskPresenter(preview));
    if (!answer) {
        noticeStopped(QString::fromLatin1(kClosedBeforeSend));
        co_return std::nullopt;
    }
    co_return *answer;
}

void SendMessageState::confirmationElapsed() {
    if (!_sent)
        return;
    _sent = false;
    Q_EMIT changed();
}
