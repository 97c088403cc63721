/*
 * Builds JSON text whose member order is set by the caller. An OrderedObject keeps each member
 * three ways: its key, its value for toObject(), and its already written compact text for bytes(),
 * so nested OrderedObjects keep their order in bytes() while toObject() sorts them.
 */
#include "utils/json_write.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace json {

QByteArray compact(const QJsonValue &value) {
    // Wrapping in an array lets QJsonDocument write any value, including texts and numbers.
    QJsonArray wrapper;
    wrapper.append(value);
    const QByteArray text = QJsonDocument(wrapper).toJson(QJsonDocument::Compact);
    // Drops the wrapper's brackets: "hi" comes out as ["hi"] and leaves "hi" with its quotes.
    return text.mid(1, text.size() - 2);
}

OrderedObject::OrderedObject(const QJsonObject &object) {
    for (auto it = object.constBegin(); it != object.constEnd(); ++it)
        add(it.key(), it.value());
}

// Each call searches the members one by one, so building n members costs about n² comparisons.
void OrderedObject::put(const QString &key, const QJsonValue &value, QByteArray text) {
    for (Member &m : _members) {
        if (m.key == key) {
            m.value = value;
            m.text = std::move(text);
            return;
        }
    }
    _members.append({key, value, std::move(text)});
}

OrderedObject &OrderedObject::add(const QString &key, const QJsonValue &value) {
    put(key, value, compact(value));
    return *this;
}

OrderedObject &OrderedObject::add(const QString &key, const OrderedObject &value) {
    // The value loses its order in the plain object, but its text keeps it.
    put(key, value.toObject(), value.bytes());
    return *this;
}

OrderedObject &OrderedObject::add(const QString &key, const QList<OrderedObject> &values) {
    QJsonArray array;
    QByteArray text = "[";
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            text += ',';
        text += values.at(i).bytes();
        array.append(values.at(i).toObject());
    }
    text += ']';
    put(key, array, std::move(text));
    return *this;
}

QStringList OrderedObject::keys() const {
    QStringList out;
    for (const Member &m : _members)
        out << m.key;
    return out;
}

QJsonObject OrderedObject::toObject() const {
    QJsonObject out;
    for (const Member &m : _members)
        out.insert(m.key, m.value);
    return out;
}

QByteArray OrderedObject::bytes() const {
    QByteArray out = "{";
    for (qsizetype i = 0; i < _members.size(); ++i) {
        if (i > 0)
            out += ',';
        // The key goes through compact() so it is quoted and escaped like any JSON text.
        out += compact(_members.at(i).key);
        out += ':';
        out += _members.at(i).text;
    }
    out += '}';
    return out;
}

} // namespace json
