// Every icon the code names is among the bundled ones: an icon missing from the resources
// draws nothing, and nothing else would tell. The sources under app/ are read for names in two
// ways: the arguments of the calls and records that take an icon, and any literal that is the
// name of a Lucide icon at all (which catches a name kept in a constant first).

#include "widgets/cc_paint.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

// Where a call or a record takes an icon name: the argument's index and, when that argument is
// itself a braced record, the member's index inside it.
struct IconSink {
    const char *name;
    int argument;
    int member = -1;
};

constexpr IconSink kSinks[] = {
    {"ccDrawIcon", 2},      {"ccIconPixmap", 0},     {"CCIconButton", 0},
    {"IconMark", 0},        {"setLeadingIcon", 0},   {"MediaAttachmentButton", 1},
    {"CCEmptyState", 0, 0}, {"CCEmptyStateData", 0}, {"CCPill", 0, 3},
    {"CCPillData", 3},      {"CCSegment", 2},        {"CCNavItem", 0},
    {"SheetOption", 4},
};

// Literals of the service's data and of the screens' texts that happen to be Lucide names.
const QSet<QString> kNotIcons{
    QStringLiteral("files"),
    QStringLiteral("group"),
    QStringLiteral("images"),
    QStringLiteral("numbers"),
    QStringLiteral("share"),
    QStringLiteral("summary"),
    QStringLiteral("text"),
    QStringLiteral("type"),
    // Knowledge and profile data: a trigger value, JSON keys and menu values.
    QStringLiteral("angry"),
    QStringLiteral("cap"),
    QStringLiteral("currency"),
    QStringLiteral("delete"),
    QStringLiteral("edit"),
    QStringLiteral("tags"),
    // Export notices count their rows; the shortcut table names its actions.
    QStringLiteral("rows"),
    QStringLiteral("palette"),
    QStringLiteral("sheet"),
};

QString sourceDir() {
    const QString fromEnv = qEnvironmentVariable("NORVIK_SOURCE_DIR");
    return fromEnv.isEmpty() ? QStringLiteral(NORVIK_SOURCE_DIR) : fromEnv;
}

bool looksLikeIconName(const QString &s) {
    static const QRegularExpression name(QStringLiteral("^[a-z0-9]+(-[a-z0-9]+)*$"));
    return name.match(s).hasMatch();
}

// The string literals in a piece of code, in order.
QStringList literalsIn(const QString &code) {
    static const QRegularExpression literal(QString::fromUtf8(R"re("((?:[^"\\\n]|\\.)*)")re"));
    QStringList out;
    for (auto it = literal.globalMatch(code); it.hasNext();)
        out << it.next().captured(1);
    return out;
}

// The top-level, comma-separated parts between the bracket at `open` and its partner; the end
// of the text closes whatever is left open.
QStringList splitArguments(const QString &code, qsizetype open) {
    QStringList parts;
    QString current;
    int depth = 0;
    bool inString = false;
    for (qsizetype i = open + 1; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (inString) {
            current += c;
            if (c == u'\\' && i + 1 < code.size())
                current += code.at(++i);
            else if (c == u'"')
                inString = false;
            continue;
        }
        if (c == u'"') {
            inString = true;
        } else if (c == u'(' || c == u'{' || c == u'[') {
            ++depth;
        } else if (c == u')' || c == u'}' || c == u']') {
            if (depth == 0)
                break;
            --depth;
        } else if (c == u',' && depth == 0) {
            parts << current.trimmed();
            current.clear();
            continue;
        }
        current += c;
    }
    if (!current.trimmed().isEmpty())
        parts << current.trimmed();
    return parts;
}

// Icon names handed to the sinks in `code`, and the members of the CCIcons table.
QStringList iconsPassedIn(const QString &code) {
    QStringList names;
    for (const IconSink &sink : kSinks) {
        // "Name(", "Name{" or "Name variable{": a call or a record being built.
        const QRegularExpression use(
            QString::fromUtf8(R"(\b%1\b\s*(?:\w+\s*)?([({]))").arg(QLatin1String(sink.name)));
        for (auto it = use.globalMatch(code); it.hasNext();) {
            const auto m = it.next();
            const QStringList args = splitArguments(code, m.capturedStart(1));
            if (args.size() <= sink.argument)
                continue;
            QString arg = args.at(sink.argument);
            if (sink.member >= 0) {
                if (!arg.startsWith(u'{'))
                    continue;
                const QStringList members = splitArguments(arg, 0);
                if (members.size() <= sink.member)
                    continue;
                arg = members.at(sink.member);
            }
            for (const QString &l : literalsIn(arg)) {
                if (looksLikeIconName(l))
                    names << l;
            }
        }
    }
    static const QRegularExpression assigned(
        QString::fromUtf8(R"(\bicon\s*=\s*(?:QStringLiteral|QLatin1String)?\(?\s*"([^"]*)\")"));
    for (auto it = assigned.globalMatch(code); it.hasNext();)
        names << it.next().captured(1);
    static const QRegularExpression table(QString::fromUtf8(R"(namespace CCIcons\s*\{([^}]*)\})"));
    for (auto it = table.globalMatch(code); it.hasNext();)
        names << literalsIn(it.next().captured(1));
    return names;
}

struct Use {
    QString name;
    QString where;
};

} // namespace

class TestBundledIcons : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        if (!ccHasIcon(QStringLiteral("x")))
            QSKIP("this build has no bundled icons (resources/vendor is not installed)");
        const QDir app(sourceDir() + QStringLiteral("/app"));
        QVERIFY2(app.exists(), qPrintable(app.path()));
        QDirIterator it(app.path(), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            _sources.insert(app.relativeFilePath(path), QString::fromUtf8(f.readAll()));
        }
        QDir lucide(sourceDir() +
                    QStringLiteral("/resources/vendor/node_modules/lucide-static/icons"));
        for (const QString &svg : lucide.entryList({QStringLiteral("*.svg")}, QDir::Files))
            _lucide.insert(svg.chopped(4));
    }

    void sinksAreRead_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("drawn, with a rect built inline")
            << R"(ccDrawIcon(&p, QRectF(x, y + (h - s) / 2, s, s), QStringLiteral("camera"), c);)"
            << QStringList{"camera"};
        QTest::newRow("either side of a choice")
            << R"(ccDrawIcon(&p, r, broken ? QStringLiteral("image-off") : QStringLiteral("image"),
                  AppColors::faint);)"
            << QStringList{"image-off", "image"};
        QTest::newRow("a name held in a variable is not a literal")
            << R"(ccDrawIcon(p, box, kTrash, AppColors::white);)" << QStringList{};
        QTest::newRow("icon button, not its label")
            << R"(new CCIconButton(QStringLiteral("x"), QStringLiteral("Close"), [] {}, {}, card);)"
            << QStringList{"x"};
        QTest::newRow("empty state record inside a call")
            << R"(new CCEmptyState({QStringLiteral("inbox"), QString::fromLatin1(kTitle),
                 QStringLiteral("some text"), AppColors::gold}, nullptr, _stack);)"
            << QStringList{"inbox"};
        QTest::newRow("pill record: the icon member only")
            << R"(new CCPill({QStringLiteral("daily"), AppColors::gold, {}, QStringLiteral("calendar"), false});)"
            << QStringList{"calendar"};
        QTest::newRow("sheet option built in a variable")
            << R"(ui::SheetOption gallery{QStringLiteral("gallery"), QStringLiteral("Gallery"), {},
                 true, QStringLiteral("image")};)"
            << QStringList{"image"};
        QTest::newRow("assigned to an icon member")
            << R"(empty.icon = QStringLiteral("message-circle");)" << QStringList{"message-circle"};
        QTest::newRow("the icon table") << R"(namespace CCIcons {
inline constexpr auto brand = "message-circle";
inline constexpr auto plus = "plus";
})" << QStringList{"message-circle", "plus"};
    }

    void sinksAreRead() {
        QFETCH(QString, code);
        QFETCH(QStringList, names);
        QCOMPARE(iconsPassedIn(code), names);
    }

    void everyIconNamedInTheCodeIsBundled() {
        QList<Use> uses;
        for (auto it = _sources.cbegin(); it != _sources.cend(); ++it) {
            for (const QString &name : iconsPassedIn(it.value()))
                uses.append({name, it.key()});
            // A Lucide name kept in a constant or passed through a helper first.
            for (const QString &l : literalsIn(it.value())) {
                if (_lucide.contains(l) && !kNotIcons.contains(l))
                    uses.append({l, it.key()});
            }
        }
        // The scan does reach the code: the inbox's refresh button and the thread's clip.
        const auto used = [&uses](const QString &name, const QString &file) {
            return std::any_of(uses.cbegin(), uses.cend(),
                               [&](const Use &u) { return u.name == name && u.where == file; });
        };
        QVERIFY(
            used(QStringLiteral("refresh-cw"), QStringLiteral("widgets/cc_pull_to_refresh.cpp")));
        QVERIFY(used(QStringLiteral("paperclip"),
                     QStringLiteral("pages/v2/conversation/thread_view.cpp")));

        QStringList missing;
        for (const Use &u : std::as_const(uses)) {
            if (!ccHasIcon(u.name))
                missing << QStringLiteral("%1 (%2)").arg(u.name, u.where);
        }
        missing.removeDuplicates();
        QVERIFY2(missing.isEmpty(),
                 qPrintable(QStringLiteral("not bundled: %1. Add the Lucide name to NORVIK_ICONS "
                                           "in cmake/resources.cmake (or, for a word that is not "
                                           "an icon, to kNotIcons here).")
                                .arg(missing.join(QStringLiteral(", ")))));
    }

private:
    QHash<QString, QString> _sources; // path under app/ → text
    QSet<QString> _lucide;
};

QTEST_MAIN(TestBundledIcons)
#include "tst_bundled_icons.moc"
