// Addresses typed on the command line: what a bare host means, when plain http is taken and when
// it earns a warning.

#include "api/app_config.h"

#include <QtTest>

// Each row of typed text goes through AppConfig::addressFromUserText, which returns either nothing
// (a refusal) or a URL with a warning string. An empty warning means no warning.
class TestAppConfig : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The expected column is parsed as a QUrl, so each row states the exact normalised result. The
    // rows show three rules: surrounding spaces are trimmed, an upper-case scheme comes back lower
    // case, and a bare host always gets https, even when the host is localhost.
    void typedAddresses_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected"); // empty: refused
        QTest::addColumn<bool>("warns");
        QTest::newRow("bare host is https") << "api.example.com"
                                            << "https://api.example.com" << false;
        QTest::newRow("bare host with port and path")
            << " staging.example.com:8443/base "
            << "https://staging.example.com:8443/base" << false;
        QTest::newRow("bare loopback is https too") << "localhost:3000"
                                                    << "https://localhost:3000" << false;
        QTest::newRow("https as written") << "https://h.example"
                                          << "https://h.example" << false;
        QTest::newRow("plain http when written") << "http://api.example.com"
                                                 << "http://api.example.com" << true;
        QTest::newRow("plain http, upper case") << "HTTP://api.example.com/"
                                                << "http://api.example.com/" << true;
        QTest::newRow("http to loopback address") << "http://127.0.0.1:40123"
                                                  << "http://127.0.0.1:40123" << false;
        QTest::newRow("http to localhost") << "http://localhost/"
                                           << "http://localhost/" << false;
        QTest::newRow("http to IPv6 loopback") << "http://[::1]:8080"
                                               << "http://[::1]:8080" << false;
        // Only http and https are kept. The rows with ftp, wss, a scheme with no host, and text
        // that is only spaces are all refused.
        QTest::newRow("other scheme") << "ftp://files.example.com"
                                      << "" << false;
        QTest::newRow("web socket scheme") << "wss://api.example.com"
                                           << "" << false;
        QTest::newRow("no host") << "https://"
                                 << "" << false;
        QTest::newRow("empty") << "   "
                               << "" << false;
    }
    void typedAddresses() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QFETCH(bool, warns);
        const auto typed = AppConfig::addressFromUserText(text);
        // A refusal is expected exactly when the expected column is empty, so there is no URL left
        // to compare.
        QCOMPARE(typed.has_value(), !expected.isEmpty());
        if (!typed)
            return;
        QCOMPARE(typed->url, QUrl(expected));
        QCOMPARE(!typed->warning.isEmpty(), warns);
        // A warning must name the host it is about, for example "api.example.com" for the plain
        // http rows.
        if (warns)
            QVERIFY(typed->warning.contains(typed->url.host()));
    }
};

QTEST_GUILESS_MAIN(TestAppConfig)
#include "tst_app_config.moc"
