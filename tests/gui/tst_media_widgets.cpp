// The attachment kit's views: thumbnails that never fail and the caption dialogs.

#include "fixtures/fake_ui_host.h"
#include "model/media_attachment.h"
#include "screenshot_tour.h"
#include "widgets/media/caption_dialog.h"
#include "widgets/media/media_attachment_button.h"
#include "widgets/media/safe_image_view.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

class TestMediaWidgets : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { tour::useProductLook(); }

    // The temporary directory and its files are removed when the test returns.
    void safeImageViewStates() {
        QTemporaryDir dir;
        const QString png = dir.filePath("ok.png");
        // The pixels are left uninitialized; only whether the file decodes matters here.
        QImage(64, 32, QImage::Format_ARGB32).save(png);
        const QString garbage = dir.filePath("broken.jpg");
        QFile f(garbage);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A .jpg whose bytes are plain text, so it exists but does not decode.
        f.write("not an image");
        f.close();

        SafeImageView view(dir.filePath("missing.png"), QSize(80, 80));
        // The state is Checking straight after construction, so the file check finishes later and
        // QTRY_COMPARE waits for Missing.
        QCOMPARE(view.state(), SafeImageView::State::Checking);
        QTRY_COMPARE(view.state(), SafeImageView::State::Missing);
        view.setPath(garbage);
        // setPath resets the state to Checking before the event loop runs.
        QCOMPARE(view.state(), SafeImageView::State::Checking); // a new path, a new check
        QTRY_COMPARE(view.state(), SafeImageView::State::Broken);
        view.setPath(png);
        QTRY_COMPARE(view.state(), SafeImageView::State::Ready);
        // Cover fills the 80 x 80 box: the short side is scaled to 80.
        QCOMPARE(view.image().deviceIndependentSize().height(), 80.0);
    }

    void captionDialogAnswers() {
        QWidget window;
        window.show();
        media::CaptionRequest request;
        request.form = media::CaptionRequest::Form::SingleFile;
        request.title = QStringLiteral("Add Caption");
        request.name = QStringLiteral("REPORT.PDF");
        request.kind = QStringLiteral("pdf");
        request.extension = QStringLiteral("PDF");
        request.initialText = QStringLiteral("old");
        request.confirmLabel = QStringLiteral("SAVE");
        request.cancelLabel = QStringLiteral("CANCEL");
        // The presenter is bound to window; each call shows a dialog under it and returns an
        // awaitable answer.
        const auto presenter = CaptionDialog::presenter(&window);

        auto saved = presenter(request);
        CaptionDialog *dialog = nullptr;
        // The double parentheses mark the assignment inside the condition as intended; the loop
        // ends once a dialog is a child of window.
        QTRY_VERIFY((dialog = window.findChild<CaptionDialog *>()));
        QCOMPARE(dialog->field()->toPlainText(), QStringLiteral("old"));
        QVERIFY(dialog->findChild<QLabel *>("captionTitle"));
        dialog->field()->setPlainText(QStringLiteral(" new caption "));
        dialog->findChild<QPushButton *>("captionConfirm")->click();
        // Confirm returns the text exactly as typed, spaces included.
        QCOMPARE(QCoro::waitFor(std::move(saved)), std::optional<QString>(" new caption "));

        auto cancelled = presenter(request);
        // Visibility is also required, since findChild returns the first match, which may not be
        // the new dialog.
        QTRY_VERIFY((dialog = window.findChild<CaptionDialog *>()) && dialog->isVisible());
        dialog->findChild<QPushButton *>("captionCancel")->click();
        // Cancel answers with an empty optional.
        QCOMPARE(QCoro::waitFor(std::move(cancelled)), std::optional<QString>());
    }

    void dialogGoneWithItsWindowAnswersNothing() {
        auto *window = new QWidget;
        window->show();
        media::CaptionRequest request;
        request.form = media::CaptionRequest::Form::Several;
        request.summary = QStringLiteral("3 images selected");
        // The Several form sets a summary instead of the single file's name, kind and labels.
        auto pending = CaptionDialog::presenter(window)(request);
        QTRY_VERIFY(window->findChild<CaptionDialog *>());
        delete window;
        // Destroying the window with the dialog still open resolves the wait with an empty
        // optional.
        QCOMPARE(QCoro::waitFor(std::move(pending)), std::optional<QString>());
    }

    void buttonOpensTheSheet() {
        ScopedFakeUi ui;
        MediaAttachmentController controller;
        MediaAttachmentButton button(&controller);
        QCOMPARE(button.toolTip(), QStringLiteral("Add attachment"));
        QCOMPARE(button.accessibleName(), QStringLiteral("Add attachment"));
        button.click();
        // A click opens a sheet through the fake host, which records it in ui.host.sheets.
        QTRY_COMPARE(ui.host.sheets.size(), 1);
        QCOMPARE(ui.host.sheets.first().title, QStringLiteral("Add media"));
    }
};

QTEST_MAIN(TestMediaWidgets)
#include "tst_media_widgets.moc"
