/*
 * Reads campaign records from the service's list answer and derives each part of a campaign card
 * from the status text and the counters. Statuses are compared as exact texts. An unknown status
 * therefore falls through to each method's last branch: an upper-cased label, a muted colour and
 * no actions. listFromJson calls fromJson for each object element. The card methods only read
 * fields and can be called in any order.
 */
#include "model/campaign_model.h"

#include "theme/app_colors.h"
#include "utils/json_read.h"

#include <QJsonArray>
#include <algorithm>

namespace campaigns {

namespace {

const QString kRunning = QStringLiteral("running");
const QString kQueued = QStringLiteral("queued");
const QString kPaused = QStringLiteral("paused");
const QString kCompleted = QStringLiteral("completed");
const QString kFailed = QStringLiteral("failed");
const QString kCancelled = QStringLiteral("cancelled");
// Any pause reason with this prefix counts as an automatic protective pause. It gets the red
// detail colour and the "Auto-paused" copy.
const QString kBreakerPrefix = QStringLiteral("breaker_");

qint64 count(const QJsonObject &json, const char *key) {
    return json::countFromNumber(json.value(QLatin1String(key)));
}

QString text(const QJsonObject &json, const char *key, const QString &fallback = {}) {
    return json::text(json.value(QLatin1String(key)), fallback);
}

} // namespace

Campaign Campaign::fromJson(const QJsonObject &json) {
    Campaign c;
    c.id = text(json, "id");
    c.messageType = text(json, "messageType", QStringLiteral("TEXT"));
    c.status = text(json, "status");
    c.pauseReason = text(json, "pauseReason");
    c.recipientsTotal = count(json, "recipientsTotal");
    c.sentCount = count(json, "sentCount");
    c.failedCount = count(json, "failedCount");
    c.skippedCount = count(json, "skippedCount");
    c.excludedCount = count(json, "excludedCount");
    c.coldCount = count(json, "coldCount");
    c.dripProjectedDays = count(json, "dripProjectedDays");
    c.contentForcedDrip = json::setOnlyByTrue(json.value(QStringLiteral("contentForcedDrip")), false);
    return c;
}

bool Campaign::isActive() const {
    return status == kRunning || status == kQueued;
}

double Campaign::processedFraction() const {
    // Zero or negative totals give 0 before any division takes place.
    if (recipientsTotal <= 0)
        return 0;
    // Each count is widened to double before adding, so the sum of four large qint64 values cannot
    // overflow. For example, 40 sent, 5 failed, 3 skipped and 2 excluded of 100 gives 0.5.
    const double processed =
        double(sentCount) + double(failedCount) + double(skippedCount) + double(excludedCount);
    return processed / double(recipientsTotal);
}

double Campaign::barFraction() const {
    // The counters can sum past recipientsTotal, for example 110 of 100 gives 1.1, so the bar is
    // clamped here.
    return std::clamp(processedFraction(), 0.0, 1.0);
}

QString Campaign::progressLine() const {
    // The sent part is always present, even as "0 of 0 sent". Cold, excluded and failed are
    // appended only when positive, in that order, for example "40 of 100 sent · 10 cold · 3
    // failed".
    QStringList parts{QStringLiteral("%1 of %2 sent").arg(sentCount).arg(recipientsTotal)};
    if (coldCount > 0)
        parts << QStringLiteral("%1 cold").arg(coldCount);
    if (excludedCount > 0)
        parts << QStringLiteral("%1 excluded").arg(excludedCount);
    if (failedCount > 0)
        parts << QStringLiteral("%1 failed").arg(failedCount);
    return parts.join(QStringLiteral(" \u00B7 "));
}

QString Campaign::statusLabel() const {
    if (status == kRunning)
        return QStringLiteral("SENDING");
    if (status == kCompleted)
        return QStringLiteral("DONE");
    // Only running and completed are renamed. Queued, an empty status or anything else is shown
    // upper-cased as received.
    return status.toUpper();
}

QColor Campaign::statusColor() const {
    if (status == kRunning || status == kCompleted)
        return AppColors::green;
    if (status == kQueued)
        return AppColors::gold;
    if (status == kPaused)
        return AppColors::amber;
    if (status == kFailed)
        return AppColors::red;
    return AppColors::muted;
}

QStringList Campaign::actions() const {
    const QString pause = QString::fromLatin1(kPause);
    const QString resume = QString::fromLatin1(kResume);
    const QString cancel = QString::fromLatin1(kCancel);
    // Only these three statuses offer buttons; every other status returns an empty list.
    if (status == kRunning)
        return {pause, cancel};
    if (status == kQueued)
        return {cancel};
    if (status == kPaused)
        return {resume, cancel};
    return {};
}

std::optional<QString> Campaign::statusDetail() const {
    // The order of checks matters. A paused campaign explains its pause even when drip fields are
    // set, and ended campaigns show no detail before the drip checks run. Forced drip names the
    // days only from 2 on: 3 gives "…gradually over ~3 days to protect your number."
    if (status == kPaused)
        return _pauseCopy(pauseReason);
    if (status == kCompleted || status == kCancelled || status == kFailed)
        return std::nullopt;
    if (contentForcedDrip) {
        QString copy = QStringLiteral("High-risk content \u2014 sending gradually");
        if (dripProjectedDays >= 2)
            copy += QStringLiteral(" over ~%1 days").arg(dripProjectedDays);
        return copy + QStringLiteral(" to protect your number.");
    }
    if (dripProjectedDays > 1)
        return QStringLiteral("Spreading cold contacts over ~%1 days to stay safe.")
            .arg(dripProjectedDays);
    return std::nullopt;
}

QColor Campaign::detailColor() const {
    if (status == kPaused)
        return pauseReason.startsWith(kBreakerPrefix) ? AppColors::red : AppColors::amber;
    return AppColors::muted;
}

QString Campaign::detailIcon() const {
    if (status == kPaused)
        return QStringLiteral("circle-pause");
    if (contentForcedDrip || dripProjectedDays > 1)
        return QStringLiteral("clock");
    return QStringLiteral("info");
}

QString Campaign::title() const {
    return messageType == QLatin1String("DOCUMENT") ? QStringLiteral("Media campaign")
                                                    : QStringLiteral("Message campaign");
}

QString Campaign::icon() const {
    return messageType == QLatin1String("DOCUMENT") ? QStringLiteral("file-text")
                                                    : QStringLiteral("message-square");
}

QString Campaign::recipientsText() const {
    return QStringLiteral("%1 recipients").arg(recipientsTotal);
}

// Breaker reasons match by prefix and the others by exact text. An unknown or empty reason gives
// the generic "Paused.".
QString Campaign::_pauseCopy(const QString &pauseReason) {
    if (pauseReason.startsWith(kBreakerPrefix))
        return QStringLiteral("Auto-paused to protect your number \u2014 review before resuming.");
    if (pauseReason == QLatin1String("manual"))
        return QStringLiteral("Paused by you.");
    if (pauseReason == QLatin1String("session_not_connected"))
        return QStringLiteral("Paused \u2014 WhatsApp disconnected. Resumes when reconnected.");
    if (pauseReason == QLatin1String("governor"))
        return QStringLiteral("Paused \u2014 daily send limit reached. Resumes tomorrow.");
    if (pauseReason == QLatin1String("cold_daily_cap"))
        return QStringLiteral("Paused \u2014 resumes when the daily cold-contact cap resets.");
    return QStringLiteral("Paused.");
}

QString Campaign::actionLabel(const QString &action) {
    // Any text that is neither pause nor resume, unknown values included, is labelled Cancel.
    // actionIcon follows the same rule.
    if (action == QLatin1String(kPause))
        return QStringLiteral("Pause");
    if (action == QLatin1String(kResume))
        return QStringLiteral("Resume");
    return QStringLiteral("Cancel");
}

QString Campaign::actionIcon(const QString &action) {
    if (action == QLatin1String(kPause))
        return QStringLiteral("pause");
    if (action == QLatin1String(kResume))
        return QStringLiteral("play");
    return QStringLiteral("circle-stop");
}

QList<Campaign> listFromJson(const QJsonValue &campaigns) {
    QList<Campaign> out;
    const QJsonArray items = json::array(campaigns);
    out.reserve(items.size());
    for (const QJsonValue &item : items) {
        if (item.isObject())
            out.append(Campaign::fromJson(item.toObject()));
    }
    return out;
}

} // namespace campaigns
