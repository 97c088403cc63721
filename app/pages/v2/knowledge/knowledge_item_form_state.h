#pragma once
// Adding or editing one knowledge item: the type's own fields, the shared details, and for
// products up to five photos. The form sends the fields as typed; the service derives the
// item's title and content from them and judges them. Photos picked here upload after a
// successful save; photos already on the service are removed at once.

#include "model/knowledge_item_model.h"
#include "model/media_attachment_picker.h"
#include "pages/screen_state.h"
#include "utils/json_write.h"

#include <QDate>
#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class MediaAttachmentController;

class KnowledgeItemFormState final : public ScreenState {
    Q_OBJECT
public:
    static constexpr int kMaxPhotos = 5;
    static constexpr auto kSave = "Save to knowledge base";
    static constexpr auto kSaving = "Saving\u2026";
    static constexpr auto kPickDate = "Pick a date";
    static constexpr auto kPhotosNote =
        "Up to 5 photos (5 MB each). Customers will see them when the AI shares this item.";
    static constexpr auto kSaved = "Saved to knowledge base";
    static constexpr auto kSaveFailed = "Could not save item";
    static constexpr auto kPhotosUnavailable = "Item saved \u2014 photos aren't available yet";
    // A new item the service answered without an id cannot take its photos.
    static constexpr auto kPhotosNotUploaded = "Item saved, but its photos were not uploaded";
    static constexpr auto kTooManyPhotos = "An item can have at most 5 photos";
    static constexpr qint64 kMaxPhotoBytes = 5 * 1024 * 1024;
    static constexpr auto kRemoveFailed = "Could not remove photo";

    // Keys of the details section, beside the structured keys of the type's fields.
    static constexpr auto kCategory = "category";
    static constexpr auto kTags = "tags";
    static constexpr auto kPriority = "priority";

    enum class Control {
        Text,         // a text field (one or more lines)
        Choice,       // a drop-down of fixed values
        Availability, // "Available" / "Unavailable"
        Tone,         // four segments
        Date,         // a date chip
    };
    struct Field {
        QString key;
        Control control = Control::Text;
        QString label;
        QString hint;
        int lines = 1;
        bool rtlAware = false; // lays out right to left while its text holds such script
        bool mono = false;
        bool list = false; // sent as its lines
    };
    struct Choice {
        QString value;
        QString label;
    };

    // The structured fields of a type, in order; none for a type outside the table.
    [[nodiscard]] static QList<Field> fieldsFor(const QString &type);
    // The values of a drop-down ("subject", "policyType", "trigger") in menu order.
    [[nodiscard]] static QList<Choice> choicesFor(const QString &key);
    [[nodiscard]] static QString defaultChoice(const QString &key);
    // The label of a value, or the value's own text when it has none.
    [[nodiscard]] static QString choiceLabel(const QString &key, const QString &value);
    [[nodiscard]] static QStringList toneLabels();
    [[nodiscard]] static QStringList languageLabels();

    // The date picker the view provides: the picked day, or nothing when cancelled.
    using DatePicker =
        std::function<QCoro::Task<std::optional<QDate>>(QDate initial, QDate first, QDate last)>;

    KnowledgeItemFormState(KnowledgeTypeMeta meta, std::optional<KnowledgeItem> item,
                           QObject *parent = nullptr);

    [[nodiscard]] const KnowledgeTypeMeta &meta() const { return _meta; }
    [[nodiscard]] bool _isEdit() const { return _item.has_value(); }
    [[nodiscard]] const std::optional<KnowledgeItem> &item() const { return _item; }
    [[nodiscard]] const QList<Field> &fields() const { return _fields; }
    // "Add Products & services", "Edit FAQ".
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString overline() const { return _meta.name.toUpper(); }

    // ---- values ----
    // A text field by key: a structured key, or kCategory / kTags / kPriority.
    [[nodiscard]] QString text(const QString &key) const { return _texts.value(key); }
    void setText(const QString &key, const QString &value);
    [[nodiscard]] QString choice(const QString &key) const;
    void setChoice(const QString &key, const QString &value);
    [[nodiscard]] bool available() const { return _available; }
    void setAvailable(bool available);
    [[nodiscard]] int toneIndex() const { return _toneIndex; }
    void setToneIndex(int index);
    [[nodiscard]] int languageIndex() const { return _languageIndex; }
    void setLanguageIndex(int index);
    [[nodiscard]] std::optional<QDate> date(const QString &key) const { return _dates.value(key); }
    // "Pick a date" until a date is set, then the date as YYYY-MM-DD.
    [[nodiscard]] QString dateChip(const QString &key) const;
    void setDatePicker(DatePicker picker) { _datePicker = std::move(picker); }
    // Opens the date picker at the chip's date (today when unset); cancelling changes nothing.
    QCoro::Task<> _pickDate(QString key);

    // ---- photos (products only) ----
    [[nodiscard]] bool hasPhotos() const { return _meta.type == QLatin1String("product"); }
    // The service's photos, each with the key that removes it.
    [[nodiscard]] const QList<KnowledgePhoto> &photos() const { return _photos; }
    [[nodiscard]] QStringList imageUrls() const;
    [[nodiscard]] QStringList imageKeys() const;
    [[nodiscard]] MediaAttachmentController *attachments() const { return _attach; }
    [[nodiscard]] int pendingCount() const;
    [[nodiscard]] bool showsAddTile() const;
    // "2 photo(s) will upload when you save."; empty with nothing pending.
    [[nodiscard]] QString pendingNote() const;
    void setCaptionPresenter(media::CaptionPresenter presenter);
    // The attachment picker for the room left, or the notice that there is none.
    void _pickPhotos();
    // Why a picked file cannot be one of the item's photos ("\"x.jpg\" is larger than 5 MB"),
    // or empty when it can: a readable file of at most 5 MB that is a JPEG, PNG or WebP
    // picture by its first bytes, whatever its name says.
    [[nodiscard]] static QString photoRefusal(const QString &path);
    // Drops a photo that was picked but not uploaded.
    void removePending(int index);
    // Removes a photo from the service at once (edit mode only).
    QCoro::Task<> _deleteServerImage(int index);

    // ---- saving ----
    [[nodiscard]] bool saving() const { return _saving; }
    [[nodiscard]] QString saveLabel() const;
    // What a save sends: "type" (new items only), "structured", "language", "category", "tags",
    // "priority".
    [[nodiscard]] json::OrderedObject body() const;
    QCoro::Task<> _save();

    // ---- rules of the fields ----
    // Lines of a text, each trimmed, empty ones dropped.
    [[nodiscard]] static QStringList _lines(const QString &text);
    // Comma-separated parts, each trimmed, empty ones dropped.
    [[nodiscard]] static QStringList _tags(const QString &text);
    // The trimmed text as a number (a whole one stays whole); 0 when empty or unreadable.
    [[nodiscard]] static QJsonValue _priority(const QString &text);

private:
    void _fillFrom(const KnowledgeItem &item);
    [[nodiscard]] json::OrderedObject _structured() const;

    KnowledgeTypeMeta _meta;
    std::optional<KnowledgeItem> _item;
    QList<Field> _fields;
    QHash<QString, QString> _texts;
    QHash<QString, QString> _choices;
    bool _available = true;
    int _toneIndex = 0;
    int _languageIndex = 2;
    QHash<QString, std::optional<QDate>> _dates;
    QList<KnowledgePhoto> _photos;
    MediaAttachmentController *_attach;
    media::CaptionPresenter _captions;
    DatePicker _datePicker;
    bool _saving = false;
};
