// The send interval screen's logic: the stepper's lower bound, saving, and the stored value as
// a later run reads it.

#include "api/shared_service.h"
#include "fake_ui_host.h"
#include "pages/v2/message_interval/message_interval_state.h"
#include "platform/default_facilities.h"
#include "platform/registry.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A store that cannot be written, as a read-only settings file behaves.
class ReadOnlyStore final : public platform::KeyValueStoreFacility {
public:
    // Reports nothing stored and hands back each fallback, while every write and remove answers
    // false, so reads give defaults and any save fails.
    bool contains(const QString &) const override { return false; }
    QVariant value(const QString &, const QVariant &fallback) const override { return fallback; }
    bool setValue(const QString &, const QVariant &) override { return false; }
    bool remove(const QString &) override { return false; }
};

} // namespace

class TestMessageIntervalState : public QObject {
    Q_OBJECT
    QTemporaryDir _dir;

    // A fresh store object on the same file, as the next run of the program has.
    void restart() {
        // Replacing the registry's store with a new SettingsKeyValueStore drops whatever the old
        // object held in memory, so later reads come only from the file.
        platform::registry().keyValueStore = std::make_shared<platform::SettingsKeyValueStore>(
            _dir.filePath(QStringLiteral("prefs.ini")));
    }

private Q_SLOTS:
    void init() {
        // _dir lives as long as the test object, so without this removal one test's saved value
        // would carry over into the next.
        QFile::remove(_dir.filePath(QStringLiteral("prefs.ini")));
        restart();
    }

    void theStepperStopsAtTwo() {
        ScopedFakeUi fake;
        MessageIntervalState s;
        s.open();
        QCOMPARE(s.value(), 2); // a fresh installation
        QVERIFY(!s.canDecrease());
        // At the lower bound of 2, decrease() leaves the value unchanged instead of going to 1.
        s.decrease();
        QCOMPARE(s.value(), 2);
        s.increase();
        QCOMPARE(s.value(), 3);
        QVERIFY(s.canDecrease());
        s.decrease();
        QCOMPARE(s.value(), 2);
        QVERIFY(!s.canDecrease());
        QVERIFY(s.canIncrease());
        // Stepping is not saving.
        QVERIFY(!platform::registry().keyValueStore->contains(
            QString::fromLatin1(prefs::kMessageIntervalTime)));
    }

    void aSavedValueIsWhatTheNextRunReads() {
        ScopedFakeUi fake;
        {
            MessageIntervalState s;
            s.open();
            // Five steps up from the default 2 give 7, the value the next run must read.
            for (int i = 0; i < 5; ++i)
                s.increase();
            QList<bool> savingSeen;
            // Records saving() at each changed signal, so the order of states during save() can be
            // compared afterwards.
            connect(&s, &MessageIntervalState::changed, this, [&] { savingSeen << s.saving(); });
            s.save();
            QCOMPARE(savingSeen, QList<bool>({true, false})); // "Saving…" while it is written
            QCOMPARE(fake.host.notices.size(), 1);
            const ui::Notice n = fake.host.notices.last().notice;
            QCOMPARE(n.text, QStringLiteral("Message interval time saved successfully!"));
            QCOMPARE(n.tone, ui::Tone::Success);
            QCOMPARE(n.durationMs, 4000);
        }
        // A fresh store on the same file, so the 7 read next can only come from what save() wrote
        // to disk.
        restart();
        QCOMPARE(SharedPreferenceService::getIntervalTime(), 7);
        MessageIntervalState again;
        again.open();
        QCOMPARE(again.value(), 7);
        // Leaving without saving discards the change.
        again.increase();
        // close() without save() must not write, so the stored value stays 7.
        again.close();
        restart();
        QCOMPARE(SharedPreferenceService::getIntervalTime(), 7);
    }

    void aFailedWriteSaysSoAndKeepsTheValue() {
        ScopedFakeUi fake;
        // Installed after init, so every write in this test fails.
        platform::registry().keyValueStore = std::make_shared<ReadOnlyStore>();
        MessageIntervalState s;
        s.open();
        s.increase();
        s.save();
        QCOMPARE(fake.host.lastNoticeText(),
                 QStringLiteral("Error saving message interval time: the setting could not be "
                                "written"));
        QCOMPARE(fake.host.notices.last().notice.tone, ui::Tone::Error);
        // A failed write keeps the on-screen value at 3, clears the saving flag and returns the
        // button to its idle label.
        QCOMPARE(s.value(), 3);
        QVERIFY(!s.saving());
        QCOMPARE(s.saveLabel(), QStringLiteral("Save"));
    }

    void aStoredValueBelowTheLowestIsShownAsTheLowest_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("shown");
        // Values below 2, negative values and text that is not a number all read as 2; 10 lies
        // above the bound and is shown as stored.
        QTest::newRow("one") << QVariant(1) << 2;
        QTest::newRow("negative") << QVariant(-5) << 2;
        QTest::newRow("not a number") << QVariant(QStringLiteral("fast")) << 2;
        QTest::newRow("ten") << QVariant(10) << 10;
    }
    void aStoredValueBelowTheLowestIsShownAsTheLowest() {
        QFETCH(QVariant, stored);
        QFETCH(int, shown);
        // Writes straight into the store, bypassing the screen, to set up the value that open()
        // will read.
        QVERIFY(platform::registry().keyValueStore->setValue(
            QString::fromLatin1(prefs::kMessageIntervalTime), stored));
        MessageIntervalState s;
        s.open();
        QCOMPARE(s.value(), shown);
        // canDecrease holds only when the shown value is above the bound of 2.
        QCOMPARE(s.canDecrease(), shown > 2);
        // What a bulk send reads is what the screen shows.
        QCOMPARE(SharedPreferenceService::getIntervalTime(), shown);
    }
};

QTEST_GUILESS_MAIN(TestMessageIntervalState)
#include "tst_message_interval_state.moc"
