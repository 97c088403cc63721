/*
 * Implements the export steps the header declares. readPage turns one raw answer into a JSON
 * object or an error text, and readRows takes the objects and the total from it. collect walks
 * numbered pages until a stop rule fires, and run drives one Export through collect, build, save
 * and a closing toast. Failures go through failed, which logs the reason, shows failedNotice and
 * starts a fresh run on "Retry". Every wait goes through screen->guarded; an empty result there
 * means the screen went, and the coroutine returns without showing anything.
 */
#include "pages/csv_export_actions.h"

#include "api/result_map.h"
#include "platform/facilities.h"
#include "platform/registry.h"
#include "platform/ui_host.h"
#include "utils/csv.h"
#include "utils/json_read.h"
#include "utils/task_start.h"

#include <QJsonArray>
#include <QLocale>
#include <QLoggingCategory>
#include <memory>

Q_LOGGING_CATEGORY(lcExport, "norvik.export")

namespace csvexport {

// The checks run in order: no answer gets the shared network-error text, any status but 200 names
// that status, and a body that does not parse or is not an object gets its own text. Only then is
// the object returned, with an empty error.
PageRead readPage(const APIService::RawResponse &raw) {
    if (!raw.answered())
        return {std::nullopt, QString::fromLatin1(result::kNetworkErrorText)};
    if (raw.status != 200)
        return {std::nullopt, QStringLiteral("server returned ") + QString::number(raw.status)};
    const auto body = json::parse(raw.body);
    if (!body || !body->isObject())
        return {std::nullopt, QStringLiteral("the answer is not a JSON object")};
    return {body->toObject(), {}};
}

// elements counts every entry of "data" but objects keeps only the objects, so a page of
// non-object entries is still not empty and does not end collect's walk.
Rows readRows(const QJsonObject &body) {
    Rows rows;
    const QJsonArray data = json::array(body.value(QStringLiteral("data")));
    rows.elements = data.size();
    rows.objects.reserve(data.size());
    for (const QJsonValue &v : data) {
        if (v.isObject())
            rows.objects.append(v.toObject());
    }
    rows.total = json::boundedCount(json::optInt(body.value(QStringLiteral("total"))));
    return rows;
}

QCoro::Task<Collected> collect(ScreenState *screen, PageRequest request, Limits limits) {
    Collected out;
    // Sums the body sizes of pages that held elements; pages that ended the walk for being empty
    // add nothing.
    qint64 bytes = 0;
    for (int page = 1; page <= limits.maxPages; ++page) {
        const auto raw = co_await screen->guarded(request, page);
        if (!raw) {
            out.closed = true;
            co_return out;
        }
        const PageRead answer = readPage(*raw);
        if (!answer.object) {
            out.error = answer.error;
            co_return out;
        }
        Rows rows = readRows(*answer.object);
        // An empty "data" ends the walk with Cut::None, since the service has nothing more to
        // give.
        if (rows.elements == 0)
            break;
        // Only the first page holding an object is kept, so later pages never replace the member
        // order it gives.
        if (out.firstBody.isEmpty() && !rows.objects.isEmpty())
            out.firstBody = raw->body;
        out.objects += std::move(rows.objects);
        bytes += raw->body.size();
        if (!rows.total) {
            // Without a total the walk ends here; only a full page says more may follow.
            if (rows.elements >= limits.pageSize)
                out.cut = Cut::NoTotal;
            break;
        }
        // For example, with a total of 230 and a page size of 100, page 3 brings the objects to
        // 230 and the walk ends uncut.
        if (out.objects.size() >= *rows.total)
            break;
        // The byte check comes after the total check, so a walk that already has everything is
        // never marked as cut for size.
        if (bytes >= limits.maxBytes) {
            out.cut = Cut::SizeLimit;
            break;
        }
        // On the last allowed page with more still expected, the cut is marked and the loop's own
        // condition ends the walk.
        if (page == limits.maxPages)
            out.cut = Cut::PageLimit;
    }
    co_return out;
}

QString exportedText(qsizetype count, const QString &noun, Cut cut, const Limits &limits) {
    const QString done = QStringLiteral("Exported %1 %2").arg(count).arg(noun);
    switch (cut) {
    case Cut::None:
        break;
    case Cut::PageLimit:
        return done + QStringLiteral(" \u2014 cut at the limit of %1 pages").arg(limits.maxPages);
    case Cut::SizeLimit:
        // Integer division by 1024 * 1024, so the default limit of 64 * 1024 * 1024 bytes reads
        // "64 MB".
        return done + QStringLiteral(" \u2014 cut at the limit of %1 MB")
                          .arg(limits.maxBytes / (1024 * 1024));
    case Cut::NoTotal:
        return done + QStringLiteral(" \u2014 cut short: the service did not say how many there "
                                     "are");
    }
    return done;
}

QString fileName(const QString &prefix, const QDateTime &at) {
    // A fixed en_US locale keeps the stamp's digits and format the same whatever the user's locale
    // is.
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    return prefix + us.toString(at, QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral(".csv");
}

QCoro::Task<Saved> save(ScreenState *screen, QString proposedName, QString text) {
    const std::shared_ptr<platform::FileSelectorFacility> selector =
        platform::registry().fileSelector;
    if (!selector)
        co_return Saved{Saved::Kind::Failed, QStringLiteral("no save dialog is available")};
    QList<platform::FileFilter> types{{QStringLiteral("CSV"), {QStringLiteral("csv")}}};
    auto asking = selector->saveFile(std::move(proposedName), std::move(types));
    // path is doubly optional: an empty outer value means the screen went (Closed), and an empty
    // inner value means the dialog was cancelled.
    const auto path = co_await screen->guarded(std::move(asking));
    if (!path)
        co_return Saved{Saved::Kind::Closed, {}};
    if (!*path)
        co_return Saved{Saved::Kind::Cancelled, {}};
    const csv::WriteResult written = csv::writeText(**path, text);
    if (!written.ok)
        co_return Saved{Saved::Kind::Failed, written.error};
    co_return Saved{Saved::Kind::Written, {}};
}

QCoro::Task<bool> failedNotice(ScreenState *screen, QString text) {
    auto *host = ui::uiHost();
    // Without a UI host, or once the screen is closed, nothing is shown and no retry is offered.
    if (!host || !screen->isOpen())
        co_return false;
    ui::Notice notice;
    notice.text = std::move(text);
    notice.tone = ui::Tone::Error;
    notice.durationMs = ScreenState::kNoticeMs;
    notice.actionLabel = QString::fromLatin1(kRetry);
    auto showing = host->showNotice(std::move(notice));
    const auto closed = co_await screen->guarded(std::move(showing));
    co_return closed &&*closed == ui::NoticeClose::Action;
}

namespace {

// Busy is cleared first so the flag drops while the notice is up; the reason goes only to the log,
// and the user sees failedText.
QCoro::Task<> failed(ScreenState *screen, Export job, QString error) {
    job.setBusy(false);
    qCDebug(lcExport).noquote() << "[export]" << job.what << "export failed:" << error;
    QString text = job.failedText;
    auto asking = failedNotice(screen, std::move(text));
    const auto retry = co_await screen->guarded(std::move(asking));
    if (retry && *retry)
        tasks::start(run(screen, std::move(job)));
}

} // namespace

QCoro::Task<> run(ScreenState *screen, Export job) {
    job.setBusy(true);
    auto collecting = job.collect();
    const auto collected = co_await screen->guarded(std::move(collecting));
    if (!collected || collected->closed)
        co_return;
    if (!collected->error.isEmpty()) {
        co_await failed(screen, std::move(job), collected->error);
        co_return;
    }
    // Nothing collected ends the export with nothingText and a success tone, so build only ever
    // sees at least one object.
    if (collected->objects.isEmpty()) {
        job.setBusy(false);
        screen->toast(job.nothingText, ui::Tone::Success);
        co_return;
    }
    const qsizetype count = collected->objects.size();
    const Cut cut = collected->cut;
    QString name = job.fileName(QDateTime::currentDateTime());
    QString text = job.build(*collected);
    auto saving = save(screen, std::move(name), std::move(text));
    const auto saved = co_await screen->guarded(std::move(saving));
    // Closed here means the screen went while the save dialog was open, so nothing is shown.
    if (!saved || saved->kind == Saved::Kind::Closed)
        co_return;
    job.setBusy(false);
    switch (saved->kind) {
    case Saved::Kind::Failed:
        co_await failed(screen, std::move(job), saved->error);
        co_return;
    case Saved::Kind::Written:
        screen->toast(exportedText(count, job.noun, cut, job.limits),
                      cut == Cut::None ? ui::Tone::Success : ui::Tone::Warning);
        co_return;
    case Saved::Kind::Cancelled:
    case Saved::Kind::Closed:
        co_return;
    }
}

} // namespace csvexport
