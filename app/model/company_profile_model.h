#pragma once
// The business profile the AI assistant speaks for, and the opening hours of one weekday. The
// JSON keys are the wire format in both directions.

#include "utils/json_write.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct WorkingHour {
    static constexpr auto kDefaultOpen = "09:00";
    static constexpr auto kDefaultClose = "17:00";

    int day = 0; // 0 = Sunday ... 6 = Saturday
    bool isOpen = false;
    QString open = QString::fromLatin1(kDefaultOpen);
    QString close = QString::fromLatin1(kDefaultClose);

    [[nodiscard]] static WorkingHour fromJson(const QJsonObject &json);
    // "day", "isOpen", "open", "close", in that order.
    [[nodiscard]] json::OrderedObject toJson() const;
    // A copy with the given fields replaced and the same day.
    [[nodiscard]] WorkingHour copyWith(std::optional<bool> isOpen,
                                       std::optional<QString> open = std::nullopt,
                                       std::optional<QString> close = std::nullopt) const;

    bool operator==(const WorkingHour &) const = default;
};

struct CompanyProfile {
    // The stored values of the fixed vocabularies, in the order the screen offers them; the
    // first of each language and tone list, and the last industry, are the fallbacks.
    [[nodiscard]] static const QStringList &industries();
    [[nodiscard]] static const QStringList &languages();
    [[nodiscard]] static const QStringList &tones();
    // How the screen shows them, index for index.
    [[nodiscard]] static const QStringList &industryLabels();
    [[nodiscard]] static const QStringList &languageLabels();
    [[nodiscard]] static const QStringList &toneLabels();
    [[nodiscard]] static const QStringList &dayNames();

    QString businessName;
    QString industry = QStringLiteral("other");
    QString country;
    QString city;
    QString timezone;
    QString languageDefault = QStringLiteral("auto");
    QString toneOfVoice = QStringLiteral("friendly");
    QString businessDescription;
    QString address;
    QList<WorkingHour> workingHours;
    QString phone;
    QString website;
    QStringList socialLinks;
    QString handoffPhone;
    QString handoffMessage;

    // Nothing when "workingHours" or "socialLinks" is present but not an array. The profile's
    // "instanceId" is read past and not kept.
    [[nodiscard]] static std::optional<CompanyProfile> fromJson(const QJsonObject &json);
    // The fifteen keys in the order of the fields above; never "instanceId".
    [[nodiscard]] json::OrderedObject toJson() const;

    bool operator==(const CompanyProfile &) const = default;
};
