/*
 * Reads knowledge items and the knowledge summary from service JSON, and holds the fixed table of
 * the seven types. Photo addresses and storage keys arrive in two separate arrays, the keys inside
 * "structured". They are paired by index before empty entries are dropped. Counts are read per
 * type, and a total of active plus disabled is kept beside the active count.
 */
#include "model/knowledge_item_model.h"

#include "theme/app_colors.h"
#include "utils/json_read.h"

namespace {

// Bounded counts fit an int.
int count(const QJsonValue &v) {
    return int(json::countFromNumber(v));
}

// Pairing runs over the URL array. For example, urls ["a","","c"] and keys ["ka","kb"] give {a,ka}
// and {c,""}: "kb" goes with the empty URL, which is dropped, and "c" has no key because the key
// array is too short.
QList<KnowledgePhoto> pairPhotos(const QJsonValue &urls, const QJsonValue &keys) {
    const QJsonArray u = json::array(urls);
    const QJsonArray k = json::array(keys);
    QList<KnowledgePhoto> out;
    for (qsizetype i = 0; i < u.size(); ++i) {
        KnowledgePhoto photo{json::text(u.at(i)), i < k.size() ? json::text(k.at(i)) : QString()};
        if (!photo.url.isEmpty())
            out << photo;
    }
    return out;
}

} // namespace

const QList<KnowledgeTypeMeta> &KnowledgeTypeMeta::all() {
    // A function-local static, built once on the first call. Its order is the order of the
    // knowledge home, and find() scans it linearly, returning a copy of the first row with that
    // type.
    static const QList<KnowledgeTypeMeta> table{
        {QStringLiteral("business_info"), QStringLiteral("Business info"),
         QStringLiteral("Address, branches, hours, parking, contact"), AppColors::gold,
         QStringLiteral("store")},
        {QStringLiteral("product"), QStringLiteral("Products & services"),
         QStringLiteral("Name, price, duration, availability, terms"), AppColors::slate,
         QStringLiteral("shopping-bag")},
        {QStringLiteral("faq"), QStringLiteral("FAQ"),
         QStringLiteral("Question, answer, alternative phrasings"), AppColors::green,
         QStringLiteral("circle-help")},
        {QStringLiteral("policy"), QStringLiteral("Policies"),
         QStringLiteral("Refund, cancellation, booking, payment"), AppColors::amber,
         QStringLiteral("shield-check")},
        {QStringLiteral("example_reply"), QStringLiteral("Example replies"),
         QStringLiteral("Teaches the AI your tone & style"), AppColors::gold,
         QStringLiteral("message-square-text")},
        {QStringLiteral("offer"), QStringLiteral("Offers"),
         QStringLiteral("Name, dates, terms, eligibility"), AppColors::slate,
         QStringLiteral("tag")},
        {QStringLiteral("handoff_rule"), QStringLiteral("Handoff rules"),
         QStringLiteral("When to escalate to a human"), AppColors::red, QStringLiteral("headset")},
    };
    return table;
}

std::optional<KnowledgeTypeMeta> KnowledgeTypeMeta::find(const QString &type) {
    for (const KnowledgeTypeMeta &meta : all()) {
        if (meta.type == type)
            return meta;
    }
    return std::nullopt;
}

QStringList KnowledgeItem::_strList(const QJsonValue &v) {
    // Null elements are skipped by the reader; empty texts go here.
    QStringList out = json::textList(v);
    out.removeAll(QString());
    return out;
}

KnowledgeItem KnowledgeItem::fromJson(const QJsonObject &json) {
    KnowledgeItem item;
    item.id = json::text(json.value(QStringLiteral("_id")));
    item.type = json::text(json.value(QStringLiteral("type")));
    item.title = json::text(json.value(QStringLiteral("title")));
    item.content = json::text(json.value(QStringLiteral("content")));
    // The member's default ("both", and "active" below) is passed in as the fallback, so an absent
    // value keeps the default.
    item.language = json::text(json.value(QStringLiteral("language")), item.language);
    item.category = json::text(json.value(QStringLiteral("category")));
    item.tags = _strList(json.value(QStringLiteral("tags")));
    // A priority that is not a number reads as 0.
    item.priority = json::numberOnly(json.value(QStringLiteral("priority"))).value_or(0);
    item.status = json::text(json.value(QStringLiteral("status")), item.status);
    item.structured = json::object(json.value(QStringLiteral("structured")));
    // Both imageUrls and photos are built from the raw "imageUrls" value. imageUrls drops empty
    // addresses, while photos keeps the pairing by original index, so their addresses come out in
    // the same order.
    item.imageUrls = _strList(json.value(QStringLiteral("imageUrls")));
    item.photos = pairPhotos(json.value(QStringLiteral("imageUrls")),
                             item.structured.value(QStringLiteral("images")));
    return item;
}

QStringList KnowledgeItem::imageKeys() const {
    // Empty keys are dropped here. Use photos when a key must be tied to a particular photo.
    return _strList(structured.value(QStringLiteral("images")));
}

KnowledgeSummary KnowledgeSummary::fromJson(const QJsonObject &result) {
    KnowledgeSummary s;
    s.total = count(result.value(QStringLiteral("total")));
    const QJsonValue cap = result.value(QStringLiteral("cap"));
    // The cap replaces kDefaultCap (500) only when json::truncatedInt accepts the value; otherwise
    // the default stays.
    if (json::truncatedInt(cap))
        s.cap = count(cap);
    const QJsonObject counts = json::object(result.value(QStringLiteral("counts")));
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
        // A per-type entry that is not an object is skipped, and countOf then reports 0 for that
        // type.
        if (!it.value().isObject())
            continue;
        const QJsonObject c = it.value().toObject();
        const int active = count(c.value(QStringLiteral("active")));
        const int disabled = count(c.value(QStringLiteral("disabled")));
        s.activeCounts.insert(it.key(), active);
        // For example active 3 and disabled 2 store 3 in activeCounts and 5 in allCounts.
        s.allCounts.insert(it.key(), active + disabled);
    }
    return s;
}
