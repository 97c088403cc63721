// The contacts export and the contact picker: 50,000 contacts read from 500 pages of 100 and
// written to a CSV file (the client's share: reading the pages, building the text and writing
// it; budget 300 ms), then the picker with 2,000 contacts read, sectioned and shown (budget
// 50 ms).
//
//   QT_QPA_PLATFORM=offscreen ./bench_contacts

#include "api/app_config.h"
#include "fake_service.h"
#include "fake_ui_host.h"
#include "pages/v2/contact_picker/contact_picker_page.h"
#include "pages/v2/contact_picker/contact_picker_state.h"
#include "pages/v2/contacts/contacts_list_state.h"
#include "theme/app_theme.h"
#include "utils/csv.h"
#include "utils/json_read.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QListView>
#include <QPixmap>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>

namespace {

// 50,000 contacts in pages of 100 give the 500 pages that benchExport builds.
constexpr int kContacts = 50000;
constexpr int kPageSize = 100;
constexpr int kPickerContacts = 2000;

// CPU time of this thread: on a shared, busy machine wall time mostly measures the others.
double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1000.0 + double(ts.tv_nsec) / 1e6;
}

// Every ninth contact (i % 9 == 0) gets a name holding a comma and double quotes, so the CSV text
// must quote and escape it; i = 9 gives Smith, "Jo" 9. The username pads i to eight digits after
// 9715, so i = 42 gives 971500000042.
QJsonObject contact(int i) {
    QJsonObject o{{"name", i % 9 == 0 ? QStringLiteral("Smith, \"Jo\" %1").arg(i)
                                      : QStringLiteral("Contact %1").arg(i)},
                  {"username", QStringLiteral("9715%1").arg(i, 8, 10, QChar('0'))}};
    // Four in five contacts carry a shortName; those with i divisible by 5 (0, 5, 10…) have none.
    if (i % 5)
        o.insert("shortName", QStringLiteral("C%1").arg(i));
    return o;
}

QByteArray contactPage(int page, int pageSize, int total) {
    QJsonArray data;
    // Pages count from 1: page 3 of size 100 covers indices 200 to 299, and the i < total bound
    // cuts short a last page that would run past total.
    for (int i = (page - 1) * pageSize; i < page * pageSize && i < total; ++i)
        data.append(contact(i));
    return QJsonDocument(QJsonObject{{"total", total}, {"data", data}})
        .toJson(QJsonDocument::Compact);
}

void benchExport(const QString &path) {
    // All 500 pages are serialised before the clocks start, so only the client's parsing, text
    // building and writing are timed.
    QList<QByteArray> pages;
    for (int p = 1; p <= kContacts / kPageSize; ++p)
        pages << contactPage(p, kPageSize, kContacts);
    const double c0 = threadCpuMs();
    QElapsedTimer wall;
    wall.start();
    QList<QJsonObject> collected;
    for (const QByteArray &body : pages) {
        const auto doc = json::parse(body);
        // Entries of "data" that are not objects are skipped, so collected can hold fewer than
        // kContacts; the printed count shows how many were read.
        for (const QJsonValue &v : json::array(doc->toObject().value(QStringLiteral("data")))) {
            if (v.isObject())
                collected.append(v.toObject());
        }
    }
    const QString text = ContactsListState::exportText(collected);
    // A failed write does not stop the run; it only prints "NOT written".
    const csv::WriteResult written = csv::writeText(path, text);
    std::printf("export of %d contacts, client work: %.1f ms cpu, %.1f ms wall (budget 300), %s\n",
                int(collected.size()), threadCpuMs() - c0, double(wall.nsecsElapsed()) / 1e6,
                written.ok ? "written" : "NOT written");
}

void benchPicker(FakeService &service) {
    QJsonArray all;
    // The picker's contacts are numbers 0, 7, 14 … 13,993, so they mix the quoted names and the
    // missing shortNames that contact() produces.
    for (int i = 0; i < kPickerContacts; ++i)
        all.append(contact(i * 7));
    // The service answers instantly; what is measured is the picker's own work.
    service.setHandler([&all](const FakeRequest &r) -> std::optional<FakeAnswer> {
        if (r.path == QLatin1String("/api/all-contacts")) {
            const int page = r.queryValue(QStringLiteral("page")).toInt();
            const int size = r.queryValue(QStringLiteral("pageSize")).toInt();
            QJsonArray data;
            // The same paging rule as contactPage, applied to the captured array and to the page
            // and pageSize the picker asks for.
            for (int i = (page - 1) * size; i < page * size && i < all.size(); ++i)
                data.append(all.at(i));
            return FakeAnswer::json(QJsonObject{{"total", int(all.size())}, {"data", data}});
        }
        // Any other path is answered with an empty "bands" object.
        return FakeAnswer::json(QJsonObject{{"bands", QJsonObject{}}});
    });
    const double c0 = threadCpuMs();
    QElapsedTimer wall;
    wall.start();
    // The first timed span covers only the static reading and sectioning of the 2,000 contacts,
    // not the page or the service.
    const auto contacts = ContactPickerState::readContacts(all);
    const auto sections = ContactPickerState::_buildSections(contacts);
    const double sectioned = threadCpuMs() - c0;

    ContactPickerPage page{ContactPickerInputs{}};
    page.resize(700, 900);
    page.show();
    // The page fetches its contacts through the fake service; this untimed wait blocks on the
    // event queue until its state leaves Loading.
    while (page.state()->loadState() == ContactPickerState::LoadState::Loading)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QPixmap canvas(page.size());
    const double c1 = threadCpuMs();
    // Rendering into an offscreen pixmap times one full paint of the loaded page on its own.
    page.render(&canvas);
    std::printf("picker, %d contacts in %d sections: read and sectioned %.1f ms cpu, first paint "
                "%.1f ms cpu (budget 50 together)\n",
                int(contacts.size()), int(sections.size()), sectioned, threadCpuMs() - c1);
    Q_UNUSED(wall);
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    AppTheme::install(app);
    testsession::installStores();
    testsession::set(QStringLiteral("inst-1"), QStringLiteral("tok"));
    ScopedFakeUi ui;
    FakeService service;
    // Points the client at the in-process fake service, so every request in both benches is
    // answered by the handler set on it.
    AppConfig::setServiceUrl(service.url());
    // The CSV goes into a temporary directory that is removed when dir goes out of scope at the
    // end of main.
    QTemporaryDir dir;
    benchExport(dir.filePath(QStringLiteral("contacts.csv")));
    benchPicker(service);
    return 0;
}
