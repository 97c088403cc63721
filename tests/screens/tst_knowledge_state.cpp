// The knowledge screens' logic against a scripted service: the home's counts and reloads, the
// type list's paging, status switches and deletions, and what the item form sends and reports.

#include "api/app_config.h"
#include "fake_pickers.h"
#include "fake_service.h"
#include "fake_ui_host.h"
#include "holding_ui_host.h"
#include "model/media_attachment.h"
#include "pages/v2/knowledge/knowledge_home_state.h"
#include "pages/v2/knowledge/knowledge_item_form_state.h"
#include "pages/v2/knowledge/knowledge_type_list_state.h"
#include "platform/registry.h"
#include "routes/knowledge_route.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Base path for the "inst" session that init() sets; item paths append "/<id>".
const QString kBase = QStringLiteral("/api/inst/knowledge");

// Parses a JSON literal; malformed text would give an empty object, so the literals must stay
// valid.
QJsonObject obj(const char *json) {
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// Adds "success": true to the given object before wrapping it as a JSON answer.
FakeAnswer ok(QJsonObject o) {
    o.insert(QStringLiteral("success"), true);
    return FakeAnswer::json(o);
}

// Builds n rows with ids k0, k1, …, type "faq" and titles "Item i"; tests address paths such as
// "/k0" and expect the title "Item 0".
QJsonArray items(int n, const char *status = "active") {
    QJsonArray out;
    for (int i = 0; i < n; ++i) {
        out.append(QJsonObject{{"_id", QStringLiteral("k%1").arg(i)},
                               {"type", "faq"},
                               {"title", QStringLiteral("Item %1").arg(i)},
                               {"status", QString::fromLatin1(status)}});
    }
    return out;
}

// Tests rely on the route metadata for "faq", "product", "policy" and "offer", including their
// display names.
KnowledgeTypeMeta meta(const char *type) {
    return knowledgeroute::metaFor(QString::fromLatin1(type));
}

} // namespace

class TestKnowledgeState : public QObject {
    Q_OBJECT
    FakeService *_service = nullptr;
    // Created in init() and deleted in cleanup(), so every test starts with empty navigation,
    // dialog and notice logs.
    ScopedFakeUi *_ui = nullptr;
    // Lives as long as the test object; the photo files written into it persist across test
    // functions.
    QTemporaryDir _dir;

    // Writes a real 4x4 PNG and returns its path, so image loading and type checks accept it.
    QString photo(const QString &name) {
        const QString path = _dir.filePath(name);
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        image.save(path, "PNG");
        return path;
    }

private Q_SLOTS:
    // Each test gets a session for "inst", a new fake service used as the service URL, and a fresh
    // fake UI.
    void init() {
        testsession::set(QStringLiteral("inst"), QStringLiteral("tok"));
        _service = new FakeService(this);
        AppConfig::setServiceUrl(_service->url());
        _ui = new ScopedFakeUi;
    }
    // Resetting the registry drops any picker a test installed, before the UI and service are
    // deleted.
    void cleanup() {
        platform::resetRegistry();
        delete _ui;
        delete _service;
    }

    // The first summary holds one faq item, so the hero title uses the singular. The queued 500
    // answers the reload that follows the pop after openType(). The counts already shown must
    // survive that failure, with no notice.
    void homeKeepsCountsOnFailureAndReloadsAfterAList() {
        _service->enqueue("GET", kBase + "/summary",
                          FakeAnswer::json(obj(R"({"total":1,"counts":{"faq":{"active":1}}})")));
        KnowledgeHomeState home;
        home.open();
        QTRY_VERIFY(!home.loading());
        QCOMPARE(home.heroTitle(), QStringLiteral("1 knowledge item"));
        QCOMPARE(home.countOf("faq"), 1);

        _service->enqueue("GET", kBase + "/summary", FakeAnswer::html(500));
        home.openType(meta("faq"));
        // openType() is expected to push the type's route, with the type in its arguments.
        QCOMPARE(_ui->nav.top(), QStringLiteral("Knowledge:faq"));
        QCOMPARE(_ui->nav.stack.last().args.value("type").toString(), QStringLiteral("faq"));
        _service->clearRequests();
        QSignalSpy changed(&home, &KnowledgeHomeState::changed);
        _ui->nav.pop();
        QTRY_VERIFY(!changed.isEmpty());
        QCOMPARE(_service->last().path, kBase + "/summary");
        QCOMPARE(home.countOf("faq"), 1); // the failed reload kept what was shown
        QCOMPARE(_ui->host.notices.size(), 0);
    }

    // Without "total" the list takes its row count as the total, so no "load more" appears. The
    // first request asks for page 1 with 50 rows.
    void listPagesAndStopsWithoutTotal() {
        _service->enqueue("GET", kBase, FakeAnswer::json(QJsonObject{{"items", items(2)}}));
        KnowledgeTypeListState list(meta("faq"));
        list.open();
        QTRY_VERIFY(!list.loading());
        QCOMPARE(list.total(), 2);
        QVERIFY(!list.showsLoadMore());
        const FakeRequest first = _service->last();
        QCOMPARE(first.queryValue("type"), QStringLiteral("faq"));
        QCOMPARE(first.queryValue("page"), QStringLiteral("1"));
        QCOMPARE(first.queryValue("pageSize"), QStringLiteral("50"));

        // A reload with rows on screen keeps them up instead of the full-screen indicator.
        _service->enqueue("GET", kBase,
                          FakeAnswer::json(QJsonObject{{"items", items(1)}, {"total", 3}}));
        // Rows are already on screen, so loading() stays false during the reload. One row against
        // a total of 3 shows "load more".
        list.reload();
        QVERIFY(!list.loading());
        QTRY_COMPARE(list.items().size(), 1);
        QVERIFY(list.showsLoadMore());

        _service->enqueue("GET", kBase, FakeAnswer::html(500));
        // A failed page keeps the single row; the retry asks for page 2 again and fills the list
        // to three, which hides "load more".
        list._loadMore();
        QTRY_VERIFY(!list.loadingMore());
        QCOMPARE(list.items().size(), 1);
        _service->enqueue("GET", kBase,
                          FakeAnswer::json(QJsonObject{{"items", items(2)}, {"total", 3}}));
        _service->clearRequests();
        list._loadMore();
        QTRY_COMPARE(list.items().size(), 3);
        // The page that failed is asked for again.
        QCOMPARE(_service->requests().first().queryValue("page"), QStringLiteral("2"));
        QVERIFY(!list.showsLoadMore());
    }

    // The reload answers after 100 ms with fresh rows n1 and n2; other list requests get the
    // standing two-row answer.
    void loadMoreDuringAReloadWaitsForIt() {
        _service->enqueue("GET", kBase,
                          FakeAnswer::json(QJsonObject{{"items", items(2)}, {"total", 4}}));
        KnowledgeTypeListState list(meta("faq"));
        list.open();
        QTRY_VERIFY(!list.loading());
        QVERIFY(list.showsLoadMore());

        QJsonArray fresh;
        fresh.append(QJsonObject{{"_id", "n1"}, {"type", "faq"}, {"title", "New 1"}});
        fresh.append(QJsonObject{{"_id", "n2"}, {"type", "faq"}, {"title", "New 2"}});
        auto slow = FakeAnswer::json(QJsonObject{{"items", fresh}, {"total", 4}});
        slow.delayMs = 100;
        _service->enqueue("GET", kBase, slow);
        _service->on("GET", kBase,
                     FakeAnswer::json(QJsonObject{{"items", items(2)}, {"total", 4}}));
        _service->clearRequests();
        list.reload();
        // Called while the reload runs, _loadMore() is expected to send nothing: only the page 1
        // request may be recorded, and the rows become the fresh ones.
        list._loadMore();
        QTRY_COMPARE(list.items().first().id, QStringLiteral("n1"));
        QCOMPARE(list.items().size(), 2);
        QCOMPARE(_service->requests().size(), 1);
        QCOMPARE(_service->requests().first().queryValue("page"), QStringLiteral("1"));
        // Once it is in, the next page follows the fresh rows.
        list._loadMore();
        QTRY_COMPARE(list.items().size(), 4);
        QCOMPARE(_service->last().queryValue("page"), QStringLiteral("2"));
    }

    // Toggling "active" sends "disabled", and any other status, known or not, sends "active".
    void toggleSendsTheOtherStatus_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("sent");
        QTest::newRow("active") << "active"
                                << "disabled";
        QTest::newRow("disabled") << "disabled"
                                  << "active";
        QTest::newRow("unknown enables") << "archived"
                                         << "active";
    }
    // The status is changed on a copy of the loaded row, so only the local value drives the
    // request. The PUT body must be just the new status, busy() is set synchronously, and a reload
    // follows as the second request.
    void toggleSendsTheOtherStatus() {
        QFETCH(QString, status);
        QFETCH(QString, sent);
        _service->on("GET", kBase, FakeAnswer::json(QJsonObject{{"items", items(1)}}));
        KnowledgeTypeListState list(meta("faq"));
        list.open();
        QTRY_VERIFY(!list.loading());
        KnowledgeItem item = list.items().first();
        item.status = status;
        _service->on("PUT", kBase + "/k0", ok({}));
        _service->clearRequests();
        list.menuChosen(item, QStringLiteral("toggle"));
        QVERIFY(list.busy());
        QTRY_VERIFY(!list.busy());
        QCOMPARE(_service->requests().first().method, QByteArray("PUT"));
        QCOMPARE(_service->requests().first().json().toObject(), (QJsonObject{{"status", sent}}));
        QVERIFY(_service->waitForRequests(2)); // and reloads
    }

    // A failed PUT reports a fixed message. Delete first asks, naming the item's title. A declined
    // dialog sends nothing, even after the event loop has run once.
    void failedToggleAndDeleteTellWhy() {
        _service->on("GET", kBase, FakeAnswer::json(QJsonObject{{"items", items(1)}}));
        KnowledgeTypeListState list(meta("faq"));
        list.open();
        QTRY_VERIFY(!list.loading());
        const KnowledgeItem item = list.items().first();

        _service->on("PUT", kBase + "/k0", FakeAnswer::html(500));
        list._toggleStatus(item);
        QTRY_COMPARE(_ui->host.lastNoticeText(), QStringLiteral("Could not update item"));

        // Cancelling the dialog sends nothing.
        _service->clearRequests();
        list._confirmDelete(item);
        QCOMPARE(_ui->host.dialogs.last().title, QStringLiteral("Delete this item?"));
        QCOMPARE(_ui->host.dialogs.last().text,
                 QStringLiteral("\"Item 0\" will be removed from your knowledge base. This cannot "
                                "be undone."));
        QTest::qWait(0);
        QCOMPARE(_service->requests().size(), 0);

        _ui->host.dialogAnswers.enqueue(true);
        _service->on("DELETE", kBase + "/k0",
                     FakeAnswer::json(obj(R"({"message":"Item is locked"})"), 409));
        // A 409 with a message shows that message. While the delete runs, busy() blocks
        // _openForm(), so nothing is pushed.
        list._confirmDelete(item);
        QVERIFY(list.busy());
        // While it runs, neither the form nor another change starts.
        list._openForm(std::nullopt);
        QVERIFY(_ui->nav.stack.isEmpty());
        QTRY_VERIFY(!list.busy());
        QCOMPARE(_ui->host.lastNoticeText(), QStringLiteral("Item is locked"));

        _ui->host.dialogAnswers.enqueue(true);
        // A successful delete reports with a success tone.
        _service->on("DELETE", kBase + "/k0", ok({}));
        list._confirmDelete(item);
        QTRY_COMPARE(_ui->host.lastNoticeText(), QStringLiteral("Item deleted"));
        QCOMPARE(_ui->host.notices.last().notice.tone, ui::Tone::Success);
    }

    // _openForm() pushes the type's form route with the item and meta in its arguments, which
    // KnowledgeFormInputs reads back. Popping without a value must still trigger a list GET.
    void formReloadsTheListWhateverItsResult() {
        _service->on("GET", kBase, FakeAnswer::json(QJsonObject{{"items", items(1)}}));
        KnowledgeTypeListState list(meta("product"));
        list.open();
        QTRY_VERIFY(!list.loading());
        list._openForm(list.items().first());
        QCOMPARE(_ui->nav.top(), QStringLiteral("KnowledgeForm:product"));
        const auto inputs = KnowledgeFormInputs::fromArgs(_ui->nav.stack.last().args);
        QCOMPARE(inputs.item->id, QStringLiteral("k0"));
        QCOMPARE(inputs.meta.name, QStringLiteral("Products & services"));
        _service->clearRequests();
        _ui->nav.pop();
        QVERIFY(_service->waitForRequests(1));
        QCOMPARE(_service->last().method, QByteArray("GET"));
    }

    // A new item's body is compared byte for byte, so key order and compact form are checked. The
    // question is trimmed; alternate questions split on lines, blanks dropped; tags split on
    // commas, empties dropped; priority becomes a number; language index 1 sends "en".
    void formSendsTheFieldsAsBuilt() {
        KnowledgeItemFormState form(meta("faq"), std::nullopt);
        form.open();
        form.setText("question", "  How much is colour? ");
        form.setText("answer", "From 120");
        form.setText("altQuestions", "Price of colour?\n\n  Colour cost \n");
        form.setText("tags", " colour, ,ladies ,");
        form.setText("priority", "2.5");
        form.setLanguageIndex(1);
        const QByteArray body = form.body().bytes();
        QCOMPARE(body, QByteArray(R"({"type":"faq","structured":{"question":"How much is colour?",)"
                                  R"("answer":"From 120","altQuestions":["Price of colour?",)"
                                  R"("Colour cost"]},"language":"en","category":"",)"
                                  R"("tags":["colour","ladies"],"priority":2.5})"));
    }

    // Editing: the unknown policy type "lottery" shows and is sent as "refund". Priority 0 shows
    // as empty. Tags are joined with ", ", and the unknown language takes index 2. The edit body
    // omits "type".
    void editedItemsFillTheForm() {
        const KnowledgeItem policy = KnowledgeItem::fromJson(obj(
            R"({"_id":"p1","type":"policy","priority":0,"language":"xx","tags":["a","b"],
                "structured":{"policyType":"lottery","text":"No refunds"}})"));
        KnowledgeItemFormState form(meta("policy"), policy);
        QCOMPARE(form.title(), QStringLiteral("Edit Policies"));
        QCOMPARE(form.choice("policyType"), QStringLiteral("refund"));
        QCOMPARE(form.text("priority"), QString());
        QCOMPARE(form.text("tags"), QStringLiteral("a, b"));
        QCOMPARE(form.languageIndex(), 2);
        const QJsonObject sent = QJsonDocument::fromJson(form.body().bytes()).object();
        QVERIFY(!sent.contains("type"));
        QCOMPARE(sent.value("structured").toObject().value("policyType").toString(),
                 QStringLiteral("refund"));

        // A new offer shows placeholder date chips and sends both dates as empty strings.
        KnowledgeItemFormState offer(meta("offer"), std::nullopt);
        QCOMPARE(offer.dateChip("startDate"), QStringLiteral("Pick a date"));
        const QJsonObject offerBody =
            QJsonDocument::fromJson(offer.body().bytes()).object().value("structured").toObject();
        QCOMPARE(offerBody.value("startDate"), QJsonValue(QString()));
        QCOMPARE(offerBody.value("endDate"), QJsonValue(QString()));

        // An unavailable product reads as not available, and its links fill one per line; images
        // are listed but not sent back.
        const KnowledgeItem product = KnowledgeItem::fromJson(obj(
            R"({"_id":"x","type":"product","structured":{"availability":"unavailable",
                "links":["a.example","b.example"],"images":["k1"]},"imageUrls":["u1"]})"));
        KnowledgeItemFormState edit(meta("product"), product);
        QVERIFY(!edit.available());
        QCOMPARE(edit.text("links"), QStringLiteral("a.example\nb.example"));
        const QJsonObject structured =
            QJsonDocument::fromJson(edit.body().bytes()).object().value("structured").toObject();
        QVERIFY(!structured.contains("images")); // the service's own entry
        QCOMPARE(structured.value("links").toArray().size(), 2);
    }

    // Three service photos plus two pending reach the limit of 5, so the add tile hides and
    // picking only warns. Removing one pending photo brings the tile back.
    void photoLimitCountsServiceAndPending() {
        const KnowledgeItem product = KnowledgeItem::fromJson(
            obj(R"({"_id":"x","type":"product","structured":{"images":["k1","k2","k3"]},
                    "imageUrls":["u1","u2","u3"]})"));
        KnowledgeItemFormState form(meta("product"), product);
        form.open();
        form.attachments()->addAttachments({MediaAttachment::fromImage(photo("a.png")),
                                            MediaAttachment::fromImage(photo("b.png"))});
        QVERIFY(!form.showsAddTile());
        QCOMPARE(form.pendingNote(), QStringLiteral("2 photo(s) will upload when you save."));
        form._pickPhotos();
        QCOMPARE(_ui->host.lastNoticeText(), QStringLiteral("An item can have at most 5 photos"));
        form.removePending(0);
        QVERIFY(form.showsAddTile());
    }

    // The DELETE names the photo by key k1. The answer's item replaces both the URL and key lists.
    // A failed delete keeps the lists and reports.
    void removingAServicePhotoTakesTheNewLists() {
        const KnowledgeItem product = KnowledgeItem::fromJson(
            obj(R"({"_id":"x","type":"product","structured":{"images":["k1","k2"]},
                    "imageUrls":["u1","u2"]})"));
        KnowledgeItemFormState form(meta("product"), product);
        form.open();
        _service->on("DELETE", kBase + "/x/images",
                     ok(obj(R"({"item":{"_id":"x","structured":{"images":["k2"]},
                                "imageUrls":["u2"]}})")));
        form._deleteServerImage(0);
        QVERIFY(form.saving());
        QTRY_VERIFY(!form.saving());
        QCOMPARE(_service->last().json().toObject().value("key").toString(), QStringLiteral("k1"));
        QCOMPARE(form.imageUrls(), QStringList{"u2"});
        QCOMPARE(form.imageKeys(), QStringList{"k2"});

        _service->on("DELETE", kBase + "/x/images", FakeAnswer::html(500));
        form._deleteServerImage(0);
        QTRY_COMPARE(_ui->host.lastNoticeText(), QStringLiteral("Could not remove photo"));
        QCOMPARE(form.imageUrls(), QStringList{"u2"});
    }

    // The photo at index 1 has a null key, so removing it reports a failure and sends nothing.
    // Index 2 still maps to k3, so keys and URLs stay aligned by position.
    void aPhotoWithoutAKeyNeverShiftsWhichPhotoIsRemoved() {
        const KnowledgeItem product = KnowledgeItem::fromJson(
            obj(R"({"_id":"x","type":"product","structured":{"images":["k1",null,"k3"]},
                    "imageUrls":["u1","u2","u3"]})"));
        KnowledgeItemFormState form(meta("product"), product);
        form.open();
        // The second photo has no key: nothing can name it, and nothing else is removed.
        form._deleteServerImage(1);
        QCOMPARE(_ui->host.lastNoticeText(), QStringLiteral("Could not remove photo"));
        QCOMPARE(_service->requests().size(), 0);

        _service->on("DELETE", kBase + "/x/images", ok({}));
        form._deleteServerImage(2);
        QVERIFY(_service->waitForRequests(1));
        QCOMPARE(_service->last().json().toObject().value("key").toString(), QStringLiteral("k3"));
    }

    // Three files come back from the picker: one over 5 MB, one whose content is not an image
    // despite its name, and a real PNG. Only the PNG is kept, and a single notice must name both
    // rejected files.
    void photosAreCheckedWhenPicked() {
        auto pickers = std::make_shared<FakePickers>();
        platform::registry().filePicker = pickers;
        QFile big(_dir.filePath("big.jpg"));
        QVERIFY(big.open(QIODevice::WriteOnly));
        QByteArray jpeg("\xff\xd8\xff\xe0", 4);
        jpeg.resize(6 * 1024 * 1024, 'x');
        big.write(jpeg);
        big.close();
        QFile fake(_dir.filePath("fake.png"));
        QVERIFY(fake.open(QIODevice::WriteOnly));
        fake.write("not a picture at all");
        fake.close();
        pickers->next = {big.fileName(), fake.fileName(), photo("fine.png")};

        KnowledgeItemFormState form(meta("product"), std::nullopt);
        form.open();
        // The sheet answer picks the document source, which goes through the registered file
        // picker.
        _ui->host.sheetAnswers.enqueue(QStringLiteral("document"));
        form._pickPhotos();
        QTRY_COMPARE(form.pendingCount(), 1);
        QCOMPARE(form.attachments()->at(0).name(), QStringLiteral("fine.png"));
        bool told = false;
        for (const auto &n : _ui->host.notices) {
            told = told ||
                   (n.notice.text.contains(QStringLiteral("\"big.jpg\" is larger than 5 MB")) &&
                    n.notice.text.contains(
                        QStringLiteral("\"fake.png\" is not a JPG, PNG or WebP photo")));
        }
        QVERIFY(told);
    }

    // Stored start dates arrive as plain dates, date-times in UTC or with an offset, or
    // milliseconds. The date sent keeps the day as written, not converted to UTC, and text that is
    // not a date sends an empty string.
    void offerDatesReadDatesAndDateTimes_data() {
        QTest::addColumn<QJsonValue>("stored");
        QTest::addColumn<QString>("sent");
        QTest::newRow("date") << QJsonValue("2025-03-01") << "2025-03-01";
        QTest::newRow("date-time in UTC") << QJsonValue("2025-03-01T00:00:00.000Z") << "2025-03-01";
        QTest::newRow("date-time with an offset, the day as written")
            << QJsonValue("2025-03-01T23:30:00-05:00") << "2025-03-01";
        QTest::newRow("milliseconds") << QJsonValue(1740787200000.0) << "2025-03-01";
        QTest::newRow("not a date") << QJsonValue("soon") << "";
    }
    // startDate is inserted after parsing, so the value reaches the form exactly as given in each
    // row.
    void offerDatesReadDatesAndDateTimes() {
        QFETCH(QJsonValue, stored);
        QFETCH(QString, sent);
        KnowledgeItem offer = KnowledgeItem::fromJson(obj(R"({"_id":"o1","type":"offer"})"));
        offer.structured.insert("startDate", stored);
        KnowledgeItemFormState form(meta("offer"), offer);
        const QJsonObject structured =
            QJsonDocument::fromJson(form.body().bytes()).object().value("structured").toObject();
        QCOMPARE(structured.value("startDate").toString(), sent);
    }

    // The create request never gets an answer, so the first save is still pending when the second
    // press comes; only one POST may be recorded.
    void aSecondActivationWritesOnce() {
        // Save: the second press finds the first still on its way.
        _service->on("POST", kBase, FakeAnswer::silent());
        KnowledgeItemFormState form(meta("faq"), std::nullopt);
        form.open();
        form._save();
        form._save();
        QVERIFY(_service->waitForRequests(1));
        QTest::qWait(0);
        QCOMPARE(_service->requests().size(), 1);

        // Delete: the second press comes while the question is still up.
        _service->clearRequests();
        _service->on("GET", kBase, FakeAnswer::json(QJsonObject{{"items", items(1)}}));
        KnowledgeTypeListState list(meta("faq"));
        list.open();
        QTRY_VERIFY(!list.loading());
        // HoldingUiHost keeps the delete question open until answer() is called. The second
        // _confirmDelete() while the question is up must not ask again, and a single DELETE
        // follows the yes.
        HoldingUiHost holding(_ui->host);
        const KnowledgeItem item = list.items().first();
        list._confirmDelete(item);
        list._confirmDelete(item);
        QCOMPARE(holding.asked, 1);
        _service->on("DELETE", kBase + "/k0", ok({}));
        holding.answer(true);
        QTRY_COMPARE(_ui->host.lastNoticeText(), QStringLiteral("Item deleted"));
        int deletes = 0;
        for (const FakeRequest &r : _service->requests())
            deletes += r.method == "DELETE" ? 1 : 0;
        QCOMPARE(deletes, 1);

        // "Cancel" gives the list back.
        list._confirmDelete(item);
        QVERIFY(list.busy());
        holding.answer(false);
        QTRY_VERIFY(!list.busy());
    }

    // Each row gives the create answer, the upload statuses in order, the expected upload count
    // and the final notice. A 503 gets its own wording, and other failures are counted.
    void saveOutcomes_data() {
        QTest::addColumn<QByteArray>("created");
        QTest::addColumn<QList<int>>("uploadStatuses");
        QTest::addColumn<int>("uploads");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<bool>("closed");
        QTest::newRow("all photos up")
            << QByteArray(R"({"item":{"_id":"n1"}})") << QList<int>{200, 200} << 2
            << "Saved to knowledge base" << true;
        QTest::newRow("one 503") << QByteArray(R"({"item":{"_id":"n1"}})") << QList<int>{503, 200}
                                 << 2 << "Item saved \u2014 photos aren't available yet" << true;
        QTest::newRow("one other failure")
            << QByteArray(R"({"item":{"_id":"n1"}})") << QList<int>{200, 500} << 2
            << "Item saved, but 1 photo(s) failed to upload" << true;
        // Without an id in the created item, no upload is attempted.
        QTest::newRow("no new id, no uploads")
            << QByteArray(R"({"item":{}})") << QList<int>{} << 0
            << "Item saved, but its photos were not uploaded" << true;
    }
    // The form's route is put on the stack so the save has something to pop. The label switches
    // synchronously. The form closes with true even when photos fail. Uploads are counted by
    // request paths ending in "/images", one per attachment.
    void saveOutcomes() {
        QFETCH(QByteArray, created);
        QFETCH(QList<int>, uploadStatuses);
        QFETCH(QString, notice);
        _ui->nav.stack.append({QStringLiteral("KnowledgeForm:product"), {}});
        KnowledgeItemFormState form(meta("product"), std::nullopt);
        form.open();
        form.attachments()->addAttachments({MediaAttachment::fromImage(photo("a.png")),
                                            MediaAttachment::fromImage(photo("b.png"))});
        _service->on("POST", kBase, ok(obj(created.constData())));
        for (int status : uploadStatuses)
            _service->enqueue("POST", kBase + "/n1/images",
                              FakeAnswer::json(QJsonObject{}, status));
        QSignalSpy popped(&_ui->nav, &FakeNavigator::popped);
        form._save();
        QCOMPARE(form.saveLabel(), QStringLiteral("Saving\u2026"));
        QTRY_COMPARE(popped.size(), 1);
        QCOMPARE(popped.first().first(), QVariant(true));
        QCOMPARE(_ui->host.lastNoticeText(), notice);
        int uploads = 0;
        for (const FakeRequest &r : _service->requests())
            uploads += r.path.endsWith("/images") ? 1 : 0;
        QTEST(uploads, "uploads");
    }

    // The record uses "id" rather than "_id", so the item has no id. Saving reports a failure
    // synchronously, clears saving() and sends nothing.
    void anItemWithoutAnIdIsNeverSentInItsName() {
        const KnowledgeItem orphan =
            KnowledgeItem::fromJson(obj(R"({"id":"x1","type":"faq","title":"Parking"})"));
        KnowledgeItemFormState form(meta("faq"), orphan);
        form.open();
        form._save();
        QCOMPARE(_ui->host.lastNoticeText(), QStringLiteral("Could not save item"));
        QVERIFY(!form.saving());
        QTest::qWait(0);
        QCOMPARE(_service->requests().size(), 0);
    }

    // A 400 shows the service's message, keeps the typed text and leaves navigation untouched.
    void failedSaveKeepsTheForm() {
        KnowledgeItemFormState form(meta("faq"), std::nullopt);
        form.open();
        form.setText("question", "Q");
        _service->on("POST", kBase,
                     FakeAnswer::json(obj(R"({"message":"question is required"})"), 400));
        form._save();
        QTRY_VERIFY(!form.saving());
        QCOMPARE(_ui->host.lastNoticeText(), QStringLiteral("question is required"));
        QCOMPARE(form.text("question"), QStringLiteral("Q"));
        QCOMPARE(_ui->nav.log, QStringList());
    }
};

// Builds the test executable's main() around this class.
QTEST_MAIN(TestKnowledgeState)
#include "tst_knowledge_state.moc"
