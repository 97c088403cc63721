// The Instagram screens on screen: the consent dialog's tick box, Escape and languages; the
// connect page's states (loading, off, none, every session status) with their accessible rows;
// and the web login page when no web view can be made.

#include "api/app_config.h"
#include "fake_service.h"
#include "fake_ui_host.h"
#include "pages/v2/instagram/instagram_connect_page.h"
#include "pages/v2/instagram/instagram_connect_state.h"
#include "pages/v2/instagram/instagram_consent_dialog.h"
#include "pages/v2/instagram/instagram_webview_page.h"
#include "pages/v2/instagram/instagram_webview_state.h"
#include "platform/registry.h"
#include "screenshot_tour.h"
#include "widgets/cc_buttons.h"
#include "widgets/cc_spinner.h"
#include "widgets/cc_text_label.h"
#include "widgets/shell/shell_overlay.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QPushButton>
#include <QtTest>

namespace {

// Uses the instance "inst-1" that init sets as the session.
const QString kAccounts = QStringLiteral("/api/inst-1/ig/accounts");

// Eight accounts, one per status plus two edge cases: an account with no username that has
// expired, and one with no status at all. Ids run 1 to 8, and igUserId is the base plus the id;
// the nameless seventh account has 17841400001000 + 7 = 17841400001007, the ID its row is named
// by.
QJsonArray everyStatus() {
    QJsonArray out;
    const QList<std::pair<QJsonValue, QJsonValue>> rows{
        {"glow.active", "active"}, {"glow.challenge", "challenge"}, {"glow.expired", "expired"},
        {"glow.banned", "banned"}, {"glow.gone", "disconnected"},   {"glow.pending", "pending"},
        {QJsonValue(), "expired"}, {"glow.legacy", QJsonValue()}};
    int id = 1;
    for (const auto &[name, status] : rows) {
        // The id is taken before the increment, so the first account is 1.
        const int n = id++;
        out.append(QJsonObject{{"id", n},
                               {"igUsername", name},
                               {"igUserId", QJsonValue(qint64(17841400001000) + n)},
                               {"tokenStatus", status}});
    }
    return out;
}

// Gathers the text of every CCTextLabel under the widget, hidden or shown, so a "contains" check
// proves a label exists, not that it is visible.
QStringList texts(QWidget *w) {
    QStringList out;
    for (auto *l : w->findChildren<CCTextLabel *>())
        out << l->text();
    return out;
}

} // namespace

class TestInstagramPages : public QObject {
    Q_OBJECT
    FakeService *_service = nullptr;

private Q_SLOTS:
    void initTestCase() { tour::useProductLook(); }
    // Each test installs the stores and the session, then gets a new fake service with the app
    // pointed at its URL; cleanup deletes that service.
    void init() {
        testsession::installStores();
        testsession::set(QStringLiteral("inst-1"), QStringLiteral("tok"));
        _service = new FakeService(this);
        AppConfig::setServiceUrl(_service->url());
    }
    void cleanup() { delete _service; }

    // Run twice on fresh dialogs, ending once with Continue and once with Escape. Each time the
    // tick starts cleared and Continue disabled, and only the tick enables it. A click outside
    // must not finish the dialog. Escape answers false and Continue answers true.
    void consentNeedsTheTickEachTime() {
        QWidget window;
        window.resize(480, 720);
        window.show();
        for (const bool viaEscape : {false, true}) {
            InstagramConsentDialog dialog(&window);
            std::optional<bool> answer;
            // The coroutine runs until ask() suspends, then returns; answer is filled only when
            // the dialog finishes, so the test waits on it with QTRY.
            auto run = [&]() -> QCoro::Task<> { answer = co_await dialog.ask(); };
            run();
            QVERIFY(!dialog.tick()->isChecked());
            QVERIFY(!dialog.continueButton()->isEnabled());
            QCOMPARE(dialog.tick()->accessibleName(),
                     QStringLiteral("I understand and accept the risk / أفهم وأقبل المخاطرة"));
            const QStringList shown = texts(dialog.overlay()->card());
            QVERIFY(shown.contains(QStringLiteral("Connect Instagram")));
            QVERIFY(shown.contains(QString::fromUtf8(InstagramConnectState::kConsentArabic)));
            auto *arabic =
                dialog.overlay()->findChild<CCTextLabel *>(QStringLiteral("consentArabic"));
            // The Arabic consent label is laid out right to left regardless of the window's
            // direction.
            QCOMPARE(arabic->layoutDirection(), Qt::RightToLeft);
            dialog.tick()->click();
            QVERIFY(dialog.continueButton()->isEnabled());
            if (!viaEscape)
                tour::shoot(&window, QStringLiteral("instagram_consent"));
            // Clearing the tick disables Continue again, so the button follows the box both ways.
            dialog.tick()->click();
            QVERIFY(!dialog.continueButton()->isEnabled());
            // A click outside does not close it.
            QTest::mouseClick(dialog.overlay(), Qt::LeftButton, {}, QPoint(2, 2));
            QVERIFY(dialog.overlay() && !dialog.overlay()->isFinished());
            if (viaEscape) {
                QTest::keyClick(dialog.tick(), Qt::Key_Escape);
                QTRY_VERIFY(answer.has_value());
                QCOMPARE(*answer, false);
            } else {
                dialog.tick()->click();
                dialog.continueButton()->click();
                QTRY_VERIFY(answer.has_value());
                QCOMPARE(*answer, true);
            }
        }
    }

    // A 100 ms delay keeps the spinner up long enough to check and shoot. Rows are named "@" plus
    // the username, then the status text. A missing username becomes "ID" and the user id, a null
    // status reads Connected, and an unknown status such as "pending" is shown as it comes.
    void connectPageShowsEveryStatus() {
        ScopedFakeUi fake;
        auto slow = FakeAnswer::json(QJsonObject{{"accounts", everyStatus()}});
        slow.delayMs = 100;
        _service->on("GET", kAccounts, slow);
        InstagramConnectPage page;
        page.resize(520, 1100);
        page.show();
        QTRY_VERIFY(page.spinner()->isVisible());
        tour::shoot(&page, QStringLiteral("instagram_loading"));
        QTRY_VERIFY(page.accountsPanel()->isVisible());
        QVERIFY(!page.emptyCard()->isVisible());
        QVERIFY(!page.featureOffCard()->isVisible());
        QCOMPARE(page.rows().size(), 8);
        QCOMPARE(page.connectButton()->label(), QStringLiteral("Connect another account"));
        QCOMPARE(page.connectButton()->accessibleName(), QStringLiteral("Connect another account"));

        const QStringList names{
            QStringLiteral("@glow.active, Connected"),
            QStringLiteral("@glow.challenge, Action needed on Instagram — reconnect"),
            QStringLiteral("@glow.expired, Session expired — reconnect"),
            QStringLiteral("@glow.banned, Banned by Instagram (cannot reconnect)"),
            QStringLiteral("@glow.gone, Disconnected"),
            QStringLiteral("@glow.pending, pending"),
            QStringLiteral("ID 17841400001007, Session expired — reconnect"),
            QStringLiteral("@glow.legacy, Connected")};
        // Reconnect is offered for challenge, expired, disconnected, pending and the nameless
        // expired account, but not for active, banned or the null-status account. Every row has a
        // tab-focusable disconnect button.
        const QList<bool> reconnect{false, true, true, false, true, true, true, false};
        for (int i = 0; i < 8; ++i) {
            QWidget *row = page.rows().at(i);
            QCOMPARE(row->accessibleName(), names[i]);
            auto *button = row->findChild<QPushButton *>(QStringLiteral("instagramReconnect"));
            QCOMPARE(button != nullptr, reconnect[i]);
            auto *remove = row->findChild<QAbstractButton *>(QStringLiteral("instagramDisconnect"));
            QVERIFY(remove);
            QCOMPARE(remove->toolTip(), QStringLiteral("Disconnect"));
            QVERIFY(remove->focusPolicy() & Qt::TabFocus);
        }
        tour::shoot(&page, QStringLiteral("instagram_accounts"));
    }

    void connectPageOffAndEmpty() {
        ScopedFakeUi fake;
        // A 404 with an error body makes the page show the feature-off card, with no connect
        // button and no accounts panel.
        _service->on("GET", kAccounts, FakeAnswer::json(QJsonObject{{"error", "x"}}, 404));
        {
            InstagramConnectPage page;
            page.resize(520, 700);
            page.show();
            QTRY_VERIFY(page.featureOffCard()->isVisible());
            QVERIFY(!page.connectButton()->isVisible());
            QVERIFY(!page.accountsPanel()->isVisible());
            QVERIFY(texts(&page).contains(QStringLiteral("Not available yet")));
            tour::shoot(&page, QStringLiteral("instagram_off"));
        }
        _service->on("GET", kAccounts, FakeAnswer::json(QJsonObject{{"accounts", QJsonArray()}}));
        InstagramConnectPage page;
        page.resize(520, 700);
        page.show();
        QTRY_VERIFY(page.emptyCard()->isVisible());
        // With no accounts the button reads "Connect Instagram"; with accounts it reads "Connect
        // another account".
        QCOMPARE(page.connectButton()->label(), QStringLiteral("Connect Instagram"));
        QVERIFY(page.connectButton()->isVisible());
        QVERIFY(texts(&page).contains(QStringLiteral("No Instagram account connected")));
        tour::shoot(&page, QStringLiteral("instagram_empty"));
    }

    void loginPageWithoutAWebView() {
        ScopedFakeUi fake;
        // The web view factory is saved and cleared so the page has to cope with none, then
        // restored after the page is destroyed at the end of the inner block.
        auto saved = platform::registry().inAppWebView;
        platform::registry().inAppWebView = nullptr;
        {
            InstagramWebviewPage page;
            page.resize(480, 720);
            page.show();
            // Without a web view, Done stays disabled and the unavailable text is shown.
            QVERIFY(!page.doneButton()->isEnabled());
            QVERIFY(texts(&page).contains(QString::fromUtf8(InstagramWebviewState::kUnavailable)));
            QCOMPARE(page.accessibleName(), QStringLiteral("Log in to Instagram"));
        }
        platform::registry().inAppWebView = saved;
    }
};

QTEST_MAIN(TestInstagramPages)
#include "tst_instagram_pages.moc"
