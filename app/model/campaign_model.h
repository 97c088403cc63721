#pragma once
// Campaigns: the service runs every bulk send as one, over time. A campaign record with what
// its card shows: the status label and colour, the progress, the detail line and the actions.

#include <QColor>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace campaigns {

// The actions the service takes, as sent.
inline constexpr auto kPause = "pause";
inline constexpr auto kResume = "resume";
inline constexpr auto kCancel = "cancel";

struct Campaign {
    QString id;
    QString messageType = QStringLiteral("TEXT");
    QString status;
    QString pauseReason;
    qint64 recipientsTotal = 0;
    qint64 sentCount = 0;
    qint64 failedCount = 0;
    qint64 skippedCount = 0;
    qint64 excludedCount = 0;
    qint64 coldCount = 0;
    qint64 dripProjectedDays = 0;
    bool contentForcedDrip = false;

    [[nodiscard]] static Campaign fromJson(const QJsonObject &json);

    // "running" or "queued": the list keeps polling while one is.
    [[nodiscard]] bool isActive() const;
    // Sent, failed, skipped and excluded over all recipients (cold ones still waiting are not
    // processed); 0 without recipients.
    [[nodiscard]] double processedFraction() const;
    // The fraction the bar is filled to: 0 to 1.
    [[nodiscard]] double barFraction() const;
    [[nodiscard]] QString progressLine() const;
    [[nodiscard]] QString statusLabel() const;
    [[nodiscard]] QColor statusColor() const;
    // The action values offered, in button order.
    [[nodiscard]] QStringList actions() const;
    [[nodiscard]] std::optional<QString> statusDetail() const;
    [[nodiscard]] QColor detailColor() const;
    [[nodiscard]] QString detailIcon() const;
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString icon() const;
    [[nodiscard]] QString recipientsText() const;

    // What a paused campaign says about why it is paused.
    [[nodiscard]] static QString _pauseCopy(const QString &pauseReason);
    [[nodiscard]] static QString actionLabel(const QString &action);
    [[nodiscard]] static QString actionIcon(const QString &action);
};

// The campaigns of a list answer's `campaigns`, in order; elements that are not objects are
// passed over, and anything but an array gives none.
[[nodiscard]] QList<Campaign> listFromJson(const QJsonValue &campaigns);

} // namespace campaigns
