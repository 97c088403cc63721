/*
 * This file is the state behind one broadcast list's composer. It loads the list by id, tracks
 * pending member removals, pending text and a pending attachment, and keeps the bubbles sent
 * during this visit. Each action that goes to the service awaits its call through guarded; an
 * empty result from guarded ends the action without touching state. Every successful change to the
 * list sets _changed and starts a fresh _load. Rename, add and delete run through _once, so
 * repeated taps don't stack sheets, forms or dialogs.
 */
#include "pages/v2/group_composer/send_composer_state.h"

#include "api/api_service.h"
#include "api/result_map.h"
#include "model/contacts_model.h"
#include "model/media_attachment.h"
#include "pages/paste_numbers_actions.h"
#include "platform/facilities.h"
#include "platform/outlived_notice.h"
#include "platform/registry.h"
#include "platform/ui_host.h"
#include "theme/app_colors.h"
#include "utils/json_read.h"

#include <QColor>
#include <QFileInfo>
#include <memory>

namespace {

// The ids that the option sheets answer with. The camera and gallery ids also end the "Could not
// open ..." toast.
const QString kCamera = QStringLiteral("camera");
const QString kGallery = QStringLiteral("gallery");
const QString kDocument = QStringLiteral("document");
const QString kContactsChoice = QStringLiteral("contacts");
const QString kPasteChoice = QStringLiteral("paste");

// Appends ", <value><word>" unless the member is missing or 0.
void appendCount(QString &text, const QJsonObject &answer, const char *key, const char *word) {
    // A member for which json::optInt gives no value counts as 0. For example, with no "invalid"
    // member the text gets nothing for it.
    const qint64 n = json::optInt(answer.value(QLatin1String(key))).value_or(0);
    if (n != 0)
        text += QStringLiteral(", %1").arg(n) + QLatin1String(word);
}

} // namespace

// Nothing is fetched here; the list loads when onOpen runs.
SendComposerState::SendComposerState(SendComposerInputs inputs, QObject *parent)
    : ScreenState(parent), _inputs(std::move(inputs)) {}

void SendComposerState::onOpen() {
    // The load is started rather than awaited, so opening returns at once while loading stays
    // true.
    start(_load());
}

QString SendComposerState::name() const {
    // Before the first load succeeds, the name passed in the inputs stands in, so the header is
    // never blank.
    return _group ? _group->name : _inputs.name;
}

bool SendComposerState::canSend() const {
    // This is true for a loaded list with zero members too; send then refuses with the kNoMembers
    // toast.
    return _group && (_hasText || _attachment);
}

QString SendComposerState::recipientWord(qint64 count) {
    // The word carries its leading space: 1 gives " recipient", while 0 and 2 give " recipients".
    return count == 1 ? QStringLiteral(" recipient") : QStringLiteral(" recipients");
}

QString SendComposerState::headerSubtitle() const {
    return QStringLiteral("broadcast \u00B7 ") + QString::number(memberCount()) +
           recipientWord(memberCount());
}

QString SendComposerState::bannerText() const {
    return QStringLiteral("Broadcasting to ") + QString::number(memberCount()) +
           recipientWord(memberCount());
}

QString SendComposerState::hintText() const {
    // memberCount is 0 until a list has loaded, so the empty-list hint also shows while loading.
    if (memberCount() == 0)
        return QString::fromLatin1(kEmptyHint);
    return QStringLiteral("Type a message or attach media below. It will be sent privately to "
                          "each of the ") +
           QString::number(memberCount()) + recipientWord(memberCount()) + QLatin1Char('.');
}

QString SendComposerState::recipientsHeading() const {
    return QStringLiteral("RECIPIENTS (%1)").arg(memberCount());
}

// "added" is always printed, even when 0; the other counts appear only when nonzero.
// {"added":3,"alreadyPresent":2} gives "3 added, 2 already in list", and {} gives "0 added".
QString SendComposerState::addedText(const QJsonObject &answer) {
    QString text =
        QString::number(json::optInt(answer.value(QStringLiteral("added"))).value_or(0)) +
        QStringLiteral(" added");
    appendCount(text, answer, "alreadyPresent", " already in list");
    appendCount(text, answer, "invalid", " invalid");
    return text;
}

QString SendComposerState::timeText(const QTime &at) {
    // Hour 0 becomes 12 and 13 becomes 1: 00:07 gives "12:07 AM", 12:30 gives "12:30 PM" and 21:05
    // gives "9:05 PM".
    const int hour = at.hour() % 12 == 0 ? 12 : at.hour() % 12;
    return QStringLiteral("%1:%2 %3")
        .arg(hour)
        .arg(at.minute(), 2, 10, QLatin1Char('0'))
        .arg(at.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

QCoro::Task<> SendComposerState::_load() {
    // Each load takes a new ticket, and only the latest one may apply its answer. Overlapping
    // reloads after several edits therefore can't leave an older list on screen.
    const quint64 ticket = _loads.take();
    const auto answer = co_await guarded(APIService::getContactGroup, _inputs.groupId);
    if (!answer || !_loads.isLatest(ticket))
        co_return;
    // Loading ends even on failure. A failed reload keeps the list already shown, because _group
    // is only replaced on success.
    _loading = false;
    const QJsonValue group = answer->value(QStringLiteral("group"));
    if (result::ok(*answer) && group.isObject())
        _group = contacts::ContactGroup::fromJson(group.toObject());
    else
        toast(result::messageOr(*answer, QString::fromLatin1(kLoadFailed)));
    Q_EMIT changed();
}

void SendComposerState::toggleMembers() {
    if (!_group)
        return;
    _membersShown = !_membersShown;
    Q_EMIT changed();
}

void SendComposerState::setText(const QString &text) {
    // A signal goes out only when the field switches between empty and non-empty, so ordinary
    // keystrokes don't resync the page. Whitespace-only text counts as empty.
    const bool has = !text.trimmed().isEmpty();
    if (has == _hasText)
        return;
    _hasText = has;
    Q_EMIT changed();
}

QCoro::Task<> SendComposerState::removeMember(QString number) {
    // A number already in _removing is ignored, so a second tap on the same chip sends no second
    // request.
    if (!_group || _removing.contains(number))
        co_return;
    _removing.insert(number);
    Q_EMIT changed();
    // Changes to the list are tasks of their own: they reach the service even if the screen
    // closes meanwhile.
    auto removing = APIService::removeGroupMembers(_group->id, QStringList{number});
    const auto answer = co_await guarded(std::move(removing));
    if (!answer)
        co_return;
    // The mark is cleared before the result is checked, so a failed removal can be tried again.
    _removing.remove(number);
    Q_EMIT changed();
    if (!result::ok(*answer)) {
        toast(result::messageOr(*answer, QString::fromLatin1(kRemoveFailed)));
        co_return;
    }
    toast(QStringLiteral("Removed ") + number, ui::Tone::Success);
    _changed = true;
    start(_load());
}

// busy stays set from the first activation until work finishes. A tap while the sheet, form or
// dialog is still up returns at once.
QCoro::Task<> SendComposerState::_once(bool &busy, QCoro::Task<> (SendComposerState::*work)()) {
    if (busy)
        co_return;
    busy = true;
    auto running = (this->*work)();
    if (!co_await guarded(std::move(running)))
        co_return;
    busy = false;
}

QCoro::Task<> SendComposerState::addMembers() {
    return _once(_adding, &SendComposerState::_chooseAndAdd);
}

QCoro::Task<> SendComposerState::_chooseAndAdd() {
    ui::SheetSpec sheet;
    sheet.options = {
        {kContactsChoice, QString::fromLatin1(kFromContacts), {}, true, QStringLiteral("users")},
        {kPasteChoice,
         QString::fromLatin1(kPasteNumbers),
         {},
         true,
         QStringLiteral("clipboard-list")}};
    const auto choice = co_await choose(std::move(sheet));
    // A dismissed sheet gives no choice and ends here.
    if (!choice)
        co_return;
    if (*choice == kContactsChoice)
        co_await addFromContacts();
    else if (*choice == kPasteChoice)
        co_await addPasted();
}

QCoro::Task<> SendComposerState::addFromContacts() {
    auto *nav = ui::navigator();
    if (!nav || !_group)
        co_return;
    ContactPickerInputs in;
    in.groupName = name();
    // Members are preselected by their normalized phone. Entries that normalize to the same phone
    // appear once, and entries that normalize to nothing are skipped.
    for (const QString &member : _group->members) {
        const QString phone = contacts::normalizePhone(member);
        if (!phone.isEmpty() && !in.preselected.contains(phone))
            in.preselected.append(phone);
    }
    QString route = QString::fromLatin1(ContactPickerInputs::kRoute);
    QVariantMap args = in.toArgs();
    auto opening = nav->push(std::move(route), std::move(args));
    const auto answer = co_await guarded(std::move(opening));
    if (!answer)
        co_return;
    const auto picked = ContactPickerInputs::fromResult(*answer);
    if (!picked || picked->isEmpty())
        co_return;
    QStringList phones;
    for (const contacts::PickedContact &c : *picked)
        phones.append(c.phone);
    // The picked phones are joined with newlines, so they take the same path to the service as
    // pasted text.
    co_await _addNumbers(phones.join(QLatin1Char('\n')));
}

QCoro::Task<> SendComposerState::addPasted() {
    auto asking = groupdialogs::pasteNumbers(this, QString::fromLatin1(kAddNumbers),
                                             QString::fromLatin1(kAdd));
    const auto text = co_await guarded(std::move(asking));
    // Either the guarded wrapper or the dialog's own answer can be empty; either way nothing is
    // added.
    if (!text || !*text)
        co_return;
    co_await _addNumbers(**text);
}

QCoro::Task<> SendComposerState::_addNumbers(QString numbers) {
    const QString trimmed = numbers.trimmed();
    if (trimmed.isEmpty() || !_group)
        co_return;
    // The whole trimmed text goes to the service in one request. The counts in its answer are what
    // addedText reports.
    auto adding = APIService::addGroupMembers(_group->id, trimmed);
    const auto answer = co_await guarded(std::move(adding));
    if (!answer)
        co_return;
    if (!result::ok(*answer)) {
        toast(result::messageOr(*answer, QString::fromLatin1(kAddFailed)));
        co_return;
    }
    toast(addedText(*answer), ui::Tone::Success);
    _changed = true;
    start(_load());
}

QCoro::Task<> SendComposerState::rename() {
    return _once(_renaming, &SendComposerState::_editInForm);
}

QCoro::Task<> SendComposerState::_editInForm() {
    auto *nav = ui::navigator();
    if (!nav || !_group)
        co_return;
    QString route = QString::fromLatin1(GroupFormInputs::kRoute);
    QVariantMap args = GroupFormInputs{_group}.toArgs();
    auto opening = nav->push(std::move(route), std::move(args));
    const auto saved = co_await guarded(std::move(opening));
    // The form answers a value whose truth means it saved. Anything else leaves the list unmarked
    // and not reloaded.
    if (!saved || !saved->toBool())
        co_return;
    _changed = true;
    start(_load());
}

QCoro::Task<> SendComposerState::deleteGroup() {
    return _once(_deleting, &SendComposerState::_confirmAndDelete);
}

QCoro::Task<> SendComposerState::_confirmAndDelete() {
    if (!_group)
        co_return;
    ui::DialogSpec dialog;
    dialog.title = QStringLiteral("Delete list?");
    dialog.text = QStringLiteral("This permanently deletes \"") + name() +
                  QStringLiteral("\". Members will not be messaged. This cannot be undone.");
    dialog.confirmLabel = QString::fromLatin1(kDelete);
    dialog.cancelLabel = QStringLiteral("Cancel");
    dialog.destructive = true;
    // Nothing is sent unless the destructive dialog is confirmed.
    if (!co_await confirm(std::move(dialog)))
        co_return;
    auto deleting = APIService::deleteContactGroup(_group->id);
    const auto answer = co_await guarded(std::move(deleting));
    if (!answer)
        co_return;
    if (!result::ok(*answer)) {
        toast(result::messageOr(*answer, QString::fromLatin1(kDeleteFailed)));
        co_return;
    }
    toast(QString::fromLatin1(kDeleted), ui::Tone::Success);
    // Closing answers true whatever _changed holds, because the list no longer exists.
    if (auto *nav = ui::navigator())
        nav->pop(true);
}

QCoro::Task<> SendComposerState::chooseMedia() {
    ui::SheetSpec sheet;
    sheet.title = QString::fromLatin1(kAddMedia);
    sheet.options = {
        {kCamera, QStringLiteral("Camera"), {}, true, QStringLiteral("camera"), AppColors::red},
        {kGallery, QStringLiteral("Gallery"), {}, true, QStringLiteral("image"), AppColors::gold},
        {kDocument,
         QStringLiteral("Document"),
         {},
         true,
         QStringLiteral("file-text"),
         AppColors::slate},
    };
    const auto choice = co_await choose(std::move(sheet));
    if (!choice)
        co_return;
    if (*choice == kDocument)
        co_await pickDocument();
    else if (*choice == kCamera || *choice == kGallery)
        co_await pickImage(*choice == kCamera);
}

QCoro::Task<> SendComposerState::pickImage(bool camera) {
    // For example, the camera source yields "Could not open camera".
    const QString failed = QStringLiteral("Could not open ") + (camera ? kCamera : kGallery);
    const std::shared_ptr<platform::ImagePickerFacility> images = platform::registry().imagePicker;
    // Both sources need the image picker; the camera source also needs hasCamera.
    if (!images || (camera && !images->hasCamera())) {
        toast(failed);
        co_return;
    }
    auto picking = images->pickImages(false);
    const auto picked = co_await guarded(std::move(picking));
    if (!picked || picked->isEmpty())
        co_return;
    // Only the first picked item is kept, and it replaces any attachment already pending. The same
    // holds in pickDocument.
    const MediaAttachment file = MediaAttachment::fromImage(picked->first());
    _attachment = Attachment{file.path(), file.name(), true};
    Q_EMIT changed();
}

QCoro::Task<> SendComposerState::pickDocument() {
    const std::shared_ptr<platform::FilePickerFacility> files = platform::registry().filePicker;
    if (!files) {
        toast(QString::fromLatin1(kDocumentFailed));
        co_return;
    }
    auto picking = files->pickFiles(false);
    const auto picked = co_await guarded(std::move(picking));
    if (!picked || picked->isEmpty())
        co_return;
    const MediaAttachment file = MediaAttachment::fromDocument(picked->first());
    _attachment = Attachment{file.path(), file.name(), false};
    Q_EMIT changed();
}

void SendComposerState::clearAttachment() {
    if (!_attachment)
        return;
    _attachment.reset();
    Q_EMIT changed();
}

bool SendComposerState::send(const QString &text) {
    const QString message = text.trimmed();
    // "  hi " is sent as "hi". An attachment alone is enough with empty text.
    if ((message.isEmpty() && !_attachment) || !_group)
        return false;
    if (_group->memberCount == 0) {
        toast(QString::fromLatin1(kNoMembers));
        return false;
    }
    _bubbles.append({message, timeText(QTime::currentTime()), _attachment, Status::Sending});
    // Bubbles are only ever appended, so this index still names the same bubble when the send's
    // answer arrives.
    const int index = int(_bubbles.size()) - 1;
    // The attachment travels with the send task. The pending one is cleared so the next message
    // starts empty.
    const std::optional<Attachment> attachment = _attachment;
    _attachment.reset();
    _hasText = false;
    // bubbleAdded goes out before changed, so the view can scroll to the new bubble as it resyncs.
    Q_EMIT bubbleAdded();
    Q_EMIT changed();
    start(_sendOne(index, message, attachment));
    return true;
}

QCoro::Task<> SendComposerState::_sendOne(int index, QString text,
                                          std::optional<Attachment> attachment) {
    const QString id = _group->id;
    // With an attachment, the media endpoint gets the file's path and the text goes with it.
    // Otherwise only the text is sent.
    auto sending = attachment ? APIService::sendMediaToContactGroup(id, attachment->path, text)
                              : APIService::sendToContactGroup(id, text);
    // The bubble that would have shown the failure has gone with the screen.
    const std::function<void(const ResultMap &)> whenGone = [list = name()](const ResultMap &r) {
        if (!result::ok(r))
            ui::showOutlivedNotice(
                QStringLiteral("Your broadcast to %1 wasn't sent: %2")
                    .arg(list, result::messageOr(r, QString::fromLatin1(kSendFailed))));
    };
    const auto answer = co_await guarded(std::move(sending), whenGone);
    if (!answer)
        co_return;
    const bool ok = result::ok(*answer);
    // The bubble leaves Sending only here. A failure also shows a toast with the service's message
    // or kSendFailed.
    _bubbles[index].status = ok ? Status::Sent : Status::Failed;
    if (!ok)
        toast(result::messageOr(*answer, QString::fromLatin1(kSendFailed)));
    Q_EMIT changed();
}

void SendComposerState::leave() {
    // The previous screen learns whether any rename, add or removal succeeded during this visit.
    if (auto *nav = ui::navigator())
        nav->pop(_changed);
}
