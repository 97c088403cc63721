#include "api/request_owner.h"

namespace api {

namespace {
// One UI thread: every operation starts there.
QObject *gCurrent = nullptr;
} // namespace

RequestOwnerScope::RequestOwnerScope(QObject *owner) : _previous(gCurrent) {
    gCurrent = owner;
}

RequestOwnerScope::~RequestOwnerScope() {
    gCurrent = _previous;
}

RequestOwner RequestOwner::current() {
    RequestOwner o;
    o._owned = gCurrent != nullptr;
    o._owner = gCurrent;
    return o;
}

} // namespace api
