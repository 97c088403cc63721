/*
 * Picks the type's descriptor for the knowledge list and form screens and builds their per-type
 * route names, carrying the type and, for the form, the edited item as arguments.
 */
#include "routes/knowledge_route.h"

#include "theme/app_colors.h"

namespace {

const QString kType = QStringLiteral("type");
const QString kItem = QStringLiteral("item");

} // namespace

namespace knowledgeroute {

KnowledgeTypeMeta metaFor(const QString &type) {
    if (auto meta = KnowledgeTypeMeta::find(type))
        return *meta;
    // Fallback row for a type outside the table: the type text fills the first two fields, the
    // third is empty, and it is drawn muted with the "file" icon.
    return {type, type, QString(), AppColors::muted, QStringLiteral("file")};
}

} // namespace knowledgeroute

QString KnowledgeTypeListInputs::routeFor(const QString &type) {
    // For example, routeFor("faq") gives "Knowledge:faq".
    return QLatin1String(kRoutePrefix) + type;
}

KnowledgeTypeListInputs KnowledgeTypeListInputs::fromArgs(const QVariantMap &args) {
    return {knowledgeroute::metaFor(args.value(kType).toString())};
}

QVariantMap KnowledgeTypeListInputs::toArgs() const {
    return {{kType, meta.type}};
}

QString KnowledgeFormInputs::routeFor(const QString &type) {
    return QLatin1String(kRoutePrefix) + type;
}

KnowledgeFormInputs KnowledgeFormInputs::fromArgs(const QVariantMap &args) {
    KnowledgeFormInputs in;
    in.meta = knowledgeroute::metaFor(args.value(kType).toString());
    const QVariant item = args.value(kItem);
    // A missing "item" gives an invalid QVariant, which cannot convert, so the form opens to add a
    // new item.
    if (item.canConvert<KnowledgeItem>())
        in.item = item.value<KnowledgeItem>();
    return in;
}

QVariantMap KnowledgeFormInputs::toArgs() const {
    QVariantMap args{{kType, meta.type}};
    if (item)
        args.insert(kItem, QVariant::fromValue(*item));
    return args;
}
