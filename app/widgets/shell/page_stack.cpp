#include "widgets/shell/page_stack.h"

#include "widgets/shell/completion.h"
#include "widgets/shell/first_field.h"
#include "widgets/shell/shell_overlay.h"

#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QStackedLayout>

Q_LOGGING_CATEGORY(lcNav, "norvik.nav")

namespace {

struct RouteSlot {
    PageFactory factory;
    int priority = 0;
};

// A function-local table, so that registrars in other files can run before this file's statics.
QHash<QString, RouteSlot> &routeTable() {
    static QHash<QString, RouteSlot> table;
    return table;
}

constexpr auto kMayCloseProperty = "norvikMayClose";

} // namespace

void registerRoute(const QString &route, PageFactory factory, int priority) {
    auto &table = routeTable();
    const auto it = table.constFind(route);
    if (it != table.constEnd() && it->priority > priority)
        return;
    table.insert(route, RouteSlot{std::move(factory), priority});
}

PageFactory routeFactory(const QString &route) {
    return routeTable().value(route).factory;
}

RouteRegistrar::RouteRegistrar(const char *route, PageFactory f, int priority) {
    registerRoute(QString::fromUtf8(route), std::move(f), priority);
}

namespace shell {

// One page on the stack and whoever waits for its result.
class PageEntry final : public QObject {
    Q_OBJECT
public:
    QString route;
    QPointer<QWidget> page;
    QPointer<QWidget> lastFocus; // restored when the page is shown again

    Completion<QVariant> result;

    void settle(const QVariant &value) {
        result.set(value);
        deleteLater();
    }
};

} // namespace shell

using shell::PageEntry;

PageStack::PageStack(QWidget *parent) : QWidget(parent), _layout(new QStackedLayout(this)) {
    setObjectName(QStringLiteral("pageStack"));
    _layout->setContentsMargins(0, 0, 0, 0);
    setFocusPolicy(Qt::NoFocus);
}

PageStack::~PageStack() {
    if (ui::navigator() == this)
        ui::setNavigator(nullptr);
    const auto entries = std::exchange(_entries, {});
    for (auto *e : entries)
        e->settle({});
}

QWidget *PageStack::currentPage() const {
    return _entries.isEmpty() ? nullptr : _entries.last()->page.data();
}

QString PageStack::currentRoute() const {
    return _entries.isEmpty() ? QString() : _entries.last()->route;
}

QStringList PageStack::routes() const {
    QStringList out;
    for (const auto *e : _entries)
        out << e->route;
    return out;
}

bool PageStack::canPop() const {
    return _entries.size() > 1;
}

PageEntry *PageStack::build(const QString &route, const QVariantMap &args) {
    const PageFactory factory = routeFactory(route);
    QWidget *page = factory ? factory(args) : nullptr;
    if (!page) {
        qCWarning(lcNav) << "no page for route" << route;
        return nullptr;
    }
    auto *entry = new PageEntry;
    entry->route = route;
    entry->page = page;
    page->setProperty("norvikRoute", route);
    _layout->addWidget(page);
    return entry;
}

void PageStack::show(PageEntry *entry) {
    QWidget *page = entry->page;
    if (!page)
        return;
    _layout->setCurrentWidget(page);
    page->show();
    QWidget *back = entry->lastFocus;
    if (back && page->isAncestorOf(back) && back->isVisibleTo(page)) {
        // Back on a page: the keyboard returns, visibly, to the control that left it.
        shell::returnFocus(back);
    } else if (QWidget *field = shell::firstField(page)) {
        // A new form: the keyboard lands on its first field.
        field->setFocus(Qt::OtherFocusReason);
    } else if (QWidget *first = shell::firstTabStop(page)) {
        // A new page: the keyboard lands on its first control.
        first->setFocus(Qt::OtherFocusReason);
    } else {
        page->setFocus(Qt::OtherFocusReason);
    }
    Q_EMIT currentChanged();
}

void PageStack::discard(QList<PageEntry *> entries, const QVariant &result) {
    for (auto *e : entries) {
        if (QWidget *page = e->page) {
            _layout->removeWidget(page);
            page->hide();
            // Later, because a page often closes itself from one of its own handlers.
            page->deleteLater();
        }
    }
    for (auto *e : entries)
        e->settle(result);
}

QCoro::Task<QVariant> PageStack::push(QString route, QVariantMap args) {
    if (!_entries.isEmpty()) {
        QWidget *focus = QApplication::focusWidget();
        auto *top = _entries.last();
        if (focus && top->page && top->page->isAncestorOf(focus))
            top->lastFocus = focus;
    }
    PageEntry *entry = build(route, args);
    if (!entry)
        co_return QVariant();
    _entries.append(entry);
    show(entry);
    const auto done = entry->result;
    const QVariant result = co_await done;
    co_return result;
}

void PageStack::replace(const QString &route, const QVariantMap &args) {
    PageEntry *entry = build(route, args);
    if (!entry)
        return;
    QList<PageEntry *> gone;
    if (!_entries.isEmpty())
        gone << _entries.takeLast();
    _entries.append(entry);
    show(entry);
    discard(gone);
}

void PageStack::replaceAll(const QString &route, const QVariantMap &args) {
    PageEntry *entry = build(route, args);
    if (!entry)
        return;
    QList<PageEntry *> gone = std::exchange(_entries, {});
    _entries.append(entry);
    show(entry);
    // Settle the newest first, so that nested waiters unwind from the top.
    std::reverse(gone.begin(), gone.end());
    discard(gone);
}

void PageStack::pop(const QVariant &result) {
    if (_entries.size() <= 1) {
        // The root stays: popping it would leave an empty window.
        qCDebug(lcNav) << "pop ignored on the root page";
        return;
    }
    PageEntry *gone = _entries.takeLast();
    show(_entries.last());
    discard({gone}, result);
}

bool PageStack::back() {
    if (!canPop())
        return false;
    QWidget *page = currentPage();
    if (page) {
        const QVariant may = page->property(kMayCloseProperty);
        if (may.isValid() && !may.toBool())
            return false;
    }
    pop();
    return true;
}

void PageStack::keyPressEvent(QKeyEvent *event) {
    const bool isBack = (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) ||
                        event->key() == Qt::Key_Back || event->matches(QKeySequence::Back);
    if (isBack && back()) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PageStack::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::BackButton && back()) {
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

#include "page_stack.moc"
