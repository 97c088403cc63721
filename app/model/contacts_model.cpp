/*
 * Turns the service's JSON for contacts-screen rows, contact groups and recipient groups and
 * contacts into the model records, and builds the lists the recipient screens show. Strict readers
 * (DataModel and the wizard's group form) give nothing when a member has the wrong type. Lenient
 * readers (ContactGroup, Contact and the recipient-selection group form) fall back to defaults
 * instead. Both group forms share readGroup; recipientGroups applies the chosen form to each item,
 * and groupsOrSamples turns any failure into the placeholder groups plus a notice. Sorting by
 * nameLess and avatar colouring depend only on the names.
 */
#include "model/contacts_model.h"

#include "theme/app_colors.h"
#include "utils/json_read.h"

#include <QLoggingCategory>

#include <algorithm>
#include <array>

// The only use here is the debug line written when a recipient-selection group cannot be read.
Q_LOGGING_CATEGORY(lcContacts, "norvik.contacts")

namespace contacts {

namespace {

const QString kName = QStringLiteral("name");
const QString kUsername = QStringLiteral("username");
const QString kId = QStringLiteral("id");

// avatarColor indexes this by the name's code-unit sum modulo 8. For example, "AB" gives 65 + 66 =
// 131, and 131 % 8 = 3 picks amber.
constexpr std::array<QColor, 8> kAvatarPalette = {
    AppColors::gold,   AppColors::slate, AppColors::red,  AppColors::amber,
    AppColors::violet, AppColors::teal,  AppColors::pink, AppColors::goldDeep};

// A missing member and a JSON null are treated alike, so both take the caller's fallback.
bool absent(const QJsonValue &v) {
    return v.isUndefined() || v.isNull();
}

// A member that must be a text when present: the text, the fallback when absent or null, and
// nothing when it holds another type.
std::optional<QString> mustBeText(const QJsonValue &v, const QString &fallback) {
    if (absent(v))
        return fallback;
    return json::stringOnly(v);
}

// "id" as a text, or the "_serialized" text of an identifier object; any other type is no id.
std::optional<QString> groupId(const QJsonValue &v, QString *error) {
    if (v.isString())
        return v.toString();
    // Absent, null, numeric, boolean and array ids all yield an empty id, not a failure.
    if (!v.isObject())
        return QString();
    // A missing or null "_serialized" also yields an empty id. Only a non-text one fails, and only
    // then is the reason written.
    const auto serialized = mustBeText(v.toObject().value(QStringLiteral("_serialized")), {});
    if (!serialized && error)
        *error = QStringLiteral("\"id._serialized\" is not a text");
    return serialized;
}

// The group as the service sent it; nothing (with the reason) when a member has the wrong type.
std::optional<Group> readGroup(const QJsonObject &o, QString *error) {
    Group g;
    // A missing or null name becomes "Unknown Group"; only a name of another type rejects the
    // group.
    const auto name = mustBeText(o.value(kName), QString::fromLatin1(kUnknownGroup));
    if (!name) {
        if (error)
            *error = QStringLiteral("\"name\" is not a text");
        return std::nullopt;
    }
    // groupId writes its own reason into `error` on failure, so none is set here.
    const auto id = groupId(o.value(kId), error);
    if (!id)
        return std::nullopt;
    g.name = *name;
    g.id = *id;
    return g;
}

// The sort is stable, so items with equal names keep the order they arrived in.
template <typename T> void sortByName(QList<T> &list) {
    std::stable_sort(list.begin(), list.end(),
                     [](const T &a, const T &b) { return nameLess(a.name, b.name); });
}

QString notAnObject(qsizetype index) {
    // The index is zero-based, so the third element is reported as "item 2".
    return QStringLiteral("item %1 is not a JSON object").arg(index);
}

} // namespace

// ---- DataModel ----

std::optional<DataModel> DataModel::fromJson(const QJsonObject &o) {
    // "shortName" is type-checked so that a malformed row is rejected, but its value is not kept.
    // Missing or null members read as empty text.
    const auto name = mustBeText(o.value(kName), {});
    const auto username = mustBeText(o.value(kUsername), {});
    const auto shortName = mustBeText(o.value(QStringLiteral("shortName")), {});
    if (!name || !username || !shortName)
        return std::nullopt;
    return DataModel{*name, *username};
}

// The first bad row aborts the whole page; rows read before it are discarded.
std::optional<QList<DataModel>> DataModel::listFromJson(const QJsonArray &rows) {
    QList<DataModel> out;
    out.reserve(rows.size());
    for (const QJsonValue &row : rows) {
        if (!row.isObject())
            return std::nullopt;
        auto read = fromJson(row.toObject());
        if (!read)
            return std::nullopt;
        out << std::move(*read);
    }
    return out;
}

// ---- ContactGroup ----

ContactGroup ContactGroup::fromJson(const QJsonObject &o) {
    ContactGroup g;
    // "groupId" outranks "_id"; a null "groupId" counts as absent, so "_id" is used instead. When
    // neither is present, the id stays empty.
    for (const auto &key : {QStringLiteral("groupId"), QStringLiteral("_id")}) {
        const QJsonValue v = o.value(key);
        if (!absent(v)) {
            g.id = json::textForm(v);
            break;
        }
    }
    g.name = json::textForm(o.value(kName));
    g.description = json::textForm(o.value(QStringLiteral("description")));
    const QJsonValue members = o.value(QStringLiteral("members"));
    g.members = json::textFormList(members);
    // The list itself outranks a count that may be stale.
    if (members.isArray())
        g.memberCount = members.toArray().size();
    else
        g.memberCount =
            json::boundedCount(json::optInt(o.value(QStringLiteral("memberCount")))).value_or(0);
    return g;
}

// ---- Group ----

Group Group::fromJson(const QJsonObject &o) {
    QString error;
    if (auto g = readGroup(o, &error))
        return *g;
    qCDebug(lcContacts).noquote() << "Error parsing group JSON:" << error;
    // The fallback keeps the member default name "Unknown Group" and gets only the fixed id.
    Group unknown;
    unknown.id = QString::fromLatin1(kUnknownGroupId);
    return unknown;
}

std::optional<Group> Group::fromJsonChecked(const QJsonObject &o, QString *error) {
    auto g = readGroup(o, error);
    // Only the name is cleaned; the id is kept exactly as read.
    if (g)
        g->name = sanitizeName(g->name);
    return g;
}

QString sanitizeName(const QString &name) {
    const QString unknown = QString::fromLatin1(kUnknownGroup);
    if (name.isEmpty())
        return unknown;
    // Text that is already valid UTF-16 is returned untouched, without a copy being rebuilt.
    if (name.isValidUtf16())
        return name;
    QString rebuilt;
    rebuilt.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar ch = name.at(i);
        // Checking i + 1 before looking ahead keeps a high surrogate at the end from reading past
        // the text. The ++i skips the low half so it is not looked at again. For example, "A", a
        // lone high surrogate, then "B" becomes "AB".
        if (ch.isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate()) {
            rebuilt.append(ch).append(name.at(++i));
        } else if (!ch.isSurrogate()) {
            rebuilt.append(ch);
        }
    }
    // A name made only of unpaired surrogates ends up empty here, so it falls back too.
    return rebuilt.isEmpty() ? unknown : rebuilt;
}

// ---- Contact ----

Contact Contact::fromJson(const QJsonObject &o) {
    Contact c;
    c.name = json::textForm(o.value(kName));
    const QJsonValue username = o.value(kUsername);
    if (!absent(username)) {
        const QString phone = json::textForm(username);
        // A username whose text form is "0" is left absent, as a missing or null one is.
        if (phone != QLatin1String("0"))
            c.username = phone;
    }
    return c;
}

bool Contact::isUsable() const {
    // A name that is only whitespace counts as blank, so such a contact is dropped.
    return username.has_value() && !name.trimmed().isEmpty();
}

// ---- lists ----

std::optional<QList<Contact>> recipientContacts(const QJsonArray &items) {
    // One non-object item rejects the whole list. Unusable contacts are skipped silently, and
    // sorting happens after filtering.
    QList<Contact> out;
    out.reserve(items.size());
    for (const QJsonValue &item : items) {
        if (!item.isObject())
            return std::nullopt;
        Contact c = Contact::fromJson(item.toObject());
        if (c.isUsable())
            out << std::move(c);
    }
    sortByName(out);
    return out;
}

std::optional<QList<Group>> recipientGroups(const QJsonArray &items, GroupForm form,
                                            QString *error) {
    QList<Group> out;
    out.reserve(items.size());
    // An index loop rather than a range loop, so the error can name the bad item's position.
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QJsonValue item = items.at(i);
        if (!item.isObject()) {
            if (error)
                *error = notAnObject(i);
            return std::nullopt;
        }
        // This form cannot fail per item, because Group::fromJson always returns a group.
        if (form == GroupForm::RecipientSelection) {
            out << Group::fromJson(item.toObject());
            continue;
        }
        // In the wizard's form, the first unreadable group ends the read, with readGroup's reason
        // left in `error`.
        auto g = Group::fromJsonChecked(item.toObject(), error);
        if (!g)
            return std::nullopt;
        out << std::move(*g);
    }
    sortByName(out);
    return out;
}

// There are three outcomes: no array gives the samples with kGroupsFailed; an unreadable item
// gives the samples with kGroupsError plus the reason, for example "Error loading groups: item 0
// is not a JSON object"; success gives the sorted groups and an empty notice.
GroupsShown groupsOrSamples(const std::optional<QJsonArray> &items, GroupForm form) {
    if (!items)
        return {placeholderGroups(), QString::fromLatin1(kGroupsFailed)};
    QString error;
    if (auto read = recipientGroups(*items, form, &error))
        return {std::move(*read), {}};
    return {placeholderGroups(), QString::fromLatin1(kGroupsError) + error};
}

QList<Group> placeholderGroups() {
    const auto group = [](const char *name, const char *id) {
        Group g;
        g.name = QString::fromLatin1(name);
        g.id = QString::fromLatin1(id);
        g.sample = true;
        return g;
    };
    return {group("Marketing Team", "1"), group("Family Group", "2"), group("Project Alpha", "3"),
            group("Vacation Planning", "4")};
}

bool isPlaceholderGroupId(const QString &id) {
    // The samples are built once, on the first call, and then reused for every check.
    static const QList<Group> samples = placeholderGroups();
    return std::any_of(samples.cbegin(), samples.cend(),
                       [&](const Group &g) { return g.id == id; });
}

bool nameLess(const QString &a, const QString &b) {
    // The comparison is case-sensitive, so "Zed" sorts before "alpha" because 'Z' (90) is less
    // than 'a' (97).
    return QStringView(a).compare(QStringView(b), Qt::CaseSensitive) < 0;
}

QColor avatarColor(const QString &name) {
    // A 64-bit sum keeps long names from wrapping; an empty name sums to 0 and gets gold.
    quint64 sum = 0;
    for (const QChar ch : name)
        sum += ch.unicode();
    return kAvatarPalette[sum % kAvatarPalette.size()];
}

} // namespace contacts
