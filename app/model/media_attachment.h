#pragma once
// Picked files waiting to be sent or stored: one attachment with its kind and caption, and the
// ordered list a screen keeps of them.

#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class MediaAttachmentController;

class MediaAttachment {
public:
    MediaAttachment() = default;
    // `file` is the handle the platform picker returned (a path or a file: URL); `path` is the
    // local path derived from it when not given.
    MediaAttachment(QString name, QString path, QString kind, QString file = {});

    // A file chosen as a document: its kind follows its extension.
    [[nodiscard]] static MediaAttachment fromDocument(const QString &pickedFile);
    // A file from the camera or the gallery: always an image.
    [[nodiscard]] static MediaAttachment fromImage(const QString &pickedFile);

    // "image", "video", "audio", "pdf", "word", "excel", "powerpoint" or "document", from the
    // lower-cased text after the last "." of the name (the whole name when it has none).
    [[nodiscard]] static QString kindForName(const QString &name);
    // The lower-cased text after the last "." of the name, or the whole name.
    [[nodiscard]] static QString extensionOf(const QString &name);
    // A local path for a picked handle (file: URLs become paths).
    [[nodiscard]] static QString localPath(const QString &pickedFile);

    [[nodiscard]] const QString &name() const { return _name; }
    [[nodiscard]] const QString &path() const { return _path; }
    [[nodiscard]] const QString &file() const { return _file; }
    [[nodiscard]] const QString &kind() const { return _kind; }
    [[nodiscard]] const QString &caption() const { return _caption; }
    [[nodiscard]] bool isImage() const { return _kind == QLatin1String("image"); }
    // The name without its last extension ("report.final.pdf" gives "report.final").
    [[nodiscard]] QString baseName() const;

    bool operator==(const MediaAttachment &o) const = default;

private:
    friend class MediaAttachmentController;
    QString _name;
    QString _path;
    QString _file;
    QString _kind;
    QString _caption;
};

// The ordered attachments of one screen. Every change tells the subscribed listeners (the
// `changed` signal) at once, then calls the owner's change callback in a later task, so that
// the owner recomputes from a list that is already final.
class MediaAttachmentController final : public QObject {
    Q_OBJECT
public:
    using ChangeCallback = std::function<void(const QList<MediaAttachment> &attachments)>;

    explicit MediaAttachmentController(QObject *parent = nullptr);
    explicit MediaAttachmentController(ChangeCallback onChanged, QObject *parent = nullptr);

    [[nodiscard]] QList<MediaAttachment> attachments() const { return _attachments; }
    [[nodiscard]] bool hasAttachments() const { return !_attachments.isEmpty(); }
    [[nodiscard]] int count() const { return int(_attachments.size()); }
    [[nodiscard]] MediaAttachment at(int index) const { return _attachments.value(index); }

    void addAttachments(const QList<MediaAttachment> &list);
    // An index outside the list is ignored without a notification.
    void removeAttachment(int index);
    void updateCaption(int index, const QString &text);
    void updateAllCaptions(const QString &text);
    void clearAttachments();

Q_SIGNALS:
    // Listeners: emitted synchronously on every change, before the change callback runs.
    void changed();

private:
    void notify();

    QList<MediaAttachment> _attachments;
    ChangeCallback _onChanged;
};
