// The scheduling wizard's first step with 2,000 contacts and 200 WhatsApp groups: every search
// keystroke is filtered and the list repainted; reports the time per keystroke.
//
//   QT_QPA_PLATFORM=offscreen ./bench_schedule_wizard [rounds]

#include "api/app_config.h"
#include "fake_service.h"
#include "fake_ui_host.h"
#include "pages/v2/schedule/create_scheduled_message.h"
#include "pages/v2/schedule/create_scheduled_message_state.h"
#include "theme/app_theme.h"
#include "widgets/cc_recipient_list.h"
#include "widgets/cc_search_field.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

constexpr int kContacts = 2000;
constexpr int kGroups = 200;

double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Unlike a floor index, p*(n-1) is rounded to the nearest sample: with 200 samples, p90 gives
// 179.6 rounded to index 179, and p50 gives index 100.
double percentile(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    AppTheme::install(app);
    // atoi yields 0 for a non-numeric argument, which max raises to 1. With no argument, 20 rounds
    // are run.
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    testsession::set(QStringLiteral("demo-instance"), QStringLiteral("demo-token"));
    FakeService service;
    AppConfig::setServiceUrl(service.url());
    ScopedFakeUi ui;
    QJsonArray contacts;
    for (int i = 0; i < kContacts; ++i)
        contacts.append(
            QJsonObject{{"name", QStringLiteral("Contact %1 Rivera").arg(i)},
                        {"username", QStringLiteral("9715%1").arg(i, 8, 10, QLatin1Char('0'))}});
    QJsonArray groups;
    for (int i = 0; i < kGroups; ++i)
        groups.append(QJsonObject{{"id", QStringLiteral("1203%1@g.us").arg(i)},
                                  {"name", QStringLiteral("Group %1").arg(i)}});
    service.on("GET", QStringLiteral("/api/all-contacts"),
               FakeAnswer::json(QJsonObject{{"data", contacts}, {"total", kContacts}}));
    // The groups route carries the instance id set for the session two calls above.
    service.on("GET", QStringLiteral("/api/demo-instance/groups"),
               FakeAnswer::json(QJsonObject{{"groupDetails", groups}}));

    CreateScheduledMessage wizard;
    wizard.resize(900, 860);
    wizard.show();
    QElapsedTimer wait;
    wait.start();
    // Events are processed in 50 ms slices for up to 60 s. If loading is still busy by then, the
    // contact count check below ends the run with 1.
    while (wizard.state()->busy() && wait.elapsed() < 60000)
        app.processEvents(QEventLoop::AllEvents, 50);
    if (wizard.state()->contacts().size() < kContacts) {
        std::fprintf(stderr, "contacts did not load\n");
        return 1;
    }

    const QString typed = QStringLiteral("contact 1");
    std::vector<double> wall;
    std::vector<double> cpu;
    QElapsedTimer t;
    for (int r = 0; r < rounds; ++r) {
        // With nine characters in typed, n runs from 0 to 9: nine prefixes, then an empty string.
        // That makes 10 samples per round, or 200 with the default rounds.
        for (int n = 0; n <= typed.size(); ++n) {
            // Typing forward, then clearing in one step at the end of each round.
            const QString text = n < typed.size() ? typed.left(n + 1) : QString();
            t.start();
            const double c0 = threadCpuMs();
            wizard.searchField()->lineEdit()->setText(text);
            // Repainting the viewport synchronously puts the filtered list's paint inside the same
            // sample as the filtering.
            wizard.contactsList()->viewport()->repaint();
            cpu.push_back(threadCpuMs() - c0);
            wall.push_back(double(t.nsecsElapsed()) / 1e6);
        }
    }
    std::printf("wizard step 1: %d contacts, %d groups, %zu keystrokes\n", kContacts, kGroups,
                wall.size());
    // Dereferencing max_element relies on at least one round, which the max(1, …) above
    // guarantees.
    std::printf("  keystroke wall ms: p50 %.2f  p90 %.2f  max %.2f  (budget 16)\n",
                percentile(wall, 0.5), percentile(wall, 0.9),
                *std::max_element(wall.begin(), wall.end()));
    std::printf("  keystroke cpu ms:  p50 %.2f  p90 %.2f  max %.2f\n", percentile(cpu, 0.5),
                percentile(cpu, 0.9), *std::max_element(cpu.begin(), cpu.end()));
    return 0;
}
