#pragma once
// The records in which the service delivers contacts and groups: a row of the contacts screen,
// contact groups (the "broadcast lists"), the WhatsApp groups and contacts that the bulk screens
// offer as recipients, the contacts the picker hands back, and the canonical phone form they
// share. None of them is ever written back to the service.

#include "utils/phone.h"

#include <QColor>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace contacts {

using phone::normalizePhone;

inline constexpr auto kUnknownGroup = "Unknown Group";
inline constexpr auto kUnknownGroupId = "unknown";

// One row of the contacts screen. Its members travel as texts; any other type under "name",
// "username" or "shortName" makes the row unreadable.
struct DataModel {
    QString name;
    QString username; // the phone number as the service stores it

    // Nothing when the row is malformed.
    [[nodiscard]] static std::optional<DataModel> fromJson(const QJsonObject &o);
    // A page of rows; nothing when any element is not an object or is malformed, since one bad
    // row makes the whole page unreadable.
    [[nodiscard]] static std::optional<QList<DataModel>> listFromJson(const QJsonArray &rows);

    friend bool operator==(const DataModel &, const DataModel &) = default;
};

// One contact group. Every member is read leniently; a contact group never fails to read.
struct ContactGroup {
    QString id; // "groupId", else "_id"
    QString name;
    QString description;
    // The length of "members" when it is a list, else "memberCount" read as an integer.
    qint64 memberCount = 0;
    QStringList members;

    [[nodiscard]] static ContactGroup fromJson(const QJsonObject &o);

    friend bool operator==(const ContactGroup &, const ContactGroup &) = default;
};

// A WhatsApp group offered as a recipient, by the recipient selection screen and the scheduling
// wizard.
struct Group {
    QString name = QString::fromLatin1(kUnknownGroup);
    QString id;
    bool selected = false;
    // One of the placeholder groups shown when the real ones could not be loaded: shown, never
    // picked.
    bool sample = false;

    // The recipient selection form: a group that cannot be read becomes "Unknown Group" with
    // the id "unknown", and a debug line says why.
    [[nodiscard]] static Group fromJson(const QJsonObject &o);
    // The scheduling wizard's form: a group that cannot be read is an error for the caller (with
    // its text in `error`), and the name is cleaned by sanitizeName.
    [[nodiscard]] static std::optional<Group> fromJsonChecked(const QJsonObject &o,
                                                              QString *error = nullptr);

    friend bool operator==(const Group &, const Group &) = default;
};

// The wizard's group name cleaning: an empty name, or one with nothing readable left once the
// characters that are not valid text (unpaired surrogates) are skipped, is "Unknown Group".
[[nodiscard]] QString sanitizeName(const QString &name);

// A WhatsApp contact offered as a recipient. The scheduling wizard reads the same record and
// ignores `selected`.
struct Contact {
    QString name;
    // The phone number; absent when missing, null or "0".
    std::optional<QString> username;
    bool selected = false;

    [[nodiscard]] static Contact fromJson(const QJsonObject &o);
    // A name that is not blank and a phone number: what the recipient lists keep.
    [[nodiscard]] bool isUsable() const;

    friend bool operator==(const Contact &, const Contact &) = default;
};

// A contact returned by the contact picker. The phone, in normalizePhone form, is the contact's
// identity: two picked contacts with the same phone are the same contact.
struct PickedContact {
    QString name; // never empty: the phone when the contact has no name
    QString phone;

    friend bool operator==(const PickedContact &a, const PickedContact &b) {
        return a.phone == b.phone;
    }
};

// ---- the lists of the recipient screens ----

// getContacts' items as recipients: the usable ones, sorted by name in code-unit order (upper
// case before lower case; equal names keep the service's order). Nothing when an item is not a
// JSON object.
[[nodiscard]] std::optional<QList<Contact>> recipientContacts(const QJsonArray &items);

enum class GroupForm { RecipientSelection, Wizard };
// getGroups' items as recipients, sorted by name the same way. Nothing, with the reason in
// `error`, when an item is not a JSON object or (in the wizard's form) cannot be read.
[[nodiscard]] std::optional<QList<Group>> recipientGroups(const QJsonArray &items, GroupForm form,
                                                          QString *error = nullptr);

// The four sample groups shown when the groups could not be loaded.
[[nodiscard]] QList<Group> placeholderGroups();
// Whether `id` is one of theirs ("1" to "4"; no WhatsApp group has such an id): a send or a
// schedule holding one is refused with kSampleGroupsRefused.
[[nodiscard]] bool isPlaceholderGroupId(const QString &id);
inline constexpr auto kSampleGroupsRefused =
    "Sample groups are examples only and can't receive messages.";
inline constexpr auto kSampleGroupSubtitle = "Sample group, not selectable";

inline constexpr auto kGroupsFailed = "Failed to load groups. Using sample data.";
inline constexpr auto kGroupsError = "Error loading groups: ";
// What a recipient screen shows of getGroups' answer (`items`: nothing when it was not a list):
// the groups read, or the sample groups with the notice that says why.
struct GroupsShown {
    QList<Group> groups;
    QString notice; // empty: none
};
[[nodiscard]] GroupsShown groupsOrSamples(const std::optional<QJsonArray> &items, GroupForm form);

// Code-unit order of names: a plain comparison of UTF-16 code units.
[[nodiscard]] bool nameLess(const QString &a, const QString &b);

// A contact's avatar colour on the bulk screens: the sum of the name's UTF-16 code units picks
// one of eight accents.
[[nodiscard]] QColor avatarColor(const QString &name);

} // namespace contacts
