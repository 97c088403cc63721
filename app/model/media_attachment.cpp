/*
 * Builds attachments from picker handles and keeps a screen's ordered list of them. The factories
 * turn a handle into a local path, take the last path segment as the name and, for documents, look
 * the kind up by extension in a table built once. The raw handle is kept as `file`. Each
 * controller mutator changes the list and then calls notify. notify emits `changed` at once and
 * queues the owner callback, which reads the list as it stands when the queued call runs.
 */
#include "model/media_attachment.h"

#include <QFileInfo>
#include <QHash>
#include <QUrl>

namespace {

const QHash<QString, QString> &kindsByExtension() {
    // A function-local static filled by an immediately called lambda, so the table is built once,
    // on first use, even if several threads call it first.
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        // Keys are the lower-case extensions, so a name like "photo.JPG" finds "image" only
        // because extensionOf lowers the text first.
        const auto put = [&t](const char *kind, std::initializer_list<const char *> exts) {
            for (const char *e : exts)
                t.insert(QString::fromLatin1(e), QString::fromLatin1(kind));
        };
        put("image", {"jpg", "jpeg", "png", "gif", "webp", "bmp", "heic"});
        put("video", {"mp4", "mov", "avi", "mkv", "wmv"});
        put("audio", {"mp3", "wav", "ogg", "m4a"});
        put("pdf", {"pdf"});
        put("word", {"doc", "docx"});
        put("excel", {"xls", "xlsx"});
        put("powerpoint", {"ppt", "pptx"});
        return t;
    }();
    return table;
}

// The last segment of a path, with either separator.
QString lastSegment(const QString &path) {
    // Cuts at whichever separator comes last. lastIndexOf gives -1 for a missing one, so
    // "C:\\a/b.png" cuts at the '/' and gives "b.png", and a name with neither separator stays
    // whole.
    const qsizetype cut =
        std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return cut < 0 ? path : path.mid(cut + 1);
}

} // namespace

MediaAttachment::MediaAttachment(QString name, QString path, QString kind, QString file)
    : _name(std::move(name)), _path(std::move(path)), _file(std::move(file)),
      _kind(std::move(kind)) {
    // An empty `file` falls back to the path, so `file` is empty only when the path is empty too.
    if (_file.isEmpty())
        _file = _path;
}

QString MediaAttachment::localPath(const QString &pickedFile) {
    // Only handles starting with "file:", in any case, are parsed as URLs. A plain path, or a URL
    // that is not a local file, comes back unchanged.
    if (pickedFile.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        const QUrl url(pickedFile);
        if (url.isLocalFile())
            return url.toLocalFile();
    }
    return pickedFile;
}

MediaAttachment MediaAttachment::fromDocument(const QString &pickedFile) {
    const QString path = localPath(pickedFile);
    const QString name = lastSegment(path);
    // The name comes from the converted path, not from the handle, so a file: URL gives a plain
    // file name while `file` keeps the original handle.
    return MediaAttachment(name, path, kindForName(name), pickedFile);
}

MediaAttachment MediaAttachment::fromImage(const QString &pickedFile) {
    const QString path = localPath(pickedFile);
    return MediaAttachment(lastSegment(path), path, QStringLiteral("image"), pickedFile);
}

QString MediaAttachment::extensionOf(const QString &name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A name with no dot comes back whole and lowered, so "README" gives "readme", and a trailing
    // dot gives an empty extension.
    return (dot < 0 ? name : name.mid(dot + 1)).toLower();
}

QString MediaAttachment::kindForName(const QString &name) {
    // Extensions not in the table default to "document": "clip.MOV" gives "mov" and so "video",
    // while "notes.txt" gives "document".
    return kindsByExtension().value(extensionOf(name), QStringLiteral("document"));
}

QString MediaAttachment::baseName() const {
    const qsizetype dot = _name.lastIndexOf(QLatin1Char('.'));
    // With dot <= 0, a name that starts with its only dot, such as ".env", stays whole instead of
    // giving an empty base.
    return dot <= 0 ? _name : _name.left(dot);
}

MediaAttachmentController::MediaAttachmentController(QObject *parent) : QObject(parent) {}

MediaAttachmentController::MediaAttachmentController(ChangeCallback onChanged, QObject *parent)
    : QObject(parent), _onChanged(std::move(onChanged)) {}

void MediaAttachmentController::addAttachments(const QList<MediaAttachment> &list) {
    _attachments.append(list);
    notify();
}

void MediaAttachmentController::removeAttachment(int index) {
    // An out-of-range index returns before notify, so neither the signal nor the callback fires.
    if (index < 0 || index >= _attachments.size())
        return;
    _attachments.removeAt(index);
    notify();
}

void MediaAttachmentController::updateCaption(int index, const QString &text) {
    if (index < 0 || index >= _attachments.size())
        return;
    _attachments[index]._caption = text;
    notify();
}

void MediaAttachmentController::updateAllCaptions(const QString &text) {
    for (auto &a : _attachments)
        a._caption = text;
    // Notifies even when the list is empty and no caption actually changed.
    notify();
}

void MediaAttachmentController::clearAttachments() {
    _attachments.clear();
    notify();
}

void MediaAttachmentController::notify() {
    Q_EMIT changed();
    if (!_onChanged)
        return;
    // Queued on this object: it runs after the current task and never after destruction.
    QMetaObject::invokeMethod(
        this, [this] { _onChanged(_attachments); }, Qt::QueuedConnection);
}
