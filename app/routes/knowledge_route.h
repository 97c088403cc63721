#pragma once
// What the knowledge screens of one type are opened with. Each type has routes of its own:
// "Knowledge:<type>" for its list and "KnowledgeForm:<type>" for its item form.

#include "model/knowledge_item_model.h"

#include <QString>
#include <QVariantMap>
#include <optional>

namespace knowledgeroute {
// The type's row of the table; a type outside it gets a plain row named by the type.
[[nodiscard]] KnowledgeTypeMeta metaFor(const QString &type);
} // namespace knowledgeroute

struct KnowledgeTypeListInputs {
    static constexpr auto kRoutePrefix = "Knowledge:";

    KnowledgeTypeMeta meta;

    [[nodiscard]] static QString routeFor(const QString &type);
    [[nodiscard]] QString route() const { return routeFor(meta.type); }
    // type (a text).
    [[nodiscard]] static KnowledgeTypeListInputs fromArgs(const QVariantMap &args);
    [[nodiscard]] QVariantMap toArgs() const;
};

struct KnowledgeFormInputs {
    static constexpr auto kRoutePrefix = "KnowledgeForm:";

    KnowledgeTypeMeta meta;
    // Present: the item is edited; absent: a new one is added.
    std::optional<KnowledgeItem> item;

    [[nodiscard]] static QString routeFor(const QString &type);
    [[nodiscard]] QString route() const { return routeFor(meta.type); }
    // type (a text) and item (a KnowledgeItem, absent for a new item).
    [[nodiscard]] static KnowledgeFormInputs fromArgs(const QVariantMap &args);
    [[nodiscard]] QVariantMap toArgs() const;
};
