/*
 * Builds a window-modal caption dialog with a title, a preview chosen from the request, a
 * plain-text field three lines tall and Cancel/Confirm buttons. Accept, reject and destruction all
 * go through answer(), which emits answered once: the field's text on accept, nothing otherwise.
 * presenter() wraps this in a coroutine that creates the dialog over the anchor's window, opens it
 * without a nested loop and awaits a Completion that the answered signal sets. Because the dialog
 * deletes itself on close and answers from its destructor, the waiting caller resumes even when
 * the dialog is destroyed before the user answers.
 */
#include "widgets/media/caption_dialog.h"

#include "theme/app_typography.h"
#include "widgets/cc_paint.h"
#include "widgets/cc_text_label.h"
#include "widgets/media/media_style.h"
#include "widgets/media/safe_image_view.h"
#include "widgets/shell/completion.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kFileIconSize = 56;
constexpr int kPadding = 20;
constexpr qreal kBoxRadius = 14;

// The rounded field-coloured box behind a preview; returns the box.
QRectF paintBox(QPainter &p, const QRectF &r) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(AppColors::line, 1));
    p.setBrush(AppColors::field);
    // The half-pixel inset puts the 1 px pen on pixel centres so the border stays crisp. The full
    // rect is returned, so callers lay out against the widget's own bounds.
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), kBoxRadius, kBoxRadius);
    return r;
}

// The preview of a file that is not an image: its kind's icon, its name and its extension.
class FileBox final : public QWidget {
public:
    explicit FileBox(const media::CaptionRequest &request, QWidget *parent)
        : QWidget(parent), _request(request) {
        // Same fixed box as the image preview, so the dialog keeps one size whatever the file
        // kind.
        setFixedSize(CaptionDialog::kPreviewWidth, CaptionDialog::kPreviewHeight);
        setAccessibleName(request.name);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        const QRectF r = paintBox(p, rect());
        const QColor color = media::colorForKind(_request.kind);
        QRectF icon(0, 18, kFileIconSize, kFileIconSize);
        // The icon sits 18 px from the top and is centred horizontally; with the 250 px preview
        // width its left edge is 125 - 28 = 97.
        icon.moveLeft(r.center().x() - kFileIconSize / 2.0);
        ccDrawIcon(&p, icon, media::iconForKind(_request.kind), color);
        const CCTextStyle nameStyle = AppType::body().withWeight(700).withColor(AppColors::ink);
        // The name box starts 8 px under the icon, keeps 12 px side margins and is two body lines
        // tall.
        const QRectF nameBox(12, icon.bottom() + 8, r.width() - 24, nameStyle.lineHeight * 2);
        ccDrawTextWrapped(&p, nameBox, nameStyle, _request.name, Qt::AlignHCenter, Qt::LeftToRight,
                          2);
        // The extension is drawn in the kind's colour on an 18 px line, 4 px under the name box.
        const QRectF extBox(12, nameBox.bottom() + 4, r.width() - 24, 18);
        ccDrawText(&p, extBox, AppType::caption().withColor(color), _request.extension,
                   Qt::AlignHCenter | Qt::AlignVCenter);
    }

private:
    media::CaptionRequest _request;
};

// The box of the several-files dialog: a stack icon and "3 images selected".
class CountBox final : public QWidget {
public:
    explicit CountBox(const QString &summary, QWidget *parent)
        : QWidget(parent), _summary(summary) {
        // Only 96 px tall, because there is no picture to show, just an icon and one line of text.
        setFixedSize(CaptionDialog::kPreviewWidth, 96);
        setAccessibleName(summary);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        const QRectF r = paintBox(p, rect());
        ccDrawIcon(&p, QRectF(r.center().x() - 14, 16, 28, 28), QStringLiteral("layers"),
                   AppColors::gold);
        ccDrawText(&p, QRectF(8, 54, r.width() - 16, 24),
                   AppType::body().withWeight(600).withColor(AppColors::ink), _summary,
                   Qt::AlignHCenter | Qt::AlignVCenter);
    }

private:
    QString _summary;
};

} // namespace

CaptionDialog::CaptionDialog(const media::CaptionRequest &request, QWidget *parent)
    : QDialog(parent), _request(request) {
    setObjectName(QStringLiteral("captionDialog"));
    setWindowTitle(request.title);
    setModal(true);
    // Window modality blocks only the parent window rather than the whole application.
    setWindowModality(Qt::WindowModal);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    layout->setSpacing(14);

    auto *title = new CCLabel(request.title, this);
    title->setObjectName(QStringLiteral("captionTitle"));
    title->setFont(AppType::titleMd().font());
    layout->addWidget(title);
    // The preview is added between the title and the field, so it must be built after the title.
    layout->addWidget(buildPreview(), 0, Qt::AlignHCenter);

    _field = new QPlainTextEdit(this);
    _field->setObjectName(QStringLiteral("captionField"));
    _field->setAccessibleName(QStringLiteral("Caption"));
    _field->setPlaceholderText(request.hint);
    _field->setPlainText(request.initialText);
    // Tab moves focus on to the buttons instead of typing a tab into the caption.
    _field->setTabChangesFocus(true);
    const int line = _field->fontMetrics().lineSpacing();
    // Three text lines plus the document margin on both sides plus 6 px of frame. For example,
    // lineSpacing 18 and margin 4 give 18 * 3 + 8 + 6 = 68 px.
    _field->setFixedHeight(line * kMaxLines + 2 * int(_field->document()->documentMargin()) + 6);
    layout->addWidget(_field);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(request.cancelLabel, this);
    cancel->setObjectName(QStringLiteral("captionCancel"));
    auto *confirm = new QPushButton(request.confirmLabel, this);
    confirm->setObjectName(QStringLiteral("captionConfirm"));
    // No button is default or auto-default, so pressing Return never accepts the dialog by itself;
    // Confirm needs an explicit press.
    confirm->setDefault(false);
    confirm->setAutoDefault(false);
    cancel->setAutoDefault(false);
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    layout->addLayout(buttons);
    // Both buttons end in done(), which is where the answer is sent.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(confirm, &QPushButton::clicked, this, &QDialog::accept);
    _field->setFocus();
}

CaptionDialog::~CaptionDialog() {
    // Emits nothing after a real answer, because answer() guards with _answered.
    answer(std::nullopt);
}

QWidget *CaptionDialog::buildPreview() {
    using Form = media::CaptionRequest::Form;
    // Several files always get the count box. Otherwise an image form or an image kind gets a
    // SafeImageView that fits the whole picture and keeps spinning for a missing file. Any other
    // file gets the icon-and-name box.
    if (_request.form == Form::Several)
        return new CountBox(_request.summary, this);
    if (_request.form == Form::SingleImage || _request.kind == QLatin1String("image")) {
        auto *view = new SafeImageView(_request.path, QSize(kPreviewWidth, kPreviewHeight),
                                       SafeImageView::Fit::Contain, this);
        view->setSpinnerWhenMissing(true);
        return view;
    }
    return new FileBox(_request, this);
}

void CaptionDialog::done(int result) {
    // The text is read before QDialog::done, because done may close the dialog and start its
    // deletion. An accepted empty field answers an empty string, not nothing.
    answer(result == QDialog::Accepted ? std::optional<QString>(_field->toPlainText())
                                       : std::nullopt);
    QDialog::done(result);
}

void CaptionDialog::answer(std::optional<QString> text) {
    // done() followed by the destructor would otherwise emit twice.
    if (_answered)
        return;
    _answered = true;
    Q_EMIT answered(std::move(text));
}

media::CaptionPresenter CaptionDialog::presenter(QWidget *anchor) {
    // The QPointer turns a destroyed anchor into an answer of nothing instead of a dangling
    // parent.
    QPointer<QWidget> guard(anchor);
    return [guard](media::CaptionRequest request) -> QCoro::Task<std::optional<QString>> {
        if (!guard)
            co_return std::nullopt;
        auto *dialog = new CaptionDialog(request, guard->window());
        // The dialog frees itself on close, so the coroutine never deletes it.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        // The dialog answers from its destructor too, so the caller resumes even when the
        // window goes away under it.
        shell::Completion<std::optional<QString>> reply;
        QObject::connect(dialog, &CaptionDialog::answered,
                         [reply](std::optional<QString> text) { reply.set(std::move(text)); });
        // open() returns at once; the coroutine then suspends until answered sets the reply.
        dialog->open();
        std::optional<QString> text = co_await reply;
        co_return text;
    };
}
