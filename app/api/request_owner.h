#pragma once
// Who a service request belongs to. While a RequestOwnerScope is alive, every service operation
// started takes its owner; when the owner goes (a screen closing), the reads it started are
// aborted and those not yet sent are never sent. Writes run to the end whoever started them,
// since the service may already be acting on them; so does everything started outside any scope
// (the inbox store, the session).

#include <QObject>
#include <QPointer>

namespace api {

// Set for the synchronous start of an operation only; scopes nest.
class RequestOwnerScope final {
public:
    explicit RequestOwnerScope(QObject *owner);
    ~RequestOwnerScope();
    RequestOwnerScope(const RequestOwnerScope &) = delete;
    RequestOwnerScope &operator=(const RequestOwnerScope &) = delete;

private:
    QObject *_previous;
};

// The owner an operation takes when it starts.
class RequestOwner final {
public:
    // The owner of the innermost live scope; unowned outside every scope.
    [[nodiscard]] static RequestOwner current();

    // Unowned requests always run; owned ones only while their owner lives.
    [[nodiscard]] bool gone() const { return _owned && !_owner; }
    [[nodiscard]] QObject *object() const { return _owner; }

private:
    QPointer<QObject> _owner;
    bool _owned = false;
};

} // namespace api
