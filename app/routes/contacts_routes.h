#pragma once
// The contacts screen, the contact picker, the broadcast list form and the broadcast list
// composer, and what each is opened with and answers.

#include "model/contacts_model.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <optional>

namespace routes {

inline constexpr auto kContacts = "/contacts";
inline constexpr auto kContactPicker = "/contact-picker";
inline constexpr auto kGroupForm = "/contact-groups/form";
inline constexpr auto kGroupComposer = "/contact-groups/composer";

} // namespace routes

// The contacts screen; asked to export, it starts saving every contact as soon as it opens.
struct ContactsListInputs {
    static constexpr auto kRoute = routes::kContacts;

    bool exportNow = false;

    [[nodiscard]] QVariantMap toArgs() const;
    [[nodiscard]] static ContactsListInputs fromArgs(const QVariantMap &args);
};

// The picker: a list name for its subtitle and the phones (normalizePhone form) that start
// ticked. It answers with the picked contacts, or nothing when the user went back.
struct ContactPickerInputs {
    static constexpr auto kRoute = routes::kContactPicker;

    QString groupName;
    QStringList preselected;

    [[nodiscard]] QVariantMap toArgs() const;
    [[nodiscard]] static ContactPickerInputs fromArgs(const QVariantMap &args);

    [[nodiscard]] static QVariant result(const QList<contacts::PickedContact> &picked);
    // Nothing for an answer that is not a list of picked contacts (going back).
    [[nodiscard]] static std::optional<QList<contacts::PickedContact>>
    fromResult(const QVariant &answer);
};

// The broadcast list form: no group creates one, a group edits its name and description. It
// answers true after a save.
struct GroupFormInputs {
    static constexpr auto kRoute = routes::kGroupForm;

    std::optional<contacts::ContactGroup> group;

    [[nodiscard]] QVariantMap toArgs() const;
    [[nodiscard]] static GroupFormInputs fromArgs(const QVariantMap &args);
};

// The composer of one broadcast list: its id, and its name until the list has loaded. It
// answers true when the list changed or was deleted.
struct SendComposerInputs {
    static constexpr auto kRoute = routes::kGroupComposer;

    QString groupId;
    QString name;

    [[nodiscard]] QVariantMap toArgs() const;
    [[nodiscard]] static SendComposerInputs fromArgs(const QVariantMap &args);
};
