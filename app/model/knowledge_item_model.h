#pragma once
// The knowledge base as the service delivers it: one item, the counts per type, and the fixed
// table of the seven knowledge types the knowledge screens share.

#include <QColor>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <optional>

// One knowledge type: the value the service uses, and how the screens show it.
struct KnowledgeTypeMeta {
    QString type;
    QString name; // the type's label
    QString description;
    QColor color;
    QString icon;

    // The seven types, in the order of the knowledge home.
    [[nodiscard]] static const QList<KnowledgeTypeMeta> &all();
    // The row of a type; nothing for a type outside the table.
    [[nodiscard]] static std::optional<KnowledgeTypeMeta> find(const QString &type);

    bool operator==(const KnowledgeTypeMeta &) const = default;
};

// One photo of an item: the address it is shown from and the storage key that names it when it
// is removed.
struct KnowledgePhoto {
    QString url;
    QString key; // empty when the service sent none: the photo cannot be named for removal

    bool operator==(const KnowledgePhoto &) const = default;
};

struct KnowledgeItem {
    static constexpr auto kActive = "active";
    static constexpr auto kDisabled = "disabled";

    QString id;
    QString type;
    QString title;
    QString content;
    QString language = QStringLiteral("both");
    QString category;
    QStringList tags;
    double priority = 0;
    QString status = QString::fromLatin1(kActive);
    QJsonObject structured;
    QStringList imageUrls;
    // The photos with their keys, paired by position before anything is dropped, so that a
    // missing or empty entry in one list never shifts which key names which photo. Only photos
    // with an address are kept; they are the photos of imageUrls, in order.
    QList<KnowledgePhoto> photos;

    [[nodiscard]] static KnowledgeItem fromJson(const QJsonObject &json);

    // The service's storage keys of the photos, in the order of imageUrls.
    [[nodiscard]] QStringList imageKeys() const;
    [[nodiscard]] bool isActive() const { return status == QLatin1String(kActive); }

    // A list member: only from a JSON array, each element's text form, empty texts dropped.
    [[nodiscard]] static QStringList _strList(const QJsonValue &v);

    bool operator==(const KnowledgeItem &) const = default;
};
Q_DECLARE_METATYPE(KnowledgeItem)

// The counts of the knowledge base.
struct KnowledgeSummary {
    static constexpr int kDefaultCap = 500;

    int total = 0;
    int cap = kDefaultCap;
    QHash<QString, int> activeCounts;
    QHash<QString, int> allCounts; // active plus disabled

    [[nodiscard]] static KnowledgeSummary fromJson(const QJsonObject &result);
    // Items of a type, active or not; 0 for a type the counts lack.
    [[nodiscard]] int countOf(const QString &type) const { return allCounts.value(type, 0); }

    bool operator==(const KnowledgeSummary &) const = default;
};
