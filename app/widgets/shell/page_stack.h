#pragma once
// The window's stack of pages and the global table of routes that builds them. The program's
// screens are listed in pages/screens.cpp; tests may add routes of their own.

#include "platform/ui_host.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

class QStackedLayout;

using PageFactory = std::function<QWidget *(const QVariantMap &args)>;

// Adds a route to the global table. When a route is registered twice, the registration with the
// higher priority wins; among equal priorities the later one does.
void registerRoute(const QString &route, PageFactory factory, int priority = 0);
// The factory of a route, or an empty one when the route is unknown.
[[nodiscard]] PageFactory routeFactory(const QString &route);

struct RouteRegistrar {
    RouteRegistrar(const char *route, PageFactory f, int priority = 0);
};

namespace shell {
class PageEntry;
}

class PageStack final : public QWidget, public ui::Navigator {
    Q_OBJECT
public:
    explicit PageStack(QWidget *parent = nullptr);
    ~PageStack() override;

    QCoro::Task<QVariant> push(QString route, QVariantMap args = {}) override;
    void replace(const QString &route, const QVariantMap &args = {}) override;
    void replaceAll(const QString &route, const QVariantMap &args = {}) override;
    void pop(const QVariant &result = {}) override;
    [[nodiscard]] bool canPop() const override;

    // The back action (Escape, the Back key, Alt+Left, the mouse's back button): closes the top
    // page unless it is the only one or sets the property "norvikMayClose" to false. True when a
    // page was closed.
    bool back();

    [[nodiscard]] int depth() const { return int(_entries.size()); }
    [[nodiscard]] QWidget *currentPage() const;
    [[nodiscard]] QString currentRoute() const;
    [[nodiscard]] QStringList routes() const;

Q_SIGNALS:
    // The top page changed (after push, replace, replaceAll or pop).
    void currentChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    shell::PageEntry *build(const QString &route, const QVariantMap &args);
    void show(shell::PageEntry *entry);
    // Takes entries off the stack and settles their pending results after the stack is whole
    // again, so that a resumed caller sees a consistent stack.
    void discard(QList<shell::PageEntry *> entries, const QVariant &result = {});

    QStackedLayout *_layout = nullptr;
    QList<shell::PageEntry *> _entries;
};
