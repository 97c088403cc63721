// The knowledge, AI switch, AI test and business profile screens on screen: what each shows
// from a scripted service, how rows and controls are named for screen readers and reached by
// keyboard, and where they lead. Each state is also written to the screenshot tour.

#include "api/app_config.h"
#include "fake_service.h"
#include "fake_ui_host.h"
#include "model/media_attachment.h"
#include "pages/v2/ai_settings/ai_settings_page.h"
#include "pages/v2/business_profile/business_profile_page.h"
#include "pages/v2/business_profile/business_profile_state.h"
#include "pages/v2/knowledge/knowledge_home_page.h"
#include "pages/v2/knowledge/knowledge_home_state.h"
#include "pages/v2/knowledge/knowledge_item_form_page.h"
#include "pages/v2/knowledge/knowledge_item_form_state.h"
#include "pages/v2/knowledge/knowledge_type_list_page.h"
#include "pages/v2/knowledge/knowledge_type_list_state.h"
#include "pages/v2/test_your_ai/test_your_ai_page.h"
#include "pages/v2/test_your_ai/test_your_ai_state.h"
#include "screenshot_tour.h"
#include "widgets/cc_buttons.h"
#include "widgets/cc_check.h"
#include "widgets/cc_empty.h"
#include "widgets/cc_icon_button.h"
#include "widgets/cc_screen_kit.h"
#include "widgets/cc_segmented_control.h"
#include "widgets/cc_text_label.h"

#include <QAccessible>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Both paths are under the instance "inst" that init sets as the session.
const QString kBase = QStringLiteral("/api/inst/knowledge");
const QString kProfile = QStringLiteral("/api/inst/company-profile");

// Parses a JSON object literal; text that is not a JSON object yields an empty object.
QJsonObject obj(const char *json) {
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// Three products. One is active with a single image that cannot load, one is disabled with a
// right-to-left title and no images, and one is "paused" with three images; the list reads the
// paused one as Disabled.
QJsonArray products() {
    return QJsonDocument::fromJson(R"([
        {"_id":"p1","type":"product","title":"Hair colour","content":"From 120 AED, 90 min",
         "status":"active","imageUrls":["missing-photo.png"]},
        {"_id":"p2","type":"product","title":"صبغة شعر","content":"من ١٢٠ درهم",
         "status":"disabled"},
        {"_id":"p3","type":"product","title":"Blow-dry","content":"45 AED","status":"paused",
         "imageUrls":["u1","u2","u3"]}])")
        .array();
}

// A fixed 420×760 size, and waits until the window is exposed so geometry and painting are real.
void show(QWidget *w) {
    w->resize(420, 760);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
}

// Replaces a field's whole text the way assistive technology sets it.
void setByAccessibility(QWidget *field, const QString &text) {
    // Replacing from 0 to the whole character count swaps out all of the field's text in one edit.
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(field);
    QVERIFY(a && a->editableTextInterface() && a->textInterface());
    a->editableTextInterface()->replaceText(0, a->textInterface()->characterCount(), text);
}

// Walks the recorded requests from newest to oldest and returns the body of the most recent one
// with that method, or an empty object if there is none.
QJsonObject lastBody(const FakeService &service, const QByteArray &method) {
    for (qsizetype i = service.requests().size() - 1; i >= 0; --i) {
        if (service.requests().at(i).method == method)
            return service.requests().at(i).json().toObject();
    }
    return {};
}

} // namespace

// Each test gets a fresh fake service and a fake UI whose navigation stack shows where a page
// leads; cleanup frees the UI before the service.
class TestKnowledgePages : public QObject {
    Q_OBJECT
    FakeService *_service = nullptr;
    ScopedFakeUi *_ui = nullptr;

private Q_SLOTS:
    void initTestCase() { tour::useProductLook(); }
    void init() {
        testsession::set(QStringLiteral("inst"), QStringLiteral("tok"));
        _service = new FakeService(this);
        AppConfig::setServiceUrl(_service->url());
        _ui = new ScopedFakeUi;
    }
    void cleanup() {
        delete _ui;
        delete _service;
    }

    // The summary gives a total and per-type counts split by status. The home page has seven type
    // rows; row 2 is FAQ, whose count adds active and disabled, 2 + 3 = 5, and row 5 shows 0
    // because its type is absent from the counts. A row is an accessible Button named by its type,
    // with the count in its description. Space on the focused FAQ row pushes "Knowledge:faq".
    void homeShowsCountsAndOpensATypeByKeyboard() {
        _service->on("GET", kBase + "/summary",
                     FakeAnswer::json(obj(R"({"total":7,"counts":{"faq":{"active":2,"disabled":3},
                                                               "product":{"active":2}}})")));
        KnowledgeHomePage page;
        show(&page);
        QTRY_VERIFY(!page.state()->loading());
        QCOMPARE(page.heroTitle()->text(), QStringLiteral("7 knowledge items"));
        QCOMPARE(page.rows().size(), 7);
        auto *faq = page.rows().at(2);
        QCOMPARE(faq->count(), 5);
        QCOMPARE(page.rows().at(5)->count(), 0);
        QAccessibleInterface *row = QAccessible::queryAccessibleInterface(faq);
        QCOMPARE(row->text(QAccessible::Name), QStringLiteral("FAQ"));
        QCOMPARE(row->role(), QAccessible::Button);
        QVERIFY(row->text(QAccessible::Description).contains(QStringLiteral("5 items")));
        tour::shoot(&page, QStringLiteral("knowledge_home"));

        faq->setFocus(Qt::TabFocusReason);
        QTest::keyClick(faq, Qt::Key_Space);
        QTRY_COMPARE(_ui->nav.top(), QStringLiteral("Knowledge:faq"));
    }

    void typeListRowsReadWhatTheyShow() {
        _service->on("GET", kBase,
                     FakeAnswer::json(QJsonObject{{"items", products()}, {"total", 5}}));
        // Looks the product type up by key and dereferences it; the key must exist.
        KnowledgeTypeListPage page(KnowledgeTypeListInputs{*KnowledgeTypeMeta::find("product")});
        show(&page);
        QTRY_VERIFY(!page.state()->loading());
        QCOMPARE(page.currentArea(), page.listView());
        QCOMPARE(page.addButton()->accessibleName(), QStringLiteral("Add product / service"));
        // Total 5 with only three items loaded adds a fourth "Load more" row.
        QCOMPARE(page.model()->rowCount(), 4); // three rows and "Load more"
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(page.listView());
        QVERIFY(list);
        QStringList texts;
        for (int i = 0; i < list->childCount(); ++i) {
            if (QAccessibleInterface *child = list->child(i))
                texts << child->text(QAccessible::Name);
        }
        // Row names join title, status label, content and photo count, with "photo" singular for
        // one and "photos" for three. The joined text goes into the failure message.
        QVERIFY2(texts.join('|').contains(
                     QStringLiteral("Hair colour, Active, From 120 AED, 90 min, 1 photo")),
                 qPrintable(texts.join('|')));
        QVERIFY(texts.join('|').contains(QStringLiteral("Blow-dry, Disabled, 45 AED, 3 photos")));
        tour::shoot(&page, QStringLiteral("knowledge_list_products"));

        page.listView()->setFocus();
        page.listView()->setCurrentIndex(page.model()->index(0, 0));
        // Return on the current row 0 opens the product form.
        QTest::keyClick(page.listView(), Qt::Key_Return);
        QTRY_COMPARE(_ui->nav.top(), QStringLiteral("KnowledgeForm:product"));
    }

    // Row 1 is opened through its accessible press action and row 2 with a click; the form's
    // arguments, decoded back into inputs, must carry each item's own id, p2 and then p3.
    void typeListRowsOpenByTheirDefaultActionAndAClick() {
        _service->on("GET", kBase,
                     FakeAnswer::json(QJsonObject{{"items", products()}, {"total", 3}}));
        KnowledgeTypeListPage page(KnowledgeTypeListInputs{*KnowledgeTypeMeta::find("product")});
        show(&page);
        QTRY_VERIFY(!page.state()->loading());
        QAccessibleInterface *row =
            QAccessible::queryAccessibleInterface(page.listView())->child(1);
        QVERIFY(row && row->actionInterface());
        QCOMPARE(row->actionInterface()->actionNames().value(0),
                 QAccessibleActionInterface::pressAction());
        row->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(_ui->nav.top(), QStringLiteral("KnowledgeForm:product"));
        QCOMPARE(KnowledgeFormInputs::fromArgs(_ui->nav.stack.last().args).item->id,
                 QStringLiteral("p2"));
        // Popping returns to the list, which must settle out of loading before the next click.
        _ui->nav.pop();
        QTRY_VERIFY(!page.state()->loading());

        const QRect third = page.listView()->visualRect(page.model()->index(2, 0));
        QTest::mouseClick(page.listView()->viewport(), Qt::LeftButton, {}, third.center());
        QTRY_COMPARE(_ui->nav.top(), QStringLiteral("KnowledgeForm:product"));
        QCOMPARE(KnowledgeFormInputs::fromArgs(_ui->nav.stack.last().args).item->id,
                 QStringLiteral("p3"));
    }

    // A new product form gets one local 8×8 PNG from a temporary directory that is removed when
    // the test ends. Its remove mark is named as not uploaded yet. Clicking it removes the tile
    // while its own click is still being handled; nothing stays pending and the add tile shows
    // again.
    void removingAPhotoNotYetUploadedByItsMark() {
        KnowledgeItemFormPage page(
            KnowledgeFormInputs{*KnowledgeTypeMeta::find("product"), std::nullopt});
        show(&page);
        QTemporaryDir dir;
        const QString path = dir.filePath("shelf.png");
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QVERIFY(image.save(path, "PNG"));
        page.state()->attachments()->addAttachments({MediaAttachment::fromImage(path)});
        QCOMPARE(page.photoTiles().size(), 1);
        auto *remove = page.photoTiles().first()->findChild<CCIconButton *>();
        QVERIFY(remove);
        QCOMPARE(remove->accessibleName(), QStringLiteral("Remove Photo 1, not uploaded yet"));
        // The mark's own tile goes while its click is still being handled.
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(page.state()->pendingCount(), 0);
        QVERIFY(page.photoTiles().isEmpty());
        QVERIFY(page.addPhotoTile()->isVisible());
        // Lets the deferred delete of the old tile run before the test ends, so freeing a tile
        // during its own click is exercised.
        QTest::qWait(0); // the old tile is freed once the click has returned
    }

    // Fields are filled only through accessibility. The business profile is saved with a PUT
    // carrying the new name, description and timezone. A FAQ is posted with question and answer
    // under "structured", and the tag text "parking, access" becomes the array ["parking",
    // "access"], split at the comma and trimmed.
    void textSetByAssistiveTechnologyIsSaved() {
        _service->on("GET", kProfile,
                     FakeAnswer::json(obj(R"({"profile":{"businessName":"Old name"}})")));
        _service->on("PUT", kProfile, FakeAnswer::json(obj(R"({"success":true})")));
        BusinessProfilePage profile;
        show(&profile);
        QTRY_VERIFY(!profile.state()->loading());
        setByAccessibility(profile.field("businessName"), QStringLiteral("Glow Salon"));
        setByAccessibility(profile.field("businessDescription"), QStringLiteral("Hair and nails"));
        // The zone box counts text that names a zone; a partial search changes nothing.
        setByAccessibility(profile.timezone()->lineEdit(), QStringLiteral("Asia/Dub"));
        QCOMPARE(profile.state()->timezone(), QString());
        setByAccessibility(profile.timezone()->lineEdit(), QStringLiteral("Asia/Dubai"));
        profile.saveButton()->click();
        // Two requests so far: the profile GET and the PUT.
        QVERIFY(_service->waitForRequests(2));
        QJsonObject sent = lastBody(*_service, "PUT");
        QCOMPARE(sent.value("businessName").toString(), QStringLiteral("Glow Salon"));
        QCOMPARE(sent.value("businessDescription").toString(), QStringLiteral("Hair and nails"));
        QCOMPARE(sent.value("timezone").toString(), QStringLiteral("Asia/Dubai"));

        _service->on("POST", kBase, FakeAnswer::json(obj(R"({"item":{"_id":"f1"}})")));
        KnowledgeItemFormPage form(
            KnowledgeFormInputs{*KnowledgeTypeMeta::find("faq"), std::nullopt});
        show(&form);
        setByAccessibility(form.control("question"), QStringLiteral("Where can I park?"));
        setByAccessibility(form.control("answer"), QStringLiteral("At P2, free."));
        setByAccessibility(form.control("tags"), QStringLiteral("parking, access"));
        form.saveButton()->click();
        // The service keeps every request, so three counts the earlier two plus this POST.
        QVERIFY(_service->waitForRequests(3));
        sent = lastBody(*_service, "POST");
        const QJsonObject structured = sent.value("structured").toObject();
        QCOMPARE(structured.value("question").toString(), QStringLiteral("Where can I park?"));
        QCOMPARE(structured.value("answer").toString(), QStringLiteral("At P2, free."));
        QCOMPARE(sent.value("tags").toArray(), (QJsonArray{"parking", "access"}));
    }

    void aProfileThatFailedToLoadOffersRetryInsteadOfSave() {
        // The queued 503 HTML answer is used once, for the first load; the Retry after it gets the
        // standing JSON answer.
        _service->enqueue("GET", kProfile, FakeAnswer::html(503));
        _service->on("GET", kProfile,
                     FakeAnswer::json(obj(R"({"profile":{"businessName":"Glow"}})")));
        BusinessProfilePage page;
        show(&page);
        QTRY_VERIFY(!page.state()->loading());
        // A failed load shows the error area with Retry and hides Save, so empty fields cannot be
        // saved over the profile.
        QCOMPARE(page.currentArea(), page.loadError());
        QVERIFY(!page.saveButton()->isVisible());
        CCPrimaryButton *retry = page.loadError()->button();
        QCOMPARE(retry->accessibleName(), QStringLiteral("Retry"));
        tour::shoot(&page, QStringLiteral("business_profile_load_failed"));
        retry->click();
        QTRY_COMPARE(qobject_cast<QLineEdit *>(page.field("businessName"))->text(),
                     QStringLiteral("Glow"));
        QVERIFY(page.saveButton()->isVisible());

        // A switch flipped from outside (an accessible "toggle") is a flip like a click.
        QVERIFY(!page.state()->hours().at(2).isOpen);
        page.daySwitch(2)->toggle();
        QVERIFY(page.state()->hours().at(2).isOpen);
        QVERIFY(page.daySwitch(2)->isChecked());
    }

    void emptyTypeListSaysSo() {
        _service->on("GET", kBase,
                     FakeAnswer::json(QJsonObject{{"items", QJsonArray{}}, {"total", 0}}));
        // An offer list with no items and a total of 0 shows the empty state with the type's own
        // title.
        KnowledgeTypeListPage page(KnowledgeTypeListInputs{*KnowledgeTypeMeta::find("offer")});
        show(&page);
        QTRY_VERIFY(!page.state()->loading());
        QCOMPARE(page.currentArea(), page.emptyState());
        QCOMPARE(page.emptyState()->data().title, QStringLiteral("No offers yet"));
        tour::shoot(&page, QStringLiteral("knowledge_list_empty"));
    }

    // Field keys each form type must expose, one data row per type.
    void formShowsEveryFieldNamed_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("product") << "product"
                                 << QStringList{"name",       "description", "price",
                                                "currency",   "duration",    "availability",
                                                "conditions", "links"};
        QTest::newRow("offer") << "offer" << QStringList{"offerName", "description", "startDate",
                                                         "endDate",   "terms",       "eligibility"};
        QTest::newRow("handoff rule") << "handoff_rule" << QStringList{"trigger", "action", "note"};
    }
    void formShowsEveryFieldNamed() {
        QFETCH(QString, type);
        QFETCH(QStringList, keys);
        const auto meta = *KnowledgeTypeMeta::find(type);
        KnowledgeFormInputs inputs{meta, std::nullopt};
        // Only for products, an existing item with one stored image and priority 3 is loaded, so
        // editing shows one photo tile, keeps the add tile and fills priority with "3".
        if (type == QLatin1String("product")) {
            inputs.item = KnowledgeItem::fromJson(obj(R"({"_id":"p1","type":"product",
                "structured":{"name":"Hair colour","price":"120","images":["k1"]},
                "imageUrls":["missing-photo.png"],"priority":3})"));
        }
        KnowledgeItemFormPage page(inputs);
        show(&page);
        for (const QString &key : keys) {
            QWidget *control = page.control(key);
            QVERIFY2(control, qPrintable(key));
            QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(key));
            // Each control must have an accessible name and either take Tab focus itself or hold
            // child widgets, as compound controls do.
            QVERIFY2(control->focusPolicy() & Qt::TabFocus ||
                         !control->findChildren<QWidget *>().isEmpty(),
                     qPrintable(key));
        }
        // Category, tags and priority are checked on every form type, not just in the per-type key
        // lists.
        for (const char *detail : {"category", "tags", "priority"})
            QVERIFY(page.control(QString::fromLatin1(detail)));
        QCOMPARE(page.saveButton()->accessibleName(), QStringLiteral("Save to knowledge base"));
        if (type == QLatin1String("product")) {
            QCOMPARE(page.photoTiles().size(), 1);
            QVERIFY(page.addPhotoTile()->isVisible());
            QCOMPARE(qobject_cast<QLineEdit *>(page.control("priority"))->text(),
                     QStringLiteral("3"));
        }
        if (type == QLatin1String("offer")) {
            // An offer's start date with no date chosen is named with its label and "Pick a date".
            QCOMPARE(page.control("startDate")->accessibleName(),
                     QStringLiteral("Starts: Pick a date"));
        }
        tour::shoot(&page, QStringLiteral("knowledge_form_") + type);
    }

    // The assistant is off while auto-reply is on and available. The auto-reply switch still shows
    // unchecked and disabled, with a hint to turn the assistant on first, and the paused tag stays
    // hidden.
    void aiSettingsRowsFollowTheSwitches() {
        _service->on("GET", kProfile,
                     FakeAnswer::json(obj(R"({"ai":{"enabled":false,"autoReplyEnabled":true,
                         "autoReplyAvailable":true},"kb":{"activeCount":4},"profile":{}})")));
        AiSettingsPage page;
        show(&page);
        QTRY_VERIFY(!page.state()->loading());
        QAccessibleInterface *assistant =
            QAccessible::queryAccessibleInterface(page.assistantSwitch());
        QCOMPARE(assistant->role(), QAccessible::CheckBox);
        QCOMPARE(assistant->text(QAccessible::Name), QStringLiteral("AI Assistant"));
        QVERIFY(!page.assistantSwitch()->isChecked());
        QVERIFY(!page.autoReplySwitch()->isEnabled());
        QVERIFY(!page.autoReplySwitch()->isChecked());
        QCOMPARE(page.autoReplyText()->text(), QStringLiteral("Turn on AI Assistant first."));
        QVERIFY(page.pausedTag()->isHidden());
        tour::shoot(&page, QStringLiteral("ai_settings_off"));
    }

    // The consent dialog is opened with the state's own spec and found by its enable button's
    // object name, retrying until it appears. The box is ticked by Space, by its first accessible
    // action and by toggle(), and the enable button follows it each time. Clicking enable resolves
    // the awaited answer to true.
    void consentDialogNeedsTheTick() {
        QWidget window;
        show(&window);
        AiSettingsState state;
        auto wanted = state.consentSpec();
        auto answer = AiSettingsPage::showConsent(&window, wanted);
        QPushButton *enable = nullptr;
        QTRY_VERIFY((enable = window.findChild<QPushButton *>(QStringLiteral("enableAutoReply"))));
        QVERIFY(!enable->isEnabled());
        auto *check = window.findChild<CCCheck *>();
        QVERIFY(check);
        QTest::keyClick(check, Qt::Key_Space);
        QVERIFY(enable->isEnabled());
        tour::shoot(&window, QStringLiteral("ai_settings_consent"));
        QTest::keyClick(check, Qt::Key_Space);
        QVERIFY(!enable->isEnabled());
        // However the box gets ticked: its accessible action, or its state set directly.
        QAccessibleInterface *box = QAccessible::queryAccessibleInterface(check);
        QVERIFY(box && box->actionInterface());
        box->actionInterface()->doAction(box->actionInterface()->actionNames().first());
        QVERIFY(check->isChecked());
        QVERIFY(enable->isEnabled());
        check->toggle();
        QVERIFY(!enable->isEnabled());
        check->toggle();
        QVERIFY(enable->isEnabled());
        enable->click();
        QVERIFY(QCoro::waitFor(std::move(answer)));
    }

    // Two answers are queued and served in order. The first is grounded with a handoff gate whose
    // reason "handoff_rule:Refunds" reads as "(rule: Refunds)" in the block's accessible name. The
    // second has no knowledge. Return runs each question. The newest block goes first; its name
    // starting with "zebra" relies on the field being empty after the first run.
    void testYourAiShowsResultsNewestFirst() {
        _service->enqueue(
            "POST", QStringLiteral("/api/inst/ai/test"),
            FakeAnswer::json(obj(R"({"noKnowledge":false,"reply":"Colour starts at 120 AED.",
                              "language":"en","grounded":true,
                              "retrieval":{"items":[{"id":"k1","title":"Hair colour","score":0.8}],
                                           "topScore":0.8,"strongMatch":true},
                              "gate":{"verdict":"handoff","reasons":["handoff_rule:Refunds"]},
                              "latencyMs":1234})")));
        _service->enqueue("POST", QStringLiteral("/api/inst/ai/test"),
                          FakeAnswer::json(obj(R"({"noKnowledge":true})")));
        TestYourAiPage page;
        show(&page);
        QVERIFY(page.emptyState()->isVisible());
        tour::shoot(&page, QStringLiteral("test_your_ai_empty"));
        QCOMPARE(page.runButton()->accessibleName(), QStringLiteral("Run test"));
        page.questionField()->setFocus();
        QTest::keyClicks(page.questionField(), QStringLiteral("How much is colour?"));
        QTest::keyClick(page.questionField(), Qt::Key_Return);
        QTRY_COMPARE(page.resultBlocks().size(), 1);
        QVERIFY(page.resultBlocks().first()->accessibleName().contains(
            QStringLiteral("(rule: Refunds)")));
        QTest::keyClicks(page.questionField(), QStringLiteral("zebra"));
        QTest::keyClick(page.questionField(), Qt::Key_Return);
        QTRY_COMPARE(page.resultBlocks().size(), 2);
        QVERIFY(page.resultBlocks().first()->accessibleName().startsWith(QStringLiteral("zebra")));
        QVERIFY(!page.emptyState()->isVisible());
        tour::shoot(&page, QStringLiteral("test_your_ai_results"));
    }

    // Loaded values map onto the controls: "salon" reads as "Salon", "ar" selects language 1 and
    // "concise" selects tone 2. Working-hours day 1, named Monday, is open from 10:00, so its
    // switch is on with an opening chip. Day 0 has no hours and its chip is hidden.
    void businessProfileShowsTheLoadedProfile() {
        _service->on("GET", kProfile, FakeAnswer::json(obj(R"({"profile":{
            "businessName":"Glow Salon","industry":"salon","city":"Dubai","country":"UAE",
            "timezone":"Asia/Dubai","languageDefault":"ar","toneOfVoice":"concise",
            "workingHours":[{"day":1,"isOpen":true,"open":"10:00","close":"19:00"}]}})")));
        BusinessProfilePage page;
        show(&page);
        QTRY_VERIFY(!page.state()->loading());
        QCOMPARE(qobject_cast<QLineEdit *>(page.field("businessName"))->text(),
                 QStringLiteral("Glow Salon"));
        QCOMPARE(page.industry()->currentText(), QStringLiteral("Salon"));
        QCOMPARE(page.languages()->selectedIndex(), 1);
        QCOMPARE(page.tones()->selectedIndex(), 2);
        QVERIFY(page.daySwitch(1)->isChecked());
        QCOMPARE(page.openChip(1)->accessibleName(), QStringLiteral("Monday opens at 10:00"));
        QVERIFY(page.openChip(0)->isHidden());
        QCOMPARE(page.saveButton()->accessibleName(), QStringLiteral("Save profile"));
        tour::shoot(&page, QStringLiteral("business_profile"));
    }
};

// Creates the application and runs every private slot in order, with init and cleanup around each
// test.
QTEST_MAIN(TestKnowledgePages)
#include "tst_knowledge_pages.moc"
