// The in-app web view: cookies set by a page reach the owner, and script answers come back.
#include "facilities/webengine_web_view.h"
#include "fake_service.h"

#include <QCoroTask>
#include <QSignalSpy>
#include <QtTest>

class TestWebEngineView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cookiesAndScript()
    {
        FakeService site;
        FakeAnswer page = FakeAnswer::raw(
            "<html><head><title>Login</title><script>window._sharedData = {config: {viewer: "
            "{username: 'shop.owner'}}};document.cookie = 'ds_user_id=42; path=/';"
            "</script></head><body>hi</body></html>",
            200, "text/html; charset=utf-8");
        site.on("GET", "/accounts/login/", page);

        WebEngineFacility facility;
        QObject owner;
        auto *view = facility.create(&owner);
        QWidget host;
        view->widget()->setParent(&host);
        host.resize(400, 300);
        host.show();

        QSignalSpy cookies(view, &platform::WebViewHandle::cookieAdded);
        QSignalSpy loaded(view, &platform::WebViewHandle::loadFinished);
        view->load(site.url().resolved(QUrl(QStringLiteral("accounts/login/"))));
        QVERIFY(loaded.wait(30000));
        QCOMPARE(loaded.first().first().toBool(), true);
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (const auto &c : cookies)
                    if (c.at(0).toString() == QLatin1String("ds_user_id") &&
                        c.at(1).toString() == QLatin1String("42"))
                        return true;
                return false;
            }(),
            10000);
        const QVariant name = QCoro::waitFor(
            view->runJavaScript(QStringLiteral("window._sharedData.config.viewer.username")));
        QCOMPARE(name.toString(), QStringLiteral("shop.owner"));
    }

    void viewsDoNotShareCookies()
    {
        WebEngineFacility facility;
        QObject owner;
        auto *a = facility.create(&owner);
        auto *b = facility.create(&owner);
        QSignalSpy inB(b, &platform::WebViewHandle::cookieAdded);
        FakeService site;
        FakeAnswer page = FakeAnswer::raw(
            "<html><script>document.cookie='sessionid=abc; path=/';</script></html>", 200,
            "text/html");
        site.on("GET", "/p", page);
        QSignalSpy loaded(a, &platform::WebViewHandle::loadFinished);
        a->load(site.url().resolved(QUrl(QStringLiteral("p"))));
        QVERIFY(loaded.wait(30000));
        QTest::qWait(300);  // give a shared store time to show the cookie, if it were shared
        QCOMPARE(inB.count(), 0);
    }
};

int main(int argc, char *argv[])
{
    // WebEngine needs a shared GL context, decided before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestWebEngineView test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_webengine_view.moc"
