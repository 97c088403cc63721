#pragma once
// The three caption dialogs (one image, one file, several files) as real dialogs with a preview,
// for pickers opened from a view. Each dialog is window-modal and opened without a nested loop.

#include "model/media_attachment_picker.h"

#include <QDialog>
#include <optional>

class QPlainTextEdit;

class CaptionDialog final : public QDialog {
    Q_OBJECT
public:
    static constexpr int kPreviewWidth = 250;
    static constexpr int kPreviewHeight = 180;
    static constexpr int kMaxLines = 3;

    explicit CaptionDialog(const media::CaptionRequest &request, QWidget *parent = nullptr);
    ~CaptionDialog() override;

    [[nodiscard]] QPlainTextEdit *field() const { return _field; }
    [[nodiscard]] const media::CaptionRequest &request() const { return _request; }

    // A presenter that shows these dialogs over `anchor`'s window; nothing when it is gone.
    [[nodiscard]] static media::CaptionPresenter presenter(QWidget *anchor);

Q_SIGNALS:
    // Once: the typed text on the confirm button, nothing on cancel, close or destruction.
    void answered(std::optional<QString> text);

protected:
    void done(int result) override;

private:
    QWidget *buildPreview();
    void answer(std::optional<QString> text);

    media::CaptionRequest _request;
    QPlainTextEdit *_field = nullptr;
    bool _answered = false;
};
