/*
 * Holds the knowledge item form's data and actions: per-type field tables, the values typed or
 * chosen, dates, the service's photos and the pending photo attachments, and turns them into the
 * request body. The constructor picks the fields for the item's type, seeds choice defaults and,
 * when editing, fills every value from the stored item. Setters store a value and emit changed,
 * which the page follows. The save and service-photo removal coroutines refuse while saving or
 * closed, raise the saving flag around their requests and report through toasts. A save sends the
 * body, uploads pending photos one at a time and then pops the screen.
 */
#include "pages/v2/knowledge/knowledge_item_form_state.h"

#include "api/api_service.h"
#include "model/media_attachment.h"
#include "platform/local_file.h"
#include "utils/image_decode.h"
#include "utils/json_read.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QRegularExpression>
#include <cmath>

namespace {

using Control = KnowledgeItemFormState::Control;
using Field = KnowledgeItemFormState::Field;

// choicesFor and defaultChoice look choices up by these keys, so they must match the field keys
// used in fieldsFor's table.
const QString kSubject = QStringLiteral("subject");
const QString kPolicyType = QStringLiteral("policyType");
const QString kTrigger = QStringLiteral("trigger");
const QString kAvailability = QStringLiteral("availability");
const QString kTone = QStringLiteral("tone");
const QString kStartDate = QStringLiteral("startDate");
const QString kEndDate = QStringLiteral("endDate");
const QString kProduct = QStringLiteral("product");

// Enough of a file's start to tell the picture formats apart.
constexpr qint64 kSignatureBytes = 16;

// The range every date pick is bounded by, passed to the picker as first and last.
const QDate kFirstDate(2020, 1, 1);
const QDate kLastDate(2035, 1, 1);
// Days are stored, sent and shown on set chips in this four-digit-year, month, day form, ten
// characters long.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// Stored tone values, index for index with the four segments.
const QStringList kTones{QString(), QStringLiteral("friendly"), QStringLiteral("formal"),
                         QStringLiteral("concise")};
// Stored language values by segment index; an item whose language is not listed opens on the last,
// both.
const QStringList kLanguages{QStringLiteral("ar"), QStringLiteral("en"), QStringLiteral("both")};

// Builds a plain text field. rtl defaults to true, so free-text fields are right-to-left aware
// unless told otherwise; labels and hints are read as UTF-8, while keys are Latin-1.
Field textField(const char *key, const char *label, const char *hint, int lines = 1,
                bool rtl = true) {
    Field f;
    f.key = QString::fromLatin1(key);
    f.label = QString::fromUtf8(label);
    f.hint = QString::fromUtf8(hint);
    f.lines = lines;
    f.rtlAware = rtl;
    return f;
}

// A monospaced field is never right-to-left aware.
Field monoField(const char *key, const char *label, const char *hint, int lines = 1) {
    Field f = textField(key, label, hint, lines, false);
    f.mono = true;
    return f;
}

// Marks a text field as one value per line: _structured sends it as an array of non-empty trimmed
// lines, and _fillFrom joins a stored array back with newlines.
Field listField(Field f) {
    f.list = true;
    return f;
}

// Non-text controls reuse textField for key, label and hint and are not right-to-left aware.
Field controlField(const char *key, Control c, const char *label, const char *hint = "") {
    Field f = textField(key, label, hint, 1, false);
    f.control = c;
    return f;
}

// A stored offer date: "yyyy-MM-dd", or the day a date-time from the service names, as it
// wrote it (a date read as none would be saved back as none).
std::optional<QDate> storedDate(const QJsonValue &v) {
    const QString t = json::text(v).trimmed();
    // The first ten characters are read as a day, which is accepted only if the text ends there or
    // a T or a space follows; a day followed by a time is taken, while a day followed by another
    // digit is not.
    const QDate day = QDate::fromString(t.left(kDateFormat.size()), kDateFormat);
    const qsizetype end = kDateFormat.size();
    if (day.isValid() && (t.size() == end || t.at(end) == u'T' || t.at(end) == u' '))
        return day;
    // Otherwise, whatever json::dateTime can read as a moment is taken as its UTC day.
    if (const auto at = json::dateTime(v))
        return at->toUTC().date();
    return std::nullopt;
}

// What the photo uploads after a save came to.
struct Uploads {
    int failed = 0;
    bool unavailable = false; // one of the failures was a 503
};

// One upload after another. A task of its own: the saved item gets its photos even if the
// form is closed while they go up.
QCoro::Task<Uploads> uploadPhotos(QString itemId, QStringList paths) {
    // itemId and paths are taken by value, so the coroutine keeps its own copies after the caller
    // is gone.
    Uploads out;
    for (const QString &path : paths) {
        // The file may have changed since it was picked; what the form promises still holds.
        if (!KnowledgeItemFormState::photoRefusal(path).isEmpty()) {
            ++out.failed;
            continue;
        }
        // Each upload waits for the one before it; a failure is counted and the loop moves on to
        // the next path.
        const ResultMap r = co_await APIService::uploadKnowledgeImage(itemId, path);
        if (result::ok(r))
            continue;
        ++out.failed;
        // Any 503 among the failures sets unavailable, which _save reports with its own message
        // instead of the count.
        if (result::status(r) == 503)
            out.unavailable = true;
    }
    co_return out;
}

} // namespace

// Returns a type's fields in display and body order, from a table built on first use; an unknown
// type gives an empty list, which leaves only the details panel on the form.
QList<Field> KnowledgeItemFormState::fieldsFor(const QString &type) {
    static const QHash<QString, QList<Field>> table{
        {QStringLiteral("business_info"),
         {controlField("subject", Control::Choice, "Subject"),
          textField("value", "Details", "e.g. JLT Cluster X, Dubai — free parking at P2", 3)}},
        {QStringLiteral("product"),
         {textField("name", "Service / product name", "e.g. Hair colour / صبغة شعر"),
          textField("description", "Description", "What it includes", 3),
          monoField("price", "Price", "e.g. 120 or \"from 120\""),
          monoField("currency", "Currency", "AED"),
          textField("duration", "Duration", "e.g. 90 min", 1, false),
          controlField("availability", Control::Availability, "Availability"),
          textField("conditions", "Conditions (optional)", "e.g. booking required", 2),
          listField(monoField("links", "Links (optional, one per line)", "https://…", 2))}},
        {QStringLiteral("faq"),
         {textField("question", "Question", "How a customer would ask it"),
          textField("answer", "Answer", "The answer the AI should give", 4),
          listField(
              textField("altQuestions", "Other ways it's asked (optional, one per line)", "", 3))}},
        {QStringLiteral("policy"),
         {controlField("policyType", Control::Choice, "Policy type"),
          textField("text", "Policy text", "e.g. Refunds within 7 days with receipt.", 4)}},
        {QStringLiteral("example_reply"),
         {textField("customerQuestion", "Customer asks", "A typical customer message"),
          textField("idealReply", "Your ideal reply", "Exactly how YOU would answer it", 4),
          controlField("tone", Control::Tone, "Tone")}},
        {QStringLiteral("offer"),
         {textField("offerName", "Offer name", "e.g. Ramadan 20% off"),
          textField("description", "Description", "What's included", 2),
          controlField("startDate", Control::Date, "Starts", "Pick a date"),
          controlField("endDate", Control::Date, "Ends", "Pick a date"),
          textField("terms", "Terms (optional)", "e.g. Not valid with other offers", 2),
          textField("eligibility", "Eligibility (optional)", "e.g. New customers only")}},
        {QStringLiteral("handoff_rule"),
         {controlField("trigger", Control::Choice, "When"),
          textField("action", "What should happen (optional)",
                    "e.g. Forward to the manager on +97150…", 2),
          textField("note", "Note (optional)", "")}},
    };
    return table.value(type);
}

// Value and label pairs for each choice key; any other key gives no options.
QList<KnowledgeItemFormState::Choice> KnowledgeItemFormState::choicesFor(const QString &key) {
    static const QHash<QString, QList<Choice>> table{
        {kSubject,
         {{QStringLiteral("address"), QStringLiteral("Address")},
          {QStringLiteral("branches"), QStringLiteral("Branches")},
          {QStringLiteral("hours"), QStringLiteral("Working hours")},
          {QStringLiteral("contact"), QStringLiteral("Contact")},
          {QStringLiteral("parking"), QStringLiteral("Parking")},
          {QStringLiteral("visit_policy"), QStringLiteral("Visit policy")}}},
        {kPolicyType,
         {{QStringLiteral("refund"), QStringLiteral("Refund")},
          {QStringLiteral("cancellation"), QStringLiteral("Cancellation")},
          {QStringLiteral("booking"), QStringLiteral("Booking")},
          {QStringLiteral("warranty"), QStringLiteral("Warranty")},
          {QStringLiteral("payment"), QStringLiteral("Payment")},
          {QStringLiteral("delivery"), QStringLiteral("Delivery")}}},
        {kTrigger,
         {{QStringLiteral("angry"), QStringLiteral("Customer is angry")},
          {QStringLiteral("asks_human"), QStringLiteral("Customer asks for a human")},
          {QStringLiteral("sensitive"), QStringLiteral("Sensitive topic")},
          {QStringLiteral("price_unclear"), QStringLiteral("Price is unclear")},
          {QStringLiteral("no_knowledge"), QStringLiteral("No matching knowledge")}}},
    };
    return table.value(key);
}

// The value a choice field starts at, and falls back to when a stored value is not one of its
// options; other keys give an empty string.
QString KnowledgeItemFormState::defaultChoice(const QString &key) {
    if (key == kSubject)
        return QStringLiteral("address");
    if (key == kPolicyType)
        return QStringLiteral("refund");
    if (key == kTrigger)
        return QStringLiteral("asks_human");
    return {};
}

// Falls back to the raw value when it is not one of the key's options, so an unknown stored value
// still shows as itself.
QString KnowledgeItemFormState::choiceLabel(const QString &key, const QString &value) {
    for (const Choice &c : choicesFor(key)) {
        if (c.value == value)
            return c.label;
    }
    return value;
}

QStringList KnowledgeItemFormState::toneLabels() {
    return {QStringLiteral("Default"), QStringLiteral("Friendly"), QStringLiteral("Formal"),
            QStringLiteral("Concise")};
}

QStringList KnowledgeItemFormState::languageLabels() {
    return {QStringLiteral("العربية"), QStringLiteral("English"), QStringLiteral("Both")};
}

KnowledgeItemFormState::KnowledgeItemFormState(KnowledgeTypeMeta meta,
                                               std::optional<KnowledgeItem> item, QObject *parent)
    : ScreenState(parent), _meta(std::move(meta)), _item(std::move(item)),
      _fields(fieldsFor(_meta.type)), _attach(new MediaAttachmentController(this)) {
    // Every choice field starts at its default, so a new item sends a listed value even if the
    // user never opens the drop-down.
    for (const Field &f : std::as_const(_fields)) {
        if (f.control == Control::Choice)
            _choices.insert(f.key, defaultChoice(f.key));
    }
    // The pending photos are part of what the form shows.
    connect(_attach, &MediaAttachmentController::changed, this, &KnowledgeItemFormState::changed);
    // Only an existing item is read; a new one keeps the defaults.
    if (_item)
        _fillFrom(*_item);
}

void KnowledgeItemFormState::_fillFrom(const KnowledgeItem &item) {
    const QJsonObject &s = item.structured;
    for (const Field &f : std::as_const(_fields)) {
        const QJsonValue v = s.value(f.key);
        switch (f.control) {
        case Control::Text:
            // A stored array, as list fields are saved, becomes one entry per line; any other
            // value is read as text.
            _texts.insert(f.key, v.isArray() ? json::textList(v).join(u'\n') : json::text(v));
            break;
        case Control::Choice: {
            // A stored value that is not among the key's options is replaced by the default, so
            // the drop-down always shows a listed value.
            const QString stored = json::text(v);
            const auto known = choicesFor(f.key);
            const bool isKnown = std::any_of(known.cbegin(), known.cend(),
                                             [&](const Choice &c) { return c.value == stored; });
            _choices.insert(f.key, isKnown ? stored : defaultChoice(f.key));
            break;
        }
        case Control::Availability:
            // Only the exact text "unavailable" marks the item unavailable; a missing or different
            // value reads as available.
            _available = json::text(v) != QLatin1String("unavailable");
            break;
        case Control::Tone:
            // A tone not in kTones gives -1 from indexOf, which is lifted to 0, the first segment.
            _toneIndex = std::max<int>(0, int(kTones.indexOf(json::text(v))));
            break;
        case Control::Date:
            _dates.insert(f.key, storedDate(v));
            break;
        }
    }
    // Service photos are kept only for types that show photos.
    if (hasPhotos())
        _photos = item.photos;
    _texts.insert(QString::fromLatin1(kCategory), item.category);
    _texts.insert(QString::fromLatin1(kTags), item.tags.join(QStringLiteral(", ")));
    // A priority of 0 shows as an empty field, so the hint appears instead; an empty field is sent
    // back as 0.
    _texts.insert(QString::fromLatin1(kPriority),
                  item.priority == 0 ? QString() : json::text(QJsonValue(item.priority)));
    // A language not in kLanguages gives -1 and opens on index 2, Both.
    const auto language = kLanguages.indexOf(item.language);
    _languageIndex = language < 0 ? 2 : int(language);
}

QString KnowledgeItemFormState::title() const {
    return (_isEdit() ? QStringLiteral("Edit ") : QStringLiteral("Add ")) + _meta.name;
}

void KnowledgeItemFormState::setText(const QString &key, const QString &value) {
    // A key not yet stored is always inserted and announced, even when the value equals what
    // value() returns for a missing key.
    if (_texts.value(key) == value && _texts.contains(key))
        return;
    _texts.insert(key, value);
    Q_EMIT changed();
}

QString KnowledgeItemFormState::choice(const QString &key) const {
    return _choices.value(key, defaultChoice(key));
}

void KnowledgeItemFormState::setChoice(const QString &key, const QString &value) {
    // Stored as given, without a check against the key's options, and changed is always emitted.
    _choices.insert(key, value);
    Q_EMIT changed();
}

void KnowledgeItemFormState::setAvailable(bool available) {
    _available = available;
    Q_EMIT changed();
}

void KnowledgeItemFormState::setToneIndex(int index) {
    // Clamped to the tone list, so any index from the segment control maps to a stored value: 7
    // becomes 3.
    _toneIndex = std::clamp(index, 0, int(kTones.size()) - 1);
    Q_EMIT changed();
}

void KnowledgeItemFormState::setLanguageIndex(int index) {
    // Clamped the same way over the three languages: -1 becomes 0 and 5 becomes 2.
    _languageIndex = std::clamp(index, 0, int(kLanguages.size()) - 1);
    Q_EMIT changed();
}

QString KnowledgeItemFormState::dateChip(const QString &key) const {
    const auto d = date(key);
    // A set day is shown in the stored form; an unset one shows the pick prompt.
    return d ? d->toString(kDateFormat) : QString::fromLatin1(kPickDate);
}

QCoro::Task<> KnowledgeItemFormState::_pickDate(QString key) {
    // Nothing happens without a picker callback, which the page supplies, or once the screen has
    // closed.
    if (!_datePicker || !isOpen())
        co_return;
    // The picker opens on the stored day, or today when none is set, bounded by the fixed range.
    const QDate initial = date(key).value_or(QDate::currentDate());
    auto picking = _datePicker(initial, kFirstDate, kLastDate);
    // Three outcomes leave the date untouched: no result from guarded, no date from the picker, or
    // a day that is not valid.
    const auto picked = co_await guarded(std::move(picking));
    if (!picked || !*picked || !picked->value().isValid())
        co_return;
    _dates.insert(key, picked->value());
    Q_EMIT changed();
}

QStringList KnowledgeItemFormState::imageUrls() const {
    QStringList out;
    // imageUrls and imageKeys follow _photos index for index, the same index the page's service
    // tiles pass to _deleteServerImage.
    for (const KnowledgePhoto &p : _photos)
        out << p.url;
    return out;
}

QStringList KnowledgeItemFormState::imageKeys() const {
    QStringList out;
    for (const KnowledgePhoto &p : _photos)
        out << p.key;
    return out;
}

int KnowledgeItemFormState::pendingCount() const {
    return _attach->count();
}

bool KnowledgeItemFormState::showsAddTile() const {
    // True while service and pending photos together are fewer than kMaxPhotos.
    return _photos.size() + pendingCount() < kMaxPhotos;
}

QString KnowledgeItemFormState::pendingNote() const {
    const int n = pendingCount();
    return n == 0 ? QString()
                  : QString::number(n) + QStringLiteral(" photo(s) will upload when you save.");
}

void KnowledgeItemFormState::setCaptionPresenter(media::CaptionPresenter presenter) {
    // When set, _pickPhotos hands this presenter to the picker in place of its built-in one that
    // never asks for a caption.
    _captions = std::move(presenter);
}

void KnowledgeItemFormState::_pickPhotos() {
    if (_saving || !isOpen())
        return;
    const int onService = int(_photos.size());
    // Refuses with a toast once service and pending photos already fill the cap.
    if (kMaxPhotos - onService - pendingCount() <= 0) {
        toast(QString::fromLatin1(kTooManyPhotos), ui::Tone::Error);
        return;
    }
    // The picker's maximum is what the pending list may hold, so that the photos already
    // pending count against it once, not twice.
    MediaAttachmentPicker picker(this, _attach, kMaxPhotos - onService,
                                 {QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                  QStringLiteral("png"), QStringLiteral("webp")});
    // Knowledge photos carry no caption: the picker is not to ask for one.
    media::CaptionPresenter captions = _captions;
    // Without a presenter set, every caption request is answered at once with no caption.
    if (!captions) {
        captions = [](media::CaptionRequest) -> QCoro::Task<std::optional<QString>> {
            co_return std::nullopt;
        };
    }
    picker.setCaptionPresenter(std::move(captions));
    // Each picked file goes through photoRefusal, the same check that uploadPhotos repeats before
    // sending.
    picker.setFileCheck(&KnowledgeItemFormState::photoRefusal);
    picker.showAttachmentOptions();
}

// Returns why a file cannot be used as a photo, or an empty string when it can: it must open as a
// regular file, fit within kMaxPhotoBytes and begin with a JPEG, PNG or WebP signature, whatever
// its extension says.
QString KnowledgeItemFormState::photoRefusal(const QString &path) {
    const QString name = QLatin1Char('"') + QFileInfo(path).fileName() + QLatin1Char('"');
    const std::unique_ptr<QFile> file = platform::openRegularFile(path);
    if (!file)
        return name + QStringLiteral(" cannot be read");
    if (file->size() > kMaxPhotoBytes)
        return name + QStringLiteral(" is larger than 5 MB");
    // Only the first kSignatureBytes are read, so telling the format never loads a large file.
    const QByteArray format = imagedecode::sniffFormat(file->read(kSignatureBytes));
    if (format != "jpeg" && format != "png" && format != "webp")
        return name + QStringLiteral(" is not a JPG, PNG or WebP photo");
    return {};
}

void KnowledgeItemFormState::removePending(int index) {
    // Ignored during a save, so the pending photos do not change while one is running; a removal
    // otherwise reaches the page through the attachment controller's changed signal.
    if (_saving)
        return;
    _attach->removeAttachment(index);
}

QCoro::Task<> KnowledgeItemFormState::_deleteServerImage(int index) {
    if (!_item || _saving || !isOpen() || index < 0 || index >= _photos.size())
        co_return;
    const QString key = _photos.at(index).key;
    if (key.isEmpty()) {
        // The service sent no key for this photo, so there is nothing to name it by.
        toast(QString::fromLatin1(kRemoveFailed), ui::Tone::Error);
        co_return;
    }
    // saving stays set for the length of the request, so the page disables removing, adding and
    // saving until the answer.
    _saving = true;
    Q_EMIT changed();
    // A removal the user started runs to its answer even if the form closes meanwhile.
    auto removing = APIService::deleteKnowledgeImage(_item->id, key);
    const auto result = co_await guarded(std::move(removing));
    if (!result)
        co_return;
    _saving = false;
    if (result::ok(*result)) {
        // On success the item the service sends back supplies the new photo list; an answer
        // without an item object keeps the list as it was.
        const QJsonValue updated = result->value(QStringLiteral("item"));
        if (updated.isObject())
            _photos = KnowledgeItem::fromJson(updated.toObject()).photos;
    } else {
        toast(result::messageOr(*result, QString::fromLatin1(kRemoveFailed)), ui::Tone::Error);
    }
    Q_EMIT changed();
}

QString KnowledgeItemFormState::saveLabel() const {
    return QString::fromUtf8(_saving ? kSaving : kSave);
}

QStringList KnowledgeItemFormState::_lines(const QString &text) {
    // Splits on CRLF, CR or LF alike, trims each line and drops blank ones: " a \n\n b " gives a
    // and b.
    static const QRegularExpression breaks(QStringLiteral("\\r\\n|\\r|\\n"));
    QStringList out;
    for (const QString &line : text.trimmed().split(breaks)) {
        const QString t = line.trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

QStringList KnowledgeItemFormState::_tags(const QString &text) {
    QStringList out;
    // Comma-split with trimming, with empty parts dropped: "colour,, ladies ," gives colour and
    // ladies.
    for (const QString &part : text.split(u',')) {
        const QString t = part.trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

QJsonValue KnowledgeItemFormState::_priority(const QString &text) {
    bool ok = false;
    // Unparseable, infinite or NaN text becomes 0; any other number is sent as typed, fractions
    // included, so 2.5 stays 2.5 and an empty field gives 0.
    const double d = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return 0;
    return d;
}

json::OrderedObject KnowledgeItemFormState::_structured() const {
    json::OrderedObject s;
    // One entry per field in table order, so every field is sent even when empty; text is trimmed,
    // and an unset date is sent as an empty string.
    for (const Field &f : _fields) {
        switch (f.control) {
        case Control::Text:
            if (f.list)
                s.add(f.key, QJsonArray::fromStringList(_lines(text(f.key))));
            else
                s.add(f.key, text(f.key).trimmed());
            break;
        case Control::Choice:
            s.add(f.key, choice(f.key));
            break;
        case Control::Availability:
            s.add(f.key, _available ? QStringLiteral("available") : QStringLiteral("unavailable"));
            break;
        case Control::Tone:
            s.add(f.key, kTones.value(_toneIndex));
            break;
        case Control::Date: {
            const auto d = date(f.key);
            s.add(f.key, d ? d->toString(kDateFormat) : QString());
            break;
        }
        }
    }
    return s;
}

json::OrderedObject KnowledgeItemFormState::body() const {
    json::OrderedObject b;
    // Only a new item sends its type; an edit's body carries none.
    if (!_isEdit())
        b.add(QStringLiteral("type"), _meta.type);
    b.add(QStringLiteral("structured"), _structured());
    b.add(QStringLiteral("language"), kLanguages.value(_languageIndex));
    b.add(QStringLiteral("category"), text(QString::fromLatin1(kCategory)).trimmed());
    b.add(QStringLiteral("tags"),
          QJsonArray::fromStringList(_tags(text(QString::fromLatin1(kTags)))));
    b.add(QStringLiteral("priority"), _priority(text(QString::fromLatin1(kPriority))));
    return b;
}

QCoro::Task<> KnowledgeItemFormState::_save() {
    if (_saving || !isOpen())
        co_return;
    if (_item && _item->id.isEmpty()) {
        // An item the service gave no id cannot be addressed: nothing is sent in its name.
        toast(QString::fromLatin1(kSaveFailed), ui::Tone::Error);
        co_return;
    }
    _saving = true;
    Q_EMIT changed();
    // The body is built once, from the values as they stand when the save starts.
    const QJsonObject payload = body().toObject();
    // The save runs to its answer even if the form closes meanwhile.
    auto saving = _item ? APIService::updateKnowledgeItem(_item->id, payload)
                        : APIService::createKnowledgeItem(payload);
    const std::optional<ResultMap> result = co_await guarded(std::move(saving));
    if (!result)
        co_return;
    if (!result::ok(*result)) {
        _saving = false;
        Q_EMIT changed();
        toast(result::messageOr(*result, QString::fromLatin1(kSaveFailed)), ui::Tone::Error);
        co_return;
    }
    // A new item's id comes from the answer's item._id; when that is missing, the id is empty, the
    // item still counts as saved, and pending photos are reported as not uploaded.
    const QString id =
        _item
            ? _item->id
            : json::text(
                  json::object(result->value(QStringLiteral("item"))).value(QStringLiteral("_id")));

    // Types without photos never upload, whatever the attachment list holds.
    const bool photosPending = hasPhotos() && pendingCount() > 0;
    Uploads uploads;
    if (photosPending && !id.isEmpty()) {
        QStringList paths;
        for (const MediaAttachment &a : _attach->attachments())
            paths << a.path();
        auto task = uploadPhotos(id, paths);
        const auto done = co_await guarded(std::move(task));
        if (!done)
            co_return;
        uploads = *done;
    }
    _saving = false;
    Q_EMIT changed();
    // One toast sums up the outcome, checked in this order: photos pending with no id, no
    // failures, a 503 among the failures, and otherwise the count of failed photos.
    if (photosPending && id.isEmpty())
        toast(QString::fromLatin1(kPhotosNotUploaded), ui::Tone::Error);
    else if (uploads.failed == 0)
        toast(QString::fromLatin1(kSaved), ui::Tone::Success);
    else if (uploads.unavailable)
        toast(QString::fromUtf8(kPhotosUnavailable), ui::Tone::Error);
    else
        toast(QStringLiteral("Item saved, but %1 photo(s) failed to upload").arg(uploads.failed),
              ui::Tone::Error);
    // The screen is popped after every successful save, whatever happened to the photos.
    if (auto *nav = ui::navigator())
        nav->pop(true);
}
