/*
 * Turns the inputs of the contacts screen, the contact picker, the broadcast list form and the
 * list composer into argument maps and back, and packs the picker's answer. The key texts below
 * are shared: "name" and "groupId" mean the same in every map that uses them, so a state and its
 * page always agree on one spelling.
 */
#include "routes/contacts_routes.h"

namespace {

const QString kGroupName = QStringLiteral("groupName");
const QString kPreselected = QStringLiteral("preselected");
const QString kGroupId = QStringLiteral("groupId");
const QString kName = QStringLiteral("name");
const QString kDescription = QStringLiteral("description");
const QString kPhone = QStringLiteral("phone");
const QString kHasGroup = QStringLiteral("hasGroup");
const QString kExportNow = QStringLiteral("exportNow");

} // namespace

QVariantMap ContactsListInputs::toArgs() const {
    return {{kExportNow, exportNow}};
}

ContactsListInputs ContactsListInputs::fromArgs(const QVariantMap &args) {
    // A missing flag reads as false, so opening the screen without arguments never starts an
    // export.
    return {.exportNow = args.value(kExportNow).toBool()};
}

QVariantMap ContactPickerInputs::toArgs() const {
    return {{kGroupName, groupName}, {kPreselected, preselected}};
}

ContactPickerInputs ContactPickerInputs::fromArgs(const QVariantMap &args) {
    ContactPickerInputs in;
    in.groupName = args.value(kGroupName).toString();
    in.preselected = args.value(kPreselected).toStringList();
    return in;
}

// Each picked contact becomes a map {"name", "phone"}; fromResult reads this exact shape back.
QVariant ContactPickerInputs::result(const QList<contacts::PickedContact> &picked) {
    QVariantList out;
    out.reserve(picked.size());
    for (const contacts::PickedContact &c : picked)
        out.append(QVariantMap{{kName, c.name}, {kPhone, c.phone}});
    return out;
}

std::optional<QList<contacts::PickedContact>>
ContactPickerInputs::fromResult(const QVariant &answer) {
    // Going back answers something other than a list (typically an invalid QVariant), which is
    // what tells "went back" apart from "picked nobody", an empty list that still yields an empty,
    // present result.
    if (answer.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QList<contacts::PickedContact> out;
    for (const QVariant &item : answer.toList()) {
        // An element that is not a map gives an empty map, so it comes back as a contact with
        // empty name and phone rather than being dropped.
        const QVariantMap m = item.toMap();
        out.append({m.value(kName).toString(), m.value(kPhone).toString()});
    }
    return out;
}

QVariantMap GroupFormInputs::toArgs() const {
    // The "hasGroup" flag is what separates creating from editing, so an edited group whose fields
    // are all empty is still read back as a group.
    if (!group)
        return {{kHasGroup, false}};
    return {{kHasGroup, true},
            {kGroupId, group->id},
            {kName, group->name},
            {kDescription, group->description}};
}

GroupFormInputs GroupFormInputs::fromArgs(const QVariantMap &args) {
    GroupFormInputs in;
    // Without the flag, or with it false, the group stays absent and the form creates a new list.
    if (args.value(kHasGroup).toBool()) {
        contacts::ContactGroup g;
        g.id = args.value(kGroupId).toString();
        g.name = args.value(kName).toString();
        g.description = args.value(kDescription).toString();
        in.group = g;
    }
    return in;
}

QVariantMap SendComposerInputs::toArgs() const {
    return {{kGroupId, groupId}, {kName, name}};
}

SendComposerInputs SendComposerInputs::fromArgs(const QVariantMap &args) {
    // Positional: the first value fills groupId and the second name, in the struct's declared
    // order.
    return {args.value(kGroupId).toString(), args.value(kName).toString()};
}
