// Which pages an in-app web view shows, hands to the browser or refuses, and how its chrome
// names the host.
#include "platform/web_navigation.h"

#include <QtTest>

using webnav::Verdict;

// Registers Verdict with the meta-type system so it can be a test column and be read with QFETCH.
Q_DECLARE_METATYPE(Verdict)

class TestWebNavigation : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row gives the configured site list, a main-frame URL and the expected verdict. A
    // configured https host also covers its domain without "www", that domain's subdomains and any
    // letter case. Look-alike names, other ports and plain http on the same host are not covered.
    void mainFrame_data() {
        QTest::addColumn<QStringList>("sites");
        QTest::addColumn<QString>("url");
        QTest::addColumn<Verdict>("expected");
        const QStringList ig{QStringLiteral("https://www.instagram.com/")};
        const QStringList sandbox{QStringLiteral("http://127.0.0.1:4100/ig/")};

        QTest::newRow("the configured host")
            << ig << "https://www.instagram.com/accounts/login/" << Verdict::Load;
        QTest::newRow("the bare domain") << ig << "https://instagram.com/" << Verdict::Load;
        QTest::newRow("a subdomain") << ig << "https://i.instagram.com/x" << Verdict::Load;
        QTest::newRow("host case") << ig << "https://WWW.Instagram.COM/" << Verdict::Load;
        QTest::newRow("a look-alike suffix")
            << ig << "https://evilinstagram.com/" << Verdict::OpenOutside;
        QTest::newRow("the site as a subdomain elsewhere")
            << ig << "https://instagram.com.evil.test/" << Verdict::OpenOutside;
        QTest::newRow("another https host") << ig << "https://example.org/" << Verdict::OpenOutside;
        QTest::newRow("another port on the site")
            << ig << "https://www.instagram.com:8443/" << Verdict::OpenOutside;
        // Plain http is refused rather than handed to the browser, even on the configured host.
        QTest::newRow("plain http on the site")
            << ig << "http://www.instagram.com/" << Verdict::Refuse;
        QTest::newRow("plain http elsewhere") << ig << "http://example.org/" << Verdict::Refuse;
        // mailto and tel go outside, while file, javascript, data and custom schemes are refused
        // outright. about:blank loads in place.
        QTest::newRow("mail") << ig << "mailto:help@example.org" << Verdict::OpenOutside;
        QTest::newRow("phone") << ig << "tel:+97150111" << Verdict::OpenOutside;
        QTest::newRow("a local file") << ig << "file:///etc/passwd" << Verdict::Refuse;
        QTest::newRow("script") << ig << "javascript:alert(1)" << Verdict::Refuse;
        QTest::newRow("data page") << ig << "data:text/html,<h1>Token</h1>" << Verdict::Refuse;
        QTest::newRow("custom scheme") << ig << "whatsapp://send?text=x" << Verdict::Refuse;
        QTest::newRow("an empty page") << ig << "about:blank" << Verdict::Load;

        // A configured http site is matched on scheme, host and port together, so only that exact
        // address loads. Another port or another local name falls under plain http and is refused.
        QTest::newRow("sandbox: its own http address")
            << sandbox << "http://127.0.0.1:4100/ig/accounts/login/" << Verdict::Load;
        QTest::newRow("sandbox: another port")
            << sandbox << "http://127.0.0.1:4101/" << Verdict::Refuse;
        QTest::newRow("sandbox: another local name")
            << sandbox << "http://localhost:4100/" << Verdict::Refuse;
        QTest::newRow("sandbox: https elsewhere")
            << sandbox << "https://example.org/" << Verdict::OpenOutside;

        QTest::newRow("two sites: the second")
            << QStringList{QStringLiteral("https://norvik.app/"),
                           QStringLiteral("https://www.instagram.com/")}
            << "https://help.norvik.app/faq" << Verdict::Load;
        // Subdomain matching applies to names only: a host that merely ends in the configured IP
        // address is a different host.
        QTest::newRow("an IP site has no subdomains")
            << QStringList{QStringLiteral("https://10.0.0.5/")} << "https://1.10.0.0.5/"
            << Verdict::OpenOutside;
        // With an empty site list, even an https page is opened outside.
        QTest::newRow("no sites") << QStringList{} << "https://norvik.app/" << Verdict::OpenOutside;
    }
    void mainFrame() {
        QFETCH(QStringList, sites);
        QFETCH(QString, url);
        QFETCH(Verdict, expected);
        QList<QUrl> addresses;
        for (const QString &s : sites)
            addresses << QUrl(s);
        // forSites builds the policy from the URL list, and forMainFrame judges a top-level
        // navigation against it.
        QCOMPARE(webnav::Policy::forSites(addresses).forMainFrame(QUrl(url)), expected);
    }

    // Frames are part of the page around them: never sent to the browser, only kept off plain
    // http and local files.
    void subFrame_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<Verdict>("expected");
        // Unlike the main frame, an https frame from an unconfigured host loads in place, and so
        // does a blob URL.
        QTest::newRow("https elsewhere") << "https://captcha.example/frame" << Verdict::Load;
        QTest::newRow("an empty frame") << "about:srcdoc" << Verdict::Load;
        QTest::newRow("a blob") << "blob:https://www.instagram.com/1234" << Verdict::Load;
        QTest::newRow("plain http elsewhere") << "http://ads.example/" << Verdict::Refuse;
        QTest::newRow("a local file") << "file:///home/user/.ssh/id_rsa" << Verdict::Refuse;
        QTest::newRow("mail") << "mailto:x@example.org" << Verdict::Refuse;
    }
    void subFrame() {
        QFETCH(QString, url);
        QFETCH(Verdict, expected);
        const auto policy =
            webnav::Policy::forSites({QUrl(QStringLiteral("https://www.instagram.com/"))});
        // The same single-site policy judges every row, so only the frame URL varies.
        QCOMPARE(policy.forSubFrame(QUrl(url)), expected);
    }

    // displayHost gives the host text for the chrome. It keeps a written port, drops user name and
    // password, shows internationalised names in ASCII form, puts IPv6 in brackets, and returns an
    // empty string when there is no host.
    void displayHost_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "https://www.instagram.com/accounts/login/?next=%2F"
                               << "www.instagram.com";
        QTest::newRow("with port") << "http://127.0.0.1:4100/ig/"
                                   << "127.0.0.1:4100";
        QTest::newRow("no user info") << "https://user:pw@norvik.app/"
                                      << "norvik.app";
        // A Cyrillic "а" in place of the Latin one: shown as the name it really is.
        QTest::newRow("look-alike")
            << QStringLiteral("https://inst\u0430gram.com/") << "xn--instgram-46g.com";
        QTest::newRow("IPv6") << "http://[::1]:8080/"
                              << "[::1]:8080";
        QTest::newRow("no host") << "about:blank"
                                 << "";
    }
    void displayHost() {
        QFETCH(QString, url);
        QFETCH(QString, expected);
        QCOMPARE(webnav::displayHost(QUrl(url)), expected);
    }
};

// QTEST_MAIN creates the application object before the slots run.
QTEST_MAIN(TestWebNavigation)
#include "tst_web_navigation.moc"
