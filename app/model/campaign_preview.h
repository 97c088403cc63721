#pragma once
// The service's assessment of a bulk send before it goes out: how the recipients have engaged
// with the number, the risk of a ban and whether the send will be paced ("drip"); when the user
// must be warned; and every text and colour of the warning.

#include <QColor>
#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

struct CampaignPreview {
    qint64 recipientsTotal = 0;
    qint64 cold = 0; // never replied
    qint64 neutral = 0;
    qint64 warm = 0;                           // replied
    qint64 excluded = 0;                       // will not be messaged
    QString riskLevel = QStringLiteral("LOW"); // upper case
    QStringList reasons;
    qint64 dripProjectedDays = 0; // days over which the service spreads the send
    bool dripPacingOn = false;    // cold recipients will be paced
    bool forceDrip = false;       // the content itself forces a paced send

    // From the top level of previewCampaign's result map. Counts: integers as they are, reals
    // truncated toward zero, anything else 0. Flags: only JSON true sets them.
    [[nodiscard]] static CampaignPreview fromMap(const QJsonObject &map);

    // A send to two or more recipients that is not low risk, will be paced, or has five or more
    // cold or excluded recipients.
    [[nodiscard]] bool shouldWarn() const;
};

namespace risk {

inline constexpr int kWarnAtCold = 5;
inline constexpr int kWarnAtExcluded = 5;

struct Chip {
    QString text;
    QColor color;
};

// What the risk dialog shows for a preview.
struct DialogContent {
    QString pillText; // "EXTREME RISK", "HIGH RISK" or "LOW RISK"
    QColor color;     // red, amber or green: the pill, the panel's border and glow
    QString title;
    QList<Chip> chips;
    QString body;
    QStringList reasons; // the first two
    QString primaryLabel;
    bool paced = false; // the primary button carries a clock
    QString cancelLabel = QStringLiteral("Cancel");
};

[[nodiscard]] DialogContent dialogContent(const CampaignPreview &preview);
// "gradually" under two days, else "over about N days".
[[nodiscard]] QString pacingPhrase(qint64 days);

// Shows the risk dialog for a preview: true only when the user chose to send.
using Presenter = std::function<QCoro::Task<bool>(CampaignPreview)>;
// A presenter through the UI host's plain dialog, for screens that have no view of their own.
[[nodiscard]] Presenter hostPresenter();

} // namespace risk
