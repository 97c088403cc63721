/*
 * Implements the business profile screen state. Opening the screen starts _load, which resets the
 * hours to seven defaults, fetches the stored profile and copies it into the held fields through
 * _take. Only a successful read sets _loaded, and canSave requires it. The setters change the held
 * values and emit changed so the view redraws, and _pickTime runs the picker the view supplies
 * before it writes a time. profile rebuilds a CompanyProfile from the held values, and _save sends
 * it whole and reports the answer in a toast.
 */
#include "pages/v2/business_profile/business_profile_state.h"

#include "api/api_service.h"
#include "utils/json_read.h"

#include <QTimeZone>
#include <algorithm>

namespace {

// Days run from 0 to 6, and a day's index in _hours is its day number. setDayOpen, _pickTime and
// _take reject any day outside that range.
constexpr int kDays = 7;

// A zone id is listed only when the part before its first slash is one of these regions.
const QStringList kRegions{QStringLiteral("Africa"),     QStringLiteral("America"),
                           QStringLiteral("Antarctica"), QStringLiteral("Arctic"),
                           QStringLiteral("Asia"),       QStringLiteral("Atlantic"),
                           QStringLiteral("Australia"),  QStringLiteral("Europe"),
                           QStringLiteral("Indian"),     QStringLiteral("Pacific")};

} // namespace

const QStringList &BusinessProfileState::timeZones() {
    // Built once, on the first call. "Europe/Paris" is kept. "UTC" has no slash and "Etc/GMT+1"
    // has an unlisted prefix, so both are dropped. A leading slash gives index 0 and fails as
    // well.
    static const QStringList zones = [] {
        QStringList out;
        for (const QByteArray &id : QTimeZone::availableTimeZoneIds()) {
            const QString zone = QString::fromUtf8(id);
            const auto slash = zone.indexOf(u'/');
            if (slash > 0 && kRegions.contains(zone.left(slash)))
                out << zone;
        }
        out.sort();
        out.removeDuplicates();
        return out;
    }();
    return zones;
}

QList<WorkingHour> BusinessProfileState::defaultHours() {
    QList<WorkingHour> hours;
    for (int day = 0; day < kDays; ++day) {
        WorkingHour h;
        h.day = day;
        hours << h;
    }
    return hours;
}

void BusinessProfileState::onOpen() {
    start(_load());
}

QString BusinessProfileState::saveLabel() const {
    return QString::fromUtf8(_saving ? kSaving : kSave);
}

// A missing key counts as a change even when the new value is empty, so the first edit of any
// field always stores and notifies.
void BusinessProfileState::setText(const QString &key, const QString &value) {
    if (_texts.contains(key) && _texts.value(key) == value)
        return;
    _texts.insert(key, value);
    Q_EMIT changed();
}

void BusinessProfileState::setIndustry(const QString &value) {
    // Any value outside the known industries, an empty one included, is stored as "other"; changed
    // is emitted even when nothing differs.
    _industry = CompanyProfile::industries().contains(value) ? value : QStringLiteral("other");
    Q_EMIT changed();
}

void BusinessProfileState::setTimezone(const QString &zone) {
    if (zone == _timezone)
        return;
    _timezone = zone;
    Q_EMIT changed();
}

void BusinessProfileState::setLanguageIndex(int index) {
    // Out-of-range indexes are pinned to the ends of the list: with three languages, 5 becomes 2
    // and -1 becomes 0.
    _languageIndex = std::clamp(index, 0, int(CompanyProfile::languages().size()) - 1);
    Q_EMIT changed();
}

void BusinessProfileState::setToneIndex(int index) {
    _toneIndex = std::clamp(index, 0, int(CompanyProfile::tones().size()) - 1);
    Q_EMIT changed();
}

void BusinessProfileState::setDayOpen(int day, bool open) {
    if (day < 0 || day >= kDays)
        return;
    // Passing only the flag keeps the day's opening and closing times, so reopening a day brings
    // them back.
    _hours[day] = _hours.at(day).copyWith(open);
    Q_EMIT changed();
}

// Unparsable parts fall back to 9 for the hour and 0 for the minute. "18:30" gives 18:30, "7"
// gives 7:00, "x:15" gives 9:15 and "" gives 9:00. No range check is made here, so "25:99" comes
// back as 25 and 99.
BusinessProfileState::HourMinute BusinessProfileState::_parseHHmm(const QString &text) {
    const QStringList parts = text.split(u':');
    HourMinute t;
    bool ok = false;
    const int hour = parts.value(0).toInt(&ok);
    t.hour = ok ? hour : 9;
    const int minute = parts.size() > 1 ? parts.at(1).toInt(&ok) : 0;
    t.minute = parts.size() > 1 && ok ? minute : 0;
    return t;
}

QString BusinessProfileState::_fmtHHmm(const HourMinute &time) {
    return QStringLiteral("%1:%2")
        .arg(time.hour, 2, 10, QLatin1Char('0'))
        .arg(time.minute, 2, 10, QLatin1Char('0'));
}

QCoro::Task<> BusinessProfileState::_pickTime(int day, bool opening) {
    if (!_timePicker || !isOpen() || day < 0 || day >= kDays)
        co_return;
    const WorkingHour &h = _hours.at(day);
    const HourMinute at = _parseHHmm(opening ? h.open : h.close);
    // A stored time out of range opens the picker at the nearest real one.
    const QTime initial(std::clamp(at.hour, 0, 23), std::clamp(at.minute, 0, 59));
    auto picking = _timePicker(initial);
    const auto picked = co_await guarded(std::move(picking));
    // An empty guarded result, a cancelled pick or an invalid time leaves the stored hours
    // untouched.
    if (!picked || !*picked || !picked->value().isValid())
        co_return;
    const QString value = _fmtHHmm({picked->value().hour(), picked->value().minute()});
    // The day is read from _hours again rather than through h, because a load during the pick
    // reassigns the list. The second copyWith argument replaces the opening time and the third
    // replaces the closing time.
    _hours[day] = opening ? _hours.at(day).copyWith(std::nullopt, value)
                          : _hours.at(day).copyWith(std::nullopt, std::nullopt, value);
    Q_EMIT changed();
}

void BusinessProfileState::_take(const CompanyProfile &p) {
    _texts.insert(QString::fromLatin1(kBusinessName), p.businessName);
    _texts.insert(QString::fromLatin1(kCountry), p.country);
    _texts.insert(QString::fromLatin1(kCity), p.city);
    _texts.insert(QString::fromLatin1(kDescription), p.businessDescription);
    _texts.insert(QString::fromLatin1(kAddress), p.address);
    _texts.insert(QString::fromLatin1(kPhone), p.phone);
    _texts.insert(QString::fromLatin1(kWebsite), p.website);
    _texts.insert(QString::fromLatin1(kHandoffPhone), p.handoffPhone);
    _texts.insert(QString::fromLatin1(kHandoffMessage), p.handoffMessage);
    // Industry and timezone are copied as stored, without the checks the setters apply.
    _industry = p.industry;
    _timezone = p.timezone;
    // A language or tone missing from its list gives indexOf -1, which max turns into the first
    // entry.
    _languageIndex = std::max(0, int(CompanyProfile::languages().indexOf(p.languageDefault)));
    _toneIndex = std::max(0, int(CompanyProfile::tones().indexOf(p.toneOfVoice)));
    _socialLinks = p.socialLinks;
    // Only in-range days present in the profile overwrite _hours; every other day keeps what _load
    // reset it to.
    for (const WorkingHour &h : p.workingHours) {
        if (h.day >= 0 && h.day < kDays)
            _hours[h.day] = h;
    }
}

void BusinessProfileState::retry() {
    if (!_loading)
        start(_load());
}

QCoro::Task<> BusinessProfileState::_load() {
    // Hours are reset first, so a reload never keeps an earlier profile's times for days the new
    // one lacks.
    _hours = defaultHours();
    _loading = true;
    Q_EMIT changed();
    const auto result = co_await guarded(APIService::getCompanyProfile);
    if (!result)
        co_return;
    const QJsonValue stored = result->value(QStringLiteral("profile"));
    std::optional<CompanyProfile> read;
    // There are three outcomes. An ok answer with an object is parsed. An ok answer with no
    // profile yields defaults. Anything else, such as an error or a profile that is not an object,
    // leaves read empty.
    if (result::ok(*result) && stored.isObject()) {
        QJsonObject readable = stored.toObject();
        // A malformed hours or links list is read as none, so that the fields that can be read
        // are shown, and a save does not wipe them.
        for (const QString &key : {QStringLiteral("workingHours"), QStringLiteral("socialLinks")}) {
            if (json::presentButNotArray(readable, key))
                readable.remove(key);
        }
        read = CompanyProfile::fromJson(readable);
    } else if (result::ok(*result) && (stored.isUndefined() || stored.isNull())) {
        // No profile yet: the defaults are what the service holds.
        read = CompanyProfile();
    }
    if (read)
        _take(*read);
    // Anything else (a failed answer, an unreadable profile) leaves nothing the form may be
    // saved over.
    _loaded = read.has_value();
    _loading = false;
    Q_EMIT changed();
}

CompanyProfile BusinessProfileState::profile() const {
    const auto trimmed = [this](const char *key) { return text(QLatin1String(key)).trimmed(); };
    CompanyProfile p;
    p.businessName = trimmed(kBusinessName);
    p.industry = _industry;
    p.country = trimmed(kCountry);
    p.city = trimmed(kCity);
    p.timezone = _timezone;
    // value gives an empty string if the index lies off the list.
    p.languageDefault = CompanyProfile::languages().value(_languageIndex);
    p.toneOfVoice = CompanyProfile::tones().value(_toneIndex);
    p.businessDescription = trimmed(kDescription);
    p.address = trimmed(kAddress);
    p.workingHours = _hours;
    p.phone = trimmed(kPhone);
    p.website = trimmed(kWebsite);
    p.socialLinks = _socialLinks;
    p.handoffPhone = trimmed(kHandoffPhone);
    p.handoffMessage = trimmed(kHandoffMessage);
    return p;
}

QCoro::Task<> BusinessProfileState::_save() {
    if (!canSave() || !isOpen())
        co_return;
    _saving = true;
    Q_EMIT changed();
    const QJsonObject body = profile().toJson().toObject();
    // The save runs to its answer even if the screen closes meanwhile.
    auto saving = APIService::saveCompanyProfile(body);
    const auto result = co_await guarded(std::move(saving));
    if (!result)
        co_return;
    _saving = false;
    Q_EMIT changed();
    if (result::ok(*result))
        toast(QString::fromLatin1(kSaved), ui::Tone::Success);
    else
        toast(result::messageOr(*result, QString::fromLatin1(kSaveFailed)), ui::Tone::Error);
}
