/*
 * Converts the bulk compose screen's inputs to and from an argument map and derives which
 * recipient mode the screen runs in. Each list argument is kept optional end to end, because
 * whether a list was given at all, not whether it holds anything, decides the mode.
 */
#include "routes/send_message_route.h"

namespace {

const QString kContacts = QStringLiteral("contacts");
const QString kGroups = QStringLiteral("groups");
const QString kGroupMode = QStringLiteral("groupMode");
const QString kName = QStringLiteral("name");
const QString kPhoneNumber = QStringLiteral("phoneNumber");
const QString kId = QStringLiteral("id");

// A list argument: absent (or not a list) stays absent.
template <typename T, typename Read>
std::optional<QList<T>> listArg(const QVariantMap &args, const QString &key, Read read) {
    const QVariant v = args.value(key);
    // An argument that is absent, null or not convertible to a list gives nothing; a given but
    // empty list stays a present, empty list.
    if (!v.isValid() || v.isNull() || !v.canConvert<QVariantList>())
        return std::nullopt;
    QList<T> out;
    for (const QVariant &item : v.toList())
        out << read(item.toMap());
    return out;
}

} // namespace

SendMessageInputs::Mode SendMessageInputs::mode() const {
    // groupMode wins even when contact or group lists were passed; only with neither list does the
    // screen take typed numbers, and an empty but present contacts list still means Contacts mode.
    if (groupMode)
        return Mode::Groups;
    if (!contacts && !groups)
        return Mode::ManualNumbers;
    return Mode::Contacts;
}

QVariantMap SendMessageInputs::toArgs() const {
    QVariantMap args;
    // A list is written only when present, so fromArgs finds it absent again and mode() gives the
    // same answer after the round trip.
    if (contacts) {
        QVariantList list;
        for (const SelectedContact &c : *contacts)
            list << QVariantMap{{kName, c.name}, {kPhoneNumber, c.phoneNumber}};
        args.insert(kContacts, list);
    }
    if (groups) {
        QVariantList list;
        for (const SelectedGroup &g : *groups)
            list << QVariantMap{{kName, g.name}, {kId, g.id}};
        args.insert(kGroups, list);
    }
    args.insert(kGroupMode, groupMode);
    return args;
}

SendMessageInputs SendMessageInputs::fromArgs(const QVariantMap &args) {
    SendMessageInputs in;
    in.contacts = listArg<SelectedContact>(args, kContacts, [](const QVariantMap &m) {
        return SelectedContact{m.value(kName).toString(), m.value(kPhoneNumber).toString()};
    });
    in.groups = listArg<SelectedGroup>(args, kGroups, [](const QVariantMap &m) {
        return SelectedGroup{m.value(kName).toString(), m.value(kId).toString()};
    });
    in.groupMode = args.value(kGroupMode).toBool();
    return in;
}
