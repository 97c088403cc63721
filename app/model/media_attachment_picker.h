#pragma once
// The "Add media" flow: the source sheet, the platform pickers, the maximum rules and the caption
// dialogs. A picker is a small value made for one use; its flows copy it, so it may go out of
// scope while they run. Everything shown goes through the UI host or a caption presenter.

#include "model/media_attachment.h"

#include <QCoroTask>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <optional>

namespace media {

// What a caption dialog shows.
struct CaptionRequest {
    enum class Form { SingleImage, SingleFile, Several };
    Form form = Form::SingleImage;
    QString title;        // "Add Caption", "Add Caption to 3 Images"
    QString hint;         // "Add a caption...", "Add a caption to all images..."
    QString initialText;  // the current caption (single forms)
    QString confirmLabel; // "SAVE", "APPLY TO ALL"
    QString cancelLabel;  // "CANCEL"
    // Single forms: the file shown in the preview box.
    QString path;
    QString name;
    QString kind;
    QString extension; // upper case, without the dot
    // Several: how many attachments the controller holds, and the box's text.
    int count = 0;
    QString summary; // "3 images selected"
};

// Shows a caption dialog; gives the text as typed, or nothing when cancelled.
using CaptionPresenter = std::function<QCoro::Task<std::optional<QString>>(CaptionRequest)>;

// The presenter every picker uses unless given another: a text prompt of the UI host.
[[nodiscard]] CaptionPresenter hostCaptionPresenter();

// The rows of the "Add media" sheet.
inline constexpr auto kSourceCamera = "camera";
inline constexpr auto kSourceGallery = "gallery";
inline constexpr auto kSourceDocument = "document";

} // namespace media

class MediaAttachmentPicker {
public:
    // `screen` is the object on whose behalf sheets, dialogs and notices are shown: once it is
    // destroyed nothing more is shown or changed. `maximum` 0 means no limit; an empty
    // `allowedExtensions` allows any file for "Document".
    MediaAttachmentPicker(QObject *screen, MediaAttachmentController *controller, int maximum = 0,
                          QStringList allowedExtensions = {});

    void setCaptionPresenter(media::CaptionPresenter presenter);
    // Why a picked file (a local path) may not join, or empty when it may. Refused files are
    // left out and named in one error notice.
    using FileCheck = std::function<QString(const QString &path)>;
    void setFileCheck(FileCheck check) { _check = std::move(check); }

    // Opens the "Add media" sheet in a later task, and only if the screen is still open.
    void showAttachmentOptions() const;

    // The flows themselves, awaitable.
    [[nodiscard]] QCoro::Task<> chooseSource() const;
    [[nodiscard]] QCoro::Task<> fromCamera() const;
    [[nodiscard]] QCoro::Task<> fromGallery() const;
    [[nodiscard]] QCoro::Task<> fromDocuments() const;
    // The single-image dialog for an image, the single-file dialog otherwise.
    [[nodiscard]] QCoro::Task<> editCaption(int index) const;
    [[nodiscard]] QCoro::Task<> captionSingleImage(int index) const;
    [[nodiscard]] QCoro::Task<> captionSingleFile(int index) const;
    [[nodiscard]] QCoro::Task<> captionSeveral() const;

    // How many of `picked` items may join `held` ones under `maximum`, and the notice to show.
    struct Admission {
        int take = 0;   // the first `take` picked items join
        QString notice; // empty when nothing needs saying
    };
    [[nodiscard]] static Admission admit(int picked, int held, int maximum, bool images);
    [[nodiscard]] static QString maximumNotice(int maximum);

    [[nodiscard]] int maximum() const { return _maximum; }
    [[nodiscard]] const QStringList &allowedExtensions() const { return _allowedExtensions; }

private:
    enum class Source { Camera, Gallery, Document };
    static QCoro::Task<> _chooseSource(MediaAttachmentPicker self);
    static QCoro::Task<> _pick(MediaAttachmentPicker self, Source source);
    static QCoro::Task<> _captionSingle(MediaAttachmentPicker self, int index, bool asImage);
    static QCoro::Task<> _captionSeveral(MediaAttachmentPicker self);
    static QCoro::Task<> _afterFrame();
    bool open() const { return _screen && _controller; }
    void notice(const QString &text, bool error) const;

    QPointer<QObject> _screen;
    QPointer<MediaAttachmentController> _controller;
    int _maximum = 0;
    QStringList _allowedExtensions;
    media::CaptionPresenter _presenter;
    FileCheck _check;
};
