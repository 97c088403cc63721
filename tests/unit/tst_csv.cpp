// The one CSV writer: quoting only where needed, CR LF line ends, UTF-8, and a file that
// appears whole or not at all.

#include "utils/csv.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestCsv : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fields_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "hello world" << "hello world";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("leading plus stays") << "+971501234567" << "+971501234567";
        QTest::newRow("comma") << "a,b" << "\"a,b\"";
        QTest::newRow("quote doubled") << "say \"hi\"" << "\"say \"\"hi\"\"\"";
        QTest::newRow("line feed") << "one\ntwo" << "\"one\ntwo\"";
        QTest::newRow("carriage return") << "one\rtwo" << "\"one\rtwo\"";
        QTest::newRow("semicolon and tab need nothing") << "a;b\tc" << "a;b\tc";
        QTest::newRow("arabic") << QString::fromUtf8("مرحبا، كيف") << QString::fromUtf8("مرحبا، كيف");
    }
    void fields() {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QCOMPARE(csv::field(value), expected);
    }

    void rowsEndWithCrLf() {
        QCOMPARE(csv::row({"a", "b,c", ""}), QStringLiteral("a,\"b,c\",\r\n"));
        QCOMPARE(csv::text({{"h1", "h2"}, {"1", "2"}}), QStringLiteral("h1,h2\r\n1,2\r\n"));
        QCOMPARE(csv::text({}), QString());
    }

    void writesUtf8AndReplacesWhole() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.csv"));
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("an older, longer file that must not leave a tail behind\r\n");
        }
        const auto written = csv::write(path, {{"name", "note"}, {QString::fromUtf8("سارة"), "x\"y"}});
        QVERIFY2(written.ok, qPrintable(written.error));
        QFile in(path);
        QVERIFY(in.open(QIODevice::ReadOnly));
        QCOMPARE(in.readAll(), QString::fromUtf8("name,note\r\nسارة,\"x\"\"y\"\r\n").toUtf8());
    }

    void unwritablePathFailsWithAReason() {
        QTemporaryDir dir;
        const auto written =
            csv::writeText(dir.filePath(QStringLiteral("missing/folder/out.csv")), "a\r\n");
        QVERIFY(!written.ok);
        QVERIFY(!written.error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCsv)
#include "tst_csv.moc"
