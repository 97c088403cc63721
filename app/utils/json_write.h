#pragma once
// Writing JSON whose member order is part of the wire format. QJsonObject sorts its members;
// an OrderedObject keeps them in the order they were added, nested objects included.

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

namespace json {

// A value as compact JSON text.
[[nodiscard]] QByteArray compact(const QJsonValue &value);

class OrderedObject {
public:
    OrderedObject() = default;
    // Takes the members of a plain object (in its own, sorted, order).
    OrderedObject(const QJsonObject &object); // NOLINT(google-explicit-constructor)

    // A member added again keeps its first place and takes the new value.
    OrderedObject &add(const QString &key, const QJsonValue &value);
    OrderedObject &add(const QString &key, const OrderedObject &value);
    OrderedObject &add(const QString &key, const QList<OrderedObject> &values);

    [[nodiscard]] QStringList keys() const;
    [[nodiscard]] bool isEmpty() const { return _members.isEmpty(); }
    // The same members as a plain object (their order is lost).
    [[nodiscard]] QJsonObject toObject() const;
    // Compact JSON text with the members in order.
    [[nodiscard]] QByteArray bytes() const;

private:
    struct Member {
        QString key;
        QJsonValue value;
        QByteArray text;
    };
    void put(const QString &key, const QJsonValue &value, QByteArray text);

    QList<Member> _members;
};

} // namespace json
