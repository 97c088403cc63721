// The code stands on floors: the core, then the design system, then the features side by side,
// then the shell that composes them. A feature that includes another feature's file makes the
// two one piece without saying so; what two features share belongs in widgets/ or the core.

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

QString sourceDir() {
    const QString fromEnv = qEnvironmentVariable("NORVIK_SOURCE_DIR");
    return fromEnv.isEmpty() ? QStringLiteral(NORVIK_SOURCE_DIR) : fromEnv;
}

// The feature folder a path under app/ belongs to, or nothing for the shared and shell files.
QString featureOf(const QString &path) {
    static const QRegularExpression feature(QStringLiteral("^pages/v2/([^/]+)/"));
    const auto m = feature.match(path);
    return m.hasMatch() ? m.captured(1) : QString();
}

bool isView(const QString &path) {
    static const QRegularExpression core(QStringLiteral(
        "^(api|platform|model|provider|routes|utils)/|_(state|channel|actions)\\.(h|cpp)$"));
    return !core.match(path).hasMatch();
}

struct Include {
    QString from;
    QString to;
};

QList<Include> includesUnder(const QString &folder) {
    static const QRegularExpression include(QStringLiteral("^#include \"([^\"]+)\""),
                                            QRegularExpression::MultilineOption);
    const QString app = sourceDir() + QStringLiteral("/app/");
    QList<Include> out;
    QDirIterator it(app + folder, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(f.readAll());
        const QString from = file.mid(app.size());
        for (auto m = include.globalMatch(text); m.hasNext();)
            out.append({from, m.next().captured(1)});
    }
    return out;
}

QString describe(const QStringList &faults) {
    return faults.join(QStringLiteral("\n"));
}

} // namespace

class TestFloors : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void featuresIncludeNoOtherFeature() {
        const QList<Include> includes = includesUnder(QStringLiteral("pages/v2"));
        QVERIFY(!includes.isEmpty());
        QStringList faults;
        for (const Include &i : includes) {
            const QString to = featureOf(i.to);
            if (!to.isEmpty() && to != featureOf(i.from))
                faults.append(i.from + QStringLiteral(" includes ") + i.to);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(describe(faults)));
    }

    // The design system and the core are below every feature: they never reach up into one.
    void sharedFloorsIncludeNoFeature() {
        QStringList faults;
        for (const QString &floor :
             {QStringLiteral("widgets"), QStringLiteral("theme"), QStringLiteral("api"),
              QStringLiteral("model"), QStringLiteral("provider"), QStringLiteral("routes"),
              QStringLiteral("utils"), QStringLiteral("platform")}) {
            for (const Include &i : includesUnder(floor)) {
                if (i.to.startsWith(QStringLiteral("pages/v2/")) ||
                    i.to.startsWith(QStringLiteral("pages/desktop_v2/")))
                    faults.append(i.from + QStringLiteral(" includes ") + i.to);
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(describe(faults)));
    }

    // The compiler refuses a task dropped on the floor; a cast to void would silence it, so a
    // coroutine of the application is never cast away.
    void noTaskIsCastAway() {
        static const QRegularExpression coroutine(
            QStringLiteral("QCoro::Task<[^;{()]*>\\s+(?:\\w+::)*(\\w+)\\s*\\("));
        static const QRegularExpression castAway(
            QStringLiteral("\\(void\\)\\s*(?:[\\w.>-]+(?:->|\\.))?(\\w+)\\s*\\("));
        const QString app = sourceDir() + QStringLiteral("/app/");
        QHash<QString, QString> texts;
        QDirIterator it(app, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly))
                texts.insert(f.fileName().mid(app.size()), QString::fromUtf8(f.readAll()));
        }
        QSet<QString> coroutines;
        for (const QString &text : std::as_const(texts)) {
            for (auto m = coroutine.globalMatch(text); m.hasNext();)
                coroutines.insert(m.next().captured(1));
        }
        QVERIFY(coroutines.contains(QStringLiteral("exportExcel")));
        QStringList faults;
        for (auto t = texts.cbegin(); t != texts.cend(); ++t) {
            for (auto m = castAway.globalMatch(t.value()); m.hasNext();) {
                const auto found = m.next();
                if (coroutines.contains(found.captured(1)))
                    faults.append(t.key() + QStringLiteral(": ") + found.captured(0));
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(describe(faults)));
    }

    // The rule the build uses to put a file in the core, checked on what the core includes.
    void coreIncludesNoFeatureView() {
        QStringList faults;
        for (const Include &i : includesUnder(QStringLiteral("pages"))) {
            if (!isView(i.from) && i.to.startsWith(QStringLiteral("pages/")) && isView(i.to))
                faults.append(i.from + QStringLiteral(" includes ") + i.to);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(describe(faults)));
    }
};

QTEST_GUILESS_MAIN(TestFloors)
#include "tst_floors.moc"
