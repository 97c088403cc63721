/*
 * Drives picking media into a MediaAttachmentController: an optional source sheet, one platform
 * picker call, filtering of irregular or rejected files, the maximum rule, and then a caption
 * dialog for what was added. The public flows pass a copy of the picker to static coroutines, so
 * each flow keeps its own settings. Its QPointer members show whether the screen or the controller
 * has gone, and every step after an await checks open() again. Notices, sheets and prompts go
 * through the UI host when there is one, and caption text returns through the controller's
 * mutators.
 */
#include "model/media_attachment_picker.h"

#include "platform/facilities.h"
#include "platform/local_file.h"
#include "platform/registry.h"
#include "platform/ui_host.h"
#include "theme/app_colors.h"
#include "utils/task_start.h"

#include <QCoroTimer>
#include <exception>

namespace media {

CaptionPresenter hostCaptionPresenter() {
    // The host is looked up on each call, so a missing host gives nothing, the same result as a
    // cancelled prompt.
    return [](CaptionRequest request) -> QCoro::Task<std::optional<QString>> {
        auto *host = ui::uiHost();
        if (!host)
            co_return std::nullopt;
        ui::PromptSpec prompt;
        prompt.title = request.title;
        switch (request.form) {
        case CaptionRequest::Form::SingleImage:
            prompt.label = request.name;
            break;
        case CaptionRequest::Form::SingleFile:
            // A single file shows its upper-case extension after the name, for example "report.pdf
            // · PDF". The extension is empty only for an empty name or one ending in a dot, and
            // then only the name is shown.
            prompt.label = request.extension.isEmpty()
                               ? request.name
                               : request.name + QStringLiteral(" · ") + request.extension;
            break;
        case CaptionRequest::Form::Several:
            prompt.label = request.summary;
            break;
        }
        prompt.initialText = request.initialText;
        prompt.hint = request.hint;
        prompt.confirmLabel = request.confirmLabel;
        prompt.cancelLabel = request.cancelLabel;
        prompt.multiline = true;
        // Empty text is accepted so that a single caption can be cleared.
        prompt.allowEmpty = true;
        co_return co_await host->prompt(prompt);
    };
}

} // namespace media

namespace {

constexpr int kNoticeMs = 3000;

// `source` is the int value of Source: Camera is 0 and Gallery is 1. Document, and any other
// value, gets the files prefix.
QString errorPrefix(int source) {
    switch (source) {
    case 0:
        return QStringLiteral("Error capturing image: ");
    case 1:
        return QStringLiteral("Error selecting images: ");
    default:
        return QStringLiteral("Error selecting files: ");
    }
}

QString refusedText(const QStringList &names) {
    QStringList quoted;
    for (const QString &n : names)
        quoted << QLatin1Char('"') + n + QLatin1Char('"');
    // One name gives the singular sentence. Several names are quoted and joined with commas, as in
    // "a", "b" are not regular files.
    return names.size() == 1
               ? QStringLiteral("%1 is not a regular file").arg(quoted.constFirst())
               : QStringLiteral("%1 are not regular files").arg(quoted.join(QStringLiteral(", ")));
}

// Takes out of `picked` what exists but is not a regular file (a FIFO would block the send when
// it is read); answers the names of the files taken out.
QStringList refuseIrregular(QStringList &picked) {
    QStringList refused;
    // Only handles whose local path the platform reports as irregular are removed. The refused
    // name goes through fromDocument, so it matches the name an attachment would show.
    picked.removeIf([&refused](const QString &handle) {
        if (!platform::isIrregularFile(MediaAttachment::localPath(handle)))
            return false;
        refused << MediaAttachment::fromDocument(handle).name();
        return true;
    });
    return refused;
}

} // namespace

// A negative maximum is clamped to 0, which means no limit.
MediaAttachmentPicker::MediaAttachmentPicker(QObject *screen, MediaAttachmentController *controller,
                                             int maximum, QStringList allowedExtensions)
    : _screen(screen), _controller(controller), _maximum(std::max(0, maximum)),
      _allowedExtensions(std::move(allowedExtensions)), _presenter(media::hostCaptionPresenter()) {}

void MediaAttachmentPicker::setCaptionPresenter(media::CaptionPresenter presenter) {
    // A null presenter brings back the host presenter, so _presenter is never left empty.
    _presenter = presenter ? std::move(presenter) : media::hostCaptionPresenter();
}

void MediaAttachmentPicker::showAttachmentOptions() const {
    if (!_screen)
        return;
    // Copied because the queued lambda may run after this picker is gone. Using _screen as the
    // context object makes Qt drop the call if the screen is destroyed first.
    const MediaAttachmentPicker copy = *this;
    QMetaObject::invokeMethod(
        _screen.data(),
        [copy] {
            // open() is checked again when the queued call runs, and the started task is not
            // awaited.
            if (copy.open())
                tasks::start(_chooseSource(copy));
        },
        Qt::QueuedConnection);
}

QCoro::Task<> MediaAttachmentPicker::chooseSource() const {
    return _chooseSource(*this);
}
QCoro::Task<> MediaAttachmentPicker::fromCamera() const {
    return _pick(*this, Source::Camera);
}
QCoro::Task<> MediaAttachmentPicker::fromGallery() const {
    return _pick(*this, Source::Gallery);
}
QCoro::Task<> MediaAttachmentPicker::fromDocuments() const {
    return _pick(*this, Source::Document);
}

QCoro::Task<> MediaAttachmentPicker::editCaption(int index) const {
    // Without a controller the item is treated as a file. _captionSingle then returns early
    // because open() fails.
    const bool image = _controller && _controller->at(index).isImage();
    return _captionSingle(*this, index, image);
}

QCoro::Task<> MediaAttachmentPicker::captionSingleImage(int index) const {
    return _captionSingle(*this, index, true);
}

QCoro::Task<> MediaAttachmentPicker::captionSingleFile(int index) const {
    return _captionSingle(*this, index, false);
}

QCoro::Task<> MediaAttachmentPicker::captionSeveral() const {
    return _captionSeveral(*this);
}

QString MediaAttachmentPicker::maximumNotice(int maximum) {
    return QStringLiteral("Maximum %1 attachments allowed").arg(maximum);
}

MediaAttachmentPicker::Admission MediaAttachmentPicker::admit(int picked, int held, int maximum,
                                                              bool images) {
    // With maximum 5: 2 picked onto 3 held all join; 4 picked onto 5 held take 0 and show the
    // maximum notice; 4 picked onto 3 held take the room of 2 and say "Added 2 images (maximum
    // reached)".
    if (maximum <= 0 || held + picked <= maximum)
        return {picked, {}};
    if (held >= maximum)
        return {0, maximumNotice(maximum)};
    const int room = maximum - held;
    return {room, QStringLiteral("Added %1 %2 (maximum reached)")
                      .arg(room)
                      .arg(images ? QStringLiteral("images") : QStringLiteral("files"))};
}

void MediaAttachmentPicker::notice(const QString &text, bool error) const {
    auto *host = ui::uiHost();
    // With no host, or with the screen destroyed, the notice is dropped silently.
    if (!host || !_screen)
        return;
    ui::Notice n;
    n.text = text;
    n.tone = error ? ui::Tone::Error : ui::Tone::Warning;
    n.durationMs = kNoticeMs;
    // The notice is started but not awaited, so the flow continues at once.
    tasks::start(host->showNotice(n));
}

QCoro::Task<> MediaAttachmentPicker::_afterFrame() {
    // A zero-length sleep resumes the caller in a later pass of the event loop, not in the current
    // one.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
}

QCoro::Task<> MediaAttachmentPicker::_chooseSource(MediaAttachmentPicker self) {
    auto *host = ui::uiHost();
    if (!host || !self.open())
        co_return;
    ui::SheetSpec sheet;
    sheet.title = QStringLiteral("Add media");
    sheet.closeButton = true;
    sheet.dragHandle = true;
    auto source = [&sheet](const char *value, const QString &label, const QString &icon,
                           const QColor &accent) {
        ui::SheetOption option{QString::fromLatin1(value), label, {}, true, icon};
        option.accent = accent;
        option.chevron = true;
        sheet.options.append(option);
    };
    const auto images = platform::registry().imagePicker;
    // The camera row is offered only when an image picker exists and reports a camera. The gallery
    // and document rows are always listed.
    if (images && images->hasCamera())
        source(media::kSourceCamera, QStringLiteral("Camera"), QStringLiteral("camera"),
               AppColors::red);
    source(media::kSourceGallery, QStringLiteral("Gallery"), QStringLiteral("image"),
           AppColors::gold);
    source(media::kSourceDocument, QStringLiteral("Document"), QStringLiteral("file-text"),
           AppColors::slate);
    const std::optional<QString> choice = co_await host->showSheet(sheet);
    // A dismissed sheet gives nothing. The screen is checked again because it may have closed
    // while the sheet was awaited, and a choice matching no source does nothing.
    if (!choice || !self.open())
        co_return;
    if (*choice == QLatin1String(media::kSourceCamera))
        co_await _pick(self, Source::Camera);
    else if (*choice == QLatin1String(media::kSourceGallery))
        co_await _pick(self, Source::Gallery);
    else if (*choice == QLatin1String(media::kSourceDocument))
        co_await _pick(self, Source::Document);
}

QCoro::Task<> MediaAttachmentPicker::_pick(MediaAttachmentPicker self, Source source) {
    auto *host = ui::uiHost();
    if (!host || !self.open())
        co_return;
    const int sourceIndex = int(source);
    const auto &facilities = platform::registry();

    const int progress = host->showProgress(QStringLiteral("Loading..."));
    bool progressOpen = true;
    // The progressOpen flag makes closeProgress run only once, so each exit path can call it
    // without hiding the indicator twice.
    const auto closeProgress = [&] {
        if (progressOpen) {
            progressOpen = false;
            host->hideProgress(progress);
        }
    };

    QStringList picked;
    QString error;
    try {
        // A missing facility or a thrown exception both end up as text in `error` and do not leave
        // the coroutine as an exception.
        if (source == Source::Document) {
            const auto files = facilities.filePicker;
            if (!files) {
                error = QStringLiteral("no file picker is available");
            } else {
                QList<platform::FileFilter> filters;
                // An empty allowed list adds no filter, so the picker offers any file.
                if (!self._allowedExtensions.isEmpty())
                    filters.append(
                        platform::FileFilter{QStringLiteral("Files"), self._allowedExtensions});
                picked = co_await files->pickFiles(true, filters);
            }
        } else {
            const auto images = facilities.imagePicker;
            if (!images)
                error = QStringLiteral("no image picker is available");
            else if (source == Source::Camera && !images->hasCamera())
                error = QStringLiteral("no camera is available");
            else
                picked = co_await images->pickImages(source == Source::Gallery);
        }
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    } catch (...) {
        error = QStringLiteral("unknown error");
    }
    // When the screen went away during the pick, the progress indicator is still hidden but
    // nothing else happens.
    if (!self._screen) {
        closeProgress();
        co_return;
    }
    closeProgress();
    if (!error.isEmpty()) {
        self.notice(errorPrefix(sourceIndex) + error, true);
        co_return;
    }
    // Empty handles are dropped before the checks, so they never become attachments.
    picked.removeAll(QString());
    const QStringList refused = refuseIrregular(picked);
    if (!refused.isEmpty())
        self.notice(errorPrefix(sourceIndex) + refusedText(refused), true);
    // Each rejected file's reason is collected and all reasons appear in one error notice. The
    // check receives the local path, not the raw handle.
    if (self._check) {
        QStringList reasons;
        picked.removeIf([&](const QString &handle) {
            const QString why = self._check(MediaAttachment::localPath(handle));
            if (!why.isEmpty())
                reasons << why;
            return !why.isEmpty();
        });
        if (!reasons.isEmpty())
            self.notice(errorPrefix(sourceIndex) + reasons.join(QStringLiteral("; ")), true);
    }
    // The screen check above did not cover the controller; open() checks both before the list is
    // touched.
    if (picked.isEmpty() || !self.open())
        co_return;
    if (source == Source::Camera)
        picked = picked.mid(0, 1);

    const int held = self._controller->count();
    Admission admission;
    // The camera's single image joins unless the list is already at the maximum, so no partial
    // "Added" notice is possible for it.
    if (source == Source::Camera) {
        admission.take = 1;
        if (self._maximum > 0 && held >= self._maximum)
            admission = {0, maximumNotice(self._maximum)};
    } else {
        admission = admit(int(picked.size()), held, self._maximum, source == Source::Gallery);
    }
    if (!admission.notice.isEmpty())
        self.notice(admission.notice, false);
    if (admission.take <= 0)
        co_return;

    QList<MediaAttachment> added;
    // The first `take` handles join, in picker order. Documents get their kind from the extension;
    // camera and gallery picks are always images.
    for (const QString &p : picked.mid(0, admission.take)) {
        added.append(source == Source::Document ? MediaAttachment::fromDocument(p)
                                                : MediaAttachment::fromImage(p));
    }
    self._controller->addAttachments(added);

    // Two or more new items open the shared dialog, which applies to every held attachment, not
    // only the new ones. A single item captions the last entry, which is the one just appended,
    // and it is shown as an image unless it came from Document.
    if (added.size() >= 2)
        co_await _captionSeveral(self);
    else
        co_await _captionSingle(self, self._controller->count() - 1, source != Source::Document);
}

QCoro::Task<> MediaAttachmentPicker::_captionSingle(MediaAttachmentPicker self, int index,
                                                    bool asImage) {
    co_await _afterFrame();
    // After the frame the controller may hold fewer items, so the index is checked against the
    // range again.
    if (!self.open() || index < 0 || index >= self._controller->count())
        co_return;
    const MediaAttachment target = self._controller->at(index);
    media::CaptionRequest request;
    request.form = asImage ? media::CaptionRequest::Form::SingleImage
                           : media::CaptionRequest::Form::SingleFile;
    request.title = QStringLiteral("Add Caption");
    request.hint = QStringLiteral("Add a caption...");
    request.initialText = target.caption();
    request.confirmLabel = QStringLiteral("SAVE");
    request.cancelLabel = QStringLiteral("CANCEL");
    request.path = target.path();
    request.name = target.name();
    request.kind = target.kind();
    // For example, "scan.pdf" gives "PDF", while a name with no dot gives the whole name in upper
    // case.
    request.extension = MediaAttachment::extensionOf(target.name()).toUpper();
    const std::optional<QString> text = co_await self._presenter(request);
    if (!text || !self.open())
        co_return;
    // The list may have changed while the dialog was open: caption the same file.
    int at = index;
    // The attachment is looked up again by value. Equality includes the caption, so an item whose
    // caption changed meanwhile, or an item that was removed, gives -1 and the text is dropped.
    // Among equal copies, the first one wins.
    if (at >= self._controller->count() || !(self._controller->at(at) == target))
        at = int(self._controller->attachments().indexOf(target));
    if (at < 0)
        co_return;
    // The text is trimmed, so an empty or all-space entry clears the caption.
    self._controller->updateCaption(at, text->trimmed());
}

QCoro::Task<> MediaAttachmentPicker::_captionSeveral(MediaAttachmentPicker self) {
    co_await _afterFrame();
    if (!self.open())
        co_return;
    const int n = self._controller->count();
    media::CaptionRequest request;
    request.form = media::CaptionRequest::Form::Several;
    // n counts every held attachment, documents included.
    request.title = QStringLiteral("Add Caption to %1 Images").arg(n);
    request.hint = QStringLiteral("Add a caption to all images...");
    request.confirmLabel = QStringLiteral("APPLY TO ALL");
    request.cancelLabel = QStringLiteral("CANCEL");
    request.count = n;
    // The plural "s" is added only for n >= 2: "1 image selected", "3 images selected".
    request.summary = QStringLiteral("%1 image%2 selected")
                          .arg(n)
                          .arg(n >= 2 ? QLatin1String("s") : QLatin1String());
    const std::optional<QString> text = co_await self._presenter(request);
    if (!text || !self.open())
        co_return;
    const QString trimmed = text->trimmed();
    // An empty or all-space entry changes nothing here, whereas the single-item dialog clears the
    // caption.
    if (!trimmed.isEmpty())
        self._controller->updateAllCaptions(trimmed);
}
