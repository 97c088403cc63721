#pragma once
// The knowledge item form: the type's fields in a panel, photos for products, the details, and
// the save button. The logic is KnowledgeItemFormState.

#include "routes/knowledge_route.h"

#include <QHash>
#include <QList>
#include <QWidget>

class CCPrimaryButton;
class CCSegmentedControl;
class CCTextLabel;
class KnowledgeItemFormState;
class QHBoxLayout;

namespace kit {
class Chip;
class ChoiceRow;
class DropDown;
class ScreenHeader;
} // namespace kit

class KnowledgeItemFormPage final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kThumb = 72;

    explicit KnowledgeItemFormPage(const KnowledgeFormInputs &inputs, QWidget *parent = nullptr);

    [[nodiscard]] KnowledgeItemFormState *state() const { return _state; }
    // The control of a structured key or a details key (nullptr when the type has none).
    [[nodiscard]] QWidget *control(const QString &key) const { return _controls.value(key); }
    [[nodiscard]] CCPrimaryButton *saveButton() const { return _save; }
    [[nodiscard]] CCSegmentedControl *languages() const { return _languages; }
    // The photo strip's tiles in order: the service's photos, the pending ones, the add tile.
    [[nodiscard]] QList<QWidget *> photoTiles() const;
    [[nodiscard]] QWidget *addPhotoTile() const { return _addTile; }
    [[nodiscard]] CCTextLabel *pendingNote() const { return _pendingNote; }

private:
    void _buildField(const struct KnowledgeFormFieldRef &field, class QVBoxLayout *panel);
    void _sync();
    void _rebuildPhotos();

    KnowledgeItemFormState *_state;
    kit::ScreenHeader *_header = nullptr;
    QHash<QString, QWidget *> _controls;
    CCSegmentedControl *_tone = nullptr;
    CCSegmentedControl *_languages = nullptr;
    kit::ChoiceRow *_availability = nullptr;
    QWidget *_photoStrip = nullptr;
    QHBoxLayout *_photoRow = nullptr;
    QList<QWidget *> _photoTiles;
    QWidget *_addTile = nullptr;
    CCTextLabel *_pendingNote = nullptr;
    QStringList _shownPhotos;
    CCPrimaryButton *_save = nullptr;
};
