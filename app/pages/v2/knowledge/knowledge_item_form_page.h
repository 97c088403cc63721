#pragma once
// The knowledge item form: the type's fields in a panel, photos for products, the details, and
// the save button. The logic is KnowledgeItemFormState.

#include "routes/knowledge_route.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QWidget>

class CCPrimaryButton;
class CCSegmentedControl;
class CCTextLabel;
class KnowledgeItemFormState;
class QHBoxLayout;
class QVBoxLayout;

namespace kit {
class Chip;
class ChoiceRow;
} // namespace kit

class KnowledgeItemFormPage final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kThumb = 72;

    explicit KnowledgeItemFormPage(const KnowledgeFormInputs &inputs, QWidget *parent = nullptr);
    ~KnowledgeItemFormPage() override;

    [[nodiscard]] KnowledgeItemFormState *state() const { return _state; }
    // The control of a structured key or a details key (nullptr when the type has none).
    [[nodiscard]] QWidget *control(const QString &key) const { return _controls.value(key); }
    [[nodiscard]] CCPrimaryButton *saveButton() const { return _save; }
    [[nodiscard]] CCSegmentedControl *languages() const { return _languages; }
    // The photo strip's tiles in order: the service's photos, then the pending ones.
    [[nodiscard]] const QList<QWidget *> &photoTiles() const { return _photoTiles; }
    [[nodiscard]] QWidget *addPhotoTile() const { return _addTile; }
    [[nodiscard]] CCTextLabel *pendingNote() const { return _pendingNote; }

private:
    void _buildFields(QVBoxLayout *panel);
    void _buildPhotos(QVBoxLayout *column);
    void _buildDetails(QVBoxLayout *column);
    void _sync();
    void _rebuildPhotos();

    KnowledgeItemFormState *_state;
    QHash<QString, QWidget *> _controls;
    QHash<QString, kit::Chip *> _dateChips;
    CCSegmentedControl *_tone = nullptr;
    CCSegmentedControl *_languages = nullptr;
    kit::ChoiceRow *_availability = nullptr;
    QHBoxLayout *_photoRow = nullptr;
    QList<QWidget *> _photoTiles;
    QWidget *_addTile = nullptr;
    CCTextLabel *_pendingNote = nullptr;
    // What the photo strip shows now: the service's URLs, then the pending paths.
    QStringList _shownPhotos;
    CCPrimaryButton *_save = nullptr;
};
