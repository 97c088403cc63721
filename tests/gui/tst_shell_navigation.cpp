// The page stack: routes, results of pushed pages, replacing, and the back action.

#include "widgets/shell/first_field.h"
#include "widgets/shell/page_stack.h"

#include <QCoroTask>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Pages of these test routes carry their arguments and count how many are alive.
int gAlive = 0;

// Each instance raises gAlive and its destructor lowers it, so cleanup's check that gAlive is 0
// proves every page the stack built was destroyed. Pages of the other routes are plain QWidgets
// and are not counted.
class TestPage final : public QWidget {
public:
    explicit TestPage(const QVariantMap &args) {
        ++gAlive;
        // labelOf reads this property back; a missing "label" argument gives an invalid QVariant
        // and so an empty label.
        setProperty("label", args.value(QStringLiteral("label")));
        // The property is set only when the argument is present. Rows whose mayClose is an invalid
        // QVariant leave the page without it, while false or true let the page refuse or allow the
        // back action.
        if (args.contains(QStringLiteral("mayClose")))
            setProperty("norvikMayClose", args.value(QStringLiteral("mayClose")));
        // Gives the page a focusable child for the focus assertions, which look it up by the
        // object name "field".
        auto *field = new QLineEdit(this);
        field->setObjectName(QStringLiteral("field"));
    }
    ~TestPage() override { --gAlive; }
};

// These are namespace-scope objects, so both routes exist before QTEST_MAIN runs the first test.
// The factory receives the arguments passed to push, replace or replaceAll.
const RouteRegistrar kA("/test/a", [](const QVariantMap &args) { return new TestPage(args); });
const RouteRegistrar kB("/test/b", [](const QVariantMap &args) { return new TestPage(args); });
// A second registration of the same route with a higher priority wins whatever the order.
const RouteRegistrar kPrimary(
    "/test/dup",
    [](const QVariantMap &) {
        // Named so higherPriorityRegistrationWins can tell which factory built the page; the
        // trailing 1 is its priority.
        auto *w = new QWidget;
        w->setObjectName(QStringLiteral("primary"));
        return w;
    },
    1);
// Same route, registered after kPrimary in this file and with no priority argument; the test still
// expects kPrimary's page.
const RouteRegistrar kInterim("/test/dup", [](const QVariantMap &) {
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("interim"));
    return w;
});

// A form whose first control is a button: it names the field the keyboard starts on.
const RouteRegistrar kForm("/test/form", [](const QVariantMap &) {
    auto *page = new QWidget;
    auto *col = new QVBoxLayout(page);
    // The button comes first in the layout and takes focus by tab and click, so a page that only
    // took its first control would land here; the test expects the line edit instead.
    auto *back = new QPushButton(QStringLiteral("Back"), page);
    back->setFocusPolicy(Qt::StrongFocus);
    col->addWidget(back);
    auto *name = new QLineEdit(page);
    name->setObjectName(QStringLiteral("name"));
    col->addWidget(name);
    // Names the line edit as the field the page opens on; aFormOpensOnItsFirstField looks it up by
    // the object name "name".
    shell::setFirstField(page, name);
    return page;
});

// Returns an empty string for a null page, so a label comparison fails instead of dereferencing
// null.
QString labelOf(QWidget *page) {
    return page ? page->property("label").toString() : QString();
}

} // namespace

class TestShellNavigation : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test: a fresh window with a PageStack child, installed as the global
    // navigator so a page's own handlers can reach it. Waiting for activation is needed because
    // the focus assertions only hold in the active window.
    void init() {
        _window = std::make_unique<QWidget>();
        _window->resize(600, 400);
        _stack = new PageStack(_window.get());
        _stack->resize(600, 400);
        ui::setNavigator(_stack);
        _window->show();
        _window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(_window.get()));
    }

    void cleanup() {
        _window.reset();
        // Pages may be released with deleteLater; flushing DeferredDelete events makes sure they
        // are gone before gAlive is checked. The navigator must be null again once its stack has
        // been destroyed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(gAlive, 0);
        QCOMPARE(ui::navigator(), nullptr);
    }

    void pushResolvesWithThePoppedValue() {
        _stack->replaceAll(QStringLiteral("/test/a"),
                           {{QStringLiteral("label"), QStringLiteral("root")}});
        std::optional<QVariant> result;
        auto task = _stack->push(QStringLiteral("/test/b"),
                                 {{QStringLiteral("label"), QStringLiteral("child")}});
        task.then([&](const QVariant &v) { result = v; });
        QCOMPARE(_stack->routes(), QStringList({"/test/a", "/test/b"}));
        QCOMPARE(labelOf(_stack->currentPage()), QStringLiteral("child"));
        QVERIFY(_stack->canPop());
        QVERIFY(!result);

        _stack->pop(QStringLiteral("picked"));
        QTRY_VERIFY(result.has_value());
        QCOMPARE(result->toString(), QStringLiteral("picked"));
        QCOMPARE(labelOf(_stack->currentPage()), QStringLiteral("root"));
        QVERIFY(!_stack->canPop());
        // One page is left, the root: the popped child was destroyed, possibly after a deferred
        // delete.
        QTRY_COMPARE(gAlive, 1);
    }

    void replaceAllSettlesEveryWaiterWithNothing() {
        _stack->replaceAll(QStringLiteral("/test/a"));
        QList<QVariant> results;
        auto t1 = _stack->push(QStringLiteral("/test/b"));
        t1.then([&](const QVariant &v) { results << v; });
        auto t2 = _stack->push(QStringLiteral("/test/a"));
        t2.then([&](const QVariant &v) { results << v; });
        // The root plus the two pushes; neither waiter has been answered yet.
        QCOMPARE(_stack->depth(), 3);

        _stack->replaceAll(QStringLiteral("/test/b"),
                           {{QStringLiteral("label"), QStringLiteral("login")}});
        QTRY_COMPARE(results.size(), 2);
        // Both waiters get an invalid QVariant, not a value from any page.
        QVERIFY(!results[0].isValid() && !results[1].isValid());
        QCOMPARE(_stack->routes(), QStringList({"/test/b"}));
        QVERIFY(!_stack->canPop());
        // Nothing of the old stack can be returned to.
        QVERIFY(!_stack->back());
        QCOMPARE(labelOf(_stack->currentPage()), QStringLiteral("login"));
        // Only the login page is alive, so all three pages of the old stack were destroyed.
        QTRY_COMPARE(gAlive, 1);
    }

    void replaceSwapsOnlyTheTop() {
        _stack->replaceAll(QStringLiteral("/test/a"),
                           {{QStringLiteral("label"), QStringLiteral("root")}});
        bool settled = false;
        auto t = _stack->push(QStringLiteral("/test/b"));
        // The waiter of the replaced page is settled; its value is not checked.
        t.then([&](const QVariant &) { settled = true; });
        _stack->replace(QStringLiteral("/test/a"),
                        {{QStringLiteral("label"), QStringLiteral("swapped")}});
        QTRY_VERIFY(settled);
        // The root stays; only the top entry changed, from /test/b to a second /test/a.
        QCOMPARE(_stack->routes(), QStringList({"/test/a", "/test/a"}));
        QCOMPARE(labelOf(_stack->currentPage()), QStringLiteral("swapped"));
    }

    void unknownRouteLeavesTheStackAlone() {
        _stack->replaceAll(QStringLiteral("/test/a"));
        std::optional<QVariant> result;
        auto t = _stack->push(QStringLiteral("/nowhere"));
        t.then([&](const QVariant &v) { result = v; });
        // Pushing an unknown route still settles its waiter, with an invalid QVariant, and adds
        // nothing.
        QTRY_VERIFY(result.has_value());
        QVERIFY(!result->isValid());
        // An unknown route makes replaceAll keep the existing stack rather than clearing it first;
        // replace likewise keeps the top page.
        _stack->replaceAll(QStringLiteral("/nowhere"));
        _stack->replace(QStringLiteral("/nowhere"));
        QCOMPARE(_stack->routes(), QStringList({"/test/a"}));
    }

    void higherPriorityRegistrationWins() {
        _stack->replaceAll(QStringLiteral("/test/dup"));
        QCOMPARE(_stack->currentPage()->objectName(), QStringLiteral("primary"));
    }

    void escapeAndBackKeysCloseTheTopPage_data() {
        // Key and modifiers travel as ints and are cast back in the test. The "shift+escape" row
        // checks that Escape with Shift is not taken as back.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QVariant>("mayClose");
        QTest::addColumn<bool>("closes");
        QTest::newRow("escape") << int(Qt::Key_Escape) << int(Qt::NoModifier) << QVariant() << true;
        QTest::newRow("alt+left") << int(Qt::Key_Left) << int(Qt::AltModifier) << QVariant()
                                  << true;
        QTest::newRow("back key") << int(Qt::Key_Back) << int(Qt::NoModifier) << QVariant() << true;
        QTest::newRow("page refuses")
            << int(Qt::Key_Escape) << int(Qt::NoModifier) << QVariant(false) << false;
        QTest::newRow("page allows")
            << int(Qt::Key_Escape) << int(Qt::NoModifier) << QVariant(true) << true;
        QTest::newRow("shift+escape is not back")
            << int(Qt::Key_Escape) << int(Qt::ShiftModifier) << QVariant() << false;
    }

    void escapeAndBackKeysCloseTheTopPage() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QVariant, mayClose);
        QFETCH(bool, closes);
        _stack->replaceAll(QStringLiteral("/test/a"),
                           {{QStringLiteral("label"), QStringLiteral("root")}});
        auto *root = _stack->currentPage();
        auto *rootField = root->findChild<QLineEdit *>(QStringLiteral("field"));
        // QTRY is needed because focus reaches the root field only after the event loop has run.
        QTRY_COMPARE(QApplication::focusWidget(), rootField);

        QVariantMap args{{QStringLiteral("label"), QStringLiteral("top")}};
        if (mayClose.isValid())
            args.insert(QStringLiteral("mayClose"), mayClose);
        // t is held but not observed. On the refusing row the top page stays, and cleanup destroys
        // it with the window.
        auto t = _stack->push(QStringLiteral("/test/b"), args);
        auto *topField = _stack->currentPage()->findChild<QLineEdit *>(QStringLiteral("field"));
        // The keyboard follows onto the new page.
        QTRY_COMPARE(QApplication::focusWidget(), topField);

        QTest::keyClick(topField, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(labelOf(_stack->currentPage()),
                 closes ? QStringLiteral("root") : QStringLiteral("top"));
        if (closes) {
            // and comes back to where it was on the page below, with its focus ring.
            QTRY_COMPARE(QApplication::focusWidget(), rootField);
            // The window's keyboard-focus-change attribute is what makes styles draw the focus
            // ring, so focus that returns after a key press must show it.
            QVERIFY(rootField->window()->testAttribute(Qt::WA_KeyboardFocusChange));
        }
    }

    // A form opens on the field it names, not on its first control; a page naming none opens
    // on its first control.
    void aFormOpensOnItsFirstField() {
        _stack->replaceAll(QStringLiteral("/test/a"), {});
        auto task = _stack->push(QStringLiteral("/test/form"), {});
        QTRY_COMPARE(QApplication::focusWidget(),
                     _stack->currentPage()->findChild<QLineEdit *>(QStringLiteral("name")));
        // Popping first puts /test/b on the root, so the second check runs on a freshly pushed
        // page that names no first field.
        _stack->pop();
        auto plain = _stack->push(QStringLiteral("/test/b"), {});
        QTRY_COMPARE(QApplication::focusWidget(),
                     _stack->currentPage()->findChild<QLineEdit *>(QStringLiteral("field")));
    }

    void escapeOnTheRootDoesNothing() {
        _stack->replaceAll(QStringLiteral("/test/a"),
                           {{QStringLiteral("label"), QStringLiteral("root")}});
        auto *field = _stack->currentPage()->findChild<QLineEdit *>(QStringLiteral("field"));
        // Escape on the only page leaves it in place, and an explicit pop on the root is also a
        // no-op; depth stays 1 both times.
        QTest::keyClick(field, Qt::Key_Escape);
        QCOMPARE(_stack->depth(), 1);
        _stack->pop();
        QCOMPARE(_stack->depth(), 1);
    }

    void aPageMayPopItselfFromItsOwnHandler() {
        _stack->replaceAll(QStringLiteral("/test/a"));
        std::optional<QVariant> result;
        auto t = _stack->push(QStringLiteral("/test/b"));
        t.then([&](const QVariant &v) { result = v; });
        // The button is a child of the page about to be popped, and its handler reaches the stack
        // through the global navigator, not through _stack.
        auto *button = new QPushButton(QStringLiteral("Done"), _stack->currentPage());
        // The button is the connection's context object. pop runs while the button is still
        // emitting clicked, and the waiter must still receive "done".
        QObject::connect(button, &QPushButton::clicked, button,
                         [] { ui::navigator()->pop(QStringLiteral("done")); });
        button->show();
        button->click();
        QTRY_VERIFY(result.has_value());
        QCOMPARE(result->toString(), QStringLiteral("done"));
    }

private:
    // The window owns the stack and its pages. Resetting _window in cleanup destroys them all and
    // leaves _stack dangling until the next init assigns it.
    std::unique_ptr<QWidget> _window;
    PageStack *_stack = nullptr;
};

QTEST_MAIN(TestShellNavigation)
#include "tst_shell_navigation.moc"
