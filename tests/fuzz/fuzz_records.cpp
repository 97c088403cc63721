// libFuzzer target: the records read from the service's answers outside the inbox — delivery
// reports and their export, contacts, contact and WhatsApp groups, campaigns, the risk preview
// and its dialog, analytics, the business profile, knowledge items and counts, Instagram
// accounts, and schedule pages — with what is shown or written from them.
// The input is JSON; every object in it, at any depth, is read as every record, every array as
// every list, and the whole text as a schedule page.

#include "fuzz_support.h"
#include "model/analytics_model.h"
#include "model/campaign_model.h"
#include "model/campaign_preview.h"
#include "model/company_profile_model.h"
#include "model/contacts_model.h"
#include "model/instagram_model.h"
#include "model/knowledge_item_model.h"
#include "model/report_model.h"
#include "model/schedule_model.h"
#include "utils/json_read.h"

#include <QJsonDocument>
#include <cmath>

namespace {

// The depth handed to fuzz::forEachValue, bounding how far into nested arrays and objects the walk
// reaches.
constexpr int kMaxDepth = 8;

// Every count a reader yields must lie within plus or minus json::kMaxCount, whatever number the
// input held.
void checkCount(qint64 n) {
    FUZZ_CHECK(n >= -json::kMaxCount && n <= json::kMaxCount);
}

void readReports(const QJsonObject &o) {
    QString error;
    // Either a page is read or the reader says why, and a read page keeps one row per item of
    // "data".
    if (const auto page = report::ReportModel::fromJson(o, &error)) {
        checkCount(page->total);
        FUZZ_CHECK(page->data.size() == json::array(o.value(QLatin1String("data"))).size());
    } else {
        FUZZ_CHECK(!error.isEmpty());
    }
    (void)report::DataModel::fromJson(o);

    // Only object items of "data" become export rows; other items are left out.
    const QJsonArray data = json::array(o.value(QLatin1String("data")));
    QList<QJsonObject> objects;
    for (const QJsonValue &v : data) {
        if (v.isObject())
            objects.append(v.toObject());
    }
    // The header comes from the first such object or, when there is none, from the outer object's
    // own keys.
    const QStringList header = objects.isEmpty() ? o.keys() : objects.first().keys();
    const QList<QStringList> rows = report::exportRows(header, objects);
    // One header row plus one row per object, each exactly as wide as the header even when an
    // object lacks keys or has extra ones: a header of 3 keys and 2 objects gives 3 rows of 3
    // cells.
    FUZZ_CHECK(rows.size() == objects.size() + 1);
    for (const QStringList &row : rows)
        FUZZ_CHECK(row.size() == header.size());
}

void readContacts(const QJsonObject &o) {
    (void)contacts::DataModel::fromJson(o);

    const contacts::ContactGroup group = contacts::ContactGroup::fromJson(o);
    checkCount(group.memberCount);
    // When "members" is an array, memberCount must equal its length.
    const QJsonValue members = o.value(QLatin1String("members"));
    if (members.isArray())
        FUZZ_CHECK(group.memberCount == members.toArray().size());

    // The plain reader never marks a group selected, whatever the input says.
    FUZZ_CHECK(!contacts::Group::fromJson(o).selected);
    // The checked reader yields a group only with a non-empty name that is valid UTF-16.
    if (const auto checked = contacts::Group::fromJsonChecked(o)) {
        FUZZ_CHECK(!checked->name.isEmpty());
        FUZZ_CHECK(checked->name.isValidUtf16());
    }
    const contacts::Contact contact = contacts::Contact::fromJson(o);
    // A username read as "0" is never kept.
    if (contact.username)
        FUZZ_CHECK(*contact.username != QLatin1String("0"));
    (void)contacts::avatarColor(contact.name);
}

void readCampaign(const QJsonObject &o) {
    // All seven counts must stay bounded.
    const campaigns::Campaign c = campaigns::Campaign::fromJson(o);
    for (const qint64 n : {c.recipientsTotal, c.sentCount, c.failedCount, c.skippedCount,
                           c.excludedCount, c.coldCount, c.dripProjectedDays})
        checkCount(n);
    // The processed fraction must be finite for any counts, a zero total included, and the bar's
    // fraction must lie between 0 and 1.
    FUZZ_CHECK(std::isfinite(c.processedFraction()));
    FUZZ_CHECK(c.barFraction() >= 0 && c.barFraction() <= 1);
    // The progress line leads with the sent count.
    FUZZ_CHECK(c.progressLine().startsWith(QString::number(c.sentCount)));
    (void)c.statusLabel();
    (void)c.statusColor();
    // Only the three named actions may be offered.
    for (const QString &action : c.actions()) {
        FUZZ_CHECK(action == QLatin1String(campaigns::kPause) ||
                   action == QLatin1String(campaigns::kResume) ||
                   action == QLatin1String(campaigns::kCancel));
        (void)campaigns::Campaign::actionLabel(action);
        (void)campaigns::Campaign::actionIcon(action);
    }
    (void)c.statusDetail();
    (void)c.detailColor();
    (void)c.detailIcon();
    (void)c.title();
    (void)c.icon();
    (void)c.recipientsText();
}

void readPreview(const QJsonObject &o) {
    const CampaignPreview p = CampaignPreview::fromMap(o);
    for (const qint64 n :
         {p.recipientsTotal, p.cold, p.neutral, p.warm, p.excluded, p.dripProjectedDays})
        checkCount(n);
    // The risk level is held in upper case.
    FUZZ_CHECK(p.riskLevel == p.riskLevel.toUpper());
    // Fewer than two recipients must never raise the warning.
    if (p.recipientsTotal < 2)
        FUZZ_CHECK(!p.shouldWarn());
    // The dialog lists at most two reasons, and its pill is one of the three labels.
    const risk::DialogContent d = risk::dialogContent(p);
    FUZZ_CHECK(d.reasons.size() <= 2);
    FUZZ_CHECK(d.pillText == QLatin1String("EXTREME RISK") ||
               d.pillText == QLatin1String("HIGH RISK") || d.pillText == QLatin1String("LOW RISK"));
    // The bracket names the sum of two counts, never a wrapped one.
    if (p.forceDrip && p.cold + p.neutral >= 1)
        FUZZ_CHECK(d.body.contains(QStringLiteral(" (%1 here)").arg(p.cold + p.neutral)));
    (void)risk::pacingPhrase(p.dripProjectedDays);
}

void readAnalytics(const QJsonObject &o) {
    const AnalyticsTotals t = AnalyticsTotals::fromJson(o);
    // Each hourly entry's hour goes through the same bound as the counts.
    for (const qint64 n : {t.total, t.sent, t.failed, t.pending})
        checkCount(n);
    if (const auto s = AnalyticsSummary::fromJson(o)) {
        for (const AnalyticsDaily &d : s->daily)
            checkCount(d.total);
        for (const AnalyticsHourly &h : s->hourly) {
            checkCount(h.total);
            checkCount(h.hour);
        }
    }
}

void readProfile(const QJsonObject &o) {
    const WorkingHour hour = WorkingHour::fromJson(o);
    // Passing no change leaves a working hour as it was.
    FUZZ_CHECK(hour.copyWith(std::nullopt) == hour);
    const auto profile = CompanyProfile::fromJson(o);
    if (!profile)
        return;
    // What is saved reads back as the same profile.
    const QJsonDocument saved = QJsonDocument::fromJson(profile->toJson().bytes());
    // The saved bytes must parse to an object that reads back equal to the profile.
    FUZZ_CHECK(saved.isObject());
    const auto again = CompanyProfile::fromJson(saved.object());
    FUZZ_CHECK(again && *again == *profile);
}

void readKnowledge(const QJsonObject &o) {
    const KnowledgeItem item = KnowledgeItem::fromJson(o);
    // No tag, picture address or picture key is ever an empty string.
    FUZZ_CHECK(!item.tags.contains(QString()));
    FUZZ_CHECK(!item.imageUrls.contains(QString()));
    FUZZ_CHECK(!item.imageKeys().contains(QString()));
    (void)KnowledgeTypeMeta::find(item.type);

    const KnowledgeSummary summary = KnowledgeSummary::fromJson(o);
    checkCount(summary.total);
    checkCount(summary.cap);
    // Both count maps share their keys, and countOf answers with the all-items count, not the
    // active one.
    FUZZ_CHECK(summary.activeCounts.size() == summary.allCounts.size());
    for (auto it = summary.allCounts.cbegin(); it != summary.allCounts.cend(); ++it) {
        FUZZ_CHECK(summary.activeCounts.contains(it.key()));
        FUZZ_CHECK(summary.countOf(it.key()) == it.value());
    }
}

void readInstagram(const QJsonObject &o) {
    // The title is either the handle after '@' or, failing that, the "ID " form.
    const IgAccount account = IgAccount::fromJson(o);
    FUZZ_CHECK(account.title().startsWith(QLatin1Char('@')) ||
               account.title().startsWith(QLatin1String("ID ")));
    (void)account.avatarLabel();
    (void)account.status();

    // The object's text members as cookies, each set for the domain named by its own value.
    IgCookieJar jar;
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (it.value().isString())
            jar.add(it.key(), it.value().toString(), it.value().toString());
    }
    // Each key is tried as a host; any cookie the jar sends back must carry a non-empty value.
    for (auto it = o.begin(); it != o.end(); ++it) {
        const QMap<QString, QString> sent = jar.forHost(it.key());
        for (const QString &value : sent)
            FUZZ_CHECK(!value.isEmpty());
    }
}

void checkSchedulePage(const schedule::ScheduleMessageModel &page) {
    checkCount(page.total);
    // The page count stays between zero and the pages needed for kMaxCount items, plus one.
    const qint64 pages = schedule::pageCount(page.total);
    FUZZ_CHECK(pages >= 0 && pages <= json::kMaxCount / schedule::kPageSize + 1);
    for (const schedule::DataModel &row : page.data) {
        // A recurrence written out and read again must give the same rule.
        if (row.recurrence)
            FUZZ_CHECK(schedule::Recurrence::fromJson(row.recurrence->toJson()) == row.recurrence);
    }
}

// The schedule readers on a single object, as they run on every object in the walk.
void readSchedule(const QJsonObject &o) {
    if (const auto page = schedule::ScheduleMessageModel::fromJson(o))
        checkSchedulePage(*page);
    (void)schedule::DataModel::fromJson(o);
    if (const auto rule = schedule::Recurrence::fromJson(o))
        FUZZ_CHECK(schedule::Recurrence::fromJson(rule->toJson()) == rule);
}

// Each reader runs on every object regardless of what the others accepted, so one input reaches
// all of them.
void readObject(const QJsonObject &o) {
    readReports(o);
    readContacts(o);
    readCampaign(o);
    readPreview(o);
    readAnalytics(o);
    readProfile(o);
    readKnowledge(o);
    readInstagram(o);
    readSchedule(o);
}

void readArray(const QJsonArray &a) {
    (void)contacts::DataModel::listFromJson(a);
    // Recipients are only usable contacts, in name order: no name sorts before the one preceding
    // it.
    if (const auto list = contacts::recipientContacts(a)) {
        for (qsizetype i = 0; i < list->size(); ++i) {
            FUZZ_CHECK(list->at(i).isUsable());
            if (i > 0)
                FUZZ_CHECK(!contacts::nameLess(list->at(i).name, list->at(i - 1).name));
        }
    }
    for (const auto form : {contacts::GroupForm::RecipientSelection, contacts::GroupForm::Wizard}) {
        // Either every item read as a group, or the samples with the notice that says why.
        const contacts::GroupsShown shown = contacts::groupsOrSamples(a, form);
        // An empty notice means every item became a group; any notice means the placeholder
        // samples are shown instead.
        if (shown.notice.isEmpty())
            FUZZ_CHECK(shown.groups.size() == a.size());
        else
            FUZZ_CHECK(shown.groups == contacts::placeholderGroups());
    }
    (void)campaigns::listFromJson(a);
    (void)IgAccount::listFromJson(a);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray text = fuzz::bytes(data, size);
    // The schedule list reads the answer's text itself; what it accepts, the object reader does.
    if (const auto page = schedule::ScheduleMessageModel::fromJson(text)) {
        checkSchedulePage(*page);
        // The same text read as a document's object must give the same total and the same rows.
        const auto fromObject =
            schedule::ScheduleMessageModel::fromJson(QJsonDocument::fromJson(text).object());
        FUZZ_CHECK(fromObject && fromObject->total == page->total &&
                   fromObject->data == page->data);
    }
    // Then every value in the parsed input, objects and arrays alike, at any depth up to
    // kMaxDepth.
    if (const auto parsed = json::parse(text)) {
        fuzz::forEachValue(*parsed, kMaxDepth, [](const QJsonValue &v) {
            if (v.isObject())
                readObject(v.toObject());
            else if (v.isArray())
                readArray(v.toArray());
        });
    }
    // Returns 0 for every input, as libFuzzer expects.
    return 0;
}
