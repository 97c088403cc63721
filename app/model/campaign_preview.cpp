/*
 * Turns the service's preview map into a CampaignPreview and decides from it whether a warning is
 * due. It also composes the warning dialog's texts, colours and buttons. dialogContent builds all
 * of this from one preview with the help of pacingPhrase. hostPresenter wraps it for screens
 * without their own view, flattening the content into a single plain dialog through the registered
 * UI host.
 */
#include "model/campaign_preview.h"

#include "platform/ui_host.h"
#include "theme/app_colors.h"
#include "utils/json_read.h"

namespace {

// Only this many of the service's reasons reach the dialog; any further reasons are dropped.
constexpr qsizetype kShownReasons = 2;
// Below this many projected days, the text says "gradually" and the primary button names no day
// count.
constexpr qint64 kDaysPhraseFrom = 2;

qint64 count(const QJsonObject &map, const char *key) {
    return json::countFromNumber(map.value(QLatin1String(key)));
}

bool flag(const QJsonObject &map, const char *key) {
    return json::setOnlyByTrue(map.value(QLatin1String(key)), false);
}

} // namespace

CampaignPreview CampaignPreview::fromMap(const QJsonObject &map) {
    CampaignPreview p;
    p.recipientsTotal = count(map, "recipientsTotal");
    p.cold = count(map, "cold");
    p.neutral = count(map, "neutral");
    p.warm = count(map, "warm");
    p.excluded = count(map, "excluded");
    // Upper-casing lets the later comparisons with LOW, HIGH and EXTREME ignore the case the
    // service used.
    p.riskLevel = json::textForm(map.value(QStringLiteral("riskLevel")), p.riskLevel).toUpper();
    p.reasons = json::textFormList(map.value(QStringLiteral("reasons")));
    p.dripProjectedDays = count(map, "dripProjectedDays");
    p.dripPacingOn = flag(map, "dripPacingOn");
    p.forceDrip = flag(map, "forceDrip");
    return p;
}

bool CampaignPreview::shouldWarn() const {
    // A single recipient never triggers a warning. Example: 3 recipients at LOW, no drip days, 4
    // cold and 0 excluded gives false; a fifth cold recipient makes it true.
    if (recipientsTotal < 2)
        return false;
    return riskLevel != QLatin1String("LOW") || dripProjectedDays > 0 ||
           cold >= risk::kWarnAtCold || excluded >= risk::kWarnAtExcluded;
}

namespace risk {

QString pacingPhrase(qint64 days) {
    if (days < kDaysPhraseFrom)
        return QStringLiteral("gradually");
    return QStringLiteral("over about %1 days").arg(days);
}

DialogContent dialogContent(const CampaignPreview &p) {
    DialogContent c;
    // Any level other than EXTREME or HIGH, unknown text included, gets the green LOW pill.
    if (p.riskLevel == QLatin1String("EXTREME")) {
        c.pillText = QStringLiteral("EXTREME RISK");
        c.color = AppColors::red;
    } else if (p.riskLevel == QLatin1String("HIGH")) {
        c.pillText = QStringLiteral("HIGH RISK");
        c.color = AppColors::amber;
    } else {
        c.pillText = QStringLiteral("LOW RISK");
        c.color = AppColors::green;
    }

    // forceDrip takes precedence over dripPacingOn for both the title and the body.
    if (p.forceDrip)
        c.title = QStringLiteral("High-risk content detected");
    else if (p.dripPacingOn)
        c.title = QStringLiteral("Protecting your number");
    else
        c.title = QStringLiteral("Before you send");

    c.chips << Chip{QString::number(p.recipientsTotal) + QStringLiteral(" recipients"),
                    AppColors::ink};
    if (p.cold > 0)
        c.chips << Chip{QString::number(p.cold) + QStringLiteral(" cold"), AppColors::amber};
    if (p.excluded > 0)
        c.chips << Chip{QString::number(p.excluded) + QStringLiteral(" excluded"), AppColors::red};
    if (p.warm > 0)
        c.chips << Chip{QString::number(p.warm) + QStringLiteral(" active"), AppColors::green};

    const qint64 days = p.dripProjectedDays;
    const QString pacing = pacingPhrase(days);
    if (p.forceDrip) {
        c.body = QStringLiteral("This message matches the pattern WhatsApp bans for: identical "
                                "content sent to many people who have never replied");
        // Cold and neutral recipients are counted together as unengaged. For example, 4 cold and 6
        // neutral add " (10 here)".
        const qint64 unengaged = p.cold + p.neutral;
        if (unengaged >= 1)
            c.body += QStringLiteral(" (%1 here)").arg(unengaged);
        c.body += QStringLiteral(". To keep your number safe it will be sent ") + pacing +
                  QStringLiteral(" instead of all at once.");
    } else if (p.dripPacingOn && p.cold > 0) {
        c.body = QString::number(p.cold) +
                 QStringLiteral(" of these contacts have never replied to you. To avoid a ban "
                                "they will be messaged ") +
                 pacing + QStringLiteral(", while contacts who have replied are sent right away.");
    } else {
        if (p.cold >= 1)
            c.body = QString::number(p.cold) +
                     QStringLiteral(" of these contacts have never replied to you. ");
        c.body += QStringLiteral("Sending the same message to many cold contacts at once can get "
                                 "your WhatsApp number banned.");
    }

    c.reasons = p.reasons.mid(0, kShownReasons);

    c.paced = p.dripPacingOn || p.forceDrip;
    // Example: paced over 5 days gives "Drip it · ~5 days", paced over 1 day gives "Send safely",
    // and an unpaced send gives "Send anyway" whatever the day count.
    if (!c.paced)
        c.primaryLabel = QStringLiteral("Send anyway");
    else if (days < kDaysPhraseFrom)
        c.primaryLabel = QStringLiteral("Send safely");
    else
        c.primaryLabel = QStringLiteral("Drip it \u00b7 ~%1 days").arg(days);
    return c;
}

Presenter hostPresenter() {
    return [](CampaignPreview preview) -> QCoro::Task<bool> {
        // Without a registered UI host the presenter returns false, the same answer as when the
        // user does not choose to send.
        auto *host = ui::uiHost();
        if (!host)
            co_return false;
        const DialogContent c = dialogContent(preview);
        ui::DialogSpec wanted;
        wanted.title = c.title;
        // The pill text, the body and the bulleted reasons are joined into one text. Colours,
        // chips and the clock mark are left out of this plain form.
        QStringList lines{c.pillText, c.body};
        for (const QString &reason : c.reasons)
            lines << QStringLiteral("\u2022 ") + reason;
        wanted.text = lines.join(QLatin1Char('\n'));
        wanted.confirmLabel = c.primaryLabel;
        wanted.cancelLabel = c.cancelLabel;
        co_return co_await host->showDialog(std::move(wanted));
    };
}

} // namespace risk
