// The contact picker's logic against a scripted service: reading and de-duplicating contacts,
// the letter sections, the delayed search, ticking and "Select All" over a search, the bands,
// the four load states and the answer in selection order.

#include "api/app_config.h"
#include "fake_service.h"
#include "fake_ui_host.h"
#include "pages/v2/contact_picker/contact_picker_state.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QtTest>

namespace {

// Exercises the contact picker state against a fake service: reading and de-duplicating contacts,
// letter sections, avatar colours, the delayed search, ticking and "Select All" over a search, the
// four load states, the answer in selection order, and the bands request. Each test starts from
// init(), which installs a session for "inst-1" and a fresh FakeService and ScopedFakeUi;
// cleanup() deletes both. serve() scripts the list GET and the bands POST before a state is built.
// The usual order is construct, open(), then waitLoaded() before asserting.
const QString kContactsPath = QStringLiteral("/api/all-contacts");
// The "inst-1" segment matches the instance that init() puts in the session.
const QString kBandsPath = QStringLiteral("/api/inst-1/contacts/reputation");

// A shortName key is added only when given, so tests can leave it out, give it null, or give it
// text.
QJsonObject person(const QJsonValue &name, const QJsonValue &username,
                   const QJsonValue &shortName = QJsonValue::Undefined) {
    QJsonObject o{{"name", name}, {"username", username}};
    if (!shortName.isUndefined())
        o.insert("shortName", shortName);
    return o;
}

QStringList names(const QList<contacts::PickedContact> &list) {
    QStringList out;
    for (const auto &c : list)
        out << c.name;
    return out;
}

QStringList phones(const QList<contacts::PickedContact> &list) {
    QStringList out;
    for (const auto &c : list)
        out << c.phone;
    return out;
}

} // namespace

class TestContactPickerState : public QObject {
    Q_OBJECT
    FakeService *_service = nullptr;
    ScopedFakeUi *_ui = nullptr;

    // Scripts both calls that open() starts; "total" is the item count, and bands default to an
    // empty object, which gives no bands.
    void serve(const QJsonArray &items, FakeAnswer bands = FakeAnswer::json(QJsonObject{})) {
        _service->on("GET", kContactsPath,
                     FakeAnswer::json(QJsonObject{{"data", items}, {"total", int(items.size())}}));
        _service->on("POST", kBandsPath, std::move(bands));
    }
    // QTRY_VERIFY polls and processes events until the load leaves Loading, so the later asserts
    // see Ready, Empty or Error.
    static void waitLoaded(const ContactPickerState &s) {
        QTRY_VERIFY(s.loadState() != ContactPickerState::LoadState::Loading);
    }

private Q_SLOTS:
    void init() {
        testsession::installStores();
        testsession::set(QStringLiteral("inst-1"), QStringLiteral("tok-1"));
        // A new service for each test, so scripted answers and recorded requests never carry over
        // between tests.
        _service = new FakeService(this);
        AppConfig::setServiceUrl(_service->url());
        _ui = new ScopedFakeUi;
    }
    void cleanup() {
        // The UI host goes first; the service it may talk to is deleted after it.
        delete _ui;
        delete _service;
    }

    void readsEachPhoneOnce() {
        // Ten inputs give six contacts. "Dup blanks" loses spaces and dashes to equal "+97150111"
        // and is dropped; "No plus" stays separate. "0" and "" are unusable, the number 971502
        // becomes text, a null name falls back to the short name, a blank name falls back to the
        // phone, "  Ann  " is trimmed, and the non-object is skipped.
        const QJsonArray items{person("Plus", "+971 50-111"),
                               person("No plus", "97150111"),
                               person("Dup blanks", " +971-50 111 "),
                               person("Zero", "0"),
                               person("Empty", ""),
                               person("Number", 971502),
                               person(QJsonValue(), "5551", "Shorty"),
                               person("   ", "5552"),
                               person("  Ann  ", "5553"),
                               QJsonValue("not an object")};
        const auto read = ContactPickerState::readContacts(items);
        QCOMPARE(phones(read),
                 (QStringList{"+97150111", "97150111", "971502", "5551", "5552", "5553"}));
        QCOMPARE(names(read), (QStringList{"Plus", "No plus", "Number", "Shorty", "5552", "Ann"}));
    }

    void sections() {
        const QList<contacts::PickedContact> list{
            {"bob", "1"},   {"\u00FCmit", "2"}, {"42 Club", "3"}, {"Ann", "4"},
            {"alice", "5"}, {"Zed", "6"},       {"!bang", "7"}};
        const auto sections = ContactPickerState::_buildSections(list);
        QStringList keys;
        for (const auto &s : sections)
            keys << s.key;
        QCOMPARE(keys, (QStringList{"A", "B", "Z", "#"}));
        QCOMPARE(names(sections.first().contacts), (QStringList{"alice", "Ann"}));
        QCOMPARE(names(sections.last().contacts), (QStringList{"!bang", "42 Club", "\u00FCmit"}));
    }

    void avatarColours() {
        QCOMPARE(ContactPickerState::_avatarColor(""), QColor(0xFFD2A23C));
        // "A" is 65: 65 % 8 = 1.
        QCOMPARE(ContactPickerState::_avatarColor("A"), QColor(0xFF4A6E8A));
        QCOMPARE(ContactPickerState::_avatarColor("AB"), QColor(0xFFC2415E)); // 131 % 8 = 3
    }

    // 120 contacts, five of them named "Jo", with three preselected phones, one of them Jo's
    // "2000". The tester checks the model's signals and indexes at every change.
    void selectAllOverASearch() {
        QJsonArray items;
        for (int i = 0; i < 115; ++i)
            items.append(person(QStringLiteral("Person %1").arg(i), QString::number(1000 + i)));
        for (int i = 0; i < 5; ++i)
            items.append(person(QStringLiteral("Jo %1").arg(i), QString::number(2000 + i)));
        serve(items);
        ContactPickerInputs in;
        in.preselected = {"1000", "1001", "2000"};
        ContactPickerState s(in);
        PickerListModel model(&s);
        QAbstractItemModelTester tester(&model);
        s.open();
        waitLoaded(s);
        QCOMPARE(s.selectAllLabel(), QStringLiteral("Select All"));
        QCOMPARE(s.selectAllCount(), QStringLiteral("3 of 120"));
        // The search is delayed: the query stays empty until a timer fires. Matching ignores case.
        s._onSearch("JO");
        QCOMPARE(s.query(), QString()); // not before the delay
        QTRY_COMPARE(s.query(), QStringLiteral("JO"));
        QCOMPARE(s.selectAllLabel(), QStringLiteral("Select all results"));
        QCOMPARE(s.selectAllCount(), QStringLiteral("1 of 5"));
        // Selects the four unticked results (3 + 4 = 7). The second toggle unticks only the five
        // results, leaving the two picks outside the search.
        s.toggleAllFiltered();
        QCOMPARE(s.selected().size(), 7);
        QVERIFY(s.allFilteredSelected());
        s.toggleAllFiltered();
        QCOMPARE(s.selected(), (QStringList{"1000", "1001"}));
        s._onSearch("zz");
        // Clearing takes effect at once, without waiting for the delay.
        s.clearSearch();
        QCOMPARE(s.query(), QString());
        s._onSearch("zz");
        QTRY_COMPARE(s.noMatchesText(), QStringLiteral("No matches for \"zz\""));
        QCOMPARE(model.rowCount(), 0);
        // The search also matches phone numbers, not only names.
        s._onSearch("2003");
        QTRY_COMPARE(names(s._filtered()), QStringList{"Jo 3"});
    }

    // "+999" is preselected but is not in the list. It still counts as a recipient and uses its
    // phone as its name.
    void confirmAnswersInSelectionOrder() {
        serve({person("Ann", "1"), person("Joanna", "2"), person("Carl", "3"), person("Dee", "4"),
               person("Eve", "5")});
        ContactPickerInputs in;
        in.groupName = "  Real Estate Customers ";
        in.preselected = {"+999"};
        ContactPickerState s(in);
        s.open();
        waitLoaded(s);
        // The group name is trimmed before it is quoted.
        QCOMPARE(s.subtitle(), QStringLiteral("to \"Real Estate Customers\""));
        QCOMPARE(s.confirmLabel(), QStringLiteral("Add 1 recipient"));
        for (const char *p : {"3", "1", "5", "2", "4"})
            s._toggle(QLatin1String(p));
        QCOMPARE(s.confirmLabel(), QStringLiteral("Add 6 recipients"));
        // Six chosen, four avatars shown, so two are left for "+2 more". Avatars follow selection
        // order: the preselected first, then the tick order 3, 1, 5.
        QCOMPARE(s.moreText(), QStringLiteral("+2 more"));
        QCOMPARE(names(s.shownAvatars()), (QStringList{"+999", "Carl", "Ann", "Eve"}));
        s._onSearch("ANN");
        // "ANN" matches inside "Joanna" as well. The search is left active to show that confirming
        // ignores it.
        QTRY_COMPARE(names(s._filtered()), (QStringList{"Ann", "Joanna"}));
        QSignalSpy popped(&_ui->nav, &FakeNavigator::popped);
        s._confirm();
        QCOMPARE(popped.size(), 1);
        const auto picked = ContactPickerInputs::fromResult(popped.first().first());
        QVERIFY(picked);
        // The answer lists every pick in the order it was made, not list order or search results.
        QCOMPARE(phones(*picked), (QStringList{"+999", "3", "1", "5", "2", "4"}));
        QCOMPARE(picked->first().name, QStringLiteral("+999"));
        QCOMPARE(picked->at(1).name, QStringLiteral("Carl"));
    }

    // With nothing ticked, confirming leaves the screen open and pops nothing.
    void nothingSelectedConfirmsNothing() {
        serve({person("Ann", "1")});
        ContactPickerState s(ContactPickerInputs{});
        s.open();
        waitLoaded(s);
        QCOMPARE(s.subtitle(), QStringLiteral("Tick the contacts to add"));
        QCOMPARE(s.confirmLabel(), QStringLiteral("Select recipients"));
        QSignalSpy popped(&_ui->nav, &FakeNavigator::popped);
        s._confirm();
        QCOMPARE(popped.size(), 0);
    }

    void loadStates_data() {
        QTest::addColumn<QJsonArray>("items");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("state");
        QTest::newRow("ready") << QJsonArray{person("Ann", "1")} << 200
                               << int(ContactPickerState::LoadState::Ready);
        // Every row here is unusable (see readsEachPhoneOnce), so a successful call still ends in
        // Empty.
        QTest::newRow("none usable") << QJsonArray{person("Zero", "0"), person("None", "")} << 200
                                     << int(ContactPickerState::LoadState::Empty);
        QTest::newRow("failed") << QJsonArray{} << 500 << int(ContactPickerState::LoadState::Error);
    }
    void loadStates() {
        QFETCH(QJsonArray, items);
        QFETCH(int, status);
        QFETCH(int, state);
        // Only the list GET is scripted, since these cases are about load states and not bands.
        _service->on(
            "GET", kContactsPath,
            FakeAnswer::json(QJsonObject{{"data", items}, {"total", int(items.size())}}, status));
        ContactPickerInputs in;
        in.preselected = {"1"};
        ContactPickerState s(in);
        s.open();
        waitLoaded(s);
        QCOMPARE(int(s.loadState()), state);
        // The preselection survives every outcome, including Error.
        QCOMPARE(s.selected(), QStringList{"1"});
        if (state == int(ContactPickerState::LoadState::Error)) {
            serve({person("Ann", "1")});
            // The retry path: _load() sees the newly scripted success and ends in Ready.
            s._load(); // "Retry"
            QTRY_COMPARE(s.loadState(), ContactPickerState::LoadState::Ready);
        }
    }

    // Band names are matched exactly: "HOT" in capitals gets no badge, while "warm", "cold" and
    // "excluded" map to the labels checked below.
    void bandsArriveAfterTheList() {
        serve({person("Ann", "1"), person("Bo", "2"), person("Cy", "3"), person("Di", "4")},
              FakeAnswer::json(QJsonObject{
                  {"bands",
                   QJsonObject{{"1", "warm"}, {"2", "HOT"}, {"3", "cold"}, {"4", "excluded"}}}}));
        ContactPickerState s(ContactPickerInputs{});
        PickerListModel model(&s);
        s.open();
        waitLoaded(s);
        QTRY_COMPARE(s.bandOf("1"), QStringLiteral("warm"));
        // The bands POST is the last request, so it is sent after the list has loaded. Its
        // "phones" array follows list order.
        const FakeRequest bands = _service->last();
        QCOMPARE(bands.path, kBandsPath);
        QCOMPARE(bands.json().toObject().value("phones").toArray(),
                 (QJsonArray{"1", "2", "3", "4"}));
        QStringList labels;
        for (const char *p : {"1", "2", "3", "4"}) {
            const auto badge = ContactPickerState::badgeFor(s.bandOf(QLatin1String(p)));
            labels << (badge ? badge->label : QStringLiteral("-"));
        }
        QCOMPARE(labels, (QStringList{"Active", "-", "Idle", "Excluded"}));
        // Row 1 is expected to carry Ann's band, since phone "1" is the only one marked "warm".
        QCOMPARE(model.index(1).data(PickerListModel::BandRole).toString(), QStringLiteral("warm"));
    }

    void failedBandsAreSilent() {
        serve({person("Ann", "1")}, FakeAnswer::json(QJsonObject{{"message", "nope"}}, 500));
        ContactPickerState s(ContactPickerInputs{});
        s.open();
        waitLoaded(s);
        // Waits for both the list and the bands requests; the short wait then lets the failed
        // bands answer be handled before the checks.
        QVERIFY(_service->waitForRequests(2));
        QTest::qWait(30);
        QCOMPARE(s.bandOf("1"), QString());
        // A failed bands call raises no notice and leaves the loaded list in Ready.
        QVERIFY(_ui->host.notices.isEmpty());
        QCOMPARE(s.loadState(), ContactPickerState::LoadState::Ready);
    }
};

QTEST_MAIN(TestContactPickerState)
#include "tst_contact_picker_state.moc"
