#include "pages/csv_export_actions.h"

#include "api/result_map.h"
#include "platform/facilities.h"
#include "platform/registry.h"
#include "platform/ui_host.h"
#include "utils/csv.h"
#include "utils/json_read.h"

#include <QLocale>
#include <memory>

namespace csvexport {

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

QString fileName(const QString &prefix, const QDateTime &at) {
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

} // namespace csvexport
