// The attachment kit's logic: kinds, the controller's notification order, the maximum rules,
// the picker flows and the caption dialogs.

#include "fixtures/fake_pickers.h"
#include "fixtures/fake_ui_host.h"
#include "model/media_attachment.h"
#include "model/media_attachment_picker.h"
#include "platform/registry.h"

#include <QCoroSignal>
#include <QtTest>
#include <sys/stat.h>

namespace {

// Every path goes through fromDocument, so the kind follows the extension even for .png paths.
QList<MediaAttachment> docs(const QStringList &paths) {
    QList<MediaAttachment> out;
    for (const auto &p : paths)
        out << MediaAttachment::fromDocument(p);
    return out;
}

QStringList names(const MediaAttachmentController &c) {
    QStringList out;
    for (const auto &a : c.attachments())
        out << a.name();
    return out;
}

QStringList captions(const MediaAttachmentController &c) {
    QStringList out;
    for (const auto &a : c.attachments())
        out << a.caption();
    return out;
}

} // namespace

class TestMediaAttachment : public QObject {
    Q_OBJECT

    std::shared_ptr<FakePickers> pickers;

private Q_SLOTS:
    // Each test gets a fresh registry with one FakePickers serving both file and image picking, so
    // every call count and answer the test checks comes from one object.
    void init() {
        platform::resetRegistry();
        pickers = std::make_shared<FakePickers>();
        platform::registry().filePicker = pickers;
        platform::registry().imagePicker = pickers;
    }
    // Resets the registry so no picker from this test reaches the next one.
    void cleanup() {
        platform::resetRegistry();
        pickers.reset();
    }

    // The name is the last path part, decoded from a file URL. The kind comes from the text after
    // the last dot, in any case, so .tar.gz is judged by gz alone. No dot, a trailing dot or an
    // unknown extension gives document.
    void kindFollowsExtension_data() {
        QTest::addColumn<QString>("picked");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::newRow("upper-case pdf") << "/tmp/REPORT.PDF"
                                        << "REPORT.PDF"
                                        << "pdf";
        QTest::newRow("no extension") << "/home/a/notes"
                                      << "notes"
                                      << "document";
        QTest::newRow("jpeg image") << "/p/Photo.JPEG"
                                    << "Photo.JPEG"
                                    << "image";
        QTest::newRow("heic image") << "/p/x.heic"
                                    << "x.heic"
                                    << "image";
        QTest::newRow("last dot decides") << "/p/a.pdf.docx"
                                          << "a.pdf.docx"
                                          << "word";
        QTest::newRow("excel") << "/p/s.xlsx"
                               << "s.xlsx"
                               << "excel";
        QTest::newRow("powerpoint") << "/p/s.ppt"
                                    << "s.ppt"
                                    << "powerpoint";
        QTest::newRow("video") << "/p/clip.MKV"
                               << "clip.MKV"
                               << "video";
        QTest::newRow("audio") << "/p/v.m4a"
                               << "v.m4a"
                               << "audio";
        QTest::newRow("unknown") << "/p/archive.tar.gz"
                                 << "archive.tar.gz"
                                 << "document";
        QTest::newRow("trailing dot") << "/p/odd."
                                      << "odd."
                                      << "document";
        QTest::newRow("file url") << "file:///tmp/My%20Doc.pdf"
                                  << "My Doc.pdf"
                                  << "pdf";
    }
    void kindFollowsExtension() {
        QFETCH(QString, picked);
        QFETCH(QString, name);
        QFETCH(QString, kind);
        const auto a = MediaAttachment::fromDocument(picked);
        QCOMPARE(a.name(), name);
        QCOMPARE(a.kind(), kind);
        QCOMPARE(a.caption(), QString());
        // file() keeps the picked text as given, a file URL included.
        QCOMPARE(a.file(), picked);
        // Camera and gallery files are images whatever their name says.
        QCOMPARE(MediaAttachment::fromImage(picked).kind(), QStringLiteral("image"));
    }

    // Each edit emits changed at once, while the callback given to the constructor runs later,
    // queued. Both queued runs see one item because they run after the removal.
    void listenersRunBeforeTheQueuedCallback() {
        QStringList order;
        QList<int> seenSizes;
        MediaAttachmentController c([&](const QList<MediaAttachment> &list) {
            order << QStringLiteral("callback");
            seenSizes << int(list.size());
        });
        connect(&c, &MediaAttachmentController::changed, this,
                [&] { order << QStringLiteral("listener %1").arg(c.count()); });

        c.addAttachments(docs({"/a.pdf", "/b.pdf"}));
        c.removeAttachment(0);
        // Listeners are told at once; the callback has not run yet.
        QCOMPARE(order, QStringList({"listener 2", "listener 1"}));
        // QTRY_COMPARE spins the event loop until the two queued callbacks have run.
        QTRY_COMPARE(order.size(), 4);
        QCOMPARE(order.mid(2), QStringList({"callback", "callback"}));
        // The callback sees the list as it is when it runs, not as it was when queued.
        QCOMPARE(seenSizes, QList<int>({1, 1}));
    }

    // Out-of-range indexes, negative included, change nothing and emit nothing. A valid caption
    // update and clearAttachments each emit changed once.
    void outOfRangeChangesAreIgnoredSilently() {
        MediaAttachmentController c;
        c.addAttachments(docs({"/a.pdf"}));
        QSignalSpy spy(&c, &MediaAttachmentController::changed);
        c.removeAttachment(1);
        c.removeAttachment(-1);
        c.updateCaption(3, QStringLiteral("x"));
        QCOMPARE(spy.count(), 0);
        QCOMPARE(c.count(), 1);
        c.updateCaption(0, QStringLiteral("hello"));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(c.at(0).caption(), QStringLiteral("hello"));
        c.clearAttachments();
        QCOMPARE(spy.count(), 2);
        QVERIFY(!c.hasAttachments());
    }

    // Deleting the controller drops its queued callback; qWait(0) and processEvents give any
    // posted call the chance to run before the check.
    void callbackNeverRunsAfterTheControllerIsGone() {
        bool called = false;
        auto *c = new MediaAttachmentController([&](const auto &) { called = true; });
        c->addAttachments(docs({"/a.pdf"}));
        delete c;
        QTest::qWait(0);
        QCoreApplication::processEvents();
        QVERIFY(!called);
    }

    // held plus picked is measured against the maximum. Picks beyond the room left are dropped
    // with a notice saying how many were added: 3 held, maximum 5, 4 picked leaves room for 2.
    // When held already reaches the maximum, nothing is added. A maximum of 0 means no limit, and
    // exactly filling the room gives no notice.
    void maximumRules_data() {
        QTest::addColumn<bool>("gallery");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("held");
        QTest::addColumn<int>("picked");
        QTest::addColumn<int>("added");
        QTest::addColumn<QString>("notice");
        QTest::newRow("gallery 3 held, 4 picked, max 5")
            << true << 5 << 3 << 4 << 2 << "Added 2 images (maximum reached)";
        QTest::newRow("documents 3 held, 4 picked, max 5")
            << false << 5 << 3 << 4 << 2 << "Added 2 files (maximum reached)";
        QTest::newRow("gallery 5 held")
            << true << 5 << 5 << 1 << 0 << "Maximum 5 attachments allowed";
        QTest::newRow("documents over max held")
            << false << 2 << 3 << 2 << 0 << "Maximum 2 attachments allowed";
        QTest::newRow("exactly fills") << true << 5 << 3 << 2 << 2 << "";
        QTest::newRow("no limit") << false << 0 << 40 << 7 << 7 << "";
    }
    void maximumRules() {
        QFETCH(bool, gallery);
        QFETCH(int, maximum);
        QFETCH(int, held);
        QFETCH(int, picked);
        QFETCH(int, added);
        QFETCH(QString, notice);
        // ScopedFakeUi records notices, progress texts and caption prompts for the checks below.
        ScopedFakeUi ui;
        QObject screen;
        MediaAttachmentController c;
        QStringList heldPaths, pickedPaths;
        for (int i = 0; i < held; ++i)
            heldPaths << QStringLiteral("/held/h%1.png").arg(i);
        for (int i = 0; i < picked; ++i)
            pickedPaths << QStringLiteral("/new/n%1.png").arg(i);
        c.addAttachments(docs(heldPaths));
        // The fake picker returns these paths to the next pick.
        pickers->next = pickedPaths;

        MediaAttachmentPicker picker(&screen, &c, maximum);
        QCoro::waitFor(gallery ? picker.fromGallery() : picker.fromDocuments());

        QCOMPARE(c.count(), held + added);
        // The first picked items are the ones kept, after the ones already held.
        QCOMPARE(names(c).mid(held),
                 QStringList(pickedPaths.mid(0, added)).replaceInStrings("/new/", ""));
        QCOMPARE(ui.host.lastNoticeText(), notice);
        // One Loading... indicator is shown per pick and closed again before the flow ends.
        QCOMPARE(ui.host.progressTexts, QStringList({"Loading..."}));
        QCOMPARE(ui.host.openProgress, 0);
        // A caption dialog follows only when something was added.
        QCOMPARE(ui.host.prompts.size(), added > 0 ? 1 : 0);
    }

    // fromCamera adds one image. With two held and a maximum of 2 it is refused with a notice;
    // with a maximum of 3 it is added, kind image, followed by a single-item Add Caption prompt.
    void cameraRespectsTheMaximum() {
        ScopedFakeUi ui;
        QObject screen;
        MediaAttachmentController c;
        c.addAttachments(docs({"/a.png", "/b.png"}));
        pickers->camera = true;
        pickers->next = {"/cam/shot.jpg"};
        QCoro::waitFor(MediaAttachmentPicker(&screen, &c, 2).fromCamera());
        QCOMPARE(c.count(), 2);
        QCOMPARE(ui.host.lastNoticeText(), QStringLiteral("Maximum 2 attachments allowed"));

        QCoro::waitFor(MediaAttachmentPicker(&screen, &c, 3).fromCamera());
        QCOMPARE(c.count(), 3);
        QCOMPARE(c.at(2).kind(), QStringLiteral("image"));
        QCOMPARE(c.at(2).name(), QStringLiteral("shot.jpg"));
        QCOMPARE(ui.host.prompts.last().title, QStringLiteral("Add Caption"));
    }

    // The picker asks for several files, with the given extensions as one filter. After adding, a
    // single prompt covers every held attachment, the earlier one included, so the count is 3
    // though only 2 were picked.
    void twoDocumentsAskOneCaptionForAllHeld() {
        ScopedFakeUi ui;
        QObject screen;
        MediaAttachmentController c;
        c.addAttachments(docs({"/old.pdf"}));
        c.updateCaption(0, QStringLiteral("old caption"));
        pickers->next = {"/x/REPORT.PDF", "/x/notes"};
        ui.host.promptAnswers.enqueue(QStringLiteral("  for all  "));

        QCoro::waitFor(MediaAttachmentPicker(&screen, &c, 0, {"pdf", "txt"}).fromDocuments());

        QCOMPARE(pickers->fileCalls, 1);
        QVERIFY(pickers->lastMultiple);
        QCOMPARE(pickers->lastFilters.size(), 1);
        QCOMPARE(pickers->lastFilters.first().extensions, QStringList({"pdf", "txt"}));
        QCOMPARE(ui.host.prompts.size(), 1);
        const auto &p = ui.host.prompts.first();
        QCOMPARE(p.title, QStringLiteral("Add Caption to 3 Images"));
        QCOMPARE(p.label, QStringLiteral("3 images selected"));
        QCOMPARE(p.hint, QStringLiteral("Add a caption to all images..."));
        QCOMPARE(p.confirmLabel, QStringLiteral("APPLY TO ALL"));
        QCOMPARE(p.cancelLabel, QStringLiteral("CANCEL"));
        // Trimmed, and it overwrites the caption of the attachment held before.
        QCOMPARE(captions(c), QStringList({"for all", "for all", "for all"}));
        QCOMPARE(c.at(1).kind(), QStringLiteral("pdf"));
        QCOMPARE(c.at(2).kind(), QStringLiteral("document"));
    }

    // captionSeveral sets a trimmed answer on all items and leaves captions alone on a blank
    // answer or a cancel. editCaption trims and sets one item, clears it on a blank answer and
    // keeps it on cancel. An empty optional stands for cancel.
    void captionAnswers_data() {
        QTest::addColumn<bool>("several");
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::addColumn<QStringList>("expected");
        const QStringList before{"one", "two"};
        QTest::newRow("apply to all with blanks keeps captions")
            << true << std::optional<QString>(QStringLiteral("   ")) << before;
        QTest::newRow("apply to all cancelled") << true << std::optional<QString>() << before;
        QTest::newRow("apply to all")
            << true << std::optional<QString>(QStringLiteral("x")) << QStringList({"x", "x"});
        QTest::newRow("save with blanks clears that caption")
            << false << std::optional<QString>(QStringLiteral("  ")) << QStringList({"one", ""});
        QTest::newRow("save trims") << false << std::optional<QString>(QStringLiteral(" new "))
                                    << QStringList({"one", "new"});
        QTest::newRow("cancel keeps") << false << std::optional<QString>() << before;
    }
    void captionAnswers() {
        QFETCH(bool, several);
        QFETCH(std::optional<QString>, answer);
        QFETCH(QStringList, expected);
        ScopedFakeUi ui;
        QObject screen;
        MediaAttachmentController c;
        c.addAttachments(docs({"/a.png", "/b.pdf"}));
        c.updateCaption(0, QStringLiteral("one"));
        c.updateCaption(1, QStringLiteral("two"));
        ui.host.promptAnswers.enqueue(answer);
        MediaAttachmentPicker picker(&screen, &c);
        QCoro::waitFor(several ? picker.captionSeveral() : picker.editCaption(1));
        QCOMPARE(captions(c), expected);
        if (!several) {
            const auto &p = ui.host.prompts.first();
            QCOMPARE(p.title, QStringLiteral("Add Caption"));
            QCOMPARE(p.initialText, QStringLiteral("two"));
            QCOMPARE(p.confirmLabel, QStringLiteral("SAVE"));
            QCOMPARE(p.hint, QStringLiteral("Add a caption..."));
        }
    }

    // showAttachmentOptions posts the sheet, so nothing shows until the event loop runs. Choosing
    // gallery starts the image picker in multi mode and then the caption prompt. Camera is offered
    // first only when the picker reports one, and dismissing the sheet starts no picker, so
    // imageCalls stays 1.
    void sheetStartsTheChosenSource() {
        ScopedFakeUi ui;
        QObject screen;
        MediaAttachmentController c;
        pickers->next = {"/g/one.png"};
        ui.host.sheetAnswers.enqueue(QString::fromLatin1(media::kSourceGallery));
        MediaAttachmentPicker(&screen, &c).showAttachmentOptions();
        // Queued: nothing is shown synchronously.
        QCOMPARE(ui.host.sheets.size(), 0);
        QTRY_COMPARE(c.count(), 1);
        const auto &sheet = ui.host.sheets.first();
        QCOMPARE(sheet.title, QStringLiteral("Add media"));
        // No camera on this platform: only gallery and document are offered.
        QStringList labels;
        for (const auto &o : sheet.options)
            labels << o.label;
        QCOMPARE(labels, QStringList({"Gallery", "Document"}));
        QCOMPARE(pickers->imageCalls, 1);
        QVERIFY(pickers->lastMultiple);
        QTRY_COMPARE(ui.host.prompts.size(), 1);

        pickers->camera = true;
        ui.host.sheetAnswers.enqueue(std::nullopt);
        QCoro::waitFor(MediaAttachmentPicker(&screen, &c).chooseSource());
        QCOMPARE(ui.host.sheets.last().options.first().label, QStringLiteral("Camera"));
        QCOMPARE(pickers->imageCalls, 1);
    }

    // An empty pick adds nothing and shows no notice. With no pickers registered, each source
    // reports an error notice with its own prefix, and progress is closed every time.
    void failuresAndCancellationLeaveTheListAlone() {
        ScopedFakeUi ui;
        QObject screen;
        MediaAttachmentController c;
        pickers->next = {};
        QCoro::waitFor(MediaAttachmentPicker(&screen, &c).fromDocuments());
        QCOMPARE(c.count(), 0);
        QCOMPARE(ui.host.notices.size(), 0);
        QCOMPARE(ui.host.openProgress, 0);

        platform::registry().filePicker.reset();
        platform::registry().imagePicker.reset();
        QCoro::waitFor(MediaAttachmentPicker(&screen, &c).fromDocuments());
        QCOMPARE(ui.host.lastNoticeText(),
                 QStringLiteral("Error selecting files: no file picker is available"));
        QCoro::waitFor(MediaAttachmentPicker(&screen, &c).fromGallery());
        QVERIFY(ui.host.lastNoticeText().startsWith(QStringLiteral("Error selecting images: ")));
        QCoro::waitFor(MediaAttachmentPicker(&screen, &c).fromCamera());
        QVERIFY(ui.host.lastNoticeText().startsWith(QStringLiteral("Error capturing image: ")));
        QCOMPARE(ui.host.notices.last().notice.tone, ui::Tone::Error);
        QCOMPARE(c.count(), 0);
        QCOMPARE(ui.host.openProgress, 0);
    }

    // A FIFO (or a device, a folder) would block the send when it is read: refused at once. A
    // missing file is not: the strip shows it as unavailable.
    void irregularFilesAreRefusedWhenPicked_data() {
        QTest::addColumn<bool>("gallery");
        QTest::newRow("documents") << false;
        QTest::newRow("gallery") << true;
    }
    // mkfifo makes a named pipe. The folder is passed as a file URL so URL input is checked too,
    // while gone.png does not exist and is still kept. The refused names appear in pick order in
    // one error notice, and the caption prompt still follows for what was added.
    void irregularFilesAreRefusedWhenPicked() {
        QFETCH(bool, gallery);
        ScopedFakeUi ui;
        QObject screen;
        MediaAttachmentController c;
        QTemporaryDir dir;
        const QString fifo = dir.filePath(QStringLiteral("pipe.png"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        const QString regular = dir.filePath(QStringLiteral("photo.png"));
        QFile f(regular);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        const QString folder = dir.filePath(QStringLiteral("album.png"));
        QVERIFY(QDir().mkdir(folder));
        pickers->next = {fifo, regular, QUrl::fromLocalFile(folder).toString(),
                         dir.filePath(QStringLiteral("gone.png"))};

        MediaAttachmentPicker picker(&screen, &c);
        QCoro::waitFor(gallery ? picker.fromGallery() : picker.fromDocuments());

        QCOMPARE(names(c), QStringList({"photo.png", "gone.png"}));
        QCOMPARE(ui.host.notices.size(), 1);
        QCOMPARE(ui.host.notices.first().notice.text,
                 (gallery ? QStringLiteral("Error selecting images: ")
                          : QStringLiteral("Error selecting files: ")) +
                     QStringLiteral("\"pipe.png\", \"album.png\" are not regular files"));
        QCOMPARE(ui.host.notices.first().notice.tone, ui::Tone::Error);
        QCOMPARE(ui.host.prompts.size(), 1);
    }

    // hold keeps the fake picker from answering until released is emitted. Deleting the screen
    // object first makes the flow add nothing and skip the caption prompt, while the progress
    // opened at the start is still closed.
    void closingTheScreenWhilePickingAddsNothing() {
        ScopedFakeUi ui;
        auto *screen = new QObject;
        MediaAttachmentController c;
        pickers->hold = true;
        pickers->next = {"/a.pdf"};
        auto task = MediaAttachmentPicker(screen, &c).fromDocuments();
        QCOMPARE(ui.host.openProgress, 1);
        delete screen;
        Q_EMIT pickers->released();
        QCoro::waitFor(std::move(task));
        QCOMPARE(c.count(), 0);
        QCOMPARE(ui.host.prompts.size(), 0);
        QCOMPARE(ui.host.openProgress, 0);
    }
};

QTEST_MAIN(TestMediaAttachment)
#include "tst_media_attachment.moc"
