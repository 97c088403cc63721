/*
 * Converts the company profile and its working hours between the service's JSON and the model.
 * Each enumerated field is checked against a fixed list of values, and its label list runs
 * parallel to it entry for entry. fromJson rejects the profile only when workingHours or
 * socialLinks is flagged as the wrong type; all other fields are read leniently with defaults.
 * toJson writes the keys in a fixed order through OrderedObject. copyWith produces an edited copy
 * of one day.
 */
#include "model/company_profile_model.h"

#include "utils/json_read.h"

#include <QJsonArray>
#include <algorithm>
#include <limits>

namespace {

// The value when it is one of `allowed`, else the fallback.
QString oneOf(const QJsonValue &v, const QStringList &allowed, const QString &fallback) {
    const auto s = json::stringOnly(v);
    // The comparison is exact and case-sensitive. For example, "Salon" is not in the industry
    // values and falls back.
    return s && allowed.contains(*s) ? *s : fallback;
}

QString textOf(const QJsonObject &o, const char *key, const QString &fallback = {}) {
    return json::text(o.value(QLatin1String(key)), fallback);
}

} // namespace

WorkingHour WorkingHour::fromJson(const QJsonObject &json) {
    WorkingHour h;
    // A day that truncatedInt cannot read becomes 0.
    const auto day = json::truncatedInt(json.value(QStringLiteral("day")));
    // Clamped into an int: a day that far out is ignored like any day past 6.
    h.day = day ? int(std::clamp<qint64>(*day, std::numeric_limits<int>::min(),
                                         std::numeric_limits<int>::max()))
                : 0;
    h.isOpen = json::setOnlyByTrue(json.value(QStringLiteral("isOpen")), false);
    // The member defaults are passed as fallbacks, so an absent open or close time keeps the
    // struct's initial value.
    h.open = textOf(json, "open", h.open);
    h.close = textOf(json, "close", h.close);
    return h;
}

json::OrderedObject WorkingHour::toJson() const {
    return json::OrderedObject()
        .add(QStringLiteral("day"), day)
        .add(QStringLiteral("isOpen"), isOpen)
        .add(QStringLiteral("open"), open)
        .add(QStringLiteral("close"), close);
}

// Each argument left empty keeps the current value. For example, copyWith(true, std::nullopt,
// "18:00") opens the day and changes only the close time.
WorkingHour WorkingHour::copyWith(std::optional<bool> newIsOpen, std::optional<QString> newOpen,
                                  std::optional<QString> newClose) const {
    WorkingHour h = *this;
    if (newIsOpen)
        h.isOpen = *newIsOpen;
    if (newOpen)
        h.open = *newOpen;
    if (newClose)
        h.close = *newClose;
    return h;
}

const QStringList &CompanyProfile::industries() {
    // These values and industryLabels run parallel. Adding an entry means changing both lists in
    // the same position; the same holds for languages and tones with their label lists.
    static const QStringList list{QStringLiteral("salon"),       QStringLiteral("clinic"),
                                  QStringLiteral("real_estate"), QStringLiteral("retail"),
                                  QStringLiteral("restaurant"),  QStringLiteral("services"),
                                  QStringLiteral("other")};
    return list;
}

const QStringList &CompanyProfile::industryLabels() {
    static const QStringList list{QStringLiteral("Salon"),       QStringLiteral("Clinic"),
                                  QStringLiteral("Real Estate"), QStringLiteral("Retail"),
                                  QStringLiteral("Restaurant"),  QStringLiteral("Services"),
                                  QStringLiteral("Other")};
    return list;
}

const QStringList &CompanyProfile::languages() {
    static const QStringList list{QStringLiteral("auto"), QStringLiteral("ar"),
                                  QStringLiteral("en")};
    return list;
}

const QStringList &CompanyProfile::languageLabels() {
    static const QStringList list{QStringLiteral("Auto"), QStringLiteral("العربية"),
                                  QStringLiteral("English")};
    return list;
}

const QStringList &CompanyProfile::tones() {
    static const QStringList list{QStringLiteral("friendly"), QStringLiteral("formal"),
                                  QStringLiteral("concise")};
    return list;
}

const QStringList &CompanyProfile::toneLabels() {
    static const QStringList list{QStringLiteral("Friendly"), QStringLiteral("Formal"),
                                  QStringLiteral("Concise")};
    return list;
}

const QStringList &CompanyProfile::dayNames() {
    static const QStringList list{QStringLiteral("Sunday"),   QStringLiteral("Monday"),
                                  QStringLiteral("Tuesday"),  QStringLiteral("Wednesday"),
                                  QStringLiteral("Thursday"), QStringLiteral("Friday"),
                                  QStringLiteral("Saturday")};
    return list;
}

std::optional<CompanyProfile> CompanyProfile::fromJson(const QJsonObject &json) {
    // This check runs before any field is read. All other malformed fields below only fall back to
    // defaults.
    if (json::presentButNotArray(json, QStringLiteral("workingHours")) ||
        json::presentButNotArray(json, QStringLiteral("socialLinks")))
        return std::nullopt;
    CompanyProfile p;
    p.businessName = textOf(json, "businessName");
    // The fallback is the member's own default, so an unknown industry, language or tone keeps the
    // initial value instead of blanking it.
    p.industry = oneOf(json.value(QStringLiteral("industry")), industries(), p.industry);
    p.country = textOf(json, "country");
    p.city = textOf(json, "city");
    p.timezone = textOf(json, "timezone");
    p.languageDefault =
        oneOf(json.value(QStringLiteral("languageDefault")), languages(), p.languageDefault);
    p.toneOfVoice = oneOf(json.value(QStringLiteral("toneOfVoice")), tones(), p.toneOfVoice);
    p.businessDescription = textOf(json, "businessDescription");
    p.address = textOf(json, "address");
    // Non-object hour entries are skipped. The remaining entries keep the service's order and are
    // neither sorted nor deduplicated.
    for (const QJsonValue &v : json::array(json.value(QStringLiteral("workingHours")))) {
        if (v.isObject())
            p.workingHours.append(WorkingHour::fromJson(v.toObject()));
    }
    p.phone = textOf(json, "phone");
    p.website = textOf(json, "website");
    p.socialLinks = json::textList(json.value(QStringLiteral("socialLinks")));
    // Empty link texts are removed, so toJson on a freshly read profile writes no blank links.
    p.socialLinks.removeAll(QString());
    p.handoffPhone = textOf(json, "handoffPhone");
    p.handoffMessage = textOf(json, "handoffMessage");
    return p;
}

// Keys are written in the order they are read. Hours become nested ordered objects and social
// links a plain string array.
json::OrderedObject CompanyProfile::toJson() const {
    QList<json::OrderedObject> hours;
    for (const WorkingHour &h : workingHours)
        hours.append(h.toJson());
    return json::OrderedObject()
        .add(QStringLiteral("businessName"), businessName)
        .add(QStringLiteral("industry"), industry)
        .add(QStringLiteral("country"), country)
        .add(QStringLiteral("city"), city)
        .add(QStringLiteral("timezone"), timezone)
        .add(QStringLiteral("languageDefault"), languageDefault)
        .add(QStringLiteral("toneOfVoice"), toneOfVoice)
        .add(QStringLiteral("businessDescription"), businessDescription)
        .add(QStringLiteral("address"), address)
        .add(QStringLiteral("workingHours"), hours)
        .add(QStringLiteral("phone"), phone)
        .add(QStringLiteral("website"), website)
        .add(QStringLiteral("socialLinks"), QJsonArray::fromStringList(socialLinks))
        .add(QStringLiteral("handoffPhone"), handoffPhone)
        .add(QStringLiteral("handoffMessage"), handoffMessage);
}
