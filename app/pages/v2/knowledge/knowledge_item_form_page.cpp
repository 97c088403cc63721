/*
 * Builds the knowledge item form's widgets from the field list that KnowledgeItemFormState gives,
 * and keeps them in step with it. The constructor lays out a header and a scroll column holding
 * the type's fields, the photo strip when the type has photos, the details panel and the save
 * button. Every control writes its edits straight into the state through its setters. Each changed
 * signal from the state runs _sync, which pushes back what the widgets cannot know on their own:
 * date chip texts, selected segments, the saving flag and the photo strip. Photo tiles load
 * service photos through the shared image cache and decode pending local files on the thread pool.
 */
#include "pages/v2/knowledge/knowledge_item_form_page.h"

#include "model/media_attachment.h"
#include "pages/v2/knowledge/knowledge_item_form_state.h"
#include "platform/local_file.h"
#include "utils/image_decode.h"
#include "utils/task_start.h"
#include "widgets/cc_buttons.h"
#include "widgets/cc_icon_button.h"
#include "widgets/cc_image_cache.h"
#include "widgets/cc_paint.h"
#include "widgets/cc_panel.h"
#include "widgets/cc_screen_kit.h"
#include "widgets/cc_segmented_control.h"
#include "widgets/cc_text_label.h"
#include "widgets/shell/first_field.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QThreadPool>
#include <QVBoxLayout>

namespace {

using Control = KnowledgeItemFormState::Control;
using Field = KnowledgeItemFormState::Field;

// Horizontal space between tiles in the photo strip; kPhotoRadius is the corner radius shared by
// photo tiles and the add tile.
constexpr int kPhotoGap = 8;
constexpr int kPhotoRadius = 12;
// The remove mark is a kRemoveSize circle, its radius half of that, placed 3 px in from a tile's
// top right corner by the PhotoTile constructor.
constexpr int kRemoveSize = 22;
constexpr int kRemoveIcon = 12;
constexpr int kPlaceholderIcon = 22;

// A translucent ink circle with a white glyph, so the mark stays readable over any photo; fill and
// border share one colour, so no separate ring shows.
CCIconButtonStyle removeStyle() {
    CCIconButtonStyle s;
    s.size = kRemoveSize;
    s.iconSize = kRemoveIcon;
    s.radius = kRemoveSize / 2.0;
    s.fill = AppColors::withOpacity(AppColors::ink, 0.7);
    s.border = AppColors::withOpacity(AppColors::ink, 0.7);
    s.iconColor = AppColors::white;
    return s;
}

// A picked photo read and decoded away from the window's thread, under the caps every picture
// from outside has; `done` runs on the window's thread with a null image when the file cannot
// be read or decoded, and not at all once `receiver` has gone.
void decodeLocalLater(const QString &path, QObject *receiver, std::function<void(QImage)> done) {
    // The worker lambda holds the path and callback by value and the receiver only through a
    // QPointer, so a tile freed during decoding leaves nothing dangling in the worker.
    QThreadPool::globalInstance()->start(
        [path, target = QPointer<QObject>(receiver), done = std::move(done)] {
            QImage image;
            // A path that does not open as a regular file, or a file over the byte cap, leaves the
            // image null without its contents being read.
            if (const auto file = platform::openRegularFile(path);
                file && file->size() <= KnowledgeItemFormState::kMaxPhotoBytes)
                image = imagedecode::decode(file->readAll(), imagedecode::kPictureLimits);
            // The result is posted to qApp rather than to the receiver, which may be gone; the
            // QPointer is then tested on the window's thread, the same thread that deletes tiles.
            QMetaObject::invokeMethod(
                qApp,
                [target, image, done] {
                    if (target)
                        done(image);
                },
                Qt::QueuedConnection);
        });
}

// One photo of the strip: a service photo (by its address) or a pending one (a local file,
// with a gold border), and its remove mark.
class PhotoTile final : public QWidget {
public:
    // address is a service URL when pending is false and a local file path when it is true; name
    // becomes the accessible name and also the end of the remove button's label.
    PhotoTile(const QString &address, bool pending, const QString &name,
              std::function<void()> onRemove, QWidget *parent)
        : QWidget(parent), _address(address), _pending(pending) {
        setFixedSize(KnowledgeItemFormPage::kThumb, KnowledgeItemFormPage::kThumb);
        setAccessibleName(name);
        if (pending) {
            // Capturing this is sound because decodeLocalLater skips done once the tile is gone. A
            // null image marks the load as failed, which paintEvent shows as the image-off icon.
            decodeLocalLater(address, this, [this](const QImage &image) {
                _local = image;
                _localFailed = image.isNull();
                update();
            });
        } else {
            // Service photos come from the shared cache; the tile only repaints when the cache
            // reports its own URL as ready or failed, and paintEvent asks the cache again each
            // time.
            auto &cache = CCImageCache::instance();
            // Normalized so that it compares equal to the URLs the cache emits in ready and
            // failed.
            _url = CCImageCache::normalize(address);
            connect(&cache, &CCImageCache::ready, this, [this](const QUrl &u) {
                if (u == _url)
                    update();
            });
            connect(&cache, &CCImageCache::failed, this, [this](const QUrl &u) {
                if (u == _url)
                    update();
            });
        }
        _remove = new CCIconButton(QStringLiteral("x"), QStringLiteral("Remove ") + name,
                                   std::move(onRemove), removeStyle(), this);
        // Top right corner with a 3 px inset: with kThumb 72 and kRemoveSize 22 the mark sits at x
        // 47, y 3.
        _remove->move(width() - kRemoveSize - 3, 3);
    }

    [[nodiscard]] CCIconButton *removeButton() const { return _remove; }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A one-pixel inset keeps the 2 px pending border inside the widget, since a pen is drawn
        // centred on the path.
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        QPainterPath clip;
        clip.addRoundedRect(box, kPhotoRadius, kPhotoRadius);
        p.fillPath(clip, AppColors::chip);
        {
            // Pending tiles draw their locally decoded image; service tiles read the cache on
            // every paint, so a photo that arrives later appears on the next repaint.
            const QImage image = _pending ? _local : CCImageCache::instance().image(_url);
            if (!image.isNull()) {
                p.save();
                p.setClipPath(clip);
                // KeepAspectRatioByExpanding fills the whole rounded box, and the clip trims the
                // overflow. A 200x100 photo in the 70x70 box is scaled to 140x70 and centred,
                // which hides 35 px on each side.
                const QSizeF scaled =
                    QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
                QRectF target(QPointF(), scaled);
                target.moveCenter(box.center());
                p.drawImage(target, image);
                p.restore();
            } else {
                // Until an image exists a placeholder shows: the image icon while loading, and
                // image-off once the local decode or the cache has failed.
                const bool failed =
                    _pending ? _localFailed
                             : CCImageCache::instance().state(_url) == CCImageCache::State::Failed;
                QRectF icon(0, 0, kPlaceholderIcon, kPlaceholderIcon);
                icon.moveCenter(box.center());
                ccDrawIcon(&p, icon, failed ? QStringLiteral("image-off") : QStringLiteral("image"),
                           AppColors::faint);
            }
        }
        p.setBrush(Qt::NoBrush);
        // The border is drawn last, over the photo: pending photos get a 2 px gold border and
        // service photos a 1 px line.
        p.setPen(QPen(_pending ? AppColors::gold : AppColors::line, _pending ? 2 : 1));
        p.drawRoundedRect(box, kPhotoRadius, kPhotoRadius);
    }

private:
    QString _address;
    QUrl _url;
    bool _pending;
    QImage _local;
    bool _localFailed = false;
    CCIconButton *_remove = nullptr;
};

// The tile that adds photos.
class AddPhotoTile final : public CCTapButton {
public:
    explicit AddPhotoTile(QWidget *parent) : CCTapButton(parent) {
        setFixedSize(KnowledgeItemFormPage::kThumb, KnowledgeItemFormPage::kThumb);
        setText(QStringLiteral("Add photos"));
        setAccessibleName(QStringLiteral("Add photos"));
    }

protected:
    // Paints its own look instead of the base button's: a dashed outline and icon, gold when
    // enabled and faint when disabled, a gold wash while pressed, and a focus ring when the base
    // class asks for one.
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        QPen pen(isEnabled() ? AppColors::gold : AppColors::faint, 1.5, Qt::DashLine);
        p.setPen(pen);
        p.setBrush(isDown() ? AppColors::goldWash : AppColors::field);
        p.drawRoundedRect(box, kPhotoRadius, kPhotoRadius);
        QRectF icon(0, 0, kPlaceholderIcon, kPlaceholderIcon);
        icon.moveCenter(box.center());
        ccDrawIcon(&p, icon, QStringLiteral("image-plus"),
                   isEnabled() ? AppColors::gold : AppColors::faint);
        if (showFocusRing())
            ccDrawFocusRing(&p, box, kPhotoRadius);
    }
};

// Stacks a field label above control in a fresh box with no margins and 6 px between them; control
// is reparented into that box, so the box owns it.
QWidget *labelled(const QString &label, QWidget *control, QWidget *parent) {
    auto *box = new QWidget(parent);
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    col->addWidget(kit::fieldLabel(label, box));
    control->setParent(box);
    col->addWidget(control);
    return box;
}

} // namespace

KnowledgeItemFormPage::KnowledgeItemFormPage(const KnowledgeFormInputs &inputs, QWidget *parent)
    : QWidget(parent), _state(new KnowledgeItemFormState(inputs.meta, inputs.item, this)) {
    setObjectName(QStringLiteral("KnowledgeItemFormPage"));
    setAccessibleName(_state->title());
    // The date picker is handed over as a callback, so the state can ask for a date without
    // knowing widgets; the picker opens over this page.
    _state->setDatePicker([this](QDate initial, QDate first, QDate last) {
        return kit::pickDate(this, initial, first, last);
    });

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    auto *header = new kit::ScreenHeader(_state->title(), this);
    root->addWidget(header);
    const kit::ScrollColumn scroll = kit::scrollColumn(this);
    root->addWidget(scroll.area, 1);
    QVBoxLayout *column = scroll.column;

    auto *overline = kit::label(
        _state->overline(), AppType::overline().withColor(_state->meta().color), scroll.content, 1);
    column->addWidget(overline);

    // A type with no structured fields gets no first panel at all rather than an empty one.
    if (!_state->fields().isEmpty()) {
        auto *fields = new QWidget;
        auto *panel = new QVBoxLayout(fields);
        panel->setContentsMargins(0, 0, 0, 0);
        panel->setSpacing(kit::kFieldGap);
        _buildFields(panel);
        column->addWidget(new CCPanel(fields, kit::panelStyle(), scroll.content));
    }
    if (_state->hasPhotos())
        _buildPhotos(column);
    _buildDetails(column);

    column->addSpacing(kit::kFieldGap);
    // tasks::start runs the save coroutine; _save itself returns at once while a save is running,
    // and _sync disables the button then.
    _save = new CCPrimaryButton(
        _state->saveLabel(), [this] { tasks::start(_state->_save()); }, scroll.content);
    _save->setObjectName(QStringLiteral("saveKnowledgeItem"));
    column->addWidget(_save);
    column->addStretch(1);

    // Connected before open so that every change the state emits from then on reaches _sync; _sync
    // is also called once directly, so the widgets show the state whether or not open emitted
    // anything.
    connect(_state, &KnowledgeItemFormState::changed, this, &KnowledgeItemFormPage::_sync);
    _state->open();
    _sync();
}

// The disconnect stops a changed signal raised during teardown from reaching _sync and the widgets
// it touches.
KnowledgeItemFormPage::~KnowledgeItemFormPage() {
    // The controls go before the state they write to.
    disconnect(_state, nullptr, this, nullptr);
}

// Adds one control per field in table order and records each in _controls by key. Price and
// currency share one row at 2:1 when currency comes after price, and every date field, wherever it
// sits in the list, joins one row under a single Dates label.
void KnowledgeItemFormPage::_buildFields(QVBoxLayout *panel) {
    QWidget *parent = panel->parentWidget();
    QHBoxLayout *dates = nullptr;
    QHBoxLayout *priceRow = nullptr;
    // Only the first text control is made the form's first field; choices, availability, tone and
    // dates never are.
    bool firstNamed = false;
    for (const Field &f : _state->fields()) {
        switch (f.control) {
        case Control::Text: {
            QWidget *edit = nullptr;
            if (f.lines > 1) {
                auto *area = new kit::TextArea(f.label, f.hint, f.lines, f.rtlAware, f.mono);
                area->display(_state->text(f.key));
                // Each edit goes to the state under the field's key; the lambda copies the key, so
                // it outlives the loop's Field.
                connect(area, &kit::TextArea::edited, this,
                        [this, key = f.key](const QString &t) { _state->setText(key, t); });
                edit = area;
            } else {
                auto *line = new kit::LineField(f.label, f.hint, f.rtlAware, f.mono);
                line->display(_state->text(f.key));
                connect(line, &kit::LineField::edited, this,
                        [this, key = f.key](const QString &t) { _state->setText(key, t); });
                edit = line;
            }
            _controls.insert(f.key, edit);
            if (!firstNamed) {
                shell::setFirstField(this, edit);
                firstNamed = true;
            }
            QWidget *box = labelled(f.label, edit, parent);
            // The currency sits beside the price.
            if (f.key == QLatin1String("price")) {
                priceRow = new QHBoxLayout;
                priceRow->setSpacing(kit::kFieldGap);
                priceRow->addWidget(box, 2);
                panel->addLayout(priceRow);
            } else if (f.key == QLatin1String("currency") && priceRow) {
                // Reached only once a price row exists; a currency with no price before it falls
                // to the else branch and gets a full-width row of its own.
                priceRow->addWidget(box, 1);
            } else {
                panel->addWidget(box);
            }
            break;
        }
        case Control::Choice: {
            QList<kit::DropDown::Option> options;
            // Options come from the static choice table; a key with no entry there gives an empty
            // drop-down.
            for (const auto &c : KnowledgeItemFormState::choicesFor(f.key))
                options.append({c.value, c.label});
            auto *drop = new kit::DropDown(f.label, options);
            drop->setValue(_state->choice(f.key));
            connect(drop, &kit::DropDown::chosen, this,
                    [this, key = f.key](const QString &v) { _state->setChoice(key, v); });
            _controls.insert(f.key, drop);
            panel->addWidget(labelled(f.label, drop, parent));
            break;
        }
        case Control::Availability: {
            // Index 0 is Available and 1 is Unavailable; _sync maps the state's flag back onto the
            // same indices.
            _availability =
                new kit::ChoiceRow(f.label, {{QStringLiteral("Available"), AppColors::green},
                                             {QStringLiteral("Unavailable"), AppColors::muted}});
            connect(_availability, &kit::ChoiceRow::chosen, this,
                    [this](int i) { _state->setAvailable(i == 0); });
            _controls.insert(f.key, _availability);
            panel->addWidget(labelled(f.label, _availability, parent));
            break;
        }
        case Control::Tone: {
            QList<CCSegment> segments;
            // One segment per tone label, in the same order as the stored tone values, so a
            // segment index is a tone index.
            for (const QString &label : KnowledgeItemFormState::toneLabels())
                segments.append({label, std::nullopt, QString()});
            _tone = new CCSegmentedControl(segments, _state->toneIndex(),
                                           [this](int i) { _state->setToneIndex(i); });
            _tone->setAccessibleName(f.label);
            _controls.insert(f.key, _tone);
            panel->addWidget(labelled(f.label, _tone, parent));
            break;
        }
        case Control::Date: {
            // The Dates label and row are created when the first date field is met, and later date
            // fields join that row.
            if (!dates) {
                panel->addWidget(kit::fieldLabel(QStringLiteral("Dates"), parent));
                dates = new QHBoxLayout;
                dates->setSpacing(kit::kFieldGap);
                panel->addLayout(dates);
            }
            // The chip is created without its text; _sync gives it the date text and an accessible
            // text of the form "Starts: …" or "Ends: …".
            auto *chip = new kit::Chip(QStringLiteral("calendar"), true);
            // Picking runs as a coroutine in the state, which stores the date and emits changed
            // for _sync to show it.
            connect(chip, &QAbstractButton::clicked, this,
                    [this, key = f.key] { tasks::start(_state->_pickDate(key)); });
            _controls.insert(f.key, chip);
            _dateChips.insert(f.key, chip);
            auto *box = new QWidget(parent);
            auto *col = new QVBoxLayout(box);
            col->setContentsMargins(0, 0, 0, 0);
            col->setSpacing(4);
            col->addWidget(kit::label(f.label, AppType::caption(), box, 1));
            chip->setParent(box);
            col->addWidget(chip);
            dates->addWidget(box);
            // After the second chip a stretch is added, so the chips keep their size at the left
            // instead of spreading across the row.
            if (dates->count() == 2)
                dates->addStretch(1);
            break;
        }
        }
    }
}

// Builds the Photos section: a heading, a note, and a strip that starts with only the add tile and
// a stretch; _rebuildPhotos inserts photo tiles ahead of those two.
void KnowledgeItemFormPage::_buildPhotos(QVBoxLayout *column) {
    QWidget *parent = column->parentWidget();
    column->addSpacing(kit::kSectionGap - kit::kFieldGap);
    column->addWidget(kit::sectionLabel(QStringLiteral("Photos"), parent));
    column->addWidget(kit::label(QString::fromLatin1(KnowledgeItemFormState::kPhotosNote),
                                 AppType::caption(), parent));
    auto *strip = new QWidget(parent);
    strip->setAccessibleName(QStringLiteral("Photos"));
    _photoRow = new QHBoxLayout(strip);
    _photoRow->setContentsMargins(0, 0, 0, 0);
    _photoRow->setSpacing(kPhotoGap);
    _addTile = new AddPhotoTile(strip);
    _addTile->setObjectName(QStringLiteral("addKnowledgePhotos"));
    // The cast selects AddPhotoTile's clicked signal, because _addTile is stored as a plain
    // QWidget.
    connect(static_cast<AddPhotoTile *>(_addTile), &QAbstractButton::clicked, this,
            [this] { _state->_pickPhotos(); });
    _photoRow->addWidget(_addTile);
    _photoRow->addStretch(1);
    column->addWidget(strip);
    // Starts empty; _rebuildPhotos fills it and hides it whenever the state has no pending note.
    _pendingNote = kit::label(QString(), AppType::caption().withColor(AppColors::gold), parent, 1);
    column->addWidget(_pendingNote);
}

// Every type gets the Details panel: a language selector and three optional text fields whose keys
// the state defines, each stored in _controls like the structured ones.
void KnowledgeItemFormPage::_buildDetails(QVBoxLayout *column) {
    QWidget *parent = column->parentWidget();
    column->addSpacing(kit::kSectionGap - kit::kFieldGap);
    column->addWidget(kit::sectionLabel(QStringLiteral("Details"), parent));
    auto *details = new QWidget;
    auto *panel = new QVBoxLayout(details);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->setSpacing(kit::kFieldGap);

    QList<CCSegment> segments;
    for (const QString &label : KnowledgeItemFormState::languageLabels())
        segments.append({label, std::nullopt, QString()});
    _languages = new CCSegmentedControl(segments, _state->languageIndex(),
                                        [this](int i) { _state->setLanguageIndex(i); });
    _languages->setAccessibleName(QStringLiteral("Language"));
    panel->addWidget(labelled(QStringLiteral("Language"), _languages, details));

    struct DetailField {
        const char *key;
        const char *label;
        const char *hint;
        bool mono;
    };
    const DetailField fields[] = {
        {KnowledgeItemFormState::kCategory, "Category (optional)", "Free grouping, e.g. Hair",
         false},
        {KnowledgeItemFormState::kTags, "Tags (optional)", "Comma-separated, e.g. colour, ladies",
         false},
        {KnowledgeItemFormState::kPriority, "Priority (optional)", "0", true},
    };
    for (const DetailField &f : fields) {
        const QString key = QString::fromLatin1(f.key);
        const QString label = QString::fromLatin1(f.label);
        auto *line = new kit::LineField(label, QString::fromLatin1(f.hint), false, f.mono);
        // Only priority asks input methods for a number keyboard; its text stays free and is
        // parsed by the state when the body is built.
        if (key == QLatin1String(KnowledgeItemFormState::kPriority))
            line->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        line->display(_state->text(key));
        connect(line, &kit::LineField::edited, this,
                [this, key](const QString &t) { _state->setText(key, t); });
        _controls.insert(key, line);
        panel->addWidget(labelled(label, line, details));
    }
    column->addWidget(new CCPanel(details, kit::panelStyle(), parent));
}

// Pushes the state into the widgets after any change. Segments are set only when they differ, so a
// tap that already moved a segment is not applied again.
void KnowledgeItemFormPage::_sync() {
    for (auto it = _dateChips.cbegin(); it != _dateChips.cend(); ++it) {
        const bool set = _state->date(it.key()).has_value();
        const QString text = _state->dateChip(it.key());
        // Any key other than startDate reads as Ends; the only date keys in the field tables are
        // startDate and endDate.
        const QString label = it.key() == QLatin1String("startDate") ? QStringLiteral("Starts")
                                                                     : QStringLiteral("Ends");
        it.value()->set(text, label + QStringLiteral(": ") + text, !set);
        // Chips are disabled while the saving flag is set, which both a save and a service photo
        // removal raise.
        it.value()->setEnabled(!_state->saving());
    }
    if (_availability)
        _availability->setSelected(_state->available() ? 0 : 1);
    if (_tone && _tone->selectedIndex() != _state->toneIndex())
        _tone->setSelectedIndex(_state->toneIndex());
    // _languages always exists because the details panel is built for every type, so unlike _tone
    // and _availability it needs no null check.
    if (_languages->selectedIndex() != _state->languageIndex())
        _languages->setSelectedIndex(_state->languageIndex());
    // _photoRow is set only when the type has photos.
    if (_photoRow)
        _rebuildPhotos();
    _save->setLabel(_state->saveLabel());
    _save->setEnabledFlag(!_state->saving());
}

// shown is the service URLs followed by the pending local paths. Tiles are recreated only when
// that list changes, while the remove buttons, the add tile and the note are refreshed on every
// call.
void KnowledgeItemFormPage::_rebuildPhotos() {
    QStringList shown = _state->imageUrls();
    const QList<MediaAttachment> pending = _state->attachments()->attachments();
    for (const MediaAttachment &a : pending)
        shown << a.path();
    if (shown != _shownPhotos) {
        _shownPhotos = shown;
        // A tile's own remove mark may be what got here: the old tiles leave the strip now and
        // are freed once that click has returned.
        for (QWidget *old : std::as_const(_photoTiles)) {
            old->hide();
            _photoRow->removeWidget(old);
            old->deleteLater();
        }
        _photoTiles.clear();
        // Tiles before onService are service photos indexed into the state's photo list; the rest
        // index the pending list from 0. With 2 service and 1 pending photo, tile 2 is pending
        // index 0, named "Photo 3, not uploaded yet".
        const int onService = int(_state->imageUrls().size());
        for (int i = 0; i < shown.size(); ++i) {
            const bool isPending = i >= onService;
            const int index = isPending ? i - onService : i;
            const QString name = QStringLiteral("Photo %1").arg(i + 1) +
                                 (isPending ? QStringLiteral(", not uploaded yet") : QString());
            // Removing a pending photo takes effect at once; removing a service photo is a request
            // run as a coroutine.
            std::function<void()> remove;
            if (isPending)
                remove = [this, index] { _state->removePending(index); };
            else
                remove = [this, index] { tasks::start(_state->_deleteServerImage(index)); };
            auto *tile = new PhotoTile(shown.at(i), isPending, name, std::move(remove),
                                       _photoRow->parentWidget());
            // Inserted at position i, so the tiles stay in order ahead of the add tile and the
            // stretch at the strip's end.
            _photoRow->insertWidget(i, tile);
            _photoTiles << tile;
        }
    }
    for (QWidget *tile : std::as_const(_photoTiles))
        static_cast<PhotoTile *>(tile)->removeButton()->setEnabled(!_state->saving());
    // The add tile hides once service and pending photos together reach the cap, and shows again
    // after a removal.
    _addTile->setVisible(_state->showsAddTile());
    _addTile->setEnabled(!_state->saving());
    const QString note = _state->pendingNote();
    _pendingNote->setText(note);
    _pendingNote->setVisible(!note.isEmpty());
}
