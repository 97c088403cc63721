/*
 * Builds a page that shows one address inside the program: a fixed-height bar with a Close button
 * and a bold title, above either a system web view given all spare height or, when no view can be
 * made, a message naming the address. Close pops the current page off the navigator.
 */
#include "pages/web_page.h"

#include "platform/registry.h"
#include "platform/ui_host.h"
#include "widgets/shell/page_stack.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kBarHeight = 52;

} // namespace

WebPage::WebPage(const QUrl &url, const QString &title, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("WebPage"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto *bar = new QWidget(this);
    bar->setFixedHeight(kBarHeight);
    auto *h = new QHBoxLayout(bar);
    auto *back = new QPushButton(QStringLiteral("Close"), bar);
    back->setObjectName(QStringLiteral("webPageClose"));
    back->setAccessibleName(QStringLiteral("Close"));
    auto *titleLabel = new QLabel(title, bar);
    QFont f = titleLabel->font();
    f.setBold(true);
    titleLabel->setFont(f);
    h->addWidget(back);
    h->addWidget(titleLabel, 1, Qt::AlignCenter);
    // Space as wide as the button on the right balances the bar, so the title is centred across
    // the whole bar and not just the part right of the button.
    h->addSpacing(back->sizeHint().width());
    col->addWidget(bar);

    // The lambda captures nothing and does nothing when no navigator is installed.
    connect(back, &QPushButton::clicked, this, [] {
        if (auto *nav = ui::navigator())
            nav->pop();
    });

    // No facility, or one that can't make a view here (its module or OpenGL missing).
    auto facility = platform::registry().systemWebView;
    // This page is passed to create as the handle's parent; _view is a QPointer, so it reads null
    // if the handle is later destroyed.
    _view = facility ? facility->create(this) : nullptr;
    if (!_view) {
        auto *missing =
            new QLabel(QStringLiteral("This page can't be shown here. Open %1 in your browser.")
                           .arg(url.toString()),
                       this);
        missing->setWordWrap(true);
        missing->setAlignment(Qt::AlignCenter);
        // Selectable so the user can copy the address into a browser.
        missing->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        col->addWidget(missing, 1);
        return;
    }
    QWidget *w = _view->widget();
    // Reparenting ties the widget's lifetime to this page, as the handle expects its owner to own
    // a placed widget.
    w->setParent(this);
    col->addWidget(w, 1);
    _view->load(url);
}
