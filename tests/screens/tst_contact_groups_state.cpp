// The broadcast lists' logic against a scripted service: the pages and the pager (its number
// always that of the rows shown, never past the last page), the filter of a page, the form in
// both modes (the numbers text, the notices, the failures) and opening a list in the composer.

#include "api/app_config.h"
#include "fake_service.h"
#include "fake_ui_host.h"
#include "pages/v2/contact_groups/contact_groups_state.h"

#include <QJsonArray>
#include <QtTest>

namespace {

// The instance id in the path is the one `init` puts in the session.
const QString kGroupsPath = QStringLiteral("/api/inst-1/contact-groups");

// Builds a list row. By default it has an empty description and zero members.
QJsonObject group(const QString &id, const QString &name, const QString &description = {},
                  int members = 0) {
    return {
        {"groupId", id}, {"name", name}, {"description", description}, {"memberCount", members}};
}

// An undefined total leaves the key out entirely, so a test can send an answer with no `total`.
QJsonObject listAnswer(const QJsonArray &groups, const QJsonValue &total) {
    QJsonObject o{{"data", groups}};
    if (!total.isUndefined())
        o.insert("total", total);
    return o;
}

} // namespace

class TestContactGroupsState : public QObject {
    Q_OBJECT
    FakeService *_service = nullptr;
    ScopedFakeUi *_ui = nullptr;

private Q_SLOTS:
    // Every test gets fresh stores, a session for instance "inst-1", a new scripted service as the
    // service URL, and a fake navigator and host.
    void init() {
        testsession::installStores();
        testsession::set(QStringLiteral("inst-1"), QStringLiteral("tok-1"));
        _service = new FakeService(this);
        AppConfig::setServiceUrl(_service->url());
        _ui = new ScopedFakeUi;
    }
    // The UI goes before the service, in the reverse order of creation.
    void cleanup() {
        delete _ui;
        delete _service;
    }

    // With 50 rows a page, the page count rounds up: 51 gives 2 and 120 gives 3. A numeric string
    // is read as a number. A missing total counts as 0, while a fraction or a non-numeric word
    // falls back to the 2 rows shown. A huge total is held at 1,000,000,000, which gives
    // 1,000,000,000 / 50 = 20,000,000 pages.
    void totalAndPager_data() {
        QTest::addColumn<QJsonValue>("total");
        QTest::addColumn<qint64>("expected");
        QTest::addColumn<bool>("pager");
        QTest::addColumn<QString>("text");
        QTest::newRow("50") << QJsonValue(50) << qint64(50) << false
                            << "Page 1 of 1 \u00B7 50 total";
        QTest::newRow("51") << QJsonValue(51) << qint64(51) << true
                            << "Page 1 of 2 \u00B7 51 total";
        QTest::newRow("text 120") << QJsonValue("120") << qint64(120) << true
                                  << "Page 1 of 3 \u00B7 120 total";
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << qint64(0) << false
                                 << "Page 1 of 1 \u00B7 0 total";
        QTest::newRow("real") << QJsonValue(12.5) << qint64(2) << false
                              << "Page 1 of 1 \u00B7 2 total";
        QTest::newRow("words") << QJsonValue("many") << qint64(2) << false
                               << "Page 1 of 1 \u00B7 2 total";
        // A count far past any real one is held at the bound, and the pages follow from it.
        QTest::newRow("largest 64-bit as text")
            << QJsonValue("9223372036854775807") << qint64(1000000000) << true
            << "Page 1 of 20000000 \u00B7 1000000000 total";
    }
    // Checks that the first request asks for page 1 with a size of 50, and that forward movement
    // is allowed exactly when the pager shows. When it does, `nextPage` must request page 2 and
    // then allow going back.
    void totalAndPager() {
        QFETCH(QJsonValue, total);
        QFETCH(qint64, expected);
        QFETCH(bool, pager);
        QFETCH(QString, text);
        _service->on(
            "GET", kGroupsPath,
            FakeAnswer::json(listAnswer({group("g1", "Real Estate"), group("g2", "VIP")}, total)));
        ContactGroupsState s;
        s.open();
        QTRY_VERIFY(!s.loading() && !s.groups().isEmpty());
        QCOMPARE(s.total(), expected);
        QCOMPARE(s.pagerShown(), pager);
        QCOMPARE(s.pagerText(), text);
        const FakeRequest r = _service->last();
        QCOMPARE(r.queryValue("page"), QStringLiteral("1"));
        QCOMPARE(r.queryValue("pageSize"), QStringLiteral("50"));
        QCOMPARE(s.canGoBack(), false);
        QCOMPARE(s.canGoOn(), pager);
        if (pager) {
            s.nextPage();
            QTRY_COMPARE(_service->last().queryValue("page"), QStringLiteral("2"));
            QTRY_VERIFY(!s.loading());
            QVERIFY(s.canGoBack());
        }
    }

    // The second fetch fails with a 500. The rows already shown stay, and a notice reports the
    // failure.
    void failedLoadKeepsThePage() {
        _service->on("GET", kGroupsPath,
                     FakeAnswer::json(listAnswer({group("g1", "Real Estate")}, 1)));
        ContactGroupsState s;
        s.open();
        QTRY_VERIFY(!s.loading() && !s.groups().isEmpty());
        _service->on("GET", kGroupsPath, FakeAnswer::json(QJsonObject{}, 500));
        s._fetchGroups();
        QTRY_VERIFY(!s.loading());
        QCOMPARE(s.groups().size(), 1);
        QCOMPARE(_ui->host.lastNoticeText(), QStringLiteral("Failed to load groups"));
    }

    // The request for page 2 goes out but fails with a 503. The page number, pager text and rows
    // all stay on page 1, and going on is still allowed.
    void aFailedPageChangeKeepsThePageNumber() {
        _service->on("GET", kGroupsPath, FakeAnswer::json(listAnswer({group("g1", "One")}, 120)));
        ContactGroupsState s;
        s.open();
        QTRY_VERIFY(!s.loading() && !s.groups().isEmpty());
        _service->on("GET", kGroupsPath, FakeAnswer::json(QJsonObject{}, 503));
        s.nextPage();
        QTRY_VERIFY(!s.loading());
        QCOMPARE(_service->last().queryValue("page"), QStringLiteral("2"));
        QCOMPARE(s.page(), 1);
        QCOMPARE(s.pagerText(), QStringLiteral("Page 1 of 3 \u00B7 120 total"));
        QCOMPARE(s.groups().first().id, QStringLiteral("g1"));
        QVERIFY(s.canGoOn());
    }

    // 51 lists: page 1 has 50, page 2 has one.
    void deletingTheLastListOfTheLastPageShowsTheNewLastPage() {
        QJsonArray full;
        for (int i = 0; i < 50; ++i)
            full.append(group(QStringLiteral("g%1").arg(i), QStringLiteral("List %1").arg(i)));
        // Paths other than the groups list get no answer from this handler.
        _service->setHandler([&](const FakeRequest &r) -> std::optional<FakeAnswer> {
            if (r.path != kGroupsPath)
                return std::nullopt;
            if (r.queryValue("page") == QLatin1String("2"))
                return FakeAnswer::json(listAnswer({group("g50", "Last")}, 51));
            return FakeAnswer::json(listAnswer(full, 51));
        });
        ContactGroupsState s;
        s.open();
        QTRY_VERIFY(!s.loading() && !s.groups().isEmpty());
        s.nextPage();
        QTRY_COMPARE(s.page(), 2);
        QTRY_VERIFY(!s.loading());

        // The composer deleted "Last": page 2 is now past the end.
        _service->setHandler([&](const FakeRequest &r) -> std::optional<FakeAnswer> {
            if (r.path != kGroupsPath)
                return std::nullopt;
            if (r.queryValue("page") == QLatin1String("2"))
                return FakeAnswer::json(listAnswer({}, 50));
            return FakeAnswer::json(listAnswer(full, 50));
        });
        contacts::ContactGroup last;
        last.id = "g50";
        // Opens the composer for "g50". Popping with `true` reports a change, which triggers the
        // reload that must land on page 1.
        s._openDetail(last);
        _ui->nav.pop(true);
        QTRY_COMPARE(_service->last().queryValue("page"), QStringLiteral("1"));
        QTRY_VERIFY(!s.loading());
        QCOMPARE(s.page(), 1);
        QCOMPARE(s.groups().size(), 50);
        QVERIFY(!s.pagerShown());
    }

    // A second create while the form is open pushes nothing. Once the form closes, `creating`
    // clears and a new form can be pushed.
    void newListOpensOneForm() {
        _service->on("GET", kGroupsPath, FakeAnswer::json(listAnswer({}, 0)));
        ContactGroupsState s;
        s.open();
        QTRY_VERIFY(!s.loading());
        s._openCreateDialog();
        s._openCreateDialog();
        QCOMPARE(_ui->nav.log.count(QStringLiteral("push /contact-groups/form")), 1);
        _ui->nav.pop(false);
        QTRY_VERIFY(!s.creating());
        s._openCreateDialog();
        QCOMPARE(_ui->nav.log.count(QStringLiteral("push /contact-groups/form")), 2);
    }

    // Filtering runs over the loaded page only, with no request. It matches name or description
    // regardless of case: "real" finds "Real Estate" and the "REAL leads" description. An empty
    // filter shows every row. `membersText` uses the singular only for 1.
    void filterByNameAndDescription() {
        _service->on("GET", kGroupsPath,
                     FakeAnswer::json(listAnswer({group("g1", "Real Estate"),
                                                  group("g2", "Buyers", "REAL leads"),
                                                  group("g3", "Staff", "internal")},
                                                 3)));
        ContactGroupsState s;
        s.open();
        QTRY_COMPARE(s.groups().size(), 3);
        const int sent = int(_service->requests().size());
        s.setSearchText("real");
        QCOMPARE(s.filtered().size(), 2);
        QCOMPARE(s.filtered().last().id, QStringLiteral("g2"));
        QCOMPARE(int(_service->requests().size()), sent);
        s.setSearchText("");
        QCOMPARE(s.filtered().size(), 3);
        QCOMPARE(ContactGroupsState::membersText(1), QStringLiteral("1 member"));
        QCOMPARE(ContactGroupsState::membersText(0), QStringLiteral("0 members"));
    }

    // Creating from page 2, then popping with `true`, reloads page 1. The form's arguments carry
    // no group, which marks create mode.
    void creatingReloadsPageOne() {
        _service->on("GET", kGroupsPath, FakeAnswer::json(listAnswer({}, 120)));
        ContactGroupsState s;
        s.open();
        QTRY_VERIFY(!s.loading());
        s.nextPage();
        QTRY_VERIFY(!s.loading());
        s._openCreateDialog();
        QCOMPARE(_ui->nav.top(), QStringLiteral("/contact-groups/form"));
        QVERIFY(!GroupFormInputs::fromArgs(_ui->nav.stack.last().args).group);
        _ui->nav.pop(true);
        QTRY_COMPARE(_service->last().queryValue("page"), QStringLiteral("1"));
        QTRY_VERIFY(!s.loading());
        // The composer answering true reloads the current page.
        const int sent = int(_service->requests().size());
        // The composer gets the list's id and name. Popping with `false` sends nothing within 20
        // ms, while `true` sends exactly one reload.
        contacts::ContactGroup g;
        g.id = "g9";
        g.name = "Nine";
        s._openDetail(g);
        const auto in = SendComposerInputs::fromArgs(_ui->nav.stack.last().args);
        QCOMPARE(in.groupId, QStringLiteral("g9"));
        QCOMPARE(in.name, QStringLiteral("Nine"));
        _ui->nav.pop(false);
        QTest::qWait(20);
        QCOMPARE(int(_service->requests().size()), sent);
        s._openDetail(g);
        _ui->nav.pop(true);
        QTRY_COMPARE(int(_service->requests().size()), sent + 1);
    }

    // Picked numbers come first, one per line. The pasted text follows as one more line, trimmed
    // at both ends but kept as written inside. Whitespace-only pasted text adds nothing. With
    // neither source, the text is empty.
    void numbersText_data() {
        QTest::addColumn<QStringList>("picked");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("numbers");
        QTest::newRow("picked and pasted")
            << QStringList{"+97150111", "97150222"} << "  +1 555, 0044 20  \n"
            << "+97150111\n97150222\n+1 555, 0044 20";
        QTest::newRow("picked only") << QStringList{"1"} << "   "
                                     << "1";
        QTest::newRow("pasted only") << QStringList{} << "a b"
                                     << "a b";
        QTest::newRow("neither") << QStringList{} << ""
                                 << "";
    }
    // The picker returns (name, number) pairs. The body carries the trimmed name and description,
    // and a `numbers` key only when there is text to send. The success notice uses the answer's
    // counts, with zero counts left out.
    void numbersText() {
        QFETCH(QStringList, picked);
        QFETCH(QString, pasted);
        QFETCH(QString, numbers);
        _service->on("POST", kGroupsPath,
                     FakeAnswer::json(QJsonObject{{"added", 2}, {"invalid", 0}}));
        GroupFormState s(GroupFormInputs{});
        s.open();
        if (!picked.isEmpty()) {
            s.pickContacts();
            QCOMPARE(_ui->nav.top(), QStringLiteral("/contact-picker"));
            QList<contacts::PickedContact> answer;
            for (const QString &p : picked)
                answer.append({QStringLiteral("Name ") + p, p});
            _ui->nav.pop(ContactPickerInputs::result(answer));
            QTRY_COMPARE(s.picked().size(), picked.size());
        }
        s.setRecipientsMode(1);
        s.setPasted(pasted);
        s.setName("  Leads ");
        s.setDescription(" hot ");
        QCOMPARE(s.numbersText(), numbers);
        QSignalSpy popped(&_ui->nav, &FakeNavigator::popped);
        s._submit();
        QTRY_COMPARE(popped.size(), 1);
        QCOMPARE(popped.first().first().toBool(), true);
        const QJsonObject body = _service->last().json().toObject();
        QCOMPARE(body.value("name").toString(), QStringLiteral("Leads"));
        QCOMPARE(body.value("description").toString(), QStringLiteral("hot"));
        QCOMPARE(body.contains("numbers"), !numbers.isEmpty());
        if (!numbers.isEmpty())
            QCOMPARE(body.value("numbers").toString(), numbers);
        QCOMPARE(_ui->host.lastNoticeText(),
                 QStringLiteral("Broadcast list created \u2022 2 added"));
        QCOMPARE(_ui->host.notices.last().notice.tone, ui::Tone::Success);
    }

    // The picker receives the typed list name. Reopening it preselects the picked numbers. Going
    // back without a result keeps the selection, and removing number "1" leaves only "2" in the
    // numbers text.
    void pickerBackKeepsThePicked() {
        GroupFormState s(GroupFormInputs{});
        s.open();
        s.setName("Team");
        s.pickContacts();
        QCOMPARE(ContactPickerInputs::fromArgs(_ui->nav.stack.last().args).groupName,
                 QStringLiteral("Team"));
        _ui->nav.pop(ContactPickerInputs::result({{"Ann", "1"}, {"Bo", "2"}}));
        QTRY_COMPARE(s.picked().size(), 2);
        QCOMPARE(s.pickRowText(), QStringLiteral("2 selected \u00B7 tap to edit"));
        s.pickContacts();
        QCOMPARE(ContactPickerInputs::fromArgs(_ui->nav.stack.last().args).preselected,
                 (QStringList{"1", "2"}));
        _ui->nav.pop(); // back
        QTest::qWait(10);
        QCOMPARE(s.picked().size(), 2);
        s.removePicked("1");
        QCOMPARE(s.picked().size(), 1);
        QCOMPARE(s.numbersText(), QStringLiteral("2"));
    }

    // The bare text is used when `added` is absent. Zero counts are omitted, and "duplicate" stays
    // singular for 1.
    void createdNotice_data() {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("text");
        QTest::newRow("no added") << QJsonObject{} << "Broadcast list created";
        QTest::newRow("added only")
            << QJsonObject{{"added", 5}} << "Broadcast list created \u2022 5 added";
        QTest::newRow("all") << QJsonObject{{"added", 12}, {"invalid", 2}, {"duplicates", 1}}
                             << "Broadcast list created \u2022 12 added, 2 invalid, 1 duplicate";
        QTest::newRow("zeros") << QJsonObject{{"added", 3}, {"invalid", 0}, {"duplicates", 0}}
                               << "Broadcast list created \u2022 3 added";
    }
    void createdNotice() {
        QFETCH(QJsonObject, answer);
        QFETCH(QString, text);
        QCOMPARE(GroupFormState::createdText(answer), text);
    }

    // In edit mode the form shows the group's values with a Save label. A blank name is refused
    // locally, with a notice and no request. A 409 shows the server's message and keeps the form
    // open. The label reads "Saving…" while the request runs. On success the PUT body holds only
    // name and description.
    void editAndFailures() {
        contacts::ContactGroup g;
        g.id = "g1";
        g.name = "Old";
        g.description = "desc";
        GroupFormState s(GroupFormInputs{g});
        s.open();
        QCOMPARE(s.title(), QStringLiteral("Edit broadcast list"));
        QCOMPARE(s.primaryLabel(), QStringLiteral("Save"));
        QCOMPARE(s.name(), QStringLiteral("Old"));
        s.setName("   ");
        s._submit();
        QCOMPARE(_ui->host.lastNoticeText(), QStringLiteral("List name is required"));
        QCOMPARE(_service->requests().size(), 0);

        _service->on("PUT", kGroupsPath + "/g1",
                     FakeAnswer::json(QJsonObject{{"message", "Name taken"}}, 409));
        s.setName("New");
        QSignalSpy popped(&_ui->nav, &FakeNavigator::popped);
        s._submit();
        QVERIFY(s.saving());
        QCOMPARE(s.primaryLabel(), QStringLiteral("Saving\u2026"));
        QTRY_VERIFY(!s.saving());
        QCOMPARE(_ui->host.lastNoticeText(), QStringLiteral("Name taken"));
        QCOMPARE(popped.size(), 0);

        _service->on("PUT", kGroupsPath + "/g1", FakeAnswer::json(QJsonObject{{"added", 4}}));
        s._submit();
        QTRY_COMPARE(popped.size(), 1);
        QCOMPARE(_ui->host.lastNoticeText(), QStringLiteral("Broadcast list updated"));
        QCOMPARE(_service->last().json().toObject(),
                 (QJsonObject{{"name", "New"}, {"description", "desc"}}));
    }
};

QTEST_MAIN(TestContactGroupsState)
#include "tst_contact_groups_state.moc"
