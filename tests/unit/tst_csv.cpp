// The one CSV writer: quoting only where needed, CR LF line ends, UTF-8, cells a spreadsheet
// would run kept as text, and a file that appears whole or not at all.

#include "utils/csv.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Each test checks csv's output text or the bytes on disk, character for character, so any change
// to quoting, line endings or encoding shows up as a mismatch.
class TestCsv : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A cell is wrapped in double quotes only when it holds a comma, a double quote, LF or CR, and
    // its inner quotes are doubled; semicolons and tabs alone leave it bare, and an empty cell
    // stays empty.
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
        // What a spreadsheet would run starts with an apostrophe; numbers and phones stay.
        QTest::newRow("formula") << "=1+1" << "'=1+1";
        QTest::newRow("at function") << "@SUM(A1)" << "'@SUM(A1)";
        // A leading plus or minus counts as a formula when arithmetic or a reference follows it;
        // the rows further down show which signed values stay untouched.
        QTest::newRow("plus formula") << "+cmd|' /C calc'!A0" << "'+cmd|' /C calc'!A0";
        QTest::newRow("minus formula") << "-2+3+cmd|' /C calc'!A0" << "'-2+3+cmd|' /C calc'!A0";
        // The apostrophe is added first and quoting comes after, so the mark ends up inside the
        // quotes and every quote in the formula is doubled.
        QTest::newRow("formula with a comma is quoted after the mark")
            << "=HYPERLINK(\"http://x\",\"a,b\")" << "\"'=HYPERLINK(\"\"http://x\"\",\"\"a,b\"\")\"";
        // A leading tab or CR is marked as well; the CR also forces quoting, but the tab does not.
        QTest::newRow("leading tab") << "\t=1" << "'\t=1";
        QTest::newRow("leading carriage return") << "\r=1" << "\"'\r=1\"";
        QTest::newRow("sign alone") << "+" << "'+";
        // Plain digits and blanks after a plus stay untouched, while a dash after the plus reads
        // as subtraction and gets the mark; a lone minus before a decimal number is still a
        // number.
        QTest::newRow("phone with blanks") << "+971 50 111 2222" << "+971 50 111 2222";
        QTest::newRow("phone with dashes is arithmetic") << "+971-50-111" << "'+971-50-111";
        QTest::newRow("negative amount") << "-42.5" << "-42.5";
        QTest::newRow("equals later") << "a=1" << "a=1";
    }
    void fields() {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QCOMPARE(csv::field(value), expected);
    }

    // row joins its cells with commas, so an empty last cell leaves a trailing comma, and every
    // row, the last one included, ends in CR LF; an empty table gives empty text.
    void rowsEndWithCrLf() {
        QCOMPARE(csv::row({"a", "b,c", ""}), QStringLiteral("a,\"b,c\",\r\n"));
        QCOMPARE(csv::text({{"h1", "h2"}, {"1", "2"}}), QStringLiteral("h1,h2\r\n1,2\r\n"));
        QCOMPARE(csv::text({}), QString());
    }

    // A longer file is written first, so a leftover tail would show up after the new content in
    // readAll; the exact byte comparison also proves plain UTF-8 with nothing before the header.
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

    // A parent folder that doesn't exist is not created: writeText reports failure and a non-empty
    // reason.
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
