// The rule every list that loads its next page near its end keeps (contacts, message reports):
// after a failed page it asks again only when the user moves the list or it reloads, and an
// empty page ends it whatever total the service reported.

#include "api/app_config.h"
#include "fake_service.h"
#include "fake_ui_host.h"
#include "pages/v2/contacts/contacts_list_state.h"
#include "pages/v2/reports/message_report_state.h"

#include <QJsonArray>
#include <QtTest>
#include <functional>
#include <memory>

Q_DECLARE_METATYPE(FakeAnswer)

namespace {

// A row both screens read: a contact and a sent message at once.
QJsonObject row(int i) {
    return {{"name", QStringLiteral("Contact %1").arg(i)},
            {"username", QStringLiteral("97150%1").arg(i)},
            {"recipient", QStringLiteral("97150%1").arg(i)},
            {"message", "Hello"},
            {"status", "SENT"},
            {"messageType", "TEXT"},
            {"createdAt", "2025-03-04T09:05:00Z"}};
}

// One screen as the paging rule sees it.
struct ScreenList {
    std::unique_ptr<ScreenState> state;
    QString path;
    std::function<void(int, int)> scrolled;
    std::function<void(int, int)> userScrolled;
    std::function<void()> reload;
    std::function<bool()> idle;
    std::function<qsizetype()> rows;
};

// What both screens offer under the same names.
template <typename State> ScreenList bind(State *s, QString path) {
    ScreenList l;
    l.state.reset(s);
    l.path = std::move(path);
    l.scrolled = [s](int o, int m) { s->onScrolled(o, m); };
    l.userScrolled = [s](int o, int m) { s->userScrolled(o, m); };
    l.idle = [s] { return !s->loading() && !s->loadingMore(); };
    return l;
}

ScreenList makeList(const QString &screen) {
    if (screen == QLatin1String("contacts")) {
        auto *s = new ContactsListState;
        ScreenList l = bind(s, QStringLiteral("/api/all-contacts"));
        l.reload = [s] { s->_fetchData(); };
        l.rows = [s] { return s->contacts().size(); };
        return l;
    }
    auto *s = new MessageReportState;
    ScreenList l = bind(s, QStringLiteral("/api/message-reports"));
    l.reload = [s] { s->pullToRefresh(); };
    l.rows = [s] { return s->rows().size(); };
    return l;
}

} // namespace

class TestAutoPaging : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aFailedOrEmptyPageStopsPaging_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<FakeAnswer>("second");
        QTest::addColumn<bool>("userResumes");
        const QJsonObject empty{{"total", 900}, {"data", QJsonArray{}}};
        for (const char *screen : {"contacts", "reports"}) {
            QTest::addRow("%s refused", screen)
                << screen << FakeAnswer::json(QJsonObject{}, 503) << true;
            QTest::addRow("%s unreadable", screen) << screen << FakeAnswer::raw("<html>") << true;
            // A total larger than the real count: the empty page ends the list.
            QTest::addRow("%s empty", screen) << screen << FakeAnswer::json(empty) << false;
        }
    }
    void aFailedOrEmptyPageStopsPaging() {
        QFETCH(QString, screen);
        QFETCH(FakeAnswer, second);
        QFETCH(bool, userResumes);
        testsession::set(QStringLiteral("inst-1"), QStringLiteral("tok-1"));
        FakeService service;
        AppConfig::setServiceUrl(service.url());
        ScopedFakeUi ui;
        QJsonArray first;
        for (int i = 0; i < 25; ++i)
            first.append(row(i));
        const QJsonObject firstPage{{"total", 900}, {"data", first}};
        service.setHandler([second, firstPage](const FakeRequest &r) -> std::optional<FakeAnswer> {
            if (r.queryValue("page") == QLatin1String("1"))
                return FakeAnswer::json(firstPage);
            return second;
        });
        ScreenList list = makeList(screen);
        list.state->open();
        QTRY_VERIFY(list.idle());
        QCOMPARE(list.rows(), 25);
        const auto pageTwos = [&] {
            int n = 0;
            for (const FakeRequest &r : service.requests())
                n += r.path == list.path && r.queryValue("page") == QLatin1String("2") ? 1 : 0;
            return n;
        };
        list.scrolled(1000, 1000);
        QTRY_VERIFY(list.idle());
        QCOMPARE(pageTwos(), 1);
        // The progress row going changes the scroll range: that alone asks for nothing.
        for (int i = 0; i < 3; ++i)
            list.scrolled(1000, 1000);
        QTest::qWait(30);
        QCOMPARE(pageTwos(), 1);
        QCOMPARE(list.rows(), 25);
        QVERIFY(ui.host.notices.isEmpty());
        list.userScrolled(1000, 1000);
        QTRY_VERIFY(list.idle());
        QCOMPARE(pageTwos(), userResumes ? 2 : 1);
        // A reload pages again.
        list.reload();
        QTRY_VERIFY(list.idle());
        list.scrolled(1000, 1000);
        QTRY_VERIFY(list.idle());
        QCOMPARE(pageTwos(), userResumes ? 3 : 2);
    }
};

QTEST_MAIN(TestAutoPaging)
#include "tst_auto_paging.moc"
