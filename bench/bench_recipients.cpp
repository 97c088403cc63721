// Recipient selection with 2,000 contacts gathered from the sandbox (its large data set): the
// client's time from the last contacts page arriving to the painted list (decoding that page,
// reading, filtering and sorting every contact, the list model and the first paint), against a
// 50 ms budget; and reading and sorting alone.
// Run: QT_QPA_PLATFORM=offscreen ./bench_recipients (from a Release build)

#include "api/api_service.h"
#include "api/app_config.h"
#include "fixtures/fake_service.h"
#include "fixtures/sandbox_process.h"
#include "model/contacts_model.h"
#include "pages/v2/bulk/messages_contacts_page.h"
#include "pages/v2/bulk/messages_contacts_state.h"
#include "widgets/cc_recipient_list.h"

#include <QApplication>
#include <QCoroTask>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QNetworkReply>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

constexpr double kBudgetMs = 50.0;
constexpr int kRounds = 12;
constexpr int kContacts = 2000;

// CPU time of this thread in ms: the machine is shared, so wall time also counts other work.
double cpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double worst(const std::vector<double> &v) {
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    qputenv("QT_LOGGING_RULES", "norvik.*=false");
    SandboxProcess sandbox({QStringLiteral("--data"), QStringLiteral("large")});
    if (!sandbox.start()) {
        std::printf("sandbox did not start: %s\n", qPrintable(sandbox.errorString()));
        return 1;
    }
    AppConfig::setServiceUrl(sandbox.url());
    testsession::set(sandbox.instanceId(), sandbox.token());

    // ---- reading and sorting alone ----
    const ListResult gathered = QCoro::waitFor(APIService::getContacts());
    if (!gathered.isList() || gathered.items.size() != kContacts) {
        std::printf("expected %d contacts, got %lld\n", kContacts,
                    static_cast<long long>(gathered.items.size()));
        return 1;
    }
    {
        std::vector<double> cpu;
        int sink = 0;
        for (int i = 0; i < 50; ++i) {
            const double c0 = cpuMs();
            sink += int(contacts::recipientContacts(gathered.items)->size());
            cpu.push_back(cpuMs() - c0);
        }
        std::printf("read, filter and sort 2,000 contacts: median %.2f ms cpu   [sink %d]\n",
                    median(cpu), sink);
    }

    // ---- from the last page to the painted list ----
    double lastPageCpu = 0;
    qint64 lastPageNs = 0;
    QElapsedTimer clock;
    clock.start();
    // The manager hears of a finished reply before whoever awaits it resumes.
    QObject::connect(&APIService::client(), &QNetworkAccessManager::finished,
                     [&](QNetworkReply *reply) {
                         if (reply->url().path().endsWith(QLatin1String("all-contacts"))) {
                             lastPageCpu = cpuMs();
                             lastPageNs = clock.nsecsElapsed();
                         }
                     });
    std::vector<double> cpu;
    std::vector<double> wall;
    int pages = 0;
    for (int round = 0; round < kRounds; ++round) {
        auto *page = new MessagesContactsPage;
        page->resize(420, 900);
        page->show();
        (void)QTest::qWaitForWindowExposed(page);
        RecipientListView *list = page->list(MessagesContactsState::kContactsPage);
        QDeadlineTimer deadline(60000);
        while (page->state()->loading(MessagesContactsState::kContactsPage) &&
               !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        page->repaint();
        const double doneCpu = cpuMs();
        const qint64 doneNs = clock.nsecsElapsed();
        if (round == 0) {
            pages = list->model()->rowCount();
        } else {
            // The first round pays one-time costs (fonts, glyph caches); the rest is the figure.
            cpu.push_back(doneCpu - lastPageCpu);
            wall.push_back(double(doneNs - lastPageNs) / 1e6);
        }
        delete page;
        QCoreApplication::processEvents();
    }
    const double p = worst(cpu);
    std::printf("2,000 contacts (%d usable rows) from the last page to the painted list, %d "
                "rounds\n  cpu:  median %.2f ms, worst %.2f ms\n  wall: median %.2f ms, worst "
                "%.2f ms\n  budget %.0f ms of client time: %s\n",
                pages, kRounds - 1, median(cpu), p, median(wall), worst(wall), kBudgetMs,
                median(cpu) < kBudgetMs ? "within" : "OVER");
    return 0;
}
