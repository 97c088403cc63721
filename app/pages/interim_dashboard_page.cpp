/*
 * A placeholder dashboard page registered for the dashboard route. It shows a loading label and a
 * log-out button, then a coroutine fetches the login details and replaces the label text with the
 * instance id.
 */
#include "pages/interim_dashboard_page.h"

#include "api/shared_service.h"
#include "platform/ui_host.h"
#include "widgets/shell/page_stack.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The route factory ignores its parameters and creates a new page each time.
const RouteRegistrar kRoute(ui::routes::kDashboard,
                            [](const QVariantMap &) { return new InterimDashboardPage(); });
}

InterimDashboardPage::InterimDashboardPage(QWidget *parent) : QWidget(parent)
{
    auto *col = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("Loading…"), this);
    label->setAlignment(Qt::AlignCenter);
    auto *logout = new QPushButton(QStringLiteral("Log out"), this);
    col->addStretch(1);
    col->addWidget(label);
    col->addWidget(logout, 0, Qt::AlignCenter);
    col->addStretch(1);
    connect(logout, &QPushButton::clicked, this, [] { SharedService::logout(); });
    // The QPointer guards the label: if the label is destroyed before loginDetails resolves, the
    // coroutine ends without touching it.
    QPointer<QLabel> guard(label);
    [](QPointer<QLabel> l) -> QCoro::Task<> {
        const auto session = co_await SharedService::loginDetails();
        if (!l)
            co_return;
        const QString id =
            session ? session->value(QStringLiteral("instanceId")).toString() : QString();
        l->setText(QStringLiteral("Instance %1").arg(id));
    }(guard);
}
