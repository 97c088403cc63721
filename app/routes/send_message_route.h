#pragma once
// What the bulk compose screen is opened with: the recipients picked on the recipient selection
// screen (contacts or WhatsApp groups) and whether it was opened from the Groups page.

#include "routes/routes.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

struct SendMessageInputs {
    static constexpr auto kRoute = routes::kSendMessage;

    struct SelectedContact {
        QString name;
        QString phoneNumber;
        friend bool operator==(const SelectedContact &, const SelectedContact &) = default;
    };
    struct SelectedGroup {
        QString name;
        QString id;
        friend bool operator==(const SelectedGroup &, const SelectedGroup &) = default;
    };

    // Typed numbers, the picked contacts, or WhatsApp groups.
    enum class Mode { ManualNumbers, Contacts, Groups };

    std::optional<QList<SelectedContact>> contacts;
    std::optional<QList<SelectedGroup>> groups;
    bool groupMode = false;

    // Group mode whatever the lists hold; typed numbers when neither list is given.
    [[nodiscard]] Mode mode() const;

    // "contacts": a list of maps {"name", "phoneNumber"}, "groups": a list of maps {"name", "id"}
    // (each left out when absent), "groupMode": a flag.
    [[nodiscard]] QVariantMap toArgs() const;
    [[nodiscard]] static SendMessageInputs fromArgs(const QVariantMap &args);

    friend bool operator==(const SendMessageInputs &, const SendMessageInputs &) = default;
};
