// The activity export and the analytics screen: 20,000 report rows fetched over 200 pages of
// 100 and written to a CSV file (the client's share: reading the pages, building the text and
// writing it; budget 300 ms), then the analytics screen with 90 days and 24 hourly bars painted
// after its answer (budget one frame, 16 ms).
//
//   QT_QPA_PLATFORM=offscreen ./bench_reports

#include "api/app_config.h"
#include "fake_service.h"
#include "fake_ui_host.h"
#include "model/report_model.h"
#include "pages/csv_export_actions.h"
#include "pages/v2/analytics/analytics_page.h"
#include "pages/v2/analytics/analytics_state.h"
#include "pages/v2/reports/message_report_state.h"
#include "platform/registry.h"
#include "theme/app_theme.h"
#include "utils/csv.h"
#include "utils/json_read.h"
#include "utils/json_strict.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QPixmap>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>

namespace {

constexpr int kRows = 20000;
constexpr int kPageSize = 100;

// CPU time of this thread: on a shared, busy machine wall time mostly measures the others.
double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1000.0 + double(ts.tv_nsec) / 1e6;
}

QByteArray reportPage(int page) {
    QJsonArray data;
    for (int i = (page - 1) * kPageSize; i < page * kPageSize && i < kRows; ++i) {
        data.append(
            QJsonObject{{"messageId", QStringLiteral("rep_%1").arg(i)},
                        {"recipient", QStringLiteral("9715%1").arg(i, 8, 10, QChar('0'))},
                        {"message", QStringLiteral("Hello, your order %1 is \"ready\"").arg(i)},
                        {"status", i % 7 ? "SENT" : "ERROR"},
                        {"messageType", "TEXT"},
                        {"createdAt", "2025-03-04T09:05:00Z"}});
    }
    return QJsonDocument(QJsonObject{{"total", kRows}, {"data", data}})
        .toJson(QJsonDocument::Compact);
}

class PathSelector final : public platform::FileSelectorFacility {
public:
    QString path;
    QCoro::Task<std::optional<QString>> openFile(QList<platform::FileFilter>) override {
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<QString>> saveFile(QString, QList<platform::FileFilter>) override {
        std::optional<QString> chosen = path; // a copy: GCC 12 may move from a co_return member
        co_return chosen;
    }
};

// The client's share of an export, without the service's time: the pages read, the text built
// and written.
void benchExportWork(const QList<QByteArray> &pages, const QString &path) {
    const double c0 = threadCpuMs();
    QElapsedTimer wall;
    wall.start();
    QList<QJsonObject> objects;
    QStringList header;
    for (const QByteArray &body : pages) {
        const auto doc = json::parse(body);
        csvexport::Rows read = csvexport::readRows(doc->toObject());
        if (header.isEmpty())
            header = json::firstObjectKeys(body, QStringLiteral("data")).value_or(QStringList());
        objects += read.objects;
    }
    const QString text = csv::text(report::exportRows(header, objects));
    const csv::WriteResult written = csv::writeText(path, text);
    std::printf("export of %d rows, client work: %.1f ms cpu, %.1f ms wall (budget 300), %s\n",
                int(objects.size()), threadCpuMs() - c0, double(wall.nsecsElapsed()) / 1e6,
                written.ok ? "written" : "NOT written");
}

// The whole export through the screen, service round trips included (for reference).
void benchExportScreen(const QString &path) {
    auto selector = std::make_shared<PathSelector>();
    selector->path = path;
    platform::registry().fileSelector = selector;
    MessageReportState state;
    state.open();
    while (state.loading())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QElapsedTimer wall;
    wall.start();
    QCoro::waitFor(state.exportExcel());
    std::printf("export through the screen, %d requests included: %.1f ms wall\n",
                kRows / kPageSize, double(wall.nsecsElapsed()) / 1e6);
    platform::registry().fileSelector.reset();
}

// Holds back a window's paints while it lives.
class NoPaint final : public QObject {
public:
    explicit NoPaint(QWidget *window) : _window(window) { window->installEventFilter(this); }
    ~NoPaint() override { _window->removeEventFilter(this); }
    bool eventFilter(QObject *, QEvent *e) override {
        return e->type() == QEvent::UpdateRequest || e->type() == QEvent::Paint;
    }

private:
    QWidget *_window;
};

void benchAnalytics(FakeService &service) {
    QJsonArray daily;
    const QDate first = QDate::currentDate().addDays(-89);
    for (int d = 0; d < 90; ++d)
        daily.append(QJsonObject{{"date", first.addDays(d).toString(Qt::ISODate)},
                                 {"total", (d * 37) % 50 + 3}});
    QJsonArray hourly;
    for (int h = 0; h < 24; ++h)
        hourly.append(QJsonObject{{"hour", h}, {"total", (h * 13) % 40}});
    service.on("GET", QStringLiteral("/api/inst-1/analytics/summary"),
               FakeAnswer::json(QJsonObject{{"success", true},
                                            {"totals", QJsonObject{{"total", 3000},
                                                                   {"sent", 2800},
                                                                   {"failed", 150},
                                                                   {"pending", 50},
                                                                   {"successRate", 93.3}}},
                                            {"daily", daily},
                                            {"hourly", hourly},
                                            {"peakHour", 14}}));
    AnalyticsPage page;
    page.resize(1000, 1200);
    page.show();
    QPixmap canvas(page.size());
    page.render(&canvas); // warm-up: fonts, glows
    {
        // The window's own paint would otherwise race the measured one to the first paint.
        NoPaint hold(&page);
        while (page.state()->loading() || !page.state()->hasSummary())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    const double c0 = threadCpuMs();
    QElapsedTimer wall;
    wall.start();
    page.render(&canvas);
    std::printf("analytics, 90 days and 24 bars, first paint after the answer: %.2f ms cpu, "
                "%.2f ms wall (budget 16)\n",
                threadCpuMs() - c0, double(wall.nsecsElapsed()) / 1e6);
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    AppTheme::install(app);
    testsession::installStores();
    testsession::set(QStringLiteral("inst-1"), QStringLiteral("tok"));
    ScopedFakeUi ui;
    FakeService service;
    AppConfig::setServiceUrl(service.url());
    QList<QByteArray> pages;
    for (int p = 1; p <= kRows / kPageSize; ++p)
        pages << reportPage(p);
    service.setHandler([&pages](const FakeRequest &r) -> std::optional<FakeAnswer> {
        if (r.path != QLatin1String("/api/message-reports"))
            return std::nullopt;
        const int p = r.queryValue(QStringLiteral("page")).toInt();
        const int size = r.queryValue(QStringLiteral("pageSize")).toInt();
        if (size != kPageSize) // the list's first page
            return FakeAnswer::raw(pages.first());
        return FakeAnswer::raw(p >= 1 && p <= pages.size() ? pages.at(p - 1)
                                                           : QByteArray(R"({"data":[]})"));
    });
    QTemporaryDir dir;
    benchExportWork(pages, dir.filePath(QStringLiteral("work.csv")));
    benchExportScreen(dir.filePath(QStringLiteral("screen.csv")));
    benchAnalytics(service);
    return 0;
}
