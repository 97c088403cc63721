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
