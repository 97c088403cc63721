#pragma once
// The end of every export to a CSV file, shared by the screens that export: the proposed file
// name, the save-file dialog and the write, and the failure notice that offers "Retry".

#include "api/api_service.h"
#include "pages/screen_state.h"

#include <QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

namespace csvexport {

inline constexpr auto kRetry = "Retry";

// One answer of an export's page walk: its JSON object, or why the walk stops there.
struct PageRead {
    std::optional<QJsonObject> object;
    QString error;
};
[[nodiscard]] PageRead readPage(const APIService::RawResponse &raw);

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

} // namespace csvexport
