// The reduced-motion switch asks the desktop without holding up the caller: a stand-in
// "gsettings" on the PATH answers only when the test lets it.
#include "theme/motion.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// Each test drives the gsettings script through one file in the temporary directory, so the test
// decides both what the desktop answers and when it answers.
class TestMotion : public QObject {
    Q_OBJECT
    QTemporaryDir _dir;

    // Path the script polls for; the MOTION_GATE variable set in initTestCase points the script at
    // this same path.
    QString gate() const { return _dir.filePath(QStringLiteral("answer")); }

    // The stand-in's answer: written to the gate, which it waits for before it prints it.
    void answer(const QByteArray &output, int status = 0) {
        // Written under another name and then renamed, so the polling script never finds the gate
        // present but only partly written and reads an empty or cut-off answer.
        QFile f(gate() + QStringLiteral(".tmp"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Two lines: the first is what the script prints, the last its exit status; for example
        // "No such schema\n1\n" prints that text and exits with 1.
        f.write(output + '\n' + QByteArray::number(status) + '\n');
        f.close();
        QVERIFY(QFile::rename(f.fileName(), gate()));
    }

    void gtkSetting(const QByteArray &value) {
        // Lays out config/gtk-3.0/settings.ini under the directory given as XDG_CONFIG_HOME; an
        // empty value leaves the file empty, since opening it for writing truncates it.
        QVERIFY(QDir(_dir.path()).mkpath(QStringLiteral("config/gtk-3.0")));
        QFile f(_dir.filePath(QStringLiteral("config/gtk-3.0/settings.ini")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        if (!value.isEmpty())
            f.write("[Settings]\ngtk-enable-animations=" + value + '\n');
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(_dir.isValid());
        QFile script(_dir.filePath(QStringLiteral("gsettings")));
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The script sleeps in 0.02 s steps until the gate exists, so each run blocks for as long
        // as no answer has been written.
        script.write("#!/bin/sh\n"
                     "while [ ! -e \"$MOTION_GATE\" ]; do sleep 0.02; done\n"
                     "head -n 1 \"$MOTION_GATE\"\n"
                     "exit \"$(tail -n 1 \"$MOTION_GATE\")\"\n");
        script.close();
        // Owner execute permission is needed for the script to run by name from PATH.
        script.setPermissions(script.permissions() | QFile::ExeOwner);
        qputenv("MOTION_GATE", gate().toUtf8());
        // Prepended so this directory's gsettings is found before any installed one.
        qputenv("PATH", _dir.path().toUtf8() + ':' + qgetenv("PATH"));
        qputenv("XDG_CURRENT_DESKTOP", "GNOME");
        qputenv("XDG_CONFIG_HOME", _dir.filePath(QStringLiteral("config")).toUtf8());
        qunsetenv("NORVIK_REDUCE_MOTION");
    }

    void init() {
        // Removing the gate makes the next run of the script wait again, and the settings file and
        // override variable are reset so no test sees another's state.
        QFile::remove(gate());
        gtkSetting({});
        qunsetenv("NORVIK_REDUCE_MOTION");
    }

    // The first call answers before the desktop does; the desktop's answer applies when it
    // comes.
    void desktopAnswerAppliesWhenItComes() {
        // The spy is made before asking so that no emission is missed.
        QSignalSpy answered(CCReduceMotionWatch::instance(), &CCReduceMotionWatch::answered);
        ccAskReduceMotionAgain();
        // The gate is absent and the script is still waiting, so the call must return the default
        // without blocking.
        QCOMPARE(ccReduceMotion(), false);
        QCOMPARE(answered.count(), 0); // still waiting on the stand-in
        // "false" means animations are off, so the signal carries true and the stored value turns
        // to true.
        answer("false");
        QVERIFY(answered.wait(10000));
        QCOMPARE(answered.last().first().toBool(), true);
        QCOMPARE(ccReduceMotion(), true);
    }

    // Columns: the GTK file's gtk-enable-animations value (empty for no entry), the script's
    // output and exit status, and the expected reduce-motion result.
    void answers_data() {
        QTest::addColumn<QByteArray>("gtk");
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("expected");
        QTest::newRow("animations on") << QByteArray() << QByteArray("true") << 0 << false;
        QTest::newRow("animations off") << QByteArray() << QByteArray("false") << 0 << true;
        QTest::newRow("the store outranks the file")
            << QByteArray("false") << QByteArray("true") << 0 << false;
        QTest::newRow("no schema: the file decides")
            << QByteArray("false") << QByteArray("No such schema") << 1 << true;
        // The output 'maybe' cannot be used, so the file's value 0 counts as animations off and
        // gives true.
        QTest::newRow("an odd answer: the file decides")
            << QByteArray("0") << QByteArray("'maybe'") << 0 << true;
        // Neither source says anything, so motion stays on.
        QTest::newRow("nothing known") << QByteArray() << QByteArray() << 1 << false;
    }
    void answers() {
        QFETCH(QByteArray, gtk);
        QFETCH(QByteArray, output);
        QFETCH(int, status);
        QFETCH(bool, expected);
        gtkSetting(gtk);
        // The gate is written before asking, so the script answers as soon as it runs.
        answer(output, status);
        QSignalSpy answered(CCReduceMotionWatch::instance(), &CCReduceMotionWatch::answered);
        ccAskReduceMotionAgain();
        QVERIFY(answered.wait(10000));
        QCOMPARE(answered.last().first().toBool(), expected);
        QCOMPARE(ccReduceMotion(), expected);
    }

    void environmentWinsWithoutAsking() {
        // The gate alone would say animations are on and give false; the true result below shows
        // that the variable decided.
        answer("true");
        qputenv("NORVIK_REDUCE_MOTION", "1");
        QSignalSpy answered(CCReduceMotionWatch::instance(), &CCReduceMotionWatch::answered);
        ccAskReduceMotionAgain();
        // Settled on the spot, with no program asked.
        QCOMPARE(answered.count(), 1);
        QCOMPARE(ccReduceMotion(), true);
    }
};

QTEST_MAIN(TestMotion)
#include "tst_motion.moc"
