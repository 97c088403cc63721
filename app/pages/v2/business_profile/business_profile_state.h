#pragma once
// The business profile: who the business is, where and when it works, how it speaks and who
// takes over a chat. Loaded when the screen opens and saved whole; no field is required.

#include "model/company_profile_model.h"
#include "pages/screen_state.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <functional>
#include <optional>

class BusinessProfileState final : public ScreenState {
    Q_OBJECT
public:
    static constexpr auto kTitle = "Business Profile";
    static constexpr auto kSave = "Save profile";
    static constexpr auto kSaving = "Saving\u2026";
    static constexpr auto kSaved = "Business profile saved";
    static constexpr auto kSaveFailed = "Could not save profile";
    static constexpr auto kTimezoneHint = "Select your timezone";
    static constexpr auto kLoadFailedTitle = "Couldn\u2019t load your profile";
    static constexpr auto kLoadFailedText =
        "Nothing can be saved until your saved profile has loaded.";

    // The profile's text fields, by the JSON key each one saves under.
    static constexpr auto kBusinessName = "businessName";
    static constexpr auto kCountry = "country";
    static constexpr auto kCity = "city";
    static constexpr auto kDescription = "businessDescription";
    static constexpr auto kAddress = "address";
    static constexpr auto kPhone = "phone";
    static constexpr auto kWebsite = "website";
    static constexpr auto kHandoffPhone = "handoffPhone";
    static constexpr auto kHandoffMessage = "handoffMessage";

    struct HourMinute {
        int hour = 9;
        int minute = 0;
        bool operator==(const HourMinute &) const = default;
    };
    // The platform time picker the view provides: the picked time, or nothing when cancelled.
    using TimePicker = std::function<QCoro::Task<std::optional<QTime>>(QTime initial)>;

    // IANA zones in region/city form, alphabetically.
    [[nodiscard]] static const QStringList &timeZones();

    using ScreenState::ScreenState;

    [[nodiscard]] bool loading() const { return _loading; }
    // The last load failed: the error state with "Retry" shows instead of the form.
    [[nodiscard]] bool loadFailed() const { return !_loading && !_loaded; }
    [[nodiscard]] bool saving() const { return _saving; }
    // Only a form filled from the service's copy may replace it.
    [[nodiscard]] bool canSave() const { return _loaded && !_saving; }
    [[nodiscard]] QString saveLabel() const;

    [[nodiscard]] QString text(const QString &key) const { return _texts.value(key); }
    void setText(const QString &key, const QString &value);
    [[nodiscard]] const QString &industry() const { return _industry; }
    // Nothing chosen stores "other".
    void setIndustry(const QString &value);
    [[nodiscard]] const QString &timezone() const { return _timezone; }
    void setTimezone(const QString &zone);
    [[nodiscard]] int languageIndex() const { return _languageIndex; }
    void setLanguageIndex(int index);
    [[nodiscard]] int toneIndex() const { return _toneIndex; }
    void setToneIndex(int index);
    [[nodiscard]] const QStringList &socialLinks() const { return _socialLinks; }
    // Sunday first.
    [[nodiscard]] const QList<WorkingHour> &hours() const { return _hours; }
    // The day's switch; its times stay stored while it is closed.
    void setDayOpen(int day, bool open);

    void setTimePicker(TimePicker picker) { _timePicker = std::move(picker); }
    // A time chip: the picker at the chip's time; a picked time replaces the opening
    // (`opening` true) or the closing time of the day.
    QCoro::Task<> _pickTime(int day, bool opening);

    [[nodiscard]] static HourMinute _parseHHmm(const QString &text);
    [[nodiscard]] static QString _fmtHHmm(const HourMinute &time);

    // The profile as the form holds it, texts trimmed.
    [[nodiscard]] CompanyProfile profile() const;
    QCoro::Task<> _load();
    // The error state's "Retry"; nothing while a load runs.
    void retry();
    // Saves the whole form; nothing until a load has succeeded.
    QCoro::Task<> _save();

protected:
    void onOpen() override;

private:
    void _take(const CompanyProfile &p);
    [[nodiscard]] static QList<WorkingHour> defaultHours();

    bool _loading = true;
    bool _loaded = false;
    bool _saving = false;
    QHash<QString, QString> _texts;
    QString _industry = QStringLiteral("other");
    QString _timezone;
    int _languageIndex = 0;
    int _toneIndex = 0;
    QStringList _socialLinks;
    QList<WorkingHour> _hours = defaultHours();
    TimePicker _timePicker;
};
