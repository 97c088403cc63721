#pragma once
// Every export to a CSV file, shared by the screens that export: the walk over the service's
// pages with its limits, the proposed file name, the save-file dialog and the write, the notice
// of what was written (and why it stopped short when it did), and the failure notice that offers
// "Retry".

#include "api/api_service.h"
#include "pages/screen_state.h"

#include <QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace csvexport {

inline constexpr auto kRetry = "Retry";

// One answer of an export's page walk: its JSON object, or why the walk stops there.
struct PageRead {
    std::optional<QJsonObject> object;
    QString error;
};
[[nodiscard]] PageRead readPage(const APIService::RawResponse &raw);

// What an export takes from one page: its objects (other elements are passed over), whether
// "data" held no element at all, and the total the service gives (an integer, or a text holding
// one), if it gives one.
struct Rows {
    QList<QJsonObject> objects;
    qsizetype elements = 0;
    std::optional<qint64> total;
};
[[nodiscard]] Rows readRows(const QJsonObject &body);

// Why a walk stopped before the service said there was nothing more.
enum class Cut { None, PageLimit, SizeLimit, NoTotal };

struct Limits {
    int maxPages = 0;
    int pageSize = 0;
    // The service's answers held at once are bounded too: a page of long rows can be large.
    qint64 maxBytes = 64LL * 1024 * 1024;
};

struct Collected {
    QList<QJsonObject> objects;
    // The first answer that held an object, for the order of its members.
    QByteArray firstBody;
    QString error; // empty = collected
    Cut cut = Cut::None;
    bool closed = false; // the screen went meanwhile
};

// Asks for one page (numbered from 1); started inside the screen's guard.
using PageRequest = std::function<QCoro::Task<APIService::RawResponse>(int page)>;

// Walks the pages from 1: stops after a page whose "data" is empty or once the objects reach
// the total; stops short at the page or size limit, or after a full page without a total.
[[nodiscard]] QCoro::Task<Collected> collect(ScreenState *screen, PageRequest request,
                                             Limits limits);

// "Exported 230 contacts", or with why the export was cut: "Exported 100 contacts — cut short:
// ...".
[[nodiscard]] QString exportedText(qsizetype count, const QString &noun, Cut cut,
                                   const Limits &limits);

// "<prefix>yyyyMMdd_HHmmss.csv" for the local time `at`, in the en_US locale.
[[nodiscard]] QString fileName(const QString &prefix, const QDateTime &at);

struct Saved {
    enum class Kind { Closed, Cancelled, Written, Failed };
    Kind kind = Kind::Closed;
    QString error; // why it failed
};

// Asks where to save `text` (proposing `proposedName`, extension "csv") and writes it as UTF-8.
// Closed: the screen went while the dialog was open.
[[nodiscard]] QCoro::Task<Saved> save(ScreenState *screen, QString proposedName, QString text);

// The error notice with the action "Retry"; true when the user pressed it while the screen is
// still open.
[[nodiscard]] QCoro::Task<bool> failedNotice(ScreenState *screen, QString text);

// A screen's export from start to end: collect, build the file's text, save, and say what
// happened; a failure offers "Retry", which runs it again.
struct Export {
    // Walks the service's pages (usually through `collect`).
    std::function<QCoro::Task<Collected>()> collect;
    // The file's text from what was collected (at least one object).
    std::function<QString(const Collected &)> build;
    // The name proposed to the user, for the time of saving.
    std::function<QString(const QDateTime &)> fileName;
    // What the count of exported objects counts ("contacts", "rows").
    QString noun;
    Limits limits;
    QString nothingText; // nothing matched
    QString failedText;  // before "Retry"
    // The screen's "exporting" flag; set while the export runs.
    std::function<void(bool)> setBusy;
    // What is exported, for the log that keeps a failure's reason (the user sees `failedText`).
    QString what;
};
QCoro::Task<> run(ScreenState *screen, Export job);

} // namespace csvexport
